// The world's objects, the questions they answer for each other and for the layers around them, and its save chunks.
#include "world/World.h"

#include "data/Errors.h"
#include "data/LD_MapTree.h"
#include "world/LGD_Event.h"

namespace kelvast {

// Members are built in declaration order, not list order. scripts_ and view_ are null first, and
// Teleports, which has no entry here, is built between Airship and Map.
TWorld::TWorld(TGameState& state)
    : State(state),
      Services(state.Services),
      Screen(*this),
      Pictures(state.Services.Project),
      PartyCharacter(*this),
      Boat(*this, kVehicleBoat),
      Ship(*this, kVehicleShip),
      Airship(*this, kVehicleAirship),
      Map(*this),
      Panorama(*this) {}

TWorldScripts& TWorld::Scripts() const {
  // With nothing connected, AssertionFailure is called with "World".
  if (scripts_ == nullptr) AssertionFailure("World");
  return *scripts_;
}

TWorldView& TWorld::View() const {
  if (view_ == nullptr) AssertionFailure("World");
  return *view_;
}

// Unlike View, this does nothing without a view or with an empty name.
void TWorld::PreloadCharSet(const std::string& name) const {
  if (view_ != nullptr && !name.empty()) view_->LoadCharSet(name);
}

TQelgShip* TWorld::VehicleOfKind(int32_t kind) {
  // Any kind other than the three vehicle constants gives null.
  switch (kind) {
    case kVehicleBoat: return &Boat;
    case kVehicleShip: return &Ship;
    case kVehicleAirship: return &Airship;
    default: return nullptr;
  }
}

TQelgCharacter* TWorld::CharacterByCode(int32_t code) {
  // The four target codes are checked first. Every other code is looked up as an event id, and
  // that lookup may come back null.
  switch (code) {
    case kTargetParty: return &PartyCharacter;
    case kTargetBoat: return &Boat;
    case kTargetShip: return &Ship;
    case kTargetAirship: return &Airship;
    default: return Map.Events.FindById(code);
  }
}

void TWorld::MapScrolled(int32_t dx, int32_t dy) {
  Screen.FollowScroll(dx, dy);
  Pictures.FollowScroll(dx, dy);
  Panorama.FollowScroll(dx, dy);
}

void TWorld::ScrollSet() { Panorama.ScrollSet(); }

void TWorld::MapSetUp() {
  Panorama.MapSetUp();
  Screen.MapSetUp();
}

void TWorld::ClearScreenForNewMap() {
  // All-zero arguments stop any running screen flash.
  Screen.Flash(0, 0, 0, 0, 0);
  Screen.StopAnimation();
  Pictures.EraseAll();
}

void TWorld::TeleportTo(const TQelgTeleportItem& entry) {
  // Copied first: the entry may belong to a list the move rewrites.
  int32_t mapId = entry.MapId;
  const int32_t x = entry.X;
  const int32_t y = entry.Y;
  const bool switchOn = entry.SwitchOn != 0;
  const int32_t switchId = entry.SwitchId;
  PartyCharacter.LeaveVehicle();
  // An unknown id leaves mapId as given, and an area entry lands on its parent map.
  const TQelMapTreeItem* item = Services.MapTree.FindById(mapId);
  if (item && item->IsArea()) mapId = item->ParentId;
  PartyCharacter.SetPosition(mapId, x, y);
  // Both Direction and Facing are set, so the party faces down at once.
  PartyCharacter.Direction = PartyCharacter.Facing = kDirDown;
  if (switchOn) State.System.SetSwitch(switchId, 1);
  // Refreshed last, so the new pages see both the new position and the switch.
  Map.Events.RefreshAll();
}

void TWorld::PartyStepped() {
  TQelgPartyInfo& party = State.Party;
  party.CountStep();
  bool flash = false;
  for (int i = 0; i < party.MemberCount; ++i) {
    // The call comes before the || so every member's effects run, even after an earlier member has
    // already raised the flash.
    if (TQelgPlayerItem* member = party.Member(i)) flash = member->StepConditionEffects(party.Steps) || flash;
  }
  if (flash) Screen.Flash(31, 10, 6, 20, 10);
  // View() raises the assertion when no view is connected.
  View().CheckGameOver();
}

void TWorld::TerrainDamage(int32_t damage) {
  TQelgPartyInfo& party = State.Party;
  for (int i = 0; i < party.MemberCount; ++i) {
    TQelgPlayerItem* member = party.Member(i);
    if (member == nullptr) continue;
    // Healing negates in 64 bits, so damage -5 heals 5, and INT32_MIN does not overflow. Members
    // marked NoTerrainDamage still heal.
    if (damage < 0) member->GainHP(-int64_t{damage});
    else if (!member->NoTerrainDamage()) member->LoseHP(damage, true);
  }
}

bool TWorld::HasTeleportDestination() const { return Teleports.DestinationCount() > 0; }

bool TWorld::HasEscapePoint() const {
  // The escape point is entry 0, and it counts only with a map id above 0.
  const TQelgTeleportItem* escape = Teleports.FindById(0);
  return escape != nullptr && escape->MapId > 0;
}

bool TWorld::AboardAirship() const { return PartyCharacter.VehicleKind == kVehicleAirship; }

std::vector<TSaveChunk> TWorld::SaveChunks() {
  // The picture and teleport lists reset on a new game and run Complete hooks. Only the three
  // vehicles carry a JsonName.
  return {
      {.Id = 102, .Object = &Screen},
      {.Id = 103, .List = &Pictures, .NewGame = [this] { Pictures.Reset(); }, .Complete = [this] { Pictures.Complete(); }},
      {.Id = 104, .Object = &PartyCharacter},
      {.Id = 105, .Object = &Boat, .JsonName = "Boat"},
      {.Id = 106, .Object = &Ship, .JsonName = "Ship"},
      {.Id = 107, .Object = &Airship, .JsonName = "Airship"},
      {.Id = 110, .List = &Teleports, .NewGame = [this] { Teleports.Reset(); }, .Complete = [this] { Teleports.Complete(); }},
      {.Id = 111, .Object = &Map},
      {.Id = 112, .Object = &Panorama},
  };
}

}  // namespace kelvast
