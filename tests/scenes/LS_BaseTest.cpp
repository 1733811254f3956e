// The scene base on board pixels: frame step, fades, battle flash, cross-fade and the transition types.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/GlimraDraw.h"
#include "platform/MultiInput.h"
#include "platform/TestDisplayBackEnd.h"
#include "scenes/LS_Base.h"
#include "state/Random.h"

namespace kelvast {
namespace {

// A 320 x 240 board holds 80 x 60 blocks of 4 x 4 pixels; the 4800 blocks and the 80-block rows
// below come from this.
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;

// A scene whose picture is painted by the test.
class TPaintedScene : public TQelScene {
 public:
  using TQelScene::TQelScene;
  // Called on each Draw with the display's board, so a test chooses what the scene paints as its
  // new picture.
  std::function<void(TGlimraBoard&)> Painter;
  // Counts Draw calls, so tests can see whether a frame was drawn or skipped.
  int Draws = 0;
  void Update() override {}
  void Draw() override {
    ++Draws;
    if (Painter) Painter(Display.Board);
  }
};

using TPixels = std::vector<uint16_t>;

// Every 4 x 4 block its own colour: block number + 1.
void PaintBlocks(TGlimraBoard& board) {
  for (int32_t y = 0; y < kHeight; ++y) {
    // Block value is (y / 4) * 80 + x / 4 + 1, so pixel (9, 5) lies in block 82 and gets 83.
    // Adding one keeps every block nonzero, so a copied block differs from a cleared board.
    for (int32_t x = 0; x < kWidth; ++x) board.ScanLine(y)[x] = static_cast<uint16_t>((y / 4) * 80 + x / 4 + 1);
  }
}

// A picture whose pixels tell their row and column (rows 0..239 in the top bits).
uint16_t RowColumnPixel(int32_t x, int32_t y, bool second) {
  // The row goes in bits 8 to 15, half the column in bits 0 to 6 (masked, so columns 256 apart
  // collide), and bit 7 marks the second picture; (5, 3, true) gives 0x300 | 2 | 0x80 = 0x382.
  return static_cast<uint16_t>((y << 8) | ((x / 2) & 0x7F) | (second ? 0x80 : 0));
}
void PaintRowColumn(TGlimraBoard& board, bool second) {
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) board.ScanLine(y)[x] = RowColumnPixel(x, y, second);
  }
}

// Returns a copy, so it keeps its values when the board is drawn on later.
TPixels PixelsOf(const TGlimraBoard& board) { return TPixels(board.Pixels().begin(), board.Pixels().end()); }

uint16_t At(const TPixels& pixels, int32_t x, int32_t y) { return pixels[static_cast<size_t>(y * kWidth + x)]; }

// White drawn at a brightness, as the board's fill applies it.
uint16_t WhiteAt(int32_t brightness) {
  // Below 100 the channel scales linearly, and 100 or more gives full white. Brightness 50 gives
  // 127, so Pixel565(15, 31, 15), with green keeping one bit more.
  uint32_t c = brightness < 100 ? 255u * static_cast<uint32_t>(brightness) / 100 : 255u;
  return Pixel565(c >> 3, c >> 2, c >> 3);
}

struct TSceneFixture : ::testing::Test {
  TSceneFixture() {
    // Every presented frame is kept so tests can compare frames, and key events are routed into
    // input.
    t.BackEnd->KeepFrames = true;
    t.Display->SetInputSink(&input);
  }
  void Start() {
    // Clears what earlier steps recorded and notes the tick count, so Ticks and Frames cover only
    // what follows.
    t.BackEnd->Frames.clear();
    t.BackEnd->PresentCount = 0;
    ticksBefore = t.Display->TickCount();
  }
  int64_t Ticks() const { return t.Display->TickCount() - ticksBefore; }
  const std::vector<TPixels>& Frames() const { return t.BackEnd->Frames; }
  // Puts the old picture on the screen and lets the scene paint the new one.
  void Prepare(std::function<void(TGlimraBoard&)> oldPainter, std::function<void(TGlimraBoard&)> newPainter) {
    // The brightness is set to full first, so the old picture sits on the board as it would show.
    // The new picture is painted on a fresh board only to know the expected end.
    t.Display->Board.Brightness = 100;
    oldPainter(t.Display->Board);
    oldPixels = PixelsOf(t.Display->Board);
    TGlimraBoard fresh(kWidth, kHeight);
    newPainter(fresh);
    newPixels = PixelsOf(fresh);
    scene.Painter = std::move(newPainter);
    Start();
  }
  test::TTestDisplay t;
  TMultiInput input;
  TRandom random;
  // Declared after t, input and random because it takes references to them, and members are built
  // in declaration order.
  TPaintedScene scene{*t.Display, input, random};
  int64_t ticksBefore = 0;
  TPixels oldPixels;
  TPixels newPixels;
};

