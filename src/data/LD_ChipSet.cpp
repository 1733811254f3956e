// The chipset record table, its write rules and the tile-id lookups.
#include "data/LD_ChipSet.h"

#include <algorithm>

#include "data/Errors.h"

namespace kelvast {

// The ranges are tested in ascending order. Ids below 3000 map by thousands: 2500 gives 2. Ids
// 3000–3999 step by 50 from 3: 3050 gives 4. Ids 4000–4999 step by 50 from 6: 4050 gives 7. Ids
// 5000–9999 subtract 4982: 5000 gives 18 and 5143 gives 161. Ids from 10000 up subtract 10000 and
// are capped at 143: 10200 gives 143.
int32_t ChipEntryIndex(int32_t tileId) {
  if (tileId < 0) return -1;
  if (tileId < 3000) return tileId / 1000;
  if (tileId < 4000) return (tileId - 3000) / 50 + 3;
  if (tileId < 5000) return (tileId - 4000) / 50 + 6;
  if (tileId < 10000) return tileId - 4982;
  return std::min(tileId - 10000, kUpperChipEntries - 1);
}

int32_t TQelChipSetItem::TerrainOf(int32_t tileId) const {
  int32_t index = ChipEntryIndex(tileId);
  // Both ends are checked. The -1 returned for a negative id, and any index past 161, yield 0
  // instead of indexing the array.
  return index >= 0 && index < kLowerChipEntries ? TerrainIds[static_cast<size_t>(index)] : 0;
}

uint8_t TQelChipSetItem::LowerFlags(int32_t tileId) const {
  int32_t index = ChipEntryIndex(tileId);
  return index >= 0 && index < kLowerChipEntries ? LowerPassability[static_cast<size_t>(index)] : 0;
}

uint8_t TQelChipSetItem::UpperFlags(int32_t tileId) const {
  int32_t index = ChipEntryIndex(tileId);
  // The upper table is bounded by kUpperChipEntries (144), not by the lower count.
  return index >= 0 && index < kUpperChipEntries ? UpperPassability[static_cast<size_t>(index)] : 0;
}

namespace {
using C = TQelChipSetItem;

void ResetTerrain(TCatalogBaseItem& o) { static_cast<C&>(o).TerrainIds.fill(1); }
void ResetLower(TCatalogBaseItem& o) { static_cast<C&>(o).LowerPassability.fill(kChipPassAll); }
void ResetUpper(TCatalogBaseItem& o) {
  auto& upper = static_cast<C&>(o).UpperPassability;
  upper.fill(kChipPassAll);
  // Entry 0 becomes 15 | 16, which is 31.
  upper[0] = kChipPassAll | kChipAbove;  // the empty upper tile
}

// The three tables are left out while they hold their defaults. The upper table
// is judged on entries 1..143 only: entry 0 always reads back as 31.
bool WriteTerrain(const TCatalogBaseItem& o) {
  const auto& t = static_cast<const C&>(o).TerrainIds;
  return std::any_of(t.begin(), t.end(), [](uint16_t v) { return v != 1; });
}
bool WriteLower(const TCatalogBaseItem& o) {
  const auto& t = static_cast<const C&>(o).LowerPassability;
  return std::any_of(t.begin(), t.end(), [](uint8_t v) { return v != kChipPassAll; });
}
bool WriteUpper(const TCatalogBaseItem& o) {
  const auto& t = static_cast<const C&>(o).UpperPassability;
  // Starting at begin() + 1 skips entry 0, which the reset always sets to 31 rather than
  // kChipPassAll.
  return std::any_of(t.begin() + 1, t.end(), [](uint8_t v) { return v != kChipPassAll; });
}
}  // namespace

const TFieldTable& TQelChipSetItem::Fields() const {
  // Chunks 3 to 5 each pair a reset with a should-write test, so a table still holding its reset
  // values is left out when writing.
  static const TFieldTable table(
      "TQelChipSetItem",
      {Str<&C::Name>(1, "Name", true), Str<&C::GraphicName>(2, "GraphicName", true),
       Fixed<&C::TerrainIds>(3, "TerrainIds").WithReset(ResetTerrain).WithShouldWrite(WriteTerrain),
       Fixed<&C::LowerPassability>(4, "LowerPassability").WithReset(ResetLower).WithShouldWrite(WriteLower),
       Fixed<&C::UpperPassability>(5, "UpperPassability").WithReset(ResetUpper).WithShouldWrite(WriteUpper),
       Int<&C::AnimationType>(11, "AnimationType", 0), Int<&C::AnimationSpeed>(12, "AnimationSpeed", 0)});
  return table;
}

TQelChipSetItem& TQelChipSet::ItemById(int32_t id) const {
  auto* item = FindById(id);
  // A missing id throws instead of returning null.
  if (!item) throw ELookupError("Invalid ChipSet");
  return *item;
}

}  // namespace kelvast
