// The scenario harness: project folders, the data tool and the headless player.
#include "Scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace kelvast::scenario {

namespace fs = std::filesystem;

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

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
std::string Tool(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value && *value ? value : std::string(KELVAST_BINARY_DIR) + fallback;
}
}  // namespace

std::string PlayerPath() { return Tool("KELVAST_PLAYER", "/apps/kelvast"); }
std::string ToolPath() { return Tool("KELVAST_TOOL", "/apps/kelvast-tool"); }

TScenario::TScenario(const std::string& name) {
  root_ = fs::temp_directory_path() / ("kelvast-scenario-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(root_);
  fs::create_directories(Source());
  fs::create_directories(Project());
}

void TScenario::WriteSource(const std::string& fileName, const nlohmann::ordered_json& document) {
  std::ofstream(Source() / fileName) << document.dump(1);
}

void TScenario::WriteIni(const std::string& title) {
  std::ofstream(Project() / "Kelvast.ini") << "[Kelvast]\nGameTitle=" << title << "\nFullPackageFlag=1\n";
}

void TScenario::AddMedia(const fs::path& file, const std::string& subFolder) {
  fs::create_directories(Project() / subFolder);
  fs::copy_file(file, Project() / subFolder / file.filename(), fs::copy_options::overwrite_existing);
}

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
  std::string command = Quote(PlayerPath()) + " --headless --seed 1 --project " +
                        Quote(Project().string());
  if (!inputScript.empty()) {
    std::ofstream(root_ / "input.txt") << inputScript;
    command += " --input " + Quote((root_ / "input.txt").string());
  }
  fs::path state = root_ / "state.json";
  fs::remove(state);
  command += " --dump-state " + Quote(state.string());
  for (const auto& a : arguments) command += " " + Quote(a);
  run.ExitCode = RunCommand(command, run.Output);
  if (fs::exists(state)) {
    std::ifstream in(state);
    run.State = nlohmann::json::parse(in, nullptr, false);
  }
  return run;
}

}  // namespace kelvast::scenario
