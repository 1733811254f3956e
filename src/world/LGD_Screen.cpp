// The screen effects' chunk table, their per-frame update, the weather particles and the map animation.
#include "world/LGD_Screen.h"

#include <algorithm>
#include <cmath>

#include "data/DataBaseObj.h"
#include "data/Errors.h"
#include "data/LD_Animation.h"
#include "data/WideMath.h"
#include "world/World.h"
#include "state/LGD_System.h"
#include "state/Random.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Party.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Ship.h"

namespace kelvast {

namespace {

using S = TQelgScreen;

// Frames a particle lives. DrawWeather hides any particle whose Life is above the current kind's
// maximum, so a rain particle seeded by Reset with a life above 12 stays hidden until it counts
// down to 12.
constexpr int32_t kRainLife = 12;
constexpr int32_t kSnowLife = 30;
// Corner coordinates inside the 6 x 26 weather sheet: the raindrop is the 6 x 24 streak in rows
// 0..23, and the snowflake is the 2 x 2 block in rows 24..25.
constexpr TRect kRaindrop(0, 0, 6, 24);
constexpr TRect kSnowflake(0, 24, 2, 26);

// Flash colours and the flash level share the 0..31 range of kMaxFlash.
int32_t FlashChannel(int32_t value) { return std::clamp(value, 0, S::kMaxFlash); }

// Fresh particles are scattered over the 320 x 160 weather tile; the cosmetic
// stream keeps the weather from shifting the game's own draws.
void Scatter(TRandom& random, S::TParticle& particle, int32_t life) {
  particle.Life = life;
  particle.X = random.Cosmetic(320);
  particle.Y = random.Cosmetic(160);
}

}  // namespace

// The rounding direction comes from std::nearbyint under the default rounding mode, so 2.5 gives 2
// and 3.5 gives 4. Clamping before the cast keeps out-of-range doubles from an undefined
// conversion, and NaN maps to 0.
int32_t RoundEven(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp(std::nearbyint(value), double{INT32_MIN}, double{INT32_MAX}));
}

// Each entry gives a chunk id, a name and a default. The ids are grouped by tens: tone 1..15,
// flash 21..25, shake 31..35, weather scroll, animation and weather 41..49. The function-local
// static is built once, on the first call.
const TFieldTable& TQelgScreen::Fields() const {
  static const TFieldTable table(
      "TQelgScreen",
      {Int<&S::TargetRed>(1, "TargetRed", 100), Int<&S::TargetGreen>(2, "TargetGreen", 100),
       Int<&S::TargetBlue>(3, "TargetBlue", 100), Int<&S::TargetSaturation>(4, "TargetSaturation", 100),
       Double<&S::Red>(11, "Red", 100.0), Double<&S::Green>(12, "Green", 100.0), Double<&S::Blue>(13, "Blue", 100.0),
       Double<&S::Saturation>(14, "Saturation", 100.0), Int<&S::TintFrames>(15, "TintFrames", 0),
       Int<&S::FlashRed>(21, "FlashRed", 0), Int<&S::FlashGreen>(22, "FlashGreen", 0),
       Int<&S::FlashBlue>(23, "FlashBlue", 0), Double<&S::FlashLevel>(24, "FlashLevel", 0.0),
       Int<&S::FlashFrames>(25, "FlashFrames", 0), Int<&S::ShakeStrength>(31, "ShakeStrength", 0),
       Int<&S::ShakeSpeed>(32, "ShakeSpeed", 0), Int<&S::ShakeX>(33, "ShakeX", 0), Int<&S::ShakeY>(34, "ShakeY", 0),
       Int<&S::ShakeFrames>(35, "ShakeFrames", 0), Int<&S::WeatherScrollX>(41, "WeatherScrollX", 0),
       Int<&S::WeatherScrollY>(42, "WeatherScrollY", 0), Int<&S::AnimationId>(43, "AnimationId", 0),
       Int<&S::AnimationTarget>(44, "AnimationTarget", 0), Int<&S::AnimationTick>(45, "AnimationTick", 0),
       Flag<&S::AnimationPlaying>(46, "AnimationPlaying", 0), Flag<&S::AnimationGlobal>(47, "AnimationGlobal", 0),
       Int<&S::Weather>(48, "Weather", 0), Int<&S::WeatherStrength>(49, "WeatherStrength", 0)});
  return table;
}

