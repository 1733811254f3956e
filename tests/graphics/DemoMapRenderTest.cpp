// The demo game's maps drawn with its real chipset and sprites: every tile id is drawable, water animates only where water is, star tiles cover characters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "data/CatalogJson.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "data/Project.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_ChipSet.h"
#include "graphics/GR_ChipSetLayers.h"
#include "platform/Screenshot.h"

namespace kelvast {
namespace {

// Both paths lie under the build directory; SetUp skips every test when either one is missing.
const std::filesystem::path kProject = std::filesystem::path(KELVAST_BINARY_DIR) / "demo" / "project";
const std::filesystem::path kChipSetJson =
    std::filesystem::path(KELVAST_BINARY_DIR) / "demo" / "generated" / "ChipSetWorld.json";

class DemoMapRender : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping instead of failing lets the suite pass where the demo target was not built.
    if (!std::filesystem::exists(kChipSetJson) || !std::filesystem::exists(kProject / "Map0001.qmu"))
      GTEST_SKIP() << "the demo game is not built (target kelvast_demo)";
    std::ifstream in(kChipSetJson);
    const auto document = nlohmann::ordered_json::parse(in);
    // The chipset record is read from the generated JSON's "TQelChipSetItem" object. The graphic
    // and every view keep pointers to record_, and it is declared first, so it is destroyed after
    // them.
    RecordFromJson(record_, document.at("TQelChipSetItem"));
    chipSet_.SetChipSet(&record_);
    chipSet_.SetTransparent(true);
    // 320 by 240 pixels holds 20 by 15 cells of 16 pixels, the screen size that Screens steps by.
    board_.SetSize(320, 240);
  }
  // The whole map, one screen at a time, as lists of (scroll x, scroll y).
  std::vector<std::pair<int32_t, int32_t>> Screens(const TQelMap& map) {
    std::vector<std::pair<int32_t, int32_t>> screens;
    // Screens step 20 cells across and 15 down. The last screen in each direction is pulled back
    // to sit flush with the map edge, so width 50 gives x 0, 20 and 30. A map narrower than 20
    // gets a single column at 0. Scroll values are cell indices times 256, and the tests divide by
    // 256 to get the cell back.
    for (int32_t y = 0; y < std::max(map.Height, 15); y += 15)
      for (int32_t x = 0; x < std::max(map.Width, 20); x += 20)
        screens.emplace_back(std::min(x, std::max(map.Width - 20, 0)) * 256, std::min(y, std::max(map.Height - 15, 0)) * 256);
    return screens;
  }
  TQelTileMapView View(const TQelMap& map, int32_t scrollX, int32_t scrollY, int64_t frame) {
    TQelTileMapView view;
    view.Map = &map;
    view.ChipSet = &record_;
    view.ScrollX = scrollX;
    view.ScrollY = scrollY;
    view.FrameCount = frame;
    return view;
  }
  // Clearing first keeps the previous screen from showing through. The upper pass runs after the
  // lower one so that it draws over it.
  void DrawMap(const TQelTileMapView& view) {
    board_.Clear();
    renderer_.Prepare(view);
    renderer_.DrawLower(board_, chipSet_);
    renderer_.DrawUpper(board_, chipSet_);
  }
  // Compares one 16-by-16 cell at pixel (x, y) in two boards.
  bool CellsEqual(const TGlimraBoard& a, const TGlimraBoard& b, int32_t x, int32_t y) {
    for (int32_t j = 0; j < 16; ++j)
      for (int32_t i = 0; i < 16; ++i)
        if (a.ScanLine(y + j)[x + i] != b.ScanLine(y + j)[x + i]) return false;
    return true;
  }

  TQelChipSetItem record_;
  // project_ is declared before chipSet_, which is built from it, so it is constructed first.
  const TProject project_{kProject.string()};
  TQelChipSetGraphic chipSet_{project_};
  TQelTileMapRenderer renderer_;
  TGlimraBoard board_;
};

