// Move routes of characters: forced routes, the route commands, turning and jumps.
#include <algorithm>
#include <cstdlib>

#include "data/LD_System.h"
#include "world/World.h"
#include "state/LGD_System.h"
#include "state/Random.h"
#include "world/LGD_Character.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"

namespace kelvast {

namespace {
// Codes 0 to 7 move in that direction and 8 to 10 move randomly, toward or away from the hero;
// face codes 12 to 15 give a direction as code minus kFaceUp, so 14 faces down.
enum : int32_t {
  kMoveForward = 11, kFaceUp = 12, kFaceLeft = 15, kTurnRight90 = 16, kTurnLeft90 = 17, kTurn180 = 18,
  kTurnRandomSide = 19, kFaceRandom = 20, kFaceHero = 21, kFaceAwayFromHero = 22, kWait = 23, kJumpBegin = 24,
  kJumpEnd = 25, kLockFacing = 26, kUnlockFacing = 27, kSpeedUp = 28, kSpeedDown = 29, kFrequencyUp = 30,
  kFrequencyDown = 31, kSwitchOn = 32, kSwitchOff = 33, kChangeGraphic = 34, kPlaySound = 35, kThroughOn = 36,
  kThroughOff = 37, kStopAnimation = 38, kResumeAnimation = 39, kMoreTransparent = 40, kLessTransparent = 41,
};
}  // namespace

// ---- Forced routes ----

void TQelgCharacter::StartForcedRoute(const std::vector<uint8_t>& routeBytes, int32_t frequency, bool repeat,
                                      bool skippable) {
  // Only the first start saves the frequency, so a route started over a running forced route still
  // restores the character's own frequency when it ends.
  if (!ForcedRouteActive) SavedFrequency = ClampFrequency(Frequency);
  Busy = 0;
  ForcedRouteIndex = 0;
  ForcedRouteActive = 1;
  ForcedRouteDone = 0;
  // Above any MaxStopCount, so StepRoute's wait test passes on the next stop.
  StopCount = 65535;  // the first command runs at once
  Frequency = ClampFrequency(frequency);
  // With an unchanged frequency the current wait is kept rather than reset.
  if (Frequency != SavedFrequency) MaxStopCount = FrequencyWait(Frequency);
  MoveRoute.Repeat = repeat;
  MoveRoute.Skippable = skippable;
  MoveRoute.RouteData = routeBytes;
  MoveRoute.RouteSize = static_cast<int32_t>(routeBytes.size());
  DecodeMoveRoute(routeBytes, MoveRoute.Items);
  // An empty route ends at once, which restores the saved frequency.
  if (MoveRoute.Count() == 0) EndForcedRoute();
}

void TQelgCharacter::StartForcedRoute(const TQelMoveRoute& route, int32_t frequency) {
  // Going through the byte overload stores both RouteData and the decoded Items from one source.
  StartForcedRoute(EncodeMoveRoute(route.Items), frequency, route.Repeat != 0, route.Skippable != 0);
}

void TQelgCharacter::EndForcedRoute() {
  // Without an active route the frequency is left untouched, so a stray call changes nothing but
  // the flags.
  if (ForcedRouteActive) {
    Frequency = ClampFrequency(SavedFrequency);
    MaxStopCount = FrequencyWait(Frequency);
  }
  ForcedRouteActive = 0;
  ForcedRouteDone = 0;
}

// ---- Route stepping ----

void TQelgCharacter::StepRoute(const TQelMoveRoute& route, int32_t& index, bool forced) {
  if (forced && !ForcedRouteActive) return;
  if (route.Count() == 0) return;
  index = std::max(index, 0);
  int32_t startIndex = index;
  for (;;) {
    // Each pass runs one command; a started move or an unfinished wait ends the call, so at most
    // one step begins per call.
    if (MoveRemaining > 0 || StopCount < MaxStopCount) return;
    // At the end, a repeating route wraps to 0, but if stepping began at 0 the route has gone once
    // around and waits instead of looping forever.
    if (index >= route.Count()) {
      if (forced) ForcedRouteDone = 1;
      if (!route.Repeat) {
        if (forced) EndForcedRoute();
        return;
      }
      index = 0;
      if (index == startIndex) return;
    }
    int32_t commandIndex = index;
    // False only after a switch command whose refresh reset the page route's index.
    if (!ExecuteRouteCommand(route, index)) return;
    if (forced && !ForcedRouteActive) return;
    // A command that made no progress, or a route gone once around, waits for the next frame.
    if (index == commandIndex || index == startIndex) return;
  }
}

bool TQelgCharacter::ExecuteRouteCommand(const TQelMoveRoute& route, int32_t& index) {
  const TQelMoveRouteItem command = route.Items[static_cast<size_t>(index)];
  const int32_t code = command.Code;
  const uint8_t savedDirection = Direction;
  const uint8_t savedFacing = Facing;
  const int32_t commandIndex = index;
  if (code >= 0 && code <= kMoveForward) {
    switch (code) {
      case 8: FaceRandom(); Move(Direction); break;
      case 9: FaceHero(); Move(Direction); break;
      case 10: FaceAwayFromHero(); Move(Direction); break;
      case kMoveForward: Move(Direction); break;
      default: Move(code); break;
    }
    bool moved = MoveRemaining > 0;
    // A blocked move on a non-skippable route keeps the index, so the same command is retried
    // after the next wait.
    if (moved || route.Skippable) ++index;
    if (code == kMoveForward) {
      // A forward step never turns the sprite.
      Facing = savedFacing;
      // A skipped forward step also undoes any turn it made.
      if (!moved && route.Skippable) Direction = savedDirection;
    } else if (!moved && route.Skippable) {
      Direction = savedDirection;
      Facing = savedFacing;
    }
    // Each move command, moved or not, sets the full frequency wait before the next command.
    MaxStopCount = FrequencyWait(Frequency);
    return true;
  }
  if (code >= kFaceUp && code <= kFaceAwayFromHero) {
    // Relative turns start from the visible facing, not the last move direction.
    Direction = Facing;
    switch (code) {
      case kTurnRight90: TurnRight(); break;
      case kTurnLeft90: TurnLeft(); break;
      case kTurn180: TurnAround(); break;
      case kTurnRandomSide: TurnRandomSide(); break;
      case kFaceRandom: FaceRandom(); break;
      case kFaceHero: FaceHero(); break;
      case kFaceAwayFromHero: FaceAwayFromHero(); break;
      default: Direction = static_cast<uint8_t>(code - kFaceUp); break;
    }
    // Face commands turn the sprite even against a locked facing.
    Facing = std::min<uint8_t>(Direction, kDirLeft);
    ++index;
    // Face commands wait half the frequency wait, counted from zero.
    MaxStopCount = FrequencyWait(Frequency) / 2;
    StopCount = 0;
    return true;
  }
  ++index;
  switch (code) {
    case kWait:
      // A wait is half the frequency wait plus 20 frames.
      MaxStopCount = FrequencyWait(Frequency) / 2 + 20;
      StopCount = 0;
      break;
    case kJumpBegin: ExecuteJumpBlock(route, index, commandIndex); break;
    case kLockFacing: FacingLocked = 1; break;
    case kUnlockFacing:
      // Animation types 2 to 4 keep their facing locked whatever the route says.
      if (AnimationType < 2 || AnimationType > 4) FacingLocked = 0;
      break;
    case kSpeedUp: SetSpeed(int64_t{Speed} + 1); break;
    case kSpeedDown: SetSpeed(int64_t{Speed} - 1); break;
    case kFrequencyUp: SetFrequency(int64_t{Frequency} + 1); break;
    case kFrequencyDown: SetFrequency(int64_t{Frequency} - 1); break;
    case kSwitchOn:
    case kSwitchOff:
      // The refresh may apply a new page to this event, which sets PageRouteIndex to 0; index
      // refers to it when the page route is stepping, so 0 after the increment means the route was
      // restarted.
      world_.State.System.SetSwitch(command.SwitchId, code == kSwitchOn ? 1 : 0);
      world_.Map.Events.RefreshAll();
      // A page change of this event restarted its page route.
      if (index == 0) return false;
      break;
    case kChangeGraphic: SetGraphic(command.GraphicName, command.GraphicIndex); break;
    case kPlaySound: {
      TQelSound sound;
      sound.FileName = command.SoundName;
      sound.Volume = command.SoundVolume;
      sound.Tempo = command.SoundTempo;
      sound.Balance = command.SoundBalance;
      world_.State.System.PlaySound(sound);
      break;
    }
    // Through is set with RouteThrough because ApplyPage copies RouteThrough into Through on a
    // page change.
    case kThroughOn: RouteThrough = Through = 1; break;
    case kThroughOff: RouteThrough = Through = 0; break;
    case kStopAnimation: AnimationPaused = 1; break;
    case kResumeAnimation: AnimationPaused = 0; break;
    case kMoreTransparent: SetTransparency(int64_t{Transparency} + 1); break;
    case kLessTransparent: SetTransparency(int64_t{Transparency} - 1); break;
    default: break;  // end of a jump outside a block, unknown codes: skipped
  }
  return true;
}

// Sums the steps of the move commands before the end of the jump into one target: from (5,5),
// right, right, up gives (7,4); face and turn commands only change the direction that later steps
// use.
void TQelgCharacter::ExecuteJumpBlock(const TQelMoveRoute& route, int32_t& index, int32_t commandIndex) {
  const uint8_t savedDirection = Direction;
  const uint8_t savedFacing = Facing;
  int64_t targetX = X;
  int64_t targetY = Y;
  // index already points past the jump-begin command, which ExecuteRouteCommand counted.
  for (; index < route.Count(); ++index) {
    int32_t code = route.Items[static_cast<size_t>(index)].Code;
    if (code == kJumpEnd) {
      ++index;
      MaxStopCount = FrequencyWait(Frequency);
      if (!JumpTo(targetX, targetY)) {
        if (route.Skippable) {
          Direction = savedDirection;
          Facing = savedFacing;
        } else {
          // A failed jump on a non-skippable route rewinds to the jump-begin command, so the whole
          // block runs again.
          index = commandIndex;
        }
      }
      return;
    }
    // Waits, switches and other non-movement codes inside a block are ignored.
    if (code < 0 || code > kFaceAwayFromHero) continue;
    switch (code) {
      case 8: case kFaceRandom: FaceRandom(); break;
      case 9: case kFaceHero: FaceHero(); break;
      case 10: case kFaceAwayFromHero: FaceAwayFromHero(); break;
      case kMoveForward: break;
      case kTurnRight90: TurnRight(); break;
      case kTurnLeft90: TurnLeft(); break;
      case kTurn180: TurnAround(); break;
      case kTurnRandomSide: TurnRandomSide(); break;
      // Codes 0 to 7 are directions themselves; face codes 12 to 15 map to 0 to 3.
      default: Direction = static_cast<uint8_t>(code < kFaceUp ? code : code - kFaceUp); break;
    }
    if (code < kFaceUp) {
      int32_t dx, dy;
      DirectionDelta(Direction, dx, dy);
      targetX += dx;
      targetY += dy;
    }
  }
  // The route ended inside the block: no jump.
}

// ---- Turning ----

void TQelgCharacter::TurnLeft() {
  static constexpr uint8_t kLeftOf[4] = {kDirLeft, kDirUp, kDirRight, kDirDown};
  // Any diagonal becomes down, as in the other two turns.
  Direction = Direction < 4 ? kLeftOf[Direction] : kDirDown;
}

void TQelgCharacter::TurnRight() {
  static constexpr uint8_t kRightOf[4] = {kDirRight, kDirDown, kDirLeft, kDirUp};
  Direction = Direction < 4 ? kRightOf[Direction] : kDirDown;
}

void TQelgCharacter::TurnAround() {
  static constexpr uint8_t kBehind[4] = {kDirDown, kDirLeft, kDirUp, kDirRight};
  Direction = Direction < 4 ? kBehind[Direction] : kDirDown;
}

void TQelgCharacter::TurnRandomSide() {
  if (world_.Services.Random.Next(2) == 0) TurnRight();
  else TurnLeft();
}

void TQelgCharacter::FaceRandom() {
  static constexpr uint8_t kChoices[4] = {kDirUp, kDirRight, kDirLeft, kDirDown};
  Direction = kChoices[world_.Services.Random.Next(4)];
}

uint8_t TQelgCharacter::DirectionToward(int64_t tx, int64_t ty) const {
  // On a looping map the nearer copy of the target counts: width 20, X 1, target 19 becomes -1, dx
  // -2, so left.
  if (world_.Map.LoopsHorizontally()) {
    int64_t w = world_.Map.Width();
    if (std::llabs(tx + w - X) < std::llabs(tx - X)) tx += w;
    else if (std::llabs(tx - w - X) < std::llabs(tx - X)) tx -= w;
  }
  if (world_.Map.LoopsVertically()) {
    int64_t h = world_.Map.Height();
    if (std::llabs(ty + h - Y) < std::llabs(ty - Y)) ty += h;
    else if (std::llabs(ty - h - Y) < std::llabs(ty - Y)) ty -= h;
  }
  int64_t dx = tx - X;
  int64_t dy = ty - Y;
  // A tie goes vertical: dx 3, dy -3 gives up.
  if (std::llabs(dy) < std::llabs(dx)) return dx < 0 ? kDirLeft : kDirRight;
  return dy < 0 ? kDirUp : kDirDown;
}

void TQelgCharacter::TurnToward(int64_t x, int64_t y) { Direction = DirectionToward(x, y); }

void TQelgCharacter::FaceHero() {
  TurnToward(world_.PartyCharacter.X, world_.PartyCharacter.Y);
}

void TQelgCharacter::FaceAwayFromHero() {
  FaceHero();
  TurnAround();
}

// ---- Jumps ----

bool TQelgCharacter::JumpTo(int64_t x, int64_t y) {
  TurnToward(x, y);
  // A jump in place skips the passage test.
  if (x != X || y != Y) {
    Facing = Direction;
    // No exit test from the origin; collisions and the target's entry test apply.
    if (!CanMove(kNoOrigin, 0, x, y)) return false;
  }
  int32_t wrappedX = world_.Map.WrapX(x);
  int32_t wrappedY = world_.Map.WrapY(y);
  // The start is kept relative to the wrapped target: width 20, X 19 jumping to 21 lands at 1 with
  // JumpStartX -1, one tile left of the landing tile rather than across the map.
  JumpStartX = static_cast<int32_t>(std::clamp<int64_t>(wrappedX + int64_t{X} - x, INT32_MIN, INT32_MAX));
  JumpStartY = static_cast<int32_t>(std::clamp<int64_t>(wrappedY + int64_t{Y} - y, INT32_MIN, INT32_MAX));
  Jumping = 1;
  // While MoveRemaining is above zero, IsMoving is true and StepRoute runs no command.
  MoveRemaining = kTileUnits;
  X = wrappedX;
  Y = wrappedY;
  return true;
}

}  // namespace kelvast
