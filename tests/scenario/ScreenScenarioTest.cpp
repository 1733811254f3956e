// The panorama end to end: a map whose tiles show nothing lets its scrolling panorama through, and the state dump carries the screen, pictures and panorama.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "../graphics/ImageBuilders.h"
#include "Scenario.h"
#include "data/Stream.h"
#include "graphics/GlimraBitmap.h"
#include "graphics/GlimraPng.h"

namespace kelvast::scenario {
namespace {

namespace fs = std::filesystem;

// A 20 x 15 map without a chipset picture (every cell lets the background
// through) whose panorama "Sky" loops and scrolls by itself at speed 4.
TScenario PanoramaGame(const std::string& name) {
  TScenario game(name);
  game.WriteSource("Database.json", HeroDatabase());
  game.WriteSource("MapTree.json", MapTreeStartingAt(1, 5, 7));
  game.WriteSource("Map0001.json", PlainMap(json::array(), {{"PanoramaEnabled", 1},
                                                            {"PanoramaName", "Sky"},
                                                            {"PanoramaLoopH", 1},
                                                            {"PanoramaAutoH", 1},
                                                            {"PanoramaSpeedH", 4}}));
  game.WriteIni();
  // Stripes of ten pixels, each a different red.
  std::vector<uint8_t> pixels(320 * 240), palette(768, 0);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) pixels[static_cast<size_t>(y * 320 + x)] = static_cast<uint8_t>(x / 10);
  for (int i = 0; i < 32; ++i) palette[static_cast<size_t>(i) * 3] = static_cast<uint8_t>(i * 8);
  const auto png = test::MakeIndexedPng(320, 240, pixels, palette);
  const fs::path sky = game.Path("Sky.png");
  std::ofstream(sky, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  game.AddMedia(sky, "Panorama");
  EXPECT_EQ(game.Build(), 0);
  return game;
}

// The red of every pixel of row y of a screenshot.
std::vector<int> RedRow(const fs::path& path, int32_t y) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TGlimraBitmap bitmap;
  TByteReader reader(bytes);
  DecodePng(bitmap, reader);
  std::vector<int> reds;
  const uint8_t* row = bitmap.ScanLine(y);
  for (int32_t x = 0; x < bitmap.Width; ++x) reds.push_back(row[3 * x + 2]);  // blue, green, red order
  return reds;
}

TEST(ScreenScenario, ALoopingPanoramaShowsBehindTheMapAndScrollsByItself) {
  TScenario game = PanoramaGame("panorama");
  const fs::path first = game.Path("first.png"), later = game.Path("later.png");
  // Speed 4 moves the panorama 16/32 pixel a frame: 32 pixels over 64 frames.
  auto run = game.Play({"--frames", "270", "--screenshot", "200:" + first.string(), "--screenshot",
                        "264:" + later.string(), "TestPlay"},
                       "90 decision\n");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.State["Scene"], 0) << run.Output;
  EXPECT_TRUE(run.State.contains("TQelgScreen"));
  EXPECT_TRUE(run.State.contains("TQelgPicture"));
  EXPECT_TRUE(run.State.contains("TQelgPanorama"));

  const std::vector<int> before = RedRow(first, 20), after = RedRow(later, 20);
  ASSERT_EQ(before.size(), 320u);
  int stripes = 0;
  for (size_t x = 1; x < before.size(); ++x) stripes += before[x] != before[x - 1];
  EXPECT_GE(stripes, 30) << "the panorama's stripes fill the row";
  for (size_t x = 32; x < after.size(); ++x) ASSERT_EQ(after[x], before[x - 32]) << x;
}

}  // namespace
}  // namespace kelvast::scenario
