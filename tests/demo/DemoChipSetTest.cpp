// The demo chipset: water, animated tiles and autotiles where the tile renderer reads them, and a record table that matches the sheet.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "DemoMedia.h"

namespace kelvast::demotest {
namespace {

class DemoChipSet : public ::testing::Test {
 protected:
  void SetUp() override { sheet_ = LoadPicture("ChipSet", "World"); }
  TGlimraBitmap sheet_;
};

double Brightness(const TGlimraBitmap& b, int x, int y, int w, int h) {
  double sum = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      const auto& c = b.Palette[IndexAt(b, i, j)];
      sum += c.Red + c.Green + c.Blue;
    }
  return sum / (w * h);
}

TEST_F(DemoChipSet, WaterPiecesAreInTheRenderersRows) {
  // Rows of 16 pixels: outer corners, left/right edges, top/bottom edges,
  // inner corners; land outside the edge, water inside.
  for (int kind = 0; kind < 2; ++kind) {
    for (int frame = 0; frame < 3; ++frame) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " frame " + std::to_string(frame));
      int x = kind * 48 + frame * 16;
      EXPECT_EQ(HueAt(sheet_, x, 0), EHue::Green);
      EXPECT_EQ(HueAt(sheet_, x + 8, 8), EHue::Blue);
      EXPECT_EQ(HueAt(sheet_, x, 24), EHue::Green);
      EXPECT_EQ(HueAt(sheet_, x + 8, 16), EHue::Blue);
      EXPECT_EQ(HueAt(sheet_, x + 8, 32), EHue::Green);
      EXPECT_EQ(HueAt(sheet_, x, 40), EHue::Blue);
      EXPECT_EQ(HueAt(sheet_, x, 48), EHue::Green);
      EXPECT_EQ(HueAt(sheet_, x + 8, 48), EHue::Blue);
      EXPECT_EQ(HueAt(sheet_, x + 8, 56), EHue::Blue);
    }
  }
  for (int frame = 0; frame < 3; ++frame) {
    int x = frame * 16;
    for (int y = 64; y < 128; y += 4)
      for (int i = 0; i < 16; i += 3) EXPECT_EQ(HueAt(sheet_, x + i, y), EHue::Blue) << x + i << "," << y;
    // Deep water (the deep kind's centre) is darker than the shallow centre.
    EXPECT_LT(Brightness(sheet_, x, 112, 16, 16), Brightness(sheet_, x, 64, 16, 16));
  }
}

TEST_F(DemoChipSet, WaterAnimatesAndLetsNothingThrough) {
  // The renderer shifts water sources by 16 pixels per frame.
  for (int y = 0; y < 128; y += 16) {
    int kinds = y < 64 ? 2 : 1;
    for (int k = 0; k < kinds; ++k)
      for (int frame = 0; frame < 2; ++frame)
        EXPECT_GT(CountDifferent(sheet_, k * 48 + frame * 16, y, k * 48 + frame * 16 + 16, y, 16, 16), 3)
            << "piece at y " << y << " kind " << k << " frame " << frame;
  }
  EXPECT_EQ(CountIndex(sheet_, 0, 0, 96, 64, 0), 0);
  EXPECT_EQ(CountIndex(sheet_, 0, 64, 48, 64, 0), 0);
}

TEST_F(DemoChipSet, AnimatedTilesHaveFourFrames) {
  for (int n = 0; n < 3; ++n)
    for (int frame = 0; frame < 3; ++frame)
      EXPECT_GT(CountDifferent(sheet_, 48 + n * 16, 64 + frame * 16, 48 + n * 16, 80 + frame * 16, 16, 16), 0)
          << "tile " << n << " frame " << frame;
}

struct TAutotileCase {
  int Index;
  EHue Outside, Inside;
};

