// The player end to end: start-up checks, the frame limit, the state dump, the logos and the title.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Scenario.h"
#include "graphics/GlimraPng.h"
#include "graphics/GlimraBitmap.h"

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

// Counts non-black pixels of a screenshot.
int64_t LitPixels(const fs::path& png) {
  std::ifstream in(png, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TGlimraBitmap bitmap;
  TByteReader reader(bytes);
  DecodePng(bitmap, reader);
  int64_t lit = 0;
  for (int32_t y = 0; y < bitmap.Height; ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int32_t x = 0; x < bitmap.Width * 3; ++x) lit += row[x] != 0 ? 1 : 0;
  }
  return lit;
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
  EXPECT_GT(LitPixels(logo), 10000);

  std::string testPlay = game.Path("testplay.png").string();
  run = game.Play({"--frames", "60", "--screenshot", "50:" + testPlay, "TestPlay"});
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(LitPixels(testPlay), 0);  // no logo, and this game has no title picture or skin
}

}  // namespace
}  // namespace kelvast::scenario
