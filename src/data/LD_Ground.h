// Terrains: what standing on a tile means (damage, encounters, vehicles, battle background, sprite effect).
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"

namespace kelvast {

class TQelGroundItem : public TCatalogItem {
  KELVAST_RECORD(TQelGroundItem)
 public:
  std::string Name;
  int32_t Damage = 0;
  int32_t EncounterRate = 100;
  std::string BackdropName;
  uint8_t BoatPass = 0;
  uint8_t ShipPass = 0;
  uint8_t AirshipPass = 1;
  uint8_t AirshipLand = 1;
  uint8_t SpriteEffect = 0;

  TQelGroundItem() { Reset(); }
};

class TQelGround : public TCatalogOf<TQelGroundItem> {
 public:
  // Raises "Invalid Terrain" when absent.
  TQelGroundItem& ItemById(int32_t id) const;
};

}  // namespace kelvast