TEST_F(DemoChipSet, GroundAutotilesShowTheirEdgesAgainstGrass) {
  const int kBlockX[12] = {0, 48, 0, 48, 96, 144, 96, 144, 96, 144, 96, 144};
  const int kBlockY[12] = {128, 128, 192, 192, 0, 0, 64, 64, 128, 128, 192, 192};
  for (int n = 0; n < 12; ++n) EXPECT_EQ(CountIndex(sheet_, kBlockX[n], kBlockY[n], 48, 64, 0), 0) << n;
  const TAutotileCase cases[] = {
      {0, EHue::Brown, EHue::Green},  // grass lying on dirt
      {2, EHue::Green, EHue::Brown},  // dirt path
      {3, EHue::Green, EHue::Brown},  // sand
      {4, EHue::Green, EHue::Grey},   // paving
      {5, EHue::Green, EHue::Brown},  // farm field
      {11, EHue::Green, EHue::Green}, // forest
  };
  for (const TAutotileCase& c : cases) {
    SCOPED_TRACE(c.Index);
    int bx = kBlockX[c.Index], by = kBlockY[c.Index];
    // The 3 x 3 frame: its outer corner is outside, its middle inside.
    EXPECT_EQ(HueAt(sheet_, bx, by + 16), c.Outside);
    EXPECT_EQ(HueAt(sheet_, bx + 47, by + 63), c.Outside);
    EXPECT_EQ(HueAt(sheet_, bx + 24, by + 40), c.Inside);
    // The inner-corner piece: outside in its corners, inside in its middle.
    EXPECT_EQ(HueAt(sheet_, bx + 32, by), c.Outside);
    EXPECT_EQ(HueAt(sheet_, bx + 40, by + 8), c.Inside);
  }
}

TEST_F(DemoChipSet, RecordTableMatchesTheSheet) {
  nlohmann::json doc = nlohmann::json::parse(ReadBytes(GeneratedDir() / "ChipSetWorld.json"));
  const auto& record = doc.at("TQelChipSetItem");
  ASSERT_EQ(record.at("TerrainIds").size(), 162u);
  ASSERT_EQ(record.at("LowerPassability").size(), 162u);
  ASSERT_EQ(record.at("UpperPassability").size(), 144u);
  EXPECT_EQ(record.at("GraphicName"), "World");
  // The empty upper tile is clear, passable and drawn above the party.
  EXPECT_EQ(record.at("UpperPassability")[0], 31);
  EXPECT_EQ(CountIndex(sheet_, 288, 128, 16, 16, 0), 256);
  // Water is not walked on; its terrains let vehicles through.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(record.at("LowerPassability")[k], 0);
  EXPECT_EQ(record.at("TerrainIds")[0], 2);
  EXPECT_EQ(record.at("TerrainIds")[2], 4);

  std::set<int> named;
  for (const auto& [name, id] : doc.at("TileIds").items()) {
    SCOPED_TRACE(name);
    int tile = id.get<int>();
    if (tile >= 10000) {
      int t = tile - 10000;
      named.insert(1000 + t);
      int u = t + 48, x = 288 + (u / 96) * 96 + (t % 6) * 16, y = ((u % 96) / 6) * 16;
      if (t > 0) {
        EXPECT_LT(CountIndex(sheet_, x, y, 16, 16, 0), 256) << "upper tile drawn";
      }
      if (name.find("Counter") != std::string::npos) {
        EXPECT_EQ(record.at("UpperPassability")[t], 64);
      }
    } else if (tile >= 5000) {
      int t = tile - 5000;
      named.insert(t);
      int x = 192 + (t / 96) * 96 + (t % 6) * 16, y = ((t % 96) / 6) * 16;
      // Lower tiles are opaque so the panorama is drawn only under the one
      // tile made to show it.
      EXPECT_EQ(CountIndex(sheet_, x, y, 16, 16, 0), name == "Sky" ? 256 : 0);
    }
  }
  // Unnamed entries are empty in the sheet.
  for (int t = 0; t < 144; ++t) {
    if (!named.count(t)) {
      int x = 192 + (t / 96) * 96 + (t % 6) * 16, y = ((t % 96) / 6) * 16;
      EXPECT_EQ(CountIndex(sheet_, x, y, 16, 16, 0), 256) << "lower " << t;
    }
    if (t > 0 && !named.count(1000 + t)) {
      int u = t + 48, x = 288 + (u / 96) * 96 + (t % 6) * 16, y = ((u % 96) / 6) * 16;
      EXPECT_EQ(CountIndex(sheet_, x, y, 16, 16, 0), 256) << "upper " << t;
    }
  }
}

}  // namespace
}  // namespace kelvast::demotest
