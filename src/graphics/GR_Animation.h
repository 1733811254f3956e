// The battle animation renderer: the cell sheet of an animation, its per-frame target and screen flashes, drawing a frame and playing a frame's sounds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/GlimraSheet.h"

namespace kelvast {

class TProject;

class TQelAnimationItem;
class TQelSound;

// A flash colour (0..31 per channel) and its level.
struct TQelFlash {
  int32_t Red = 0;
  int32_t Green = 0;
  int32_t Blue = 0;
  int32_t Level = 0;
  friend bool operator==(const TQelFlash&, const TQelFlash&) = default;
};

class TQelAnimationGraphic {
 public:
  static constexpr int32_t kCellSize = 96;
  static constexpr int32_t kCellsPerRow = 5;
  // Entries of the flash arrays past the last frame, so a flash's fade is never cut short.
  static constexpr int32_t kFlashTail = 10;
  // What plays a sound effect; the caller decides (the audio engine, a test's recorder).
  using TSoundPlayer = std::function<void(const TQelSound&)>;

  explicit TQelAnimationGraphic(const TProject& project);

  const TQelAnimationItem* Animation = nullptr;
  std::string FileName;
  TGlimraSheet Sheet;
  std::vector<TQelFlash> TargetFlash;
  std::vector<TQelFlash> ScreenFlash;

  // Stores the record, loads its sheet and rebuilds the flash arrays (all zero without flashes).
  void SetAnimation(const TQelAnimationItem* animation, bool withoutFlashes);
  // Loads the "Battle" picture `name` unless it is the one loaded; a missing or bad picture throws.
  void LoadImage(std::string_view name);
  // Takes a sheet built in memory as the cell sheet (tests, tools).
  void LoadSheet(const TGlimraSheet& sheet, std::string_view name);
  void Clear();

  int32_t FrameCount() const;
  // Draws every visible cell of frame `frame` (0-based) around (x, y).
  void DrawFrame(TGlimraBoard& board, int32_t x, int32_t frame, int32_t y);
  // Plays the sound of every timing of frame `frame` (0-based) that has one.
  void PlayFrameSounds(int32_t frame, const TSoundPlayer& play) const;
  // The flashes of a frame; no flash outside the arrays.
  TQelFlash TargetFlashAt(int32_t frame) const;
  TQelFlash ScreenFlashAt(int32_t frame) const;
  // min(20, frame of the last timing), 0 without timings.
  int32_t LastTimingFrame() const;

  // Playback as the callers drive it: game frames counted from 0, one
  // animation frame every two. How many game frames it lasts:
  int32_t PlaybackLength(bool withoutFlashes) const;
  // The animation frame shown at game frame `tick`.
  static int32_t FrameAtTick(int32_t tick) { return tick / 2; }
  // The sounds due at game frame `tick`: those of its frame, on the frame's second tick only.
  void PlayTickSounds(int32_t tick, const TSoundPlayer& play) const;

 private:
  void BuildFlashes(bool withoutFlashes);

  const TProject& project_;
};

}  // namespace kelvast
