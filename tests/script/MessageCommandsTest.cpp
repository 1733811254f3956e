// Message, choice and number-input commands run into the game's message window:
// which lines share a window, how answers reach their branches, options and faces.
#include "ScriptFixture.h"
#include "windows/MessageWindow.h"

namespace kelvast::test {
namespace {

TLine Message(std::string text, int32_t indent = 0) { return {10110, indent, {}, std::move(text)}; }
TLine More(std::string text, int32_t indent = 0) { return {20110, indent, {}, std::move(text)}; }
TLine Choices(int32_t cancelValue, int32_t indent = 0) { return {10140, indent, {cancelValue}}; }
TLine Choice(int32_t index, std::string caption, int32_t indent = 0) {
  return {20140, indent, {index}, std::move(caption)};
}
TLine Number(int32_t digits, int32_t variable, int32_t indent = 0) { return {10150, indent, {digits, variable}}; }

class MessageCommands : public ScriptTest {
 protected:
  // One field frame: input, the window, then the map interpreter.
  void Step(uint16_t buttons = 0) {
    input_.SetScriptedButtons(buttons);
    input_.Update();
    window_.Update();
    interpreter_.Update();
  }
  // Frames until the window waits for the player: open, every line typed, a question active.
  bool Answering() const {
    return window_.IsCreated() && window_.OpenPhase == TQelWindow::kOpenPhases && window_.AllTyped() &&
           window_.Wait == 0 &&
           (window_.Active || (window_.ItemCount == 0 && window_.NumberDigits == 0));
  }
  void UntilAnswering(int limit = 200) {
    for (int i = 0; i < limit && !Answering(); ++i) Step();
    ASSERT_TRUE(Answering()) << "the window never asked";
  }
  // Presses each button for one frame, releasing it in between.
  void Press(std::initializer_list<uint16_t> buttons) {
    for (uint16_t b : buttons) {
      Step(b);
      Step();
    }
  }
  void Settle(int frames = 30) {
    for (int i = 0; i < frames; ++i) Step();
  }
};

TEST_F(MessageCommands, TextAndTheFollowingQuestionShareAWindowOnlyWhenTheyFit) {
  struct Case {
    const char* what;
    std::vector<TLine> lines;
    int32_t lines_shown;  // lines in the first window, choices included
    int32_t choices;      // of them choices
    int32_t digits;
  } cases[] = {
      {"one line and three choices", {Message("a"), Choices(0), Choice(0, "x"), Choice(1, "y"), Choice(2, "z")}, 4, 3, 0},
      {"two lines and three choices",
       {Message("a"), More("b"), Choices(0), Choice(0, "x"), Choice(1, "y"), Choice(2, "z")}, 2, 0, 0},
      {"two lines, two choices and a cancel branch (it counts)",
       {Message("a"), More("b"), Choices(5), Choice(0, "x"), Choice(1, "y"), Choice(4, "")}, 2, 0, 0},
      {"two lines and two choices with their bodies",
       {Message("a"), More("b"), Choices(0), Choice(0, "x"), SwitchOn(1, 1), Choice(1, "y"), SwitchOn(2, 1)}, 4, 2, 0},
      {"five continuation lines: four shown", {Message("1"), More("2"), More("3"), More("4"), More("5")}, 4, 0, 0},
      {"three lines and a number", {Message("a"), More("b"), More("c"), Number(3, 1)}, 3, 0, 3},
      {"four lines and a number", {Message("a"), More("b"), More("c"), More("d"), Number(3, 1)}, 4, 0, 0},
      {"a number of 9 digits asks for 6", {Message("a"), Number(9, 1)}, 1, 0, 6},
      {"choices on their own", {Choices(0), Choice(0, "x"), Choice(1, "y"), Choice(5, "never"), Choice(2, "z")}, 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_.Release();
    interpreter_.Start(0, Script(std::span<const TLine>(c.lines)));
    interpreter_.Update();
    EXPECT_TRUE(window_.IsCreated());
    EXPECT_EQ(window_.LineCount(), c.lines_shown);
    EXPECT_EQ(window_.ItemCount, c.choices);
    EXPECT_EQ(window_.NumberDigits, c.digits);
    EXPECT_TRUE(interpreter_.WaitingMessage);
    interpreter_.Reset();
  }
}

TEST_F(MessageCommands, AnswersRunTheirBranch) {
  // Each branch records its index + 1 in variable 1; the line after the block counts in variable 2.
  auto script = [](int32_t cancelValue) {
    return Script({Choices(cancelValue), Choice(0, "Yes"), SetVar(1, 0, 0, 1, 0, 1),
                   Choice(1, "No"), SetVar(1, 0, 0, 2, 0, 1), Choice(2, "Maybe"), SetVar(1, 0, 0, 3, 0, 1),
                   Choice(4, ""), SetVar(1, 0, 0, 5, 0, 1), EndBlock(0), AddConst(2, 1)});
  };
  struct Case {
    int32_t cancelValue;
    std::initializer_list<uint16_t> keys;
    int32_t branch;  // variable 1: the branch index + 1, 0 when none ran
    bool ended;
  } cases[] = {
      {0, {kButtonDecision}, 1, true},
      {0, {kButtonDown, kButtonDown, kButtonDecision}, 3, true},
      {5, {kButtonDown, kButtonCancel}, 5, true},    // cancel value 5 runs the branch of index 4
      {2, {kButtonCancel}, 2, true},                 // cancel value 2 runs the branch of index 1
      {0, {kButtonCancel}, 0, false},                // cancel refused: still asking
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cancelValue);
    window_.Release();
    system_.SetVariable(1, 0);
    system_.SetVariable(2, 0);
    interpreter_.Start(0, script(c.cancelValue));
    UntilAnswering();
    EXPECT_EQ(window_.ItemCount, 3) << "the cancel branch is not listed";
    Press(c.keys);
    Settle();
    EXPECT_EQ(Var(1), c.branch);
    EXPECT_EQ(Var(2), c.ended ? 1 : 0);
    EXPECT_EQ(interpreter_.IsRunning(), !c.ended);
    interpreter_.Reset();
  }
}

TEST_F(MessageCommands, NumberInputStoresTheDigitsEntered) {
  interpreter_.Start(0, Script({Message("How many?"), Number(3, 7), AddConst(7, 1)}));
  UntilAnswering();
  EXPECT_EQ(window_.NumberDigits, 3);
  Press({kButtonDown, kButtonDecision});
  Settle();
  EXPECT_EQ(Var(7), 901) << "900 entered, then the next line adds 1";
  EXPECT_FALSE(interpreter_.IsRunning());
}

TEST_F(MessageCommands, AnAnswerForADroppedFrameIsNotWrittenIntoALaterOne) {
  interpreter_.Start(0, Script({Choices(0), Choice(0, "a"), Choice(1, "b"), Choice(2, "c")}));
  UntilAnswering();
  // The script is dropped while its question is still up (as F10 or a reset does).
  interpreter_.Reset();
  Press({kButtonDown, kButtonDown, kButtonDecision});
  Settle();
  EXPECT_FALSE(window_.IsCreated());
  // A new frame, perhaps at the old one's address: its byte was never answered.
  interpreter_.Start(0, Script({Choice(2, "c"), SwitchOn(4, 1), EndBlock(0)}));
  Settle(2);
  EXPECT_FALSE(Sw(4));
}

TEST_F(MessageCommands, AnAnswerNotYetCollectedReachesItsFrameWhenAnotherQuestionIsAsked) {
  // A parallel script's answer waits for its branch line; a question asked by
  // another script in between hands the answer to its own frame first.
  auto script = Script({Choices(0), Choice(0, "a"), Choice(1, "b"), EndBlock(0)});
  TQelgRegularScripter parallel(game_.Scripts());
  parallel.Start(0, script);
  parallel.Update();
  UntilAnswering();
  TQelgScriptData* waiting = parallel.TopFrame();
  Step(kButtonDown);
  // The map interpreter waits for the window and asks its own question the
  // frame the answer closes it, before the parallel script runs again.
  interpreter_.Start(0, Script({Choices(0), Choice(0, "again"), EndBlock(0)}));
  Step();
  Step(kButtonDecision);
  EXPECT_EQ(window_.ClosePhase, 0) << "the closing window was taken over";
  EXPECT_EQ(window_.ItemCount, 1);
  ASSERT_EQ(parallel.TopFrame(), waiting);
  EXPECT_EQ(waiting->BranchResult(0), 1);
  EXPECT_EQ(interpreter_.TopFrame()->BranchResult(0), 0) << "the new question is not answered yet";
}

TEST_F(MessageCommands, AQuestionReachedWhileTheMessageClosesReusesTheOpenWindow) {
  interpreter_.Start(0, Script({Message("1"), More("2"), More("3"), Choices(0), Choice(0, "a"), Choice(1, "b"),
                                Choice(2, "c")}));
  UntilAnswering();
  EXPECT_EQ(window_.ItemCount, 0) << "the choices did not fit";
  Step(kButtonDecision);
  // The same frame the key closes the message, the choices take over the window without reopening it.
  EXPECT_EQ(window_.ItemCount, 3);
  EXPECT_EQ(window_.OpenPhase, TQelWindow::kOpenPhases);
  EXPECT_EQ(window_.ClosePhase, 0);
}

TEST_F(MessageCommands, OptionsAndFaceSetTheGameSystem) {
  struct Case {
    TLine line;
    int32_t transparent, position, avoid, moving;
  } options[] = {
      {{10120, 0, {1, 0, 0, 1}}, 1, 0, 0, 1},
      {{10120, 0, {0, 1, 1, 0}}, 0, 1, 1, 0},
      {{10120, 0, {0, 7, 2, 0}}, 0, 2, 1, 0},   // a position beyond the bottom is the bottom
      {{10120, 0, {0, -3, 0, 0}}, 0, 0, 0, 0},  // and above the top the top
  };
  for (const Case& c : options) {
    interpreter_.Start(0, Script({c.line}));
    Step();
    EXPECT_EQ(system_.MessageTransparent, c.transparent);
    EXPECT_EQ(system_.MessagePosition, c.position);
    EXPECT_EQ(system_.MessageAvoidParty, c.avoid);
    EXPECT_EQ(system_.MessageAllowMoving, c.moving);
  }
  // An empty name removes the face (faces from files are shown in the scenario tests).
  system_.FaceName = "Hero";
  interpreter_.Start(0, Script({{10130, 0, {-4, 1, 1}, ""}, Message("hi")}));
  Step();
  EXPECT_FALSE(system_.FaceVisible());
  EXPECT_TRUE(system_.FaceName.empty());
  EXPECT_EQ(system_.FaceIndex, 0) << "a negative face index is the first face";
  EXPECT_EQ(system_.FaceRight, 1);
  EXPECT_EQ(system_.FaceFlipped, 1);
  EXPECT_EQ(system_.MessageActive, 1) << "a script message may show the face";
}

}  // namespace
}  // namespace kelvast::test
