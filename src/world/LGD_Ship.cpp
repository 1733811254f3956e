// The vehicles' chunk table, their start places, what each may cross, animation, the airship's shadow and following the party.
#include "world/LGD_Ship.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "world/World.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"

namespace kelvast {

namespace {

using S = TQelgShip;

// A terrain id missing from the database falls back to one shared default-constructed record, so
// passage uses that record's default flags.
const TQelGroundItem& TerrainOrDefault(const TQelDataBase& dataBase, int32_t id) {
  static const TQelGroundItem kDefault;
  const TQelGroundItem* terrain = dataBase.Terrains.FindById(id);
  return terrain ? *terrain : kDefault;
}

}  // namespace

// The vehicle's own chunks (101..112) are appended after the character's; the lambda runs once,
// when the static is first built.
const TFieldTable& TQelgShip::Fields() const {
  static const TFieldTable table("TQelgShip", [] {
    auto fields = CharacterFields();
    fields.insert(fields.end(), {Int<&S::VehicleKind>(101, "VehicleKind", 0),
                                 Int<&S::AscendCount>(106, "AscendCount", 0),
                                 Int<&S::DescendCount>(107, "DescendCount", 0),
                                 Str<&S::GraphicNameOverride>(111, "GraphicNameOverride", true),
                                 Int<&S::GraphicIndexOverride>(112, "GraphicIndexOverride", 0)});
    return fields;
  }());
  return table;
}

TQelgShip::TQelgShip(TWorld& world, int32_t kind) : TQelgCharacter(world) {
  // The kind is kept to 1..3 and doubles as the item id. The qualified call runs this class's
  // Reset.
  VehicleKind = std::clamp(kind, 1, 3);
  SetId(VehicleKind);
  TQelgShip::Reset();
}

void TQelgShip::Reset() {
  // The kind is captured before the base reset, because that reset can restore VehicleKind's
  // default of 0.
  int32_t kind = Id >= 1 && Id <= 3 ? Id : VehicleKind;
  TCatalogBaseItem::Reset();
  VehicleKind = kind;
  const TQelMapStartPosition& start = world_.Services.MapTree.StartPosition;
  switch (kind) {
    case 1: TQelgCharacter::SetPosition(start.BoatMapId, start.BoatX, start.BoatY); break;
    case 2: TQelgCharacter::SetPosition(start.ShipMapId, start.ShipX, start.ShipY); break;
    default: TQelgCharacter::SetPosition(start.AirshipMapId, start.AirshipX, start.AirshipY); break;
  }
  // The airship is one speed step faster than the boat and the ship.
  Speed = IsAirship() ? 5 : 4;
  Park();
  AscendCount = DescendCount = 0;
  GraphicNameOverride.clear();
  GraphicIndexOverride = 0;
  RefreshSprite();
}

void TQelgShip::Loaded() {
  TQelgCharacter::Loaded();
  // The kind is the vehicle's identity, whatever a save says.
  VehicleKind = std::clamp(Id, 1, 3);
  // Both counts are kept to 0..256, the range FlightRaise and the shadow strength are built on.
  AscendCount = std::clamp(AscendCount, 0, 256);
  DescendCount = std::clamp(DescendCount, 0, 256);
  RefreshSprite();
}

// ---- Appearance ----

void TQelgShip::RefreshSprite() {
  if (!GraphicNameOverride.empty()) {
    SetGraphic(GraphicNameOverride, GraphicIndexOverride);
    return;
  }
  const TQelSystem& system = world_.Services.DataBase.System;
  switch (VehicleKind) {
    case 1: SetGraphic(system.BoatGraphic, system.BoatIndex); break;
    case 2: SetGraphic(system.ShipGraphic, system.ShipIndex); break;
    default: SetGraphic(system.AirshipGraphic, system.AirshipIndex); break;
  }
}

void TQelgShip::SetVehicleGraphic(const std::string& name, int32_t index) {
  const TQelSystem& system = world_.Services.DataBase.System;
  const std::string& baseName = VehicleKind == 1 ? system.BoatGraphic
                                : VehicleKind == 2 ? system.ShipGraphic : system.AirshipGraphic;
  int32_t baseIndex = VehicleKind == 1 ? system.BoatIndex : VehicleKind == 2 ? system.ShipIndex : system.AirshipIndex;
  // Choosing the system default clears the override, so the sprite again follows the database
  // graphic for its kind.
  if (name == baseName && index == baseIndex) {
    GraphicNameOverride.clear();
    GraphicIndexOverride = 0;
  } else {
    GraphicNameOverride = name;
    GraphicIndexOverride = index;
  }
  RefreshSprite();
}

bool TQelgShip::IsOnScreen() const {
  // A vehicle on another map than the party is never on screen, whatever its coordinates.
  return MapId == world_.PartyCharacter.MapId && TQelgCharacter::IsOnScreen();
}

// ---- Movement ----

bool TQelgShip::CollidesWith(const TQelgCharacter& other, bool sameLevelBlocks) const {
  if (IsAirship()) return false;
  return TQelgCharacter::CollidesWith(other, sameLevelBlocks);
}

// The start coordinates are ignored; only the destination tile matters.
bool TQelgShip::CanMove(int64_t, int64_t, int64_t toX, int64_t toY) {
  if (!world_.Map.IsValid(toX, toY)) return false;
  if (Through) return true;
  int32_t tx = world_.Map.WrapX(toX);
  int32_t ty = world_.Map.WrapY(toY);
  if (!IsAirship()) {
    for (int32_t i = 0; i < world_.Map.CharacterCount(); ++i) {
      TQelgCharacter* other = world_.Map.CharacterAt(i);
      if (!other || other == this || other == &world_.PartyCharacter || other->X != tx || other->Y != ty) continue;
      // The other character is updated first, because it may leave the tile this frame; it blocks
      // only if it is still there afterwards.
      other->Update();
      if (other->X == tx && other->Y == ty && CollidesWith(*other, false)) return false;
    }
  }
  if (!world_.Map.ChipSet) return false;
  const TQelChipSetItem& chipSet = *world_.Map.ChipSet;
  const TQelGroundItem& terrain = TerrainOrDefault(world_.Services.DataBase, chipSet.TerrainOf(world_.Map.LowerTileAt(tx, ty)));
  bool allowed = VehicleKind == 1 ? terrain.BoatPass : VehicleKind == 2 ? terrain.ShipPass : terrain.AirshipPass;
  if (!allowed) return false;
  // The airship needs only its terrain flag. Boat and ship also need the star flag on the upper
  // tile, or on an event's tile when that tile lacks it.
  if (IsAirship()) return true;
  int32_t upper = world_.Map.UpperTileAt(tx, ty);
  int32_t eventTile = world_.Map.EventTileAt(tx, ty, MoverId());
  if (eventTile > 0 && !(chipSet.UpperFlags(eventTile) & kPassStar)) upper = eventTile;
  return (chipSet.UpperFlags(upper) & kPassStar) != 0;
}

void TQelgShip::UpdateAnimation() {
  if (IsAirship() && !Flying) {
    Frame = 1;
    return;
  }
  if (Jumping) {
    Frame = 1;
    AnimationCount = 0;
    return;
  }
  ++AnimationCount;
  // The frame cycles 0..3, every 12 counts while moving and every 16 while standing.
  if (AnimationCount >= (MoveRemaining > 0 ? 12 : 16)) {
    Frame = (Frame + 1) % 4;
    AnimationCount = 0;
  }
}

void TQelgShip::UpdateStopped() { StepRoute(MoveRoute, ForcedRouteIndex, true); }

void TQelgShip::Follow(const TQelgParty& party) {
  MapId = party.MapId;
  X = party.X;
  Y = party.Y;
  Direction = party.Direction;
  Facing = party.Facing;
  MoveRemaining = party.MoveRemaining;
  // Copying MoveRemaining and marking the vehicle as updated keeps it in step with the party
  // without running its own movement this frame.
  UpdatedThisFrame = 1;
  UpdateAnimation();
  EndForcedRoute();
}

// ---- Drawing ----

int32_t TQelgShip::FlightRaise() const {
  if (!InFlight()) return 0;
  // During descent the raise is DescendCount/16, and otherwise it is (256 - AscendCount)/16.
  // DescendCount 128 raises 8 pixels; AscendCount 0 raises 16.
  return DescendCount > 0 ? DescendCount / 16 : (256 - AscendCount) / 16;
}

void TQelgShip::Draw() {
  if (!Active) return;
  if (!InFlight()) {
    TQelgCharacter::Draw();
    return;
  }
  int32_t strength = DescendCount > 0 ? DescendCount : 256 - AscendCount;
  // The shadow stays at the ground position without the shake, while the sprite is shaken and
  // raised by FlightRaise.
  world_.View().DrawShadow(ScreenX() - 8, ScreenY() - JumpHeight() - 16, strength);
  DrawCopies(ScreenX() + world_.Screen.ShakeX, ScreenY() + world_.Screen.ShakeY - JumpHeight() - FlightRaise());
}

}  // namespace kelvast
