// Character sprites: cell positions, bush depth and translucency, transparency, the sheet cache and its purge, map sprites.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "RenderFixtures.h"
#include "data/LD_Map.h"
#include "data/Project.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_ChipSet.h"

namespace kelvast::test {
namespace {

// A character sheet of varied indices with a sprinkling of index 0.
TGlimraSheet PatternSheet() {
  TGlimraSheet sheet;
  // Index 0 falls wherever (x + y) is a multiple of 11, so (0, 0) is 0; every other pixel gets 1 +
  // (x + 3y) % 250, in 1..250, so (1, 0) is 2. The sheet is 288 x 256, the size of a full
  // character sheet.
  FillSheet(sheet, 288, 256, [](int32_t x, int32_t y) { return (x + y) % 11 == 0 ? 0 : 1 + (x + 3 * y) % 250; });
  return sheet;
}

// Tests compare against the value a fresh board reads back, not against this constant, because the
// board stores its own pixel format.
constexpr uint32_t kBackground = RgbColor(40, 200, 120);

class CharSet : public ::testing::Test {
 protected:
  // The sheet added here becomes index 0 of the cache, which every draw below names. Drawing
  // starts transparent.
  void SetUp() override {
    sheet_ = PatternSheet();
    charSet_.AddSheet("People", sheet_);
    charSet_.Transparent = true;
    board_.SetSize(64, 64);
  }
  // The board a reference draw gives: the cell's rows [first, first + rows) at opacity, placed at (left, top).
  void ReferenceDraw(TGlimraBoard& board, TPoint origin, int32_t first, int32_t rows, int32_t opacity, int32_t left,
                     int32_t top) {
    // The copy keeps the opacity change off sheet_, which later cases and the cell comparisons
    // still read.
    TGlimraSheet copy = sheet_;
    copy.Transparent = true;
    copy.Opacity = opacity;
    // Only rows [origin.Y + first, origin.Y + first + rows) of the 24-wide cell are drawn, so two
    // calls can build the full-opacity strip and the half-opacity strip separately.
    board.Draw(left, top, copy, RectOfSize(origin.X, origin.Y + first, 24, rows));
  }
  // The background is not index 0, so the tests can tell drawn pixels, transparent ones and
  // untouched ones apart.
  TGlimraBoard Fresh() {
    TGlimraBoard board(64, 64);
    board.FillRect(board.BoundsRect(), kBackground);
    return board;
  }
  TGlimraSheet sheet_;
  // project_ is declared before charSet_ because members are built in declaration order and
  // charSet_ is constructed from it.
  const TProject project_;
  TQelCharSetGraphic charSet_{project_};
  TGlimraBoard board_;
};

// Character blocks are 72 x 128, four across and two down. The direction picks a 32-row band and
// the pattern a 24-column band, with pattern 3 reusing pattern 1's column. For character 5,
// direction 2 and pattern 3: the block is (72, 128), plus 64 rows for the direction and 24 columns
// for the pattern, giving (96, 192).
TEST_F(CharSet, CellsAreCutFromTheirCharacterBlock) {
  struct {
    int32_t Character, Direction, Pattern;
    TPoint Origin;
  } cases[] = {
      {0, 0, 0, {0, 0}},      {5, 2, 3, {96, 192}},  {5, 2, 1, {96, 192}}, {3, 1, 2, {264, 32}},
      {7, 3, 2, {264, 224}},  {4, 0, 0, {0, 128}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TQelCharSetGraphic::CellOrigin(c.Character, c.Direction, c.Pattern), c.Origin)
        << c.Character << "/" << c.Direction << "/" << c.Pattern;

  // The cell's bottom centre lands on (x, y): its 24 x 32 pixels at (x - 12, y - 32), index for index.
  charSet_.Transparent = false;
  board_.Clear();
  // Drawn at (30, 40), the cell starts at (30 - 12, 40 - 32) = (18, 8).
  charSet_.DrawCharacter(board_, 30, 40, 0, 5, 2, 3, 0);
  for (int32_t dy = 0; dy < 32; ++dy)
    for (int32_t dx = 0; dx < 24; ++dx)
      ASSERT_EQ(BoardIndex(board_, 18 + dx, 8 + dy), sheet_.ScanLine(192 + dy)[96 + dx]) << dx << "," << dy;
  // These four bands surround the rectangle [18, 42) x [8, 40), so nothing outside the cell was
  // written.
  EXPECT_TRUE(Untouched(board_, TRect(0, 0, 64, 8), 0));
  EXPECT_TRUE(Untouched(board_, TRect(0, 0, 18, 64), 0));
  EXPECT_TRUE(Untouched(board_, TRect(42, 0, 64, 64), 0));
  EXPECT_TRUE(Untouched(board_, TRect(0, 40, 64, 64), 0));
}

// Full opacity is 255 - 30 x level, and the lower strip gets half of it, rounded down: level 2
// gives 195 and 97. Mode 0 keeps all 32 rows full, mode 1 keeps 21, mode 2 keeps 16 and mode 3
// keeps none. Columns that a mode leaves unused hold 0.
TEST_F(CharSet, BushDepthDrawsTheLowerRowsAtHalfOpacity) {
  struct {
    int32_t Mode, Level, FullRows, FullOpacity, HalfOpacity;
  } cases[] = {
      {0, 0, 32, 255, 0}, {1, 0, 21, 255, 127}, {2, 0, 16, 255, 127}, {3, 0, 0, 0, 127},
      {0, 2, 32, 195, 0}, {1, 2, 21, 195, 97},  {2, 7, 16, 45, 22},   {3, 2, 0, 0, 97},
  };
  // This cell is character 2, direction 1, pattern 0. Drawn at (32, 48), its top-left is (20, 16),
  // where ReferenceDraw puts it.
  const TPoint origin = TQelCharSetGraphic::CellOrigin(2, 1, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.Mode) + " level " + std::to_string(c.Level));
    TGlimraBoard drawn = Fresh();
    charSet_.Translucency = c.Level;
    charSet_.DrawCharacter(drawn, 32, 48, 0, 2, 1, 0, c.Mode);
    TGlimraBoard expected = Fresh();
    if (c.FullRows > 0) ReferenceDraw(expected, origin, 0, c.FullRows, c.FullOpacity, 20, 16);
    // The lower strip starts right below the full rows, at row 16 + FullRows on the board.
    if (c.FullRows < 32) ReferenceDraw(expected, origin, c.FullRows, 32 - c.FullRows, c.HalfOpacity, 20, 16 + c.FullRows);
    // Every pixel must match, so an off-by-one row split or a wrong opacity in either strip fails.
    EXPECT_TRUE(std::equal(drawn.Pixels().begin(), drawn.Pixels().end(), expected.Pixels().begin()));
  }
}

// The valid ranges are: sheet index 0 (the only sheet), character 0..7, direction 0..3, pattern
// 0..3 and mode 0..3. Each case breaks exactly one of these, and INT_MAX and INT_MIN cover the
// extremes of the character number.
TEST_F(CharSet, NothingIsDrawnForCellsOrModesOutsideTheSheet) {
  struct {
    int32_t Index, Character, Direction, Pattern, Mode;
  } cases[] = {
      {0, 0, 2, 1, 4},  {0, 0, 2, 1, -1}, {0, 8, 2, 1, 0},  {0, -1, 2, 1, 0},      {0, 0, 4, 1, 0},
      {0, 0, -1, 1, 0}, {0, 0, 2, 4, 0},  {0, 0, 2, -1, 0}, {1, 0, 2, 1, 0},       {-1, 0, 2, 1, 0},
      {0, INT_MAX, 2, 1, 0}, {0, INT_MIN, 2, 1, 0},
  };
  for (const auto& c : cases) {
    TGlimraBoard board = Fresh();
    charSet_.DrawCharacter(board, 32, 48, c.Index, c.Character, c.Direction, c.Pattern, c.Mode);
    EXPECT_TRUE(Untouched(board, board.BoundsRect(), Fresh().ScanLine(0)[0]))
        << c.Index << " " << c.Character << " " << c.Direction << " " << c.Pattern << " " << c.Mode;
  }
}

// Drawn at (12, 32), the cell sits at (0, 0), so board pixel (x, y) shows cell pixel (x, y).
TEST_F(CharSet, IndexZeroShowsThroughOnlyWhenTransparent) {
  const uint16_t background = Fresh().ScanLine(0)[0];
  const TPoint origin = TQelCharSetGraphic::CellOrigin(0, 0, 0);
  for (bool transparent : {true, false}) {
    charSet_.Transparent = transparent;
    TGlimraBoard board = Fresh();
    charSet_.DrawCharacter(board, 12, 32, 0, 0, 0, 0, 0);
    int32_t shown = 0, zeros = 0;
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 24; ++x)
        if (sheet_.ScanLine(origin.Y + y)[origin.X + x] == 0) {
          ++zeros;
          // A zero pixel counts as shown only where the background survived. When opaque, index 0
          // paints its own colour instead.
          shown += board.ScanLine(y)[x] == background;
        }
    // The pattern sheet always puts index 0 at (0, 0) of cell 0, so the check never passes
    // vacuously.
    EXPECT_GT(zeros, 0);
    EXPECT_EQ(shown, transparent ? zeros : 0);
  }
}

