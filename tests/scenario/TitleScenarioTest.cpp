// The title's commands end to end: where the window stands, continue without saves, the new game's timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>

#include "Scenario.h"
#include "data/Stream.h"
#include "graphics/GlimraBitmap.h"
#include "graphics/GlimraPng.h"

namespace kelvast::scenario {
namespace {

namespace fs = std::filesystem;

// A screenshot's pixels as 0xRRGGBB.
struct TShot {
  int32_t Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;
  // Pixels are stored row after row, so (x, y) sits at y * Width + x; in a 320-wide shot (3, 2) is
  // entry 643. x and y must lie inside the shot.
  uint32_t At(int32_t x, int32_t y) const { return Pixels[static_cast<size_t>(y * Width + x)]; }
  // True when every pixel of row y equals the row's first one, so a row crossed by a window edge
  // or by text is not plain.
  bool RowIsPlain(int32_t y) const {
    for (int32_t x = 1; x < Width; ++x)
      if (At(x, y) != At(0, y)) return false;
    return true;
  }
};

TShot ReadShot(const fs::path& png) {
  TShot shot;
  // The whole file is read and decoded through DecodePng, so the test sees the pixels as that
  // decoder yields them.
  auto bytes = ReadWholeFile(png.string());
  TGlimraBitmap bitmap;
  TByteReader reader(bytes);
  DecodePng(bitmap, reader);
  shot.Width = bitmap.Width;
  shot.Height = bitmap.Height;
  for (int32_t y = 0; y < bitmap.Height; ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    // Scan lines hold each pixel as blue, green, red bytes; bytes 10, 20, 30 pack to 0x1E140A,
    // with red in the top byte.
    for (int32_t x = 0; x < bitmap.Width; ++x)
      shot.Pixels.push_back(uint32_t{row[3 * x + 2]} << 16 | uint32_t{row[3 * x + 1]} << 8 | row[3 * x]);
  }
  return shot;
}

// A game with the demo's window skin and a buzzer sound that does not exist, so that test play
// names it on stderr when it is played.
TScenario TitleGame(const std::string& name) {
  TScenario game(name);
  game.WriteSource("Database.json",
                   HeroDatabase({{"TQelSystem",
                                  {{"StartParty", json::array({1})},
                                   {"SystemGraphic", "Blue"},
                                   {"BuzzerSound", {{"FileName", "TitleBuzzer"}}}}},
                                 {"TQelVocabulary",
                                  {{"CmdNewGame", "New Game"}, {"CmdContinue", "Continue"}, {"CmdShutdown", "Quit"}}}}));
  game.WriteSource("MapTree.json", MapTreeStartingAt(1, 5, 7));
  game.WriteSource("Map0001.json", PlainMap(json::array(), json::object()));
  game.WriteIni();
  // EXPECT rather than ASSERT: gtest's fatal assertions can only be used in functions that return
  // void, and this one returns the game.
  EXPECT_EQ(game.Build(), 0);
  game.AddMedia(fs::path(KELVAST_BINARY_DIR) / "demo/project/System/Blue.png", "System");
  return game;
}

// Both tests copy this file into their games, and they skip rather than fail when it is missing.
bool DemoSkinBuilt() { return fs::exists(fs::path(KELVAST_BINARY_DIR) / "demo/project/System/Blue.png"); }

TEST(TitleScene, HiddenTitleWindowStandsAtRow88AndContinueWithoutSavesBuzzes) {
  if (!DemoSkinBuilt()) GTEST_SKIP() << "the demo game's window skin is not built";
  TScenario game = TitleGame("title-hidden");
  fs::path shot = game.Path("hidden.png");
  // The screenshot at frame 100 comes before any input. At tick 110 the cursor moves down from New
  // Game to Continue, and at tick 120 Continue is chosen.
  auto run = game.Play({"--frames", "150", "--screenshot", "100:" + shot.string(), "TestPlay", "HideTitle"},
                       "110 down\n120 decision\n");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(run.State["Scene"], 6) << "continue without a save stays on the title";
  EXPECT_NE(run.Output.find("TitleBuzzer"), std::string::npos) << "the buzzer was played:\n" << run.Output;

  TShot title = ReadShot(shot);
  // The window's frame covers rows 88 to 151, 64 rows in all; the rows just outside it, and row
  // 200 further down, hold nothing but background.
  EXPECT_TRUE(title.RowIsPlain(87));
  EXPECT_FALSE(title.RowIsPlain(88)) << "the window's top edge";
  EXPECT_FALSE(title.RowIsPlain(151)) << "the window's bottom edge";
  EXPECT_TRUE(title.RowIsPlain(152));
  EXPECT_TRUE(title.RowIsPlain(200));
  // Continue is written in the disabled colour: darker than Quit below it.
  auto brightest = [&](int32_t top) {
    uint32_t best = 0;
    // Takes the strongest red channel in a 48 x 12 strip, columns 136 to 183, starting at row top.
    for (int32_t y = top; y < top + 12; ++y)
      for (int32_t x = 136; x < 184; ++x) best = std::max(best, title.At(x, y) >> 16 & 0xff);
    return best;
  };
  // Continue's line starts 24 rows below the window's top and Quit's 40 rows below; Continue's
  // brightest red must be more than 40 under Quit's.
  EXPECT_LT(brightest(88 + 24) + 40, brightest(88 + 40));
}

// Average brightness of a screenshot, 0..255.
int Brightness(const fs::path& png) {
  TShot shot = ReadShot(png);
  uint64_t sum = 0;
  // Sums the three channels of each pixel. Dividing by three times the pixel count gives the mean
  // channel value: an all-white shot gives 765 N / 3 N = 255.
  for (uint32_t c : shot.Pixels) sum += (c >> 16 & 0xff) + (c >> 8 & 0xff) + (c & 0xff);
  return static_cast<int>(sum / (3 * shot.Pixels.size()));
}

TEST(TitleScene, NewGameFadesOutWaitsAndFadesTheMapIn) {
  if (!DemoSkinBuilt()) GTEST_SKIP() << "the demo game's window skin is not built";
  TScenario game = TitleGame("title-new");
  // A panorama gives the map visible pixels, so the fade-in shows as rising brightness instead of
  // staying black.
  game.WriteSource("Map0001.json", PlainMap(json::array(), {{"PanoramaEnabled", 1}, {"PanoramaName", "Sky"}}));
  // Map0001 was rewritten after TitleGame's build, so the game is built again.
  ASSERT_EQ(game.Build(), 0);
  game.AddMedia(fs::path(KELVAST_BINARY_DIR) / "demo/project/Panorama/Sky.png", "Panorama");
  // Decision at tick 110: five frames of fade-out (110..114), 48 + 16 black frames while the
  // music fades and stops (115..178), then the map fades in over 34 frames (179..212).
  const std::vector<int> frames{109, 110, 111, 112, 113, 114, 115, 140, 178, 211, 212, 230};
  std::vector<std::string> arguments{"--frames", "240", "TestPlay"};
  auto shot = [&](int frame) { return game.Path("f" + std::to_string(frame) + ".png"); };
  for (int frame : frames) arguments.insert(arguments.end(), {"--screenshot", std::to_string(frame) + ":" + shot(frame).string()});
  // With no down key, the decision falls on New Game, where the cursor begins.
  auto run = game.Play(arguments, "110 decision\n");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(run.State["Scene"], 0);
  std::map<int, int> level;
  for (int frame : frames) level[frame] = Brightness(shot(frame));
  // The first fade-out step already shows on the decision's tick.
  EXPECT_GT(level[109], level[110]);
  for (int frame = 111; frame <= 114; ++frame) EXPECT_LE(level[frame], level[frame - 1]) << frame;
  // Frame 114, the last fade-out step, is already black, and the screen stays black through the
  // music's wait.
  for (int frame : {114, 115, 140, 178}) EXPECT_EQ(level[frame], 0) << frame;
  EXPECT_GT(level[211], 0);
  // Frame 211 is still inside the fade-in and 230 matches 212, so full brightness arrives on tick
  // 212 and then holds.
  EXPECT_LT(level[211], level[212]) << "the fade-in ends on tick 212";
  EXPECT_EQ(level[212], level[230]);
}

}  // namespace
}  // namespace kelvast::scenario
