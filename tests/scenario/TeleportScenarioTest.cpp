// Teleports end to end: two maps whose parallel events send the party to each other's map at once
// never hold the game in one frame; a script that teleports away no longer acts on its event's id.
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

TEST(TeleportScenario, TeleportsAskedForDuringTeleportsWaitForTheNextFrameAfterAHundred) {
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

TEST(TeleportScenario, AScriptGoingOnAfterATeleportActsOnNoEventOfTheNewMap) {
  TScenario game("detached");
  game.WriteSource("Database.json", HeroDatabase());
  game.WriteSource("MapTree.json", MapTreeStartingAt(2, 5, 7));
  // Map 1's event 1 starts by itself, teleports to map 2, waits, then erases "this event" and notes it got there.
  json leave = json::array({Line(10810, 0, {2, 5, 7}), Line(11410, 0, {5}), Line(12320, 0, {}),
                            Line(10220, 0, {0, 2, 0, 0, 0, 1}), Line(0, 0, {})});
  json starter = {{"Id", 1}, {"Name", "Leaver"}, {"X", 1}, {"Y", 1},
                  {"Pages", json::array({{{"Id", 1}, {"Trigger", 3}, {"Script", leave}}})}};
  game.WriteSource("Map0001.json", PlainMap(json::array({starter})));
  // Map 2's event 1, another event with the same id, counts in v3 every frame.
  json count = json::array({Line(10220, 0, {0, 3, 0, 1, 0, 1}), Line(0, 0, {})});
  json counter = {{"Id", 1}, {"Name", "Counter"}, {"X", 3}, {"Y", 3},
                  {"Pages", json::array({{{"Id", 1}, {"Trigger", 4}, {"Script", count}}})}};
  game.WriteSource("Map0002.json", PlainMap(json::array({counter})));
  game.WriteIni();
  ASSERT_EQ(game.Build(), 0);

  auto run = game.Play({"--frames", "400", "TestPlay"}, kNewGame);
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.State["Scene"], 0) << run.Output;
  EXPECT_EQ(run.State["TQelgParty"].value("MapId", 0), 2);
  EXPECT_EQ(StateVariable(run.State, 2), 1) << "the script ran to its end on the new map";
  const json& events = run.State["TQelgMap"]["Events"];
  ASSERT_TRUE(events.is_array() && !events.empty()) << run.State["TQelgMap"].dump();
  EXPECT_EQ(events[0].value("Active", 1), 1) << "map 2's event 1 was not erased";
  const int32_t counted = StateVariable(run.State, 3);
  EXPECT_GT(counted, 100) << "and its parallel process runs on";
}

}  // namespace
}  // namespace kelvast::scenario