// The weather sheet is built before Reset, and Reset only scatters particles through world_'s
// random source.
TQelgScreen::TQelgScreen(TWorld& world) : AnimationGraphic(world.Services.Project), world_(world) {
  BuildWeatherSheet();
  Reset();
}

// Palette index 1 is white and index 0 is left transparent.
void TQelgScreen::BuildWeatherSheet() {
  WeatherSheet.SetSize(6, 26);
  WeatherSheet.SetPaletteEntry(1, 255, 255, 255);
  WeatherSheet.Transparent = true;
  // The column is 5 - i/4: rows 0..3 light column 5 and rows 20..23 light column 0. This gives a
  // streak slanting one column left every four rows, the same slope as a raindrop's motion of -1 x
  // and +4 y per frame.
  for (int32_t i = 0; i < 24; ++i) WeatherSheet.ScanLine(i)[5 - i / 4] = 1;
  WeatherSheet.FillRect(kSnowflake, 1);
  WeatherSheet.UpdateColorTable();
}

void TQelgScreen::Reset() {
  TCatalogBaseItem::Reset();
  // Lives are drawn from Cosmetic(40) rather than set to one value, so the particles expire and
  // respawn on different frames.
  for (auto& particle : Particles) Scatter(world_.Services.Random, particle, world_.Services.Random.Cosmetic(40));
  target_ = nullptr;
  resolved_ = false;
  AnimationGraphic.Animation = nullptr;
}

// FloorMod keeps the weather offsets in 0..span-1; for example, -16 becomes 5104 for X. Animation
// playback is not cleared here, only its cached pointers.
void TQelgScreen::Loaded() {
  TintFrames = std::max(TintFrames, 0);
  FlashFrames = std::max(FlashFrames, 0);
  ShakeFrames = std::max(ShakeFrames, 0);
  ShakeStrength = std::max(ShakeStrength, 0);
  ShakeSpeed = std::max(ShakeSpeed, 0);
  Red = FiniteOr(Red, 100.0);
  Green = FiniteOr(Green, 100.0);
  Blue = FiniteOr(Blue, 100.0);
  Saturation = FiniteOr(Saturation, 100.0);
  FlashRed = FlashChannel(FlashRed);
  FlashGreen = FlashChannel(FlashGreen);
  FlashBlue = FlashChannel(FlashBlue);
  FlashLevel = std::clamp(FiniteOr(FlashLevel, 0.0), 0.0, double{kMaxFlash});
  WeatherScrollX = FloorMod(WeatherScrollX, kWeatherSpanX);
  WeatherScrollY = FloorMod(WeatherScrollY, kWeatherSpanY);
  if (Weather < kWeatherNone || Weather > kWeatherSnow) Weather = kWeatherNone;
  WeatherStrength = std::clamp(WeatherStrength, 0, 2);
  AnimationTick = std::max(AnimationTick, 0);
  // The record and target of a playing animation are found again on first use.
  target_ = nullptr;
  resolved_ = false;
}

// ---- Commands ----

void TQelgScreen::Tint(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t frames) {
  TargetRed = red;
  TargetGreen = green;
  TargetBlue = blue;
  TargetSaturation = saturation;
  TintFrames = std::max(frames, 0);
  // With no frames the current tone jumps at once, so Color() is already correct before the next
  // Update. Otherwise Update walks toward the targets.
  if (TintFrames == 0) {
    Red = red;
    Green = green;
    Blue = blue;
    Saturation = saturation;
  }
}

void TQelgScreen::Flash(int32_t red, int32_t green, int32_t blue, int32_t level, int32_t frames) {
  FlashRed = FlashChannel(red);
  FlashGreen = FlashChannel(green);
  FlashBlue = FlashChannel(blue);
  FlashLevel = FlashChannel(level);
  FlashFrames = std::max(frames, 0);
}

