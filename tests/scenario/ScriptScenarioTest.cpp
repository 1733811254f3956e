// Event scripts end to end: a new game whose map and common events run scripts, checked on the state dump.
#include <gtest/gtest.h>

#include <vector>

#include "Scenario.h"

namespace kelvast::scenario {
namespace {


json Line(int code, int indent, std::vector<int> params) { return json::array({code, indent, "", params}); }
json AddConst(int variable, int value) { return Line(10220, 0, {0, variable, 0, 1, 0, value}); }

// A 20 x 15 field with the party at (5, 7); its event 1 starts by itself and
// runs `eventScript`, its event 2 is a parallel process adding 1 to variable 6;
// common event 1 is a parallel process adding 1 to variable 2.
TScenario ScriptGame(const std::string& name, const json& eventScript) {
  TScenario game(name);
  json clock = {{"Id", 1}, {"Name", "Clock"}, {"Trigger", 4}, {"Script", json::array({AddConst(2, 1)})}};
  game.WriteSource("Database.json", HeroDatabase({{"TQelCommonEvent", json::array({clock})}}));
  game.WriteSource("MapTree.json", MapTreeStartingAt(1, 5, 7));
  json page = {{"Id", 1}, {"Trigger", 3}, {"Script", eventScript}};
  json event = {{"Id", 1}, {"Name", "Starter"}, {"X", 2}, {"Y", 2}, {"Pages", json::array({page})}};
  json parallelPage = {{"Id", 1}, {"Trigger", 4}, {"Script", json::array({AddConst(6, 1)})}};
  json parallel = {{"Id", 2}, {"Name", "Ticker"}, {"X", 3}, {"Y", 2}, {"Pages", json::array({parallelPage})}};
  game.WriteSource("Map0001.json", PlainMap(json::array({event, parallel})));
  game.WriteIni();
  EXPECT_EQ(game.Build(), 0);
  return game;
}



// A dump leaves out switches no script has set yet.
bool Switch(const json& state, int id) {
  const json values = state["TQelgSystem"].value("Switches", json());
  return values.is_array() && static_cast<int>(values.size()) >= id && values[id - 1].get<int32_t>() != 0;
}

// Test play skips the logos; the title takes the decision key at frame 90.
constexpr const char* kNewGame = "90 decision\n";

TEST(EventScripts, AStartedScriptWaitsReadsAKeyAndEndsWhileAParallelCommonEventCounts) {
  // v3 = 7; wait 1.0 s; v4 = v2 (the clock); wait for decision into v5; switch 1 on; erase the event.
  json script = json::array({Line(10220, 0, {0, 3, 0, 0, 0, 7}), Line(11410, 0, {10}),
                             Line(10220, 0, {0, 4, 0, 0, 1, 2}), Line(11610, 0, {5, 1, 0, 1, 0}),
                             Line(10210, 0, {0, 1, 0, 0}), Line(12320, 0, {}), Line(0, 0, {})});
  TScenario game = ScriptGame("script", script);
  auto run = game.Play({"--frames", "400", "TestPlay"}, std::string(kNewGame) + "300 decision\n");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.State["Scene"], 0) << run.Output;
  EXPECT_EQ(StateVariable(run.State, 3), 7);
  // The clock counts once a frame from the first field frame; the script read it 60 frames after its start.
  EXPECT_GE(StateVariable(run.State, 4), 61);
  EXPECT_LT(StateVariable(run.State, 4), StateVariable(run.State, 2));
  EXPECT_EQ(StateVariable(run.State, 5), 5);
  EXPECT_TRUE(Switch(run.State, 1));
  EXPECT_GT(StateVariable(run.State, 2), 100);
  // The event's parallel process steps once a frame as its event updates, like the common event.
  EXPECT_EQ(StateVariable(run.State, 6), StateVariable(run.State, 2));
  EXPECT_FALSE(run.State["TQelgScripter"].contains("Frames")) << "the script has ended";

  // Before the key the script is still waiting, saved as such.
  run = game.Play({"--frames", "280", "TestPlay"}, kNewGame);
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(StateVariable(run.State, 5), 0);
  EXPECT_FALSE(Switch(run.State, 1));
  EXPECT_EQ(run.State["TQelgScripter"].value("WaitingKey", 0), 1);
}

}  // namespace
}  // namespace kelvast::scenario
