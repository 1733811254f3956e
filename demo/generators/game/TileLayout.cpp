// Text layouts to tile ids, with the edge shapes of water and ground autotiles.
#include "game/TileLayout.h"

#include <stdexcept>

namespace kelvast::demo {

// Copies every name and id pair, converting each id to uint16_t through nlohmann's get.
TTileNames::TTileNames(const nlohmann::json& tileIds) {
  for (const auto& [name, id] : tileIds.items()) ids_[name] = id.get<uint16_t>();
}

uint16_t TTileNames::Id(const std::string& name) const {
  auto it = ids_.find(name);
  if (it == ids_.end()) throw std::runtime_error("unknown tile name \"" + name + "\"");
  return it->second;
}

bool IsWaterTile(uint16_t id) { return id < 3000; }
bool IsAutotile(uint16_t id) { return id >= 4000 && id < 4600; }

// The edges are ORed into a 4-bit set, and each of the 16 sets has its own variant range. The only
// corner bits added are those whose quarter touches no edge. Example: another kind above, to the
// left and at the bottom-right diagonal gives edges 1 | 4 plus br, so 34 + 1 = 35. The default
// case covers all four edges.
int ShapeVariant(const TNeighbours& o) {
  // An inner corner only shows where both sides of that quarter continue the region.
  bool tl = !o.Top && !o.Left && o.TopLeft;
  bool tr = !o.Top && !o.Right && o.TopRight;
  bool bl = !o.Bottom && !o.Left && o.BottomLeft;
  bool br = !o.Bottom && !o.Right && o.BottomRight;
  int edges = (o.Top ? 1 : 0) | (o.Bottom ? 2 : 0) | (o.Left ? 4 : 0) | (o.Right ? 8 : 0);
  switch (edges) {
    case 0: return (tl ? 1 : 0) | (tr ? 2 : 0) | (br ? 4 : 0) | (bl ? 8 : 0);
    case 4: return 16 + (tr ? 1 : 0) + (br ? 2 : 0);   // left
    case 1: return 20 + (br ? 1 : 0) + (bl ? 2 : 0);   // top
    case 8: return 24 + (bl ? 1 : 0) + (tl ? 2 : 0);   // right
    case 2: return 28 + (tl ? 1 : 0) + (tr ? 2 : 0);   // bottom
    case 4 | 8: return 32;
    case 1 | 2: return 33;
    case 1 | 4: return 34 + (br ? 1 : 0);
    case 1 | 8: return 36 + (bl ? 1 : 0);
    case 2 | 8: return 38 + (tl ? 1 : 0);
    case 2 | 4: return 40 + (tr ? 1 : 0);
    case 1 | 4 | 8: return 42;
    case 1 | 2 | 4: return 43;
    case 2 | 4 | 8: return 44;
    case 1 | 2 | 8: return 45;
    default: return 46;
  }
}

namespace {

// The kind a cell belongs to for shaping: all water is one region (kinds meet through the
// deep-corner pieces instead of shores); each autotile is its own region.
int RegionOf(uint16_t id) {
  // Water of every kind and both bridges share region -1. Autotiles compare by id / 50, so a
  // shaped id stays in its base's region. Any other id is a region of its own.
  if (IsWaterTile(id) || id == kBridgeAcrossId || id == kBridgeAlongId) return -1;
  if (IsAutotile(id)) return id / 50;
  return id;
}

int WaterKind(uint16_t id) { return id / 1000; }

}  // namespace

void ShapeLowerLayer(TTileGrid& lower) {
  // Neighbours are read from this unshaped copy while the shaped ids go into lower, so the result
  // does not depend on scan order.
  const TTileGrid base = lower;
  const int height = static_cast<int>(base.size());
  const int width = height > 0 ? static_cast<int>(base[0].size()) : 0;
  auto at = [&](int x, int y, int fallback) -> int {
    // A cell beyond the map returns the caller's fallback, here the cell's own id, so it counts as
    // the same region.
    if (x < 0 || y < 0 || x >= width || y >= height) return fallback;
    return base[static_cast<size_t>(y)][static_cast<size_t>(x)];
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint16_t id = base[static_cast<size_t>(y)][static_cast<size_t>(x)];
      if (!IsWaterTile(id) && !IsAutotile(id)) continue;
      int region = RegionOf(id);
      auto other = [&](int dx, int dy) { return RegionOf(static_cast<uint16_t>(at(x + dx, y + dy, id))) != region; };
      TNeighbours n{other(0, -1), other(0, 1), other(-1, 0), other(1, 0),
                    other(-1, -1), other(1, -1), other(-1, 1), other(1, 1)};
      int variant = ShapeVariant(n);
      int mask = 0;
      if (IsWaterTile(id)) {
        // Quarters that touch water of the other depth take the blended deep pieces.
        bool deep = WaterKind(id) == 2;
        // True when the neighbour is water whose depth (kind 2 or not) differs from this cell's.
        // Non-water cells, bridges and the map's outside all give false.
        auto differs = [&](int dx, int dy) {
          int v = at(x + dx, y + dy, id);
          if (!IsWaterTile(static_cast<uint16_t>(v))) return false;
          return IsWaterTile(static_cast<uint16_t>(v)) && (WaterKind(static_cast<uint16_t>(v)) == 2) != deep;
        };
        const int quarters[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};  // TL, TR, BL, BR
        // A quarter with a shore on its horizontal or vertical side keeps its shore piece; only
        // inner quarters can take the deep blend.
        const bool sideEdge[4] = {n.Top || n.Left, n.Top || n.Right, n.Bottom || n.Left, n.Bottom || n.Right};
        for (int q = 0; q < 4; ++q) {
          int dx = quarters[q][0], dy = quarters[q][1];
          // Example: deep water with shallow water to its right, and the same region all round,
          // gets mask bits 2 (TR) and 8 (BR), making mask 10.
          if (!sideEdge[q] && (differs(dx, 0) || differs(0, dy) || differs(dx, dy))) mask |= 1 << q;
        }
        // The mask is at most 15, so mask × 50 + variant stays under 1000 and WaterKind still
        // reads the kind back; DrawTile decodes the same layout.
        id = static_cast<uint16_t>(WaterKind(id) * 1000 + mask * 50 + variant);
      } else {
        // Drops any variant already in the id, keeping the base, then adds the new one.
        id = static_cast<uint16_t>(id / 50 * 50 + variant);
      }
      lower[static_cast<size_t>(y)][static_cast<size_t>(x)] = id;
    }
  }
}

