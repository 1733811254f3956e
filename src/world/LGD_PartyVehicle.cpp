// The party character with the vehicles: boarding and leaving, the airship's take-off and landing.
#include "data/DataBaseObj.h"
#include "shell/Globals.h"
#include "shell/LGD_System.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_Ship.h"

namespace kelvast {

namespace {

constexpr int32_t kFlightSteps = 256;
constexpr int32_t kFlightStep = 8;

// Plays the map's music kept while riding, from its start without fade.
void PlayReturnMusic() {
  if (!GameSystem) return;
  GameSystem->VehicleReturnMusic.FadeIn = 0;
  GameSystem->PlayMusic(GameSystem->VehicleReturnMusic, false);
}

void KeepMapMusic() {
  if (GameSystem) GameSystem->VehicleReturnMusic.Assign(GameSystem->CurrentMusic);
}

const TQelMusic* VehicleMusic(int32_t kind) {
  if (!GameSystem) return nullptr;
  switch (kind) {
    case kVehicleBoat: return &GameSystem->BoatMusic();
    case kVehicleShip: return &GameSystem->ShipMusic();
    case kVehicleAirship: return &GameSystem->AirshipMusic();
    default: return nullptr;
  }
}

bool HeroLevelEventAt(int32_t x, int32_t y) {
  for (const auto& event : GameMap->Events)
    if (event.Active && event.Page && event.Layer == 1 && event.X == x && event.Y == y) return true;
  return false;
}

bool VehicleStandsAt(const TQelgShip* vehicle, int32_t mapId, int32_t x, int32_t y) {
  return vehicle && vehicle->MapId == mapId && vehicle->X == x && vehicle->Y == y;
}

}  // namespace

bool TQelgParty::BoardOrLeave() {
  if (!GameMap) return false;
  if (Direction >= 4) Direction = Facing;
  int32_t dx, dy;
  DirectionDelta(Direction, dx, dy);
  int32_t aheadX = GameMap->WrapX(int64_t{X} + dx);
  int32_t aheadY = GameMap->WrapY(int64_t{Y} + dy);
  TQelgShip* vehicle = Vehicle();

  if (Aboard && VehicleKind == kVehicleAirship && vehicle) {
    if (vehicle->AscendCount > 0 || vehicle->DescendCount > 0) return false;
    Facing = kDirLeft;
    vehicle->DescendCount = kFlightSteps;
    return true;
  }

  if (Aboard && vehicle) {
    // The tile ahead must admit the party from the side it comes from.
    static constexpr int32_t kEntryBit[4] = {kBitDown, kBitLeft, kBitUp, kBitRight};
    if (!GameMap->IsPassable(aheadX, aheadY, kEntryBit[Direction], Id)) return false;
    if (HeroLevelEventAt(aheadX, aheadY)) return false;
    vehicle->Park();
    Aboard = 0;
    Leaving = 1;
    Speed = ClampSpeed(WalkSpeed);
    Through = 1;
    Move(Direction);
    Through = RouteThrough;
    VehicleKind = kOnFoot;
    PlayReturnMusic();
    return true;
  }

  if (VehicleKind != kOnFoot) return false;
  if (Airship && Airship->MapId == MapId && SameTileAs(*Airship)) {
    VehicleKind = kVehicleAirship;
    Aboard = 1;
    Facing = kDirLeft;
    Airship->AscendCount = kFlightSteps;
    Flying = Airship->Flying = 1;
    Speed = Airship->Speed;
    KeepMapMusic();
    if (const TQelMusic* music = VehicleMusic(kVehicleAirship)) GameSystem->PlayMusic(*music, false);
    return true;
  }

  // The party's own tile must let it out toward the vehicle.
  static constexpr int32_t kExitBit[4] = {kBitUp, kBitRight, kBitDown, kBitLeft};
  if (!GameMap->IsPassable(X, Y, kExitBit[Direction], Id)) return false;
  int32_t kind = kOnFoot;
  if (VehicleStandsAt(Boat, MapId, aheadX, aheadY)) kind = kVehicleBoat;
  if (VehicleStandsAt(Ship, MapId, aheadX, aheadY)) kind = kVehicleShip;
  if (kind == kOnFoot) return false;
  VehicleKind = kind;
  Through = 1;
  Move(Direction);
  Through = Hidden || RouteThrough;
  Boarding = 1;
  WalkSpeed = Speed;
  KeepMapMusic();
  if (const TQelMusic* music = VehicleMusic(kind)) GameSystem->PlayMusic(*music, false);
  return true;
}

void TQelgParty::LeaveVehicle() {
  if (VehicleKind == kOnFoot) return;
  TQelgShip* vehicle = Vehicle();
  if (Airship) Airship->DescendCount = 0;
  Aboard = 0;
  if (vehicle) {
    vehicle->Park();
    vehicle->Flying = 0;
  }
  VehicleKind = kOnFoot;
  Speed = ClampSpeed(WalkSpeed);
  Flying = 0;
  PlayReturnMusic();
}

bool TQelgParty::UpdateAirshipMotion() {
  if (!Flying || VehicleKind != kVehicleAirship || !Airship) return false;
  TQelgShip& airship = *Airship;
  if (airship.AscendCount >= 1) {
    airship.AscendCount = std::max(airship.AscendCount - kFlightStep, 0);
    return true;
  }
  if (airship.DescendCount < 1) return false;
  airship.DescendCount = std::max(airship.DescendCount - kFlightStep, 0);
  if (airship.DescendCount > 0) return true;
  if (AirshipCanLand()) {
    Aboard = 0;
    Facing = kDirDown;
    VehicleKind = kOnFoot;
    Speed = ClampSpeed(WalkSpeed);
    Flying = airship.Flying = 0;
    airship.Park();
    PlayReturnMusic();
  } else {
    // Refused: the airship climbs back and stays in the air.
    airship.AscendCount = kFlightSteps;
  }
  return true;
}

bool TQelgParty::AirshipCanLand() const {
  if (!GameMap || !GameMap->ChipSet) return false;
  const TQelGroundItem* terrain = DataBase().Terrains.FindById(TerrainId());
  if (terrain && !terrain->AirshipLand) return false;
  for (const auto& event : GameMap->Events)
    if (event.Active && event.Page && event.X == X && event.Y == Y) return false;
  if (VehicleStandsAt(Boat, MapId, X, Y) || VehicleStandsAt(Ship, MapId, X, Y)) return false;
  const TQelChipSetItem& chipSet = *GameMap->ChipSet;
  if (!(chipSet.UpperFlags(GameMap->UpperTileAt(X, Y)) & 0x0F)) return false;
  return (chipSet.LowerFlags(GameMap->LowerTileAt(X, Y)) & 0x0F) != 0;
}

}  // namespace kelvast
