// kelvast-tool dump and build of save files: a save the player wrote becomes the player's own state dump and
// builds back to the same bytes; a save needs its project; damaged and truncated saves are clear errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "Scenario.h"

namespace kelvast::scenario {
namespace {

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates and writes exactly these bytes, so an empty string leaves an empty file, as the
// "empty" case needs.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct TToolRun {
  int ExitCode = -1;
  std::string Output;
};

// RunCommand appends 2>&1, so the output holds stdout and stderr together.
TToolRun Tool(const std::string& arguments) {
  TToolRun run;
  run.ExitCode = RunCommand(Quote(ToolPath()) + " " + arguments, run.Output);
  return run;
}

// dump FILE [--project DIR] > OUT; the run's output holds what went to stderr.
TToolRun Dump(const fs::path& save, const fs::path& out, const std::string& extra = "") {
  // The parentheses make a subshell, so the > redirect sends only the tool's stdout to the file
  // while RunCommand's 2>&1, applied to the whole group, captures stderr; `extra` must arrive
  // already quoted.
  TToolRun run;
  run.ExitCode = RunCommand("(" + Quote(ToolPath()) + " dump " + Quote(save.string()) + " " + extra + " > " +
                                Quote(out.string()) + ")",
                            run.Output);
  return run;
}

TToolRun Build(const fs::path& document, const fs::path& save, const std::string& extra = "") {
  // The document comes first and the save path second; `extra` is passed through unquoted.
  return Tool("build " + Quote(document.string()) + " " + Quote(save.string()) + " " + extra);
}

// The player's state dump without what only a dump of a running game carries (compared without key order).
nlohmann::json SaveView(nlohmann::json state) {
  // The state is taken by value, so the caller's dump keeps Scene and FrameCount.
  state.erase("Scene");
  state.erase("FrameCount");
  return state;
}

// A 20 x 15 field: the party starts at (5, 7); a random walker and an autostart event that gives gold,
// sets a variable and erases itself.
TScenario SaveGame() {
  // The chip set list passed to HeroDatabase replaces its default single chip set with one that
  // carries both passability lists.
  TScenario game("save-tool");
  std::vector<int> lowerPassage(162, 15), upperPassage(144, 31);
  json chipSets = json::array(
      {{{"Id", 1}, {"Name", "Plain"}, {"LowerPassability", lowerPassage}, {"UpperPassability", upperPassage}}});
  game.WriteSource("Database.json", HeroDatabase({{"TQelChipSet", chipSets}}));
  game.WriteSource("MapTree.json", MapTreeStartingAt(1, 5, 7));
  json walker = {{"Id", 1}, {"Name", "Walker"}, {"X", 12}, {"Y", 4},
                 {"Pages", json::array({{{"Id", 1}, {"Layer", 1}, {"MoveType", 1}, {"MoveFrequency", 6}}})}};
  // The script ends with a code-0 entry after the erase.
  json script = json::array({{10310, 0, "", {0, 0, 120}},              // 120 gold
                             {10220, 0, "", {0, 4, 0, 0, 0, 77}},       // variable 4 = 77
                             {12320, 0, "", json::array()},             // erase the event
                             {0, 0, "", json::array()}});
  json opening = {{"Id", 2}, {"Name", "Opening"}, {"X", 1}, {"Y", 1},
                  {"Pages", json::array({{{"Id", 1}, {"Trigger", 3}, {"Layer", 1}, {"Script", script}}})}};
  game.WriteSource("Map0001.json", PlainMap(json::array({walker, opening})));
  game.WriteIni();
  EXPECT_EQ(game.Build(), 0);
  return game;
}

// Test play skips the logos; the title takes keys from about frame 90.
constexpr const char* kNewGameAndWalk = "90 decision\n200-230 right\n";

TEST(SaveTool, ASaveDumpsAsThePlayersStateAndBuildsBackToTheSameBytes) {
  TScenario game = SaveGame();
  // The save falls on frame 300, the run's last frame, so the dumped state and the save describe
  // the same moment.
  auto run = game.Play({"--frames", "300", "--save-at", "300:3", "TestPlay"}, kNewGameAndWalk);
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.State["Scene"], 0) << run.Output;
  // Variable 4 is only 77 if the autostart script ran before the save.
  ASSERT_EQ(StateVariable(run.State, 4), 77) << "the opening ran";
  const fs::path save = game.Project() / "Save03.qsd", dumped = game.Path("save.json");

  TToolRun dump = Dump(save, dumped);
  ASSERT_EQ(dump.ExitCode, 0) << dump.Output;
  const nlohmann::json document = nlohmann::json::parse(FileBytes(dumped));
  EXPECT_EQ(document, SaveView(run.State));
  EXPECT_EQ(document["Magic"], "QelSaveData");

