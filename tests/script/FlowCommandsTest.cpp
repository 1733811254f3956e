// Flow commands: conditional branches and else, skipping by depth, loops and break, labels, calls and their limit, comments, erase and end.
#include "ScriptFixture.h"
#include "data/Errors.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "world/LGD_Party.h"

namespace kelvast::test {
namespace {

// Actor 2 and item 4 of the database, for the conditions that read the party.
class FlowCommands : public ScriptTest {
 protected:
  void FillDataBase(TQelDataBase& db) override {
    db.Actors.Obtain(2).Name = "Ayla";
    // Items 1 to 3 are named too, though the conditions only test item 4.
    for (int32_t id = 1; id <= 4; ++id) db.Items.Obtain(id).Name = "Key";
  }
};

// Runs the map interpreter until idle, at most `frames` frames.
void RunIdle(TQelgScripter& interpreter, int frames = 3) {
  // Stops early once the interpreter is idle, so a test may pass a script that ends in fewer
  // frames.
  for (int i = 0; i < frames && interpreter.IsRunning(); ++i) interpreter.Update();
}

// The last argument of each line helper is its nesting depth. A failed branch skips to the Else or
// EndBlock of its own depth, which is what keeps the inner Else(1) from ending the outer branch.
TEST_F(FlowCommands, NestedBranchesOverASwitchMatrixRunExactlyOneBranchPerLevel) {
  // if S1 { if S2 {v1=1} else {v1=2} } else { if S2 {v1=3} else {v1=4} }; each body also counts in v2.
  auto script = Script({
      IfSwitch(1, true, 0),
      IfSwitch(2, true, 1),
      SetVar(1, 0, 0, 1, 0, 2), AddConst(2, 1, 2),
      Else(1),
      SetVar(1, 0, 0, 2, 0, 2), AddConst(2, 1, 2),
      EndBlock(1),
      AddConst(3, 1, 1),
      Else(0),
      IfSwitch(2, true, 1),
      SetVar(1, 0, 0, 3, 0, 2), AddConst(2, 1, 2),
      Else(1),
      SetVar(1, 0, 0, 4, 0, 2), AddConst(2, 1, 2),
      EndBlock(1),
      AddConst(3, 1, 1),
      EndBlock(0),
      AddConst(4, 1, 0),
  });
  struct Case {
    bool s1, s2;
    int32_t branch;
  } cases[] = {{true, true, 1}, {true, false, 2}, {false, true, 3}, {false, false, 4}};
  // Variables 1 to 4 are zeroed for each case, so a count left over from the previous case cannot
  // make the checks pass.
  for (const auto& c : cases) {
    system_.SetSwitch(1, c.s1);
    system_.SetSwitch(2, c.s2);
    for (int id = 1; id <= 4; ++id) system_.SetVariable(id, 0);
    interpreter_.Start(0, script);
    RunIdle(interpreter_);
    EXPECT_EQ(Var(1), c.branch) << c.s1 << c.s2;
    EXPECT_EQ(Var(2), 1) << "one inner body";
    EXPECT_EQ(Var(3), 1) << "one outer body";
    EXPECT_EQ(Var(4), 1) << "after the block";
  }
}

// Each case wraps one 12010 line in an if/else that writes 1 or 2 into variable 1. The first
// parameter picks the kind of condition. Variable cases read {kind, variable, operand kind, value,
// comparison}, where comparisons 0 to 5 are ==, >=, <=, >, <, != and 6 fails.
TEST_F(FlowCommands, EveryConditionKind) {
  system_.SetSwitch(3, 1);
  system_.SetVariable(5, 10);
  system_.SetVariable(6, 10);
  TQelgPartyInfo& party = game_.State().Party;
  party.SetTimer(30);
  party.Gold = 500;
  party.GainItem(4, 1);
  party.AddMember(2);
  TQelgPlayerItem& ayla = game_.State().Actors.Actor(2);
  ayla.Level = 7;
  ayla.HP = 40;
  party_.Facing = kDirRight;
  party_.VehicleKind = kVehicleShip;
  struct Case {
    const char* what;
    std::vector<int32_t> params;
    std::string text;
    bool holds;
  } cases[] = {
      {"switch on", {0, 3, 0}, "", true},
      {"switch off", {0, 3, 1}, "", false},
      {"switch missing is off", {0, 99, 1}, "", true},
      {"variable == constant", {1, 5, 0, 10, 0}, "", true},
      {"variable >= variable", {1, 5, 1, 6, 1}, "", true},
      {"variable <= constant", {1, 5, 0, 9, 2}, "", false},
      {"variable > constant", {1, 5, 0, 9, 3}, "", true},
      {"variable < constant", {1, 5, 0, 10, 4}, "", false},
      {"variable != constant", {1, 5, 0, 11, 5}, "", true},
      {"variable, unknown comparison", {1, 5, 0, 10, 6}, "", false},
      {"timer >= 30", {2, 30, 0}, "", true},
      {"timer <= 29", {2, 29, 1}, "", false},
      {"gold >= 501", {3, 501, 0}, "", false},
      {"gold <= 500", {3, 500, 1}, "", true},
      {"has item 4", {4, 4, 0}, "", true},
      {"lacks item 4", {4, 4, 1}, "", false},
      {"actor 2 is a member", {5, 2, 0}, "", true},
      {"actor 3 is a member", {5, 3, 0}, "", false},
      {"actor 2 named Ayla", {5, 2, 1}, "Ayla", true},
      {"actor 2 named ayla", {5, 2, 1}, "ayla", false},
      {"actor level >= 7", {5, 2, 2, 7}, "", true},
      {"actor HP >= 41", {5, 2, 3, 41}, "", false},
      {"actor, unknown test", {5, 2, 7, 0}, "", false},
      {"party faces right", {6, 10001, 1}, "", true},
      {"party faces up", {6, 10001, 0}, "", false},
      {"facing out of range", {6, 10001, 5}, "", false},
      {"riding the ship", {7, 1}, "", true},
      {"riding the boat", {7, 0}, "", false},
      {"started by key", {8}, "", false},
      {"music looped without audio", {9}, "", false},
      {"unknown kind", {10}, "", false},
  };
  for (const auto& c : cases) {
    // Reset to 0 so a case that ran neither branch shows up as a failure.
    system_.SetVariable(1, 0);
    interpreter_.Start(0, Script({{12010, 0, c.params, c.text}, SetVar(1, 0, 0, 1, 0, 1), Else(0),
                                  SetVar(1, 0, 0, 2, 0, 1), EndBlock(0)}));
    RunIdle(interpreter_);
    EXPECT_EQ(Var(1), c.holds ? 1 : 2) << c.what;
  }
}

TEST_F(FlowCommands, StartedByKeyIsTheFramesOwn) {
  // Kind 8 holds here because StartEvent is given true. In the map interpreter started by Start(0,
  // ...) the same condition fails.
  AddEvent(1, 3, 3, Script({{12010, 0, {8}}, AddConst(1, 1, 1), EndBlock(0)}));
  Enter(3, 4);
  StartEvent(1, true);
  Frame();
  EXPECT_EQ(Var(1), 1);
}

// The failed branch skips both body lines and resumes after EndBlock(0), so only variable 2 moves.
TEST_F(FlowCommands, BranchWithoutElseSkipsToItsClosingLine) {
  interpreter_.Start(0, Script({IfSwitch(1, true), AddConst(1, 1, 1), AddConst(1, 1, 1), EndBlock(0),
                                AddConst(2, 1)}));
  RunIdle(interpreter_);
  EXPECT_EQ(Var(1), 0);
  EXPECT_EQ(Var(2), 1);
  // A failing branch whose block never closes runs to the script's end.
  interpreter_.Start(0, Script({IfSwitch(1, true), AddConst(1, 1, 1), {0, 1, {}}}));
  RunIdle(interpreter_);
  EXPECT_FALSE(interpreter_.IsRunning());
  EXPECT_EQ(Var(1), 0);
}

// Condition {1, 3, 0, 3, 1} is "variable 3 >= 3". Resetting variable 3 to 0 before Break(3) gives
// every outer pass three inner passes. Break(3) leaves only the inner loop, and Break(2) then
// leaves the outer loop once variable 1 reaches 4: 4 passes times 3 gives variable 2 = 12.
TEST_F(FlowCommands, LoopsAndBreakLeaveOnlyTheInnerLoop) {
  // outer: v1 += 1; inner: v2 += 1; if v2 >= 3 break; end; if v1 >= 4 break outer; end
  auto script = Script({
      Loop(0),
      AddConst(1, 1, 1),
      Loop(1),
      AddConst(2, 1, 2),
      AddConst(3, 1, 2),
      {12010, 2, {1, 3, 0, 3, 1}},
      SetVar(3, 0, 0, 0, 0, 3),
      Break(3),
      EndBlock(2),
      EndLoop(1),
      {12010, 1, {1, 1, 0, 4, 1}},
      Break(2),
      EndBlock(1),
      EndLoop(0),
      AddConst(5, 1, 0),
  });
  interpreter_.Start(0, script);
  RunIdle(interpreter_);
  EXPECT_FALSE(interpreter_.IsRunning());
  EXPECT_EQ(Var(1), 4);
  EXPECT_EQ(Var(2), 12) << "three inner passes per outer pass";
  EXPECT_EQ(Var(5), 1);
}

// With no loop around it, the break scans forward and stops on the script's end line, so the line
// after it never runs.
TEST_F(FlowCommands, BreakWithoutLoopEndStopsAtTheEndLine) {
  interpreter_.Start(0, Script({Break(0), AddConst(1, 1)}));
  RunIdle(interpreter_);
  EXPECT_FALSE(interpreter_.IsRunning());
  EXPECT_EQ(Var(1), 0);
  // A script stored without its end line: the break stops at the list's end, and the frame ends.
  TQelEventScriptList noEnd = Script({Break(0), AddConst(1, 1)});
  // Removes the end line Script adds, so the break's scan runs off the list.
  noEnd.Lines.pop_back();
  interpreter_.Start(0, noEnd);
  RunIdle(interpreter_);
  EXPECT_FALSE(interpreter_.IsRunning());
  EXPECT_EQ(Var(1), 0);
}

// RawScript keeps the lines as given, without the end line. Each case sets variable 1 before its
// scan and puts a variable-2 line where only a wrong stop would reach it, so variable 2 must stay
// 0.
TEST_F(FlowCommands, EveryScanStopsAtTheEndOfAScriptStoredWithoutItsEndLine) {
  // Each script skips or searches past its last line: the frame ends there, nothing after the scan runs.
  struct Case {
    const char* what;
    std::vector<TLine> lines;
    int32_t v1;  // what ran before the scan
  } cases[] = {
      {"failed branch without its closing line", {AddConst(1, 1), IfSwitch(1, true), AddConst(2, 1, 1)}, 1},
      {"else after a branch that held", {AddConst(1, 1), IfSwitch(1, false), AddConst(1, 1, 1), Else(0), AddConst(2, 1, 1)}, 2},
      {"break without an end of loop", {AddConst(1, 1), Break(0), AddConst(2, 1)}, 1},
      {"jump to a missing label", {AddConst(1, 1), {12120, 0, {9}}}, 1},
      {"choice branch not chosen", {AddConst(1, 1), {20140, 0, {1}, "b"}, AddConst(2, 1, 1)}, 1},
      {"end of loop without its start", {AddConst(1, 1), EndLoop(0)}, 1},
      {"comment running to the end", {AddConst(1, 1), {12410, 0, {}, "a"}, {22410, 0, {}, "b"}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    system_.SetVariable(1, 0);
    system_.SetVariable(2, 0);
    interpreter_.Start(0, RawScript(c.lines));  // no end line
    RunIdle(interpreter_);
    EXPECT_FALSE(interpreter_.IsRunning());
    EXPECT_EQ(Var(1), c.v1);
    EXPECT_EQ(Var(2), 0);
  }
}

// EndLoop(0) finds no Loop at depth 0 behind it, so it goes on with the next line instead of
// jumping.
TEST_F(FlowCommands, EndOfLoopWithoutItsStartGoesOn) {
  interpreter_.Start(0, Script({AddConst(1, 1), EndLoop(0), AddConst(2, 1)}));
  RunIdle(interpreter_);
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 1);
  // The loop start must have the end's depth.
  interpreter_.Start(0, Script({Loop(1), AddConst(3, 1), EndLoop(0), AddConst(4, 1)}));
  RunIdle(interpreter_);
  EXPECT_EQ(Var(3), 1);
  EXPECT_EQ(Var(4), 1);
}

// The jump lands on label 2 at depth 1, past the loop's first add. Pass 1 sets variable 2 to 1.
// Passes 2 and 3 each add 1 to both variables, and "variable 2 >= 3" then breaks, leaving variable
// 1 at 2 and variable 2 at 3.
TEST_F(FlowCommands, LabelsAndJumps) {
  // jump 2 skips ahead; label 2 inside the loop body continues the loop from there.
  interpreter_.Start(0, Script({
                            {12120, 0, {2}},
                            AddConst(1, 100),
                            Loop(0),
                            AddConst(1, 1, 1),
                            {12110, 1, {2}},
                            AddConst(2, 1, 1),
                            {12010, 1, {1, 2, 0, 3, 1}},
                            Break(2),
                            EndBlock(1),
                            EndLoop(0),
                            {12120, 0, {77}},
                            AddConst(3, 1),
                        }));
  RunIdle(interpreter_);
  EXPECT_EQ(Var(1), 2) << "the first pass entered at the label";
  EXPECT_EQ(Var(2), 3);
  EXPECT_EQ(Var(3), 1) << "a jump to a missing label goes on with the next line";
}

TEST_F(FlowCommands, CommentsArePassedOver) {
  // The 12410 line and its 22410 continuation lines are all passed within a single Update, so one
  // frame reaches the add.
  interpreter_.Start(0, Script({{12410, 0, {}, "note"}, {22410, 0, {}, "more"}, {22410, 0, {}, "and more"},
                                AddConst(1, 1)}));
  interpreter_.Update();
  EXPECT_EQ(Var(1), 1);
}

TEST_F(FlowCommands, EndEventProcessingEndsOnlyTheCalledFrame) {
  // 12330 with {0, 1} calls common event 1. The 12310 line inside it ends only that frame, so
  // control returns to the caller, whose own 12310 then stops it before its +100.
  AddCommonEvent(1, 0, Script({AddConst(1, 1), {12310, 0, {}}, AddConst(1, 100)}));
  interpreter_.Start(0, Script({{12330, 0, {0, 1}}, AddConst(2, 1), {12310, 0, {}}, AddConst(2, 100)}));
  RunIdle(interpreter_);
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 1);
  EXPECT_FALSE(interpreter_.IsRunning());
}

// 12320 erases the event: it is no longer Active, yet the map interpreter runs the rest of its
// script, and Busy clears only when the script ends.
TEST_F(FlowCommands, EraseEventDoesNotStopItsScript) {
  AddEvent(3, 3, 3, Script({{12320, 0, {}}, AddConst(1, 1)}));
  Enter(3, 4);
  StartEvent(3);
  ASSERT_TRUE(Event(3).Busy);
  Frame();
  EXPECT_FALSE(Event(3).Active);
  EXPECT_EQ(Var(1), 1);
  EXPECT_FALSE(Event(3).Busy) << "its script ended";
}

// A map whose event 6 has two stored pages with scripts of their own, and a
// page 4 in force (no page 3), which calls them.
class CallMapEvent : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    AddEvent(6, 3, 3, Script({AddConst(1, 1)}));
    TQelEventItem& event = map_.Events.Obtain(6);
    event.Pages.Obtain(2).Script = Script({AddConst(1, 20)});
    // Event 6 calls its own page 2 through 10005.
    event.Pages.Obtain(4).Script = Script({{12330, 0, {1, 10005, 2}}, AddConst(2, 1)});
    Enter(3, 4);
  }
};

