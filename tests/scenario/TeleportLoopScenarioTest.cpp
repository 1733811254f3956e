// Teleports end to end: two maps whose parallel events send the party to each other's map at once
// never hold the game in one frame.
#include <gtest/gtest.h>

#include <vector>

#include "Scenario.h"

namespace kelvast::scenario {
namespace {

json Line(int code, int indent, std::vector<int> params) { return json::array({code, indent, "", params}); }

// Map `id` with a parallel event that counts in v1 and teleports the party to map `other`.
json PingPongMap(int other) {
  json script = json::array({Line(10220, 0, {0, 1, 0, 1, 0, 1}), Line(10810, 0, {other, 5, 7}), Line(0, 0, {})});
  json page = {{"Id", 1}, {"Trigger", 4}, {"Script", script}};
  json event = {{"Id", 1}, {"Name", "Sender"}, {"X", 1}, {"Y", 1}, {"Pages", json::array({page})}};
  return PlainMap(json::array({event}));
}

constexpr const char* kNewGame = "90 decision\n";

TEST(TeleportLoop, TeleportsAskedForDuringTeleportsWaitForTheNextFrameAfterAHundred) {
  TScenario game("pingpong");
  game.WriteSource("Database.json", HeroDatabase());
  game.WriteSource("MapTree.json", MapTreeStartingAt(2, 5, 7));
  game.WriteSource("Map0001.json", PingPongMap(2));
  game.WriteSource("Map0002.json", PingPongMap(1));
  game.WriteIni();
  ASSERT_EQ(game.Build(), 0);

  // Each teleport sets up the other map, whose event asks for the next one at once.
  int32_t previous = 0;
  for (const char* frames : {"240", "400", "600"}) {
    SCOPED_TRACE(frames);
    auto run = game.Play({"--frames", frames, "TestPlay"}, kNewGame);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(run.State["Scene"], 0) << run.Output;
    const int32_t sent = StateVariable(run.State, 1);
    const int32_t fieldFrames = run.State["FrameCount"].get<int32_t>();
    EXPECT_GT(sent, previous) << "later frames carry on where the earlier ones stopped";
    EXPECT_GE(sent, 101) << "the first frame alone carries out a hundred";
    // At most a hundred teleports and one step of the event per field frame begun.
    EXPECT_LE(sent, 101 * (fieldFrames + 1));
    previous = sent;
  }
}

}  // namespace
}  // namespace kelvast::scenario
