// Scene commands: battles and shops passed over leave a result their branch lines can trust; the inn's
// question through the game's host and the real message window; game over and the return to the title.
#include "ScriptFixture.h"
#include "../windows/WindowFixtures.h"
#include "battle/LGD_PartyInfo.h"
#include "graphics/GameWindows.h"
#include "script/LGD_ScripterCommands.h"
#include "script/LGD_ScripterGameHost.h"
#include "shell/LGD_SaveData.h"
#include "shell/MessageWindow.h"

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
  EXPECT_GT(NotYetHandledCount(10710), 0);
  EXPECT_GT(NotYetHandledCount(10720), 0);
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
class SceneHost : public TTestHost {
 public:
  std::vector<std::string> SceneCalls;
  void FadeOutScene(double step) override { SceneCalls.push_back("fade " + std::to_string(static_cast<int>(step))); }
  void ReturnToTitle() override { SceneCalls.push_back("title"); }
};

class HandOver : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    SetScripterHost(&sceneHost_);
  }
  void Step() {
    sceneHost_.StepWindow();
    interpreter_.Update();
  }
  SceneHost sceneHost_;
};

TEST_F(HandOver, GameOverWaitsForTheWindowThenFadesWithItsMusicAndEndsTheField) {
  DataBase().System.GameOverMusic.FileName = "Requiem";
  interpreter_.Start(0, Script({AddConst(1, 1), {12420, 0}, AddConst(2, 1)}));
  // A message closing: the lines before run, the game over waits until it is gone.
  sceneHost_.Created = true;
  sceneHost_.ClosePhase = 1;
  Step();
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(system_.Scene, 0) << "the line waits while the window is up";
  for (int i = 0; i < 12 && system_.Scene == 0; ++i) Step();
  EXPECT_EQ(system_.Scene, 7);
  EXPECT_EQ(system_.CurrentMusic.FileName, "Requiem");
  EXPECT_EQ(sceneHost_.SceneCalls, std::vector<std::string>{"fade 3"});
  EXPECT_EQ(Var(2), 0) << "the interpreter stopped as the scene changed";
}

TEST_F(HandOver, ReturnToTitleWaitsForTheWindowThenStartsTheGameOver) {
  interpreter_.Start(0, Script({{12510, 0}}));
  sceneHost_.Created = true;
  Step();
  EXPECT_TRUE(sceneHost_.SceneCalls.empty());
  sceneHost_.CloseMessage();
  for (int i = 0; i < 12 && sceneHost_.SceneCalls.empty(); ++i) Step();
  EXPECT_EQ(sceneHost_.SceneCalls, std::vector<std::string>{"title"});
}

// ---- The inn through the game's host and the real window ----

class InnCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBase().Reset();
    DataBase().Actors.Obtain(1).Name = "Ayla";
    TQelVocabulary& words = DataBase().Vocabulary;
    words.Currency = "G";
    words.Inns[0] = {"A room is ", " a night.", "Will you stay?", "Stay", "Leave"};
    words.Inns[1] = {"Rest for ", ".", "", "Rest", "No"};
    save_ = std::make_unique<TQelgSaveData>();
    save_->Reset();
    MakeCodedSkin(skin_);
    skin_.SetFont(&font_);
    environment_ = {&skin_, &input_.Repeat, &screen_, &sounds_};
    Input = &input_;
    window_ = std::make_unique<TQelMessageWindow>(environment_);
    window_->Party.LeaderActorId = [] { return 1; };
    window_->Party.Gold = [] { return PartyInfo->Gold; };
    MessageWindow = window_.get();
    SetScripterHost(&GameScripterHost());
  }
  void TearDown() override {
    SetScripterHost(nullptr);
    MessageWindow = nullptr;
    Input = nullptr;
    window_.reset();
    save_.reset();
    DataBase().Reset();
  }

  // Inn of text set `set` and `price`; the stay branch sets switch 1, the
  // decline branch switch 2, and the line after the block switch 3.
  void StartInn(int32_t set, int32_t price) {
    Interpreter->Start(0, Script({{10730, 0, {set, price}},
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
    window_->Update();
    Interpreter->Update();
  }
  void UntilAsking() {
    auto asking = [this] { return window_->IsCreated() && window_->Active && window_->AllTyped() && window_->Wait == 0; };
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
  bool Sw(int32_t id) const { return GameSystem->Switch(id) != 0; }

  std::unique_ptr<TQelgSaveData> save_;
  TMultiInput input_;
  TBlockFont font_;
  TQelSystemGraphic skin_{&font_};
  TGlimraBoard screen_{320, 240};
  TCountingSounds sounds_;
  TWindowEnvironment environment_;
  std::unique_ptr<TQelMessageWindow> window_;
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
    window_->Release();
    PartyInfo->Gold = c.gold;
    StartInn(c.set, c.price);
    UntilAsking();
    EXPECT_EQ(window_->Lines, c.lines);
    EXPECT_TRUE(window_->GoldWindow.IsCreated()) << "the gold window shows";
    EXPECT_EQ(window_->CancelValue, 2) << "cancel answers the second choice";
    EXPECT_TRUE(window_->InnCheck);
    EXPECT_EQ(window_->InnPrice, c.price);
    EXPECT_EQ(GameSystem->MessageActive, 1);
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
    GameSystem->Reset();
    window_->Release();
    sounds_ = TCountingSounds();
    PartyInfo->Gold = c.gold;
    StartInn(0, c.price);
    UntilAsking();
    for (uint16_t key : c.keys) Press(key);
    Settle();
    EXPECT_FALSE(window_->IsCreated());
    EXPECT_FALSE(Interpreter->IsRunning());
    EXPECT_EQ(PartyInfo->Gold, c.goldAfter);
    EXPECT_EQ(Sw(1), c.stay);
    EXPECT_EQ(Sw(2), !c.stay);
    EXPECT_TRUE(Sw(3));
    EXPECT_EQ(sounds_.Buzzer, c.buzzers);
    EXPECT_FALSE(window_->InnCheck) << "the follow-up cleared the check";
  }
}

TEST_F(InnCommand, ABuzzedStayKeepsTheQuestionUpAndTheScriptWaiting) {
  PartyInfo->Gold = 5;
  StartInn(0, 10);
  UntilAsking();
  Press(kButtonDecision);
  Settle();
  EXPECT_EQ(sounds_.Buzzer, 1);
  EXPECT_TRUE(window_->IsCreated() && window_->Active);
  EXPECT_EQ(window_->ClosePhase, 0);
  EXPECT_TRUE(Interpreter->IsRunning());
  EXPECT_FALSE(Sw(1) || Sw(2) || Sw(3));
  EXPECT_EQ(PartyInfo->Gold, 5);
}

TEST_F(InnCommand, AFreeStayAsksNothingAndRunsTheStayBranch) {
  PartyInfo->Gold = 0;
  StartInn(0, 0);
  Step();
  EXPECT_FALSE(window_->IsCreated()) << "no window opened";
  EXPECT_FALSE(Interpreter->IsRunning());
  EXPECT_TRUE(Sw(1));
  EXPECT_FALSE(Sw(2));
  EXPECT_TRUE(Sw(3));
  EXPECT_EQ(PartyInfo->Gold, 0);
  EXPECT_FALSE(window_->InnCheck);
}

TEST_F(InnCommand, AQuestionClosedWithoutAnAnswerTakesNoGoldAndDeclines) {
  PartyInfo->Gold = 30;
  // A stale "stay" byte at the inn's depth must not be taken for an answer.
  StartInn(0, 10);
  Interpreter->TopFrame()->BranchResult(0) = 0;
  UntilAsking();
  window_->Close();  // as the end-event key closes it
  Settle();
  EXPECT_EQ(PartyInfo->Gold, 30);
  EXPECT_FALSE(Sw(1));
  EXPECT_TRUE(Sw(2));
}

}  // namespace
}  // namespace kelvast::test
