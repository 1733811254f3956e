// Turns a map's text layout into tile ids: one character per cell, a legend of tile names, and
// the edge shapes of water and ground autotiles worked out from each cell's neighbours.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kelvast::demo {

using TTileGrid = std::vector<std::vector<uint16_t>>;  // rows from the top

// The chipset's tile names (the TileIds of ChipSetWorld.json).
class TTileNames {
 public:
  explicit TTileNames(const nlohmann::json& tileIds);
  // Throws std::runtime_error naming the tile when it is unknown.
  uint16_t Id(const std::string& name) const;

 private:
  std::map<std::string, uint16_t> ids_;
};

// Tile id groups: water kinds 0..2 (ids 0..2999) and terrain autotiles (4000..4599) are
// compositions whose shape the neighbours decide; everything else is a single tile.
bool IsWaterTile(uint16_t id);
// Bridges span water, so the water under them runs on without a bank.
inline constexpr uint16_t kBridgeAcrossId = 5012, kBridgeAlongId = 5013;
bool IsAutotile(uint16_t id);

// Variant 0..46 of an autotile or water cell from the sides and diagonals where the
// neighbour is of another kind.
struct TNeighbours {
  bool Top = false, Bottom = false, Left = false, Right = false;        // edges
  bool TopLeft = false, TopRight = false, BottomLeft = false, BottomRight = false;  // diagonals
};
int ShapeVariant(const TNeighbours& other);

// Gives every water and autotile cell of a lower layer its shape (cells hold the kind's
// base id on entry). Cells beyond the map's edge count as the same kind, so the border
// of a map never draws a shore.
void ShapeLowerLayer(TTileGrid& lower);

// Reads "rows" (equal-length strings) through "legend" (character -> tile name).
// The layer says which ids are allowed: lower ids (below 10000) or upper ids.
TTileGrid ReadLayout(const nlohmann::json& rows, const nlohmann::json& legend, const TTileNames& names,
                     bool upperLayer, const std::string& where);

}  // namespace kelvast::demo
