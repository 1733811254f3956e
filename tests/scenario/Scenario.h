// Scenario tests: a small game written as JSON, built with the data tool, played headless by the player.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kelvast::scenario {

// A fresh project folder under the test's temporary folder.
class TScenario {
 public:
  explicit TScenario(const std::string& name);

  std::filesystem::path Source() const { return root_ / "src"; }
  std::filesystem::path Project() const { return root_ / "project"; }
  std::filesystem::path Path(const std::string& name) const { return root_ / name; }

  // Writes a JSON source file (Database.json, MapTree.json, Map0001.json ...).
  void WriteSource(const std::string& fileName, const nlohmann::ordered_json& document);
  // Writes Kelvast.ini naming the game as a complete package.
  void WriteIni(const std::string& title = "Scenario");
  // Copies a media file into the project (sub-folder/name.ext).
  void AddMedia(const std::filesystem::path& file, const std::string& subFolder);
  // kelvast-tool build-project; returns its exit status.
  int Build();

  struct TRun {
    int ExitCode = -1;
    std::string Output;        // stdout and stderr
    nlohmann::json State;      // --dump-state, when written
  };
  // Runs the player headless on the project with these extra arguments and an input script.
  TRun Play(const std::vector<std::string>& arguments, const std::string& inputScript = "");

 private:
  std::filesystem::path root_;
};

// Pieces of the small games the scenario tests build.
using json = nlohmann::ordered_json;
// A width x height layer of one tile id.
json Layer(int width, int height, int tile);
// A 20 x 15 map document of plain lower tile 5000 under empty upper tiles, with these
// events; `fields` join or replace its TQelMap fields.
json PlainMap(const json& events = json::array(), const json& fields = json::object());
// A database with actor 1 "Hero" in the start party and chipset 1; `lists` join or
// replace its TQelDataBase objects.
json HeroDatabase(const json& lists = json::object());
// A map tree of maps 1..mapCount under the root; the party starts on map 1 at (x, y).
json MapTreeStartingAt(int mapCount, int x, int y);
// Variable `id` of a state dump, 0 when it has none.
int32_t StateVariable(const json& state, int id);

// The built player and data tool (KELVAST_PLAYER / KELVAST_TOOL override them).
std::string PlayerPath();
std::string ToolPath();

// Runs a command line, returning its exit status and output.
int RunCommand(const std::string& commandLine, std::string& output);
std::string Quote(const std::string& text);

}  // namespace kelvast::scenario
