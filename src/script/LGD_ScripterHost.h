// What the event interpreters reach outside themselves: the message window, map events, characters, the party.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvast {

class TQelEventScriptList;
class TBranchTarget;

// A map event the map interpreter takes up: the script of its page in force.
struct TStartedEvent {
  int32_t EventId = 0;
  bool Active = false;
  bool StartedByKey = false;
  const TQelEventScriptList* Script = nullptr;
};

// A character as the commands read it.
struct TScriptCharacter {
  int32_t MapId = 0;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Facing = 2;  // the way its sprite faces: 0 up, 1 right, 2 down, 3 left
  int32_t ScreenX = 0;
  int32_t ScreenY = 0;
};

// How a picture looks after a show or move command.
struct TScriptPictureLook {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Magnification = 100;  // percent
  int32_t Transparency = 0;     // percent
  int32_t Red = 100;
  int32_t Green = 100;
  int32_t Blue = 100;
  int32_t Saturation = 100;
  int32_t Effect = 0;  // 0 none, 1 rotation, 2 wave
  int32_t EffectPower = 0;
};

// The quantities of an actor that operands and conditions read.
enum class TActorQuantity : uint8_t {
  Level, Exp, HP, MP, MaxHP, MaxMP, Attack, Defense, Mind, Agility,
  Equipment0, Equipment1, Equipment2, Equipment3, Equipment4
};
// The quantities of a monster of the troop.
enum class TMonsterQuantity : uint8_t { HP, MP, MaxHP, MaxMP, Attack, Defense, Mind, Agility };
// The party's counters.
enum class TPartyCounter : uint8_t { Gold, TimerSeconds, Members, Battles, Victories, Defeats, Escapes };

// The changes the actor commands make, each one operation of the actor. Value
// and argument by change: experience, levels, HP and MP the amount (GainExp and
// GainLevels: argument non-zero shows the level-up messages; LoseHP: argument
// non-zero may kill); bonuses the amount and the parameter kind 0..5 as argument;
// skills and conditions the id; Equip the item with the slot as argument;
// Unequip the slot.
enum class TActorChange : uint8_t {
  GainExp, LoseExp, GainLevels, LoseLevels, RaiseBonus, LowerBonus, LearnSkill, ForgetSkill,
  Equip, Unequip, GainHP, LoseHP, GainMP, LoseMP, AddCondition, RemoveCondition, RecoverAll
};
// The looks and texts of an actor the commands replace.
enum class TActorLook : uint8_t { Name, Title, Charset, Face };

// A panorama as the change-panorama command gives it; an empty name returns to the map file's.
struct TPanoramaSettings {
  std::string Name;
  bool LoopHorizontal = false;
  bool LoopVertical = false;
  bool ScrollHorizontal = false;
  int32_t SpeedHorizontal = 0;
  bool ScrollVertical = false;
  int32_t SpeedVertical = 0;
};

// The interpreters stay free of the scene, window, map and party classes: every
// question and request they have of those goes through this one interface,
// which the game connects (ScripterHost) and tests replace with a fixture.
// Every operation has a neutral answer, so a run without a map, a window or a
// party still runs switch, variable and flow scripts.
class TScripterHost {
 public:
  virtual ~TScripterHost() = default;

  // ---- Message window and message pool ----
  virtual bool MessageCreated() { return false; }
  // 0 while not closing, 1..8 while the closing squash runs.
  virtual int32_t MessageClosePhase() { return 0; }
  virtual bool MessageWasOpen() { return false; }
  virtual void MessageBegin() {}
  virtual void MessageAddLine(const std::string& text) { (void)text; }
  virtual int32_t MessageLineCount() { return 0; }
  virtual void MessageAddChoice(const std::string& text) { (void)text; }
  // The choice list's answer: cancel gives cancelValue - 1 (0: cancel refused);
  // the answer is kept until the script's branch line collects it into `target`.
  virtual void MessageAskChoice(int32_t cancelValue, const TBranchTarget& target) { (void)cancelValue; (void)target; }
  // Stores an answer given since MessageAskChoice into its target (dropped when that frame is gone).
  virtual void MessageCollectChoice() {}
  virtual void MessageAskNumber(int32_t digits, int32_t variableId) { (void)digits; (void)variableId; }
  virtual void CloseMessage() {}
  virtual int32_t PoolCount() { return 0; }
  virtual std::string PoolPop() { return {}; }
  // The inn's follow-up once its question has closed: clear the check and, when
  // the stay was chosen, take the price and rest.
  virtual bool InnCheckPending() { return false; }
  virtual void FinishInnCheck() {}
  // Marks the window for the inn check, with the answer going to `target`: the
  // window refuses the stay choice (0) while the party has less gold than the
  // price, and cancel answers the second choice. At price 0 no window is asked
  // anything and the follow-up finds the answer already there.
  virtual void MessageAskInn(int32_t price, const TBranchTarget& target) { (void)price; (void)target; }