using TSceneTest = TSceneFixture;

TEST_F(TSceneTest, PassFrameDrawsOnlyWhileOnTime) {
  struct TCase {
    double behind;  // frame periods
    bool draws;
  };
  // Nine frame periods behind still draws. Ten or more skips both drawing and presenting, but the
  // tick count goes up by one either way.
  for (TCase c : {TCase{9, true}, {10, false}, {0, true}, {15, false}}) {
    // A fresh schedule whose first slot is now, then the clock moved on.
    t.Display->ResetTiming();
    // A frame period is 1000 / 60 ms, so 9 periods behind moves the clock 150 ms.
    t.BackEnd->Now += c.behind * 1000.0 / 60;
    ASSERT_EQ(t.Display->Lag(), static_cast<int32_t>(c.behind));
    int draws = scene.Draws;
    int presents = t.BackEnd->PresentCount;
    int64_t ticks = t.Display->TickCount();
    scene.PassFrame();
    EXPECT_EQ(scene.Draws - draws, c.draws ? 1 : 0) << c.behind;
    EXPECT_EQ(t.BackEnd->PresentCount - presents, c.draws ? 1 : 0) << c.behind;
    EXPECT_EQ(t.Display->TickCount(), ticks + 1);
  }
}

TEST_F(TSceneTest, FadesTakeOneFramePerStep) {
  scene.Painter = [](TGlimraBoard& board) { board.FillRect(board.BoundsRect(), RgbColor(255, 255, 255)); };
  struct TCase {
    double step;
    int64_t frames;
  };
  // Each case takes ceil(100 / step) frames: step 3 reaches 99 after 33 frames and needs a 34th,
  // clamped to 100; step 30 needs 4.
  for (TCase c : {TCase{3, 34}, {20, 5}, {1, 100}, {2, 50}, {10, 10}, {30, 4}}) {
    t.Display->Board.Brightness = 0;
    Start();
    scene.FadeInBy(c.step);
    EXPECT_EQ(Ticks(), c.frames) << c.step;
    EXPECT_EQ(t.Display->Board.Brightness, 100);
    ASSERT_EQ(static_cast<int64_t>(Frames().size()), c.frames + 1) << c.step;  // and the final picture
    for (int64_t k = 0; k < c.frames; ++k) {
      // Frame k shows the level after k + 1 steps; with step 30, frame 3 would be 120 and is
      // clamped to 100.
      int32_t level = std::min(static_cast<int32_t>((k + 1) * c.step), 100);
      EXPECT_EQ(Frames()[k][0], WhiteAt(level)) << c.step << " frame " << k;
    }
    EXPECT_EQ(Frames().back()[0], WhiteAt(100));
    Start();
    scene.FadeOutBy(c.step);
    EXPECT_EQ(Ticks(), c.frames) << c.step;
    EXPECT_EQ(t.Display->Board.Brightness, 0);
    // When fading out, the first frame is already one step down: 97 for step 3.
    EXPECT_EQ(Frames()[0][0], WhiteAt(std::max(100 - static_cast<int32_t>(c.step), 0)));
    EXPECT_EQ(Frames().back()[0], 0);
  }
}

TEST_F(TSceneTest, FadeWithoutProgressEndsAtOnce) {
  t.Display->Board.Brightness = 0;
  Start();
  // A step of zero or less cannot make progress, so the brightness jumps to its target without a
  // tick.
  scene.FadeInBy(0);
  EXPECT_EQ(Ticks(), 0);
  EXPECT_EQ(t.Display->Board.Brightness, 100);
  scene.FadeOutBy(-2);
  EXPECT_EQ(Ticks(), 0);
  EXPECT_EQ(t.Display->Board.Brightness, 0);
}

