// The game's interpreter host: party, inventory, actor and timer questions answered from the game state.
#include "script/LGD_ScripterGameHost.h"

#include <algorithm>

#include "battle/LGD_PartyInfo.h"
#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/Errors.h"
#include "data/LD_Map.h"
#include "script/LGD_Scripter.h"
#include "platform/GlimraDraw.h"
#include "shell/Globals.h"
#include "shell/LGD_System.h"
#include "shell/MessageWindow.h"
#include "world/LGD_CmnEvent.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/LGD_Ship.h"
#include "world/LGD_WorldLinks.h"
#include "world/LS_Field.h"

namespace kelvast {

namespace {

// Every actor query and change below goes through this helper, so a missing actor table becomes an
// ELookupError instead of a null dereference.
TQelgPlayerItem& ActorOf(int32_t actorId) {
  if (!Actors) throw ELookupError("Invalid Hero");
  return Actors->Actor(actorId);
}

// The character a command code names: 10001 the party character, 10002..10004
// the vehicles, 10005 the frame's event, other codes the map event of that id.
TQelgCharacter& CharacterByCode(int32_t code, int32_t frameEventId) {
  // The codes 10001 to 10004 read global character pointers, and a null one raises the same error
  // as an unknown event. A missing map is reported before any event lookup is tried.
  TQelgCharacter* character = nullptr;
  switch (code) {
    case 10001: character = PartyCharacter; break;
    case 10002: character = Boat; break;
    case 10003: character = Ship; break;
    case 10004: character = Airship; break;
    default: {
      int32_t id = code == 10005 ? frameEventId : code;
      if (!GameMap) throw ELookupError("Invalid Event!");
      character = &GameMap->Events.ById(id);
    }
  }
  if (!character) throw ELookupError("Invalid Event!");
  return *character;
}

}  // namespace

// A function-local static is built on the first call and shared afterward, so ConnectScripterLinks
// and every later call see the same host and its parallel interpreters.
TGameScripterHost& GameScripterHost() {
  static TGameScripterHost host;
  return host;
}

TGameScripterHost::TGameScripterHost() = default;
TGameScripterHost::~TGameScripterHost() = default;

// ---- Message window and pool ----

bool TGameScripterHost::MessageCreated() { return MessageWindow && MessageWindow->IsCreated(); }
// Without a window, the close phase reads as 0.
int32_t TGameScripterHost::MessageClosePhase() { return MessageWindow ? MessageWindow->ClosePhase : 0; }
bool TGameScripterHost::MessageWasOpen() { return MessageWindow && MessageWindow->WasOpen; }
void TGameScripterHost::MessageBegin() {
  if (MessageWindow) MessageWindow->Begin();
}
void TGameScripterHost::MessageAddLine(const std::string& text) {
  if (MessageWindow) MessageWindow->AddLine(text);
}
int32_t TGameScripterHost::MessageLineCount() { return MessageWindow ? MessageWindow->LineCount() : 0; }
void TGameScripterHost::MessageAddChoice(const std::string& text) {
  if (MessageWindow) MessageWindow->AddChoice(text);
}
// A choice is answered through choiceAnswer_, which the window writes through ChoiceResult. A
// pending answer is therefore delivered to its old target before the slot is reset for the new
// question.
void TGameScripterHost::MessageAskChoice(int32_t cancelValue, const TBranchTarget& target) {
  // An answer another script has not collected yet still reaches its own frame.
  MessageCollectChoice();
  choiceAnswer_ = kNoAnswer;
  choiceTarget_ = target;
  if (!MessageWindow) return;
  // Below 255, so a cancel answer (CancelValue - 1) never reads as "no answer".
  MessageWindow->CancelValue = std::clamp(cancelValue, 0, 255);
  MessageWindow->ChoiceResult = &choiceAnswer_;
}
void TGameScripterHost::MessageCollectChoice() {
  // Nothing is stored while no answer has arrived. Resetting the target afterward keeps a second
  // call from storing the same answer twice.
  if (choiceAnswer_ == kNoAnswer) return;
  choiceTarget_.Store(choiceAnswer_);
  choiceAnswer_ = kNoAnswer;
  choiceTarget_ = TBranchTarget();
}
// Without a window, the number input is dropped and the variable is left unchanged.
void TGameScripterHost::MessageAskNumber(int32_t digits, int32_t variableId) {
  if (!MessageWindow) return;
  MessageWindow->NumberDigits = digits;
  MessageWindow->NumberVariable = variableId;
}
void TGameScripterHost::ReleaseMessage() {
  if (MessageWindow) MessageWindow->Release();
}
void TGameScripterHost::CloseMessage() {
  if (MessageWindow && MessageWindow->IsCreated()) MessageWindow->Close();
}
int32_t TGameScripterHost::PoolCount() { return MessagePool ? MessagePool->Count() : 0; }
// With no pool, this yields an empty string, which PoolCount already reports as zero lines.
std::string TGameScripterHost::PoolPop() { return MessagePool ? MessagePool->Pop() : std::string(); }

// ---- Screen and camera ----

void TGameScripterHost::EraseScreen(int32_t type) {
  // A screen already dark is not erased again (and no transition is waited for).
  if (!FieldScene || (Display && Display->Board.Brightness <= 0)) return;
  // A negative type asks for the system's teleport erase transition. Without a game system it
  // falls back to transition 0.
  if (type < 0) type = GameSystem ? GameSystem->Transition(TTransitionKind::TeleportErase) : 0;
  FieldScene->EraseScreen(type);
}

// Unlike EraseScreen, this runs even when the screen is already lit, and a negative type likewise
// takes the system's teleport show transition.
void TGameScripterHost::ShowScreen(int32_t type) {
  if (!FieldScene) return;
  if (type < 0) type = GameSystem ? GameSystem->Transition(TTransitionKind::TeleportShow) : 0;
  FieldScene->ShowScreen(type);
}

void TGameScripterHost::TintScreen(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t frames) {
  if (Screen) Screen->Tint(red, green, blue, saturation, frames);
}
void TGameScripterHost::FlashScreen(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) {
  if (Screen) Screen->Flash(red, green, blue, strength, frames);
}
void TGameScripterHost::ShakeScreen(int32_t strength, int32_t speed, int32_t frames) {
  if (Screen) Screen->Shake(strength, speed, frames);
}
void TGameScripterHost::SetWeather(int32_t kind, int32_t strength) {
  if (Screen) Screen->SetWeather(kind, strength);
}

namespace {
// The picture look is copied field by field into the picture object's own look type, so both Show
// and MoveTo accept the script's description.
TPictureLook PictureLook(const TScriptPictureLook& look) {
  TPictureLook result;
  result.X = look.X;
  result.Y = look.Y;
  result.Magnification = look.Magnification;
  result.Transparency = look.Transparency;
  result.Red = look.Red;
  result.Green = look.Green;
  result.Blue = look.Blue;
  result.Saturation = look.Saturation;
  result.Effect = look.Effect;
  result.EffectPower = look.EffectPower;
  return result;
}
}  // namespace

void TGameScripterHost::ShowPicture(int32_t id, const std::string& name, const TScriptPictureLook& look,
                                    bool movesWithMap, bool transparentColor) {
  if (Pictures) Pictures->ById(id).Show(name, PictureLook(look), movesWithMap, transparentColor);
}
void TGameScripterHost::MovePicture(int32_t id, const TScriptPictureLook& look, int32_t frames) {
  if (Pictures) Pictures->ById(id).MoveTo(PictureLook(look), frames);
}
void TGameScripterHost::ErasePicture(int32_t id) {
  if (Pictures) Pictures->ById(id).Erase();
}

void TGameScripterHost::SetCameraFollows(bool follows) {
  if (PartyCharacter) PartyCharacter->CameraFollows = follows ? 1 : 0;
}

// The return value is the pan's length in frames, which the caller can wait for. Without a party
// character, 0 frames means no wait.
int32_t TGameScripterHost::PanCamera(int32_t direction, int32_t tiles, int32_t speed) {
  if (!PartyCharacter) return 0;
  PartyCharacter->Pan(direction, tiles, speed);
  return PartyCharacter->PanFrames();
}

int32_t TGameScripterHost::ReturnCamera(int32_t speed) {
  if (!PartyCharacter) return 0;
  PartyCharacter->ResetPan(speed);
  return PartyCharacter->PanFrames();
}

// The count returned is the animation's frame count, used the same way as the pan's frame count.
int32_t TGameScripterHost::ShowMapAnimation(int32_t animationId, int32_t targetCode, bool wholeScreen) {
  if (!Screen) return 0;
  Screen->ShowAnimation(animationId, targetCode, wholeScreen);
  return Screen->AnimationGraphic.FrameCount();
}

// ---- Map events ----

bool TGameScripterHost::TakeStartedEvent(TStartedEvent& started) {
  // Events are scanned in map order, and the first started one is taken. Clearing Started makes
  // each start handed over once. Script is null when the event has no page in force.
  if (!GameMap) return false;
  for (TQelgEventItem& event : GameMap->Events) {
    if (!event.Started) continue;
    event.Started = 0;
    started.EventId = event.Id;
    started.Active = event.Active != 0;
    started.StartedByKey = event.StartedByKey != 0;
    started.Script = event.Page ? &event.Page->Script : nullptr;
    return true;
  }
  return false;
}

bool TGameScripterHost::EventErased(int32_t eventId) {
  // An id the map does not hold reads as not erased, as does any id while no map is loaded.
  const TQelgEventItem* event = GameMap ? GameMap->Events.FindById(eventId) : nullptr;
  return event && !event->Active;
}

void TGameScripterHost::EraseEvent(int32_t eventId) {
  if (TQelgEventItem* event = GameMap ? GameMap->Events.FindById(eventId) : nullptr) event->Active = 0;
}

// When a script ends, its event re-derives its facing and drops its busy mark. An id the map does
// not hold is ignored.
void TGameScripterHost::EventScriptEnded(int32_t eventId) {
  if (TQelgEventItem* event = GameMap ? GameMap->Events.FindById(eventId) : nullptr) {
    event->UpdateFacing();
    event->Busy = 0;
  }
}

void TGameScripterHost::RefreshAll() {
  if (GameMap) GameMap->Events.RefreshAll();
}

// ---- Characters ----

TScriptCharacter TGameScripterHost::CharacterFor(int32_t code, int32_t frameEventId) {
  // The result is a copy of the character's position, facing and screen coordinates, taken at the
  // time of the call. Unknown codes throw through CharacterByCode.
  const TQelgCharacter* character = &CharacterByCode(code, frameEventId);
  TScriptCharacter state;
  state.MapId = character->MapId;
  state.X = character->X;
  state.Y = character->Y;
  state.Facing = character->Facing;
  state.ScreenX = character->ScreenX();
  state.ScreenY = character->ScreenY();
  return state;
}

// The result is true while any character on the map has a route that is active and not yet done;
// null slots are skipped.
bool TGameScripterHost::ForcedRoutesRunning() {
  if (!GameMap) return false;
  for (int32_t i = 0; i < GameMap->CharacterCount(); ++i) {
    const TQelgCharacter* character = GameMap->CharacterAt(i);
    if (character && character->ForcedRouteActive && !character->ForcedRouteDone) return true;
  }
  return false;
}

void TGameScripterHost::EndPartyForcedRoute() {
  if (PartyCharacter) PartyCharacter->EndForcedRoute();
}

// Boarding or leaving a vehicle counts as a transition, and so does the airship rising or landing
// while its counters are above zero.
bool TGameScripterHost::VehicleTransitionRunning() {
  if (PartyCharacter && (PartyCharacter->Boarding || PartyCharacter->Leaving)) return true;
  return Airship && (Airship->AscendCount > 0 || Airship->DescendCount > 0);
}

int32_t TGameScripterHost::VehicleKind() { return PartyCharacter ? PartyCharacter->VehicleKind : 0; }

void TGameScripterHost::LeaveVehicle() {
  if (PartyCharacter) PartyCharacter->LeaveVehicle();
}

void TGameScripterHost::SetPartyPosition(int32_t mapId, int32_t x, int32_t y) {
  if (PartyCharacter) PartyCharacter->SetPosition(mapId, x, y);
}

// Both fields are set together, so the party character turns to the new direction at once.
void TGameScripterHost::SetPartyDirection(int32_t direction) {
  if (!PartyCharacter) return;
  PartyCharacter->Direction = static_cast<uint8_t>(direction);
  PartyCharacter->Facing = static_cast<uint8_t>(direction);
}

int32_t TGameScripterHost::ItemCount(int32_t itemId) { return PartyInfo ? PartyInfo->ItemCount(itemId) : 0; }

int32_t TGameScripterHost::EquippedCount(int32_t itemId) {
  return PartyInfo ? PartyInfo->EquippedCount(itemId) : 0;
}

bool TGameScripterHost::HasItem(int32_t itemId) { return PartyInfo && PartyInfo->HasItem(itemId); }

int32_t TGameScripterHost::ActorValue(int32_t actorId, TActorQuantity quantity) {
  // ActorOf throws before the switch when the actor table is missing. An enumerator the switch
  // does not list falls through to 0.
  const TQelgPlayerItem& actor = ActorOf(actorId);
  switch (quantity) {
    case TActorQuantity::Level: return actor.Level;
    case TActorQuantity::Exp: return actor.Exp;
    case TActorQuantity::HP: return actor.HP;
    case TActorQuantity::MP: return actor.MP;
    case TActorQuantity::MaxHP: return actor.MaxHP();
    case TActorQuantity::MaxMP: return actor.MaxMP();
    case TActorQuantity::Attack: return actor.Attack();
    case TActorQuantity::Defense: return actor.Defense();
    case TActorQuantity::Mind: return actor.Mind();
    case TActorQuantity::Agility: return actor.Agility();
    case TActorQuantity::Equipment0: return actor.EquipmentAt(0);
    case TActorQuantity::Equipment1: return actor.EquipmentAt(1);
    case TActorQuantity::Equipment2: return actor.EquipmentAt(2);
    case TActorQuantity::Equipment3: return actor.EquipmentAt(3);
    case TActorQuantity::Equipment4: return actor.EquipmentAt(4);
  }
  return 0;
}

bool TGameScripterHost::IsMember(int32_t actorId) { return PartyInfo && PartyInfo->IsMember(actorId); }

std::string TGameScripterHost::ActorName(int32_t actorId) { return ActorOf(actorId).GetName(); }

bool TGameScripterHost::KnowsSkill(int32_t actorId, int32_t skillId) { return ActorOf(actorId).KnowsSkill(skillId); }

bool TGameScripterHost::IsEquipped(int32_t actorId, int32_t itemId) { return ActorOf(actorId).IsEquipped(itemId); }

bool TGameScripterHost::HasCondition(int32_t actorId, int32_t conditionId) {
  return ActorOf(actorId).HasCondition(conditionId);
}

int32_t TGameScripterHost::PartyValue(TPartyCounter counter) {
  if (!PartyInfo) return 0;
  // Without party info, every counter reads 0, gold and the timer included.
  switch (counter) {
    case TPartyCounter::Gold: return PartyInfo->Gold;
    case TPartyCounter::TimerSeconds: return PartyInfo->TimerSeconds();
    case TPartyCounter::Members: return PartyInfo->MemberCount;
    case TPartyCounter::Battles: return PartyInfo->Battles;
    case TPartyCounter::Victories: return PartyInfo->Victories;
    case TPartyCounter::Defeats: return PartyInfo->Defeats;
    case TPartyCounter::Escapes: return PartyInfo->Escapes;
  }
  return 0;
}

void TGameScripterHost::SetTimer(int32_t seconds) {
  if (PartyInfo) PartyInfo->SetTimer(seconds);
}

void TGameScripterHost::StartTimer(bool visible, bool inBattle) {
  if (PartyInfo) PartyInfo->StartTimer(visible, inBattle);
}

void TGameScripterHost::StopTimer() {
  if (PartyInfo) PartyInfo->StopTimer();
}

// ---- Changes to the party and its actors ----

void TGameScripterHost::GainGold(int64_t amount) {
  if (PartyInfo) PartyInfo->GainGold(amount);
}
void TGameScripterHost::LoseGold(int64_t amount) {
  if (PartyInfo) PartyInfo->LoseGold(amount);
}
void TGameScripterHost::GainItem(int32_t itemId, int64_t count) {
  if (PartyInfo) PartyInfo->GainItem(itemId, count);
}
void TGameScripterHost::LoseItem(int32_t itemId, int64_t count) {
  if (PartyInfo) PartyInfo->LoseItem(itemId, count);
}
void TGameScripterHost::AddMember(int32_t actorId) {
  if (PartyInfo) PartyInfo->AddMember(actorId);
}
void TGameScripterHost::RemoveMember(int32_t actorId) {
  if (PartyInfo) PartyInfo->RemoveMember(actorId);
}
int32_t TGameScripterHost::MemberId(int32_t position) { return PartyInfo ? PartyInfo->MemberId(position) : 0; }

bool TGameScripterHost::ActorHasTwoWeapons(int32_t actorId) { return ActorOf(actorId).TwoWeapons(); }

void TGameScripterHost::ChangeActor(int32_t actorId, TActorChange change, int64_t value, int64_t argument) {
  // The actor is looked up first, so a missing actor table throws before anything changes. Only
  // gaining experience or levels yields messages, with a nonzero argument passed as their flag.
  // The messages are moved into the message pool, or dropped when there is no pool.
  TQelgPlayerItem& actor = ActorOf(actorId);
  std::vector<std::string> messages;
  switch (change) {
    case TActorChange::GainExp: messages = actor.GainExp(value, argument != 0); break;
    case TActorChange::LoseExp: actor.LoseExp(value); break;
    case TActorChange::GainLevels: messages = actor.GainLevels(value, argument != 0); break;
    case TActorChange::LoseLevels: actor.LoseLevels(value); break;
    case TActorChange::RaiseBonus: actor.ChangeBonus(static_cast<int>(argument), value); break;
    case TActorChange::LowerBonus: actor.LoseBonus(static_cast<int>(argument), value); break;
    case TActorChange::LearnSkill: actor.LearnSkill(static_cast<int32_t>(value)); break;
    case TActorChange::ForgetSkill: actor.ForgetSkill(static_cast<int32_t>(value)); break;
    case TActorChange::Equip: actor.Equip(static_cast<int>(argument), static_cast<int32_t>(value)); break;
    case TActorChange::Unequip: actor.Unequip(static_cast<int>(value)); break;
    case TActorChange::GainHP: actor.GainHP(value); break;
    case TActorChange::LoseHP: actor.LoseHP(value, argument != 0); break;
    case TActorChange::GainMP: actor.GainMP(value); break;
    case TActorChange::LoseMP: actor.LoseMP(value); break;
    case TActorChange::AddCondition: actor.AddCondition(static_cast<int32_t>(value)); break;
    case TActorChange::RemoveCondition: actor.RemoveCondition(static_cast<int32_t>(value)); break;
    case TActorChange::RecoverAll: actor.RecoverAll(); break;
  }
  if (MessagePool) {
    for (std::string& line : messages) MessagePool->Add(std::move(line));
  }
}

void TGameScripterHost::ChangeActorLook(int32_t actorId, TActorLook look, const std::string& text, int32_t index,
                                        bool translucent) {
  TQelgPlayerItem& actor = ActorOf(actorId);
  switch (look) {
    case TActorLook::Name: actor.SetName(text); break;
    case TActorLook::Title: actor.SetTitle(text); break;
    case TActorLook::Charset: actor.SetCharset(text, index, translucent); break;
    case TActorLook::Face: actor.SetFace(text, index); break;
  }
}

void TGameScripterHost::RefreshPartySprite() {
  if (PartyCharacter) PartyCharacter->RefreshSprite();
}
void TGameScripterHost::LoadMemberFace(int32_t position) {
  if (PartyInfo) PartyInfo->LoadFace(position);
}
void TGameScripterHost::CheckGameOver() {
  if (FieldScene) FieldScene->CheckGameOver();
}

// ---- The map, teleports, vehicles and moves ----

void TGameScripterHost::RequestTeleport(int32_t mapId, int32_t x, int32_t y) {
  if (FieldScene) FieldScene->RequestTeleport(mapId, x, y);
}
void TGameScripterHost::ProcessTeleport() {
  if (FieldScene) FieldScene->ProcessTeleport();
}
void TGameScripterHost::BoardOrLeave() {
  if (PartyCharacter) PartyCharacter->BoardOrLeave();
}
void TGameScripterHost::SetVehicleGraphic(int32_t kind, const std::string& name, int32_t index) {
  // The vehicle refreshes its sprite itself.
  if (TQelgShip* vehicle = VehicleOfKind(kind)) vehicle->SetVehicleGraphic(name, index);
}
void TGameScripterHost::SetCharacterPosition(int32_t code, int32_t frameEventId, int32_t mapId, int32_t x,
                                             int32_t y) {
  CharacterByCode(code, frameEventId).SetPosition(mapId, x, y);
}
void TGameScripterHost::FlashCharacter(int32_t code, int32_t frameEventId, int32_t red, int32_t green, int32_t blue,
                                       int32_t strength, int32_t frames) {
  CharacterByCode(code, frameEventId).SetFlash(red, green, blue, strength, frames);
}
void TGameScripterHost::StartForcedRoute(int32_t code, int32_t frameEventId, const std::vector<uint8_t>& route,
                                         int32_t frequency, bool repeat, bool skippable) {
  CharacterByCode(code, frameEventId).StartForcedRoute(route, frequency, repeat, skippable);
}
void TGameScripterHost::HaltAllMovement() {
  if (!GameMap) return;
  for (int32_t i = 0; i < GameMap->CharacterCount(); ++i) {
    if (TQelgCharacter* character = GameMap->CharacterAt(i)) character->EndForcedRoute();
  }
}
void TGameScripterHost::SetPartyHidden(bool hidden) {
  if (PartyCharacter) PartyCharacter->SetHidden(hidden);
}
int32_t TGameScripterHost::TerrainIdAt(int32_t x, int32_t y) {
  // A missing map or chip set gives terrain 0. Otherwise the terrain is read from the lower-layer
  // tile at the cell.
  if (!GameMap || !GameMap->ChipSet) return 0;
  return GameMap->ChipSet->TerrainOf(GameMap->LowerTileAt(x, y));
}
int32_t TGameScripterHost::EventIdAt(int32_t x, int32_t y) { return GameMap ? GameMap->EventIdAt(x, y) : 0; }
void TGameScripterHost::SetChipSet(int32_t chipSetId) {
  if (GameMap) GameMap->SetChipSet(chipSetId);
}
// Looping is set first, then scrolling, and the name last.
void TGameScripterHost::SetPanorama(const TPanoramaSettings& panorama) {
  if (!GameMap) return;
  GameMap->SetPanoramaLoop(panorama.LoopHorizontal, panorama.LoopVertical);
  GameMap->SetPanoramaScroll(panorama.ScrollHorizontal, panorama.SpeedHorizontal, panorama.ScrollVertical,
                             panorama.SpeedVertical);
  GameMap->SetPanoramaName(panorama.Name);
}
void TGameScripterHost::SetEncounterSteps(int32_t steps) {
  if (GameMap) GameMap->SetEncounterSteps(steps);
}
void TGameScripterHost::SubstituteTile(int32_t layer, int32_t fromIndex, int32_t toIndex) {
  if (GameMap) GameMap->SubstituteTile(layer, fromIndex, toIndex);
}

// ---- Saved state ----

bool TGameScripterHost::MapUnchangedSinceSave() {
  // The save counters of the party character and the map data must match. When either object is
  // missing, nothing can be compared and the map counts as unchanged.
  return !PartyCharacter || !MapData || PartyCharacter->MapSaveCount == MapData->SaveCount;
}

// Here only the party character can be missing. Its counter is compared with the database system's
// save count.
bool TGameScripterHost::DatabaseUnchangedSinceSave() {
  return !PartyCharacter || PartyCharacter->DataBaseSaveCount == DataBase().System.SaveCount;
}

// ---- Parallel processes of event pages ----

void TGameScripterHost::ForgetOtherMapsParallel() {
  // Without a party character, the map id reads as 0. A change of map id destroys every parallel
  // interpreter, so none keeps a frame on an event id reused by the new map.
  int32_t mapId = PartyCharacter ? PartyCharacter->MapId : 0;
  // Interpreters of another map's events never run on this one.
  if (mapId != parallelMapId_) {
    parallel_.clear();
    parallelMapId_ = mapId;
  }
}

// Interpreters are keyed by event id and created on the first request. The map check runs first,
// so a stale interpreter is never returned.
TQelgRegularScripter& TGameScripterHost::ParallelScripterOf(const TQelgEventItem& event) {
  ForgetOtherMapsParallel();
  auto& scripter = parallel_[event.Id];
  if (!scripter) scripter = std::make_unique<TQelgRegularScripter>();
  return *scripter;
}

// An idle interpreter is started again from the page's script, which is what makes a parallel page
// loop. Each call then runs exactly one Update.
void TGameScripterHost::RunParallel(TQelgEventItem& event) {
  if (!event.Page) return;
  TQelgRegularScripter& scripter = ParallelScripterOf(event);
  if (!scripter.IsRunning()) scripter.Start(event.Id, event.Page->Script);
  scripter.Update();
}

// Only an interpreter that already exists is reset. An event that never ran gets none created.
void TGameScripterHost::ResetParallel(const TQelgEventItem& event) {
  ForgetOtherMapsParallel();
  if (auto it = parallel_.find(event.Id); it != parallel_.end()) it->second->Reset();
}

// ---- Connection ----

void ConnectScripterLinks() {
  // The lambdas read the globals at call time, so they follow later changes to Interpreter and
  // CommonEvents. The host is captured by reference, which holds because it is the static from
  // GameScripterHost.
  TGameScripterHost& host = GameScripterHost();
  SetScripterHost(&host);
  WorldLinks.InterpreterRunning = [] { return Interpreter && Interpreter->IsRunning(); };
  WorldLinks.CommonEventReady = [] { return CommonEvents && CommonEvents->FirstAutostartReady() != nullptr; };
  WorldLinks.RunParallel = [&host](TQelgEventItem& event) { host.RunParallel(event); };
  WorldLinks.ResetParallel = [&host](TQelgEventItem& event) { host.ResetParallel(event); };
  if (!FieldScene) return;
  FieldScene->Parts.UpdateCommonEvents = [] {
    if (CommonEvents) CommonEvents->ParallelStepAll();
  };
  FieldScene->Parts.UpdateInterpreter = [] {
    if (Interpreter) Interpreter->Update();
  };
  // The hook already installed is kept and runs first. Both interpreters then drop their ties to
  // the old map's events, after the screen is cleared.
  auto clearScreen = FieldScene->Parts.ClearScreenForNewMap;
  FieldScene->Parts.ClearScreenForNewMap = [clearScreen] {
    if (clearScreen) clearScreen();
    if (Interpreter) Interpreter->DetachFromEvents();
    if (CommonEvents) CommonEvents->DetachFromEvents();
  };
}

void DisconnectScripterLinks() {
  // The links set by ConnectScripterLinks are cleared to null. The scene's hooks are skipped when
  // there is no field scene.
  SetScripterHost(nullptr);
  WorldLinks.InterpreterRunning = nullptr;
  WorldLinks.CommonEventReady = nullptr;
  WorldLinks.RunParallel = nullptr;
  WorldLinks.ResetParallel = nullptr;
  if (!FieldScene) return;
  FieldScene->Parts.UpdateCommonEvents = nullptr;
  FieldScene->Parts.UpdateInterpreter = nullptr;
}

}  // namespace kelvast
