// The battle animation renderer: flash levels per frame, cells drawn with position, zoom and transparency, and each frame's sounds once.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RenderFixtures.h"
#include "data/LD_Animation.h"
#include "data/Project.h"
#include "graphics/GR_Animation.h"

namespace kelvast::test {
namespace {

// Appends a timing and returns it by reference, so callers can set colour fields afterwards. The
// default sound "(OFF)" is the name the sounds test shows is never played.
TQelAnimationTimingItem& AddTiming(TQelAnimationItem& animation, int32_t frame, uint8_t scope, int32_t level,
                                   const std::string& sound = "(OFF)") {
  auto& timing = animation.Timings.Add();
  timing.Frame = frame;
  timing.FlashScope = scope;
  timing.FlashStrength = level;
  timing.Sound.FileName = sound;
  return timing;
}

// Reduces flashes to their levels, so a whole array can be compared in one expectation.
std::vector<int32_t> Levels(const std::vector<TQelFlash>& flashes) {
  std::vector<int32_t> levels;
  for (const auto& f : flashes) levels.push_back(f.Level);
  return levels;
}

// Levels of a 20-frame animation's 30 entries: zero except `values` from `first` on.
std::vector<int32_t> LevelsFrom(int32_t first, std::vector<int32_t> values) {
  // The table has frame count + 10 entries: 30 for the default 20 frames and 13 for 3 frames, as
  // the later checks show. first + values.size() must stay within 30, because operator[] does no
  // range check.
  std::vector<int32_t> levels(30, 0);
  for (size_t i = 0; i < values.size(); ++i) levels[static_cast<size_t>(first) + i] = values[i];
  return levels;
}

// The cases show the fade rule. Entry frame−1+k gets level × (7−k) / 6, truncated and capped at
// 31, for k = 0..5. For level 12 at frame 3, entries 2..7 get 14, 12, 10, 8, 6, 4. For level 31,
// 36 caps to 31, then 31, 25, 20, 15, 10. Entries before 0 or past 29 are dropped, and INT_MIN and
// INT_MAX must not overflow while the span is computed. Levels are clamped to 0..31 before the
// fade.
TEST(AnimationFlashes, FadeOverSixFramesFromTheTimingsFrame) {
  struct {
    const char* What;
    int32_t Frame, Level;
    std::vector<int32_t> Expected;
  } cases[] = {
      {"level 12 at frame 3", 3, 12, LevelsFrom(2, {14, 12, 10, 8, 6, 4})},
      {"level 31 at frame 3", 3, 31, LevelsFrom(2, {31, 31, 25, 20, 15, 10})},
      {"level 6 at frame 1", 1, 6, LevelsFrom(0, {7, 6, 5, 4, 3, 2})},
      {"frame 0 starts inside the table", 0, 12, LevelsFrom(0, {12, 10, 8, 6, 4})},
      {"a negative frame writes nothing before the table", -3, 12, LevelsFrom(0, {6, 4})},
      {"far before the table", INT_MIN, 31, LevelsFrom(0, {})},
      {"cut at the end of the table", 29, 12, LevelsFrom(28, {14, 12})},
      {"past the end", INT_MAX, 31, LevelsFrom(0, {})},
      {"level above 31 counts as 31", 3, 99, LevelsFrom(2, {31, 31, 25, 20, 15, 10})},
      {"negative level counts as 0", 3, -12, LevelsFrom(0, {})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TQelAnimationItem animation;
    // Scope 1 writes the target array; the next test shows scope 2 writes the screen array and
    // scope 0 writes neither.
    AddTiming(animation, c.Frame, 1, c.Level);
    const TProject project;
    TQelAnimationGraphic graphic(project);
    graphic.SetAnimation(&animation, false);
    ASSERT_EQ(graphic.TargetFlash.size(), 30u);
    EXPECT_EQ(Levels(graphic.TargetFlash), c.Expected);
    EXPECT_EQ(Levels(graphic.ScreenFlash), LevelsFrom(0, {}));
  }
}

TEST(AnimationFlashes, ScopesColoursAndOverlaps) {
  TQelAnimationItem animation;
  auto& red = AddTiming(animation, 2, 2, 12);
  red.FlashRed = 31;
  red.FlashGreen = 0;
  red.FlashBlue = 40;  // out of range: 31
  // Green −5 is clamped to 0, as ScreenFlashAt(3) shows.
  AddTiming(animation, 4, 2, 6).FlashGreen = -5;  // overwrites frames 3..8 of the screen array
  AddTiming(animation, 6, 0, 31);                 // no flash at all
  AddTiming(animation, 5, 1, 18);
  const TProject project;
  TQelAnimationGraphic graphic(project);
  graphic.SetAnimation(&animation, false);
  EXPECT_EQ(Levels(graphic.ScreenFlash), LevelsFrom(1, {14, 12, 7, 6, 5, 4, 3, 2}));
  // Blue 40 is stored as 31 and entry 1 keeps the first timing's colour, because only entries 3..8
  // were replaced.
  EXPECT_EQ(graphic.ScreenFlashAt(1), (TQelFlash{31, 0, 31, 14}));
  EXPECT_EQ(graphic.ScreenFlashAt(3), (TQelFlash{31, 0, 31, 7}));
  EXPECT_EQ(Levels(graphic.TargetFlash), LevelsFrom(4, {21, 18, 15, 12, 9, 6}));
  // Indexes outside the table return an all-zero flash instead of failing.
  EXPECT_EQ(graphic.TargetFlashAt(-1), TQelFlash{});
  EXPECT_EQ(graphic.TargetFlashAt(30), TQelFlash{});

  // Played without flashes, both arrays stay dark.
  graphic.SetAnimation(&animation, true);
  EXPECT_EQ(Levels(graphic.ScreenFlash), LevelsFrom(0, {}));
  EXPECT_EQ(Levels(graphic.TargetFlash), LevelsFrom(0, {}));
  // An animation of 3 frames has 13 entries.
  TQelAnimationItem shortOne;
  // Frames start non-empty by default, so they are cleared first to get exactly 3 frames.
  shortOne.Frames.Clear();
  for (int i = 0; i < 3; ++i) shortOne.Frames.Add();
  // Frame 12 spans entries 11..16; only 11 and 12 exist, and both hold 31 (31 × 7 / 6 capped, then
  // 31 × 6 / 6).
  AddTiming(shortOne, 12, 1, 31);
  graphic.SetAnimation(&shortOne, false);
  EXPECT_EQ(graphic.TargetFlash.size(), 13u);
  EXPECT_EQ(graphic.TargetFlashAt(11).Level, 31);
  EXPECT_EQ(graphic.TargetFlashAt(12).Level, 31);
}

// A cell sheet of 5 x 2 cells: cell n is index 1 + n inside a 4-pixel frame of index 0.
TGlimraSheet CellSheet() {
  TGlimraSheet sheet;
  FillSheet(sheet, 480, 192, [](int32_t x, int32_t y) {
    const int32_t cx = x % 96, cy = y % 96;
    if (cx < 4 || cy < 4 || cx >= 92 || cy >= 92) return 0;
    return 1 + (y / 96) * 5 + x / 96;
  });
  return sheet;
}

class AnimationDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    graphic_.LoadSheet(CellSheet(), "Cells");
    animation_.GraphicName = "Cells";  // already loaded, so SetAnimation keeps the sheet
    animation_.Frames.Clear();
    animation_.Frames.Add();
    animation_.Frames.Add();
    // SetSize followed by Clear gives a 320 × 240 board of index 0, so any nonzero index read back
    // was drawn.
    board_.SetSize(320, 240);
    board_.Clear();
  }
  TQelAnimationCellItem& AddCell(int32_t frame, int32_t index, int32_t x, int32_t y) {
    auto& cell = animation_.Frames.Items(frame)->Cells.Add();
    cell.CellIndex = index;
    cell.X = x;
    cell.Y = y;
    return cell;
  }
  TQelAnimationItem animation_;
  const TProject project_;
  // graphic_ is declared after project_ so that it is built after the project it is given.
  TQelAnimationGraphic graphic_{project_};
  TGlimraBoard board_;
};

// DrawFrame takes the board, centre x, frame and centre y. Each cell is centred on the centre plus
// its offset, and cells are drawn in list order, so later ones cover earlier ones.
TEST_F(AnimationDraw, CellsAreCentredOnTheirOffsetInListOrder) {
  AddCell(1, 7, -30, 10);                // cell 7: index 8, from (192, 96)
  AddCell(1, 2, 0, 0);                   // drawn over it where they meet
  AddCell(1, 4, 100, 0).Visible = 0;     // hidden
  graphic_.SetAnimation(&animation_, false);
  graphic_.DrawFrame(board_, 160, 1, 120);
  // Cell 7 centred on (130, 130): pixels 82..177 by 82..177, its frame left see-through.
  EXPECT_EQ(BoardIndex(board_, 90, 170), 8);
  EXPECT_EQ(BoardIndex(board_, 83, 100), 0);
  // Cell 2 centred on (160, 120): 112..207 by 72..167; it covers cell 7 where they overlap.
  EXPECT_EQ(BoardIndex(board_, 120, 80), 3);
  EXPECT_EQ(BoardIndex(board_, 150, 150), 3);
  // y 172 is below cell 2's last row (167), so cell 7 still shows there.
  EXPECT_EQ(BoardIndex(board_, 170, 172), 8);
  EXPECT_EQ(BoardIndex(board_, 200, 120), 3);
  // 205 − 112 = 93 lies in cell 2's right border (92..95), and cell 7 ends at 177, so nothing
  // nonzero is drawn at this point.
  EXPECT_EQ(BoardIndex(board_, 205, 120), 0);  // cell 2's transparent frame
  // Hidden cell 4 would have covered 212..307 around x 260; this region must stay untouched.
  EXPECT_TRUE(Untouched(board_, TRect(212, 0, 320, 240), 0));
  // Frame 0 is empty; frames outside the animation draw nothing.
  for (int32_t frame : {0, 2, -1, INT_MAX}) {
    board_.Clear();
    graphic_.DrawFrame(board_, 160, frame, 120);
    EXPECT_TRUE(Untouched(board_, board_.BoundsRect(), 0)) << frame;
  }
}

TEST_F(AnimationDraw, ZoomToneTransparencyAndScreenFlash) {
  auto& big = AddCell(0, 0, 0, 0);
  big.Zoom = 200;
  graphic_.SetAnimation(&animation_, false);
  // At zoom 200 the 96-pixel cell becomes 192 pixels centred on (160, 120), and its 4-pixel border
  // becomes 8 pixels.
  graphic_.DrawFrame(board_, 160, 0, 120);
  // Doubled around the centre: 64..255 by 24..215, the frame 8 pixels wide.
  EXPECT_EQ(BoardIndex(board_, 73, 33), 1);
  // 70 is only 6 pixels in from the left edge at 64, so it falls in the doubled border.
  EXPECT_EQ(BoardIndex(board_, 70, 120), 0);
  EXPECT_EQ(BoardIndex(board_, 246, 206), 1);
  EXPECT_EQ(BoardIndex(board_, 250, 120), 0);
  EXPECT_EQ(graphic_.Sheet.Opacity, 255);

  struct {
    int32_t Transparency, Opacity;
  } opacities[] = {{0, 255}, {50, 127}, {100, 0}, {150, 0}, {-20, 255}, {1, 252}};
  for (const auto& o : opacities) {
    big.Transparency = o.Transparency;
    graphic_.DrawFrame(board_, 160, 0, 120);
    EXPECT_EQ(graphic_.Sheet.Opacity, o.Opacity) << o.Transparency;
  }

  big.Red = 150;
  big.Saturation = 20;
  // This screen flash at frame 1 starts one entry early, so frame 0 already carries it at 12 × 7 /
  // 6 = 14. DrawFrame puts it into the sheet's Color2 while the cell's tone goes into Color1.
  AddTiming(animation_, 1, 2, 12).FlashBlue = 9;
  // SetAnimation is called again because flash tables are built only there; a timing added
  // afterwards has no effect until then.
  graphic_.SetAnimation(&animation_, false);
  graphic_.DrawFrame(board_, 160, 0, 120);
  EXPECT_EQ(graphic_.Sheet.Color1.Red(), 150);
  EXPECT_EQ(graphic_.Sheet.Color1.Saturation(), 20);
  EXPECT_EQ(graphic_.Sheet.Color2.FlashBlue(), 9);
  EXPECT_EQ(graphic_.Sheet.Color2.FlashLevel(), 14);
}

TEST_F(AnimationDraw, CellsOutsideTheSheetDrawNothing) {
  // The sheet has 10 cells (0..9), so every index here is out of range. The far cell also puts
  // extreme offsets and zoom through the position and size arithmetic.
  for (int32_t index : {-1, 10, 14, INT_MAX, INT_MIN}) AddCell(0, index, 0, 0);
  auto& far = AddCell(0, 3, INT_MAX, INT_MIN);
  far.Zoom = INT_MAX;
  graphic_.SetAnimation(&animation_, false);
  graphic_.DrawFrame(board_, 160, 0, 120);
  EXPECT_TRUE(Untouched(board_, board_.BoundsRect(), 0));
}

// The default animation has 20 frames and a playback of 40 ticks, two per frame. A timing at frame
// f plays at tick 2f − 1: frame 3 at tick 5 and frame 20 at tick 39. Frames 0 and 21 never play,
// and "(OFF)" is skipped. Sounds sharing a frame play in list order.
TEST(AnimationSounds, EachFramesSoundsPlayOnceOverThePlayback) {
  TQelAnimationItem animation;  // 20 frames
  AddTiming(animation, 1, 0, 0, "Swing");
  AddTiming(animation, 3, 1, 10, "Hit");
  AddTiming(animation, 3, 0, 0, "Crack");
  AddTiming(animation, 5, 0, 0, "(OFF)");
  AddTiming(animation, 0, 0, 0, "Never");
  AddTiming(animation, 20, 0, 0, "Last");
  AddTiming(animation, 21, 0, 0, "PastTheEnd");
  const TProject project;
  TQelAnimationGraphic graphic(project);
  graphic.SetAnimation(&animation, false);
  ASSERT_EQ(graphic.PlaybackLength(false), 40);

  std::vector<std::pair<int32_t, std::string>> played;
  for (int32_t tick = 0; tick < graphic.PlaybackLength(false); ++tick)
    graphic.PlayTickSounds(tick, [&](const TQelSound& sound) { played.emplace_back(tick, sound.FileName); });
  EXPECT_EQ(played, (std::vector<std::pair<int32_t, std::string>>{
                        {1, "Swing"}, {5, "Hit"}, {5, "Crack"}, {39, "Last"}}));

  std::vector<std::string> frameThree;
  // PlayFrameSounds takes a zero-based frame, so index 2 plays the timings marked frame 3.
  graphic.PlayFrameSounds(2, [&](const TQelSound& sound) { frameThree.push_back(sound.FileName); });
  EXPECT_EQ(frameThree, (std::vector<std::string>{"Hit", "Crack"}));
  // An empty std::function is accepted without being called.
  EXPECT_NO_THROW(graphic.PlayFrameSounds(2, {}));
}

// With flashes, playback is always twice the frame count. Without flashes it is twice
// LastTimingFrame. That value is the frame of the list's final timing, clamped to 0..frame count,
// not the largest frame. For {2, 7, 4} it gives 4 and a playback of 8, and for {30} it gives 20
// and a playback of 40.
TEST(AnimationSounds, WithoutFlashesThePlaybackEndsAtTheLastTiming) {
  struct {
    std::vector<int32_t> Frames;
    int32_t Last, WithFlashes, WithoutFlashes;
  } cases[] = {
      {{}, 0, 40, 0},
      {{2, 7, 4}, 4, 40, 8},
      {{30}, 20, 40, 40},
      {{-5}, 0, 40, 0},
  };
  const TProject project;
  for (const auto& c : cases) {
    TQelAnimationItem animation;
    for (int32_t frame : c.Frames) AddTiming(animation, frame, 0, 0);
    TQelAnimationGraphic graphic(project);
    graphic.SetAnimation(&animation, true);
    EXPECT_EQ(graphic.LastTimingFrame(), c.Last);
    EXPECT_EQ(graphic.PlaybackLength(false), c.WithFlashes);
    EXPECT_EQ(graphic.PlaybackLength(true), c.WithoutFlashes);
  }
  TQelAnimationGraphic none(project);
  EXPECT_EQ(none.PlaybackLength(false), 0);
  // A graphic never given an animation counts 0 frames, so its flash table still has 0 + 10
  // entries.
  EXPECT_EQ(none.TargetFlash.size(), 10u);
}

TEST(AnimationFiles, TheSheetTakesThePicturesSize) {
  const auto folder = TempPath("kelvast_render_animation");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "Battle");
  TProject project(folder.string());
  project.SetRuntimePackagePath("");
  std::vector<uint8_t> pixels(480 * 96, 6), palette(768, 0);
  const auto png = MakeIndexedPng(480, 96, pixels, palette);
  // The picture goes under "Battle", where SetAnimation looks up GraphicName with a .png
  // extension.
  std::ofstream(folder / "Battle" / "Slash.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

  TQelAnimationItem animation;
  animation.GraphicName = "Slash";
  TQelAnimationGraphic graphic(project);
  graphic.SetAnimation(&animation, false);
  EXPECT_EQ(graphic.FileName, "Slash");
  EXPECT_EQ(graphic.Sheet.Width(), 480);
  EXPECT_EQ(graphic.Sheet.Height(), 96);
  // Every pixel was written as index 6, and the sheet keeps the indexed values as they are.
  EXPECT_EQ(graphic.Sheet.ScanLine(50)[50], 6);

  animation.GraphicName = "Missing";
  // A picture that cannot be found throws, and FileName is emptied rather than left naming the
  // previous sheet.
  EXPECT_THROW(graphic.SetAnimation(&animation, false), std::exception);
  EXPECT_EQ(graphic.FileName, "");
  graphic.Clear();
  EXPECT_EQ(graphic.FileName, "");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kelvast::test
