// Event commands end to end: a map's autostart event gives an item and gold, teleports the party to another
// map and memorizes where it arrived, all seen in the player's state dump.
#include <gtest/gtest.h>

#include <vector>

#include "Scenario.h"

namespace kelvast::scenario {
namespace {


// Two maps; on map 1 an autostart event runs `script` once (it ends by erasing itself).
TScenario EventGame(const std::string& name, const json& script) {
  TScenario game(name);
  std::vector<int> lowerPassage(162, 15), upperPassage(144, 31);
  json actors = json::array({{{"Id", 1}, {"Name", "Hero"}, {"InitialLevel", 1}, {"MaxLevel", 50}},
                             {{"Id", 2}, {"Name", "Mage"}, {"InitialLevel", 1}, {"MaxLevel", 50}}});
  json items = json::array({{{"Id", 1}, {"Name", "Potion"}, {"ItemType", 6}}, {{"Id", 2}, {"Name", "Key"}, {"ItemType", 0}}});
  json chipSets = json::array(
      {{{"Id", 1}, {"Name", "Plain"}, {"LowerPassability", lowerPassage}, {"UpperPassability", upperPassage}}});
  game.WriteSource("Database.json", HeroDatabase({{"TQelPlayer", actors}, {"TQelItem", items}, {"TQelChipSet", chipSets}}));
  game.WriteSource("MapTree.json", MapTreeStartingAt(2, 5, 7));
  json lines = script;
  lines.push_back({12320, 0, "", json::array()});
  lines.push_back({0, 0, "", json::array()});
  json event = {{"Id", 1}, {"Name", "Start"}, {"X", 1}, {"Y", 1},
                {"Pages", json::array({{{"Id", 1}, {"Trigger", 3}, {"Layer", 1}, {"Script", lines}}})}};
  game.WriteSource("Map0001.json", PlainMap(json::array({event})));
  game.WriteSource("Map0002.json", PlainMap());
  game.WriteIni();
  EXPECT_EQ(game.Build(), 0);
  return game;
}

// Test play skips the logos; the title takes keys from about frame 90.
constexpr const char* kNewGame = "90 decision\n";

int32_t Count(const json& state, const std::string& object, const std::string& key) {
  return state.contains(object) ? state[object].value(key, 0) : 0;
}

TEST(MapCommandsScenario, AnEventGivesAnItemAndGoldAndTeleportsThePartyToAnotherMap) {
  json script = json::array({
      {10320, 0, "", {0, 0, 2, 0, 3}},  // three keys
      {10310, 0, "", {0, 0, 250}},      // 250 gold
      {10810, 0, "", {2, 9, 4}},        // to the cave at (9, 4)
      {10820, 0, "", {1, 2, 3}},        // where the party is now
  });
  TScenario game = EventGame("teleport", script);
  auto run = game.Play({"--frames", "500", "TestPlay"}, kNewGame);
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  const json& state = run.State;
  ASSERT_EQ(state["Scene"], 0) << run.Output;
  EXPECT_EQ(Count(state, "TQelgParty", "MapId"), 2) << state["TQelgParty"].dump();
  EXPECT_EQ(Count(state, "TQelgParty", "X"), 9);
  EXPECT_EQ(Count(state, "TQelgParty", "Y"), 4);
  EXPECT_EQ(Count(state, "TQelgPartyInfo", "Gold"), 250) << state["TQelgPartyInfo"].dump();
  EXPECT_EQ(state["TQelgPartyInfo"]["ItemIds"], json::array({2}));
  EXPECT_EQ(state["TQelgPartyInfo"]["ItemCounts"], json::array({3}));
  // Memorized right after the teleport, in the same frame: the new place.
  EXPECT_EQ(state["TQelgSystem"]["Variables"], json::array({2, 9, 4}));
  EXPECT_FALSE(state["TQelgScripter"].contains("Frames")) << "the script ran to its end";
}

TEST(MapCommandsScenario, RemovingTheLastLivingMemberEndsTheGame) {
  struct Case {
    const char* Name;
    json Script;
    int Scene;
  } cases[] = {
      // The mage joins and falls; the hero leaves: only the dead remain.
      {"last-alive",
       json::array({{10330, 0, "", {0, 0, 2}}, {10460, 0, "", {1, 2, 1, 0, 9999, 1}}, {10330, 0, "", {1, 0, 1}}}),
       7},
      // An empty party is never a game over.
      {"everyone", json::array({{10330, 0, "", {1, 0, 1}}}), 0},
      // The hero alone loses HP but may not die.
      {"survives", json::array({{10460, 0, "", {0, 0, 1, 0, 9999, 0}}}), 0},
  };
  for (const Case& c : cases) {
    TScenario game = EventGame(c.Name, c.Script);
    auto run = game.Play({"--frames", "320", "TestPlay"}, kNewGame);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(run.State["Scene"], c.Scene) << c.Name;
  }
}

}  // namespace
}  // namespace kelvast::scenario