void TQelgScreen::Shake(int32_t strength, int32_t speed, int32_t frames) {
  // A negative strength or speed would make the step negative and push the screen away without end.
  ShakeStrength = std::max(strength, 0);
  ShakeSpeed = std::max(speed, 0);
  ShakeFrames = std::max(frames, 0);
}

void TQelgScreen::SetWeather(int32_t kind, int32_t strength) {
  Weather = kind == kWeatherRain || kind == kWeatherSnow ? kind : kWeatherNone;
  // More than strength 2 would ask for more particles than there are.
  WeatherStrength = std::clamp(strength, 0, 2);
}

TQelScreenColor TQelgScreen::Color() const {
  return TQelScreenColor{ToneRed(), ToneGreen(), ToneBlue(), ToneSaturation(),
                         FlashRed,  FlashGreen, FlashBlue,  FlashLevelNow()};
}

void TQelgScreen::ApplyTo(TGlimraColorControl& control) const {
  control.SetAll(ToneRed(), ToneGreen(), ToneBlue(), ToneSaturation(), FlashRed, FlashGreen, FlashBlue,
                 FlashLevelNow());
}

// ---- Map animation ----

TQelgCharacter* TQelgScreen::FindTarget(int32_t targetCode, bool raise) const {
  // With raise set, an unknown code throws "Invalid Event!". Without it, null is returned and the
  // caller decides.
  TQelgCharacter* target = world_.CharacterByCode(targetCode);
  if (target == nullptr && raise) throw ELookupError("Invalid Event!");
  return target;
}

void TQelgScreen::ShowAnimation(int32_t animationId, int32_t targetCode, bool global) {
  // Both lookups run before any field changes, so a thrown lookup error leaves the previous
  // animation state as it was.
  const TQelAnimationItem& animation = world_.Services.DataBase.Animations.ItemById(animationId);
  TQelgCharacter* target = FindTarget(targetCode, true);
  AnimationGraphic.SetAnimation(&animation, false);
  AnimationId = animationId;
  AnimationTarget = targetCode;
  AnimationTick = 0;
  target_ = target;
  resolved_ = true;
  AnimationPlaying = 1;
  AnimationGlobal = global ? 1 : 0;
}

void TQelgScreen::StopAnimation() {
  AnimationPlaying = 0;
  target_ = nullptr;
  resolved_ = false;
}

bool TQelgScreen::ResolveAnimation() {
  // Because of the resolved_ cache, the non-throwing lookups run only once after a load, a map
  // change or a stop.
  if (resolved_) return true;
  const TQelAnimationItem* animation = world_.Services.DataBase.Animations.FindById(AnimationId);
  TQelgCharacter* target = FindTarget(AnimationTarget, false);
  if (!animation || !target) return false;
  AnimationGraphic.SetAnimation(animation, false);
  target_ = target;
  resolved_ = true;
  return true;
}

void TQelgScreen::MapSetUp() {
  // Codes 10001..10004 are the party and the vehicles; every other code is treated as a map event.
  const bool onEvent = AnimationTarget < kTargetParty || AnimationTarget > kTargetAirship;
  if (AnimationPlaying && onEvent) StopAnimation();
  // The party and the vehicles outlive the map; their pointers are simply found again.
  target_ = nullptr;
  resolved_ = false;
}

