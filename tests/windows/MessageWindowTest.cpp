// The message window: name and variable expansion, typing speed and escape codes, waits, choices,
// number input, the gold window and the face.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../graphics/WindowFixtures.h"
#include "data/DataBaseObj.h"
#include "data/Errors.h"
#include "platform/MultiInput.h"
#include "state/LGD_System.h"
#include "support/TestGame.h"
#include "windows/MessageWindow.h"

namespace kelvast {
namespace {

// A message window over a test game whose party is led by actor 3, Alex; the
// window draws with a coded skin and a block font and counts its sounds.
class MessageWindowTest : public ::testing::Test {
 protected:
  MessageWindowTest() {
    test::MakeCodedSkin(system);
    for (int32_t id = 1; id <= 3; ++id) game_.DataBase.Actors.ObtainItem(id);
    static_cast<TQelPlayerItem&>(game_.DataBase.Actors.ObtainItem(3)).Name = "Alex";
    game_.DataBase.System.StartPartyCount = 1;
    game_.DataBase.System.StartParty = {3, 0};
    game_.Game.Reset();
    game.ChangeScene(TSceneId::Field);
    window = std::make_unique<TQelMessageWindow>(environment, game_.World());
  }

  // One frame with these buttons newly pressed.
  void Frame(uint16_t trigger = 0, uint16_t repeat = 0) {
    input.Trigger = trigger;
    input.Repeat = repeat;
    window->Update();
    input.Trigger = 0;
    input.Repeat = 0;
  }
  // A new message in a window that is shown at once (no opening animation to count).
  void Start() {
    window->Release();
    window->WasOpen = true;
    window->Begin();
  }
  // Runs frames until the window is open (the opening takes seven).
  void Open() {
    for (int k = 0; k < 8 && window->OpenPhase != TQelWindow::kOpenPhases; ++k) Frame();
    ASSERT_EQ(window->OpenPhase, TQelWindow::kOpenPhases);
  }
  // Frames until every line is typed.
  int TypeAll(int limit = 1000) {
    int frames = 0;
    while (!window->AllTyped() && frames < limit) {
      Frame();
      ++frames;
    }
    return frames;
  }
  // Text colour of the ink of the glyph cell at (x, y) of the window image (0 when blank).
  bool InkAt(int32_t x, int32_t y) const { return window->Image.ScanLine(y + 2)[x] != window->Skin.ScanLine(y + 2)[x]; }
  // Puts the leader's sprite foot at a screen row: the party character on row 0, the map scrolled.
  void PlaceLeaderAt(int32_t screenY) {
    TQelgParty& leader = game_.World().PartyCharacter;
    leader.Y = 0;
    leader.MoveRemaining = 0;
    game_.World().Map.ScrollY = (16 - screenY) * 16;
    ASSERT_EQ(leader.ScreenY(), screenY);
  }

