// Scheduling of the interpreters: lines per frame, autostart and started events, parallel scripts, message waits, the pool, F10 and re-entry.
#include "ScriptFixture.h"
#include "data/Errors.h"
#include "platform/KeyCodes.h"
#include "platform/PlatformEvents.h"
#include "script/LGD_ScripterCommands.h"

namespace kelvast::test {
namespace {

using Scheduling = ScriptTest;

TEST_F(Scheduling, AnAutostartLoopRunsTenThousandLinesPerFrame) {
  // loop / add 1 / end loop: the loop start is passed once, then each pass is two lines.
  AddCommonEvent(1, 3, Script({Loop(0), AddConst(1, 1, 1), EndLoop(0)}));
  Frame();
  EXPECT_EQ(Var(1), 5000);
  Frame();
  EXPECT_EQ(Var(1), 10000);
  // A script of single adds shows the count of lines directly.
  TQelEventScriptList adds;
  for (int i = 0; i < 30000; ++i) {
    TQelEventScriptLine& line = adds.Add();
    line.Code = 10220;
    line.Params = {0, 2, 0, 1, 0, 1};
  }
  adds.Add();
  game_.DataBase.CommonEvents.Obtain(1).Trigger = 0;
  interpreter_.Start(0, adds);
  Frame();
  EXPECT_EQ(Var(2), TQelgBaseScripter::kMaxLinesPerFrame);
}

TEST_F(Scheduling, AutostartCommonEventWaitsForItsSwitch) {
  AddCommonEvent(1, 3, Script({AddConst(1, 1)}), 5);
  Frames(3);
  EXPECT_EQ(Var(1), 0);
  system_.SetSwitch(5, 1);
  Frame();
  // It runs again each time the interpreter is idle while its switch holds,
  // within the frame too: two lines a run.
  EXPECT_EQ(Var(1), TQelgBaseScripter::kMaxLinesPerFrame / 2);
  system_.SetSwitch(5, 0);
  Frame();
  EXPECT_EQ(Var(1), TQelgBaseScripter::kMaxLinesPerFrame / 2);
  // A script of only its end line never starts.
  AddCommonEvent(1, 3, Script({}), 0);
  EXPECT_EQ(commonEvents_.FirstAutostartReady(), nullptr);
}

TEST_F(Scheduling, StartedEventAndAutostartCommonEventOfOneFrame) {
  // Both frames are pushed; the event's is on top and runs first.
  AddCommonEvent(1, 3, Script({SetVar(1, 1, 0, 1), SetVar(2, 0, 1, 1)}), 9);
  system_.SetSwitch(9, 1);
  AddEvent(4, 3, 3, Script({SetVar(1, 0, 0, 10), {10210, 0, {0, 9, 0, 1}}}));
  Enter(3, 4);
  StartEvent(4);
  ASSERT_TRUE(Event(4).Busy);
  Frame();
  EXPECT_EQ(Var(2), 11) << "the event set 10, then the common event added 1";
  EXPECT_FALSE(Event(4).Busy) << "the event's script ended above a common event's frame";
  EXPECT_FALSE(interpreter_.IsRunning());
}

TEST_F(Scheduling, ErasedStartedEventIsNotTakenUp) {
  AddEvent(2, 3, 3, Script({AddConst(1, 1)}));
  Enter(3, 4);
  // Started, then erased in the same step before the map interpreter took it up.
  StartEvent(2);
  game_.Scripts().EraseEvent(2);
  ASSERT_TRUE(Event(2).Started);
  Frame();
  EXPECT_EQ(Var(1), 0);
  EXPECT_FALSE(Event(2).Started);
}

TEST_F(Scheduling, ParallelScriptRunsOncePerFrame) {
  AddCommonEvent(1, 4, Script({AddConst(1, 1)}));
  Frames(10);
  EXPECT_EQ(Var(1), 10);
  // Its switch turned off: it keeps its place and resumes.
  AddCommonEvent(2, 4, Script({AddConst(2, 1), Wait(1), AddConst(3, 1)}), 7);
  system_.SetSwitch(7, 1);
  Frame();
  system_.SetSwitch(7, 0);
  Frames(20);
  EXPECT_EQ(Var(2), 1);
  EXPECT_EQ(Var(3), 0);
  system_.SetSwitch(7, 1);
  Frames(6);
  EXPECT_EQ(Var(3), 1);
  EXPECT_EQ(Var(2), 1);
}

TEST_F(Scheduling, ParallelScriptWaitsForItsMessage) {
  TQelgRegularScripter parallel(game_.Scripts());
  parallel.Start(0, Script({AddConst(1, 1)}));
  parallel.WaitingMessage = 1;
  window_.Begin();
  parallel.Update();
  EXPECT_EQ(Var(1), 0);
  window_.Release();
  parallel.Update();
  EXPECT_EQ(Var(1), 1);
  EXPECT_FALSE(parallel.WaitingMessage);
}

TEST_F(Scheduling, TheMapInterpreterWaitsWhileTheWindowIsUpAndGoesOnOnceItCloses) {
  // A pool message is up; the switch line after it runs in the frame the window starts closing.
  pool_.Add("Hello");
  pool_.Add("world");
  interpreter_.Start(0, Script({SwitchOn(1)}));
  Frame();
  EXPECT_TRUE(window_.IsCreated());
  EXPECT_EQ(window_.Lines, (std::vector<std::string>{"Hello", "world"}));
  EXPECT_TRUE(interpreter_.WaitingMessage);
  Frames(5);
  EXPECT_FALSE(Sw(1));
  // The field frame runs the window's update (the decision key starts its
  // closing) before the map interpreter.
  game_.Scripts().CloseMessage();
  interpreter_.Update();
  EXPECT_TRUE(Sw(1));
}

TEST_F(Scheduling, PoolMessagesArePagedByEmptyStrings) {
  for (const char* line : {"", "a", "b", "", "c", "d", "e", "f", "g"}) pool_.Add(line);
  Frame();
  EXPECT_EQ(window_.Lines, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(pool_.Count(), 5) << "the page's empty string is dropped";
  Frame();
  EXPECT_EQ(window_.Lines, (std::vector<std::string>{"a", "b"})) << "waits while the window is open";
  game_.Scripts().CloseMessage();
  Frame();  // closing phase 2: still waiting
  EXPECT_EQ(window_.ClosePhase, 2);
  EXPECT_EQ(window_.Lines.size(), 2u);
  CloseWindowFully();
  Frame();
  EXPECT_EQ(window_.Lines, (std::vector<std::string>{"c", "d", "e", "f"}));
  EXPECT_EQ(pool_.Count(), 1);
  // Only empty strings left: the window opened for them closes again.
  window_.Release();
  pool_.Clear();
  pool_.Add("");
  pool_.Add("");
  Frame();
  EXPECT_TRUE(window_.IsCreated());
  EXPECT_EQ(window_.ClosePhase, 1) << "closing";
  EXPECT_TRUE(window_.Lines.empty());
  EXPECT_EQ(pool_.Count(), 0);
}

TEST_F(Scheduling, MessageCommandsWaitForTheWindowUnlessItIsClosingAndWasOpen) {
  // The map interpreter stops anyway while the window is up and not closing; a
  // parallel interpreter reaches the line and the line itself waits.
  TQelgRegularScripter parallel(game_.Scripts());
  parallel.Start(0, Script({{10120, 0, {0, 2, 1, 0}}, AddConst(1, 1)}));
  // A window begun outside the field was never open there; it is closing.
  system_.ChangeScene(TSceneId::Menu);
  window_.Begin();
  system_.ChangeScene(TSceneId::Field);
  window_.Close();
  window_.Update();
  window_.Update();
  ASSERT_EQ(window_.ClosePhase, 3);
  ASSERT_FALSE(window_.WasOpen);
  parallel.Update();
  EXPECT_EQ(parallel.TopFrame()->LineIndex, 0);
  // The same closing window, begun on the field.
  window_.Release();
  window_.Begin();
  window_.Close();
  window_.Update();
  window_.Update();
  ASSERT_EQ(window_.ClosePhase, 3);
  ASSERT_TRUE(window_.WasOpen);
  parallel.Update();
  EXPECT_EQ(Var(1), 1) << "a closing window that was open is reused";
  // Scene commands wait for the window to be gone.
  parallel.Start(0, Script({{11010, 0, {}}, AddConst(2, 1)}));
  parallel.Update();
  EXPECT_EQ(Var(2), 0);
  CloseWindowFully();
  parallel.Update();
  EXPECT_EQ(Var(2), 1);
}

TEST_F(Scheduling, WaitingMovesHoldsTheScript) {
  AddEvent(1, 3, 3);
  Enter(10, 10);
  // Event 1 walks a route of four steps down; it has not finished once.
  Event(1).StartForcedRoute(std::vector<uint8_t>{2, 2, 2, 2}, 8, false, false);
  interpreter_.Start(0, Script({AddConst(1, 1)}));
  interpreter_.WaitingMoves = 1;
  Frames(3);
  EXPECT_EQ(Var(1), 0);
  Event(1).EndForcedRoute();
  Frame();
  EXPECT_EQ(Var(1), 1);
}

TEST_F(Scheduling, F10InTestPlayEndsOneFramePerFrame) {
  AddCommonEvent(1, 0, Script({{11610, 0, {9, 1, 0, 1, 0}}}));
  interpreter_.Start(0, Script({{12330, 0, {0, 1}}, AddConst(1, 1)}));
  Frame();
  ASSERT_EQ(interpreter_.Frames.Count(), 2);
  game_.Flags.TestPlayMode = true;
  input_.KeyChanged(TKeyEvent{kKeyF10, true});
  Frame();
  EXPECT_EQ(interpreter_.Frames.Count(), 1);
  Frame();
  EXPECT_FALSE(interpreter_.IsRunning());
  EXPECT_EQ(Var(1), 0);
  input_.KeyChanged(TKeyEvent{kKeyF10, false});
}

TEST_F(Scheduling, AnUpdateFromInsideACommandDoesNotReenter) {
  // A scene step run from inside a command (a game-over check) updates the map again.
  struct TReentry final : TScriptScenes {
    TQelgScripter* Scripter = nullptr;
    int Calls = 0;
    void CheckGameOver() override {
      ++Calls;
      Scripter->Update();
    }
    void EraseScreen(int32_t) override {}
    void ShowScreen(int32_t) override {}
    void RequestTeleport(int32_t, int32_t, int32_t) override {}
    void ProcessTeleport() override {}
    void FadeOutScene(double) override {}
    void InnRest() override {}
    void ReturnToTitle() override {}
  } scenes;
  scenes.Scripter = &interpreter_;
  game_.Game.Connect(game_.View, scenes);
  // Each full recovery of the (empty) party ends in the field's game-over check.
  interpreter_.Start(0, Script({AddConst(1, 1), {10490, 0, {0, 0}}, AddConst(1, 1), {10490, 0, {0, 0}}}));
  interpreter_.Update();
  EXPECT_EQ(Var(1), 2);
  EXPECT_EQ(scenes.Calls, 2);
  game_.Game.Connect(game_.View, game_.Scenes);
}

TEST_F(Scheduling, BattleInterpreterFlushesInputWhenAFrameEnds) {
  TQelgBattleScripter& battle = game_.Scripts().BattleInterpreter;
  battle.PageRan[5] = true;
  battle.Reset();
  EXPECT_FALSE(battle.PageRan[5]);
  input_.SetScriptedButtons(kButtonDecision);
  input_.Update();
  ASSERT_TRUE(input_.Trigger & kButtonDecision);
  battle.Start(0, Script({AddConst(1, 1)}));
  battle.Update();
  EXPECT_EQ(Var(1), 1);
  EXPECT_FALSE(battle.IsRunning());
  EXPECT_EQ(input_.Trigger, 0);
}

TEST_F(Scheduling, EndOnEscapeEndsTheScriptWhenTheBattleWasEscaped) {
  interpreter_.Start(0, Script({{10710, 1, {}}, AddConst(1, 1)}));
  // As if the battle line had run and the battle scene had answered "escaped".
  interpreter_.TopFrame()->LineIndex = 1;
  interpreter_.TopFrame()->BranchResult(1) = 1;
  interpreter_.EndOnEscape = 1;
  interpreter_.Update();
  EXPECT_FALSE(interpreter_.IsRunning());
  EXPECT_EQ(Var(1), 0);
}

TEST_F(Scheduling, MapChangeDetachesSurvivingFramesFromTheirEvents) {
  AddEvent(3, 3, 3, Script({Wait(10), {12320, 0, {}}}));
  Enter(3, 4);
  StartEvent(3);
  Frame();
  // The party goes to another map with an event 3 of its own, as the field's teleport does it.
  Enter(3, 4, 2);
  game_.Scripts().DetachFromEvents();
  ASSERT_FALSE(Event(3).Busy);
  Event(3).Busy = 1;  // as while a script of its own runs
  Frames(70);
  EXPECT_TRUE(Event(3).Active) << "event 3 of the new map is not the one that ran";
  EXPECT_TRUE(Event(3).Busy) << "the old script's end is not the new event's";
}

TEST_F(Scheduling, EveryListedCommandCodeIsRecognised) {
  const int32_t codes[] = {
      10110, 10120, 10130, 10140, 10150, 10210, 10220, 10230, 10310, 10320, 10330, 10410, 10420, 10430, 10440,
      10450, 10460, 10470, 10480, 10490, 10500, 10610, 10620, 10630, 10640, 10650, 10660, 10670, 10680, 10690,
      10710, 10720, 10730, 10740, 10810, 10820, 10830, 10840, 10850, 10860, 10870, 10910, 10920, 11010, 11020,
      11030, 11040, 11050, 11060, 11070, 11110, 11120, 11130, 11210, 11310, 11320, 11330, 11340, 11350, 11410,
      11510, 11520, 11530, 11540, 11550, 11560, 11610, 11710, 11720, 11740, 11750, 11810, 11820, 11830, 11840,
      11910, 11930, 11950, 11960, 12010, 12110, 12120, 12210, 12220, 12310, 12320, 12330, 12410, 12420, 12510,
      13110, 13120, 13130, 13150, 13210, 13260, 13310, 13410, 20140, 20710, 20711, 20712, 20720, 20721, 20730,
      20731, 22010, 22210, 23310};
  for (int32_t code : codes) EXPECT_NE(FindCommand(code), nullptr) << code;
  EXPECT_EQ(FindCommand(0), nullptr);
  EXPECT_EQ(FindCommand(99999), nullptr);
  EXPECT_EQ(FindCommand(-5), nullptr);
}

TEST_F(Scheduling, CommandsNotBuiltYetArePassedOver) {
  int32_t before = game_.Scripts().PassedOverCount(13210);
  interpreter_.Start(0, Script({{13210, 0, {}}, {99, 0, {}}, AddConst(1, 1)}));
  interpreter_.Update();
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(game_.Scripts().PassedOverCount(13210), before + 1);
}

TEST_F(Scheduling, BlockBranchLinesRunOnlyTheirOwnBody) {
  // Shop branches after a shop whose result byte says "no deal".
  interpreter_.Start(0, Script({{20720, 0, {}}, AddConst(1, 1, 1), {20721, 0, {}}, AddConst(2, 1, 1),
                                EndBlock(0)}));
  interpreter_.TopFrame()->BranchResult(0) = 1;
  interpreter_.Update();
  EXPECT_EQ(Var(1), 0);
  EXPECT_EQ(Var(2), 1);
  // Choice branches: index 4 is the cancel branch.
  interpreter_.Start(0, Script({{20140, 0, {0}}, AddConst(1, 1, 1), {20140, 0, {4}}, AddConst(3, 1, 1),
                                EndBlock(0)}));
  interpreter_.TopFrame()->BranchResult(0) = 4;
  interpreter_.Update();
  EXPECT_EQ(Var(1), 0);
  EXPECT_EQ(Var(3), 1);
}

}  // namespace
}  // namespace kelvast::test