TEST_F(DemoMapRender, EveryTileOfEveryMapIsOneTheRendererDraws) {
  for (int32_t id = 1; id <= 5; ++id) {
    TQelMap map;
    map.LoadFile((kProject / TQelMap::FileName(id)).string());
    std::set<int32_t> undrawable;
    for (int32_t y = 0; y < map.Height; ++y)
      for (int32_t x = 0; x < map.Width; ++x) {
        const int32_t lower = map.LowerLayer.TileAt(x, y), upper = map.UpperLayer.TileAt(x, y);
        // A negative kind means the chip graphic has no drawing for that id.
        if (TQelChipSetGraphic::LowerKindOf(lower) < 0) undrawable.insert(lower);
        if (TQelChipSetGraphic::UpperKindOf(upper) < 0) undrawable.insert(upper);
      }
    // The streamed message is evaluated only when the expectation fails, so begin() is
    // dereferenced only on a non-empty set.
    EXPECT_TRUE(undrawable.empty()) << "map " << id << " first bad id " << *undrawable.begin();
    // Each screen of the map: every cell inside the map is drawn; nothing the chipset calls solid lets black through.
    for (auto [sx, sy] : Screens(map)) {
      DrawMap(View(map, sx, sy, 0));
      // The loops stop at the map size, so a map smaller than a screen checks only its own cells.
      for (int32_t j = 0; j < std::min(map.Height, 15); ++j)
        for (int32_t i = 0; i < std::min(map.Width, 20); ++i) {
          const int32_t lower = map.LowerLayer.TileAt(sx / 256 + i, sy / 256 + j);
          // Only tiles the chipset calls solid are checked; others may let black through.
          if (!chipSet_.IsTileSolid(lower)) continue;
          int32_t black = 0;
          for (int32_t py = 0; py < 16; ++py)
            for (int32_t px = 0; px < 16; ++px) black += board_.ScanLine(j * 16 + py)[i * 16 + px] == 0;
          // 256 black pixels would mean the cell's solid tile drew nothing.
          ASSERT_LT(black, 256) << "map " << id << " cell " << sx / 256 + i << "," << sy / 256 + j;
        }
    }
  }
}

TEST_F(DemoMapRender, WaterAndAnimatedTilesMoveAndNothingElseDoes) {
  TQelMap map;
  map.LoadFile((kProject / TQelMap::FileName(1)).string());
  int32_t waterCells = 0;
  for (auto [sx, sy] : Screens(map)) {
    DrawMap(View(map, sx, sy, 0));
    // A copy of the frame-0 board that later frames are compared against.
    const TGlimraBoard first = board_;
    // Frame 96 closes the water cycle (0, 1, 2, 1) and the animated tiles' four steps.
    DrawMap(View(map, sx, sy, 96));
    // Frame 96 must equal frame 0 pixel for pixel, which shows both cycles back at their start.
    EXPECT_TRUE(std::equal(first.Pixels().begin(), first.Pixels().end(), board_.Pixels().begin()));
    // Counter 6 moves only the animated tiles; counter 24 only the water (the tiles are back at their first step).
    for (const int64_t counter : {6, 24}) {
      DrawMap(View(map, sx, sy, counter));
      for (int32_t j = 0; j < std::min(map.Height, 15); ++j)
        for (int32_t i = 0; i < std::min(map.Width, 20); ++i) {
          const int32_t lower = map.LowerLayer.TileAt(sx / 256 + i, sy / 256 + j);
          // Lower ids below 3000 are water and ids 3000 to 3149 are animated tiles; the
          // expectation below relies on these ranges.
          const bool water = lower >= 0 && lower < 3000, animatedTile = lower >= 3000 && lower < 3150;
          // Each water cell is counted once, on the second counter only.
          waterCells += water && counter == 24;
          // At counter 6 a cell must differ from frame 0 exactly when it holds an animated tile;
          // at counter 24, exactly when it holds water.
          EXPECT_EQ(CellsEqual(first, board_, i * 16, j * 16), counter == 6 ? !animatedTile : !water)
              << "counter " << counter << " cell " << sx / 256 + i << "," << sy / 256 + j << " tile " << lower;
        }
    }
  }
  // Map 1 must contain water, or the check above proved nothing.
  EXPECT_GT(waterCells, 0);
}

