// The data tool on whole files and projects: dump and build give back the same bytes; errors exit non-zero.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "RecordFiller.h"
#include "data/DataBaseObj.h"
#include "data/Errors.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace kelvast {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// The KELVAST_TOOL environment variable, when set, replaces the path under the build folder. SetUp
// skips every test when the chosen path does not exist.
std::string ToolPath() {
  if (const char* tool = std::getenv("KELVAST_TOOL")) return tool;
  return KELVAST_BINARY_DIR "/apps/kelvast-tool";
}

// Reads the whole file in binary mode, so byte comparisons see exactly what was written. A file
// that cannot be opened yields an empty string.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Status is the tool's exit code, or -1 when the process did not exit normally. Out and Err hold
// the captured standard output and standard error.
struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// Sample data files of every kind, every field set, in a temporary folder.
class DataToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(ToolPath())) GTEST_SKIP() << "kelvast-tool is not built";
    // mkdtemp rewrites the six X characters in place, so it needs the writable buffer of a
    // std::string rather than a temporary.
    std::string pattern = (fs::temp_directory_path() / "kelvast-tool-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    project_ = root_ / "Game";
    fs::create_directories(project_);

    // Each list and record is filled through the shared test filler with its own number, then
    // saved as the project's database file.
    TQelDataBase dataBase;
    test::FillList(dataBase.Actors, 1);
    test::FillList(dataBase.Troops, 2);
    test::FillList(dataBase.Animations, 3);
    test::FillList(dataBase.CommonEvents, 4);
    test::FillRecord(dataBase.System, 5);
    test::FillRecord(dataBase.Vocabulary, 6);
    dataBase.Save((project_ / "Kelvast.qdb").string());

    TQelMapTree tree;
    // Tree entries 0, 1 and 12 are filled. TreeOrder is not sorted by id, so a dump and build must
    // carry the order as given.
    for (int32_t id : {0, 1, 12}) test::FillRecord(tree.Obtain(id), id);
    tree.TreeOrder = {0, 12, 1};
    tree.Save((project_ / "Kelvast.qmt").string());

    TQelMap map;
    test::FillRecord(map, 7);
    map.Save((project_ / "Map0001.qmu").string());
    // This map is left at defaults apart from its 3 by 2 size. Its five-digit id shows up again as
    // Map12345.json in the project dump.
    TQelMap big;
    big.Width = 3;
    big.Height = 2;
    big.FinishLoad();
    big.Save((project_ / "Map12345.qmu").string());
  }
  // root_ stays empty when SetUp skipped before creating the folder, so nothing is removed then.
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  // Runs the tool through the shell, redirecting to fixed files under root_, so each call
  // overwrites the previous output. The arguments must already be quoted, which Path does.
  TRun Tool(const std::string& arguments) {
    fs::path out = root_ / "stdout", err = root_ / "stderr";
    std::string command = "'" + ToolPath() + "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
    TRun run;
    int status = std::system(command.c_str());
    // std::system returns a wait status, which the POSIX macros decode into an exit code.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadText(out);
    run.Err = ReadText(err);
    return run;
  }
  // Wraps a path under root_ in single quotes so the shell passes it as one argument, even when it
  // contains spaces.
  std::string Path(const fs::path& relative) { return "'" + (root_ / relative).string() + "'"; }

  fs::path root_, project_;
};

// For each sample, dump must print JSON carrying a Magic key. Building from that JSON must then
// give back the original file byte for byte.
TEST_F(DataToolTest, DumpThenBuildGivesTheSameBytes) {
  for (const char* name : {"Kelvast.qdb", "Kelvast.qmt", "Map0001.qmu", "Map12345.qmu"}) {
    TRun dump = Tool("dump " + Path(fs::path("Game") / name));
    ASSERT_EQ(dump.Status, 0) << name << ": " << dump.Err;
    json document = json::parse(dump.Out);
    EXPECT_TRUE(document.contains("Magic")) << name;
    // file.json and rebuilt are reused on every round and overwritten each time.
    std::ofstream(root_ / "file.json") << dump.Out;
    TRun build = Tool("build " + Path("file.json") + " " + Path("rebuilt"));
    ASSERT_EQ(build.Status, 0) << name << ": " << build.Err;
    EXPECT_EQ(ReadText(root_ / "rebuilt"), ReadText(project_ / name)) << name;
  }
}

// dump-project names its outputs Database, MapTree and MapNNNN JSON. build-project must restore
// the original file names and bytes.
TEST_F(DataToolTest, ProjectDumpThenBuildGivesTheSameFiles) {
  TRun dump = Tool("dump-project " + Path("Game") + " " + Path("json"));
  ASSERT_EQ(dump.Status, 0) << dump.Err;
  for (const char* name : {"Database.json", "MapTree.json", "Map0001.json", "Map12345.json"})
    EXPECT_TRUE(fs::exists(root_ / "json" / name)) << name;
  TRun build = Tool("build-project " + Path("json") + " " + Path("Built"));
  ASSERT_EQ(build.Status, 0) << build.Err;
  // Counting the files keeps the loop from passing on an empty folder. SetUp saved exactly four.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(project_)) {
    ++files;
    EXPECT_EQ(ReadText(root_ / "Built" / entry.path().filename()), ReadText(entry.path()))
        << entry.path().filename();
  }
  EXPECT_EQ(files, 4);
}

// Every case must exit non-zero and print text containing the expected message on standard error.
// Standard output must stay empty.
TEST_F(DataToolTest, ErrorsPrintTheMessageAndExitNonZero) {
  std::ofstream(root_ / "bad.qdb", std::ios::binary) << "\x0BQelDataBase\x16\x05";
  std::ofstream(root_ / "magic.qmu", std::ios::binary) << "\x0AQelMapUnix";
  // Colour is not a TQelMap field, and a Width of 0 is outside 1..10000. broken.json stops partway
  // through an object.
  std::ofstream(root_ / "unknown.json") << R"({"Magic": "QelMapUnit", "TQelMap": {"Colour": 3}})";
  std::ofstream(root_ / "wide.json") << R"({"Magic": "QelMapUnit", "TQelMap": {"Width": 0}})";
  std::ofstream(root_ / "broken.json") << R"({"Magic": )";
  struct Case {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"dump " + Path("bad.qdb"), EStreamReadError::kMessage},
      {"dump " + Path("magic.qmu"), "Not a data or save file"},
      {"dump " + Path("missing.qmu"), "missing.qmu"},
      {"build " + Path("unknown.json") + " " + Path("out.qmu"), "Unknown field \"Colour\" in TQelMap"},
      {"build " + Path("wide.json") + " " + Path("out.qmu"), "TQelMap.Width must be 1..10000"},
      {"build " + Path("broken.json") + " " + Path("out.qmu"), "broken.json"},
      {"dump-project " + Path("nowhere") + " " + Path("json"), "Not a folder"},
  };
  for (const auto& c : cases) {
    TRun run = Tool(c.arguments);
    EXPECT_NE(run.Status, 0) << c.arguments;
    EXPECT_NE(run.Err.find(c.message), std::string::npos) << c.arguments << " printed: " << run.Err;
    EXPECT_EQ(run.Out, "") << c.arguments;
  }
  // None of the failing builds may leave out.qmu behind, not even a partial file.
  EXPECT_FALSE(fs::exists(root_ / "out.qmu"));
}

}  // namespace
}  // namespace kelvast