void TQelgScreen::UpdateAnimation() {
  if (!AnimationPlaying) return;
  if (!ResolveAnimation()) {
    StopAnimation();
    return;
  }
  // Playback ends once the tick reaches twice the frame count; for example, a 10-frame animation
  // stops when the tick reaches 20.
  AnimationTick = ClampToInt32(int64_t{AnimationTick} + 1);
  if (int64_t{AnimationTick} >= 2 * int64_t{AnimationGraphic.FrameCount()}) {
    StopAnimation();
    return;
  }
  const int32_t frame = TQelAnimationGraphic::FrameAtTick(AnimationTick);
  const TQelFlash screen = AnimationGraphic.ScreenFlashAt(frame);
  // Update decays the flash before calling this, so a level set here with 0 frames lasts for this
  // frame's drawing. The next Update's decay (level / 1) wipes it unless a later tick sets it
  // again.
  Flash(screen.Red, screen.Green, screen.Blue, screen.Level, 0);
  const TQelFlash target = AnimationGraphic.TargetFlashAt(frame);
  target_->SetFlash(target.Red, target.Green, target.Blue, target.Level, 0);
  if (SoundPlayer) {
    AnimationGraphic.PlayTickSounds(AnimationTick, SoundPlayer);
  } else {
    const TQelgSystem& system = world_.State.System;
    // Without a SoundPlayer, the lambda holds the system by reference and sends each tick's sounds
    // to it.
    AnimationGraphic.PlayTickSounds(AnimationTick, [&system](const TQelSound& sound) { system.PlaySound(sound); });
  }
}

void TQelgScreen::DrawAnimation(TGlimraBoard& board) {
  if (!AnimationPlaying) return;
  if (!ResolveAnimation()) {
    StopAnimation();
    return;
  }
  const int32_t frame = TQelAnimationGraphic::FrameAtTick(AnimationTick);
  if (AnimationGlobal) {
    // The pattern repeats over the screen with the weather layer's offset.
    for (int32_t i = -1; i <= 2; ++i)
      for (int32_t j = -1; j <= 1; ++j)
        AnimationGraphic.DrawFrame(board, WeatherScrollX / 16 + j * 320 + ShakeX, frame,
                                   WeatherScrollY / 16 + i * 160 + ShakeY);
    return;
  }
  const TQelAnimationItem& animation = *AnimationGraphic.Animation;
  if (animation.Scope == 1) {
    // Scope 1 draws once at the screen point (160, 120), moved by the shake, and ignores the
    // target's position.
    AnimationGraphic.DrawFrame(board, 160 + ShakeX, frame, 120 + ShakeY);
    return;
  }
  // Position 0 lifts the frame 24 pixels above the target and 1 lifts it 12; any other value draws
  // at the target's point.
  const int32_t lift = animation.Position == 0 ? 24 : animation.Position == 1 ? 12 : 0;
  AnimationGraphic.DrawFrame(board, ClampToInt32(int64_t{target_->ScreenX()} + ShakeX), frame,
                             ClampToInt32(int64_t{target_->ScreenY()} + ShakeY - lift));
}

// ---- Per-frame update ----

void TQelgScreen::Update() {
  // Each counter is decremented first and the step then divides by frames + 1. Red 100 toward 40
  // over 3 frames gives steps of /3, /2 and /1: 80, 60, then exactly 40.
  if (TintFrames > 0) --TintFrames;
  if (FlashFrames > 0) --FlashFrames;
  if (ShakeFrames > 0) --ShakeFrames;
  // Dividing the distance left by the frames left lands exactly on the target.
  const double tintSteps = static_cast<double>(TintFrames) + 1.0;
  Red += (TargetRed - Red) / tintSteps;
  Green += (TargetGreen - Green) / tintSteps;
  Blue += (TargetBlue - Blue) / tintSteps;
  Saturation += (TargetSaturation - Saturation) / tintSteps;
  // Level 31 over 4 frames decays to 23.25, 15.5, 7.75 and then 0, reaching zero on the same
  // update where FlashFrames reaches 0.
  FlashLevel -= FlashLevel / (static_cast<double>(FlashFrames) + 1.0);
  UpdateShake();
  UpdateAnimation();
  UpdateWeather();
}

