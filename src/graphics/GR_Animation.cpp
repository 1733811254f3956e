// The battle animation renderer: flash arrays from the timings, drawing a frame's cells, and the frame sounds.
#include "graphics/GR_Animation.h"

#include <algorithm>

#include "data/Project.h"
#include "data/LD_Animation.h"
#include "data/WideMath.h"

namespace kelvast {

namespace {

constexpr uint8_t kFlashTarget = 1;
constexpr uint8_t kFlashScreen = 2;
constexpr int32_t kMaxFlash = 31;
// A flash fades over six frames: 7/6 of its level at its own frame, then 6/6 down to 2/6.
constexpr int64_t kFadeFrames = 6;
constexpr int32_t kLastTimingCap = 20;

int32_t Channel(int32_t value) { return std::clamp(value, 0, kMaxFlash); }

}  // namespace

TQelAnimationGraphic::TQelAnimationGraphic(const TProject& project) : project_(project) {
  Sheet.AutoSize = true;
  Sheet.Transparent = true;
  BuildFlashes(true);
}

void TQelAnimationGraphic::SetAnimation(const TQelAnimationItem* animation, bool withoutFlashes) {
  Animation = animation;
  LoadImage(animation ? std::string_view(animation->GraphicName) : std::string_view());
  BuildFlashes(withoutFlashes);
}

void TQelAnimationGraphic::LoadImage(std::string_view name) {
  if (name == FileName) return;
  // The name is kept only once the picture is in, so a failed load is tried again next time.
  FileName.clear();
  Sheet.Clear();
  Sheet.LoadFromProject(project_, name, kBattleFolder, true);
  FileName = std::string(name);
}

void TQelAnimationGraphic::LoadSheet(const TGlimraSheet& sheet, std::string_view name) {
  Sheet = sheet;
  Sheet.AutoSize = true;
  Sheet.Transparent = true;
  FileName = std::string(name);
}

void TQelAnimationGraphic::Clear() {
  FileName.clear();
  Sheet.Clear();
}

int32_t TQelAnimationGraphic::FrameCount() const { return Animation ? Animation->FrameCount() : 0; }

void TQelAnimationGraphic::BuildFlashes(bool withoutFlashes) {
  const size_t length = static_cast<size_t>(FrameCount()) + kFlashTail;
  TargetFlash.assign(length, TQelFlash{});
  ScreenFlash.assign(length, TQelFlash{});
  if (withoutFlashes || !Animation) return;
  for (const TQelAnimationTimingItem& timing : Animation->Timings) {
    std::vector<TQelFlash>* flashes = timing.FlashScope == kFlashTarget   ? &TargetFlash
                                      : timing.FlashScope == kFlashScreen ? &ScreenFlash
                                                                          : nullptr;
    if (!flashes) continue;
    const int64_t first = int64_t{timing.Frame};  // the 1-based frame, as a 0-based index one frame early
    const int64_t level = Channel(timing.FlashStrength);
    // A timing at frame 0 (or below) starts before the array; only the entries inside it are written.
    for (int64_t j = std::max<int64_t>(first - 1, 0); j <= first + 4 && j < static_cast<int64_t>(length); ++j) {
      (*flashes)[static_cast<size_t>(j)] =
          TQelFlash{Channel(timing.FlashRed), Channel(timing.FlashGreen), Channel(timing.FlashBlue),
                    static_cast<int32_t>(std::min<int64_t>(kMaxFlash, (first + kFadeFrames - j) * level / kFadeFrames))};
    }
  }
}

TQelFlash TQelAnimationGraphic::TargetFlashAt(int32_t frame) const {
  return frame >= 0 && static_cast<size_t>(frame) < TargetFlash.size() ? TargetFlash[static_cast<size_t>(frame)]
                                                                        : TQelFlash{};
}

TQelFlash TQelAnimationGraphic::ScreenFlashAt(int32_t frame) const {
  return frame >= 0 && static_cast<size_t>(frame) < ScreenFlash.size() ? ScreenFlash[static_cast<size_t>(frame)]
                                                                        : TQelFlash{};
}

int32_t TQelAnimationGraphic::LastTimingFrame() const {
  if (!Animation || Animation->Timings.Count() == 0) return 0;
  const int32_t last = Animation->Timings.Items(Animation->Timings.Count() - 1)->Frame;
  return std::clamp(last, 0, kLastTimingCap);
}

int32_t TQelAnimationGraphic::PlaybackLength(bool withoutFlashes) const {
  const int32_t whole = 2 * FrameCount();
  return withoutFlashes ? std::min(whole, 2 * LastTimingFrame()) : whole;
}

void TQelAnimationGraphic::DrawFrame(TGlimraBoard& board, int32_t x, int32_t frame, int32_t y) {
  if (!Animation || frame < 0 || frame >= FrameCount()) return;
  const TQelAnimationPatternItem& pattern = *Animation->Frames.Items(frame);
  const bool flashed = static_cast<size_t>(frame) < ScreenFlash.size();
  for (const TQelAnimationCellItem& cell : pattern.Cells) {
    if (!cell.Visible) continue;
    if (cell.CellIndex < 0) continue;
    const int64_t left = int64_t{cell.CellIndex % kCellsPerRow} * kCellSize;
    const int64_t top = int64_t{cell.CellIndex / kCellsPerRow} * kCellSize;
    if (top >= Sheet.Height()) continue;  // a cell past the sheet has nothing to show
    if (flashed) {
      const TQelFlash& flash = ScreenFlash[static_cast<size_t>(frame)];
      Sheet.Color2.SetFlash(flash.Red, flash.Green, flash.Blue, flash.Level);
    } else {
      Sheet.Color2.Reset();
    }
    Sheet.Color1.SetTone(cell.Red, cell.Green, cell.Blue, cell.Saturation);
    Sheet.Opacity = (100 - std::clamp(cell.Transparency, 0, 100)) * 255 / 100;
    board.DrawZoom(ClampToInt32(int64_t{x} + cell.X), ClampToInt32(int64_t{y} + cell.Y), Sheet,
                   RectOfSize(static_cast<int32_t>(left), static_cast<int32_t>(top), kCellSize, kCellSize),
                   kCellSize / 2, kCellSize / 2, cell.Zoom / 100.0);
  }
}

void TQelAnimationGraphic::PlayFrameSounds(int32_t frame, const TSoundPlayer& play) const {
  if (!Animation || !play) return;
  for (const TQelAnimationTimingItem& timing : Animation->Timings)
    if (int64_t{timing.Frame} == int64_t{frame} + 1 && !timing.Sound.IsSilent() && !timing.Sound.FileName.empty())
      play(timing.Sound);
}

void TQelAnimationGraphic::PlayTickSounds(int32_t tick, const TSoundPlayer& play) const {
  // Each frame lasts two ticks; its sounds go with the second, so they play once.
  if (tick >= 0 && tick % 2 == 1) PlayFrameSounds(FrameAtTick(tick), play);
}

}  // namespace kelvast
