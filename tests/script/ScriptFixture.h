// Test fixture of the interpreters: scripts built in code, a game system, input, and a host that stands in for the map, window and party.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Event.h"
#include "platform/MultiInput.h"
#include "script/LGD_Scripter.h"
#include "script/LGD_ScripterHost.h"
#include "shell/Globals.h"
#include "shell/LGD_System.h"
#include "world/LGD_CmnEvent.h"

namespace kelvast::test {

// One script line: code, depth, parameters, text.
struct TLine {
  TLine(int32_t code, int32_t indent, std::vector<int32_t> params = {}, std::string text = {})
      : Code(code), Indent(indent), Params(std::move(params)), Text(std::move(text)) {}
  int32_t Code;
  int32_t Indent;
  std::vector<int32_t> Params;
  std::string Text;
};

// A script from lines; an end line (code 0) is added unless the last line is one.
inline TQelEventScriptList Script(std::span<const TLine> lines) {
  TQelEventScriptList script;
  for (const TLine& l : lines) {
    TQelEventScriptLine& line = script.Add();
    line.Code = l.Code;
    line.Indent = l.Indent;
    line.Params = l.Params;
    line.Text = l.Text;
  }
  if (script.Lines.empty() || script.Lines.back().Code != 0) script.Add();
  return script;
}
inline TQelEventScriptList Script(std::initializer_list<TLine> lines) {
  return Script(std::span<const TLine>(lines.begin(), lines.size()));
}

// Line builders for the commands the tests use most.
inline TLine SetVar(int32_t id, int32_t op, int32_t kind, int32_t a, int32_t b = 0, int32_t indent = 0) {
  return {10220, indent, {0, id, 0, op, kind, a, b}};
}
inline TLine AddConst(int32_t id, int32_t value, int32_t indent = 0) { return SetVar(id, 1, 0, value, 0, indent); }
inline TLine SwitchOn(int32_t id, int32_t indent = 0) { return {10210, indent, {0, id, 0, 0}}; }
inline TLine IfSwitch(int32_t id, bool on, int32_t indent = 0) { return {12010, indent, {0, id, on ? 0 : 1}}; }
inline TLine Else(int32_t indent = 0) { return {22010, indent, {}}; }
// A line of no command (code 10): the editor closes every block with one.
inline TLine EndBlock(int32_t indent = 0) { return {10, indent, {}}; }
inline TLine Loop(int32_t indent = 0) { return {12210, indent, {}}; }
inline TLine EndLoop(int32_t indent = 0) { return {22210, indent, {}}; }
inline TLine Break(int32_t indent = 0) { return {12220, indent, {}}; }
inline TLine Wait(int32_t tenths, int32_t indent = 0) { return {11410, indent, {tenths}}; }

// A message window reduced to what the interpreters ask of it, and map events
// and a party reduced to tables.
class TTestHost : public TScripterHost {
 public:
  // Window.
  bool Created = false;
  int32_t ClosePhase = 0;
  bool WasOpen = false;
  std::vector<std::string> Lines;
  std::deque<std::string> Pool;
  int32_t Closes = 0;
  bool MessageCreated() override { return Created; }
  int32_t MessageClosePhase() override { return ClosePhase; }
  bool MessageWasOpen() override { return WasOpen; }
  void MessageBegin() override {
    Created = true;
    ClosePhase = 0;
    WasOpen = true;
    Lines.clear();
  }
  void MessageAddLine(const std::string& text) override {
    if (Lines.size() < 4) Lines.push_back(text);
  }
  int32_t MessageLineCount() override { return static_cast<int32_t>(Lines.size()); }
  void CloseMessage() override {
    ++Closes;
    if (Created && ClosePhase == 0) ClosePhase = 1;
  }
  int32_t PoolCount() override { return static_cast<int32_t>(Pool.size()); }
  std::string PoolPop() override {
    std::string text = Pool.front();
    Pool.pop_front();
    return text;
  }
  // The window's own frame: a closing squash of 8 steps, then it is gone.
  void StepWindow() {
    if (!Created || ClosePhase == 0) return;
    if (++ClosePhase > 8) {
      Created = false;
      ClosePhase = 0;
      WasOpen = false;
    }
  }

  // Events: id -> state.
  struct TEvent {
    bool Started = false;
    bool Active = true;
    bool ByKey = false;
    bool Busy = false;
    int32_t Ends = 0;
    TQelEventScriptList Script;
    TScriptCharacter Character;
  };
  std::map<int32_t, TEvent> Events;
  int32_t Refreshes = 0;
  std::vector<int32_t> TakenOrder;
  bool TakeStartedEvent(TStartedEvent& event) override {
    for (auto& [id, e] : Events) {
      if (!e.Started) continue;
      e.Started = false;
      event.EventId = id;
      event.Active = e.Active;
      event.StartedByKey = e.ByKey;
      event.Script = &e.Script;
      TakenOrder.push_back(id);
      return true;
    }
    return false;
  }
  bool EventErased(int32_t id) override {
    auto it = Events.find(id);
    return it != Events.end() && !it->second.Active;
  }
  void EraseEvent(int32_t id) override {
    if (auto it = Events.find(id); it != Events.end()) it->second.Active = false;
  }
  void EventScriptEnded(int32_t id) override {
    if (auto it = Events.find(id); it != Events.end()) {
      ++it->second.Ends;
      it->second.Busy = false;
    }
  }
  void RefreshAll() override { ++Refreshes; }

