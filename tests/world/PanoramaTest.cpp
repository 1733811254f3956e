// The panorama: proportional and half-speed following of the map, its own scrolling, the repeated border and the cells drawn behind the tiles.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScreenFixture.h"
#include "world/LGD_Panorama.h"

namespace kelvast::test {
namespace {

// A pixel's index names its place within a 32 x 8 block.
uint8_t SkyIndex(uint32_t x, uint32_t y) { return static_cast<uint8_t>(x % 32 + 32 * (y % 8)); }

// Fixture writing a panorama image with the SkyIndex pattern and enabling it on the map record
// before Enter sets the map up.
class PanoramaTest : public ScreenTest {
 protected:
  void UsePanorama(const std::string& name, uint32_t width, uint32_t height) {
    WriteIndexedPng(MediaPath("Panorama", name), width, height, SkyIndex);
    map_.PanoramaEnabled = 1;
    map_.PanoramaName = name;
  }
  // OffsetX is kept in 1/32 of a pixel; the division truncates to whole pixels.
  int32_t PixelsX() const { return panorama_.OffsetX / 32; }
};

TEST_F(PanoramaTest, AFixedPanoramaCrossesItsExtraWidthWhileTheMapCrossesItsOwn) {
  // 480 pixels on a 40-tile map: a = 320, b = 160, so the whole scroll moves it 160 pixels.
  BuildMap(40, 15);
  UsePanorama("Sky", 480, 240);
  Enter(0, 7);
  ASSERT_EQ(gameMap_.ScrollX, 0);
  EXPECT_EQ(panorama_.Width, 480);
  EXPECT_EQ(PixelsX(), 0);
  struct {
    int32_t ScrollX;
    int32_t Pixels;
  } steps[] = {{256, 8}, {2560, 80}, {5120 - 16, 159}, {5120, 160}};
  for (const auto& s : steps) {
    // Scrolls by the difference so each step lands exactly on the listed scroll.
    gameMap_.ScrollRight(s.ScrollX - gameMap_.ScrollX);
    ASSERT_EQ(gameMap_.ScrollX, s.ScrollX);
    EXPECT_EQ(PixelsX(), s.Pixels) << s.ScrollX;
  }
  // ScrollRight reports false at the edge and the panorama stays at 160.
  EXPECT_FALSE(gameMap_.ScrollRight(256)) << "the map's edge";
  EXPECT_EQ(PixelsX(), 160);
  gameMap_.ScrollLeft(5120);
  EXPECT_EQ(PixelsX(), 0);
  // The map is one screen high: nothing to cross vertically.
  EXPECT_EQ(panorama_.OffsetY, 0);
}

TEST_F(PanoramaTest, AFixedPanoramaNarrowerThanTheScreenStays) {
  BuildMap(40, 30);
  // A 200-pixel image is narrower than the 320-pixel screen, so it never moves however far the map
  // scrolls.
  UsePanorama("Small", 200, 100);
  Enter(39, 29);
  EXPECT_GT(gameMap_.ScrollX, 0);
  EXPECT_EQ(panorama_.OffsetX, 0);
  EXPECT_EQ(panorama_.OffsetY, 0);
}

TEST_F(PanoramaTest, ALoopingPanoramaFollowsAtHalfTheMapsSpeed) {
  BuildMap(60, 40);
  UsePanorama("Sky", 480, 240);
  map_.PanoramaLoopH = 1;
  map_.PanoramaLoopV = 1;
  Enter(10, 7);
  // Set up at the scroll: offsets in 1/32 pixel equal to the scroll in 1/16.
  EXPECT_EQ(panorama_.OffsetX, gameMap_.ScrollX % (480 * 32));
  const int32_t startX = panorama_.OffsetX;
  const int32_t startY = panorama_.OffsetY;
  // 512 in 1/16 is 32 map pixels; the same 512 in 1/32 is 16 panorama pixels, half the map's
  // movement.
  gameMap_.ScrollRight(16 * 32);  // 32 pixels
  EXPECT_EQ(panorama_.OffsetX - startX, 16 * 32) << "16 pixels";
  gameMap_.ScrollDown(16 * 10);
  EXPECT_EQ(panorama_.OffsetY - startY, 16 * 10);
  gameMap_.ScrollLeft(16 * 20);
  EXPECT_EQ(panorama_.OffsetX, startX + 16 * 32 - 16 * 20);
}

TEST_F(PanoramaTest, AutoScrollMovesBySpeedSquaredInThirtySecondsOfAPixel) {
  struct {
    int32_t Speed;
    bool Loops, Scrolls;
    int32_t PerFrame;
  } cases[] = {
      {3, true, true, -9},  {-3, true, true, 9}, {8, true, true, -64}, {1, true, true, -1},
      {0, true, true, 0},   {3, false, true, 0}, {3, true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Speed);
    BuildMap(20, 15);
    UsePanorama("Sky", 480, 240);
    map_.PanoramaLoopH = c.Loops;
    map_.PanoramaAutoH = c.Scrolls;
    map_.PanoramaSpeedH = c.Speed;
    map_.PanoramaLoopV = c.Loops;
    map_.PanoramaAutoV = c.Scrolls;
    // The vertical speed is negated, which is why the vertical expectation has the opposite sign.
    map_.PanoramaSpeedV = -c.Speed;
    Enter(0, 0);
    panorama_.SetOffsetX(32 * 100);
    panorama_.SetOffsetY(32 * 100);
    // 32 frames turn each per-frame amount in 1/32 pixel into whole pixels: speed 3 moves 9
    // pixels.
    for (int32_t frame = 0; frame < 32; ++frame) panorama_.AutoScroll();
    EXPECT_EQ(panorama_.OffsetX, 32 * 100 + 32 * c.PerFrame);
    EXPECT_EQ(panorama_.OffsetY, 32 * 100 - 32 * c.PerFrame);
  }
  // Offsets wrap within the image.
  panorama_.SetOffsetX(-1);
  EXPECT_EQ(panorama_.OffsetX, 480 * 32 - 1);
  // The argument is 64-bit; five whole widths plus 7 wrap to 7.
  panorama_.SetOffsetX(int64_t{480} * 32 * 5 + 7);
  EXPECT_EQ(panorama_.OffsetX, 7);
}

TEST_F(PanoramaTest, TheSheetRepeatsTheFirstColumnsAndRowsPastItsEdges) {
  const std::pair<uint32_t, uint32_t> sizes[] = {{40, 24}, {8, 5}};
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(w);
    BuildMap(20, 15);
    UsePanorama("Edge" + std::to_string(w), w, h);
    Enter(0, 0);
    ASSERT_EQ(panorama_.Width, static_cast<int32_t>(w));
    // The sheet has 16 extra columns and rows repeating from the image's start; the 8 x 5 image
    // repeats more than once, hence x % w and y % h.
    ASSERT_EQ(panorama_.Sheet.Width(), static_cast<int32_t>(w) + 16);
    ASSERT_EQ(panorama_.Sheet.Height(), static_cast<int32_t>(h) + 16);
    for (uint32_t y = 0; y < h + 16; ++y)
      for (uint32_t x = 0; x < w + 16; ++x)
        ASSERT_EQ(panorama_.Sheet.ScanLine(static_cast<int32_t>(y))[x], SkyIndex(x % w, y % h)) << x << "," << y;
  }
}

TEST_F(PanoramaTest, ACellShowsThePieceAtTheOffsetLessTheShake) {
  BuildMap(20, 15);
  UsePanorama("Sky", 40, 24);
  map_.PanoramaLoopH = 1;
  map_.PanoramaLoopV = 1;
  Enter(0, 0);
  struct {
    int32_t OffsetX, OffsetY, X, Y, ShakeX, ShakeY;
  } cases[] = {
      {0, 0, 0, 0, 0, 0},
      {32 * 7 + 31, 32 * 3, 16, 32, 0, 0},
      {32 * 39, 32 * 23, 304, 224, 0, 0},
      {0, 0, -13, -16, 5, 0},   // left of the screen with a shake: still inside the sheet
      {32 * 2, 0, 0, 0, 11, -4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.X << "," << c.Y << " shake " << c.ShakeX);
    panorama_.SetOffsetX(c.OffsetX);
    panorama_.SetOffsetY(c.OffsetY);
    TGlimraBoard board(320, 240);
    panorama_.DrawCell(board, c.X, c.Y, c.ShakeX, c.ShakeY);
    // Adding 40 before the first modulo and again after it keeps the result in 0..39 for negative
    // screen positions. For the second case, 7 whole pixels plus X 16 gives left 23, and 3 + 32
    // gives top 35 % 24 = 11.
    const int64_t left = ((c.OffsetX / 32 + 40 + c.X - c.ShakeX) % 40 + 40) % 40;
    const int64_t top = ((c.OffsetY / 32 + 24 + c.Y - c.ShakeY) % 24 + 24) % 24;
    for (int32_t j = 0; j < 16; ++j)
      for (int32_t i = 0; i < 16; ++i) {
        const int32_t x = c.X + i, y = c.Y + j;
        // Pixels of the cell that fall off the board are skipped.
        if (x < 0 || y < 0 || x >= 320 || y >= 240) continue;
        ASSERT_EQ(board.ScanLine(y)[x],
                  DistinctPixel(SkyIndex(static_cast<uint32_t>((left + i) % 40), static_cast<uint32_t>((top + j) % 24))))
            << i << "," << j;
      }
  }
}

TEST_F(PanoramaTest, NothingIsDrawnWithoutAPanorama) {
  BuildMap(20, 15);
  Enter(0, 0);
  EXPECT_EQ(panorama_.Width, 0);
  EXPECT_EQ(panorama_.Sheet.Width(), 0);
  // Without a panorama the offset stays 0, since the wrap width is 0.
  panorama_.SetOffsetX(500);
  EXPECT_EQ(panorama_.OffsetX, 0);
  TGlimraBoard board(320, 240);
  board.FillRect(board.BoundsRect(), RgbColor(255, 255, 255));
  panorama_.DrawCell(board, 0, 0, 0, 0);
  // The white fill is untouched, so DrawCell drew nothing.
  EXPECT_EQ(board.ScanLine(0)[0], 0xFFFF);
}

TEST_F(PanoramaTest, AMissingPictureRaisesOnMapSetUp) {
  BuildMap(20, 15);
  map_.PanoramaEnabled = 1;
  map_.PanoramaName = "Gone";
  EXPECT_THROW(Enter(0, 0), std::exception);
}

TEST_F(PanoramaTest, ANewNameIsReadOnlyWhenItDiffers) {
  BuildMap(20, 15);
  UsePanorama("Sky", 480, 240);
  WriteIndexedPng(MediaPath("Panorama", "Dusk"), 64, 32, SkyIndex);
  map_.PanoramaLoopH = 1;
  Enter(0, 0);
  panorama_.SetOffsetX(32 * 300);
  // The same name: the file is not read again (it is gone), only the override is kept.
  std::filesystem::remove(MediaPath("Panorama", "Sky"));
  EXPECT_NO_THROW(panorama_.ChangeName("Sky"));
  EXPECT_EQ(gameMap_.PanoramaNameOverride, "Sky");
  EXPECT_EQ(panorama_.Width, 480);
  // Another name: read, and the offset wraps into the new width.
  gameMap_.SetPanoramaLoop(true, false);
  panorama_.ChangeName("Dusk");
  EXPECT_EQ(panorama_.Width, 64);
  EXPECT_EQ(panorama_.Height, 32);
  // 9600 % 2048 = 1408: the old offset of 300 pixels wrapped into the 64-pixel width.
  EXPECT_EQ(panorama_.OffsetX, 32 * 300 % (64 * 32));
}

TEST_F(PanoramaTest, OnlyTheRecordsEndIsSavedAndReadingItReloads) {
  BuildMap(20, 15);
  UsePanorama("Sky", 40, 24);
  Enter(0, 0);
  const auto bytes = panorama_.Encode();
  // The stream is a single zero byte; the picture comes from the map again when it is read.
  EXPECT_EQ(bytes, std::vector<uint8_t>{0});
  TQelgPanorama loaded(world_);
  EXPECT_EQ(loaded.Width, 0);
  TByteReader reader(bytes);
  loaded.ReadFromStream(reader);
  EXPECT_EQ(loaded.Width, 40);
  // Sheet height includes the 16 repeated rows.
  EXPECT_EQ(loaded.Sheet.Height(), 24 + 16);
}

}  // namespace
}  // namespace kelvast::test
