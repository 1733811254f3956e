// The screen effects over the map and the battle: tone, flash, shake, rain and snow, and one battle animation on the map.
#pragma once

#include <array>
#include <cstdint>

#include "data/Catalog.h"
#include "graphics/GR_Animation.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GlimraSheet.h"

namespace kelvast {

class TQelgCharacter;
class TWorld;

inline constexpr int32_t kWeatherNone = 0;
inline constexpr int32_t kWeatherRain = 1;
inline constexpr int32_t kWeatherSnow = 2;

// Target codes of characters that are not map events.
inline constexpr int32_t kTargetParty = 10001;
inline constexpr int32_t kTargetBoat = 10002;
inline constexpr int32_t kTargetShip = 10003;
inline constexpr int32_t kTargetAirship = 10004;

// Rounds to the nearest integer, ties to even, kept inside the 32-bit range.
int32_t RoundEven(double value);

class TQelgScreen : public TCatalogBaseItem {
  KELVAST_RECORD_IN(TQelgScreen, world_)
 public:
  static constexpr int32_t kParticleCount = 100;
  static constexpr int32_t kMaxFlash = 31;
  // The weather layer repeats every 320 x 160 pixels; its offset counts 1/16 pixel.
  static constexpr int32_t kWeatherSpanX = 320 * 16;
  static constexpr int32_t kWeatherSpanY = 160 * 16;

  int32_t TargetRed = 100;
  int32_t TargetGreen = 100;
  int32_t TargetBlue = 100;
  int32_t TargetSaturation = 100;
  double Red = 100.0;
  double Green = 100.0;
  double Blue = 100.0;
  double Saturation = 100.0;
  int32_t TintFrames = 0;
  int32_t FlashRed = 0;
  int32_t FlashGreen = 0;
  int32_t FlashBlue = 0;
  double FlashLevel = 0.0;
  int32_t FlashFrames = 0;
  int32_t ShakeStrength = 0;
  int32_t ShakeSpeed = 0;
  int32_t ShakeX = 0;
  int32_t ShakeY = 0;
  int32_t ShakeFrames = 0;
  int32_t WeatherScrollX = 0;
  int32_t WeatherScrollY = 0;
  int32_t AnimationId = 0;
  int32_t AnimationTarget = 0;
  int32_t AnimationTick = 0;
  uint8_t AnimationPlaying = 0;
  uint8_t AnimationGlobal = 0;
  int32_t Weather = kWeatherNone;
  int32_t WeatherStrength = 0;

  struct TParticle {
    int32_t Life = 0;
    int32_t X = 0;
    int32_t Y = 0;
  };
  // Not saved: the particles, the animation player and the weather sheet.
  std::array<TParticle, kParticleCount> Particles{};
  TQelAnimationGraphic AnimationGraphic;
  TGlimraSheet WeatherSheet;
  // Plays the map animation's sounds; unset, the game system plays them.
  TQelAnimationGraphic::TSoundPlayer SoundPlayer;

  explicit TQelgScreen(TWorld& world);

  void Reset() override;

  // Frame counts below 0 count as 0 (a change at once); flash colours and level are kept to 0..31.
  void Tint(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t frames);
  void Flash(int32_t red, int32_t green, int32_t blue, int32_t level, int32_t frames);
  void Shake(int32_t strength, int32_t speed, int32_t frames);
  // Kind 0..2 (others count as none) and strength 0..2.
  void SetWeather(int32_t kind, int32_t strength);

  // A battle animation over a character (10001 party, 10002..10004 vehicles,
  // otherwise a map event: "Invalid Event!"), the screen's centre or the whole screen.
  void ShowAnimation(int32_t animationId, int32_t targetCode, bool global);
  void StopAnimation();
  // The animation's target, resolved; null when it plays without one.
  TQelgCharacter* AnimationTargetCharacter() const { return target_; }

  int32_t ToneRed() const { return RoundEven(Red); }
  int32_t ToneGreen() const { return RoundEven(Green); }
  int32_t ToneBlue() const { return RoundEven(Blue); }
  int32_t ToneSaturation() const { return RoundEven(Saturation); }
  int32_t FlashLevelNow() const { return RoundEven(FlashLevel); }
  // The tone and flash every picture on the map takes into its second colour control.
  TQelScreenColor Color() const;
  void ApplyTo(TGlimraColorControl& control) const;

  // Once per frame on the map and in battle.
  void Update();
  void DrawWeather(TGlimraBoard& board);
  void DrawAnimation(TGlimraBoard& board);

  // The map scrolled by (dx, dy) in 1/16 pixel: the weather layer moves against it.
  void FollowScroll(int32_t dx, int32_t dy);
  // A new map is set up: an animation aimed at a map event stops, as its event is gone.
  void MapSetUp();

 protected:
  // Saved values outside their ranges come back inside them.
  void Loaded() override;

 private:
  void UpdateShake();
  void UpdateAnimation();
  void UpdateWeather();
  // After a load the animation's record and target are found again from the saved
  // id and code; the animation stops when either is gone.
  bool ResolveAnimation();
  TQelgCharacter* FindTarget(int32_t targetCode, bool raise) const;
  void BuildWeatherSheet();

  TWorld& world_;
  TQelgCharacter* target_ = nullptr;
  bool resolved_ = false;
};

}  // namespace kelvast
