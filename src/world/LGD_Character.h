// Characters on the map: tile position, sub-tile steps, speed and frequency timing, move routes, jumps, collisions and animation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_MoveRoute.h"

namespace kelvast {

inline constexpr uint8_t kDirUp = 0;
inline constexpr uint8_t kDirRight = 1;
inline constexpr uint8_t kDirDown = 2;
inline constexpr uint8_t kDirLeft = 3;
inline constexpr uint8_t kDirUpRight = 4;
inline constexpr uint8_t kDirDownRight = 5;
inline constexpr uint8_t kDirDownLeft = 6;
inline constexpr uint8_t kDirUpLeft = 7;

// Step and timing tables by speed 1..6 and frequency 1..8 (index 0 unused).
namespace timing {
inline constexpr int32_t kMoveStep[7] = {0, 4, 8, 16, 32, 64, 128};
inline constexpr int32_t kJumpStep[7] = {0, 8, 12, 16, 24, 32, 64};
inline constexpr int32_t kStepAnimFrames[7] = {0, 12, 10, 8, 6, 5, 4};
inline constexpr int32_t kStandAnimFrames[7] = {0, 16, 12, 10, 8, 7, 6};
inline constexpr int32_t kSpinFrames[7] = {0, 24, 16, 12, 8, 6, 4};
inline constexpr int32_t kFrequencyWait[9] = {0, 256, 128, 64, 32, 16, 8, 4, 0};
}  // namespace timing

int32_t ClampSpeed(int64_t speed);
int32_t ClampFrequency(int64_t frequency);
int32_t FrequencyWait(int32_t frequency);

class TWorld;

class TQelgCharacter : public TCatalogItem {
 public:
  explicit TQelgCharacter(TWorld& world) : world_(world) {}

  // The "no origin tile" column of a jump's passage test.
  static constexpr int32_t kNoOrigin = 2147483647;

  uint8_t Active = 1;
  int32_t MapId = 0;
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t Direction = kDirDown;
  uint8_t Facing = kDirDown;
  int32_t Frame = 1;
  int32_t Transparency = 0;
  int32_t MoveRemaining = 0;
  int32_t Frequency = 2;
  int32_t SavedFrequency = 2;  // not saved
  uint8_t Layer = 1;
  uint8_t OverlapForbidden = 0;
  uint8_t AnimationType = 0;
  uint8_t FacingLocked = 0;
  int32_t Speed = 3;
  TQelMoveRoute MoveRoute;
  uint8_t ForcedRouteActive = 0;
  int32_t ForcedRouteIndex = 0;
  uint8_t ForcedRouteDone = 0;
  uint8_t Hidden = 0;
  uint8_t RouteThrough = 0;
  uint8_t AnimationPaused = 0;
  uint8_t Through = 0;
  int32_t StopCount = 0;
  int32_t AnimationCount = 0;
  int32_t MaxStopCount = 0;
  uint8_t Jumping = 0;
  int32_t JumpStartX = 0;
  int32_t JumpStartY = 0;
  uint8_t Busy = 0;
  uint8_t Flying = 0;
  std::string SpriteName;
  int32_t SpriteIndex = 0;
  uint8_t UpdatedThisFrame = 0;
  int32_t FlashRed = 100;
  int32_t FlashGreen = 100;
  int32_t FlashBlue = 100;
  double FlashLevel = 0.0;
  int32_t FlashFrames = 0;

  // The character's chunk table; subclasses append theirs.
  static std::vector<TFieldDef> CharacterFields();

  // The id this character passes to the map's passage test: events and the
  // party their own ids, vehicles one no event can have.
  virtual int32_t MoverId() const { return Id; }

  virtual bool IsOnScreen() const;
  virtual bool CollidesWith(const TQelgCharacter& other, bool sameLevelBlocks) const;
  virtual bool CanMove(int64_t fromX, int64_t fromY, int64_t toX, int64_t toY);
  virtual void Move(int32_t direction);
  virtual void AdvanceMove(int32_t step);
  virtual void UpdateAnimation();
  virtual void UpdateStopped() = 0;
  virtual void UpdateFacing();
  virtual void SetGraphic(const std::string& name, int32_t index);
  virtual void SetPosition(int32_t mapId, int32_t x, int32_t y);
  virtual void Update();
  virtual void Draw();

  void StartForcedRoute(const std::vector<uint8_t>& routeBytes, int32_t frequency, bool repeat, bool skippable);
  void StartForcedRoute(const TQelMoveRoute& route, int32_t frequency);
  void EndForcedRoute();
  // Runs commands of a route from index (ForcedRouteIndex for the forced route).
  void StepRoute(const TQelMoveRoute& route, int32_t& index, bool forced);

  void TurnToward(int64_t x, int64_t y);
  void TurnLeft();
  void TurnRight();
  void TurnAround();
  void TurnRandomSide();
  void FaceRandom();
  void FaceHero();
  void FaceAwayFromHero();
  // The direction from the character toward a tile, by the rule of TurnToward.
  uint8_t DirectionToward(int64_t x, int64_t y) const;

  bool JumpTo(int64_t x, int64_t y);
  int32_t DirectionBit(int64_t fromX, int64_t fromY, int64_t toX, int64_t toY) const;

  int32_t ScreenX() const;
  int32_t ScreenY() const;
  int32_t JumpHeight() const;
  int32_t TerrainId() const;
  int32_t BushDepth() const;
  bool SameTileAs(const TQelgCharacter& other) const;
  void SetFlash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames);
  void SetHidden(bool value);

  bool IsMoving() const { return MoveRemaining > 0; }
  // Speed, frequency and transparency changes saturate at their bounds.
  void SetSpeed(int64_t speed) { Speed = ClampSpeed(speed); }
  void SetFrequency(int64_t frequency) { Frequency = ClampFrequency(frequency); }
  void SetTransparency(int64_t value);
  // The step of one tile in a direction (dx, dy each -1, 0 or 1).
  static void DirectionDelta(int32_t direction, int32_t& dx, int32_t& dy);

 protected:
  // Saved values outside their ranges come back inside them.
  void Loaded() override;

  TWorld& world_;
  // Where the sprite is drawn, before shake: the bottom centre.
  void DrawCopies(int32_t x, int32_t y);

 private:
  bool TryStraight(int64_t fromX, int64_t fromY, int32_t direction);
  bool ExecuteRouteCommand(const TQelMoveRoute& route, int32_t& index);
  void ExecuteJumpBlock(const TQelMoveRoute& route, int32_t& index, int32_t commandIndex);
};

}  // namespace kelvast
