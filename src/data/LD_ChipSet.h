// Chipsets: the tile sheet of a map with the terrain and passability of each tile, and the tile-id arithmetic.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/Catalog.h"

namespace kelvast {

constexpr int kLowerChipEntries = 162;
constexpr int kUpperChipEntries = 144;

// Passability flag bits of a chipset entry.
enum : uint8_t {
  kChipPassUp = 1,
  kChipPassRight = 2,
  kChipPassDown = 4,
  kChipPassLeft = 8,
  kChipPassAll = 15,
  kChipAbove = 16,    // upper tile drawn above characters; the lower tile decides passability
  kChipSpecial = 32,  // lower tile combined with its autotile shape
};

// The chipset entry a tile id stands for: water 0..2, animated 3..5, ground
// autotiles 6..17, plain lower tiles 18..161, upper tiles 0..143. A negative id
// (no tile) gives -1, which every lookup treats as out of range.
int32_t ChipEntryIndex(int32_t tileId);

class TQelChipSetItem : public TCatalogItem {
  KELVAST_RECORD(TQelChipSetItem)
 public:
  std::string Name;
  std::string GraphicName;
  std::array<uint16_t, kLowerChipEntries> TerrainIds{};
  std::array<uint8_t, kLowerChipEntries> LowerPassability{};
  std::array<uint8_t, kUpperChipEntries> UpperPassability{};
  int32_t AnimationType = 0;
  int32_t AnimationSpeed = 0;

  TQelChipSetItem() { Reset(); }

  // The entry of a tile id (lower entries 0..161, upper 0..143); 0 when out of range.
  int32_t TerrainOf(int32_t tileId) const;
  uint8_t LowerFlags(int32_t tileId) const;
  uint8_t UpperFlags(int32_t tileId) const;
};

class TQelChipSet : public TCatalogOf<TQelChipSetItem> {
 public:
  // Raises "Invalid ChipSet" when absent.
  TQelChipSetItem& ItemById(int32_t id) const;
};

}  // namespace kelvast
