// The chipset graphic: tile composition read back pixel-exact from a coordinate chipset, animation cycles, flags and bad ids.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "RenderFixtures.h"
#include "data/LD_ChipSet.h"
#include "data/Project.h"
#include "graphics/GR_ChipSet.h"

namespace kelvast::test {
namespace {

using Cells = std::array<TPoint, 4>;
// The white fill, 0xFFFFFF, reads back from the board as 0xFFFF.
constexpr uint16_t kFill = 0xFFFF;

class ChipSetGraphic : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each 8 x 8 cell of the coordinate sheet records where it came from, so DecodeTile can return
    // the source cell of each quarter in the order top-left, top-right, bottom-left, bottom-right.
    graphic_.LoadSheet(CoordinateChipSet(), "Coordinates");
    // The record's animation type and speed drive the water cycle.
    graphic_.ChipSet = &record_;
    board_.SetSize(64, 64);
  }
  // Draws one tile at (16, 16) of a filled board and reads its four quarters back.
  Cells Draw(int32_t tileId, int64_t frame) {
    board_.FillRect(board_.BoundsRect(), 0xFFFFFF);
    graphic_.DrawTile(board_, 16, 16, 16, tileId, frame);
    return DecodeTile(board_, 16, 16);
  }
  bool DrawsNothing(int32_t tileId) {
    board_.FillRect(board_.BoundsRect(), 0xFFFFFF);
    graphic_.DrawTile(board_, 16, 16, 16, tileId, 0);
    return Untouched(board_, board_.BoundsRect(), kFill);
  }
  TQelChipSetItem record_;
  const TProject project_;
  TQelChipSetGraphic graphic_{project_};
  TGlimraBoard board_;
};

// Quarters of a whole 16 x 16 tile whose top-left cell is (x, y).
Cells Whole(int32_t x, int32_t y) { return {{{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}}}; }
// This shifts every quarter by whole cells, for autotile blocks that sit away from block 0.
Cells Offset(Cells cells, int32_t dx, int32_t dy) {
  for (auto& c : cells) c = TPoint{c.X + dx, c.Y + dy};
  return cells;
}

struct TTileCase {
  const char* What;
  int32_t TileId;
  int64_t Frame;
  Cells Expected;
};