  // Characters: the party is 10001.
  TScriptCharacter Party;
  TScriptCharacter CharacterFor(int32_t code, int32_t frameEventId) override {
    if (code == 10001) return Party;
    int32_t id = code == 10005 ? frameEventId : code;
    auto it = Events.find(id);
    if (it == Events.end()) return TScripterHost::CharacterFor(code, frameEventId);
    return it->second.Character;
  }
  bool RoutesRunning = false;
  bool ForcedRoutesRunning() override { return RoutesRunning; }
  int32_t Vehicle = 0;
  int32_t VehicleKind() override { return Vehicle; }
  std::vector<std::string> Calls;
  void LeaveVehicle() override { Calls.push_back("LeaveVehicle"); }
  void SetPartyPosition(int32_t map, int32_t x, int32_t y) override {
    Calls.push_back("SetPosition " + std::to_string(map) + " " + std::to_string(x) + " " + std::to_string(y));
  }
  void SetPartyDirection(int32_t direction) override { Calls.push_back("Direction " + std::to_string(direction)); }

  // Party.
  std::map<int32_t, int32_t> Items, Equipped;
  std::map<std::pair<int32_t, TActorQuantity>, int32_t> ActorValues;
  std::map<TPartyCounter, int32_t> Counters;
  std::map<std::pair<int32_t, TMonsterQuantity>, int32_t> MonsterValues;
  std::vector<int32_t> Members;
  std::map<int32_t, std::string> Names;
  int32_t TimerSet = -1;
  bool TimerVisible = false, TimerInBattle = false, TimerStopped = false;
  int32_t ItemCount(int32_t id) override { return Items[id]; }
  int32_t EquippedCount(int32_t id) override { return Equipped[id]; }
  bool HasItem(int32_t id) override { return Items[id] > 0 || Equipped[id] > 0; }
  int32_t ActorValue(int32_t actor, TActorQuantity q) override { return ActorValues[{actor, q}]; }
  bool IsMember(int32_t actor) override {
    return std::find(Members.begin(), Members.end(), actor) != Members.end();
  }
  std::string ActorName(int32_t actor) override { return Names[actor]; }
  int32_t PartyValue(TPartyCounter c) override { return Counters[c]; }
  int32_t MonsterValue(int32_t index, TMonsterQuantity q) override { return MonsterValues[{index, q}]; }
  void SetTimer(int32_t seconds) override { TimerSet = seconds; }
  void StartTimer(bool visible, bool inBattle) override {
    TimerVisible = visible;
    TimerInBattle = inBattle;
  }
  void StopTimer() override { TimerStopped = true; }

  bool MapUnchanged = true;
  bool DatabaseUnchanged = true;
  bool MapUnchangedSinceSave() override { return MapUnchanged; }
  bool DatabaseUnchangedSinceSave() override { return DatabaseUnchanged; }
};

// Game system, database, input, host and the interpreters, wired as the game wires them.
class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBase().Reset();
    GameSystem = &system_;
    Input = &input_;
    SetScripterHost(&host_);
    Interpreter = &interpreter_;
    CommonEvents = &commonEvents_;
    commonEvents_.Reset();
  }
  void TearDown() override {
    SetScripterHost(nullptr);
    GameSystem = nullptr;
    Input = nullptr;
    Interpreter = nullptr;
    CommonEvents = nullptr;
    TestPlayMode = false;
    DataBase().Reset();
  }

  // A database common event.
  TQelCommonEventItem& AddCommonEvent(int32_t id, uint8_t trigger, const TQelEventScriptList& script,
                                      int32_t switchId = 0) {
    TQelCommonEventItem& record = DataBase().CommonEvents.Obtain(id);
    record.Trigger = trigger;
    record.Script = script;
    record.SwitchCondition = switchId != 0;
    record.SwitchId = switchId;
    commonEvents_.Reset();
    return record;
  }

  // One field frame as far as the interpreters go: the input, the parallel
  // common events, the window, then the map interpreter.
  void Frame(uint16_t buttons = 0) {
    input_.SetScriptedButtons(buttons);
    input_.Update();
    commonEvents_.ParallelStepAll();
    host_.StepWindow();
    interpreter_.Update();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  int32_t Var(int32_t id) const { return system_.Variable(id); }
  bool Sw(int32_t id) const { return system_.Switch(id) != 0; }

  TQelgSystem system_;
  TMultiInput input_;
  TTestHost host_;
  TQelgScripter interpreter_;
  TQelgCommonEvent commonEvents_;
};

}  // namespace kelvast::test
