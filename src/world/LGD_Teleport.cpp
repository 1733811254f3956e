// Teleport destinations: chunk table, the escape point's place and registration.
#include "world/LGD_Teleport.h"

#include <algorithm>

#include "data/Errors.h"

namespace kelvast {

const TFieldTable& TQelgTeleportItem::Fields() const {
  using C = TQelgTeleportItem;
  // Chunk ids 1..5 hold the map, the position and the switch settings of one destination.
  static const TFieldTable table("TQelgTeleportItem",
                                 {Int<&C::MapId>(1, "MapId", 0), Int<&C::X>(2, "X", 0), Int<&C::Y>(3, "Y", 0),
                                  Flag<&C::SwitchOn>(4, "SwitchOn", 0), Int<&C::SwitchId>(5, "SwitchId", 0)});
  return table;
}

void TQelgTeleport::Reset() {
  Clear();
  Obtain(0);
}

void TQelgTeleport::ReadFromStream(TByteReader& reader) {
  TCatalog::ReadFromStream(reader);
  Complete();
}

void TQelgTeleport::Complete() {
  // An entry below id 0 would sort before the escape point and take its place.
  std::erase_if(items_, [](const auto& item) { return item->Id < 0; });
  Obtain(0);
}

TQelgTeleportItem& TQelgTeleport::EscapePoint() {
  Obtain(0);
  return *Items(0);
}

TQelgTeleportItem& TQelgTeleport::Destination(int64_t n) const {
  // Position n maps to item n + 1 past the escape point; with Count 3, only n = 0 and n = 1 pass.
  if (n < 0 || n + 1 >= Count()) AssertionFailure("LGD_Teleport");
  return *Items(static_cast<int>(n + 1));
}

void TQelgTeleport::SetDestination(int32_t mapId, int32_t x, int32_t y, bool switchOn, int32_t switchId) {
  if (mapId < 1) return;
  TQelgTeleportItem& entry = Obtain(mapId);
  entry.MapId = mapId;
  entry.X = x;
  entry.Y = y;
  entry.SwitchOn = switchOn ? 1 : 0;
  entry.SwitchId = switchId;
}

void TQelgTeleport::RemoveDestination(int32_t mapId) {
  if (mapId < 1) return;
  // An id below 1 is ignored, so this never removes the escape point.
  std::erase_if(items_, [mapId](const auto& item) { return item->Id == mapId; });
}

void TQelgTeleport::SetEscapePoint(int32_t mapId, int32_t x, int32_t y, bool switchOn, int32_t switchId) {
  TQelgTeleportItem& entry = EscapePoint();
  entry.MapId = mapId;
  entry.X = x;
  entry.Y = y;
  entry.SwitchOn = switchOn ? 1 : 0;
  entry.SwitchId = switchId;
}

}  // namespace kelvast