TEST_F(CharSet, GrayscaleDrawsWithoutColour) {
  TGlimraSheet colourful;
  colourful.SetSize(288, 256);
  colourful.FillRect(colourful.BoundsRect(), 1);
  // Every pixel uses index 1, which is set to pure red. Because the sheet has no index 0, the
  // second draw below covers the first one completely without a clear.
  colourful.SetPaletteEntry(1, 248, 0, 0);
  colourful.UpdateColorTable();
  charSet_.AddSheet("Red", colourful);
  charSet_.Grayscale = true;
  board_.Clear();
  charSet_.DrawCharacter(board_, 12, 32, charSet_.IndexOfName("Red"), 0, 0, 0, 0);
  const uint16_t grey = board_.ScanLine(10)[10];
  // In a 5-6-5 pixel, the top five bits are red and the low five are blue.
  EXPECT_EQ(grey >> 11, (grey & 31));  // red and blue equal: no hue left
  charSet_.Grayscale = false;
  charSet_.DrawCharacter(board_, 12, 32, charSet_.IndexOfName("Red"), 0, 0, 0, 0);
  // The red value 248 keeps its top five bits, which give 31.
  EXPECT_EQ(board_.ScanLine(10)[10], Pixel565(31, 0, 0));
}

// A cache of `count` names "C0".."Cn", with the given entries unmarked.
void FillCache(TQelCharSetGraphic& cache, int32_t count, const std::vector<int32_t>& unmarked) {
  // Entries that are not listed keep the mark AddSheet gives them, which Purge treats as in use.
  // The 1 x 1 sheets keep the cache cheap.
  cache.ClearAll();
  TGlimraSheet sheet;
  sheet.SetSize(1, 1);
  for (int32_t i = 0; i < count; ++i) cache.AddSheet("C" + std::to_string(i), sheet);
  for (int32_t i : unmarked) cache.UsedMarks[static_cast<size_t>(i)] = false;
}

