// The event interpreters of a running game: the map interpreter, the common events, the parallel processes of event pages and the battle interpreter.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/LGD_CmnEvent.h"
#include "script/LGD_ScriptData.h"
#include "script/LGD_Scripter.h"
#include "windows/MessageWindow.h"
#include "world/World.h"

namespace kelvast {

// What the interpreters ask of the scenes above them.
class TScriptScenes {
 public:
  // The field's erase transition, only while the screen is not dark already; a
  // negative type is the teleport's erase transition. Likewise the show.
  virtual void EraseScreen(int32_t type) = 0;
  virtual void ShowScreen(int32_t type) = 0;
  // A teleport of the party, and carrying it out now.
  virtual void RequestTeleport(int32_t mapId, int32_t x, int32_t y) = 0;
  virtual void ProcessTeleport() = 0;
  // The scene in force fades the screen to black by `step` a frame.
  virtual void FadeOutScene(double step) = 0;
  // The inn's night: the music, the fade, the rest and the fade back.
  virtual void InnRest() = 0;
  // The field's game-over check (every member dead, the party not empty).
  virtual void CheckGameOver() = 0;
  // Music and sounds stop and the game starts over from its reset and the
  // title; in a running game this does not return.
  virtual void ReturnToTitle() = 0;

 protected:
  ~TScriptScenes() = default;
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

class TScripts final : public TWorldScripts {
 public:
  TScripts(TWorld& world, TQelMessageWindow& window, TQelMessagePool& pool);
  TScripts(const TScripts&) = delete;
  TScripts& operator=(const TScripts&) = delete;
  ~TScripts();

  TWorld& World;
  TGameState& State;
  const TGameServices& Services;
  TQelMessageWindow& MessageWindow;
  TQelMessagePool& MessagePool;

  // The map interpreter (saved), the common events' states (saved) and the
  // interpreter of the troop's battle events (never saved).
  TQelgScripter Interpreter;
  TQelgCommonEvent CommonEvents;
  TQelgBattleScripter BattleInterpreter;

  // Connected once when the game is put together; using them before is a programming error.
  void Connect(TScriptScenes& scenes) { scenes_ = &scenes; }
  bool Connected() const { return scenes_ != nullptr; }
  TScriptScenes& Scenes() const;

  // ---- What the world asks ----
  bool InterpreterRunning() const override { return Interpreter.IsRunning(); }
  bool MessageShowing() const override { return MessageWindow.IsCreated(); }
  bool CommonEventReady() const override { return CommonEvents.FirstAutostartReady() != nullptr; }
  void RunParallel(const TQelgEventItem& event) override;
  void ResetParallel(const TQelgEventItem& event) override;

  // ---- The field's frame ----
  // After a change of map: no frame acts on an event of the new map that shares an old id.
  void DetachFromEvents();

  // ---- Characters and actors as the commands name them ----
  // 10001 the party character, 10002..10004 the vehicles, 10005 the frame's
  // event, other codes the map event with that id ("Invalid Event!" when missing).
  TQelgCharacter& CharacterByCode(int32_t code, int32_t frameEventId) const;
  // "Invalid Hero" when missing.
  TQelgPlayerItem& ActorOf(int32_t actorId) const;
  int32_t ActorValue(int32_t actorId, TActorQuantity quantity) const;
  int32_t MonsterValue(int32_t index, TMonsterQuantity quantity) const;
  int32_t PartyValue(TPartyCounter counter) const;
  // Level-up messages go to the message pool.
  void ChangeActor(int32_t actorId, TActorChange change, int64_t value, int64_t argument);

  // ---- Map events and characters ----
  // The first map event in list order that is Started: its flag is cleared and
  // its page's script handed out with the frame's event id. Null when none is.
  const TQelEventScriptList* TakeStartedEvent(int32_t& eventId, bool& startedByKey);
  // The event exists on the map and was erased (no longer Active).
  bool EventErased(int32_t eventId) const;
  void EraseEvent(int32_t eventId);
  // The event's script ended: its sprite faces its direction again, it is no longer busy.
  void EventScriptEnded(int32_t eventId);
  // Some character has a forced route active that has not finished once.
  bool ForcedRoutesRunning() const;
  // The party character boards or leaves a vehicle, or the airship takes off or lands.
  bool VehicleTransitionRunning() const;

  // ---- The message window's answers ----
  // The choice list's answer: cancel gives cancelValue - 1 (0: cancel refused);
  // the answer is kept until the script's branch line collects it into `target`.
  void AskChoice(int32_t cancelValue, const TBranchTarget& target);
  // Stores an answer given since AskChoice into its target (dropped when that frame is gone).
  void CollectChoice();
  void AskNumber(int32_t digits, int32_t variableId);
  // Closes the window when it is up.
  void CloseMessage();
  // Marks the window for the inn check, with the answer going to `target`: the
  // window refuses the stay choice (0) while the party has less gold than the
  // price, and cancel answers the second choice. At price 0 no window is asked
  // anything and the follow-up finds the answer already there.
  void AskInn(int32_t price, const TBranchTarget& target);
  bool InnCheckPending() const { return MessageWindow.InnCheck; }
  // The inn's follow-up once its question has closed: clear the check and, when
  // the stay was chosen, take the price and rest.
  void FinishInnCheck();

  // ---- Saved state ----
  // The map file has not been saved since the game was (the interpreter's frames still fit it).
  bool MapUnchangedSinceSave() const;
  // The database has not been saved since the game was (common-event states still fit it).
  bool DatabaseUnchangedSinceSave() const;
  // Chunks 113 and 114 of the save file, and the battle interpreter reset with them.
  std::vector<TSaveChunk> SaveChunks();

  // ---- Commands passed over until their scene is built ----
  // Counts a line of the code passed over; true the first time, when the caller says so on stderr.
  bool PassOver(int32_t code);
  int32_t PassedOverCount(int32_t code) const;

 private:
  // Drops the interpreters when the party is on another map than theirs.
  void ForgetOtherMapsParallel();

  TScriptScenes* scenes_ = nullptr;
  // The window writes a choice here, never into a frame; kNoAnswer until it has.
  static constexpr uint8_t kNoAnswer = 255;
  uint8_t choiceAnswer_ = kNoAnswer;
  TBranchTarget choiceTarget_;
  // The inn line's result byte, read by the follow-up once its question has closed.
  TBranchTarget innTarget_;
  // The parallel process of a map event page: one interpreter per event of the
  // current map, made on first use and dropped when another map is set up.
  int32_t parallelMapId_ = 0;
  std::map<int32_t, std::unique_ptr<TQelgRegularScripter>> parallel_;
  std::map<int32_t, int32_t> passedOver_;
};

}  // namespace kelvast