TEST_F(TSceneTest, FadeSwallowsPressesMadeWhileItRuns) {
  t.Display->Board.Brightness = 0;
  // Each tick's end changes the space key: down on even ticks, up on odd ones.
  t.Display->AddTickEndHook([this](int64_t tick) {
    TKeyEvent event;
    event.Key = ' ';
    event.Down = tick % 2 == 0;
    input.KeyChanged(event);
  });
  scene.FadeInBy(20);
  // The press of tick 4 does not reach the scene's next frame.
  input.Update();
  // After the fade, neither a fresh press nor a held key reaches the scene.
  EXPECT_EQ(input.Trigger, 0);
  EXPECT_EQ(input.Held, 0);
}

TEST_F(TSceneTest, BattleFlashGoesFromWhiteTwice) {
  scene.Painter = [](TGlimraBoard& board) { board.FillRect(board.BoundsRect(), RgbColor(0, 0, 255)); };
  Start();
  scene.BattleFlash();
  EXPECT_EQ(Ticks(), 20);
  ASSERT_EQ(Frames().size(), 21u);
  // The flash runs two rounds of ten frames, with brightness falling by 10 from 200 to 110. Above
  // 100, red and green rise with brightness - 100, so frame 0 is white, and frame 5, at 150, has c
  // = 127; blue stays full.
  for (int k = 0; k < 20; ++k) {
    int32_t brightness = 200 - 10 * (k % 10);
    uint32_t c = 255u * static_cast<uint32_t>(brightness - 100) / 100;  // red and green rise toward white
    EXPECT_EQ(Frames()[k][0], Pixel565(c >> 3, c >> 2, 31)) << k;
  }
  // The last picture is back at brightness 100, plain blue.
  EXPECT_EQ(Frames().back()[0], Pixel565(0, 0, 31));
  EXPECT_EQ(t.Display->Board.Brightness, 100);
}

TEST_F(TSceneTest, CrossFadeShowsOldAtFrameZeroAndNewAtFrameForty) {
  Prepare([](TGlimraBoard& board) { PaintRowColumn(board, false); },
          [](TGlimraBoard& board) { board.FillRect(board.BoundsRect(), RgbColor(255, 0, 128)); });
  scene.ShowScreen(kTransitionFade);
  // There are 41 ticks and 41 frames: frame 0 is the old picture unchanged, and frame 40 is the
  // new one.
  EXPECT_EQ(Ticks(), 41);
  ASSERT_EQ(Frames().size(), 41u);
  EXPECT_EQ(Frames()[0], oldPixels);
  EXPECT_EQ(Frames()[40], newPixels);
  // Frame 20 weighs the old picture 128/256 and the new 129/256, per channel.
  uint16_t o = oldPixels[1000], n = newPixels[1000];
  // Integer mix per 5/6/5 channel: old 31 with new 0 gives 31 * 128 / 256 = 15.
  auto mix = [](uint32_t a, uint32_t b) { return (a * 128 + b * 129) / 256; };
  uint16_t expected = Pixel565(mix(o >> 11, n >> 11), mix((o >> 5) & 63, (n >> 5) & 63), mix(o & 31, n & 31));
  EXPECT_EQ(Frames()[20][1000], expected);
}

TEST_F(TSceneTest, FadeTypeAfterEraseFadesIn) {
  scene.Painter = [](TGlimraBoard& board) { board.FillRect(board.BoundsRect(), RgbColor(255, 255, 255)); };
  Start();
  scene.EraseScreen(kTransitionInstant);
  EXPECT_EQ(Ticks(), 0);  // type 19 blacks the screen in one frame
  ASSERT_EQ(Frames().size(), 1u);
  EXPECT_EQ(Frames()[0], TPixels(kWidth * kHeight, 0));
  // Erasing leaves the brightness at 0 and the board zeroed, so the fade that follows starts from
  // black.
  EXPECT_EQ(t.Display->Board.Brightness, 0);
  EXPECT_EQ(PixelsOf(t.Display->Board), TPixels(kWidth * kHeight, 0));
  Start();
  scene.ShowScreen(kTransitionFade);
  // This takes 34 ticks, the same count that a step of 3 takes in the fade test.
  EXPECT_EQ(Ticks(), 34);
  EXPECT_EQ(Frames().back()[0], WhiteAt(100));
}