void TQelgScreen::UpdateShake() {
  // Only the horizontal offset is ever shaken; ShakeY is zeroed every frame.
  ShakeY = 0;
  if (ShakeFrames <= 0) {
    ShakeX = 0;
    return;
  }
  const int64_t strength = std::max(ShakeStrength, 0);
  const int64_t speed = std::max(ShakeSpeed, 0);
  // The products are taken in 64 bits so a large speed cannot overflow before the wrap to 0..255.
  const int32_t angle = FloorMod(int64_t{ShakeFrames} * (speed + 2) * 4, 256);
  const int64_t goal = static_cast<int64_t>(std::trunc(Sin256(angle) * static_cast<double>(strength * 2 + 1)));
  const int64_t step = strength * speed / 4 + 1;
  // The goal is clamped into ShakeX ± step. Strength 4 and speed 3 give step 12/4 + 1 = 4, so from
  // 0 toward a goal of 7 ShakeX moves to 4.
  ShakeX = ClampToInt32(std::max<int64_t>(ShakeX - step, std::min<int64_t>(ShakeX + step, goal)));
}

// All 100 particles move even when fewer are drawn. A dead particle respawns with a
// 1-in-Cosmetic(10) chance per frame for rain and a 1-in-Cosmetic(20) chance for snow. Positions
// are never wrapped; the tiled drawing absorbs the drift.
void TQelgScreen::UpdateWeather() {
  if (Weather == kWeatherRain) {
    for (auto& p : Particles) {
      if (p.Life > 0) {
        --p.Life;
        --p.X;
        p.Y += 4;
      } else if (world_.Services.Random.Cosmetic(10) == 0) {
        Scatter(world_.Services.Random, p, kRainLife);
      }
    }
  } else if (Weather == kWeatherSnow) {
    for (auto& p : Particles) {
      if (p.Life > 0) {
        --p.Life;
        p.X -= world_.Services.Random.Cosmetic(2);
        p.Y += world_.Services.Random.Cosmetic(2) + 2;
      } else if (world_.Services.Random.Cosmetic(20) == 0) {
        Scatter(world_.Services.Random, p, kSnowLife);
      }
    }
  }
}

void TQelgScreen::DrawWeather(TGlimraBoard& board) {
  if (Weather != kWeatherRain && Weather != kWeatherSnow) return;
  const bool rain = Weather == kWeatherRain;
  const int32_t strength = std::clamp(WeatherStrength, 0, 2);
  const int32_t maxLife = rain ? kRainLife : kSnowLife;
  // The opacity of a particle falls with its life: rain at strength 1 gives a fade of 6, so Life
  // 12 draws at 72 and Life 1 at 6.
  const int32_t fade = strength + (rain ? 5 : 7);
  const TRect& shape = rain ? kRaindrop : kSnowflake;
  // The weather takes the screen's own tone and flash through the sheet's second colour control.
  ApplyTo(WeatherSheet.Color2);
  // Strength 0, 1 and 2 draw 20, 60 and 100 particles; strength 2 already uses the whole array.
  const int32_t count = 20 + 40 * strength;
  for (int32_t i = 0; i < count; ++i) {
    const TParticle& p = Particles[static_cast<size_t>(i)];
    if (p.Life < 1 || p.Life > maxLife) continue;
    WeatherSheet.Opacity = std::min(p.Life * fade, 255);
    // Twelve copies of the 320 x 160 weather tile cover the screen wherever the layer is scrolled.
    for (int32_t j = -1; j <= 2; ++j)
      for (int32_t k = -1; k <= 1; ++k)
        board.Draw(WeatherScrollX / 16 + k * 320 + p.X + ShakeX, WeatherScrollY / 16 + j * 160 + p.Y + ShakeY,
                   WeatherSheet, shape);
  }
}

void TQelgScreen::FollowScroll(int32_t dx, int32_t dy) {
  // Widening to 64 bits keeps the subtraction from overflowing. For example, offset 0 with dx 32
  // gives 5088, which is pixel 318 in a 320-pixel span, that is, 2 pixels left.
  WeatherScrollX = FloorMod(int64_t{WeatherScrollX} - dx, kWeatherSpanX);
  WeatherScrollY = FloorMod(int64_t{WeatherScrollY} - dy, kWeatherSpanY);
}

}  // namespace kelvast