  // ---- Map events ----
  // The first map event in list order that is Started: its Started flag is
  // cleared and its page's script handed out. False when none is started.
  virtual bool TakeStartedEvent(TStartedEvent& event) { (void)event; return false; }
  // The event exists on the map and was erased (no longer Active).
  virtual bool EventErased(int32_t eventId) { (void)eventId; return false; }
  virtual void EraseEvent(int32_t eventId) { (void)eventId; }
  // The event's script ended: its sprite faces its direction again, it is no longer busy.
  virtual void EventScriptEnded(int32_t eventId) { (void)eventId; }
  // Every map event chooses its page again.
  virtual void RefreshAll() {}

  // ---- Characters ----
  // 10001 the party character, 10002..10004 the vehicles, 10005 the frame's
  // event, other codes the map event with that id ("Invalid Event!" when missing).
  virtual TScriptCharacter CharacterFor(int32_t code, int32_t frameEventId);
  // Some character has a forced route active that has not finished once.
  virtual bool ForcedRoutesRunning() { return false; }
  virtual void EndPartyForcedRoute() {}
  // The party character boards or leaves a vehicle, or the airship takes off or lands.
  virtual bool VehicleTransitionRunning() { return false; }
  // 0 on foot, 1 boat, 2 ship, 3 airship.
  virtual int32_t VehicleKind() { return 0; }
  virtual void LeaveVehicle() {}
  virtual void SetPartyPosition(int32_t mapId, int32_t x, int32_t y) { (void)mapId; (void)x; (void)y; }
  // Direction and facing both: 0 up, 1 right, 2 down, 3 left.
  virtual void SetPartyDirection(int32_t direction) { (void)direction; }

  // ---- Party, actors and troop ----
  virtual int32_t ItemCount(int32_t itemId) { (void)itemId; return 0; }
  virtual int32_t EquippedCount(int32_t itemId) { (void)itemId; return 0; }
  virtual bool HasItem(int32_t itemId) { (void)itemId; return false; }
  virtual int32_t ActorValue(int32_t actorId, TActorQuantity quantity) { (void)actorId; (void)quantity; return 0; }
  virtual bool IsMember(int32_t actorId) { (void)actorId; return false; }
  virtual std::string ActorName(int32_t actorId) { (void)actorId; return {}; }
  virtual bool KnowsSkill(int32_t actorId, int32_t skillId) { (void)actorId; (void)skillId; return false; }
  virtual bool IsEquipped(int32_t actorId, int32_t itemId) { (void)actorId; (void)itemId; return false; }
  virtual bool HasCondition(int32_t actorId, int32_t conditionId) { (void)actorId; (void)conditionId; return false; }
  virtual int32_t PartyValue(TPartyCounter counter) { (void)counter; return 0; }
  virtual int32_t MonsterValue(int32_t index, TMonsterQuantity quantity) { (void)index; (void)quantity; return 0; }
  virtual void SetTimer(int32_t seconds) { (void)seconds; }
  virtual void StartTimer(bool visible, bool inBattle) { (void)visible; (void)inBattle; }
  virtual void StopTimer() {}

  // ---- Changes to the party and its actors ----
  virtual void GainGold(int64_t amount) { (void)amount; }
  virtual void LoseGold(int64_t amount) { (void)amount; }
  virtual void GainItem(int32_t itemId, int64_t count) { (void)itemId; (void)count; }
  virtual void LoseItem(int32_t itemId, int64_t count) { (void)itemId; (void)count; }
  virtual void AddMember(int32_t actorId) { (void)actorId; }
  virtual void RemoveMember(int32_t actorId) { (void)actorId; }
  // The actor at a party position (from 0), 0 outside the party.
  virtual int32_t MemberId(int32_t position) { (void)position; return 0; }
  // The actor's class lets it hold a weapon in each hand.
  virtual bool ActorHasTwoWeapons(int32_t actorId) { (void)actorId; return false; }
  // A missing actor raises "Invalid Hero".
  virtual void ChangeActor(int32_t actorId, TActorChange change, int64_t value, int64_t argument) {
    (void)actorId; (void)change; (void)value; (void)argument;
  }
  // Name and title take the text; the charset its index and translucency, the face its index.
  virtual void ChangeActorLook(int32_t actorId, TActorLook look, const std::string& text, int32_t index,
                               bool translucent) {
    (void)actorId; (void)look; (void)text; (void)index; (void)translucent;
  }
  // The party character takes the leader's sprite again.
  virtual void RefreshPartySprite() {}
  // The menu's face of a party position is loaded again.
  virtual void LoadMemberFace(int32_t position) { (void)position; }
  // The field scene's game-over check (every member dead, the party not empty).
  virtual void CheckGameOver() {}

