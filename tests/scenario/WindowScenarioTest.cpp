// The real player in a real window on a private Xvfb: the X screen, captured while a frame is
// up, shows exactly what the player's --screenshot of that frame holds; the built demo game
// started as the README's first command starts it opens its title that way.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "../graphics/ImageBuilders.h"
#include "Scenario.h"
#include "XScreen.h"

namespace kelvast::scenario {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;

// Distinct colours of a picture: a blank or one-colour frame proves nothing.
size_t ColourCount(const TRgbImage& image) {
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 2 < image.Pixels.size(); i += 3)
    colours.insert(uint32_t{image.Pixels[i]} << 16 | uint32_t{image.Pixels[i + 1]} << 8 | image.Pixels[i + 2]);
  return colours.size();
}

std::string Describe(const TBoardPlace& place) {
  return place.Scale > 0 ? "at " + std::to_string(place.Left) + "," + std::to_string(place.Top) + " scale " +
                               std::to_string(place.Scale)
                         : "nowhere; " + std::to_string(place.Mismatches) + " pixels differ at best (the middle, " +
                               std::to_string(place.Left) + "," + std::to_string(place.Top) + ")";
}

// A 20 x 15 map that shows only its panorama: a still 320 x 240 picture of 48 colours in
// blocks, so that a shifted, scaled or stale picture on the screen cannot pass for it.
TScenario StillPanoramaGame() {
  TScenario game("window");
  game.WriteSource("Database.json", HeroDatabase());
  game.WriteSource("MapTree.json", MapTreeStartingAt(1, 5, 7));
  game.WriteSource("Map0001.json", PlainMap(json::array(), {{"PanoramaEnabled", 1}, {"PanoramaName", "Blocks"}}));
  game.WriteIni("Window");
  std::vector<uint8_t> pixels(320 * 240), palette(768, 0);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) pixels[static_cast<size_t>(y * 320 + x)] = static_cast<uint8_t>((x / 20 + 3 * (y / 16)) % 48);
  for (int i = 0; i < 48; ++i) {
    palette[static_cast<size_t>(i) * 3] = static_cast<uint8_t>(40 + (i % 4) * 60);
    palette[static_cast<size_t>(i) * 3 + 1] = static_cast<uint8_t>(40 + ((i / 4) % 4) * 60);
    palette[static_cast<size_t>(i) * 3 + 2] = static_cast<uint8_t>(40 + (i / 16) * 80);
  }
  const auto png = test::MakeIndexedPng(320, 240, pixels, palette);
  const fs::path picture = game.Path("Blocks.png");
  std::ofstream(picture, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  game.AddMedia(picture, "Panorama");
  EXPECT_EQ(game.Build(), 0);
  return game;
}

TEST(WindowScenario, TheWindowShowsTheFrameOfTheScreenshot) {
  TXServer x(kScreenWidth, kScreenHeight);
  if (x.Display().empty()) GTEST_SKIP() << x.WhyNot();
  if (std::system("command -v import >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick's import is missing";
  TScenario game = StillPanoramaGame();
  // Test play skips the logos; the title takes the decision key at frame 90 and the map has faded in by 220.
  std::ofstream(game.Path("input.txt")) << "90 decision\n";
  auto run = RunInWindow(x,
                         {"--project", game.Project().string(), "--seed", "1", "--frames", "300", "--input",
                          game.Path("input.txt").string(), "TestPlay", "-", "Window"},
                         260, game.Path("window"));
  ASSERT_EQ(run.Problem, "") << run.Output;
  ASSERT_EQ(run.Screenshot.Width, 320);
  ASSERT_EQ(run.Screenshot.Height, 240);
  EXPECT_GE(ColourCount(run.Screenshot), 40u) << "the panorama is on the screenshot";
  // The window is doubled unless F5 says otherwise, and with no window manager it sits in the middle.
  TBoardPlace place = FindBoard(run.Screen, run.Screenshot);
  EXPECT_EQ(place.Scale, 2) << Describe(place);
  EXPECT_EQ(place.Left, (kScreenWidth - 640) / 2);
  EXPECT_EQ(place.Top, (kScreenHeight - 480) / 2);
}

// scripts/play ends in `kelvast --project build/release/demo/project` when a display is there:
// full screen, logos, then the title. Here the same command line on the tree being tested.
TEST(WindowScenario, TheDemoGameOpensItsTitleFullScreen) {
  const fs::path demo = fs::path(KELVAST_BINARY_DIR) / "demo" / "project";
  if (!fs::exists(demo / "Kelvast.qdb")) GTEST_SKIP() << "the demo game is not built in " << demo;
  TXServer x(kScreenWidth, kScreenHeight);
  if (x.Display().empty()) GTEST_SKIP() << x.WhyNot();
  if (std::system("command -v import >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick's import is missing";
  const fs::path work = fs::temp_directory_path() / ("kelvast-window-demo-" + std::to_string(getpid()));
  fs::remove_all(work);
  // The three logos take about 440 frames; the title's command window is open by 500.
  auto run = RunInWindow(x,
                         {"--project", demo.string(), "--seed", "1", "--frames", "560", "--dump-state",
                          (work / "state.json").string()},
                         520, work);
  ASSERT_EQ(run.Problem, "") << run.Output;
  std::ifstream stateFile(work / "state.json");
  auto state = nlohmann::json::parse(stateFile, nullptr, false);
  EXPECT_EQ(state.value("Scene", -1), 6) << "the title scene is up";
  EXPECT_GE(ColourCount(run.Screenshot), 24u) << "the title picture is on the screenshot";
  // Full screen: the board enlarged by the largest whole factor that fits, letterboxed.
  TBoardPlace place = FindBoard(run.Screen, run.Screenshot);
  EXPECT_EQ(place.Scale, 3) << Describe(place);
  EXPECT_EQ(place.Left, (kScreenWidth - 960) / 2);
  EXPECT_EQ(place.Top, (kScreenHeight - 720) / 2);
  fs::remove_all(work);
}

}  // namespace
}  // namespace kelvast::scenario
