// The party character with the vehicles: boarding and leaving, the airship's take-off and landing.
#include "data/DataBaseObj.h"
#include "world/World.h"
#include "state/LGD_System.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_Ship.h"

namespace kelvast {

namespace {

// Climbing or descending the whole 256 at 8 per frame takes 32 frames.
constexpr int32_t kFlightSteps = 256;
constexpr int32_t kFlightStep = 8;

// Plays the map's music kept while riding, from its start without fade.
void PlayReturnMusic(TQelgSystem& system) {
  // The fade is cleared so the kept music restarts at once.
  system.VehicleReturnMusic.FadeIn = 0;
  system.PlayMusic(system.VehicleReturnMusic, false);
}

// The music playing now is stored so that leaving the vehicle can restore it.
void KeepMapMusic(TQelgSystem& system) { system.VehicleReturnMusic.Assign(system.CurrentMusic); }

const TQelMusic* VehicleMusic(const TQelgSystem& system, int32_t kind) {
  switch (kind) {
    case kVehicleBoat: return &system.BoatMusic();
    case kVehicleShip: return &system.ShipMusic();
    case kVehicleAirship: return &system.AirshipMusic();
    default: return nullptr;
  }
}

// Only events with an active page on layer 1 count. They block stepping off onto their tile.
bool HeroLevelEventAt(const TQelgMap& map, int32_t x, int32_t y) {
  for (const auto& event : map.Events)
    if (event.Active && event.Page && event.Layer == 1 && event.X == x && event.Y == y) return true;
  return false;
}

// A null vehicle stands nowhere.
bool VehicleStandsAt(const TQelgShip* vehicle, int32_t mapId, int32_t x, int32_t y) {
  return vehicle && vehicle->MapId == mapId && vehicle->X == x && vehicle->Y == y;
}

}  // namespace

// Returns true when it acted: starting a landing, stepping off, or boarding. UpdateStopped then
// skips the decision-key events.
bool TQelgParty::BoardOrLeave() {
  // Diagonals (4 and up) fall back to Facing, because both bit tables hold only the four straight
  // directions.
  if (Direction >= 4) Direction = Facing;
  int32_t dx, dy;
  DirectionDelta(Direction, dx, dy);
  int32_t aheadX = world_.Map.WrapX(int64_t{X} + dx);
  int32_t aheadY = world_.Map.WrapY(int64_t{Y} + dy);
  TQelgShip* vehicle = Vehicle();

  if (Aboard && VehicleKind == kVehicleAirship && vehicle) {
    // No landing can be requested while a climb or descent is still running.
    if (vehicle->AscendCount > 0 || vehicle->DescendCount > 0) return false;
    Facing = kDirLeft;
    // Whether the airship actually lands is decided in UpdateAirshipMotion once this count reaches
    // zero.
    vehicle->DescendCount = kFlightSteps;
    return true;
  }

  if (Aboard && vehicle) {
    // The tile ahead must admit the party from the side it comes from.
    static constexpr int32_t kEntryBit[4] = {kBitDown, kBitLeft, kBitUp, kBitRight};
    // The passability is checked by hand because the step itself is taken with Through set.
    if (!world_.Map.IsPassable(aheadX, aheadY, kEntryBit[Direction], Id)) return false;
    if (HeroLevelEventAt(world_.Map, aheadX, aheadY)) return false;
    vehicle->Park();
    // Aboard is cleared before the Move, so CanMove uses the party's own rules rather than the
    // vehicle's.
    Aboard = 0;
    Leaving = 1;
    Speed = ClampSpeed(WalkSpeed);
    Through = 1;
    Move(Direction);
    Through = RouteThrough;
    // VehicleKind changes only after the step, so during that Move the party still counts as
    // riding.
    VehicleKind = kOnFoot;
    PlayReturnMusic(world_.State.System);
    return true;
  }

  if (VehicleKind != kOnFoot) return false;
  // The airship is boarded from its own tile, not from the tile ahead.
  if (world_.Airship.MapId == MapId && SameTileAs(world_.Airship)) {
    VehicleKind = kVehicleAirship;
    Aboard = 1;
    Facing = kDirLeft;
    world_.Airship.AscendCount = kFlightSteps;
    // The party and the airship are both marked flying. UpdateAirshipMotion needs the party's flag
    // to run the climb.
    Flying = world_.Airship.Flying = 1;
    Speed = world_.Airship.Speed;
    KeepMapMusic(world_.State.System);
    if (const TQelMusic* music = VehicleMusic(world_.State.System, kVehicleAirship)) world_.State.System.PlayMusic(*music, false);
    return true;
  }

  // The party's own tile must let it out toward the vehicle.
  static constexpr int32_t kExitBit[4] = {kBitUp, kBitRight, kBitDown, kBitLeft};
  if (!world_.Map.IsPassable(X, Y, kExitBit[Direction], Id)) return false;
  int32_t kind = kOnFoot;
  // If a boat and a ship share the tile ahead, the ship wins because it is checked last.
  if (VehicleStandsAt(&world_.Boat, MapId, aheadX, aheadY)) kind = kVehicleBoat;
  if (VehicleStandsAt(&world_.Ship, MapId, aheadX, aheadY)) kind = kVehicleShip;
  if (kind == kOnFoot) return false;
  VehicleKind = kind;
  Through = 1;
  // The step onto the vehicle passes regardless of the tile. Aboard stays 0 until Update sees the
  // step finish while Boarding is set.
  Move(Direction);
  Through = Hidden || RouteThrough;
  Boarding = 1;
  // The walking speed is saved so that leaving can restore it with ClampSpeed.
  WalkSpeed = Speed;
  KeepMapMusic(world_.State.System);
  if (const TQelMusic* music = VehicleMusic(world_.State.System, kind)) world_.State.System.PlayMusic(*music, false);
  return true;
}

// The party leaves at once on its own tile with no step, and any airship descent is cancelled.
void TQelgParty::LeaveVehicle() {
  if (VehicleKind == kOnFoot) return;
  TQelgShip* vehicle = Vehicle();
  world_.Airship.DescendCount = 0;
  Aboard = 0;
  if (vehicle) {
    vehicle->Park();
    vehicle->Flying = 0;
  }
  VehicleKind = kOnFoot;
  Speed = ClampSpeed(WalkSpeed);
  Flying = 0;
  PlayReturnMusic(world_.State.System);
}

// Returns true on every frame of a climb or descent, including the landing frame, so UpdateStopped
// does nothing else on those frames.
bool TQelgParty::UpdateAirshipMotion() {
  if (!Flying || VehicleKind != kVehicleAirship) return false;
  TQelgShip& airship = world_.Airship;
  if (airship.AscendCount >= 1) {
    airship.AscendCount = std::max(airship.AscendCount - kFlightStep, 0);
    return true;
  }
  if (airship.DescendCount < 1) return false;
  airship.DescendCount = std::max(airship.DescendCount - kFlightStep, 0);
  if (airship.DescendCount > 0) return true;
  // A refused landing counts as a climb, so the airship spends 32 more frames rising.
  if (AirshipCanLand()) {
    Aboard = 0;
    Facing = kDirDown;
    VehicleKind = kOnFoot;
    Speed = ClampSpeed(WalkSpeed);
    Flying = airship.Flying = 0;
    airship.Park();
    PlayReturnMusic(world_.State.System);
  } else {
    // Refused: the airship climbs back and stays in the air.
    airship.AscendCount = kFlightSteps;
  }
  return true;
}

bool TQelgParty::AirshipCanLand() const {
  // Without a chip set there are no tile flags to check, so the airship never lands.
  if (!world_.Map.ChipSet) return false;
  const TQelGroundItem* terrain = world_.Services.DataBase.Terrains.FindById(TerrainId());
  // Unknown terrain does not forbid landing; only a known terrain without AirshipLand does.
  if (terrain && !terrain->AirshipLand) return false;
  // Unlike leaving a boat, any event with an active page on this tile blocks landing, whatever its
  // layer.
  for (const auto& event : world_.Map.Events)
    if (event.Active && event.Page && event.X == X && event.Y == Y) return false;
  if (VehicleStandsAt(&world_.Boat, MapId, X, Y) || VehicleStandsAt(&world_.Ship, MapId, X, Y)) return false;
  const TQelChipSetItem& chipSet = *world_.Map.ChipSet;
  // Both the upper and the lower tile must have at least one of their low four flag bits set.
  if (!(chipSet.UpperFlags(world_.Map.UpperTileAt(X, Y)) & 0x0F)) return false;
  return (chipSet.LowerFlags(world_.Map.LowerTileAt(X, Y)) & 0x0F) != 0;
}

}  // namespace kelvast