  // ---- The map, teleports, vehicles and moves ----
  // Characters are named by the codes of CharacterFor.
  virtual void RequestTeleport(int32_t mapId, int32_t x, int32_t y) { (void)mapId; (void)x; (void)y; }
  virtual void ProcessTeleport() {}
  virtual void BoardOrLeave() {}
  // Vehicle kind 1 boat, 2 ship, 3 airship.
  virtual void SetVehicleGraphic(int32_t kind, const std::string& name, int32_t index) {
    (void)kind; (void)name; (void)index;
  }
  virtual void SetCharacterPosition(int32_t code, int32_t frameEventId, int32_t mapId, int32_t x, int32_t y) {
    (void)code; (void)frameEventId; (void)mapId; (void)x; (void)y;
  }
  virtual void FlashCharacter(int32_t code, int32_t frameEventId, int32_t red, int32_t green, int32_t blue,
                              int32_t strength, int32_t frames) {
    (void)code; (void)frameEventId; (void)red; (void)green; (void)blue; (void)strength; (void)frames;
  }
  virtual void StartForcedRoute(int32_t code, int32_t frameEventId, const std::vector<uint8_t>& route,
                                int32_t frequency, bool repeat, bool skippable) {
    (void)code; (void)frameEventId; (void)route; (void)frequency; (void)repeat; (void)skippable;
  }
  // Every character of the map ends its forced route.
  virtual void HaltAllMovement() {}
  virtual void SetPartyHidden(bool hidden) { (void)hidden; }
  // The terrain of the lower tile at a tile of the map, 0 without one.
  virtual int32_t TerrainIdAt(int32_t x, int32_t y) { (void)x; (void)y; return 0; }
  // The last event in list order standing at a tile, 0 without one.
  virtual int32_t EventIdAt(int32_t x, int32_t y) { (void)x; (void)y; return 0; }
  virtual void SetChipSet(int32_t chipSetId) { (void)chipSetId; }
  virtual void SetPanorama(const TPanoramaSettings& panorama) { (void)panorama; }
  virtual void SetEncounterSteps(int32_t steps) { (void)steps; }
  virtual void SubstituteTile(int32_t layer, int32_t fromIndex, int32_t toIndex) {
    (void)layer; (void)fromIndex; (void)toIndex;
  }
  // ---- Screen, camera and pictures ----
  // The field's erase transition, only while the screen is not dark already;
  // a negative type is the teleport's erase transition. Likewise the show.
  virtual void EraseScreen(int32_t type) { (void)type; }
  virtual void ShowScreen(int32_t type) { (void)type; }
  // The message window goes at once, without its closing squash.
  virtual void ReleaseMessage() {}
  virtual void TintScreen(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t frames) {
    (void)red; (void)green; (void)blue; (void)saturation; (void)frames;
  }
  virtual void FlashScreen(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) {
    (void)red; (void)green; (void)blue; (void)strength; (void)frames;
  }
  virtual void ShakeScreen(int32_t strength, int32_t speed, int32_t frames) { (void)strength; (void)speed; (void)frames; }
  virtual void SetWeather(int32_t kind, int32_t strength) { (void)kind; (void)strength; }
  virtual void SetCameraFollows(bool follows) { (void)follows; }
  // The camera moves; the answer is the frames it takes to arrive (0 when it is there).
  virtual int32_t PanCamera(int32_t direction, int32_t tiles, int32_t speed) {
    (void)direction; (void)tiles; (void)speed; return 0;
  }
  virtual int32_t ReturnCamera(int32_t speed) { (void)speed; return 0; }
  // A battle animation over a character (a code of CharacterFor, resolved) or
  // the whole screen; the answer is its frame count.
  virtual int32_t ShowMapAnimation(int32_t animationId, int32_t targetCode, bool wholeScreen) {
    (void)animationId; (void)targetCode; (void)wholeScreen; return 0;
  }
  virtual void ShowPicture(int32_t id, const std::string& name, const TScriptPictureLook& look, bool movesWithMap,
                           bool transparentColor) {
    (void)id; (void)name; (void)look; (void)movesWithMap; (void)transparentColor;
  }
  virtual void MovePicture(int32_t id, const TScriptPictureLook& look, int32_t frames) { (void)id; (void)look; (void)frames; }
  virtual void ErasePicture(int32_t id) { (void)id; }

  // ---- Scenes ----
  // The scene in force fades the screen to black by `step` a frame.
  virtual void FadeOutScene(double step) { (void)step; }
  // Music and sounds stop and the game starts over from its reset and the
  // title; in a running game this does not return.
  virtual void ReturnToTitle() {}

  // ---- Saved state ----
  // The map file has not been saved since the game was (the interpreter's frames still fit it).
  virtual bool MapUnchangedSinceSave() { return true; }
  // The database has not been saved since the game was (common-event states still fit it).
  virtual bool DatabaseUnchangedSinceSave() { return true; }
};

// The host in force: the one the game set, else one with the neutral answers.
TScripterHost& Host();
// Set by the program once the field scene and the party exist (and by tests); null restores the neutral host.
void SetScripterHost(TScripterHost* host);

}  // namespace kelvast
