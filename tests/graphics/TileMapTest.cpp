// The tile passes of the map view: scrolling, looping, small maps, star tiles, the panorama, hidden rows and substitution.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <tuple>
#include <memory>
#include <vector>

#include "RenderFixtures.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "graphics/GR_ChipSetLayers.h"
#include "graphics/GlimraBitmap.h"
#include "platform/Screenshot.h"

namespace kelvast::test {
namespace {

using Cells = std::array<TPoint, 4>;

constexpr uint16_t kBlack = 0;

// A map whose lower cell (x, y) shows plain tile (x + 7y) mod 144, so every screen cell tells where it came from.
std::unique_ptr<TQelMap> CountingMap(int32_t width, int32_t height, uint8_t scrollType) {
  auto owner = std::make_unique<TQelMap>();
  TQelMap& map = *owner;
  map.Width = width;
  map.Height = height;
  map.ScrollType = scrollType;
  map.LowerLayer.Resize(width, height);
  map.UpperLayer.Resize(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      map.LowerLayer.SetTileAt(x, y, static_cast<uint16_t>(5000 + (x + 7 * y) % 144));
  return owner;
}

int32_t CountingTile(int32_t x, int32_t y) { return 5000 + (x + 7 * y) % 144; }

class TileMap : public ::testing::Test {
 protected:
  void SetUp() override {
    TGlimraSheet sheet = CoordinateChipSet();
    sheet.FillRect(RectOfSize(288, 128, 16, 16), 0);  // upper tile 0 is empty, as in every chipset
    chipSet_.LoadSheet(sheet, "Coordinates");
    chipSet_.SetTransparent(true);
    chipSet_.ChipSet = &record_;
    board_.SetSize(320, 240);
  }
  void Draw(const TQelTileMapView& view, const TQelTileMapRenderer::TPanoramaCell& panorama = {}) {
    board_.Clear();
    renderer_.Prepare(view);
    renderer_.DrawLower(board_, chipSet_, panorama);
    renderer_.DrawUpper(board_, chipSet_);
  }
  TQelTileMapView View(const TQelMap& map, int32_t scrollX, int32_t scrollY) {
    TQelTileMapView view;
    view.Map = &map;
    view.ChipSet = &record_;
    view.ScrollX = scrollX;
    view.ScrollY = scrollY;
    return view;
  }
  // Every whole screen cell (column i, row j) at pixel (x0 + 16i, y0 + 16j) shows the tile of expected(i, j).
  void ExpectScreen(int32_t x0, int32_t y0, const std::function<int32_t(int32_t, int32_t)>& expected) {
    for (int32_t j = 0; y0 + 16 * j + 16 <= 240; ++j)
      for (int32_t i = 0; x0 + 16 * i + 16 <= 320; ++i)
        ASSERT_EQ(PlainTileOnBoard(board_, x0 + 16 * i, y0 + 16 * j), expected(i, j)) << "cell " << i << "," << j;
  }

  TQelChipSetItem record_;
  const TProject project_;
  TQelChipSetGraphic chipSet_{project_};
  TQelTileMapRenderer renderer_;
  TGlimraBoard board_;
};

TEST_F(TileMap, ScrolledMapShowsTheCellsAtItsScrollPosition) {
  // A 40 x 30 map with the party at (30, 20) scrolls to 5120 / 3328: tile (20, 13) at the top-left.
  auto map = CountingMap(40, 30, 0);
  Draw(View(*map, 5120, 3328));
  EXPECT_EQ(renderer_.FirstCell(), (TPoint{20, 13}));
  EXPECT_EQ(renderer_.PixelOffset(), (TPoint{0, 0}));
  ExpectScreen(0, 0, [](int32_t i, int32_t j) { return CountingTile(20 + i, 13 + j); });

  // 37 pixels right and 21 down: tile (2, 1) starts at (-5, -5) on screen.
  Draw(View(*map, 37 * 16, 21 * 16));
  EXPECT_EQ(renderer_.PixelOffset(), (TPoint{5, 5}));
  ExpectScreen(11, 11, [](int32_t i, int32_t j) { return CountingTile(3 + i, 2 + j); });

  // A shake of 3 pixels moves the whole view 3 pixels right.
  TQelTileMapView shaken = View(*map, 37 * 16, 21 * 16);
  shaken.ShakeX = 3;
  Draw(shaken);
  EXPECT_EQ(renderer_.PixelOffset(), (TPoint{2, 5}));
  ExpectScreen(14, 11, [](int32_t i, int32_t j) { return CountingTile(3 + i, 2 + j); });
}

TEST_F(TileMap, LoopingMapsWrapInEachDirection) {
  struct TLoopCase {
    const char* What;
    int32_t Width, Height;
    uint8_t ScrollType;
    int32_t ScrollX, ScrollY;
  } cases[] = {
      {"horizontal seam", 25, 20, 2, 15 * 256, 2 * 256},
      {"vertical seam", 30, 18, 1, 3 * 256, 10 * 256},
      {"both seams", 24, 17, 3, 20 * 256, 12 * 256},
      {"a map narrower than the screen repeats", 6, 40, 2, 4 * 256, 0},
      {"a map lower than the screen repeats", 30, 4, 1, 0, 3 * 256},
      {"tiny in both directions", 3, 2, 3, 2 * 256, 1 * 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    auto map = CountingMap(c.Width, c.Height, c.ScrollType);
    Draw(View(*map, c.ScrollX, c.ScrollY));
    const bool wrapH = c.ScrollType >= 2, wrapV = c.ScrollType & 1;
    const int32_t x0 = c.ScrollX / 256, y0 = c.ScrollY / 256;
    ExpectScreen(0, 0, [&](int32_t i, int32_t j) {
      int32_t x = x0 + i, y = y0 + j;
      if (wrapH) x %= c.Width;
      if (wrapV) y %= c.Height;
      return x < c.Width && y < c.Height ? CountingTile(x, y) : -1;
    });
  }
  // Half a tile before the seam: the last column's right half, then column 0.
  auto map = CountingMap(25, 20, 2);
  Draw(View(*map, 24 * 256 + 8 * 16, 0));
  EXPECT_EQ(PlainTileOnBoard(board_, 8, 0), CountingTile(0, 0));
  EXPECT_EQ(DecodeCell(board_, 0, 0).value_or(TPoint{-1, -1}),
            (TPoint{TQelChipSetGraphic::LowerTileOrigin(CountingTile(24, 0) - 5000).X / 8 + 1,
                    TQelChipSetGraphic::LowerTileOrigin(CountingTile(24, 0) - 5000).Y / 8}));
}

TEST_F(TileMap, SmallMapsAreDrawnWhereTheirScrollPutsThem) {
  // A 10 x 8 map: the scroll bound is negative, so the map sits at the bottom right;
  // a negative wish gives scroll 0 and the map sits at the top left.
  auto map = CountingMap(10, 8, 0);
  Draw(View(*map, 10 * 256 - 5120, 8 * 256 - 3840));
  EXPECT_EQ(renderer_.FirstCell(), (TPoint{-10, -7}));
  EXPECT_TRUE(Untouched(board_, TRect(0, 0, 160, 240), kBlack));
  EXPECT_TRUE(Untouched(board_, TRect(0, 0, 320, 112), kBlack));
  ExpectScreen(160, 112, [](int32_t i, int32_t j) { return CountingTile(i, j); });

  Draw(View(*map, 0, 0));
  ExpectScreen(0, 0, [](int32_t i, int32_t j) { return i < 10 && j < 8 ? CountingTile(i, j) : -1; });
  EXPECT_TRUE(Untouched(board_, TRect(160, 0, 320, 240), kBlack));
  EXPECT_TRUE(Untouched(board_, TRect(0, 128, 320, 240), kBlack));
}

TEST_F(TileMap, StarTilesWaitForTheUpperPass) {
  auto map = CountingMap(20, 15, 0);
  // Tiles 140..142 appear nowhere else on the map.
  // Cell (1, 1): plain lower, empty upper. Cell (2, 1): star lower under an
  // ordinary upper. Cell (3, 1): ordinary lower under a star upper.
  map->LowerLayer.SetTileAt(1, 1, 5140);
  map->LowerLayer.SetTileAt(2, 1, 5141);
  map->UpperLayer.SetTileAt(2, 1, 10003);
  map->LowerLayer.SetTileAt(3, 1, 5142);
  map->UpperLayer.SetTileAt(3, 1, 10004);
  record_.LowerPassability[18 + 141] |= kChipAbove;
  record_.UpperPassability[4] |= kChipAbove;

  renderer_.Prepare(View(*map, 0, 0));
  board_.Clear();
  renderer_.DrawLower(board_, chipSet_);
  EXPECT_EQ(PlainTileOnBoard(board_, 16, 16), 5140);
  EXPECT_EQ(PlainTileOnBoard(board_, 32, 16), 10003);
  EXPECT_EQ(PlainTileOnBoard(board_, 48, 16), 5142);
  // Characters come between the passes; the star pass covers them.
  board_.FillRect(TRect(0, 0, 320, 240), RgbColor(255, 255, 255));
  renderer_.DrawUpper(board_, chipSet_);
  EXPECT_TRUE(Untouched(board_, RectOfSize(16, 16, 16, 16), 0xFFFF));
  EXPECT_EQ(PlainTileOnBoard(board_, 32, 16), 5141);
  EXPECT_EQ(PlainTileOnBoard(board_, 48, 16), 10004);
  int32_t covered = 0;
  for (int32_t y = 0; y < 240; y += 16)
    for (int32_t x = 0; x < 320; x += 16) covered += !Untouched(board_, RectOfSize(x, y, 16, 16), 0xFFFF);
  EXPECT_EQ(covered, 2);

  // Without a chipset record nothing counts as a star tile.
  TQelTileMapView noRecord = View(*map, 0, 0);
  noRecord.ChipSet = nullptr;
  Draw(noRecord);
  EXPECT_EQ(PlainTileOnBoard(board_, 32, 16), 10003);
  EXPECT_EQ(PlainTileOnBoard(board_, 48, 16), 10004);
}

TEST_F(TileMap, PanoramaShowsOnlyWhereTheLowerTileLetsItThrough) {
  TGlimraSheet sheet = CoordinateChipSet();
  sheet.FillRect(RectOfSize(368, 112, 1, 1), 0);  // lower tile 143 has one see-through pixel
  chipSet_.LoadSheet(sheet, "Holes");
  auto map = CountingMap(12, 10, 0);
  for (auto [x, y] : {std::pair{0, 0}, {3, 2}, {11, 9}}) map->LowerLayer.SetTileAt(x, y, 5143);

  std::vector<TPoint> calls;
  Draw(View(*map, 0, 0), [&](int32_t x, int32_t y) {
    calls.push_back({x, y});
    // The panorama comes first: the tile's pixels must still be untouched here.
    EXPECT_TRUE(Untouched(board_, RectOfSize(x, y, 16, 16), kBlack));
  });
  EXPECT_EQ(calls, (std::vector<TPoint>{{0, 0}, {48, 32}, {176, 144}}));
}

TEST_F(TileMap, RowsBehindAnOpaqueMessageWindowAreSkipped) {
  auto map = CountingMap(40, 30, 0);
  struct TBandCase {
    EMessageBand Band;
    int32_t FirstHidden, LastHidden;  // screen rows (16 pixels) left out
  } cases[] = {
      {EMessageBand::None, -1, -2},
      {EMessageBand::Top, 0, 4},
      {EMessageBand::Middle, 5, 9},
      {EMessageBand::Bottom, 10, 14},
  };
  for (const auto& c : cases) {
    TQelTileMapView view = View(*map, 0, 0);
    view.HiddenBand = c.Band;
    Draw(view);
    for (int32_t row = 0; row < 15; ++row) {
      const bool hidden = row >= c.FirstHidden && row <= c.LastHidden;
      EXPECT_EQ(Untouched(board_, RectOfSize(0, row * 16, 320, 16), kBlack), hidden)
          << "band " << static_cast<int>(c.Band) << " row " << row;
    }
  }
  // With a 4-pixel offset the top band keeps the row starting at y 76, which it does not hide completely.
  TQelTileMapView view = View(*map, 0, 4 * 16);
  view.HiddenBand = EMessageBand::Top;
  Draw(view);
  EXPECT_TRUE(Untouched(board_, TRect(0, 0, 320, 76), kBlack));
  EXPECT_EQ(PlainTileOnBoard(board_, 0, 76), CountingTile(0, 5));
  // Star tiles are drawn on every row.
  auto starMap = CountingMap(20, 15, 0);
  starMap->UpperLayer.SetTileAt(0, 0, 10004);
  record_.UpperPassability[4] |= kChipAbove;
  view = View(*starMap, 0, 0);
  view.HiddenBand = EMessageBand::Top;
  Draw(view);
  EXPECT_EQ(PlainTileOnBoard(board_, 0, 0), 10004);
}

TEST_F(TileMap, SubstitutionReplacesOnlyTheTilesItCovers) {
  auto map = CountingMap(4, 1, 0);
  map->LowerLayer.SetTileAt(0, 0, 5003);
  map->LowerLayer.SetTileAt(1, 0, 5144);  // past the lower table
  map->LowerLayer.SetTileAt(2, 0, 4046);  // autotiles are never substituted
  map->LowerLayer.SetTileAt(3, 0, 5010);
  map->UpperLayer.SetTileAt(0, 0, 10002);
  map->UpperLayer.SetTileAt(1, 0, 10150);  // past the upper table
  std::array<uint8_t, 144> lower{}, upper{};
  for (int i = 0; i < 144; ++i) lower[i] = upper[i] = static_cast<uint8_t>(i);
  lower[3] = 7;
  lower[46] = 99;
  lower[10] = 200;  // a substitute past the table
  upper[2] = 9;
  TQelTileMapView view = View(*map, 0, 0);
  view.LowerSubstitution = &lower;
  view.UpperSubstitution = &upper;
  EXPECT_EQ(MapLowerTileAt(view, 0, 0), 5007);
  EXPECT_EQ(MapLowerTileAt(view, 1, 0), 5144);
  EXPECT_EQ(MapLowerTileAt(view, 2, 0), 4046);
  EXPECT_EQ(MapLowerTileAt(view, 3, 0), 5200);
  EXPECT_EQ(MapUpperTileAt(view, 0, 0), 10009);
  EXPECT_EQ(MapUpperTileAt(view, 1, 0), 10150);
  EXPECT_EQ(MapLowerTileAt(view, 4, 0), -1);
  EXPECT_EQ(MapLowerTileAt(view, -1, 0), -1);
  EXPECT_EQ(MapLowerTileAt(view, 0, 1), -1);
  // A substitute past the table draws nothing.
  Draw(view);
  EXPECT_TRUE(Untouched(board_, RectOfSize(48, 0, 16, 16), kBlack));
  EXPECT_EQ(PlainTileOnBoard(board_, 0, 0), 10009);
  // No map: nothing at all.
  EXPECT_EQ(MapLowerTileAt(TQelTileMapView{}, 0, 0), -1);
}

TEST_F(TileMap, WaterOnTheMapFollowsTheFrameCounter) {
  auto map = CountingMap(20, 15, 0);
  map->LowerLayer.SetTileAt(0, 0, 0);
  for (auto [counter, cellX] : {std::pair{0, 0}, {24, 2}, {48, 4}, {72, 2}, {96, 0}}) {
    TQelTileMapView view = View(*map, 0, 0);
    view.FrameCount = counter;
    Draw(view);
    EXPECT_EQ(DecodeCell(board_, 0, 0).value_or(TPoint{-1, -1}), (TPoint{cellX, 8})) << counter;
  }
}

TEST_F(TileMap, AScreenshotOfWaterAndAutotilesDecodesBackIntoTheirCells) {
  // Every water shape and deep mask and every autotile shape somewhere on a looping map.
  auto map = CountingMap(37, 23, 3);
  std::mt19937 random(5);
  for (int32_t y = 0; y < 23; ++y)
    for (int32_t x = 0; x < 37; ++x)
      map->LowerLayer.SetTileAt(x, y, static_cast<uint16_t>(random() % 2 ? random() % 3000 : 4000 + random() % 600));
  record_.AnimationSpeed = 1;
  const auto path = std::filesystem::path(TempPath("kelvast_render_tiles")) += ".png";
  for (auto [scrollX, scrollY, counter] : {std::tuple{0, 0, 0}, {30 * 256 + 5 * 16, 20 * 256 + 9 * 16, 12},
                                           {11 * 256, 7 * 256 + 16, 24}, {36 * 256 + 15 * 16, 22 * 256 + 15 * 16, 36}}) {
    SCOPED_TRACE("scroll " + std::to_string(scrollX) + "," + std::to_string(scrollY) + " counter " +
                 std::to_string(counter));
    TQelTileMapView view = View(*map, scrollX, scrollY);
    view.FrameCount = counter;
    Draw(view);
    WriteScreenshotPng(board_, path.string());
    TGlimraBitmap shot;
    LoadImageFile(shot, path.string());
    ASSERT_EQ(shot.PixelFormat, TGlimraPixelFormat::Bgr24);
    // Back to 5-6-5: the screenshot widened each channel by repeating its top bits.
    TGlimraBoard decoded(shot.Width, shot.Height);
    for (int32_t y = 0; y < shot.Height; ++y)
      for (int32_t x = 0; x < shot.Width; ++x) {
        const uint8_t* bgr = shot.ScanLine(y) + 3 * x;
        decoded.ScanLine(y)[x] = Pixel565(bgr[2] >> 3, bgr[1] >> 2, bgr[0] >> 3);
      }
    const TPoint offset = renderer_.PixelOffset(), first = renderer_.FirstCell();
    for (int32_t row = 0; row < 16; ++row)
      for (int32_t column = 0; column < 21; ++column) {
        const int32_t x = column * 16 - offset.X, y = row * 16 - offset.Y;
        if (x < 0 || y < 0 || x + 16 > 320 || y + 16 > 240) continue;
        const int32_t id = MapLowerTileAt(view, first.X + column, first.Y + row);
        const TQelTileSource source = chipSet_.SourceOf(id, counter);
        Cells expected = source.Cells;
        if (!source.Composed) expected = Cells{{source.Cells[0], {source.Cells[0].X + 1, source.Cells[0].Y},
                                                {source.Cells[0].X, source.Cells[0].Y + 1},
                                                {source.Cells[0].X + 1, source.Cells[0].Y + 1}}};
        ASSERT_EQ(DecodeTile(decoded, x, y), expected) << "tile " << id << " at screen " << x << "," << y;
      }
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace kelvast::test
