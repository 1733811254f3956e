// The terrain record table and lookup.
#include "data/LD_Ground.h"

#include "data/Errors.h"

namespace kelvast {

const TFieldTable& TQelGroundItem::Fields() const {
  using C = TQelGroundItem;
  // AirshipPass and AirshipLand default to 1, while BoatPass and ShipPass default to 0. Chunk ids
  // 8 and 10 are unused.
  static const TFieldTable table(
      "TQelGroundItem",
      {Str<&C::Name>(1, "Name", true), Int<&C::Damage>(2, "Damage", 0), Int<&C::EncounterRate>(3, "EncounterRate", 100),
       Str<&C::BackdropName>(4, "BackdropName", true), Flag<&C::BoatPass>(5, "BoatPass", 0),
       Flag<&C::ShipPass>(6, "ShipPass", 0), Flag<&C::AirshipPass>(7, "AirshipPass", 1),
       Flag<&C::AirshipLand>(9, "AirshipLand", 1), Fixed<&C::SpriteEffect>(11, "SpriteEffect")});
  return table;
}

TQelGroundItem& TQelGround::ItemById(int32_t id) const {
  auto* item = FindById(id);
  // A missing terrain id throws instead of returning null.
  if (!item) throw ELookupError("Invalid Terrain");
  return *item;
}

}  // namespace kelvast
