// Scheduling end to end: the call limit stops the player with its message; a game over found inside a
// parallel script's command runs the field on without running that script again.
#include <gtest/gtest.h>

#include <vector>

#include "Scenario.h"

namespace kelvast::scenario {
namespace {

json Line(int code, int indent, std::vector<int> params) { return json::array({code, indent, "", params}); }
json AddConst(int variable, int value, int indent = 0) { return Line(10220, indent, {0, variable, 0, 1, 0, value}); }

constexpr const char* kNewGame = "90 decision\n";

TEST(SchedulingScenario, ACommonEventCallingItselfStopsThePlayerWithTheCallLimit) {
  TScenario game("call-limit");
  json recursive = {{"Id", 1}, {"Name", "Again"}, {"Trigger", 3},
                    {"Script", json::array({AddConst(1, 1), Line(12330, 0, {0, 1}), Line(0, 0, {})})}};
  game.WriteSource("Database.json", HeroDatabase({{"TQelCommonEvent", json::array({recursive})}}));
  game.WriteSource("MapTree.json", MapTreeStartingAt(1, 5, 7));
  game.WriteSource("Map0001.json", PlainMap());
  game.WriteIni();
  ASSERT_EQ(game.Build(), 0);
  auto run = game.Play({"--frames", "300", "TestPlay"}, kNewGame);
  EXPECT_NE(run.ExitCode, 0);
  EXPECT_NE(run.Output.find("Event Call Limit Crossover"), std::string::npos) << run.Output;
}

TEST(SchedulingScenario, AGameOverInsideAParallelCommandNeverReentersThatScript) {
  TScenario game("game-over");
  // A parallel common event: v1 += 1, wait 1 s, the hero loses 9999 HP and may die, v2 += 1.
  json fatal = {{"Id", 1}, {"Name", "Trap"}, {"Trigger", 4},
                {"Script", json::array({AddConst(1, 1), Line(11410, 0, {10}), Line(10460, 0, {0, 0, 1, 0, 9999, 1}),
                                        AddConst(2, 1), Line(0, 0, {})})}};
  game.WriteSource("Database.json", HeroDatabase({{"TQelCommonEvent", json::array({fatal})}}));
  game.WriteSource("MapTree.json", MapTreeStartingAt(1, 5, 7));
  // A message is up when the hero falls, so the field runs on while it closes.
  json talk = json::array({Line(10110, 0, {}), AddConst(3, 1), Line(11410, 0, {600}), Line(0, 0, {})});
  talk[0][2] = "Watch out";
  json page = {{"Id", 1}, {"Trigger", 3}, {"Script", talk}};
  json event = {{"Id", 1}, {"Name", "Talker"}, {"X", 2}, {"Y", 2}, {"Pages", json::array({page})}};
  game.WriteSource("Map0001.json", PlainMap(json::array({event})));
  game.WriteIni();
  ASSERT_EQ(game.Build(), 0);

  auto run = game.Play({"--frames", "400", "TestPlay"}, kNewGame);
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(run.State["Scene"], 7) << "the game is over";
  EXPECT_EQ(StateVariable(run.State, 1), 1) << "the parallel script started once";
  EXPECT_EQ(StateVariable(run.State, 2), 0) << "nothing after the fatal line ran: not inside the check, nor once the scene had left the field";
  EXPECT_EQ(StateVariable(run.State, 3), 1) << "the map interpreter went on as the message closed";
}

}  // namespace
}  // namespace kelvast::scenario
