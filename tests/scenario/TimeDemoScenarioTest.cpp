// The time-demos of bench/timedemo play what they claim to (not how fast: scripts/timedemo
// measures that): built from their JSON and played headless with their own input.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "Scenario.h"
#include "XScreen.h"

namespace kelvast::scenario {
namespace {

namespace fs = std::filesystem;

const fs::path kTimeDemos = fs::path(KELVAST_SOURCE_DIR) / "bench" / "timedemo";

// The time-demo game `name` built into a scenario folder with the shared pictures.
TScenario TimeDemoGame(const std::string& name) {
  TScenario game("timedemo-" + name);
  for (const auto& entry : fs::directory_iterator(kTimeDemos / name))
    if (entry.path().extension() == ".json") fs::copy_file(entry.path(), game.Source() / entry.path().filename());
  fs::copy_file(kTimeDemos / name / "Kelvast.ini", game.Project() / "Kelvast.ini");
  game.AddMedia(kTimeDemos / "media" / "ChipSet" / "Bench.png", "ChipSet");
  game.AddMedia(kTimeDemos / "media" / "System" / "Bench.png", "System");
  EXPECT_EQ(game.Build(), 0);
  return game;
}

std::string InputOf(const std::string& name) {
  std::ifstream in(kTimeDemos / name / "input.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TimeDemos, TransitionsAlternateTheMapsAndSpendAlmostEveryFrameInATransition) {
  TScenario game = TimeDemoGame("transitions");
  const std::string input = InputOf("transitions");
  std::set<int> maps;
  for (int frames = 260; frames <= 460; frames += 20) {
    auto run = game.Play({"--frames", std::to_string(frames), "TestPlay"}, input);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(run.State["Scene"], 0) << "frame " << frames;
    maps.insert(run.State["TQelgParty"].value("MapId", 0));
    // Teleports erase nothing, so the new map cross-fades in over the old one.
    EXPECT_EQ(run.State["TQelgSystem"].value("TeleportEraseOverride", 0), 20);
  }
  EXPECT_EQ(maps, (std::set<int>{1, 2}));
  // The main loop runs a handful of passes; the transitions' own frames are the rest.
  auto run = game.Play({"--frames", "3600", "TestPlay"}, input);
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_GT(run.State["FrameCount"].get<int>(), 10);
  EXPECT_LT(run.State["FrameCount"].get<int>(), 3600 / 20);
}

TEST(TimeDemos, FiftyParallelEventsEachRunTheirTwentyLinesOnceAFrameWhileTheMessageTypes) {
  TScenario game = TimeDemoGame("parallel-events");
  const fs::path before = game.Path("typing-300.png"), after = game.Path("typing-310.png");
  auto run = game.Play({"--frames", "600", "--screenshot", "300:" + before.string(), "--screenshot",
                        "310:" + after.string(), "TestPlay"},
                       InputOf("parallel-events"));
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.State["Scene"], 0);
  // Variable 501 counts the passes of every event, and each event's first variable its own.
  const int passes = StateVariable(run.State, 1);
  EXPECT_GT(passes, 300);
  EXPECT_EQ(StateVariable(run.State, 501), 50 * passes);
  for (int event = 1; event <= 50; ++event) EXPECT_EQ(StateVariable(run.State, 10 * event - 9), passes) << event;
  // Event 50 was the last to copy its counter.
  EXPECT_EQ(StateVariable(run.State, 502), passes);
  // The map stands still while the message window at the bottom types on.
  TRgbImage first = ReadPng(before), second = ReadPng(after);
  ASSERT_EQ(first.Height, 240);
  ASSERT_EQ(second.Height, 240);
  auto rowsDiffer = [&](int32_t top, int32_t bottom) {
    int64_t count = 0;
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = 0; x < 320; ++x)
        for (int c = 0; c < 3; ++c) count += first.At(x, y)[c] != second.At(x, y)[c];
    return count;
  };
  EXPECT_EQ(rowsDiffer(0, 150), 0);
  EXPECT_GT(rowsDiffer(160, 240), 0) << "more of the message is typed ten frames later";
}

// The town's input answers the demo game's opening scene; when the scene changes, the
// time-demo would measure a waiting message instead of the walking villagers.
TEST(TimeDemos, TheTownInputEndsTheOpeningSceneOfTheDemoGame) {
  const fs::path demo = fs::path(KELVAST_BINARY_DIR) / "demo" / "project";
  if (!fs::exists(demo / "Kelvast.qdb")) GTEST_SKIP() << "the demo game is not built in " << demo;
  const fs::path work = fs::temp_directory_path() / ("kelvast-timedemo-town-" + std::to_string(getpid()));
  fs::create_directories(work);
  std::string output;
  int code = RunCommand(Quote(PlayerPath()) + " --headless --seed 1 --frames 900 --project " + Quote(demo.string()) +
                            " --input " + Quote((kTimeDemos / "town" / "input.txt").string()) + " --dump-state " +
                            Quote((work / "state.json").string()) + " TestPlay",
                        output);
  ASSERT_EQ(code, 0) << output;
  std::ifstream in(work / "state.json");
  auto state = nlohmann::json::parse(in, nullptr, false);
  fs::remove_all(work);
  ASSERT_EQ(state.value("Scene", -1), 0) << "the new game reached the map";
  EXPECT_EQ(state["TQelgParty"].value("MapId", 0), 1) << "the town";
  EXPECT_FALSE(state["TQelgScripter"].contains("Frames"))
      << "the opening scene is over (bench/timedemo/town/input.txt no longer fits the game)";
  EXPECT_EQ(state["TQelgScripter"].value("WaitingMessage", 0), 0);
}

}  // namespace
}  // namespace kelvast::scenario