TTileGrid ReadLayout(const nlohmann::json& rows, const nlohmann::json& legend, const TTileNames& names,
                     bool upperLayer, const std::string& where) {
  // Builds a character-to-id map from the legend, then converts each row. The first row sets the
  // width and every other row must match it. Each failure throws with where in the message: a
  // multi-character key, an unknown tile name, a tile from the other layer, or a character with no
  // legend entry.
  if (!rows.is_array() || rows.empty()) throw std::runtime_error(where + ": no rows");
  std::map<char, uint16_t> ids;
  for (const auto& [key, name] : legend.items()) {
    if (key.size() != 1) throw std::runtime_error(where + ": legend key \"" + key + "\" is not one character");
    uint16_t id = names.Id(name.get<std::string>());
    // Upper ids are 10000 and above; each legend entry must belong to the layer being read.
    if ((id >= 10000) != upperLayer)
      throw std::runtime_error(where + ": \"" + name.get<std::string>() + "\" belongs to the other layer");
    ids[key[0]] = id;
  }
  TTileGrid grid;
  size_t width = rows[0].get<std::string>().size();
  for (size_t y = 0; y < rows.size(); ++y) {
    const std::string row = rows[y].get<std::string>();
    if (row.size() != width) throw std::runtime_error(where + ": row " + std::to_string(y) + " has another width");
    auto& out = grid.emplace_back();
    for (size_t x = 0; x < row.size(); ++x) {
      auto it = ids.find(row[x]);
      if (it == ids.end())
        throw std::runtime_error(where + ": no " + (upperLayer ? "upper" : "lower") + " tile for '" +
                                 std::string(1, row[x]) + "' at " + std::to_string(x) + "," + std::to_string(y));
      out.push_back(it->second);
    }
  }
  // Only the lower layer holds water and autotiles, so only it is shaped.
  if (!upperLayer) ShapeLowerLayer(grid);
  return grid;
}

}  // namespace kelvast::demo