TEST_F(TSceneTest, RandomBlocksCopyEveryBlockExactlyOnce) {
  // The old board is cleared and every new block is nonzero, so a block counts as copied exactly
  // when all 16 of its pixels are nonzero.
  Prepare([](TGlimraBoard& board) { board.Clear(); }, PaintBlocks);
  scene.ShowScreen(kTransitionRandomBlocks);
  EXPECT_EQ(Ticks(), 41);
  ASSERT_EQ(Frames().size(), 41u);
  std::set<int32_t> shown;
  for (int32_t i = 0; i < 41; ++i) {
    std::set<int32_t> now;
    for (int32_t block = 0; block < 4800; ++block) {
      int32_t x0 = (block % 80) * 4, y0 = (block / 80) * 4;
      int copied = 0;
      for (int32_t y = y0; y < y0 + 4; ++y) {
        for (int32_t x = x0; x < x0 + 4; ++x) copied += At(Frames()[i], x, y) != 0;
      }
      ASSERT_TRUE(copied == 0 || copied == 16) << "block " << block << " half copied in frame " << i;
      if (copied == 16) now.insert(block);
    }
    // std::includes works here because sets keep their values sorted; a block once shown must stay
    // shown.
    EXPECT_TRUE(std::includes(now.begin(), now.end(), shown.begin(), shown.end()));
    // Each frame adds 120 blocks: frame 0 shows 120, frame 39 shows all 4800, and frame 40 adds
    // none.
    EXPECT_EQ(now.size(), std::min<size_t>(120u * static_cast<size_t>(i + 1), 4800u)) << i;
    shown = now;
  }
  EXPECT_EQ(Frames()[40], newPixels);
}

TEST(TransitionTableTest, BlockTablesArePermutationsInTheirDirection) {
  TGlimraBoard picture(kWidth, kHeight);
  TRandom random;
  for (int32_t type : {1, 2, 3}) {
    // The transition is built directly, with one picture as both old and new, only to get its
    // block order.
    TTransitionFrames frames(TTransitionMode::Showing, type, picture, picture, {160, 120}, random);
    std::vector<int32_t> sorted = frames.BlockTable();
    std::sort(sorted.begin(), sorted.end());
    std::vector<int32_t> all(4800);
    for (int32_t n = 0; n < 4800; ++n) all[n] = n;
    EXPECT_EQ(sorted, all) << type;
    // The first and last tenth of the order lie at opposite ends of the screen.
    const auto& table = frames.BlockTable();
    double early = 0, late = 0;
    for (int32_t p = 0; p < 480; ++p) {
      // table[p] / 80 is the block's row, 0 to 59; the averages cover the first and the last 480
      // places.
      early += table[p] / 80;
      late += table[4799 - p] / 80;
    }
    early /= 480;
    late /= 480;
    // Type 2 must move more than 30 block rows downward from start to end, and type 3 upward; type
    // 1 is only checked to be a permutation.
    if (type == 2) {
      EXPECT_LT(early + 30, late);
    } else if (type == 3) {
      EXPECT_GT(early, late + 30);
    }
  }
}

TEST_F(TSceneTest, TransitionDrawsComeFromTheCosmeticStream) {
  random.Seed(77);
  std::vector<int32_t> expected;
  for (int k = 0; k < 5; ++k) expected.push_back(random.Next(1000));
  random.Seed(77);
  Prepare([](TGlimraBoard& board) { board.Clear(); }, PaintBlocks);
  // Both transitions run between seeding and drawing. Getting the same five numbers as the fresh
  // seed means neither transition took a value from random.
  scene.ShowScreen(kTransitionRandomBlocks);
  scene.EraseScreen(kTransitionMosaic);
  std::vector<int32_t> drawn;
  for (int k = 0; k < 5; ++k) drawn.push_back(random.Next(1000));
  EXPECT_EQ(drawn, expected);
}