// Purge removes unused entries, front first, only until 19 remain, and never removes the last
// entry. With 25 names it must drop six, so it takes the first six unused: 0, 2, 4, 6, 8 and 10.
// With 12 or 19 names nothing is removed.
TEST(CharSetCache, PurgeFreesUnusedSheetsFromTheFrontDownToNineteen) {
  struct {
    const char* What;
    int32_t Count;
    std::vector<int32_t> Unmarked;
    std::vector<int32_t> Removed;
  } cases[] = {
      {"25 names, 10 unused", 25, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18}, {0, 2, 4, 6, 8, 10}},
      {"12 names, none removed", 12, {0, 1, 2, 3, 11}, {}},
      {"the last entry stays even when unused", 20, {19}, {}},
      {"all unused", 22, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, {0, 1, 2}},
      {"exactly 20 with one unused", 20, {5}, {5}},
      {"19 names", 19, {0}, {}},
  };
  const TProject project;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TQelCharSetGraphic cache(project);
    FillCache(cache, c.Count, c.Unmarked);
    cache.Purge();
    std::vector<std::string> expected;
    for (int32_t i = 0; i < c.Count; ++i)
      if (std::find(c.Removed.begin(), c.Removed.end(), i) == c.Removed.end()) expected.push_back("C" + std::to_string(i));
    // Names, Sheets and UsedMarks are parallel lists, so a purge must shrink all three together.
    EXPECT_EQ(cache.Names, expected);
    EXPECT_EQ(cache.Sheets.size(), expected.size());
    EXPECT_EQ(cache.UsedMarks.size(), expected.size());
  }
}

class CharSetFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TempPath("kelvast_render_charset");
    // Clearing first stops files from an earlier run from satisfying a load.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "CharSet");
    project_ = TProject(folder_.string());
    project_.SetRuntimePackagePath("");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void WriteSheet(const std::string& name, uint8_t index) {
    // The sheet has a single index everywhere and an all-zero palette. Tests read the index back,
    // not a colour.
    std::vector<uint8_t> pixels(288 * 256, index), palette(768, 0);
    const auto png = MakeIndexedPng(288, 256, pixels, palette);
    std::ofstream(folder_ / "CharSet" / (name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  std::filesystem::path folder_;
  TProject project_;
};

TEST_F(CharSetFiles, AcquireLoadsOnceAndKeepsFailuresOut) {
  WriteSheet("Hero", 4);
  TQelCharSetGraphic cache(project_);
  // Acquire returns the entry's cache index and marks it used.
  EXPECT_EQ(cache.Acquire("Hero"), 0);
  EXPECT_EQ(cache.SheetAt(0)->ScanLine(100)[100], 4);
  EXPECT_EQ(cache.SheetAt(0)->Width(), 288);
  // Cached: the file is not read again.
  WriteSheet("Hero", 9);
  cache.UsedMarks[0] = false;
  EXPECT_EQ(cache.Acquire("Hero"), 0);
  EXPECT_TRUE(cache.UsedMarks[0]);
  EXPECT_EQ(cache.SheetAt(0)->ScanLine(100)[100], 4);
  // A failed load throws and leaves no entry behind, so Count stays 1. SheetAt returns null
  // outside [0, Count).
  EXPECT_THROW(cache.Acquire("Ghost"), std::exception);
  EXPECT_EQ(cache.IndexOfName("Ghost"), -1);
  EXPECT_EQ(cache.Count(), 1);
  EXPECT_EQ(cache.SheetAt(1), nullptr);
  EXPECT_EQ(cache.SheetAt(-1), nullptr);
}

TEST_F(CharSetFiles, MapPreloadAcquiresEveryPageAndPurgesEvenWhenALoadFails) {
  WriteSheet("Hero", 4);
  WriteSheet("Cat", 5);
  TQelCharSetGraphic cache(project_);
  // All 21 old entries start out marked. They end up purged as unused, so PreloadMap clears the
  // old marks before it acquires the map's pages.
  FillCache(cache, 21, {});
  TQelMap map;
  auto& first = map.Events.Add();
  first.Pages.Add().SpriteName = "Hero";
  first.Pages.Add().SpriteName = "";
  map.Events.Add().Pages.Add().SpriteName = "Cat";
  // The page with an empty name adds no entry, since Cat lands directly after Hero. There are 21 +
  // 2 = 23 entries, and dropping C0..C3 leaves 19, with Hero at 17 and Cat at 18.
  cache.PreloadMap(map);
  // 21 unused old names and two new ones: the front is freed down to 19.
  ASSERT_EQ(cache.Count(), 19);
  EXPECT_EQ(cache.Names[0], "C4");
  EXPECT_EQ(cache.IndexOfName("Hero"), 17);
  EXPECT_EQ(cache.IndexOfName("Cat"), 18);

  FillCache(cache, 24, {});
  map.Events.Add().Pages.Add().SpriteName = "Missing";
  // The third event's page fails, yet the cache still ends at 19. The purge runs after a failed
  // load, and Cat, acquired before the failure, stays.
  EXPECT_THROW(cache.PreloadMap(map), std::exception);
  EXPECT_EQ(cache.Count(), 19);
  EXPECT_GE(cache.IndexOfName("Cat"), 0);
}

TEST_F(CharSet, MapSpritesTakeTheirFlashAndTheScreenColour) {
  TQelSprite sprite;
  sprite.SheetName = "People";
  sprite.SpriteIndex = 1;
  sprite.Direction = 3;
  sprite.Pattern = 2;
  sprite.X = 32;
  sprite.Y = 40;
  // Transparency 1 becomes charSet_.Translucency, which the hand-made draw below relies on.
  sprite.Transparency = 1;
  sprite.FlashRed = 31;
  sprite.FlashLevel = 12;
  TQelScreenColor screen;
  screen.Red = 80;
  screen.Saturation = 50;
  screen.FlashBlue = 20;
  screen.FlashLevel = 3;
  TQelChipSetGraphic chipSet(project_);
  TGlimraBoard drawn = Fresh();
  // The sprite's flash goes into the sheet's Color1 and the screen colour into Color2. Both stay
  // in the sheet after the draw.
  charSet_.DrawSprite(drawn, sprite, screen, chipSet, 0);
  const TGlimraSheet& sheet = *charSet_.SheetAt(0);
  EXPECT_EQ(sheet.Color1.FlashRed(), 31);
  EXPECT_EQ(sheet.Color1.FlashLevel(), 12);
  EXPECT_EQ(sheet.Color2.Red(), 80);
  EXPECT_EQ(sheet.Color2.Saturation(), 50);
  EXPECT_EQ(sheet.Color2.FlashBlue(), 20);
  EXPECT_EQ(sheet.Color2.FlashLevel(), 3);
  EXPECT_EQ(charSet_.Translucency, 1);
  // The same draw by hand, with the colours already in the sheet.
  TGlimraBoard expected = Fresh();
  // SpriteIndex, Direction and Pattern act as character, direction and pattern. Mode 0 gives no
  // bush depth.
  charSet_.DrawCharacter(expected, 32, 40, 0, 1, 3, 2, 0);
  EXPECT_TRUE(std::equal(drawn.Pixels().begin(), drawn.Pixels().end(), expected.Pixels().begin()));
  // This guards against two boards that match only because nothing was drawn.
  EXPECT_FALSE(std::equal(drawn.Pixels().begin(), drawn.Pixels().end(), Fresh().Pixels().begin()));
}

// With no sheet name, SpriteIndex n draws upper chip tile 10000 + n. Its bottom centre is at (X,
// Y), so (24, 32) puts the 16 x 16 tile at (16, 16).
TEST_F(CharSet, SpritesWithoutASheetShowTheirUpperTile) {
  TQelChipSetGraphic chipSet(project_);
  chipSet.LoadSheet(CoordinateChipSet(), "Coordinates");
  TQelSprite sprite;
  sprite.SpriteIndex = 48;
  sprite.X = 24;
  sprite.Y = 32;
  sprite.Transparency = 3;
  board_.Clear();
  charSet_.DrawSprite(board_, sprite, TQelScreenColor{}, chipSet, 0);
  // The translucent draw changes the chipset sheet's opacity and must restore full opacity for
  // later tile draws.
  EXPECT_EQ(chipSet.Sheet.Opacity, 255);  // set back after the draw
  EXPECT_NE(board_.ScanLine(20)[20], 0);
  EXPECT_TRUE(Untouched(board_, TRect(0, 0, 64, 16), 0));
  EXPECT_TRUE(Untouched(board_, TRect(32, 0, 64, 64), 0));

  // Opaque, the tile reads back exactly.
  sprite.Transparency = 0;
  board_.Clear();
  charSet_.DrawSprite(board_, sprite, TQelScreenColor{}, chipSet, 0);
  EXPECT_EQ(PlainTileOnBoard(board_, 16, 16), 10048);
  // -1, 10000 and INT_MAX are outside the 144 upper tiles, and nothing is drawn for any of them.
  for (int32_t index : {-1, 10000, INT_MAX}) {
    sprite.SpriteIndex = index;
    board_.Clear();
    charSet_.DrawSprite(board_, sprite, TQelScreenColor{}, chipSet, 0);
    EXPECT_TRUE(Untouched(board_, board_.BoundsRect(), 0)) << index;
  }
}

// Offsets are in pixels, 16 per tile. A horizontal copy needs a horizontal loop and at most 21
// columns, and a vertical copy needs a vertical loop and at most 16 rows. When both copies apply,
// a diagonal one is added. The order is (0,0), (w,0), (w,h), (0,h).
TEST(SpriteCopies, SmallLoopingMapsDrawCopiesAcrossTheSeam) {
  struct {
    int32_t Width, Height;
    bool LoopH, LoopV;
    std::vector<TPoint> Offsets;
  } cases[] = {
      {21, 16, false, false, {{0, 0}}},
      {21, 30, true, false, {{0, 0}, {336, 0}}},
      {22, 16, true, true, {{0, 0}, {0, 256}}},
      {10, 8, true, true, {{0, 0}, {160, 0}, {160, 128}, {0, 128}}},
      {40, 16, false, true, {{0, 0}, {0, 256}}},
      {40, 17, true, true, {{0, 0}}},
  };
  for (const auto& c : cases) {
    const TQelSpriteCopies copies = SpriteCopies(c.Width, c.Height, c.LoopH, c.LoopV);
    // Only the first Count offsets are meaningful.
    EXPECT_EQ(std::vector<TPoint>(copies.Offsets.begin(), copies.Offsets.begin() + copies.Count), c.Offsets)
        << c.Width << "x" << c.Height;
  }
}

}  // namespace
}  // namespace kelvast::test
