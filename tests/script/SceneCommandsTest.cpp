// Scene commands: battles and shops passed over leave a result their branch lines can trust; the inn's
// question through the message window; game over and the return to the title.
#include "MediaFolder.h"
#include "ScriptFixture.h"
#include "data/LD_System.h"
#include "platform/audio/Sonell.h"
#include "script/LGD_ScripterCommands.h"
#include "state/LGD_PartyInfo.h"
#include "windows/MessageWindow.h"

namespace kelvast::test {
namespace {

// Lines at depth `depth`, nested in `depth` conditional branches on switch 10.
std::vector<TLine> Nested(int32_t depth, std::vector<TLine> body) {
  std::vector<TLine> lines;
  for (int32_t d = 0; d < depth; ++d) lines.push_back(IfSwitch(10, true, d));
  for (TLine& line : body) {
    line.Indent += depth;
    lines.push_back(line);
  }
  for (int32_t d = depth - 1; d >= 0; --d) lines.push_back(EndBlock(d));
  return lines;
}

// A battle block (victory switch 1, escape 2, defeat 3), a shop block (a deal 4,
// no deal 5), then switch 6: the script went on.
std::vector<TLine> BattleAndShop() {
  return {{10710, 0, {0, 1, 0, 2, 1, 0}},
          {20710, 0},
          SwitchOn(1, 1),
          {20711, 0},
          SwitchOn(2, 1),
          {20712, 0},
          SwitchOn(3, 1),
          {20713, 0},
          {10720, 0, {0, 0, 0, 0, 1, 2}},
          {20720, 0},
          SwitchOn(4, 1),
          {20721, 0},
          SwitchOn(5, 1),
          {20722, 0},
          SwitchOn(6)};
}

class SceneCommands : public ScriptTest {};

TEST_F(SceneCommands, APassedOverBattleRunsNoBranchAndAPassedOverShopTheNoDealBranch) {
  // Whatever byte an earlier block left at the depth, and however deep the blocks stand.
  for (int32_t depth : {0, 2}) {
    for (int32_t stale : {0, 1, 2, 255}) {
      SCOPED_TRACE("depth " + std::to_string(depth) + ", byte left " + std::to_string(stale));
      system_.Reset();
      system_.SetSwitch(10, 1);
      interpreter_.Start(0, Script(Nested(depth, BattleAndShop())));
      interpreter_.TopFrame()->BranchResult(depth) = static_cast<uint8_t>(stale);
      Frames(2);
      EXPECT_FALSE(interpreter_.IsRunning());
      EXPECT_FALSE(Sw(1) || Sw(2) || Sw(3)) << "a battle branch ran";
      EXPECT_FALSE(Sw(4)) << "the deal branch ran";
      EXPECT_TRUE(Sw(5)) << "the no-deal branch did not run";
      EXPECT_TRUE(Sw(6));
    }
  }
  // Still passed over, and said so.
  EXPECT_GT(game_.Scripts().PassedOverCount(10710), 0);
  EXPECT_GT(game_.Scripts().PassedOverCount(10720), 0);
}

TEST_F(SceneCommands, APassedOverBlockGrowsTheResultsToItsDepth) {
  interpreter_.Start(0, Script({{10710, 3, {0, 1}}, {11410, 0, {10}}}));
  Frame();
  ASSERT_TRUE(interpreter_.IsRunning());
  const TQelgScriptData& frame = *interpreter_.TopFrame();
  ASSERT_EQ(frame.BranchResults.size(), 4u);
  EXPECT_EQ(frame.BranchCapacity, 4);
  EXPECT_EQ(frame.BranchResults[3], 3);
}

// The game over and the return to the title wait for the window, then hand over.
class HandOver : public ScriptTest {
 protected:
  void Step() {
    window_.Update();
    interpreter_.Update();
  }
  TRecordingScenes& scenes_ = game_.Scenes;
};

TEST_F(HandOver, GameOverWaitsForTheWindowThenFadesWithItsMusicAndEndsTheField) {
  game_.DataBase.System.GameOverMusic.FileName = "Requiem";
  interpreter_.Start(0, Script({AddConst(1, 1), {12420, 0}, AddConst(2, 1)}));
  // A message closing: the lines before run, the game over waits until it is gone.
  window_.Begin();
  window_.Close();
  Step();
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(system_.Scene, 0) << "the line waits while the window is up";
  for (int i = 0; i < 12 && system_.Scene == 0; ++i) Step();
  EXPECT_EQ(system_.Scene, 7);
  EXPECT_EQ(system_.CurrentMusic.FileName, "Requiem");
  EXPECT_EQ(scenes_.Fades, std::vector<double>{3});
  EXPECT_EQ(scenes_.TitleReturns, 0);
  EXPECT_EQ(Var(2), 0) << "the interpreter stopped as the scene changed";
}

TEST_F(HandOver, ReturnToTitleWaitsForTheWindowThenStartsTheGameOver) {
  interpreter_.Start(0, Script({{12510, 0}}));
  window_.Begin();
  Step();
  EXPECT_EQ(scenes_.TitleReturns, 0);
  game_.Scripts().CloseMessage();
  for (int i = 0; i < 12 && scenes_.TitleReturns == 0; ++i) Step();
  EXPECT_EQ(scenes_.TitleReturns, 1);
  EXPECT_TRUE(scenes_.Fades.empty());
}

// ---- The inn through the message window ----

// The game's window sounds are real: a project of the test's own holds the
// buzzer, the other window sounds are off, and the audio engine renders
// offline, so every buzzer played is an effect still sounding (its clock never
// advances here).
class TBuzzerProject {
 protected:
  TBuzzerProject() { media_.WriteWave("Sound", "Buzzer"); }
  TMediaFolder media_;
};

class InnCommand : protected TBuzzerProject, public ScriptTest {
 protected:
  InnCommand() : ScriptTest(media_.Folder()) {}