TEST_F(TSceneTest, TypesAboveNineteenChangeNothingFor41Frames) {
  for (int32_t type : {20, 25, 255}) {
    Prepare([](TGlimraBoard& board) { PaintRowColumn(board, false); },
            [](TGlimraBoard& board) { PaintRowColumn(board, true); });
    // These types still take 41 ticks, and the new picture never appears, not even at the end.
    scene.ShowScreen(type);
    EXPECT_EQ(Ticks(), 41) << type;
    ASSERT_EQ(Frames().size(), 41u) << type;
    for (const auto& frame : Frames()) ASSERT_EQ(frame, oldPixels) << type;
  }
}

TEST_F(TSceneTest, ScrollUpAtFrame20ShowsTheOldBottomHalfOnTop) {
  Prepare([](TGlimraBoard& board) { PaintRowColumn(board, false); },
          [](TGlimraBoard& board) { PaintRowColumn(board, true); });
  // At frame 20 of 40, type 9 has moved half the screen height, 120 rows: the top half shows old
  // rows 120 to 239 and the bottom half new rows 0 to 119.
  scene.ShowScreen(9);
  ASSERT_EQ(Frames().size(), 41u);
  const TPixels& frame = Frames()[20];
  for (int32_t y = 0; y < kHeight; ++y) {
    // Only every seventh column is sampled; each pixel value names its own row.
    for (int32_t x = 0; x < kWidth; x += 7) {
      uint16_t expected = y < 120 ? RowColumnPixel(x, y + 120, false) : RowColumnPixel(x, y - 120, true);
      ASSERT_EQ(At(frame, x, y), expected) << x << "," << y;
    }
  }
}

// Where each screen pixel of a composed frame comes from: the old or the new
// picture, at which place.
struct TSource {
  // True when the pixel comes from the new picture; x and y give its place there.
  bool fromNew;
  int32_t x;
  int32_t y;
};

TEST_F(TSceneTest, ComposedTransitionsPlaceTheirParts) {
  struct TCase {
    int32_t type;
    TTransitionMode mode;
    int32_t frame;
    int32_t x, y;
    TSource source;
  };
  const auto show = TTransitionMode::Showing;
  const auto erase = TTransitionMode::Erasing;
  // Frame 10 is a quarter of the 40. Type 10 has slid the new picture down 60 rows, so screen row
  // 0 shows new row 180 and row 60 shows old row 0. Type 11 has scrolled left 80 columns.
  for (TCase c : {
           TCase{10, show, 10, 5, 0, {true, 5, 180}},    // new slides down from above
           TCase{10, show, 10, 5, 60, {false, 5, 0}},
           TCase{11, show, 10, 0, 9, {false, 80, 9}},    // scroll left
           TCase{11, show, 10, 240, 9, {true, 0, 9}},
           TCase{12, show, 10, 0, 9, {true, 240, 9}},    // scroll right
           TCase{12, show, 10, 80, 9, {false, 0, 9}},
           TCase{13, show, 10, 3, 0, {true, 3, 90}},     // halves join at the centre line
           TCase{13, show, 10, 3, 30, {false, 3, 30}},
           TCase{13, show, 10, 3, 210, {true, 3, 120}},
           TCase{13, erase, 10, 3, 0, {false, 3, 30}},   // halves part from it
           TCase{13, erase, 10, 3, 90, {true, 3, 90}},
           TCase{13, erase, 10, 3, 150, {false, 3, 120}},
           TCase{14, show, 10, 0, 7, {true, 120, 7}},
           TCase{14, show, 10, 40, 7, {false, 40, 7}},
           TCase{14, show, 10, 280, 7, {true, 160, 7}},
           TCase{14, erase, 10, 0, 7, {false, 40, 7}},
           TCase{14, erase, 10, 120, 7, {true, 120, 7}},
           TCase{14, erase, 10, 200, 7, {false, 160, 7}},
           TCase{15, show, 10, 0, 0, {true, 120, 90}},   // quarters fly in from the corners
           TCase{15, show, 10, 280, 210, {true, 160, 120}},
           TCase{15, show, 10, 100, 100, {false, 100, 100}},
           TCase{15, erase, 10, 0, 0, {false, 40, 30}},  // and out to them
           TCase{15, erase, 10, 200, 150, {false, 160, 120}},
           TCase{15, erase, 10, 160, 120, {true, 160, 120}},
       }) {
    Prepare([](TGlimraBoard& board) { PaintRowColumn(board, false); },
            [](TGlimraBoard& board) { PaintRowColumn(board, true); });
    TGlimraBoard oldPicture(kWidth, kHeight), newPicture(kWidth, kHeight), screen(kWidth, kHeight);
    PaintRowColumn(oldPicture, false);
    PaintRowColumn(newPicture, true);
    // The frame is composed directly at one chosen frame, with the middle {160, 120} as centre,
    // without running the scene's transition.
    TTransitionFrames frames(c.mode, c.type, oldPicture, newPicture, {160, 120}, random);
    frames.Compose(screen, c.frame);
    EXPECT_EQ(screen.ScanLine(c.y)[c.x], RowColumnPixel(c.source.x, c.source.y, c.source.fromNew))
        << "type " << c.type << (c.mode == show ? " showing" : " erasing") << " at " << c.x << "," << c.y;
  }
}

