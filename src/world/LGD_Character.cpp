// The character's chunk table, its frame update, steps, passage and collision tests, animation and screen position.
#include "world/LGD_Character.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "data/DataBaseObj.h"
#include "world/World.h"
#include "state/LGD_System.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"

namespace kelvast {

// Speed and frequency are clamped to 1..6 and 1..8 because they index the timing tables.
int32_t ClampSpeed(int64_t speed) { return static_cast<int32_t>(std::clamp<int64_t>(speed, 1, 6)); }
int32_t ClampFrequency(int64_t frequency) { return static_cast<int32_t>(std::clamp<int64_t>(frequency, 1, 8)); }
int32_t FrequencyWait(int32_t frequency) { return timing::kFrequencyWait[ClampFrequency(frequency)]; }

namespace {

using C = TQelgCharacter;

bool MovesRight(int32_t d) { return d == kDirRight || d == kDirUpRight || d == kDirDownRight; }
bool MovesLeft(int32_t d) { return d == kDirLeft || d == kDirDownLeft || d == kDirUpLeft; }
bool MovesUp(int32_t d) { return d == kDirUp || d == kDirUpRight || d == kDirUpLeft; }
bool MovesDown(int32_t d) { return d == kDirDown || d == kDirDownRight || d == kDirDownLeft; }

// The passage mask of a direction bit; 4 (no single direction) asks for any of the four.
uint8_t PassMask(int32_t bit) { return bit == kBitNone ? 0x0F : static_cast<uint8_t>(1u << bit); }

// Saturates a 64-bit pixel value into the int32 range.
int32_t Wide(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// Each entry binds a member to a numeric field id, a name and a default. Direction and Facing
// reset to 2 and Layer to 1 through their hooks, and Speed has no default but resets to 3.
std::vector<TFieldDef> TQelgCharacter::CharacterFields() {
  return {
      Flag<&C::Active>(1, "Active", 1),
      Int<&C::MapId>(11, "MapId", TFieldDef::kNoDefault),
      Int<&C::X>(12, "X", TFieldDef::kNoDefault),
      Int<&C::Y>(13, "Y", TFieldDef::kNoDefault),
      Fixed<&C::Direction>(21, "Direction").WithReset([](TCatalogBaseItem& o) { static_cast<C&>(o).Direction = 2; }),
      Fixed<&C::Facing>(22, "Facing").WithReset([](TCatalogBaseItem& o) { static_cast<C&>(o).Facing = 2; }),
      Int<&C::Frame>(23, "Frame", 1),
      Int<&C::Transparency>(24, "Transparency", 0),
      Int<&C::MoveRemaining>(31, "MoveRemaining", 0),
      Int<&C::Frequency>(32, "Frequency", 2),
      Fixed<&C::Layer>(33, "Layer").WithReset([](TCatalogBaseItem& o) { static_cast<C&>(o).Layer = 1; }),
      Flag<&C::OverlapForbidden>(34, "OverlapForbidden", 0),
      Fixed<&C::AnimationType>(35, "AnimationType"),
      Flag<&C::FacingLocked>(36, "FacingLocked", 0),
      Int<&C::Speed>(37, "Speed", TFieldDef::kNoDefault).ResetTo(3),
      Record<&C::MoveRoute>(41, "MoveRoute"),
      Flag<&C::ForcedRouteActive>(42, "ForcedRouteActive", 0),
      Int<&C::ForcedRouteIndex>(43, "ForcedRouteIndex", 0),
      Flag<&C::ForcedRouteDone>(44, "ForcedRouteDone", 0),
      Flag<&C::Hidden>(46, "Hidden", 0),
      Flag<&C::RouteThrough>(47, "RouteThrough", 0),
      Flag<&C::AnimationPaused>(48, "AnimationPaused", 0),
      Flag<&C::Through>(51, "Through", 0),
      Int<&C::StopCount>(52, "StopCount", 0),
      Int<&C::AnimationCount>(53, "AnimationCount", 0),
      Int<&C::MaxStopCount>(54, "MaxStopCount", 0),
      Flag<&C::Jumping>(61, "Jumping", 0),
      Int<&C::JumpStartX>(62, "JumpStartX", 0),
      Int<&C::JumpStartY>(63, "JumpStartY", 0),
      Flag<&C::Busy>(71, "Busy", 0),
      Flag<&C::Flying>(72, "Flying", 0),
      Str<&C::SpriteName>(73, "SpriteName", true),
      Int<&C::SpriteIndex>(74, "SpriteIndex", 0),
      Flag<&C::UpdatedThisFrame>(75, "UpdatedThisFrame", 0),
      Int<&C::FlashRed>(81, "FlashRed", 100),
      Int<&C::FlashGreen>(82, "FlashGreen", 100),
      Int<&C::FlashBlue>(83, "FlashBlue", 100),
      Double<&C::FlashLevel>(84, "FlashLevel", 0.0),
      Int<&C::FlashFrames>(85, "FlashFrames", 0),
  };
}

// Clamps every value loaded from outside, so the table lookups and direction switches later stay
// in range.
void TQelgCharacter::Loaded() {
  Speed = ClampSpeed(Speed);
  Frequency = ClampFrequency(Frequency);
  SavedFrequency = ClampFrequency(SavedFrequency);
  Direction = std::min<uint8_t>(Direction, kDirUpLeft);
  Facing = std::min<uint8_t>(Facing, kDirLeft);
  Frame = std::clamp(Frame, 0, 3);
  Transparency = std::clamp(Transparency, 0, 7);
  MoveRemaining = std::clamp(MoveRemaining, 0, kTileUnits);
  Layer = std::min<uint8_t>(Layer, 2);
  AnimationType = std::min<uint8_t>(AnimationType, 5);
  ForcedRouteIndex = std::max(ForcedRouteIndex, 0);
  FlashFrames = std::max(FlashFrames, 0);
}

void TQelgCharacter::SetTransparency(int64_t value) { Transparency = static_cast<int32_t>(std::clamp<int64_t>(value, 0, 7)); }

// For example, kDirUpRight gives dx 1 and dy -1.
void TQelgCharacter::DirectionDelta(int32_t direction, int32_t& dx, int32_t& dy) {
  dx = MovesRight(direction) ? 1 : MovesLeft(direction) ? -1 : 0;
  dy = MovesDown(direction) ? 1 : MovesUp(direction) ? -1 : 0;
}

// ---- Frame update ----

void TQelgCharacter::Update() {
  if (!Active || UpdatedThisFrame) return;
  // The guard is set before any work, so the nested call from CanMove returns at once for a
  // character already updated.
  UpdatedThisFrame = 1;
  // The stopped handling runs first, so a step it starts is advanced in this same frame.
  if (MoveRemaining == 0) UpdateStopped();
  if (FlashFrames > 0) --FlashFrames;
  // The flash fades by level / (frames + 1). With level 1.0 and frames dropping from 4 to 3, it
  // becomes 0.75; at 0 frames left it reaches 0.
  FlashLevel -= FlashLevel / (FlashFrames + 1);
  if (MoveRemaining > 0) {
    int32_t speed = ClampSpeed(Speed);
    AdvanceMove(Jumping ? timing::kJumpStep[speed] : timing::kMoveStep[speed]);
  } else if (ForcedRouteActive ||
             (!Busy && (!world_.Scripts().InterpreterRunning() || (world_.State.System.MessageAllowMoving)))) {
    if (StopCount < INT32_MAX) ++StopCount;
  } else if (StopCount == 0) {
    StopCount = 1;
  }
  UpdateAnimation();
}

void TQelgCharacter::AdvanceMove(int32_t step) {
  MoveRemaining -= step;
  if (MoveRemaining > 0) return;
  MoveRemaining = 0;
  Jumping = 0;
  // A forced route whose index has passed its last command is marked done and rewound, and it ends
  // unless it repeats.
  if (ForcedRouteActive && ForcedRouteIndex >= MoveRoute.Count()) {
    ForcedRouteDone = 1;
    ForcedRouteIndex = 0;
    if (!MoveRoute.Repeat) EndForcedRoute();
  }
  // Resetting StopCount restarts the standing timers from the arrival.
  StopCount = 0;
}

// ---- Steps ----

bool TQelgCharacter::TryStraight(int64_t fromX, int64_t fromY, int32_t direction) {
  int32_t dx, dy;
  DirectionDelta(direction, dx, dy);
  return CanMove(fromX, fromY, fromX + dx, fromY + dy);
}

void TQelgCharacter::Move(int32_t direction) {
  // A new step is ignored while one is under way; otherwise facing turns even when the step turns
  // out to be blocked.
  if (MoveRemaining > 0) return;
  Direction = static_cast<uint8_t>(std::clamp(direction, 0, 7));
  UpdateFacing();
  int32_t dx, dy;
  DirectionDelta(Direction, dx, dy);
  bool open;
  if (Direction < 4) {
    open = CanMove(X, Y, int64_t{X} + dx, int64_t{Y} + dy);
  } else {
    // Either corner path will do: vertical then horizontal, or horizontal then vertical.
    int32_t vertical = dy < 0 ? kDirUp : kDirDown;
    int32_t horizontal = dx < 0 ? kDirLeft : kDirRight;
    // For up-right from (5,5), the step is open either through (5,4) then right, or through (6,5)
    // then up.
    open = (TryStraight(X, Y, vertical) && TryStraight(X, int64_t{Y} + dy, horizontal)) ||
           (TryStraight(X, Y, horizontal) && TryStraight(int64_t{X} + dx, Y, vertical));
  }
  if (!open) return;
  // Coordinates wrap on looping maps; MoveRemaining then counts down from a full tile.
  X = world_.Map.WrapX(int64_t{X} + dx);
  Y = world_.Map.WrapY(int64_t{Y} + dy);
  MoveRemaining = kTileUnits;
}

// A diagonal keeps a facing that shares one of its parts. A facing that opposes one part flips to
// that part, so up-right while facing down turns up.
void TQelgCharacter::UpdateFacing() {
  if (FacingLocked) return;
  switch (Direction) {
    case kDirUp: case kDirRight: case kDirDown: case kDirLeft: Facing = Direction; break;
    case kDirUpRight:
      if (Facing == kDirDown) Facing = kDirUp;
      else if (Facing == kDirLeft) Facing = kDirRight;
      break;
    case kDirDownRight:
      if (Facing == kDirUp) Facing = kDirDown;
      else if (Facing == kDirLeft) Facing = kDirRight;
      break;
    case kDirDownLeft:
      if (Facing == kDirUp) Facing = kDirDown;
      else if (Facing == kDirRight) Facing = kDirLeft;
      break;
    case kDirUpLeft:
      if (Facing == kDirRight) Facing = kDirLeft;
      else if (Facing == kDirDown) Facing = kDirUp;
      break;
    default: break;
  }
}

// Differences beyond ±1 are taken across the map's wrap, so a step from x 0 to x width - 1 reads
// as left. Diagonal or zero steps give kBitNone.
int32_t TQelgCharacter::DirectionBit(int64_t fromX, int64_t fromY, int64_t toX, int64_t toY) const {
  int64_t dx = toX - fromX;
  int64_t dy = toY - fromY;
  int64_t width = world_.Map.Width();
  int64_t height = world_.Map.Height();
  if (dx < -1) dx += width;
  if (dx > 1) dx -= width;
  if (dy < -1) dy += height;
  if (dy > 1) dy -= height;
  if (dx != 0 && dy != 0) return kBitNone;
  if (dx < 0) return kBitLeft;
  if (dx > 0) return kBitRight;
  if (dy < 0) return kBitUp;
  if (dy > 0) return kBitDown;
  return kBitNone;
}

// Through skips every test but the target's validity. Passing kNoOrigin as fromX skips the exit
// test from the origin tile.
bool TQelgCharacter::CanMove(int64_t fromX, int64_t fromY, int64_t toX, int64_t toY) {
  if (!world_.Map.IsValid(toX, toY)) return false;
  if (Through) return true;
  bool ownTileBlocks = false;
  bool hasOrigin = fromX != kNoOrigin;
  if (hasOrigin) {
    int32_t fx = world_.Map.WrapX(fromX);
    int32_t fy = world_.Map.WrapY(fromY);
    int32_t bit = DirectionBit(fromX, fromY, toX, toY);
    // A character showing a tile below the hero carries that tile's walls with it.
    if (Layer == 0 && SpriteName.empty() && world_.Map.ChipSet)
      ownTileBlocks = !(world_.Map.ChipSet->UpperFlags(10000 + SpriteIndex) & PassMask(bit));
    // The origin tile must allow leaving in the step's direction.
    if (!world_.Map.IsPassable(fx, fy, bit, MoverId())) return false;
  }
  int32_t tx = world_.Map.WrapX(toX);
  int32_t ty = world_.Map.WrapY(toY);
  for (int32_t i = 0; i < world_.Map.CharacterCount(); ++i) {
    TQelgCharacter* other = world_.Map.CharacterAt(i);
    if (!other || other == this || other->X != tx || other->Y != ty) continue;
    // One about to leave the tile moves first; its own guard keeps it to one update a frame.
    other->Update();
    // The position is tested again after the update, since the other character may just have
    // stepped away.
    if (other->X == tx && other->Y == ty && CollidesWith(*other, ownTileBlocks)) return false;
  }
  // The target tile is checked for entry from the side facing the origin.
  int32_t entryBit = hasOrigin ? DirectionBit(toX, toY, fromX, fromY) : DirectionBit(tx, ty, kNoOrigin, 0);
  return world_.Map.IsPassable(tx, ty, entryBit, MoverId());
}

bool TQelgCharacter::CollidesWith(const TQelgCharacter& other, bool sameLevelBlocks) const {
  // Nothing collides when either character is inactive, flying or passing through.
  if (!Active || !other.Active || Flying || other.Flying || Through || other.Through) return false;
  // Two characters with positive ids block each other whenever either forbids overlap.
  if (Id > 0 && other.Id > 0 && (OverlapForbidden || other.OverlapForbidden)) return true;
  if (other.Layer == Layer) return true;
  // Otherwise a character blocks on the same layer, and a tile-shaped character below the hero
  // also blocks layer-1 characters when its tile walls block.
  return sameLevelBlocks && other.Layer == 1;
}

bool TQelgCharacter::SameTileAs(const TQelgCharacter& other) const {
  // Characters count as sharing a tile only when both have finished their steps.
  return X == other.X && Y == other.Y && MoveRemaining == 0 && other.MoveRemaining == 0;
}

// ---- Animation ----

void TQelgCharacter::UpdateAnimation() {
  int32_t speed = ClampSpeed(Speed);
  int32_t stepFrames = timing::kStepAnimFrames[speed];
  switch (AnimationType) {
    case 0:
    case 2:
      if (!Jumping) {
        // Standing on a middle pose, the count waits just short of the next step.
        if (StopCount > 0 && (Frame & 1)) {
          if (AnimationCount < stepFrames - 1) ++AnimationCount;
        } else {
          ++AnimationCount;
        }
      }
      break;
    // Types 1 and 3 animate even while standing; type 4 never counts.
    case 1:
    case 3:
      if (!Jumping) ++AnimationCount;
      break;
    case 5: ++AnimationCount; break;
    default: break;
  }
  // The frame cycles 0..3, using step timing while moving and standing timing while stopped.
  if (AnimationType <= 3) {
    if ((StopCount == 0 && AnimationCount >= stepFrames) ||
        (StopCount > 0 && AnimationCount >= timing::kStandAnimFrames[speed])) {
      Frame = (Frame + 1) % 4;
      AnimationCount = 0;
    }
    // Jumping or a paused animation holds the middle frame 1.
    if (Jumping || AnimationPaused) {
      Frame = 1;
      AnimationCount = 0;
    }
  } else if (AnimationType == 5 && AnimationCount >= timing::kSpinFrames[speed]) {
    // A spinning character turns to the next of the four facings; min keeps any stored value
    // inside 0..3.
    Facing = static_cast<uint8_t>((std::min<int32_t>(Facing, 3) + 1) % 4);
    AnimationCount = 0;
  }
}

// ---- Screen position ----

int32_t TQelgCharacter::ScreenX() const {
  int64_t r = MoveRemaining;
  int64_t scroll = world_.Map.ScrollX;
  int64_t x;
  if (r > 0 && Jumping) {
    // A jump interpolates between JumpStartX and X by how much of the tile remains.
    x = ((kTileUnits - r) * X + r * JumpStartX) / 16 - scroll / 16 + 8;
  } else {
    x = int64_t{X} * 16 - scroll / 16 + 8;
    // Moving right rounds the leftover offset up and moving left rounds it down. At X 3, no scroll
    // and r 8 moving right, x is 48 + 8 - 1 = 55.
    if (r > 0 && MovesRight(Direction)) x -= (r + 15) / 16;
    if (r > 0 && MovesLeft(Direction)) x += r / 16;
  }
  // On a horizontally looping map, x is shifted by whole map widths into -8..span + 7.
  if (world_.Map.LoopsHorizontally()) {
    int64_t span = int64_t{world_.Map.Width()} * 16;
    while (x < -8) x += span;
    while (x >= span + 8) x -= span;
  }
  return Wide(x);
}

int32_t TQelgCharacter::ScreenY() const {
  int64_t r = MoveRemaining;
  int64_t scroll = world_.Map.ScrollY;
  int64_t y;
  if (r > 0 && Jumping) {
    y = ((kTileUnits - r) * Y + r * JumpStartY) / 16 - scroll / 16 + 16;
  } else {
    y = int64_t{Y} * 16 - scroll / 16 + 16;
    if (r > 0 && MovesUp(Direction)) y += r / 16;
    if (r > 0 && MovesDown(Direction)) y -= (r + 15) / 16;
  }
  // A vertically looping map instead takes y modulo the map height, giving 0..span - 1.
  if (world_.Map.LoopsVertically()) {
    int64_t span = int64_t{world_.Map.Height()} * 16;
    y %= span;
    if (y < 0) y += span;
  }
  return Wide(y);
}

int32_t TQelgCharacter::JumpHeight() const {
  if (!Jumping) return 0;
  int32_t a = std::clamp(MoveRemaining, 0, kTileUnits);
  // A parabola over the step: with a at 64, d is 64 and the height is 16 - 4096 / 1024 = 12.
  int32_t d = a >= 128 ? a - 128 : 128 - a;
  return 16 - d * d / 1024;
}

bool TQelgCharacter::IsOnScreen() const {
  int32_t x = ScreenX();
  int32_t y = ScreenY();
  // Allows a 32-pixel margin beyond a 320 by 240 area.
  return x >= -32 && x <= 352 && y >= -32 && y <= 272;
}

int32_t TQelgCharacter::TerrainId() const {
  return world_.Map.TerrainIdAt(X, Y);
}

int32_t TQelgCharacter::BushDepth() const {
  // Only a grounded character on layer 1 sinks into a bush, at most 3 deep; an unknown terrain
  // gives 0.
  if (Jumping || Flying || Layer != 1) return 0;
  const auto* terrain = world_.Services.DataBase.Terrains.FindById(TerrainId());
  return terrain ? std::min<int32_t>(terrain->SpriteEffect, 3) : 0;
}

// ---- Appearance and place ----

void TQelgCharacter::SetGraphic(const std::string& name, int32_t index) {
  // The sheet is preloaded before the name changes.
  world_.PreloadCharSet(name);
  SpriteName = name;
  SpriteIndex = index;
}

void TQelgCharacter::SetPosition(int32_t mapId, int32_t x, int32_t y) {
  MapId = mapId;
  X = x;
  Y = y;
  // Moving a character ends any step still under way.
  MoveRemaining = 0;
}

void TQelgCharacter::SetFlash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashLevel = level;
  FlashFrames = std::max(frames, 0);
}

void TQelgCharacter::SetHidden(bool value) {
  Hidden = value;
  // Through is set back to the route's own through setting.
  Through = RouteThrough;
}

void TQelgCharacter::Draw() {
  if (!Active) return;
  // Screen shake is added, and the jump height lifts the sprite.
  DrawCopies(ScreenX() + world_.Screen.ShakeX, ScreenY() + world_.Screen.ShakeY - JumpHeight());
}

void TQelgCharacter::DrawCopies(int32_t x, int32_t y) {
  TWorldView& view = world_.View();
  view.DrawCharacter(*this, x, y);
  // Small looping maps show a character again one map size further on.
  int32_t width = world_.Map.Width() * 16;
  int32_t height = world_.Map.Height() * 16;
  // Looping maps at most 21 tiles wide or 16 tall draw the character again one map size on, plus a
  // diagonal copy when both apply.
  bool smallH = world_.Map.LoopsHorizontally() && world_.Map.Width() <= 21;
  bool smallV = world_.Map.LoopsVertically() && world_.Map.Height() <= 16;
  if (smallH) {
    view.DrawCharacter(*this, x + width, y);
    if (smallV) view.DrawCharacter(*this, x + width, y + height);
  }
  if (smallV) view.DrawCharacter(*this, x, y + height);
}

}  // namespace kelvast
