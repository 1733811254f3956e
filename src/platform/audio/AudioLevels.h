// Mixing constants and the curves that turn the game's volume, balance and tempo numbers into gains and rates.
#pragma once

#include <algorithm>
#include <cstdint>

namespace kelvast {

// Everything is mixed as 32-bit float stereo at this rate; the device converts if it must.
inline constexpr int kMixRate = 44100;
// Stops, replacements and stolen voices ramp out over this many frames (5 ms) so they never click.
inline constexpr int kDeclickFrames = kMixRate / 200;
// Volume and balance changes glide over the same span instead of stepping.
inline constexpr int kGlideFrames = kDeclickFrames;
// The sum of music and many loud effects can pass full scale: the mix is then turned down at
// once to this ceiling and comes back up by this factor per frame (about 38 dB a second, so a
// bass wave is not bent between its peaks), instead of clipping. Below the ceiling the mix
// passes unchanged.
inline constexpr float kLimiterCeiling = 0.98f;
inline constexpr float kLimiterRelease = 1.0001f;
// More effects than this at once steal the oldest one.
inline constexpr int kMaxEffectVoices = 32;

// Game values outside these ranges are clamped: volume and balance are percentages, tempo is a
// speed factor in percent that must stay positive.
inline constexpr int kMinTempo = 10;
inline constexpr int kMaxTempo = 1000;

inline int ClampVolume(int volume) { return std::clamp(volume, 0, 100); }
inline int ClampBalance(int balance) { return std::clamp(balance, 0, 100); }
inline int ClampTempo(int tempo) { return std::clamp(tempo, kMinTempo, kMaxTempo); }

// Volume 0..100 to an amplitude factor. The square makes equal steps sound roughly equal
// (50 is about -12 dB, 10 about -40 dB) and 0 is true silence.
inline float VolumeGain(int volume) {
  float v = static_cast<float>(ClampVolume(volume)) / 100.0f;
  return v * v;
}

// Balance 0..100 (50 centre) as a balance control: the far side drops linearly to silence
// while the near side stays at full level, so the centre is not quieter than the source.
struct TStereoGain {
  float Left = 1.0f;
  float Right = 1.0f;
};
inline TStereoGain BalanceGain(int balance) {
  int b = ClampBalance(balance);
  TStereoGain g;
  g.Left = b <= 50 ? 1.0f : static_cast<float>(100 - b) / 50.0f;
  g.Right = b >= 50 ? 1.0f : static_cast<float>(b) / 50.0f;
  return g;
}

// The gain pair of a voice at a volume and balance.
inline TStereoGain VoiceGain(int volume, int balance) {
  float v = VolumeGain(volume);
  TStereoGain g = BalanceGain(balance);
  return {g.Left * v, g.Right * v};
}

// Milliseconds to whole frames at the mix rate, never negative, without overflow.
inline int64_t MillisecondsToFrames(int64_t milliseconds) {
  if (milliseconds <= 0) return 0;
  milliseconds = std::min<int64_t>(milliseconds, int64_t{1} << 40);
  return milliseconds * kMixRate / 1000;
}

}  // namespace kelvast