TEST_F(TSceneTest, EveryEffectShowsTheNewPictureAtTheEnd) {
  for (int32_t type = 1; type <= 17; ++type) {
    Prepare([](TGlimraBoard& board) { PaintRowColumn(board, false); },
            [](TGlimraBoard& board) { PaintRowColumn(board, true); });
    // Types 1 to 17 end on the new picture after 41 ticks. Because frame 20 differs from the new
    // picture, each effect is shown to be still under way halfway.
    scene.ShowScreen(type);
    EXPECT_EQ(Ticks(), 41) << type;
    ASSERT_EQ(Frames().size(), 41u) << type;
    EXPECT_EQ(Frames().back(), newPixels) << type;
    EXPECT_NE(Frames()[20], newPixels) << type;
  }
}

TEST_F(TSceneTest, CopyingEffectsFinishOnTimeWhenEveryFrameLags) {
  for (int32_t type = 1; type <= 8; ++type) {
    for (auto mode : {TTransitionMode::Showing, TTransitionMode::Erasing}) {
      test::TTestDisplay lagging;
      lagging.BackEnd->KeepFrames = true;
      TPaintedScene lateScene(*lagging.Display, input, random);
      // The scene's OldPicture and NewPicture boards are filled directly, and the display starts
      // on the old one.
      PaintRowColumn(lateScene.OldPicture, false);
      PaintRowColumn(lateScene.NewPicture, true);
      lagging.Display->Board.CopyFrom(0, 0, lateScene.OldPicture, lateScene.OldPicture.BoundsRect());
      // The display starts sixteen frame periods behind, past the ten at which drawing stops. Each
      // tick the clock then gains a period less 1 ms, which keeps it far enough behind that no
      // frame is shown.
      lagging.BackEnd->Now += 16 * 1000.0 / 60;
      lagging.Display->AddTickEndHook([&lagging](int64_t) { lagging.BackEnd->Now += 1000.0 / 60 - 1; });
      ASSERT_FALSE(lagging.Display->ShouldDraw());
      int presents = lagging.BackEnd->PresentCount;
      lateScene.Transition(mode, type);
      EXPECT_EQ(lagging.BackEnd->PresentCount, presents) << type;  // nothing was shown
      // Even with nothing presented, the board ends holding the new picture.
      EXPECT_EQ(PixelsOf(lagging.Display->Board), PixelsOf(lateScene.NewPicture)) << type;
    }
  }
}

// A scene that knows where the party stands, as the field scene does.
class TPartyScene final : public TPaintedScene {
 public:
  using TPaintedScene::TPaintedScene;
  // A fixed point away from the middle, so a zoom centred on it can be told apart from one centred
  // on the screen.
  TPoint ZoomCentre() const override { return TPoint{40, 48}; }
};