TEST_F(DemoMapRender, StarTilesCoverTheCharactersBelowThem) {
  TQelMap map;
  map.LoadFile((kProject / TQelMap::FileName(1)).string());
  int32_t checked = 0;
  for (auto [sx, sy] : Screens(map)) {
    // The passes are called by hand instead of through DrawMap because the white fill must sit
    // between the lower and upper passes.
    renderer_.Prepare(View(map, sx, sy, 0));
    board_.Clear();
    renderer_.DrawLower(board_, chipSet_);
    // A white character over the whole screen, then the star pass.
    board_.FillRect(board_.BoundsRect(), RgbColor(255, 255, 255));
    renderer_.DrawUpper(board_, chipSet_);
    for (int32_t j = 0; j < std::min(map.Height, 15); ++j)
      for (int32_t i = 0; i < std::min(map.Width, 20); ++i) {
        const int32_t upper = map.UpperLayer.TileAt(sx / 256 + i, sy / 256 + j);
        const int32_t lower = map.LowerLayer.TileAt(sx / 256 + i, sy / 256 + j);
        // A cell counts only if its upper tile is marked above and its lower tile is not, so any
        // change from white comes from the upper tile.
        if (!(record_.UpperFlags(upper) & kChipAbove) || (record_.LowerFlags(lower) & kChipAbove)) continue;
        // Exactly the star tile's own pixels cover the character.
        const TPoint origin = TQelChipSetGraphic::UpperTileOrigin(TQelChipSetGraphic::UpperKindOf(upper));
        int32_t inked = 0, covered = 0;
        for (int32_t py = 0; py < 16; ++py)
          for (int32_t px = 0; px < 16; ++px) {
            // Sheet index 0 counts as no ink. inked counts the tile's other pixels and covered
            // counts board pixels that are no longer white; the two must be equal.
            inked += chipSet_.Sheet.ScanLine(origin.Y + py)[origin.X + px] != 0;
            covered += board_.ScanLine(j * 16 + py)[i * 16 + px] != 0xFFFF;
          }
        EXPECT_EQ(covered, inked) << "tile " << upper << " at " << sx / 256 + i << "," << sy / 256 + j;
        // Only cells whose tile has ink count, and at least one must be found for the test to have
        // checked anything.
        checked += inked > 0;
      }
  }
  EXPECT_GT(checked, 0);
}

TEST_F(DemoMapRender, TownWithItsPeopleMakesAPicture) {
  // A picture to look at: the town's first screen with a sprite from each of the
  // demo's character sheets, written next to the test's other files.
  TQelMap map;
  map.LoadFile((kProject / TQelMap::FileName(1)).string());
  DrawMap(View(map, 0, 0, 0));
  TQelCharSetGraphic charSets(project_);
  charSets.Transparent = true;
  // One sprite from each of four sheets, 32 pixels apart on row 120, drawn with a default screen
  // colour at frame 0.
  int32_t x = 40;
  for (const char* sheet : {"People", "Villagers", "Objects", "Vehicles"}) {
    TQelSprite sprite;
    sprite.SheetName = sheet;
    sprite.X = x;
    sprite.Y = 120;
    charSets.DrawSprite(board_, sprite, TQelScreenColor{}, chipSet_, 0);
    x += 32;
  }
  // Four differently named sheets were drawn, so four must be held.
  EXPECT_EQ(charSets.Count(), 4);
  // The PNG goes to the system temporary directory under a fixed name, replaced on each run.
  const auto path = std::filesystem::temp_directory_path() / "kelvast_render_demo_town.png";
  WriteScreenshotPng(board_, path.string());
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(DemoMapRender, TheWateriestScreenMakesAPicture) {
  // The screen of all the demo's maps with the most water, to look at the shores.
  int32_t best = -1, bestMap = 0;
  std::pair<int32_t, int32_t> bestScreen;
  for (int32_t id = 1; id <= 5; ++id) {
    TQelMap map;
    map.LoadFile((kProject / TQelMap::FileName(id)).string());
    for (auto screen : Screens(map)) {
      int32_t water = 0;
      // A full 20 by 15 screen is counted even on smaller maps.
      for (int32_t j = 0; j < 15; ++j)
        for (int32_t i = 0; i < 20; ++i) {
          const int32_t lower = map.LowerLayer.TileAt(screen.first / 256 + i, screen.second / 256 + j);
          water += lower >= 0 && lower < 3000;
        }
      if (water > best) best = water, bestMap = id, bestScreen = screen;
    }
  }
  ASSERT_GT(best, 0);
  // The maps from the loop are gone, so the winning map is loaded again.
  TQelMap map;
  map.LoadFile((kProject / TQelMap::FileName(bestMap)).string());
  DrawMap(View(map, bestScreen.first, bestScreen.second, 0));
  const auto path = std::filesystem::temp_directory_path() / "kelvast_render_demo_water.png";
  WriteScreenshotPng(board_, path.string());
  EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace kelvast
