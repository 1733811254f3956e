// Assembles the demo chipset sheet and writes its record table as JSON.
#include <nlohmann/json.hpp>

#include "common/Palette.h"
#include "pictures/ChipSetParts.h"

namespace kelvast::demo {

// Lower tiles run in columns of 6 tiles (96 px) by 16 rows, starting at x = 192. Tile 7 lands at
// (208, 16), and tile 100, in the second column, at (352, 0).
int LowerTileX(int t) { return 192 + (t / 96) * 96 + (t % 6) * 16; }
int LowerTileY(int t) { return ((t % 96) / 6) * 16; }
// Upper tiles continue 48 slots on, filling rows 8..15 of the second column and then a third
// column at x = 384: tile 0 sits at (288, 128) and tile 48 at (384, 0). t % 6 equals u % 6 because
// 48 is a multiple of 6.
int UpperTileX(int t) {
  int u = t + 48;
  return 288 + (u / 96) * 96 + (t % 6) * 16;
}
int UpperTileY(int t) {
  int u = t + 48;
  return ((u % 96) / 6) * 16;
}

// The Draw* calls fill table as they paint, so a caller hands the same table to ChipSetRecordJson
// afterwards.
TIndexedImage DrawChipSet(TChipSetTable& table) {
  TIndexedImage sheet(480, 256);
  sheet.Palette = Colors().Table;
  DrawWater(sheet, table);
  DrawAnimatedTiles(sheet, table);
  DrawAutotiles(sheet, table);
  DrawLowerTiles(sheet, table);
  DrawUpperTiles(sheet, table);
  return sheet;
}

std::string ChipSetRecordJson(const TChipSetTable& table, const std::string& graphicName) {
  using nlohmann::ordered_json;
  ordered_json terrainIds = ordered_json::array(), lower = ordered_json::array(),
               upper = ordered_json::array();
  // TerrainIds and LowerPassability stay parallel, one element per table.Lower entry in order.
  for (const TTileEntry& e : table.Lower) {
    terrainIds.push_back(e.Terrain);
    lower.push_back(e.Passage);
  }
  for (const TTileEntry& e : table.Upper) upper.push_back(e.Passage);

  // Tile ids by name: what a map cell holds to show each tile.
  ordered_json legend = ordered_json::object();
  // Lower slots 0..2, 3..5, 6..17 and 18..161 map to ids k * 1000, 3000 + k * 50, 4000 + k * 50
  // and 5000 + t; autotile 2 (Lower[8]) becomes 4100. Unnamed slots are skipped, and a repeated
  // name keeps the later id.
  for (int k = 0; k < 3; ++k)
    if (!table.Lower[k].Name.empty()) legend[table.Lower[k].Name] = k * 1000;
  for (int k = 0; k < 3; ++k)
    if (!table.Lower[3 + k].Name.empty()) legend[table.Lower[3 + k].Name] = 3000 + k * 50;
  for (int k = 0; k < 12; ++k)
    if (!table.Lower[6 + k].Name.empty()) legend[table.Lower[6 + k].Name] = 4000 + k * 50;
  for (int t = 0; t < 144; ++t)
    if (!table.Lower[18 + t].Name.empty()) legend[table.Lower[18 + t].Name] = 5000 + t;
  for (int t = 0; t < 144; ++t)
    if (!table.Upper[t].Name.empty()) legend[table.Upper[t].Name] = 10000 + t;

  ordered_json record = {
      {"Name", graphicName},
      {"GraphicName", graphicName},
      {"TerrainIds", terrainIds},
      {"LowerPassability", lower},
      {"UpperPassability", upper},
      {"AnimationType", 0},
      {"AnimationSpeed", 0},
  };
  // Each terrain lists only the keys it sets; the others are left out of its object.
  ordered_json terrains = ordered_json::array({
      {{"Id", kTerrainPlain}, {"Name", "Plain"}},
      {{"Id", kTerrainSea}, {"Name", "Sea"}, {"BoatPass", 1}, {"ShipPass", 1}, {"AirshipLand", 0}},
      {{"Id", kTerrainRiver}, {"Name", "River"}, {"BoatPass", 1}, {"AirshipLand", 0}},
      {{"Id", kTerrainDeepSea}, {"Name", "Deep Sea"}, {"ShipPass", 1}, {"AirshipLand", 0}},
      {{"Id", kTerrainTallGrass}, {"Name", "Tall Grass"}, {"EncounterRate", 150}, {"SpriteEffect", 1}},
      {{"Id", kTerrainForest}, {"Name", "Forest"}, {"EncounterRate", 150}, {"AirshipLand", 0}},
      {{"Id", kTerrainBuilding}, {"Name", "Building"}, {"EncounterRate", 0}, {"AirshipLand", 0}},
      {{"Id", kTerrainCave}, {"Name", "Cave"}},
      {{"Id", kTerrainSand}, {"Name", "Sand"}},
  });
  ordered_json out = {{"TQelChipSetItem", record}, {"TQelGroundItems", terrains},
                      {"TileIds", legend}};
  // Two-space indentation, with a closing newline.
  return out.dump(2) + "\n";
}

}  // namespace kelvast::demo
