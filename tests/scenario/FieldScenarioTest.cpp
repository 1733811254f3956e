// The field end to end: a new game walks into the start map, the party moves with the keys, and the
// whole state survives a save and a load.
#include <gtest/gtest.h>

#include <vector>

#include "Scenario.h"

namespace kelvast::scenario {
namespace {

// A 20 x 15 field of one walkable tile with a wall column at x = 12, the party starting at (5, 7).
TScenario FieldGame(const std::string& name) {
  TScenario game(name);
  json lower = Layer(20, 15, 5000);
  for (auto& row : lower) row[12] = 5001;
  std::vector<int> lowerPassage(162, 15), upperPassage(144, 31);
  lowerPassage[18 + 1] = 0;  // plain tile 5001: a wall
  json chipSets = json::array(
      {{{"Id", 1}, {"Name", "Plain"}, {"LowerPassability", lowerPassage}, {"UpperPassability", upperPassage}}});
  game.WriteSource("Database.json", HeroDatabase({{"TQelChipSet", chipSets}}));
  game.WriteSource("MapTree.json", MapTreeStartingAt(1, 5, 7));
  game.WriteSource("Map0001.json", PlainMap(json::array(), {{"LowerLayer", lower}}));
  game.WriteIni();
  EXPECT_EQ(game.Build(), 0);
  return game;
}

// Test play skips the logos; the title takes keys from about frame 90; a new game
// is on the map and faded in by frame 200.
constexpr const char* kNewGame = "90 decision\n";

TEST(FieldScene, NewGamePutsThePartyOnTheStartAndKeysWalkItUpToAWall) {
  TScenario game = FieldGame("walk");
  auto run = game.Play({"--frames", "200", "TestPlay"}, kNewGame);
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.State["Scene"], 0) << run.Output;
  EXPECT_EQ(run.State["TQelgParty"]["MapId"], 1);
  EXPECT_EQ(run.State["TQelgParty"].value("X", 0), 5);
  EXPECT_EQ(run.State["TQelgParty"].value("Y", 0), 7);

  // Right held for 60 frames: 8 frames a tile at the walking speed, stopped by the wall at x = 12.
  run = game.Play({"--frames", "320", "TestPlay"}, std::string(kNewGame) + "200-260 right\n");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(run.State["TQelgParty"].value("X", 0), 11);
  EXPECT_EQ(run.State["TQelgParty"].value("Direction", 0), 1);  // facing right

  // Down for two tiles.
  run = game.Play({"--frames", "320", "TestPlay"}, std::string(kNewGame) + "200-214 down\n");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(run.State["TQelgParty"].value("Y", 0), 9);
}

TEST(FieldScene, ASavedGameLoadsBackToTheSameState) {
  TScenario game = FieldGame("save");
  auto saved = game.Play({"--frames", "300", "--save-at", "300:3", "TestPlay"},
                         std::string(kNewGame) + "200-230 right\n240-250 down\n");
  ASSERT_EQ(saved.ExitCode, 0) << saved.Output;
  // The load comes after the reset's 20 black frames.
  auto loaded = game.Play({"--frames", "22", "--load-slot", "3", "TestPlay"});
  ASSERT_EQ(loaded.ExitCode, 0) << loaded.Output;
  EXPECT_EQ(loaded.State["Scene"], 0);
  for (const char* key : {"TQelgParty", "Boat", "Ship", "Airship", "TQelgPartyInfo", "TQelgPlayer"}) {
    json before = saved.State[key], after = loaded.State[key];
    // Per-frame counters move on in the loading run's first frame.
    for (json* record : {&before, &after}) {
      if (!record->is_object()) continue;
      for (const char* counter : {"StopCount", "AnimationCount", "UpdatedThisFrame"}) record->erase(counter);
    }
    EXPECT_EQ(before, after) << key;
  }
  EXPECT_NE(saved.State["TQelgParty"].value("X", 0), 5);
}

}  // namespace
}  // namespace kelvast::scenario
