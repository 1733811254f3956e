// Teleport destinations: the escape point and the destinations registered per map, and the menu's teleport.
#pragma once

#include <cstdint>

#include "data/Catalog.h"

namespace kelvast {

class TQelgTeleportItem : public TCatalogItem {
  KELVAST_RECORD(TQelgTeleportItem)
 public:
  int32_t MapId = 0;
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t SwitchOn = 0;
  int32_t SwitchId = 0;
  TQelgTeleportItem() { Reset(); }
};

// Keyed by map id; the item with id 0, always present and first, is the escape point.
class TQelgTeleport : public TCatalogOf<TQelgTeleportItem> {
 public:
  static constexpr const char* kClassName = "TQelgTeleport";

  // Only the escape point, all zero.
  void Reset();
  // Entries with an id below 0 are dropped, and a missing escape point is created again.
  void ReadFromStream(TByteReader& reader) override;
  // The same after the list was set from elsewhere (JSON).
  void Complete();

  TQelgTeleportItem& EscapePoint();
  int32_t DestinationCount() const { return Count() - 1; }
  // The destination at position n (from 0), after the escape point.
  TQelgTeleportItem& Destination(int64_t n) const;

  // Creates or updates the destination on a map; a map id below 1 is ignored,
  // so the escape point is never overwritten this way.
  void SetDestination(int32_t mapId, int32_t x, int32_t y, bool switchOn, int32_t switchId);
  // Removes the destination on a map; the others keep their ids.
  void RemoveDestination(int32_t mapId);
  void SetEscapePoint(int32_t mapId, int32_t x, int32_t y, bool switchOn, int32_t switchId);
};

}  // namespace kelvast