// Page 2 adds 20, then page 4 goes on and adds 1 to variable 2. Kind 2 then reads the event (6)
// and page (1) from variables 8 and 9, and page 1's add raises variable 1 to 21.
TEST_F(CallMapEvent, CallsTheStoredPageOfAnEvent) {
  ASSERT_EQ(Event(6).PageId(), 4);
  StartEvent(6);
  Frame();
  EXPECT_EQ(Var(1), 20);
  EXPECT_EQ(Var(2), 1);
  // Event and page from variables.
  system_.SetVariable(8, 6);
  system_.SetVariable(9, 1);
  interpreter_.Start(0, Script({{12330, 0, {2, 8, 9}}}));
  RunIdle(interpreter_);
  EXPECT_EQ(Var(1), 21);
}

// The three cases are common event 5, map event 7 and page 3 of event 6, none of which exist. Each
// must throw before any frame is pushed. If Update does not throw, ADD_FAILURE records it.
TEST_F(CallMapEvent, MissingTargetsRaiseTheirErrors) {
  struct Case {
    std::vector<int32_t> params;
    const char* message;
  } cases[] = {{{0, 5}, "Invalid Common Event"}, {{1, 7, 1}, "Invalid Event!"}, {{1, 6, 3}, "Invalid Event Page"}};
  for (const auto& c : cases) {
    interpreter_.Start(0, Script({{12330, 0, c.params}}));
    try {
      interpreter_.Update();
      ADD_FAILURE() << c.message;
    } catch (const ELookupError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
    EXPECT_EQ(interpreter_.Frames.Count(), 1) << "no frame pushed for a missing target";
  }
}

TEST_F(FlowCommands, SelfCallingCommonEventRaisesTheCallLimit) {
  // The common event adds 1 and then calls itself. Each of the 1000 accepted calls runs its add
  // before calling, so variable 1 ends at 1000.
  AddCommonEvent(1, 0, Script({AddConst(1, 1), {12330, 0, {0, 1}}}));
  interpreter_.Start(0, Script({{12330, 0, {0, 1}}}));
  try {
    for (int i = 0; i < 10; ++i) interpreter_.Update();
    FAIL() << "no error";
  } catch (const EKelvastError& error) {
    EXPECT_STREQ(error.what(), "Event Call Limit Crossover");
  }
  // The starting frame and 1000 calls stand; the next call is refused.
  EXPECT_EQ(interpreter_.Frames.Count(), 1001);
  EXPECT_EQ(Var(1), 1000);
}

TEST_F(FlowCommands, ParallelScriptOfAnErasedEventStops) {
  AddEvent(2, 3, 3);
  Enter(3, 4);
  ASSERT_TRUE(Event(2).Active);
  TQelgRegularScripter parallel(game_.Scripts());
  parallel.Start(2, Script({{12320, 0, {}}, AddConst(1, 1), AddConst(1, 1)}));
  parallel.Update();
  EXPECT_EQ(Var(1), 0);
  EXPECT_EQ(parallel.TopFrame()->LineIndex, 1);
}

}  // namespace
}  // namespace kelvast::test
