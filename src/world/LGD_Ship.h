// The three vehicles: where they wait, what they may cross, the airship's flight and shadow, and following the party.
#pragma once

#include <cstdint>
#include <string>

#include "world/LGD_Character.h"

namespace kelvast {

class TQelgParty;

class TQelgShip : public TQelgCharacter {
  KELVAST_RECORD_IN(TQelgShip, world_)
 public:
  int32_t VehicleKind = 0;
  int32_t AscendCount = 0;
  int32_t DescendCount = 0;
  std::string GraphicNameOverride;
  int32_t GraphicIndexOverride = 0;

  // A fresh copy takes its kind from the id it is given.
  explicit TQelgShip(TWorld& world, int32_t kind = 1);

  void Reset() override;

  // Negative, so a vehicle never passes an event's id to the passage test.
  int32_t MoverId() const override { return -VehicleKind; }
  bool IsOnScreen() const override;
  bool CollidesWith(const TQelgCharacter& other, bool sameLevelBlocks) const override;
  bool CanMove(int64_t fromX, int64_t fromY, int64_t toX, int64_t toY) override;
  void UpdateAnimation() override;
  void UpdateStopped() override;
  void Draw() override;

  void RefreshSprite();
  void SetVehicleGraphic(const std::string& name, int32_t index);
  void Park() { Direction = Facing = kDirLeft; }
  void Follow(const TQelgParty& party);

  bool IsAirship() const { return VehicleKind == 3; }
  // The airship in the air (taking off, flying or landing).
  bool InFlight() const { return IsAirship() && Flying; }
  // Pixels the sprite is raised above its ground position.
  int32_t FlightRaise() const;

 protected:
  void Loaded() override;
};


}  // namespace kelvast