// Within a water kind, id % 50 picks the edge shape and (id % 1000) / 50 is the deep-corner mask:
// bit 1 is top-left and bit 2 is top-right. So 146 is shape 46 with a deep top-right corner. Each
// later water frame moves the source two cells to the right.
TEST_F(ChipSetGraphic, ComposesWaterFromItsShapeAndDeepCorners) {
  // Water: kinds 0 and 2 take their edges from x 0, kind 1 from x 6; kinds 0
  // and 1 share the centre (rows 8, 9) and deep corners (rows 10, 11); kind 2
  // has its own deep corners (rows 12, 13) and centre (rows 14, 15).
  const TTileCase cases[] = {
      {"kind 0 centre", 0, 0, Whole(0, 8)},
      {"kind 1 deep top-left corner", 1050, 0, {{{0, 10}, {1, 8}, {0, 9}, {1, 9}}}},
      {"kind 1 all four deep corners", 1000 + 15 * 50, 0, Whole(0, 10)},
      {"kind 2 centre", 2000, 0, Whole(0, 14)},
      {"kind 2 deep corners", 2000 + 15 * 50, 0, Whole(0, 12)},
      {"kind 0 inner corners everywhere", 15, 0, Whole(0, 6)},
      {"kind 1 inner corners TL and BR", 1005, 0, {{{6, 6}, {1, 8}, {0, 9}, {7, 7}}}},
      {"kind 0 left edge with TR corner", 17, 0, {{{0, 2}, {1, 6}, {0, 3}, {1, 9}}}},
      {"kind 1 top edge", 1020, 0, {{{6, 4}, {7, 4}, {0, 9}, {1, 9}}}},
      {"kind 0 right edge with both corners", 27, 0, {{{0, 6}, {1, 2}, {0, 7}, {1, 3}}}},
      {"kind 0 bottom edge with TL corner", 29, 0, {{{0, 6}, {1, 8}, {0, 5}, {1, 5}}}},
      {"kind 1 left and right", 1032, 0, {{{6, 2}, {7, 2}, {6, 3}, {7, 3}}}},
      {"kind 0 top and bottom", 33, 0, {{{0, 4}, {1, 4}, {0, 5}, {1, 5}}}},
      {"kind 0 top-left outer with BR corner", 35, 0, {{{0, 0}, {1, 4}, {0, 3}, {1, 7}}}},
      {"kind 1 bottom-right outer with TL corner", 1039, 0, {{{6, 6}, {7, 2}, {6, 5}, {7, 1}}}},
      {"kind 0 closed on three sides", 44, 0, {{{0, 2}, {1, 2}, {0, 1}, {1, 1}}}},
      {"kind 1 all edges", 1046, 0, Whole(6, 0)},
      {"kind 0 variant 48 is plain", 48, 0, Whole(0, 8)},
      {"kind 1 icon is the outer corners", 1049, 0, Whole(6, 0)},
      {"kind 2 icon is its deep corners", 2049, 0, Whole(0, 12)},
      {"kind 2 edge pieces come from x 0", 2046, 0, Whole(0, 0)},
      {"deep mask applies over edges", 46 + 2 * 50, 0, {{{0, 0}, {1, 10}, {0, 1}, {1, 1}}}},
      {"second water frame", 1046, 24, Whole(8, 0)},
      {"third water frame", 1050, 48, {{{4, 10}, {5, 8}, {4, 9}, {5, 9}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Draw(c.TileId, c.Frame), c.Expected);
  }
}

// Each autotile takes 50 ids and uses a 6 x 8 cell block. Block 0 is at (0, 16), block 1 at (6,
// 16), block 4 at (12, 0) and block 11 at (18, 24).
TEST_F(ChipSetGraphic, ComposesAutotilesFromTheirBlock) {
  // Block cells: icon (0..1, 0..1), inner corners (4..5, 0..1), 3 x 3 frame of tiles in (0..5, 2..7).
  const TTileCase cases[] = {
      {"centre", 4000, 0, Whole(2, 20)},
      {"all inner corners", 4015, 0, Whole(4, 16)},
      {"inner corners TL and BL", 4009, 0, {{{4, 16}, {3, 20}, {4, 17}, {3, 21}}}},
      {"left edge with TR corner", 4017, 0, {{{0, 20}, {5, 16}, {0, 21}, {1, 21}}}},
      {"top edge with BR and BL", 4023, 0, {{{2, 18}, {3, 18}, {4, 17}, {5, 17}}}},
      {"right edge with TL", 4026, 0, {{{4, 16}, {5, 20}, {4, 21}, {5, 21}}}},
      {"bottom edge with TR", 4030, 0, {{{2, 22}, {5, 16}, {2, 23}, {3, 23}}}},
      {"left and right", 4032, 0, {{{0, 20}, {5, 20}, {0, 21}, {5, 21}}}},
      {"top and bottom", 4033, 0, {{{2, 18}, {3, 18}, {2, 23}, {3, 23}}}},
      {"top-left with BR corner", 4035, 0, {{{0, 18}, {1, 18}, {0, 19}, {5, 17}}}},
      {"top-right", 4036, 0, Whole(4, 18)},
      {"bottom-right with TL corner", 4039, 0, {{{4, 16}, {5, 22}, {4, 23}, {5, 23}}}},
      {"bottom-left", 4040, 0, Whole(0, 22)},
      {"open at the bottom", 4042, 0, {{{0, 18}, {5, 18}, {0, 19}, {5, 19}}}},
      {"open at the right", 4043, 0, {{{0, 18}, {1, 18}, {0, 23}, {1, 23}}}},
      {"open at the top", 4044, 0, {{{0, 22}, {5, 22}, {0, 23}, {5, 23}}}},
      {"open at the left", 4045, 0, {{{4, 18}, {5, 18}, {4, 23}, {5, 23}}}},
      {"closed all round", 4046, 0, {{{0, 18}, {5, 18}, {0, 23}, {5, 23}}}},
      {"variant 47 is the centre", 4047, 0, Whole(2, 20)},
      {"icon", 4049, 0, Whole(0, 16)},
      {"autotile 1 at (6, 16)", 4050 + 46, 0, Offset({{{0, 18}, {5, 18}, {0, 23}, {5, 23}}}, 6, 0)},
      {"autotile 4 at (12, 0)", 4200, 0, Whole(14, 4)},
      {"autotile 11 at (18, 24)", 4550 + 49, 0, Whole(18, 24)},
      {"frame counter does not move autotiles", 4000, 24, Whole(2, 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Draw(c.TileId, c.Frame), c.Expected);
  }
}

// Lower tiles fill six-wide columns, 16 tiles down, starting at cell 24. Lower 7 is at column 1,
// row 1, which is Whole(26, 2). Tiles from 96 on start the next column, and upper tiles continue
// it at row 8. Animated tile k uses cell column 6 + 2k, and frame f uses row 8 + 2f.
TEST_F(ChipSetGraphic, DrawsPlainTilesFromTheirColumns) {
  const TTileCase cases[] = {
      {"lower 0", 5000, 0, Whole(24, 0)},
      {"lower 7", 5007, 0, Whole(26, 2)},
      {"lower 95", 5095, 0, Whole(34, 30)},
      {"lower 96", 5096, 0, Whole(36, 0)},
      {"lower 143", 5143, 0, Whole(46, 14)},
      {"upper 0", 10000, 0, Whole(36, 16)},
      {"upper 47", 10047, 0, Whole(46, 30)},
      {"upper 48", 10048, 0, Whole(48, 0)},
      {"upper 143", 10143, 0, Whole(58, 30)},
      {"upper ids past the table show the last tile", 10200, 0, Whole(58, 30)},
      {"animated tile 0", 3000, 0, Whole(6, 8)},
      {"animated tile 1 at counter 18", 3050, 18, Whole(8, 14)},
      {"animated tile 2 at counter 30", 3149, 30, Whole(10, 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Draw(c.TileId, c.Frame), c.Expected);
  }
  // The origins are in pixels: cell (24, 0) is (192, 0) and cell (58, 30) is (464, 240).
  EXPECT_EQ(TQelChipSetGraphic::LowerTileOrigin(0), (TPoint{192, 0}));
  EXPECT_EQ(TQelChipSetGraphic::UpperTileOrigin(143), (TPoint{464, 240}));
}

// Type 0 cycles 0, 1, 2, 1 and the other types cycle 0, 1, 2. Speed 0 holds each frame for 24
// counts, while speeds 1 and 5 both give 12.
TEST_F(ChipSetGraphic, WaterCyclesAsSetAndAnimatedTilesStepEverySixCounts) {
  struct TCycle {
    int32_t Type, Speed, Step;
    std::array<int32_t, 8> Frames;
  } cycles[] = {
      {0, 0, 24, {0, 1, 2, 1, 0, 1, 2, 1}},
      {0, 1, 12, {0, 1, 2, 1, 0, 1, 2, 1}},
      {1, 0, 24, {0, 1, 2, 0, 1, 2, 0, 1}},
      {2, 5, 12, {0, 1, 2, 0, 1, 2, 0, 1}},
  };
  for (const auto& cycle : cycles) {
    record_.AnimationType = cycle.Type;
    record_.AnimationSpeed = cycle.Speed;
    for (int32_t k = 0; k < 8; ++k) {
      SCOPED_TRACE("type " + std::to_string(cycle.Type) + " speed " + std::to_string(cycle.Speed) + " step " +
                   std::to_string(k));
      // The whole step shows one frame: its first and last counter.
      EXPECT_EQ(Draw(0, int64_t{k} * cycle.Step), Whole(2 * cycle.Frames[k], 8));
      EXPECT_EQ(Draw(0, int64_t{k} * cycle.Step + cycle.Step - 1), Whole(2 * cycle.Frames[k], 8));
    }
  }
  for (int32_t counter = 0; counter < 48; ++counter)
    EXPECT_EQ(Draw(3100, counter), Whole(10, 8 + 2 * ((counter / 6) % 4))) << counter;
  // A counter that has run past the 32-bit range keeps cycling.
  record_.AnimationType = 0;
  record_.AnimationSpeed = 0;
  // The counter 2^31 gives 2^31 / 24 = 89478485, which is 1 mod 4, so frame 1 shows. This works
  // only if the counter is not cut to 32 bits.
  EXPECT_EQ(Draw(0, int64_t{INT32_MAX} + 1), Whole(2 * std::array{0, 1, 2, 1}[((int64_t{INT32_MAX} + 1) / 24) % 4], 8));
}

TEST_F(ChipSetGraphic, IdsOutsideTheTablesDrawNothingAndAreNeverSolid) {
  // 3150, 4600 and 5144 lie just past the 3 animated tiles, 12 autotiles and 144 lower tiles.
  // 20000 lies past the upper range, which 10200 and 19999 show still reaches that far.
  for (int32_t id : {-1, INT_MIN, 3150, 3999, 4600, 4999, 5144, 9999, 20000, 65535, INT_MAX}) {
    EXPECT_TRUE(DrawsNothing(id)) << id;
    EXPECT_FALSE(graphic_.IsTileSolid(id)) << id;
    EXPECT_TRUE(graphic_.SourceOf(id, 0).Empty) << id;
  }
  // The coordinate sheet has no index 0, so every lower kind is solid; upper tiles never are.
  for (int32_t id : {0, 1049, 2999, 3000, 3149, 4000, 4599, 5000, 5143}) EXPECT_TRUE(graphic_.IsTileSolid(id)) << id;
  for (int32_t id : {10000, 10143, 19999}) EXPECT_FALSE(graphic_.IsTileSolid(id)) << id;
}

TEST_F(ChipSetGraphic, AnalysisFindsClearAndSolidAreas) {
  TGlimraSheet sheet = CoordinateChipSet();
  // A single hole makes all three water kinds lose solidity.
  sheet.FillRect(RectOfSize(47, 127, 1, 1), 0);     // one hole in the water's centre column
  sheet.FillRect(RectOfSize(79, 64, 1, 1), 0);      // one in animated tile 1
  // The hole lies inside the 48 x 64 pixel block that starts at (96, 0), so only autotile 4 loses
  // solidity and autotile 5 keeps it.
  sheet.FillRect(RectOfSize(140, 60, 1, 1), 0);     // one in autotile 4, the block at (96, 0)
  sheet.FillRect(RectOfSize(192, 0, 16, 16), 0);    // lower tile 0 all clear
  sheet.FillRect(RectOfSize(208, 0, 1, 1), 0);      // lower tile 1 neither clear nor solid
  sheet.FillRect(RectOfSize(288, 128, 16, 16), 0);  // upper tile 0 clear
  graphic_.LoadSheet(sheet, "Holes");

  for (int32_t id : {0, 1000, 2000}) EXPECT_FALSE(graphic_.IsTileSolid(id)) << id;
  EXPECT_TRUE(graphic_.IsTileSolid(3000));
  EXPECT_FALSE(graphic_.IsTileSolid(3050));
  EXPECT_FALSE(graphic_.IsTileSolid(4200));
  EXPECT_TRUE(graphic_.IsTileSolid(4250));
  EXPECT_FALSE(graphic_.IsTileSolid(5000));
  EXPECT_FALSE(graphic_.IsTileSolid(5001));
  // TileInfo holds 18 entries before lower tile 0: 3 water kinds, 3 animated tiles and 12
  // autotiles. So lower tiles 0 and 1 are entries 18 and 19.
  EXPECT_TRUE(graphic_.TileInfo[18].Clear);
  EXPECT_FALSE(graphic_.TileInfo[19].Clear);
  EXPECT_TRUE(graphic_.UpperTileInfo[0].Clear);
  EXPECT_FALSE(graphic_.UpperTileInfo[1].Clear);

  // A clear tile is skipped on a transparent sheet and drawn (in index 0's colour) on an opaque one.
  graphic_.SetTransparent(true);
  EXPECT_TRUE(DrawsNothing(5000));
  EXPECT_TRUE(DrawsNothing(10000));
  EXPECT_FALSE(DrawsNothing(5001));
  graphic_.SetTransparent(false);
  EXPECT_FALSE(DrawsNothing(5000));
  // When the sheet is opaque, the clear tile copies its index 0 pixels.
  EXPECT_EQ(BoardIndex(board_, 20, 20), 0);
}

TEST_F(ChipSetGraphic, TranslucencySetsOpacityWithinRange) {
  // Opacity is 255 - 30 x level, clamped to [0, 255]. Level 9 would give -15 and reads 0, a
  // negative level gives 255, and INT_MAX reaches 0 without wrapping.
  for (auto [level, opacity] : {std::pair{0, 255}, {2, 195}, {7, 45}, {8, 15}, {9, 0}, {-3, 255}, {INT_MAX, 0}}) {
    graphic_.SetTranslucency(level);
    EXPECT_EQ(graphic_.Sheet.Opacity, opacity) << level;
  }
}

TEST_F(ChipSetGraphic, QuarteredTilesDrawAtOtherSizes) {
  // Size 32 scales every source by two; the composition is the same.
  TGlimraBoard big(64, 64);
  graphic_.DrawTile(big, 0, 0, 32, 1050, 0);
  TGlimraBoard small(16, 16);
  graphic_.DrawTile(small, 0, 0, 16, 1050, 0);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) ASSERT_EQ(big.ScanLine(y)[x], small.ScanLine(y / 2)[x / 2]) << x << "," << y;
}

TEST(ChipSetGraphicFiles, LoadsThePictureOnceAndRetriesAfterAFailure) {
  const auto folder = TempPath("kelvast_render_chipset");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "ChipSet");
  TProject project(folder.string());
  project.SetRuntimePackagePath("");

  TQelChipSetGraphic graphic(project);
  EXPECT_THROW(graphic.LoadImage("Field"), std::exception);
  // A failed load leaves FileName empty, so loading the same name later tries the file again.
  EXPECT_EQ(graphic.FileName, "");

  std::vector<uint8_t> pixels(480 * 256, 3), palette(768, 0);
  // The palette holds 256 three-byte entries, so byte 9 begins index 3's entry, giving the fill
  // index a non-black colour.
  palette[9] = 200;
  const auto png = MakeIndexedPng(480, 256, pixels, palette);
  std::ofstream(folder / "ChipSet" / "Field.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  TQelChipSetItem record;
  record.GraphicName = "Field";
  // SetChipSet loads the picture named by the record's GraphicName and refreshes the tile
  // analysis, so tiles filled with index 3 are solid.
  graphic.SetChipSet(&record);
  EXPECT_EQ(graphic.FileName, "Field");
  EXPECT_EQ(graphic.Sheet.Width(), 480);
  EXPECT_EQ(graphic.Sheet.ScanLine(100)[100], 3);
  EXPECT_TRUE(graphic.IsTileSolid(5000));

  // The same name again does not read the file.
  std::filesystem::remove(folder / "ChipSet" / "Field.png");
  // The file is gone, yet there is no throw: the same name is not read again.
  EXPECT_NO_THROW(graphic.LoadImage("Field"));
  EXPECT_TRUE(graphic.IsTileSolid(5000));
  // No record: an empty sheet, nothing solid.
  graphic.SetChipSet(nullptr);
  EXPECT_EQ(graphic.FileName, "");
  EXPECT_FALSE(graphic.IsTileSolid(5000));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kelvast::test