  void FillDataBase(TQelDataBase& db) override {
    db.Actors.Obtain(1).Name = "Ayla";
    TQelVocabulary& words = db.Vocabulary;
    words.Currency = "G";
    words.Inns[0] = {"A room is ", " a night.", "Will you stay?", "Stay", "Leave"};
    words.Inns[1] = {"Rest for ", ".", "", "Rest", "No"};
    for (TQelSound* sound : {&db.System.CursorSound, &db.System.DecisionSound, &db.System.CancelSound})
      sound->FileName = kSilentFileName;
    db.System.BuzzerSound.FileName = "Buzzer";
    db.System.BuzzerSound.Volume = 100;
    db.System.BuzzerSound.Tempo = 100;
    db.System.BuzzerSound.Balance = 50;
  }
  void SetUp() override {
    ScriptTest::SetUp();
    game_.Audio.Configure({.Output = EAudioOutput::Offline});
    game_.Audio.Create();
    game_.Audio.InitWave();
  }

  // Inn of text set `set` and `price`; the stay branch sets switch 1, the
  // decline branch switch 2, and the line after the block switch 3.
  void StartInn(int32_t set, int32_t price) {
    interpreter_.Start(0, Script({{10730, 0, {set, price}},
                                  {20730, 0},
                                  SwitchOn(1, 1),
                                  {20731, 0},
                                  SwitchOn(2, 1),
                                  {20732, 0},
                                  SwitchOn(3)}));
  }
  void Step(uint16_t buttons = 0) {
    input_.SetScriptedButtons(buttons);
    input_.Update();
    window_.Update();
    interpreter_.Update();
  }
  void UntilAsking() {
    auto asking = [this] { return window_.IsCreated() && window_.Active && window_.AllTyped() && window_.Wait == 0; };
    for (int i = 0; i < 200 && !asking(); ++i) Step();
    ASSERT_TRUE(asking()) << "the inn never asked";
  }
  void Press(uint16_t button) {
    Step(button);
    Step();
  }
  void Settle() {
    for (int i = 0; i < 30; ++i) Step();
  }
  // Buzzers played since the sounds were last stopped.
  int Buzzers() { return game_.Audio.EffectsPlaying(); }
  TQelgPartyInfo& Party() { return game_.State().Party; }
};

TEST_F(InnCommand, TheQuestionShowsGreetingPriceAndGoldWithTheStayGreyedWhileThePartyCannotPay) {
  struct Case {
    const char* what;
    int32_t set, price, gold;
    std::vector<std::string> lines;
  } cases[] = {
      {"enough gold", 0, 10, 30,
       {"\\$A room is \x01" "10G a night.", "Will you stay?", "  \\C[0]Stay", "  \\C[0]Leave"}},
      {"just enough", 0, 10, 10,
       {"\\$A room is \x01" "10G a night.", "Will you stay?", "  \\C[0]Stay", "  \\C[0]Leave"}},
      {"too little", 0, 10, 5,
       {"\\$A room is \x01" "10G a night.", "Will you stay?", "  \\C[3]Stay", "  \\C[0]Leave"}},
      {"the second set, without a second line", 1, 25, 30, {"\\$Rest for \x01" "25G.", "  \\C[0]Rest", "  \\C[0]No"}},
      {"a set the vocabulary lacks shows the nearer one", 7, 25, 30,
       {"\\$Rest for \x01" "25G.", "  \\C[0]Rest", "  \\C[0]No"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_.Release();
    Party().Gold = c.gold;
    StartInn(c.set, c.price);
    UntilAsking();
    EXPECT_EQ(window_.Lines, c.lines);
    EXPECT_TRUE(window_.GoldWindow.IsCreated()) << "the gold window shows";
    EXPECT_EQ(window_.CancelValue, 2) << "cancel answers the second choice";
    EXPECT_TRUE(window_.InnCheck);
    EXPECT_EQ(window_.InnPrice, c.price);
    EXPECT_EQ(system_.MessageActive, 1);
  }
}

TEST_F(InnCommand, TheAnswerPaysOrNotAndPicksTheBranch) {
  struct Case {
    const char* what;
    int32_t price, gold;
    std::vector<uint16_t> keys;
    int32_t goldAfter;
    bool stay;
    int32_t buzzers;
  } cases[] = {
      {"stay", 10, 30, {kButtonDecision}, 20, true, 0},
      {"stay with the last gold", 10, 10, {kButtonDecision}, 0, true, 0},
      {"decline", 10, 30, {kButtonDown, kButtonDecision}, 30, false, 0},
      {"cancel answers decline", 10, 30, {kButtonCancel}, 30, false, 0},
      {"too little: the stay buzzes, then decline", 10, 5, {kButtonDecision, kButtonDown, kButtonDecision}, 5, false, 1},
      {"too little: the stay buzzes, then cancel", 10, 5, {kButtonDecision, kButtonDecision, kButtonCancel}, 5, false,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    system_.Reset();
    window_.Release();
    game_.Audio.StopSound();
    Party().Gold = c.gold;
    StartInn(0, c.price);
    UntilAsking();
    for (uint16_t key : c.keys) Press(key);
    Settle();
    EXPECT_FALSE(window_.IsCreated());
    EXPECT_FALSE(interpreter_.IsRunning());
    EXPECT_EQ(Party().Gold, c.goldAfter);
    EXPECT_EQ(Sw(1), c.stay);
    EXPECT_EQ(Sw(2), !c.stay);
    EXPECT_TRUE(Sw(3));
    EXPECT_EQ(Buzzers(), c.buzzers);
    EXPECT_FALSE(window_.InnCheck) << "the follow-up cleared the check";
  }
}

TEST_F(InnCommand, ABuzzedStayKeepsTheQuestionUpAndTheScriptWaiting) {
  Party().Gold = 5;
  StartInn(0, 10);
  UntilAsking();
  Press(kButtonDecision);
  Settle();
  EXPECT_EQ(Buzzers(), 1);
  EXPECT_TRUE(window_.IsCreated() && window_.Active);
  EXPECT_EQ(window_.ClosePhase, 0);
  EXPECT_TRUE(interpreter_.IsRunning());
  EXPECT_FALSE(Sw(1) || Sw(2) || Sw(3));
  EXPECT_EQ(Party().Gold, 5);
}

TEST_F(InnCommand, AFreeStayAsksNothingAndRunsTheStayBranch) {
  Party().Gold = 0;
  StartInn(0, 0);
  Step();
  EXPECT_FALSE(window_.IsCreated()) << "no window opened";
  EXPECT_FALSE(interpreter_.IsRunning());
  EXPECT_TRUE(Sw(1));
  EXPECT_FALSE(Sw(2));
  EXPECT_TRUE(Sw(3));
  EXPECT_EQ(Party().Gold, 0);
  EXPECT_FALSE(window_.InnCheck);
}

TEST_F(InnCommand, AQuestionClosedWithoutAnAnswerTakesNoGoldAndDeclines) {
  Party().Gold = 30;
  // A stale "stay" byte at the inn's depth must not be taken for an answer.
  StartInn(0, 10);
  interpreter_.TopFrame()->BranchResult(0) = 0;
  UntilAsking();
  window_.Close();  // as the end-event key closes it
  Settle();
  EXPECT_EQ(Party().Gold, 30);
  EXPECT_FALSE(Sw(1));
  EXPECT_TRUE(Sw(2));
}

}  // namespace
}  // namespace kelvast::test
