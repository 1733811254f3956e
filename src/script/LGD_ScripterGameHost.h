// The interpreters' host in a running game: answers from the message window, the map, its characters, the party and actors.
#pragma once

#include <map>
#include <memory>

#include "script/LGD_ScriptData.h"
#include "script/LGD_ScripterHost.h"

namespace kelvast {

class TQelgEventItem;
class TQelgRegularScripter;

// Reads the game's globals (MessageWindow, MessagePool, GameMap, PartyCharacter,
// the vehicles, PartyInfo, Actors) at each call, so it can be installed once at
// start-up and follows loads and resets.
class TGameScripterHost : public TScripterHost {
 public:
  TGameScripterHost();
  ~TGameScripterHost() override;

  bool MessageCreated() override;
  int32_t MessageClosePhase() override;
  bool MessageWasOpen() override;
  void MessageBegin() override;
  void MessageAddLine(const std::string& text) override;
  int32_t MessageLineCount() override;
  void MessageAddChoice(const std::string& text) override;
  void MessageAskChoice(int32_t cancelValue, const TBranchTarget& target) override;
  void MessageCollectChoice() override;
  void MessageAskNumber(int32_t digits, int32_t variableId) override;
  void CloseMessage() override;
  int32_t PoolCount() override;
  std::string PoolPop() override;
  bool InnCheckPending() override;
  void FinishInnCheck() override;
  void MessageAskInn(int32_t price, const TBranchTarget& target) override;

  bool TakeStartedEvent(TStartedEvent& event) override;
  bool EventErased(int32_t eventId) override;
  void EraseEvent(int32_t eventId) override;
  void EventScriptEnded(int32_t eventId) override;
  void RefreshAll() override;

  TScriptCharacter CharacterFor(int32_t code, int32_t frameEventId) override;
  bool ForcedRoutesRunning() override;
  void EndPartyForcedRoute() override;
  bool VehicleTransitionRunning() override;
  int32_t VehicleKind() override;
  void LeaveVehicle() override;
  void SetPartyPosition(int32_t mapId, int32_t x, int32_t y) override;
  void SetPartyDirection(int32_t direction) override;

  int32_t ItemCount(int32_t itemId) override;
  int32_t EquippedCount(int32_t itemId) override;
  bool HasItem(int32_t itemId) override;
  // A missing actor raises "Invalid Hero".
  int32_t ActorValue(int32_t actorId, TActorQuantity quantity) override;
  bool IsMember(int32_t actorId) override;
  std::string ActorName(int32_t actorId) override;
  bool KnowsSkill(int32_t actorId, int32_t skillId) override;
  bool IsEquipped(int32_t actorId, int32_t itemId) override;
  bool HasCondition(int32_t actorId, int32_t conditionId) override;
  int32_t PartyValue(TPartyCounter counter) override;
  void SetTimer(int32_t seconds) override;
  void StartTimer(bool visible, bool inBattle) override;
  void StopTimer() override;

  void GainGold(int64_t amount) override;
  void LoseGold(int64_t amount) override;
  void GainItem(int32_t itemId, int64_t count) override;
  void LoseItem(int32_t itemId, int64_t count) override;
  void AddMember(int32_t actorId) override;
  void RemoveMember(int32_t actorId) override;
  int32_t MemberId(int32_t position) override;
  bool ActorHasTwoWeapons(int32_t actorId) override;
  // Level-up messages go to the message pool.
  void ChangeActor(int32_t actorId, TActorChange change, int64_t value, int64_t argument) override;
  void ChangeActorLook(int32_t actorId, TActorLook look, const std::string& text, int32_t index,
                       bool translucent) override;
  void RefreshPartySprite() override;
  void LoadMemberFace(int32_t position) override;
  void CheckGameOver() override;

  void RequestTeleport(int32_t mapId, int32_t x, int32_t y) override;
  void ProcessTeleport() override;
  void BoardOrLeave() override;
  void SetVehicleGraphic(int32_t kind, const std::string& name, int32_t index) override;
  void SetCharacterPosition(int32_t code, int32_t frameEventId, int32_t mapId, int32_t x, int32_t y) override;
  void FlashCharacter(int32_t code, int32_t frameEventId, int32_t red, int32_t green, int32_t blue, int32_t strength,
                      int32_t frames) override;
  void StartForcedRoute(int32_t code, int32_t frameEventId, const std::vector<uint8_t>& route, int32_t frequency,
                        bool repeat, bool skippable) override;
  void HaltAllMovement() override;
  void SetPartyHidden(bool hidden) override;
  int32_t TerrainIdAt(int32_t x, int32_t y) override;
  int32_t EventIdAt(int32_t x, int32_t y) override;
  void SetChipSet(int32_t chipSetId) override;
  void SetPanorama(const TPanoramaSettings& panorama) override;
  void SetEncounterSteps(int32_t steps) override;
  void SubstituteTile(int32_t layer, int32_t fromIndex, int32_t toIndex) override;
  void EraseScreen(int32_t type) override;
  void ShowScreen(int32_t type) override;
  void ReleaseMessage() override;
  void TintScreen(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t frames) override;
  void FlashScreen(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) override;
  void ShakeScreen(int32_t strength, int32_t speed, int32_t frames) override;
  void SetWeather(int32_t kind, int32_t strength) override;
  void ShowPicture(int32_t id, const std::string& name, const TScriptPictureLook& look, bool movesWithMap,
                   bool transparentColor) override;
  void MovePicture(int32_t id, const TScriptPictureLook& look, int32_t frames) override;
  void ErasePicture(int32_t id) override;
  void SetCameraFollows(bool follows) override;
  int32_t PanCamera(int32_t direction, int32_t tiles, int32_t speed) override;
  int32_t ReturnCamera(int32_t speed) override;
  // The frame count of the animation started, so a waiting script resumes as it ends.
  int32_t ShowMapAnimation(int32_t animationId, int32_t targetCode, bool wholeScreen) override;

  // The field's fade: the battle scene, which would fade in battle, is not built yet.
  void FadeOutScene(double step) override;
  // Unwinds the main loop through the display's reset.
  void ReturnToTitle() override;

  bool MapUnchangedSinceSave() override;
  bool DatabaseUnchangedSinceSave() override;

  // The parallel process of a map event page: one interpreter per event of the
  // current map, made on first use and dropped when another map is set up.
  TQelgRegularScripter& ParallelScripterOf(const TQelgEventItem& event);
  void RunParallel(TQelgEventItem& event);
  // Every page change asks this; only an event that has run in parallel has an interpreter to reset.
  void ResetParallel(const TQelgEventItem& event);

 private:
  // Drops the interpreters when the party is on another map than theirs.
  void ForgetOtherMapsParallel();
  // The window writes a choice here, never into a frame; kNoAnswer until it has.
  static constexpr uint8_t kNoAnswer = 255;
  uint8_t choiceAnswer_ = kNoAnswer;
  TBranchTarget choiceTarget_;
  // The inn line's result byte, read by the follow-up once its question has closed.
  TBranchTarget innTarget_;
  int32_t parallelMapId_ = 0;
  std::map<int32_t, std::unique_ptr<TQelgRegularScripter>> parallel_;
};

// The one instance the program installs with SetScripterHost.
TGameScripterHost& GameScripterHost();

// Installs the game host and connects the interpreters to the world and the
// field scene: the map interpreter and the common events run in the field's
// frame, event pages' parallel processes run as their events update, and a
// teleport to another map detaches the surviving frames from their events.
void ConnectScripterLinks();
void DisconnectScripterLinks();

}  // namespace kelvast
