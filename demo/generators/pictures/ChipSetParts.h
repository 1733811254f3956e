// The pieces of the demo chipset: who draws which region, and the table of passage flags and terrains.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/IndexedImage.h"

namespace kelvast::demo {

// Terrain ids of the demo database, matched by the chipset's tiles.
enum ETerrain : int {
  kTerrainPlain = 1,
  kTerrainSea = 2,        // boat and ship
  kTerrainRiver = 3,      // boat only
  kTerrainDeepSea = 4,    // ship only
  kTerrainTallGrass = 5,  // hides the feet
  kTerrainForest = 6,
  kTerrainBuilding = 7,   // no airship landing
  kTerrainCave = 8,
  kTerrainSand = 9,
};

// Passage flag values (bits: 1 down, 2 left, 4 right, 8 up, 16 above the
// party, 64 counter).
enum EPassage : int {
  kBlocked = 0,
  kPass = 15,
  kStar = 31,     // drawn above characters; the lower tile decides
  kCounter = 64,  // blocked, but talking reaches across it
};

struct TTileEntry {
  std::string Name;  // empty for an unused entry
  int Passage = kPass;
  int Terrain = kTerrainPlain;
};

// What the chipset's record needs: one entry per lower kind (0..161: water
// kinds, animated tiles, autotiles, lower tiles) and per upper tile.
struct TChipSetTable {
  std::array<TTileEntry, 162> Lower;
  std::array<TTileEntry, 144> Upper;
};

// Pixel position of lower tile t and upper tile t in the sheet.
int LowerTileX(int t);
int LowerTileY(int t);
int UpperTileX(int t);
int UpperTileY(int t);
// Pixel position of the 48 x 64 block of terrain autotile n.
int AutotileX(int n);
int AutotileY(int n);

// Each part draws its region of the 480 x 256 sheet and fills its entries.
void DrawWater(TIndexedImage& sheet, TChipSetTable& table);
void DrawAnimatedTiles(TIndexedImage& sheet, TChipSetTable& table);
void DrawAutotiles(TIndexedImage& sheet, TChipSetTable& table);
void DrawLowerTiles(TIndexedImage& sheet, TChipSetTable& table);
void DrawUpperTiles(TIndexedImage& sheet, TChipSetTable& table);

// The whole sheet with its palette.
TIndexedImage DrawChipSet(TChipSetTable& table);

// The record of the chipset as JSON (field names of the chipset record) with
// a legend of tile ids by name, for whoever writes the maps.
std::string ChipSetRecordJson(const TChipSetTable& table, const std::string& graphicName);

}  // namespace kelvast::demo