  test::TTestGame game_;
  test::TBlockFont font;
  TQelSystemGraphic system{game_.Project, &font};
  TMultiInput& input = game_.Input;
  TGlimraBoard screen{320, 240};
  test::TCountingSounds sounds;
  TWindowEnvironment environment{&system, &input.Repeat, &screen, &sounds};
  TQelgSystem& game = game_.System();
  int32_t& gold = game_.State().Party.Gold;
  std::unique_ptr<TQelMessageWindow> window;
};

TEST_F(MessageWindowTest, NamesVariablesAndSpacesAreExpandedAsLinesAreAdded) {
  game.SetVariable(5, -42);
  Start();
  EXPECT_THROW(window->AddLine("\\N"), EKelvastError);  // actor -1 does not exist
  window->Lines.clear();
  window->AddLine("Hi \\n[3], \\N[0]! \\v[5] \\V[9999]\\_x\\\\ \\c[2]\\q");
  EXPECT_EQ(window->Lines[0], "Hi Alex, Alex! -42 0\x01x\\\\ \\c[2]\\q");
  // A parameter keeps the last prefix that was a number; "]" is skipped.
  window->Lines.clear();
  window->AddLine("\\V[5x]|\\V[+5]|\\V[");
  EXPECT_EQ(window->Lines[0], "-42|-42|0");
  // Four lines at most.
  window->Lines.clear();
  for (int k = 0; k < 6; ++k) window->AddLine(std::to_string(k));
  EXPECT_EQ(window->LineCount(), 4);
  try {
    window->AddLine("\\N[7]");
  } catch (const EKelvastError& error) {
    ADD_FAILURE() << "a fifth line is dropped before it is expanded: " << error.what();
  }
}

TEST_F(MessageWindowTest, TypingSpeedAndEscapeCodes) {
  struct TCase {
    const char* text;
    int frames;  // frames until every line is typed
  } cases[] = {
      {"abcd", 2},              // two one-byte characters per step at speed 1
      {"\\S[20]ab", 1 + 10 + 1},  // 10 frames after each one-byte character
      {"\\S[20]\x82\xa0" "a", 1 + 20 + 1},  // a two-byte character waits 20
      {"\\Sab", 1},              // no parameter: speed 1
      {"$Aa", 2},                // "$A" is one glyph; "a" follows on its own
      {"a\\.b", 1 + 1 + 15 + 1},  // "\." waits 15 after the code
      {"a\\|b", 1 + 1 + 60 + 1},
      {"\\>a\\.b\\|c\\<d", 1 + 0},  // instant: the span types in the code's frame...
      {"\\c[4]word", 2},         // colour codes do not cost a frame
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Start();
    window->AddLine(c.text);
    Open();
    const int frames = TypeAll();
    if (std::string(c.text).rfind("\\>", 0) == 0) {
      // ...until "\<" puts typing back on its pace: "d" comes in the next frame.
      EXPECT_EQ(frames, 2);
    } else {
      EXPECT_EQ(frames, c.frames);
    }
  }
}

TEST_F(MessageWindowTest, ColourCodesChangeTheColourOnlyWithinRange) {
  Start();
  window->AddLine("\\C[4]a\\C[25]b");
  Open();
  TypeAll();
  EXPECT_EQ(window->TextColor, 4);
  // "a" and "b" were drawn with the same colour's swatch: their ink is identical.
  EXPECT_EQ(window->Image.ScanLine(10)[9], window->Image.ScanLine(10)[15]);
}

TEST_F(MessageWindowTest, AColourCodeColoursWhatIsTypedFromItsOwnFrameOn) {
  Start();
  window->AddLine("ab\\C[4]cd");
  Open();
  // The block font inks a character's whole 6 x 12 cell from swatch pixel (2 + j, 4 + i).
  auto inkOf = [this](int32_t x, int32_t color) {
    int32_t wrong = 0;
    for (int32_t i = 0; i < 12; ++i)
      for (int32_t j = 0; j < 6; ++j)
        wrong += window->Image.ScanLine(10 + i)[x + j] != test::SwatchCode(color, 2 + j, 4 + i) ? 1 : 0;
    return wrong == 0;
  };
  Frame();  // "ab"
  EXPECT_EQ(window->TextColor, 0);
  EXPECT_TRUE(inkOf(8, 0));
  EXPECT_TRUE(inkOf(14, 0));
  EXPECT_FALSE(InkAt(20, 8)) << "nothing typed past the code yet";
  Frame();  // the code costs no frame: "cd" comes in colour 4 at once
  EXPECT_EQ(window->TextColor, 4);
  EXPECT_TRUE(inkOf(20, 4));
  EXPECT_TRUE(inkOf(26, 4));
  EXPECT_TRUE(inkOf(8, 0)) << "what was typed before keeps its colour";
  EXPECT_TRUE(window->AllTyped());
}

TEST_F(MessageWindowTest, SpeedTwentyTypesOneByteEveryElevenFrames) {
  Start();
  window->AddLine("\\S[20]abcd");
  Open();
  std::vector<int> typedAt;  // the frames in which a byte appeared
  int typed = 0;
  for (int frame = 1; frame <= 60 && typed < 4; ++frame) {
    Frame();
    const int now = window->AllTyped() ? 4 : window->PenX / 6;
    for (; typed < now; ++typed) typedAt.push_back(frame);
  }
  EXPECT_EQ(typedAt, (std::vector<int>{1, 12, 23, 34}));
}

TEST_F(MessageWindowTest, PenAndPlacement) {
  Start();
  window->AddLine("\\\\x\\_y$$");
  Open();
  TypeAll();
  // "\" 6 + "x" 6 + thin space 3 + "y" 6 + "$$" 6.
  EXPECT_EQ(window->LineCount(), 1);
  EXPECT_TRUE(InkAt(8, 8));    // the backslash
  EXPECT_TRUE(InkAt(14, 8));   // x
  EXPECT_TRUE(InkAt(23, 8));   // y after the 3-pixel space
  EXPECT_FALSE(InkAt(20, 8));  // the thin space itself
}

TEST_F(MessageWindowTest, KeyWaitHoldsTypingUntilDecisionAndShowsTheArrow) {
  Start();
  window->AddLine("ab\\!cd");
  Open();
  Frame();  // "ab"
  Frame();  // the key wait
  EXPECT_TRUE(window->WaitForKey);
  // The pause arrow blinks: shown for 20 frames from the code, then hidden for 20.
  auto arrowArea = [this] {
    window->Draw();
    std::vector<uint16_t> area;
    for (int32_t y = window->Top + 72; y < window->Top + 80; ++y)
      for (int32_t x = 152; x < 168; ++x) area.push_back(screen.ScanLine(y)[x]);
    return area;
  };
  const auto shown = arrowArea();
  for (int k = 0; k < 20; ++k) Frame();
  EXPECT_NE(arrowArea(), shown);
  for (int k = 0; k < 10; ++k) Frame();
  EXPECT_FALSE(window->AllTyped());
  Frame(kButtonDecision);
  EXPECT_FALSE(window->WaitForKey);
  Frame();
  EXPECT_TRUE(window->AllTyped());
  // Everything typed: the reader closes it.
  Frame();
  Frame(kButtonCancel);
  EXPECT_GT(window->ClosePhase, 0);
}

TEST_F(MessageWindowTest, ChoicesAndCancel) {
  struct TCase {
    int32_t cancelValue;
    uint16_t press;
    int downs;
    int expected;  // -1: still open
  } cases[] = {
      {0, kButtonCancel, 0, -1},  // cancel not allowed
      {3, kButtonCancel, 0, 2},   // cancel takes branch CancelValue - 1
      {0, kButtonDecision, 1, 1},
      {5, kButtonDecision, 2, 2},
  };
  for (const auto& c : cases) {
    Start();
    window->AddLine("Which?");
    window->AddChoice("Yes");
    window->AddChoice("No");
    window->AddChoice("Maybe");
    uint8_t result = 99;
    window->ChoiceResult = &result;
    window->CancelValue = c.cancelValue;
    Open();
    TypeAll();
    Frame();  // the wait of one frame after the last line
    ASSERT_TRUE(window->Active);
    EXPECT_EQ(window->MarginTop, 16 * 1 + 8);
    for (int k = 0; k < c.downs; ++k) Frame(0, kButtonDown);
    Frame(c.press);
    if (c.expected < 0) {
      EXPECT_EQ(result, 99);
      EXPECT_EQ(window->ClosePhase, 0);
    } else {
      EXPECT_EQ(result, c.expected);
      EXPECT_GT(window->ClosePhase, 0);
    }
  }
}

TEST_F(MessageWindowTest, InnChoiceNeedsTheGold) {
  Start();
  window->AddChoice("Stay");
  window->AddChoice("Leave");
  uint8_t result = 99;
  window->ChoiceResult = &result;
  window->InnCheck = true;
  window->InnPrice = 50;
  gold = 49;
  Open();
  TypeAll();
  Frame();
  Frame(kButtonDecision);
  EXPECT_EQ(sounds.Buzzer, 1);
  EXPECT_EQ(result, 99);
  gold = 50;
  Frame(kButtonDecision);
  EXPECT_EQ(result, 0);
}

TEST_F(MessageWindowTest, NumberInputWrapsDigitsAndStoresTheVariable) {
  Start();
  window->AddLine("How many?");
  window->NumberDigits = 3;
  window->NumberVariable = 8;
  Open();
  TypeAll();
  Frame();
  Frame();
  ASSERT_TRUE(window->Active);
  EXPECT_EQ(window->NumberValue, 0);
  Frame(0, kButtonDown);
  EXPECT_EQ(window->NumberValue, 900);
  Frame(0, kButtonRight);
  Frame(0, kButtonUp);
  Frame(0, kButtonUp);
  EXPECT_EQ(window->NumberValue, 920);
  window->Draw();
  Frame(kButtonDecision);
  EXPECT_EQ(game.Variable(8), 920);
  EXPECT_GT(window->ClosePhase, 0);
}

TEST_F(MessageWindowTest, GoldWindowOpensFirstAndSitsOppositeTheMessage) {
  game.MessagePosition = 0;
  game.MessageAvoidParty = 0;
  Start();
  window->AddLine("\\$Gold!");
  EXPECT_TRUE(window->GoldWindow.IsCreated());
  EXPECT_EQ(window->GoldWindow.Top, 208);
  game.MessagePosition = 2;
  Start();
  window->AddLine("\\$Gold!");
  EXPECT_EQ(window->GoldWindow.Top, 0);
  // Outside the field no gold window opens.
  game.ChangeScene(TSceneId::Battle);
  Start();
  window->AddLine("\\$Gold!");
  EXPECT_FALSE(window->GoldWindow.IsCreated());
  EXPECT_EQ(window->Top, 160);
}

TEST_F(MessageWindowTest, PositionFollowsTheSettingAndAvoidsTheLeader) {
  struct TCase {
    int32_t setting;
    uint8_t avoid;
    int32_t leaderY;
    int32_t top;
  } cases[] = {{0, 0, 100, 0}, {1, 0, 200, 80}, {1, 1, 112, 160}, {1, 1, 152, 0}, {2, 1, 130, 160}};
  for (const auto& c : cases) {
    game.MessagePosition = c.setting;
    game.MessageAvoidParty = c.avoid;
    PlaceLeaderAt(c.leaderY);
    Start();
    EXPECT_EQ(window->Top, c.top) << c.setting << " " << c.leaderY;
  }
}

TEST_F(MessageWindowTest, AFaceOnTheLeftMovesTextAndChoices) {
  game.FaceName = "Heroes";
  game.MessageActive = 1;
  Start();
  window->AddLine("a");
  window->AddChoice("b");
  Open();
  TypeAll();
  EXPECT_TRUE(InkAt(80, 8));
  EXPECT_FALSE(InkAt(8, 8));
  EXPECT_TRUE(InkAt(92, 24));  // after the two-space indent
  EXPECT_EQ(window->MarginLeft, 86);
}

TEST(MessagePoolTest, FirstInFirstOut) {
  TQelMessagePool pool;
  pool.Add("one");
  pool.Add("");
  pool.Add("two");
  EXPECT_EQ(pool.Count(), 3);
  EXPECT_EQ(pool.Pop(), "one");
  EXPECT_EQ(pool.Pop(), "");
  EXPECT_EQ(pool.Pop(), "two");
  EXPECT_EQ(pool.Pop(), "");
  pool.Add("x");
  pool.Clear();
  EXPECT_EQ(pool.Count(), 0);
}

}  // namespace
}  // namespace kelvast