TEST_F(TSceneTest, ZoomCentresOnThePartyWhileOnTheField) {
  TPartyScene field(*t.Display, input, random);
  TGlimraBoard oldPicture(kWidth, kHeight), newPicture(kWidth, kHeight), screen(kWidth, kHeight);
  PaintRowColumn(oldPicture, false);
  PaintRowColumn(newPicture, true);
  // Showing, frame 20: the centre is halfway from the party to the middle:
  // cx = (2*40*20 + 160*20) div 60 = 80, cy = (2*40*20 + 120*20) div 60 = 66;
  // a 160 x 120 area doubled onto the screen, moved inside: left 0, top 6.
  TTransitionFrames showing(TTransitionMode::Showing, kTransitionZoom, oldPicture, newPicture, field.ZoomCentre(),
                            random);
  showing.Compose(screen, 20);
  // Each screen pixel takes the new picture's (x / 2, 6 + y / 2), so (319, 239) comes from (159,
  // 125).
  for (auto [x, y] : {std::pair{0, 0}, {1, 1}, {2, 3}, {319, 239}, {101, 57}}) {
    EXPECT_EQ(screen.ScanLine(y)[x], RowColumnPixel(x / 2, 6 + y / 2, true)) << x << "," << y;
  }
  // Erasing, frame 10: a 240 x 180 area of the old picture, centred at
  // ((2*40*10 + 160*30) div 50, (2*40*10 + 120*30) div 50) = (112, 88), left 0 top 0 after moving inside.
  TTransitionFrames erasing(TTransitionMode::Erasing, kTransitionZoom, oldPicture, newPicture, field.ZoomCentre(),
                            random);
  erasing.Compose(screen, 10);
  for (auto [x, y] : {std::pair{0, 0}, {4, 4}, {319, 239}, {160, 120}}) {
    // The old picture is scaled by 240 / 320 across and 180 / 240 down from 0, 0, so (160, 120)
    // comes from (120, 90).
    EXPECT_EQ(screen.ScanLine(y)[x], RowColumnPixel(x * 240 / 320, y * 180 / 240, false)) << x << "," << y;
  }
  // The scene's own transition zooms on the same centre.
  field.Painter = [](TGlimraBoard& board) { PaintRowColumn(board, true); };
  PaintRowColumn(t.Display->Board, false);
  Start();
  field.ShowScreen(kTransitionZoom);
  ASSERT_EQ(Frames().size(), 41u);
  showing.Compose(screen, 20);
  // Frame 20 of ShowScreen equals the direct composition, so the scene passes its ZoomCentre to
  // the transition.
  EXPECT_EQ(Frames()[20], PixelsOf(screen));
}

TEST(TransitionPictureTest, MosaicSquaresAndWaveRows) {
  TGlimraBoard picture(kWidth, kHeight), screen(kWidth, kHeight);
  PaintRowColumn(picture, false);
  // Squares of 4 offset by r = 1, d = 2: columns 0 | 1..4 | 5..8 ... take 0 (clamped), 2, 6 ...
  Mosaic(screen, picture, 4, 1);
  struct TCase {
    int32_t x, y, fromX, fromY;
  };
  // Column 5 lies in the square 5..8 and takes 6, and column 319 lies in 317..320 and takes 318;
  // rows follow the same rule.
  for (TCase c : {TCase{0, 0, 0, 0}, {1, 0, 2, 0}, {4, 4, 2, 2}, {5, 8, 6, 6}, {319, 239, 318, 238}}) {
    EXPECT_EQ(screen.ScanLine(c.y)[c.x], RowColumnPixel(c.fromX, c.fromY, false)) << c.x << "," << c.y;
  }
  Mosaic(screen, picture, 1, 0);
  // Squares of 1 with no offset reproduce the picture unchanged.
  EXPECT_EQ(PixelsOf(screen), PixelsOf(picture));
  // Wave with a = 10: row 20 has sin(90 degrees) * 20 = 20, shifted left with a
  // black tail; row 0 has sin(225 degrees) * 20 = -14.1, shifted right by 14.
  Wave(screen, picture, 10);
  // Row 20 is shifted left by 20: screen x 0 holds picture x 20, and x 299 holds 319.
  EXPECT_EQ(screen.ScanLine(20)[0], RowColumnPixel(20, 20, false));
  EXPECT_EQ(screen.ScanLine(20)[299], RowColumnPixel(319, 20, false));
  EXPECT_EQ(screen.ScanLine(20)[300], 0);
  // Row 0, shifted right by 14, leaves its first 14 pixels black.
  EXPECT_EQ(screen.ScanLine(0)[13], 0);
  EXPECT_EQ(screen.ScanLine(0)[14], RowColumnPixel(0, 0, false));
  EXPECT_EQ(screen.ScanLine(12)[100], RowColumnPixel(100, 12, false));  // sin 0: in place
}

}  // namespace
}  // namespace kelvast
