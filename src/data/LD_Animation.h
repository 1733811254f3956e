// Battle animations: frames of cells drawn from a cell sheet, with timed sounds and flashes.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_System.h"

namespace kelvast {

// One cell of a frame, drawn in list order.
class TQelAnimationCellItem : public TCatalogItem {
  KELVAST_RECORD(TQelAnimationCellItem)
 public:
  // The cell sheet is a grid of 96 x 96 cells, five to a row.
  static constexpr int32_t kCellSize = 96;
  static constexpr int32_t kCellsPerRow = 5;

  uint8_t Visible = 1;
  int32_t CellIndex = 0;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Zoom = 100;
  int32_t Red = 100;
  int32_t Green = 100;
  int32_t Blue = 100;
  int32_t Saturation = 100;
  int32_t Transparency = 0;

  TQelAnimationCellItem() { Reset(); }
  // Top-left of the cell on the sheet.
  int32_t SheetX() const { return (CellIndex % kCellsPerRow) * kCellSize; }
  int32_t SheetY() const { return (CellIndex / kCellsPerRow) * kCellSize; }
};

class TQelAnimationCell : public TCatalogOf<TQelAnimationCellItem> {};

// One frame: its cells.
class TQelAnimationPatternItem : public TCatalogItem {
  KELVAST_RECORD(TQelAnimationPatternItem)
 public:
  TQelAnimationCell Cells;
  TQelAnimationPatternItem() { Reset(); }
};

class TQelAnimationPattern : public TCatalogOf<TQelAnimationPatternItem> {};

// A sound and a flash fired at one frame.
class TQelAnimationTimingItem : public TCatalogItem {
  KELVAST_RECORD(TQelAnimationTimingItem)
 public:
  int32_t Frame = 0;
  TQelSound Sound;
  uint8_t FlashScope = 0;
  int32_t FlashRed = 31;
  int32_t FlashGreen = 31;
  int32_t FlashBlue = 31;
  int32_t FlashStrength = 31;
  int32_t Timing8 = 0;  // carried through unchanged; the player does not use it
  TQelAnimationTimingItem() { Reset(); }
};

class TQelAnimationTiming : public TCatalogOf<TQelAnimationTimingItem> {};

class TQelAnimationItem : public TCatalogItem {
  KELVAST_RECORD(TQelAnimationItem)
 public:
  // Frames a new animation has.
  static constexpr int kDefaultFrames = 20;

  std::string Name;
  std::string GraphicName;
  TQelAnimationTiming Timings;
  uint8_t Scope = 0;
  uint8_t Position = 2;
  TQelAnimationPattern Frames;

  TQelAnimationItem() { Reset(); }
  int FrameCount() const { return Frames.Count(); }
};

class TQelAnimation : public TCatalogOf<TQelAnimationItem> {
 public:
  // Raise "Invalid Name Of Battle Animation" when absent.
  TQelAnimationItem& ItemById(int32_t id) const;
  TQelAnimationItem& ItemByIndex(int64_t index) const;
};

}  // namespace kelvast
