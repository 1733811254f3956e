// The tile passes of the map view: which cells are visible at a scroll position, and the ground and star passes over them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "graphics/GR_ChipSet.h"

namespace kelvast {

class TQelMap;
class TQelChipSetItem;

// The band of rows an open, opaque message window hides completely.
enum class EMessageBand : uint8_t { None, Top, Middle, Bottom };

// Everything the tile passes read, as plain values, so the map state, the
// field scene, the tools and the tests can all supply it.
struct TQelTileMapView {
  const TQelMap* Map = nullptr;               // layers, size and looping
  const TQelChipSetItem* ChipSet = nullptr;   // passage flags; without it nothing is drawn above characters
  // Substitutes of the ordinary lower and upper tiles 0..143; null means none.
  const std::array<uint8_t, 144>* LowerSubstitution = nullptr;
  const std::array<uint8_t, 144>* UpperSubstitution = nullptr;
  int32_t ScrollX = 0;  // 1/16 pixel, 256 per tile
  int32_t ScrollY = 0;
  int32_t ShakeX = 0;   // pixels
  int32_t ShakeY = 0;
  int64_t FrameCount = 0;  // drives water and animated tiles
  EMessageBand HiddenBand = EMessageBand::None;
};

// Tile ids of a map cell after substitution; -1 outside a map that does not loop there.
int32_t MapLowerTileAt(const TQelTileMapView& view, int64_t x, int64_t y);
int32_t MapUpperTileAt(const TQelTileMapView& view, int64_t x, int64_t y);

class TQelTileMapRenderer {
 public:
  // One column left of the screen to twenty right of the first visible one,
  // one row above to fifteen below.
  static constexpr int32_t kColumns = 22;
  static constexpr int32_t kRows = 17;
  // Draws the panorama's 16 x 16 piece behind the screen cell at (x, y).
  using TPanoramaCell = std::function<void(int32_t x, int32_t y)>;

  // Reads the ids and above-characters flags of every covered cell.
  void Prepare(const TQelTileMapView& view);
  // The ground pass: panorama where the lower tile lets it through, then the
  // lower and upper tiles that are not drawn above characters.
  void DrawLower(TGlimraBoard& board, TQelChipSetGraphic& chipSet, const TPanoramaCell& panorama = {}) const;
  // The star pass, after the characters: tiles drawn above them.
  void DrawUpper(TGlimraBoard& board, TQelChipSetGraphic& chipSet) const;

  // The map cell at the screen's top-left corner and the pixel offset into it.
  TPoint FirstCell() const { return firstCell_; }
  TPoint PixelOffset() const { return offset_; }

 private:
  struct TCell {
    int32_t Lower = -1;
    int32_t Upper = -1;
    bool LowerAbove = false;
    bool UpperAbove = false;
  };
  bool RowHidden(int32_t top) const;

  std::array<TCell, kColumns * kRows> cells_{};
  TPoint firstCell_;
  TPoint offset_;
  int64_t frame_ = 0;
  EMessageBand hiddenBand_ = EMessageBand::None;
};

}  // namespace kelvast