  // Built from the tool's dump, and from the player's own state dump.
  const fs::path rebuilt = game.Project() / "Rebuilt.qsd", fromState = game.Project() / "FromState.qsd";
  // A rebuild from the tool's own dump must reproduce the save byte for byte.
  TToolRun build = Build(dumped, rebuilt);
  ASSERT_EQ(build.ExitCode, 0) << build.Output;
  EXPECT_EQ(FileBytes(rebuilt), FileBytes(save));
  // The player's full state still carries Scene and FrameCount; equal bytes show the build accepts
  // them without them changing the result.
  std::ofstream(game.Path("state.json")) << run.State.dump();
  build = Build(game.Path("state.json"), fromState);
  ASSERT_EQ(build.ExitCode, 0) << build.Output;
  EXPECT_EQ(FileBytes(fromState), FileBytes(save));
}

TEST(SaveTool, ASaveAwayFromItsProjectNeedsTheProjectNamed) {
  TScenario game = SaveGame();
  // The reference dump below is taken in place, where the tool finds the project beside the save.
  ASSERT_EQ(game.Play({"--frames", "300", "--save-at", "300:1", "TestPlay"}, kNewGameAndWalk).ExitCode, 0);
  const fs::path away = game.Path("away");
  fs::create_directories(away);
  fs::copy_file(game.Project() / "Save01.qsd", away / "Save01.qsd");
  const fs::path here = game.Path("here.json"), there = game.Path("there.json");
  ASSERT_EQ(Dump(game.Project() / "Save01.qsd", here).ExitCode, 0);

  TToolRun run = Dump(away / "Save01.qsd", there);
  // Without a project beside the save, the dump fails with exit 1 and says why.
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Output.find("Not a project folder"), std::string::npos) << run.Output;
  // Naming the project makes the copy dump exactly as the original did in place.
  run = Dump(away / "Save01.qsd", there, "--project " + Quote(game.Project().string()));
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(FileBytes(there), FileBytes(here));

  // Building into a folder without a project fails the same way until the project is named.
  run = Build(here, away / "Built.qsd");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Output.find("Not a project folder"), std::string::npos) << run.Output;
  run = Build(here, away / "Built.qsd", "--project " + Quote(game.Project().string()));
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(FileBytes(away / "Built.qsd"), FileBytes(away / "Save01.qsd"));
}

// What a failed run must not show: a sanitizer's report or a signal instead of an error message.
void ExpectCleanError(const TToolRun& run, const std::string& what) {
  // A clean failure is exit status 1 with no sanitizer report in the output; a signal would give
  // -1 from RunCommand and fail the first check.
  EXPECT_EQ(run.ExitCode, 1) << what << ": " << run.Output;
  EXPECT_EQ(run.Output.find("Sanitizer"), std::string::npos) << what << ": " << run.Output;
  EXPECT_EQ(run.Output.find("runtime error"), std::string::npos) << what << ": " << run.Output;
}

TEST(SaveTool, DamagedAndTruncatedSavesAreClearErrors) {
  TScenario game = SaveGame();
  ASSERT_EQ(game.Play({"--frames", "300", "--save-at", "300:2", "TestPlay"}, kNewGameAndWalk).ExitCode, 0);
  const std::string good = FileBytes(game.Project() / "Save02.qsd");
  // The cases below cut at 6 and 16 bytes, at half and one short of the end, which needs a file
  // well past its header.
  ASSERT_GT(good.size(), 40u);
  // After the magic ("QelSaveData" with its length byte) come chunk 100's id and length.
  const size_t firstChunk = 12;
  ASSERT_EQ(static_cast<uint8_t>(good[firstChunk]), 100);
  struct TDamage {
    std::string Name;
    std::string Bytes;
    std::string Message;
  };
  std::string hugeLength = good;
  // The single byte after the chunk id, at offset 13, is replaced with five bytes, so the file
  // grows by four; the case expects this to be read as a chunk longer than the file.
  hugeLength.replace(firstChunk + 1, 1, "\x8F\xFF\xFF\xFF\x7F");
  std::string wrongMagic = good;
  // Offset 5 falls within the 11 magic characters that follow the length byte at offset 0.
  wrongMagic[5] = 'X';
  // Cuts at 6 bytes stop inside the magic, and at firstChunk + 4 = 16 inside the header chunk, so
  // each layer of reading is reached.
  const std::vector<TDamage> damages = {
      {"empty", "", "Not a data or save file"},
      {"inside the magic", good.substr(0, 6), "Not a data or save file"},
      {"inside the header chunk", good.substr(0, firstChunk + 4), "Damaged or truncated save file"},
      {"half", good.substr(0, good.size() / 2), "Damaged or truncated save file"},
      {"last byte gone", good.substr(0, good.size() - 1), "Damaged or truncated save file"},
      {"a chunk longer than the file", hugeLength, "Damaged or truncated save file"},
      {"another magic", wrongMagic, "Not a data or save file"},
  };
  // Every case overwrites the same slot-9 file, so no earlier case's bytes remain.
  const fs::path damaged = game.Project() / "Save09.qsd", out = game.Path("damaged.json");
  for (const TDamage& damage : damages) {
    WriteBytes(damaged, damage.Bytes);
    TToolRun run = Dump(damaged, out);
    ExpectCleanError(run, damage.Name);
    // Each message must start with the file's path and ": ".
    EXPECT_NE(run.Output.find(damaged.string() + ": "), std::string::npos) << damage.Name << ": " << run.Output;
    EXPECT_NE(run.Output.find(damage.Message), std::string::npos) << damage.Name << ": " << run.Output;
  }
  // Every cut through the file reads whole chunks or fails cleanly.
  for (size_t length = 1; length < good.size(); length += 29) {
    WriteBytes(damaged, good.substr(0, length));
    TToolRun run = Dump(damaged, out);
    if (run.ExitCode != 0) ExpectCleanError(run, "cut at " + std::to_string(length));
  }
}

