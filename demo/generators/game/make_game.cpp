// kelvast-demo-game SOURCE GENERATED PROJECT: turns the demo game's JSON source (demo/game)
// into the JSON files the data tool builds: the chipset record and terrains come from the
// pictures tool's ChipSetWorld.json, and each map's text layout becomes its tile layers.
// Beside them it writes a preview picture of every map.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "game/MapPreview.h"
#include "game/TileLayout.h"

namespace fs = std::filesystem;
using json = nlohmann::json;
using ordered = nlohmann::ordered_json;

namespace kelvast::demo {
namespace {

template <class J>
J ReadJson(const fs::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  try {
    return J::parse(in, nullptr, true, /*ignore_comments=*/true);
  } catch (const std::exception& e) {
    throw std::runtime_error(path.string() + ": " + e.what());
  }
}

void WriteJson(const fs::path& path, const ordered& document) {
  std::ofstream out(path);
  out << document.dump(1) << "\n";
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The database source names the chipset; the pictures tool knows its per-tile tables.
ordered BuildDatabase(ordered database, const json& chipsetWorld) {
  auto& body = database["TQelDataBase"];
  ordered chipset = ordered::object();
  chipset["Id"] = 1;
  for (const auto& [key, value] : chipsetWorld["TQelChipSetItem"].items()) chipset[key] = value;
  body["TQelChipSet"] = ordered::array({chipset});
  body["TQelGround"] = ordered(chipsetWorld["TQelGroundItems"]);
  return database;
}

ordered BuildMap(const ordered& source, const json& sharedLegend, const TTileNames& names, const std::string& where) {
  // Each layer has its own legend; a map may add or change entries of the shared one.
  json legend = sharedLegend;
  if (source.contains("Legend"))
    for (const auto& layer : {"Lower", "Upper"})
      if (source["Legend"].contains(layer))
        for (const auto& [key, value] : source["Legend"][layer].items()) legend[layer][key] = value;
  TTileGrid lower = ReadLayout(json(source["Lower"]), legend["Lower"], names, false, where + " lower layer");
  TTileGrid upper = ReadLayout(json(source["Upper"]), legend["Upper"], names, true, where + " upper layer");
  if (lower.size() != upper.size() || lower[0].size() != upper[0].size())
    throw std::runtime_error(where + ": the lower and upper layouts differ in size");
  const int width = static_cast<int>(lower[0].size()), height = static_cast<int>(lower.size());

  ordered map = ordered::object();
  map["Width"] = width;
  map["Height"] = height;
  for (const auto& [key, value] : source["TQelMap"].items())
    if (key != "Events") map[key] = value;
  map["LowerLayer"] = lower;
  map["UpperLayer"] = upper;
  ordered events = source["TQelMap"].value("Events", ordered::array());
  for (const auto& event : events) {
    int x = event.value("X", 0), y = event.value("Y", 0);
    if (x < 0 || y < 0 || x >= width || y >= height)
      throw std::runtime_error(where + ": event " + event.value("Name", std::string("?")) + " stands outside the map");
  }
  map["Events"] = events;
  return ordered{{"Magic", "QelMapUnit"}, {"TQelMap", map}};
}

int Run(const fs::path& sourceDir, const fs::path& generated, const fs::path& project) {
  const json chipsetWorld = ReadJson<json>(generated / "ChipSetWorld.json");
  const TTileNames names(chipsetWorld["TileIds"]);
  // The shaping treats bridges as water by their ids; make sure the sheet still has them there.
  if (names.Id("BridgeAcross") != kBridgeAcrossId || names.Id("BridgeAlong") != kBridgeAlongId)
    throw std::runtime_error("the bridge tiles moved in the chipset; update TileLayout.h");
  const json legend = ReadJson<json>(sourceDir / "Legend.json");
  const fs::path out = generated / "source", previews = generated / "preview";
  fs::remove_all(out);
  fs::create_directories(out);
  fs::create_directories(previews);

  WriteJson(out / "Database.json", BuildDatabase(ReadJson<ordered>(sourceDir / "Database.json"), chipsetWorld));
  const ordered mapTree = ReadJson<ordered>(sourceDir / "MapTree.json");
  WriteJson(out / "MapTree.json", mapTree);
  const auto& start = mapTree["TQelMapTree"]["TQelMapStartPosition"];

  const std::regex mapFile(R"(Map\d{4}\.json)");
  for (const auto& entry : fs::directory_iterator(sourceDir)) {
    std::string file = entry.path().filename().string();
    if (!std::regex_match(file, mapFile)) continue;
    ordered map = BuildMap(ReadJson<ordered>(entry.path()), legend, names, file);
    WriteJson(out / file, map);
    int mapId = std::stoi(file.substr(3, 4));
    bool startsHere = start.value("PartyMapId", 0) == mapId;
    WriteMapPreview(map, chipsetWorld["TQelChipSetItem"], project, previews / (entry.path().stem().string() + ".png"),
                    startsHere ? start.value("PartyX", 0) : -1, startsHere ? start.value("PartyY", 0) : -1);
  }
  return 0;
}

}  // namespace
}  // namespace kelvast::demo

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: kelvast-demo-game SOURCE_DIR GENERATED_DIR PROJECT_DIR\n";
    return 2;
  }
  try {
    return kelvast::demo::Run(argv[1], argv[2], argv[3]);
  } catch (const std::exception& e) {
    std::cerr << "kelvast-demo-game: " << e.what() << "\n";
    return 1;
  }
}
