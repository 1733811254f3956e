// The player end to end: start-up checks, the frame limit, the state dump, the logos and the title.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "Scenario.h"
#include "graphics/GlimraPng.h"
#include "graphics/GlimraBitmap.h"
#include "graphics/ImageBuilders.h"

namespace kelvast::scenario {
namespace {

namespace fs = std::filesystem;

// The smallest game: an empty database and map tree.
TScenario EmptyGame(const std::string& name) {
  TScenario game(name);
  game.WriteSource("Database.json", {{"Magic", "QelDataBase"}, {"TQelDataBase", nlohmann::ordered_json::object()}});
  game.WriteSource("MapTree.json", {{"Magic", "QelMapTree"}, {"TQelMapTree", nlohmann::ordered_json::object()}});
  game.WriteIni();
  EXPECT_EQ(game.Build(), 0);
  return game;
}

// Counts the pixels of a screenshot for which keep(red, green, blue) holds.
template <typename F>
int64_t CountPixels(const fs::path& png, F keep) {
  std::ifstream in(png, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TGlimraBitmap bitmap;
  TByteReader reader(bytes);
  DecodePng(bitmap, reader);
  int64_t count = 0;
  for (int32_t y = 0; y < bitmap.Height; ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    // The decoder keeps a truecolour PNG's bytes in blue, green, red order.
    for (int32_t x = 0; x < bitmap.Width; ++x) count += keep(row[3 * x + 2], row[3 * x + 1], row[3 * x]) ? 1 : 0;
  }
  return count;
}

// Counts non-black pixels of a screenshot.
int64_t LitPixels(const fs::path& png) {
  return CountPixels(png, [](int r, int g, int b) { return r != 0 || g != 0 || b != 0; });
}

TEST(PlayerStartUp, RunsHeadlessForTheGivenFramesAndDumpsTheState) {
  TScenario game = EmptyGame("frames");
  auto run = game.Play({"--frames", "25"});
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_TRUE(run.State.is_object()) << run.Output;
  EXPECT_EQ(run.State["Magic"], "QelSaveData");
  EXPECT_EQ(run.State["Scene"], 6);  // the title, after the 20 black frames of the reset
  EXPECT_TRUE(run.State.contains("TQelgSystem"));
  EXPECT_TRUE(run.State.contains("FrameCount"));
}

TEST(PlayerStartUp, RefusesWhatItCannotRun) {
  TScenario game = EmptyGame("refusals");
  // Not a complete package and no runtime package configured.
  std::ofstream(game.Project() / "Kelvast.ini") << "[Kelvast]\nGameTitle=X\n";
  auto run = game.Play({"--frames", "5"});
  EXPECT_NE(run.ExitCode, 0);
  EXPECT_NE(run.Output.find("Kelvast Runtime Package Setup"), std::string::npos) << run.Output;

  game.WriteIni();
  run = game.Play({"--frames", "30", "BattleTest", "HideTitle", "Window", "x1"});
  EXPECT_NE(run.ExitCode, 0);
  EXPECT_NE(run.Output.find("Invalid Monsters Group"), std::string::npos) << run.Output;

  fs::remove(game.Project() / "Kelvast.qmt");
  run = game.Play({"--frames", "5"});
  EXPECT_NE(run.ExitCode, 0);
  EXPECT_NE(run.Output.find("Kelvast.qmt"), std::string::npos) << run.Output;
}

// Normal play shows the logos after 10 black frames of the title; test play never does.
TEST(TitleScene, LogosOnlyInNormalPlay) {
  TScenario game = EmptyGame("logos");
  std::string black = game.Path("black.png").string(), logo = game.Path("logo.png").string();
  // Ticks 1..20 are the reset, 21..30 the title's black frames, 31..40 the first logo's fade-in.
  auto run = game.Play({"--frames", "60", "--screenshot", "30:" + black, "--screenshot", "50:" + logo});
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(LitPixels(black), 0);
  EXPECT_GT(LitPixels(logo), 3000);

  std::string testPlay = game.Path("testplay.png").string();
  run = game.Play({"--frames", "60", "--screenshot", "50:" + testPlay, "TestPlay"});
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(LitPixels(testPlay), 0);  // no logo, and this game has no title picture or skin
}

TEST(TitleScene, HeldResetKeyKeepsTheScreenBlackUntilReleaseAndTheLogosDoNotReturn) {
  TScenario game("reset");
  game.WriteSource("Database.json", {{"Magic", "QelDataBase"},
                                     {"TQelDataBase", {{"TQelSystem", {{"TitleGraphic", "Red"}}}}}});
  game.WriteSource("MapTree.json", {{"Magic", "QelMapTree"}, {"TQelMapTree", nlohmann::ordered_json::object()}});
  game.WriteIni();
  ASSERT_EQ(game.Build(), 0);
  std::vector<uint8_t> palette(768, 0);
  palette[3] = 255;  // index 1: pure red
  fs::create_directories(game.Project() / "Title");
  auto png = test::MakeIndexedPng(320, 240, std::vector<uint8_t>(320 * 240, 1), palette);
  std::ofstream(game.Project() / "Title" / "Red.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

  // Logos end by tick 330 and the title is up by 380; F12 goes down at 400 and is let go after tick 440.
  std::vector<std::string> arguments{"--frames", "600"};
  std::map<int, fs::path> shots;
  for (int frame : {50, 380, 401, 450, 459, 470, 600}) {
    shots[frame] = game.Path("reset" + std::to_string(frame) + ".png");
    arguments.insert(arguments.end(), {"--screenshot", std::to_string(frame) + ":" + shots[frame].string()});
  }
  auto run = game.Play(arguments, "400-440 f12\n");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  auto red = [](int r, int g, int b) { return r == 255 && g == 0 && b == 0; };
  auto notRedShade = [](int, int g, int b) { return g != 0 || b != 0; };
  EXPECT_GT(LitPixels(shots[50]), 3000);
  EXPECT_EQ(CountPixels(shots[50], red), 0);
  EXPECT_GT(CountPixels(shots[380], red), 70000);  // the title picture under its (skinless) window
  for (int frame : {401, 450, 459}) EXPECT_EQ(LitPixels(shots[frame]), 0) << "frame " << frame;
  // After the reset the title fades straight in: no logo comes between.
  EXPECT_GT(LitPixels(shots[470]), 0);
  EXPECT_EQ(CountPixels(shots[470], notRedShade), 0);
  EXPECT_GT(CountPixels(shots[600], red), 70000);
  EXPECT_EQ(run.State["Scene"], 6);
}

}  // namespace
}  // namespace kelvast::scenario
