// Map events at run time: their chunk table, page selection, starting, autonomous movement and the list of the map's events.
#include "world/LGD_Event.h"

#include <algorithm>
#include <climits>

#include "data/Errors.h"
#include "data/LD_Map.h"
#include "world/World.h"
#include "state/LGD_System.h"
#include "state/Random.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"

namespace kelvast {

namespace {

using E = TQelgEventItem;

bool ConditionHolds(const TWorld& world, const TQelEventCondition& c) {
  using K = TQelEventCondition;
  const TQelgSystem& system = world.State.System;
  const TQelgPartyInfo& party = world.State.Party;
  if ((c.Flags & K::kSwitchA) && !system.Switch(c.SwitchA)) return false;
  if ((c.Flags & K::kSwitchB) && !system.Switch(c.SwitchB)) return false;
  if ((c.Flags & K::kVariable) && !(system.Variable(c.VariableId) >= c.VariableValue)) return false;
  if ((c.Flags & K::kItem) && !party.HasItem(c.ItemId)) return false;
  if ((c.Flags & K::kActor) && !party.IsMember(c.ActorId)) return false;
  if (c.Flags & K::kTimer) {
    // Without a running timer a timer condition never holds.
    int32_t seconds = party.TimerActive ? party.TimerSeconds() : INT32_MAX;
    if (seconds > c.TimerSeconds) return false;
  }
  return true;
}

// A script of nothing but its end line cannot be started.
bool IsEmptyScript(const TQelEventScriptList& script) {
  return script.Count() == 0 || (script.Count() == 1 && script.Lines[0].Code == 0);
}

int32_t RandomMoverWait(TRandom& random, int32_t frequency) { return (random.Next(4) + 3) * FrequencyWait(frequency) / 5; }

}  // namespace

const TFieldTable& TQelgEventItem::Fields() const {
  static const TFieldTable table("TQelgEventItem", [] {
    auto fields = CharacterFields();
    fields.push_back(Flag<&E::Started>(101, "Started", 0));
    fields.push_back(Int<&E::PageRouteIndex>(102, "PageRouteIndex", 0));
    fields.push_back(Flag<&E::StartedByKey>(103, "StartedByKey", 0));
    return fields;
  }());
  return table;
}

void TQelgEventItem::Reset() {
  TCatalogBaseItem::Reset();
  EventRecord = world_.Services.MapData.Events.FindById(Id);
  if (EventRecord) {
    X = EventRecord->X;
    Y = EventRecord->Y;
  }
  // MapId stays at the base reset's 0: map events keep map id 0 whatever happens to
  // them (placing one sets 0 too), so the variable command reads the same before and after.
  Started = 0;
  PageRouteIndex = 0;
  StartedByKey = 0;
  Page = nullptr;
}

void TQelgEventItem::SetUp() {
  Reset();
  RefreshPage();
}

void TQelgEventItem::Loaded() {
  TQelgCharacter::Loaded();
  PageRouteIndex = std::max(PageRouteIndex, 0);
  EventRecord = world_.Services.MapData.Events.FindById(Id);
  // The saved state already carries what its page gave it (sprite, facing, waits,
  // flags): the page is found again but not applied over the state just read.
  Page = SelectPage();
  if (!Page) RefreshPage();
}

// ---- Pages ----

const TQelEventPageItem* TQelgEventItem::SelectPage() const {
  if (!EventRecord) return nullptr;
  for (int32_t i = EventRecord->Pages.Count() - 1; i >= 0; --i) {
    const TQelEventPageItem* page = EventRecord->Pages.Items(i);
    if (ConditionHolds(world_, page->Condition)) return page;
  }
  return nullptr;
}

void TQelgEventItem::RefreshPage() {
  const TQelEventPageItem* page = SelectPage();
  if (!page) {
    Started = 0;
    Busy = 0;
    Page = nullptr;
    Through = 1;
    return;
  }
  if (page == Page) return;
  const TQelEventPageItem* previous = Page;
  Page = page;
  ApplyPage(previous);
}

void TQelgEventItem::ApplyPage(const TQelEventPageItem* previous) {
  const TQelEventPageItem& page = *Page;
  Started = 0;
  Busy = 0;
  SetGraphic(page.SpriteName, page.SpriteIndex);
  auto pageDirection = static_cast<uint8_t>(std::min<uint8_t>(page.Direction, kDirLeft));
  if (MoveRemaining == 0 &&
      (!previous || previous->Direction != page.Direction || previous->Pattern != page.Pattern))
    Direction = Facing = pageDirection;
  AnimationType = std::min<uint8_t>(page.AnimationType, 5);
  if (AnimationType == 4 || AnimationType == 5) Frame = std::clamp(page.Pattern, 0, 3);
  Transparency = page.Translucent ? 3 : 0;
  Frequency = ClampFrequency(page.MoveFrequency);
  Layer = std::min<uint8_t>(page.Layer, 2);
  OverlapForbidden = page.OverlapForbidden != 0;
  Speed = ClampSpeed(page.MoveSpeed);
  FacingLocked = AnimationType >= 2 && AnimationType <= 4;
  if (FacingLocked) Facing = pageDirection;
  if (page.MoveType == kMoveRandom) MaxStopCount = RandomMoverWait(world_.Services.Random, Frequency);
  else if (page.MoveType == kMoveRoute) MaxStopCount = FrequencyWait(Frequency) / 2;
  else MaxStopCount = FrequencyWait(Frequency);
  if (!previous || !previous->MoveRoute.Equals(page.MoveRoute)) PageRouteIndex = 0;
  Through = RouteThrough;
  world_.Scripts().ResetParallel(*this);
}

// ---- Starting ----

void TQelgEventItem::Start() {
  if (!Active || Started || !Page || IsEmptyScript(Page->Script)) return;
  Started = 1;
  Busy = 1;
  // Action key and touches turn the event toward the hero for its script.
  if (Page->Trigger <= kTriggerEventTouch && !FacingLocked && AnimationType != 5)
    Facing = DirectionToward(world_.PartyCharacter.X, world_.PartyCharacter.Y);
}

// ---- Frame update ----

void TQelgEventItem::Update() {
  if (!Active || !Page) return;
  // The parallel process steps once a frame, however often the event is asked to update.
  if (Page->Trigger == kTriggerParallel && !UpdatedThisFrame) world_.Scripts().RunParallel(*this);
  if (!Page) return;
  TQelgCharacter::Update();
}

void TQelgEventItem::UpdateStopped() {
  if (!Page) return;
  StepRoute(MoveRoute, ForcedRouteIndex, true);
  if (!Page) return;
  if (Page->Trigger == kTriggerAutostart) Start();
  if (MoveRemaining > 0) return;
  const TQelgParty* party = &world_.PartyCharacter;
  if (!world_.Scripts().InterpreterRunning() && party->X == X && party->Y == Y && Layer != 1 &&
      Page->Trigger == kTriggerEventTouch && !party->ForcedRouteActive) {
    StopCount = 0;
    Start();
  }
  if (Busy || ForcedRouteActive || Page->MoveType == kMoveFixed || StopCount < MaxStopCount) return;
  if (world_.Scripts().InterpreterRunning() && !(world_.State.System.MessageAllowMoving)) return;
  MoveAutonomously();
}

void TQelgEventItem::MoveAutonomously() {
  const uint8_t moveType = Page->MoveType;
  const uint8_t remembered = Direction;
  const int32_t wait = FrequencyWait(Frequency);
  switch (moveType) {
    case kMoveRandom: {
      int32_t r = world_.Services.Random.Next(10);
      if (r <= 1) TurnLeft();
      else if (r <= 3) TurnRight();
      else if (r == 4) TurnAround();
      if (r >= 8) {
        // A pause of random length; at frequency 8 the range is empty and the pause is 0.
        StopCount = world_.Services.Random.Next(MaxStopCount);
        return;
      }
      Move(Direction);
      break;
    }
    case kMoveUpDown:
    case kMoveLeftRight: {
      bool vertical = moveType == kMoveUpDown;
      if (vertical ? (Direction != kDirUp && Direction != kDirDown) : (Direction != kDirLeft && Direction != kDirRight))
        Direction = vertical ? kDirDown : kDirRight;
      Move(Direction);
      if (MoveRemaining == 0 && StopCount >= wait + 20) {
        TurnAround();
        Move(Direction);
      }
      break;
    }
    case kMoveTowardHero:
    case kMoveAwayFromHero:
      if (!IsOnScreen()) {
        FaceRandom();
      } else {
        int32_t r = world_.Services.Random.Next(10);
        if (r == 0) FaceRandom();
        else if (r >= 2) {
          if (moveType == kMoveTowardHero) FaceHero();
          else FaceAwayFromHero();
        }
      }
      Move(Direction);
      break;
    case kMoveRoute: StepRoute(Page->MoveRoute, PageRouteIndex, false); return;
    default: return;
  }
  if (!Page) return;
  if (MoveRemaining == 0) {
    if (Started || StopCount >= wait + 60) {
      StopCount = 0;
    } else {
      // A blocked mover keeps trying each frame without visibly turning.
      Direction = remembered;
      if (!FacingLocked && remembered < 4) Facing = remembered;
    }
  } else {
    MaxStopCount = moveType == kMoveRandom ? RandomMoverWait(world_.Services.Random, Frequency) : wait;
  }
}

void TQelgEventItem::Move(int32_t direction) {
  bool wasStanding = MoveRemaining == 0;
  TQelgCharacter::Move(direction);
  if (!wasStanding || MoveRemaining > 0 || !Page) return;
  // Bumping into the hero starts an event-touch event on the hero's level.
  int32_t dx, dy;
  DirectionDelta(Direction, dx, dy);
  int32_t aheadX = world_.Map.WrapX(int64_t{X} + dx);
  int32_t aheadY = world_.Map.WrapY(int64_t{Y} + dy);
  if (!world_.Scripts().InterpreterRunning() && world_.PartyCharacter.X == aheadX && world_.PartyCharacter.Y == aheadY && Layer == 1 &&
      Page->Trigger == kTriggerEventTouch) {
    StopCount = 0;
    Start();
  }
}

void TQelgEventItem::UpdateFacing() {
  if (Page && Page->AnimationType == 5) return;
  TQelgCharacter::UpdateFacing();
}

void TQelgEventItem::Draw() {
  if (Page) TQelgCharacter::Draw();
}

// ---- The list ----

TQelgEventItem& TQelgEvent::ItemAt(int64_t index) const {
  if (index < 0 || index >= Count()) throw ELookupError("Invalid Event!");
  return *Items(static_cast<int>(index));
}

TQelgEventItem& TQelgEvent::ById(int32_t id) const {
  auto* event = FindById(id);
  if (!event) throw ELookupError("Invalid Event!");
  return *event;
}

void TQelgEvent::RefreshAll() {
  for (int32_t i = 0; i < Count(); ++i) Items(i)->RefreshPage();
}

void TQelgEvent::ReadFromStream(TByteReader& reader) {
  // Saved states belong to the map as it was; an edited map keeps the fresh ones.
  const TWorld& world = ItemContext();
  if (world.PartyCharacter.MapSaveCount != world.Services.MapData.SaveCount) return;
  TCatalog::ReadFromStream(reader);
  readFromSave_ = true;
}

}  // namespace kelvast
