// The scenario harness: project folders, the data tool and the headless player.
#include "Scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace kelvast::scenario {

namespace fs = std::filesystem;

// Wraps in single quotes and turns each ' into '\'' (close, escaped quote, reopen), so it's
// becomes 'it'\''s' for the shell.
std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

// stderr is merged into the pipe and read to end of file; -1 means popen failed or the command did
// not exit normally, such as on a signal.
int RunCommand(const std::string& commandLine, std::string& output) {
  output.clear();
  FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {
// An unset or empty variable falls back to the path under the build directory.
std::string Tool(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value && *value ? value : std::string(KELVAST_BINARY_DIR) + fallback;
}
}  // namespace

std::string PlayerPath() { return Tool("KELVAST_PLAYER", "/apps/kelvast"); }
std::string ToolPath() { return Tool("KELVAST_TOOL", "/apps/kelvast-tool"); }

TScenario::TScenario(const std::string& name) {
  // The process id and name keep scenarios of parallel test processes apart; remove_all drops
  // leftovers of an earlier run with the same name.
  root_ = fs::temp_directory_path() / ("kelvast-scenario-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(root_);
  fs::create_directories(Source());
  fs::create_directories(Project());
}

void TScenario::WriteSource(const std::string& fileName, const nlohmann::ordered_json& document) {
  // dump(1) indents by one space per level.
  std::ofstream(Source() / fileName) << document.dump(1);
}

void TScenario::WriteIni(const std::string& title) {
  std::ofstream(Project() / "Kelvast.ini") << "[Kelvast]\nGameTitle=" << title << "\nFullPackageFlag=1\n";
}

void TScenario::AddMedia(const fs::path& file, const std::string& subFolder) {
  fs::create_directories(Project() / subFolder);
  // An existing file of the same name is replaced.
  fs::copy_file(file, Project() / subFolder / file.filename(), fs::copy_options::overwrite_existing);
}

// A failed build is reported with the tool's output as a non-fatal test failure, and the code is
// still returned.
int TScenario::Build() {
  std::string output;
  int code = RunCommand(Quote(ToolPath()) + " build-project " +
                            Quote(Source().string()) + " " + Quote(Project().string()),
                        output);
  if (code != 0) ADD_FAILURE() << "build-project failed: " << output;
  return code;
}

TScenario::TRun TScenario::Play(const std::vector<std::string>& arguments, const std::string& inputScript) {
  TRun run;
  // The seed is fixed at 1, so random movement repeats from run to run.
  std::string command = Quote(PlayerPath()) + " --headless --seed 1 --project " +
                        Quote(Project().string());
  // The input file is written and passed only for a non-empty script.
  if (!inputScript.empty()) {
    std::ofstream(root_ / "input.txt") << inputScript;
    command += " --input " + Quote((root_ / "input.txt").string());
  }
  fs::path state = root_ / "state.json";
  // An earlier Play's dump is removed first, so State stays null when this run writes none.
  fs::remove(state);
  command += " --dump-state " + Quote(state.string());
  for (const auto& a : arguments) command += " " + Quote(a);
  run.ExitCode = RunCommand(command, run.Output);
  if (fs::exists(state)) {
    std::ifstream in(state);
    // Parsing without exceptions leaves a discarded value, not a throw, when the dump is
    // malformed.
    run.State = nlohmann::json::parse(in, nullptr, false);
  }
  return run;
}

json Layer(int width, int height, int tile) {
  json rows = json::array();
  // Builds height rows, each holding width copies of the tile.
  for (int y = 0; y < height; ++y) rows.push_back(std::vector<int>(static_cast<size_t>(width), tile));
  return rows;
}

json PlainMap(const json& events, const json& fields) {
  json map = {{"Width", 20}, {"Height", 15}, {"ChipSetId", 1}, {"LowerLayer", Layer(20, 15, 5000)},
              {"UpperLayer", Layer(20, 15, 10000)}, {"Events", events}};
  // Each key in `fields` is set on the map, replacing a default of the same name.
  for (auto it = fields.begin(); it != fields.end(); ++it) map[it.key()] = it.value();
  return {{"Magic", "QelMapUnit"}, {"TQelMap", map}};
}

json HeroDatabase(const json& lists) {
  json database = {{"TQelPlayer", json::array({{{"Id", 1}, {"Name", "Hero"}, {"InitialLevel", 1}, {"MaxLevel", 50}}})},
                   {"TQelChipSet", json::array({{{"Id", 1}, {"Name", "Plain"}}})},
                   {"TQelSystem", {{"StartParty", json::array({1})}}}};
  // Each key in `lists` replaces or adds a whole database object, such as the chip set list.
  for (auto it = lists.begin(); it != lists.end(); ++it) database[it.key()] = it.value();
  return {{"Magic", "QelDataBase"}, {"TQelDataBase", database}};
}

// With mapCount 1 the tree holds root 0 and map 1, in order [0, 1].
json MapTreeStartingAt(int mapCount, int x, int y) {
  json items = json::array({{{"Id", 0}, {"Name", "Game"}}});
  json order = json::array({0});
  for (int id = 1; id <= mapCount; ++id) {
    items.push_back({{"Id", id}, {"Name", "Map " + std::to_string(id)}, {"ParentId", 0}});
    order.push_back(id);
  }
  return {{"Magic", "QelMapTree"},
          {"TQelMapTree",
           {{"TQelMapTree", items},
            {"TreeOrder", order},
            {"TQelMapStartPosition", {{"PartyMapId", 1}, {"PartyX", x}, {"PartyY", y}}}}}};
}

int32_t StateVariable(const json& state, int id) {
  if (!state.contains("TQelgSystem")) return 0;
  // Variables are 1-based: id 4 reads element 3; a missing list, a non-array or an id outside
  // 1..size gives 0.
  const json& values = state["TQelgSystem"].value("Variables", json::array());
  return id >= 1 && values.is_array() && static_cast<int>(values.size()) >= id ? values[static_cast<size_t>(id - 1)].get<int32_t>()
                                                                               : 0;
}

}  // namespace kelvast::scenario