TEST(SaveTool, ABuildOfAWrongDocumentIsAClearErrorAndWritesNothing) {
  TScenario game = SaveGame();
  ASSERT_EQ(game.Play({"--frames", "300", "--save-at", "300:4", "TestPlay"}, kNewGameAndWalk).ExitCode, 0);
  const fs::path dumped = game.Path("save.json");
  ASSERT_EQ(Dump(game.Project() / "Save04.qsd", dumped).ExitCode, 0);
  const json document = json::parse(FileBytes(dumped));
  struct TCase {
    std::string Name;
    json Document;
    std::string Message;
  };
  json misspelt = document, notARecord = document, unknownField = document;
  // The misspelt key is added beside the correct one, so only the unknown key can cause the error.
  misspelt["TQelgSytem"] = misspelt["TQelgSystem"];
  notARecord["TQelgSystem"] = 5;
  unknownField["TQelgParty"]["Altitude"] = 3;
  const std::vector<TCase> cases = {
      {"a misspelt object", misspelt, "Unknown key \"TQelgSytem\" in a save document"},
      {"a record that is not an object", notARecord, "Expected an object for TQelgSystem"},
      {"an unknown field", unknownField, "Unknown field \"Altitude\""},
  };
  // Slot 5 is never written by the play above, so its existence after a case means a failed build
  // wrote something.
  const fs::path out = game.Project() / "Save05.qsd";
  for (const TCase& c : cases) {
    std::ofstream(game.Path("wrong.json")) << c.Document.dump();
    TToolRun run = Build(game.Path("wrong.json"), out);
    ExpectCleanError(run, c.Name);
    EXPECT_NE(run.Output.find(c.Message), std::string::npos) << c.Name << ": " << run.Output;
    EXPECT_FALSE(fs::exists(out)) << c.Name;
  }
}

// The demo game saved while its opening message waits, with the map interpreter in the middle of the script.
TEST(SaveTool, TheDemoSavedDuringItsOpeningRoundTrips) {
  // The demo project comes from the build tree and is skipped when its first map has not been
  // built.
  const fs::path demo = fs::path(KELVAST_BINARY_DIR) / "demo" / "project";
  if (!fs::exists(demo / "Map0001.qmu")) GTEST_SKIP() << "the demo game is not built (target kelvast_demo)";
  TScenario game("save-tool-demo");
  // The empty project folder made by the constructor is removed so the copy lands as the project
  // itself.
  fs::remove_all(game.Project());
  fs::copy(demo, game.Project(), fs::copy_options::recursive);
  // Frame 400 saves to slot 1 and frame 1500 to slot 2, each on the last frame of its own run.
  for (const int frame : {400, 1500}) {
    const std::string slot = std::to_string(frame == 400 ? 1 : 2);
    auto run = game.Play({"--frames", std::to_string(frame), "--save-at", std::to_string(frame) + ":" + slot, "TestPlay"},
                         "90 decision\n300 decision\n360 decision\n420 decision\n");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const fs::path save = game.Project() / ("Save0" + slot + ".qsd"), dumped = game.Path("demo.json");
    ASSERT_EQ(Dump(save, dumped).ExitCode, 0);
    const nlohmann::json document = nlohmann::json::parse(FileBytes(dumped));
    EXPECT_EQ(document, SaveView(run.State)) << frame;
    // At frame 400 the interpreter state must be non-empty, so the dump carries a script that is
    // still running.
    if (frame == 400) EXPECT_FALSE(document["TQelgScripter"].empty()) << "the opening script is running";
    const fs::path rebuilt = game.Path("Rebuilt.qsd");
    // The rebuilt file lies outside the project folder, so the project must be named.
    TToolRun build = Build(dumped, rebuilt, "--project " + Quote(game.Project().string()));
    ASSERT_EQ(build.ExitCode, 0) << build.Output;
    EXPECT_EQ(FileBytes(rebuilt), FileBytes(save)) << frame;
  }
}

}  // namespace
}  // namespace kelvast::scenario
