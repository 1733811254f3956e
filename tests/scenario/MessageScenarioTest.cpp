// Messages end to end: a new game's event asks a question and a number, answered by scripted keys, checked on the state dump.
#include <gtest/gtest.h>

#include <vector>

#include "Scenario.h"

namespace kelvast::scenario {
namespace {

json Line(int code, int indent, std::vector<int> params, const std::string& text = "") {
  return json::array({code, indent, text, params});
}
json SetConst(int variable, int value, int indent) { return Line(10220, indent, {0, variable, 0, 0, 0, value}); }

// A 20 x 15 field with the party at (5, 7) and one event that starts by itself and runs `script`.
TScenario MessageGame(const std::string& name, const json& script) {
  TScenario game(name);
  game.WriteSource("Database.json", HeroDatabase());
  game.WriteSource("MapTree.json", MapTreeStartingAt(1, 5, 7));
  json page = {{"Id", 1}, {"Trigger", 3}, {"Script", script}};
  json event = {{"Id", 1}, {"Name", "Asker"}, {"X", 2}, {"Y", 2}, {"Pages", json::array({page})}};
  game.WriteSource("Map0001.json", PlainMap(json::array({event})));
  game.WriteIni();
  EXPECT_EQ(game.Build(), 0);
  return game;
}

// Test play skips the logos; the title takes the decision key at frame 90.
constexpr const char* kNewGame = "90 decision\n";

// The three answers "North", "East", "South" of a show-choices line at depth 0,
// and with cancel value 5 the cancel branch (index 4); each branch sets v1 = its index + 1.
json ThreeChoices(int cancelValue = 0) {
  json lines = json::array({Line(10140, 0, {cancelValue}), Line(20140, 0, {0}, "North"), SetConst(1, 1, 1),
                            Line(20140, 0, {1}, "East"), SetConst(1, 2, 1), Line(20140, 0, {2}, "South"),
                            SetConst(1, 3, 1)});
  if (cancelValue == 5) {
    lines.push_back(Line(20140, 0, {4}));
    lines.push_back(SetConst(1, 5, 1));
  }
  lines.push_back(Line(20141, 0, {}));
  return lines;
}
json Join(std::initializer_list<json> parts) {
  json lines = json::array();
  for (const json& part : parts)
    for (const json& line : part) lines.push_back(line);
  return lines;
}

// The field's first frame comes at about tick 192 (the title's fade and the
// map's set-up); keys are pressed well after each window has typed its text.
TEST(Messages, ANumberInputAfterAChoiceStoresTheDigitsEntered) {
  const json question = json::array({Line(10110, 0, {}, "Which way? \xE5\x8C\x97\xE3\x81\xB8")});
  const json twoLines = json::array({Line(10110, 0, {}, "Which way?"), Line(20110, 0, {}, "Think first.")});
  const json askNumber = json::array({Line(10110, 0, {}, "How many?"), Line(10150, 0, {3, 2})});
  const json bareNumber = json::array({Line(10150, 0, {3, 2})});
  const json done = json::array({SetConst(3, 1, 0), Line(0, 0, {})});
  struct Case {
    const char* what;
    json script;
    std::string keys;  // after the title's decision
    int32_t branch;    // v1
    int32_t number;    // v2
  } cases[] = {
      {"text with its choices, then text with its number", Join({question, ThreeChoices(), askNumber, done}),
       "250 down\n270 decision\n320 down\n340 decision\n", 2, 900},
      {"text with its choices, then a number on its own", Join({question, ThreeChoices(), bareNumber, done}),
       "250 down\n270 decision\n320 down\n340 decision\n", 2, 900},
      {"choices on their own, then a number on its own", Join({ThreeChoices(), bareNumber, done}),
       "250 down\n260 down\n270 decision\n320 down\n325 right\n330 up\n340 decision\n", 3, 910},
      {"two lines, then the choices in a window of their own, then text with its number",
       Join({twoLines, ThreeChoices(), askNumber, done}),
       "250 decision\n290 down\n310 decision\n360 down\n380 decision\n", 2, 900},
      // The cancel branch counts: one line and four choice lines do not fit one window.
      {"cancel value 5 runs the branch of index 4, then text with its number",
       Join({question, ThreeChoices(5), askNumber, done}),
       "250 decision\n290 down\n310 cancel\n360 down\n380 decision\n", 5, 900},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TScenario game = MessageGame("number" + std::to_string(n++), c.script);
    auto run = game.Play({"--frames", "420", "TestPlay"}, std::string(kNewGame) + c.keys);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(StateVariable(run.State, 1), c.branch);
    EXPECT_EQ(StateVariable(run.State, 2), c.number);
    EXPECT_EQ(StateVariable(run.State, 3), 1) << "the script went on past the number";
  }

  // Without keys the script waits on its question, window up.
  TScenario game = MessageGame("unanswered", cases[0].script);
  auto run = game.Play({"--frames", "420", "TestPlay"}, kNewGame);
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(StateVariable(run.State, 1), 0);
  EXPECT_EQ(run.State["TQelgScripter"].value("WaitingMessage", 0), 1);
}

bool Switch(const json& state, int id) {
  const json& values = state["TQelgSystem"].value("Switches", json::array());
  return values.is_array() && static_cast<int>(values.size()) >= id && values[static_cast<size_t>(id - 1)].get<int32_t>() != 0;
}

TEST(Messages, ASwitchAfterAMessageTurnsOnInTheFrameTheDecisionKeyClosesTheWindow) {
  // "Hello", then switch 1 on, then the event erases itself.
  json script = json::array({Line(10110, 0, {}, "Hello"), Line(10210, 0, {0, 1, 0, 0}), Line(12320, 0, {}),
                             Line(0, 0, {})});
  TScenario game = MessageGame("decision", script);
  const std::string keys = std::string(kNewGame) + "260 decision\n";
  // The field frame runs the window (the key starts its closing) before the map interpreter.
  struct Probe {
    int tick;
    bool on;
  } probes[] = {{259, false}, {260, true}};
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.tick);
    auto run = game.Play({"--frames", std::to_string(p.tick), "TestPlay"}, keys);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(Switch(run.State, 1), p.on);
  }
}

}  // namespace
}  // namespace kelvast::scenario
