// Saves that cannot be written, end to end through --save-at: a link at a slot's name is refused, a full disk
// is reported, the old save stays and the run goes on to its end and to the next save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "../state/SmallDisk.h"
#include "Scenario.h"

namespace kelvast::scenario {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string rather
// than an error.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only the file names are kept, in a set, so two folders compare without regard to listing order.
std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// One plain map; the party starts at (5, 7).
TScenario PlainGame(const std::string& name) {
  // The build is checked with EXPECT, so a failed build is recorded but the scenario is still
  // returned and the test goes on.
  TScenario game(name);
  game.WriteSource("Database.json", HeroDatabase());
  game.WriteSource("MapTree.json", MapTreeStartingAt(1, 5, 7));
  game.WriteSource("Map0001.json", PlainMap());
  game.WriteIni();
  EXPECT_EQ(game.Build(), 0);
  return game;
}

// Test play skips the logos; the title takes keys from about frame 90.
constexpr const char* kNewGame = "90 decision\n";

// Slot 1's name is a link to an existing outside file and slot 2's is a link to a path that does
// not exist; slot 3 has no file at all, so only its save may succeed.
TEST(SaveFailure, ALinkAtASlotIsRefusedAndTheRunGoesOnToSaveAnother) {
  TScenario game = PlainGame("save-link");
  const fs::path outside = game.Path("outside"), profile = outside / "profile";
  fs::create_directories(outside);
  // This exact content is compared byte for byte after the run, so any write through the link
  // would show.
  std::ofstream(profile, std::ios::binary) << "export PATH=/usr/bin\n";
  fs::create_symlink(profile, game.Project() / "Save01.qsd");
  fs::create_symlink(outside / "planted", game.Project() / "Save02.qsd");

  // Saves fall at frames 250, 260 and 270 of a 300-frame run, so the run must survive two refusals
  // before the third save.
  auto run = game.Play({"--frames", "300", "--save-at", "250:1", "--save-at", "260:2", "--save-at", "270:3",
                        "TestPlay"},
                       kNewGame);
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_NE(run.Output.find("Save to slot 1 failed: Refused to write"), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find("Save to slot 2 failed: Refused to write"), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find("symbolic link"), std::string::npos) << run.Output;
  EXPECT_EQ(run.State.value("Scene", -1), 0) << "the run went on to its end";
  EXPECT_EQ(FileBytes(profile), "export PATH=/usr/bin\n") << "the outside file is unchanged byte for byte";
  EXPECT_EQ(Entries(outside), std::set<std::string>{"profile"}) << "nothing planted at the dangling link's target";
  // The refused slot is still a link; it was neither replaced by a file nor removed.
  EXPECT_TRUE(fs::is_symlink(game.Project() / "Save01.qsd"));
  // symlink_status is used so that a link left at Save03.qsd would not pass as a regular file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(game.Project() / "Save03.qsd"))) << "the later save landed";
}

TEST(SaveFailure, AFullDiskIsReportedTheOldSaveStaysAndTheRunGoesOn) {
  TScenario game = PlainGame("save-full");
  // The built project moves onto a small disk of its own, where its saves go.
  const fs::path built = game.Path("built");
  // The built project is copied aside before the small disk is set up at the project folder, then
  // copied back onto it.
  fs::copy(game.Project(), built, fs::copy_options::recursive);
  TSmallDisk disk(game.Project(), "256k");
  // Machines that cannot mount the small disk skip the test, with the reason the disk gives.
  if (!disk.Mounted()) GTEST_SKIP() << disk.Problem();
  fs::copy(built, game.Project(), fs::copy_options::recursive);

  // A first run with room writes slot 1, so the later failing run has an old save to preserve.
  auto first = game.Play({"--frames", "260", "--save-at", "250:1", "TestPlay"}, kNewGame);
  ASSERT_EQ(first.ExitCode, 0) << first.Output;
  const std::string old = FileBytes(game.Project() / "Save01.qsd");
  ASSERT_FALSE(old.empty());
  // From here the disk has no room for new saves; the listing check below ignores the "filler"
  // entry.
  ASSERT_TRUE(disk.Fill());

  // The input walks right during frames 200-220, so this run's state differs from the first run's
  // before either save is tried.
  auto full = game.Play({"--frames", "300", "--save-at", "250:1", "--save-at", "280:2", "TestPlay"},
                        "90 decision\n200-220 right\n");
  ASSERT_EQ(full.ExitCode, 0) << full.Output;
  EXPECT_NE(full.Output.find("Save to slot 1 failed: Cannot write file: "), std::string::npos) << full.Output;
  EXPECT_NE(full.Output.find("Save to slot 2 failed: Cannot write file: "), std::string::npos) << full.Output;
  EXPECT_NE(full.Output.find("(No space left on device)"), std::string::npos) << full.Output;
  EXPECT_EQ(full.State.value("Scene", -1), 0) << "the run went on to its end";
  // The party starts at X = 5, so a larger X shows the input moves took effect in this run.
  EXPECT_GT(full.State["TQelgParty"].value("X", 0), 5) << "and the party walked after the failed save";
  EXPECT_EQ(FileBytes(game.Project() / "Save01.qsd"), old) << "the old save is intact";
  std::set<std::string> entries = Entries(game.Project());
  entries.erase("filler");
  // The expected listing is the built data plus the one old save; a leftover temporary file or a
  // Save02.qsd would break equality.
  std::set<std::string> expected = Entries(built);
  expected.insert("Save01.qsd");
  EXPECT_EQ(entries, expected) << "only the old save beside the data: no temporary file";

  // With room again the same slot saves.
  fs::remove(game.Project() / "filler");
  // With room again, the save falls on frame 300, the run's last frame.
  auto again = game.Play({"--frames", "300", "--save-at", "300:1", "TestPlay"}, "90 decision\n200-220 right\n");
  ASSERT_EQ(again.ExitCode, 0) << again.Output;
  EXPECT_EQ(again.Output.find("failed"), std::string::npos) << again.Output;
  // Because the party walked in this run, a differing file shows slot 1 was rewritten.
  EXPECT_NE(FileBytes(game.Project() / "Save01.qsd"), old);
}

}  // namespace
}  // namespace kelvast::scenario
