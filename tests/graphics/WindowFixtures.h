// Skins whose pixels tell where they came from, a block font, and sound counters for the window tests.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/Project.h"
#include "graphics/GR_System.h"
#include "graphics/GameFont.h"
#include "graphics/GameWindows.h"

namespace kelvast::test {

// Every 8 x 8 cell of the 160 x 80 skin holds one index naming the cell: the
// top-left cell is 1, the next one to the right 2, one row of cells down adds 20.
inline uint8_t CellCode(int32_t sx, int32_t sy) { return static_cast<uint8_t>(1 + sx / 8 + (sy / 8) * 20); }

// Palette entry i gets a colour that survives the 5-6-5 conversion, so a board
// pixel names the index drawn there (see IndexOfPixel).
inline void SetIdentityPalette(TGlimraSheet& sheet) {
  for (int32_t i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, static_cast<uint8_t>((i & 31) << 3), static_cast<uint8_t>((i >> 5) << 2), 0);
  sheet.UpdateColorTable();
}
inline int32_t IndexOfPixel(uint16_t pixel) { return (pixel >> 11) | (((pixel >> 5) & 63) << 5); }

// The swatch pixel of text colour `color` at (px, py) inside its 16 x 16 square.
inline uint8_t SwatchCode(int32_t color, int32_t px, int32_t py) {
  return static_cast<uint8_t>(1 + (px * 7 + py * 13 + color * 31) % 250);
}

// Cell codes everywhere, distinct per-pixel codes in the 20 text colour
// swatches, and the given shadow index at (16, 32).
inline void MakeCodedSkin(TQelSystemGraphic& system, uint8_t shadow = 250) {
  TGlimraSheet& sheet = system.Sheet;
  sheet.SetSize(TQelSystemGraphic::kSheetWidth, TQelSystemGraphic::kSheetHeight);
  for (int32_t y = 0; y < sheet.Height(); ++y)
    for (int32_t x = 0; x < sheet.Width(); ++x) sheet.ScanLine(y)[x] = CellCode(x, y);
  for (int32_t color = 0; color < TQelSystemGraphic::kTextColorCount; ++color) {
    const TPoint origin = TQelSystemGraphic::TextColorOrigin(color);
    for (int32_t py = 0; py < 16; ++py)
      for (int32_t px = 0; px < 16; ++px) sheet.ScanLine(origin.Y + py)[origin.X + px] = SwatchCode(color, px, py);
  }
  sheet.ScanLine(32)[16] = shadow;
  SetIdentityPalette(sheet);
}

// Every character is solid ink over its whole cell (6 or 12 wide), so glyph
// extents and shadows are easy to see. Counts the characters it was asked for.
class TBlockFont : public TGameFont {
 public:
  mutable int32_t Rendered = 0;
  TGlyphMask RenderCharacter(std::string_view character, int32_t) const override {
    ++Rendered;
    TGlyphMask mask;
    mask.Width = character.size() >= 2 ? 12 : 6;
    // A space has no ink, like a real font's.
    if (character == " ") return mask;
    for (auto& row : mask.Rows) row = static_cast<uint16_t>((1u << mask.Width) - 1);
    return mask;
  }
};

class TCountingSounds : public TWindowSounds {
 public:
  int32_t Cursor = 0;
  int32_t Decision = 0;
  int32_t Cancel = 0;
  int32_t Buzzer = 0;
  void PlayCursorSound() override { ++Cursor; }
  void PlayDecisionSound() override { ++Decision; }
  void PlayCancelSound() override { ++Cancel; }
  void PlayBuzzerSound() override { ++Buzzer; }
};

}  // namespace kelvast::test
