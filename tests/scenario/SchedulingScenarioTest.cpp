// Scheduling end to end: the call limit stops the player with its message.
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

}  // namespace
}  // namespace kelvast::scenario
