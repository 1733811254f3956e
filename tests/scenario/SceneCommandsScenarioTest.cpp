// Scene commands end to end: a night at the inn paid from the party's gold, the game over and the return to the title.
#include <gtest/gtest.h>

#include <vector>

#include "Scenario.h"

namespace kelvast::scenario {
namespace {

json Line(int code, int indent, std::vector<int> params, const std::string& text = "") {
  return json::array({code, indent, text, params});
}
json SwitchOn(int id, int indent = 0) { return Line(10210, indent, {0, id, 0, 0}); }
json AddConst(int variable, int value, int indent = 0) { return Line(10220, indent, {0, variable, 0, 1, 0, value}); }

bool Switch(const json& state, int id) {
  const json& values = state["TQelgSystem"].value("Switches", json::array());
  return values.is_array() && static_cast<int>(values.size()) >= id &&
         values[static_cast<size_t>(id - 1)].get<int32_t>() != 0;
}

// A game whose map has one event that starts by itself, runs `script` and erases itself.
TScenario SceneGame(const std::string& name, json script, const json& databaseLists = json::object()) {
  TScenario game(name);
  game.WriteSource("Database.json", HeroDatabase(databaseLists));
  game.WriteSource("MapTree.json", MapTreeStartingAt(1, 5, 7));
  script.push_back(Line(12320, 0, {}));
  script.push_back(Line(0, 0, {}));
  json page = {{"Id", 1}, {"Trigger", 3}, {"Script", script}};
  json event = {{"Id", 1}, {"Name", "Keeper"}, {"X", 2}, {"Y", 2}, {"Pages", json::array({page})}};
  game.WriteSource("Map0001.json", PlainMap(json::array({event})));
  game.WriteIni();
  EXPECT_EQ(game.Build(), 0);
  return game;
}

// Test play skips the logos; the title takes the decision key at frame 90 and
// the field's first frame comes at about tick 192.
constexpr const char* kNewGame = "90 decision\n";

json HeroState(const json& state) {
  for (const json& actor : state.value("TQelgPlayer", json::array()))
    if (actor.value("Id", 0) == 1) return actor;
  return json::object();
}

TEST(SceneCommandsScenario, AnInnOfTenGoldRestsThePartyOrBuzzesOrIsDeclined) {
  // The hero's max HP is 40 at level 1; the vocabulary's first inn greets with the price.
  json words = {{"Currency", "G"},
                {"GreetingA", json::array({"A room is ", ""})},
                {"GreetingB", json::array({" a night.", ""})},
                {"GreetingC", json::array({"Will you stay?", ""})},
                {"StayChoice", json::array({"Stay", ""})},
                {"CancelChoice", json::array({"Leave", ""})}};
  json lists = {{"TQelVocabulary", words}};
  struct Case {
    const char* what;
    int price;
    int gold;
    std::string keys;  // after the title's decision
    int goldAfter;
    bool stay;
    bool waiting;  // the question is still up at the end
  } cases[] = {
      {"30 gold, stay", 10, 30, "300 decision\n", 20, true, false},
      {"30 gold, decline", 10, 30, "300 down\n310 decision\n", 30, false, false},
      {"30 gold, cancel", 10, 30, "300 cancel\n", 30, false, false},
      {"5 gold, the stay buzzes and the window stays", 10, 5, "300 decision\n", 5, false, true},
      {"5 gold, the stay buzzes, then decline", 10, 5, "300 decision\n320 down\n330 decision\n", 5, false, false},
      {"a free inn rests at once, without a question", 0, 7, "", 7, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gold, the hero hurt by 30 HP, the inn: stay sets switch 1, decline switch 2.
    json script = json::array({Line(10310, 0, {0, 0, c.gold}), Line(10460, 0, {0, 0, 1, 0, 30, 0}),
                               AddConst(1, 1), Line(10730, 0, {0, c.price}), Line(20730, 0, {}), SwitchOn(1, 1),
                               Line(20731, 0, {}), SwitchOn(2, 1), Line(20732, 0, {}), SwitchOn(3)});
    TScenario game = SceneGame("inn" + std::to_string(n++), script, lists);
    auto run = game.Play({"--frames", "520", "TestPlay"}, std::string(kNewGame) + c.keys);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(run.State["Scene"], 0) << run.Output;
    ASSERT_EQ(StateVariable(run.State, 1), 1) << "the event ran";
    EXPECT_EQ(run.State["TQelgPartyInfo"].value("Gold", -1), c.goldAfter);
    EXPECT_EQ(Switch(run.State, 1), c.stay);
    EXPECT_EQ(Switch(run.State, 2), !c.stay && !c.waiting);
    EXPECT_EQ(Switch(run.State, 3), !c.waiting);
    EXPECT_EQ(run.State["TQelgScripter"].value("WaitingMessage", 0), c.waiting ? 1 : 0);
    // The dump leaves out a value a new hero has: HP absent is the full 40.
    EXPECT_EQ(HeroState(run.State).value("HP", 40), c.stay ? 40 : 10) << HeroState(run.State).dump();
  }
}

// A message, then the scene command, then a call of a common event the game lacks,
// which would stop the player with an error if anything after the command ran.
json HandOverScript(int code) {
  return json::array({AddConst(1, 1), Line(10110, 0, {}, "Farewell"), Line(code, 0, {}), Line(12330, 0, {0, 99})});
}

TEST(SceneCommandsScenario, GameOverWaitsForTheMessageThenShowsTheGameOverSceneWhichLeadsToTheTitle) {
  TScenario game = SceneGame("game-over", HandOverScript(12420));
  // The message closes at 260, the field fades out, and a key ends the game-over scene.
  const std::string keys = std::string(kNewGame) + "260 decision\n520 decision\n";
  struct Probe {
    int frames;
    int scene;
  } probes[] = {{255, 0}, {420, 7}, {760, 6}};
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.frames);
    auto run = game.Play({"--frames", std::to_string(p.frames), "TestPlay"}, keys);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(run.State["Scene"], p.scene);
    if (p.scene == 0) {
      EXPECT_EQ(run.State["TQelgScripter"].value("WaitingMessage", 0), 1) << "the message is still up";
    }
    if (p.scene == 7) EXPECT_EQ(StateVariable(run.State, 1), 1) << "the game state is kept until the reset";
    if (p.scene == 6) EXPECT_EQ(StateVariable(run.State, 1), 0) << "the title comes with the game reset";
  }
}

TEST(SceneCommandsScenario, ReturnToTitleWaitsForTheMessageThenResetsTheGameToTheTitle) {
  TScenario game = SceneGame("return-to-title", HandOverScript(12510));
  const std::string keys = std::string(kNewGame) + "260 decision\n";
  auto waiting = game.Play({"--frames", "255", "TestPlay"}, keys);
  ASSERT_EQ(waiting.ExitCode, 0) << waiting.Output;
  EXPECT_EQ(waiting.State["Scene"], 0);
  EXPECT_EQ(StateVariable(waiting.State, 1), 1);
  EXPECT_EQ(waiting.State["TQelgScripter"].value("WaitingMessage", 0), 1) << "the message is still up";

  auto run = game.Play({"--frames", "400", "TestPlay"}, keys);
  ASSERT_EQ(run.ExitCode, 0) << "a line after the return ran: " << run.Output;
  EXPECT_EQ(run.State["Scene"], 6);
  EXPECT_EQ(StateVariable(run.State, 1), 0) << "the game was reset";
  // The frame count starts over with the reset, some 140 frames before the end of the run.
  EXPECT_LT(run.State.value("FrameCount", 1000), 160);
}

}  // namespace
}  // namespace kelvast::scenario
