// The party's walking character: keyboard steering, event triggers, the menu call, the camera and its pan, boarding and leaving vehicles.
#pragma once

#include <cstdint>

#include "world/LGD_Character.h"

namespace kelvast {

class TQelgShip;

inline constexpr int32_t kOnFoot = 0;
inline constexpr int32_t kVehicleBoat = 1;
inline constexpr int32_t kVehicleShip = 2;
inline constexpr int32_t kVehicleAirship = 3;

constexpr int32_t kPanCentreX = 2304;  // tile column 9 of the screen, 1/16 pixel
constexpr int32_t kPanCentreY = 1792;  // tile row 7

class TQelgParty : public TQelgCharacter {
  KELVAST_RECORD_IN(TQelgParty, world_)
 public:
  uint8_t Boarding = 0;
  uint8_t Aboard = 0;
  int32_t VehicleKind = kOnFoot;
  uint8_t Leaving = 0;
  int32_t WalkSpeed = 4;
  uint8_t MenuCalling = 0;
  uint8_t CameraFollows = 1;
  int32_t PanX = kPanCentreX;
  int32_t PanY = kPanCentreY;
  int32_t PanTargetX = kPanCentreX;
  int32_t PanTargetY = kPanCentreY;
  int32_t PanSpeed = 16;
  int32_t EncounterCounter = 0;
  uint8_t EncounterPending = 0;
  int32_t MapSaveCount = 0;
  int32_t DataBaseSaveCount = 0;

  explicit TQelgParty(TWorld& world) : TQelgCharacter(world) { TQelgParty::Reset(); }
  void Reset() override;
  void WriteToStream(TByteWriter& writer) override;

  void SetPosition(int32_t mapId, int32_t x, int32_t y) override;
  void Update() override;
  void UpdateStopped() override;
  void Move(int32_t direction) override;
  void AdvanceMove(int32_t step) override;
  bool CanMove(int64_t fromX, int64_t fromY, int64_t toX, int64_t toY) override;
  bool CollidesWith(const TQelgCharacter& other, bool sameLevelBlocks) const override;
  void SetGraphic(const std::string& name, int32_t index) override;
  void Draw() override;

  void RefreshSprite();
  void ResetAnimation() {
    Frame = 1;
    AnimationCount = 0;
  }
  void TriggerHere(int32_t trigger, bool byKey);
  void TriggerAhead(int32_t trigger, bool byKey);
  bool BoardOrLeave();
  void LeaveVehicle();
  // The vehicle ridden, or none on foot.
  TQelgShip* Vehicle() const;
  bool IsRiding() const { return VehicleKind != kOnFoot; }

  void Pan(int32_t direction, int32_t tiles, int32_t speed);
  void ResetPan(int32_t speed);
  int32_t PanFrames() const;
  // Camera offsets back to the screen centre (a new map).
  void CentrePan();

  // Set by the last Move: a step started.
  bool StepStarted() const { return stepStarted_; }

 protected:
  void Loaded() override;

 private:
  bool UpdateAirshipMotion();
  bool AirshipCanLand() const;
  void ApplyMapSettings();
  void ApplyTerrainDamage();
  bool StartEventsAt(int32_t x, int32_t y, bool heroLevel, int32_t trigger, bool byKey);
  bool stepStarted_ = false;
};

// The speed of a pan speed 1..6 in 1/16 pixel per frame.
int32_t PanStep(int64_t speed);

}  // namespace kelvast
