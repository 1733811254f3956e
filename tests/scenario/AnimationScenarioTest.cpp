// The battle animation on the map end to end: a script that waits for it resumes exactly when its frames have played.
#include <gtest/gtest.h>

#include <vector>

#include "Scenario.h"

namespace kelvast::scenario {
namespace {

json Line(int code, int indent, std::vector<int> params) { return json::array({code, indent, "", params}); }
// v`variable` = v2, the clock a parallel common event advances once a frame.
json ReadClock(int variable) { return Line(10220, 0, {0, variable, 0, 0, 1, 2}); }
// Animation `id` over the party character, waiting or not.
json Animate(int id, bool wait) { return Line(11210, 0, {id, 10001, wait ? 1 : 0, 0}); }

json Animation(int id, int frames) {
  json list = json::array();
  for (int k = 1; k <= frames; ++k) list.push_back({{"Id", k}});
  return {{"Id", id}, {"Name", "Anim" + std::to_string(id)}, {"Frames", list}};
}

// Animations 1 (7 frames), 2 (1 frame) and 3 (20 frames); the party's map has an
// event that starts by itself and runs `script` once.
TScenario AnimationGame(const std::string& name, const json& script) {
  TScenario game(name);
  json clock = {{"Id", 1}, {"Name", "Clock"}, {"Trigger", 4},
                {"Script", json::array({Line(10220, 0, {0, 2, 0, 1, 0, 1})})}};
  game.WriteSource("Database.json",
                   HeroDatabase({{"TQelCommonEvent", json::array({clock})},
                                 {"TQelAnimation", json::array({Animation(1, 7), Animation(2, 1), Animation(3, 20)})}}));
  game.WriteSource("MapTree.json", MapTreeStartingAt(1, 5, 7));
  json page = {{"Id", 1}, {"Trigger", 3}, {"Script", script}};
  json event = {{"Id", 1}, {"Name", "Caster"}, {"X", 2}, {"Y", 2}, {"Pages", json::array({page})}};
  game.WriteSource("Map0001.json", PlainMap(json::array({event})));
  game.WriteIni();
  EXPECT_EQ(game.Build(), 0);
  return game;
}

constexpr const char* kNewGame = "90 decision\n";

// A number field of a record of the state dump, 0 when absent (its default).
int32_t Field(const json& state, const char* record, const char* field) {
  return state.contains(record) ? state[record].value(field, 0) : 0;
}

TEST(MapAnimationScenario, AWaitingScriptResumesTwoGameFramesPerAnimationFrameLater) {
  // v3..v7 read the clock around a 7-frame animation waited for, a 0.1 s wait, a 1-frame
  // animation waited for and a 20-frame one that is not.
  json script = json::array({ReadClock(3), Animate(1, true), ReadClock(4), Line(11410, 0, {1}), ReadClock(5),
                             Animate(2, true), ReadClock(6), Animate(3, false), ReadClock(7), Line(12320, 0, {}),
                             Line(0, 0, {})});
  TScenario game = AnimationGame("animation", script);
  auto run = game.Play({"--frames", "300", "TestPlay"}, kNewGame);
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.State["Scene"], 0) << run.Output;
  const int32_t start = StateVariable(run.State, 3);
  ASSERT_GT(start, 0) << "the script ran";
  EXPECT_EQ(StateVariable(run.State, 4) - start, 14);
  EXPECT_EQ(StateVariable(run.State, 5) - StateVariable(run.State, 4), 6);
  EXPECT_EQ(StateVariable(run.State, 6) - StateVariable(run.State, 5), 2);
  EXPECT_EQ(StateVariable(run.State, 7), StateVariable(run.State, 6)) << "no wait without the flag";
  EXPECT_EQ(Field(run.State, "TQelgScreen", "AnimationId"), 3);

  // The tick of the first animation's command: every tick since it is one field frame.
  const int32_t commandTick = 300 - (StateVariable(run.State, 2) - start);
  struct Probe {
    int32_t after;  // ticks after the command's
    bool playing;
    int32_t tick;
    int32_t wait;
    int32_t resumedAt;  // v4 - v3 once the next line ran, else -start (v4 still 0)
  } probes[] = {
      {1, true, 1, 12, -start},
      {13, true, 13, 0, -start},  // the animation's last tick, the wait's last frame
      {14, false, 14, 5, 14},     // played out, and in the same frame the next lines ran
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.after);
    run = game.Play({"--frames", std::to_string(commandTick + p.after), "TestPlay"}, kNewGame);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(StateVariable(run.State, 3), start) << "the run is the same";
    EXPECT_EQ(Field(run.State, "TQelgScreen", "AnimationId"), 1);
    EXPECT_EQ(Field(run.State, "TQelgScreen", "AnimationPlaying"), p.playing ? 1 : 0);
    EXPECT_EQ(Field(run.State, "TQelgScreen", "AnimationTick"), p.tick);
    EXPECT_EQ(Field(run.State, "TQelgScripter", "WaitFrames"), p.wait);
    EXPECT_EQ(StateVariable(run.State, 4) - start, p.resumedAt);
  }
}

}  // namespace
}  // namespace kelvast::scenario
