// The program's own 52 special glyphs: the picture table from assets/ turned into the glyph sheet.
#include <array>
#include <string_view>

#include "graphics/GR_System.h"

namespace kelvast {

namespace {

constexpr int32_t kGlyphCount = 52;
constexpr int32_t kSize = TQelSystemGraphic::kGlyphSize;

constexpr std::array<std::string_view, kGlyphCount * kSize> kGlyphRows{
#include "../../assets/SpecialGlyphs.inc"
};

constexpr bool RowsAreWellFormed() {
  for (std::string_view row : kGlyphRows) {
    if (row.size() != static_cast<size_t>(kSize)) return false;
    for (char c : row)
      if (c != '#' && c != '.') return false;
  }
  return true;
}
static_assert(RowsAreWellFormed(), "every special glyph row is 12 characters of '#' and '.'");

// A..Z take glyphs 0..25, a..z 26..51; rows of 13 on the sheet.
int32_t GlyphNumber(char letter) {
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  if (letter >= 'a' && letter <= 'z') return 26 + (letter - 'a');
  return -1;
}

}  // namespace

void TQelSystemGraphic::BuildGlyphSheet() {
  GlyphSheet.SetSize(kGlyphSheetWidth, kGlyphSheetHeight);
  GlyphSheet.SetPaletteEntry(1, 255, 255, 255);
  for (int32_t g = 0; g < kGlyphCount; ++g) {
    const int32_t left = (g % kGlyphColumns) * kSize;
    const int32_t top = (g / kGlyphColumns) * kSize;
    for (int32_t i = 0; i < kSize; ++i) {
      std::string_view row = kGlyphRows[static_cast<size_t>(g * kSize + i)];
      uint8_t* dst = GlyphSheet.ScanLine(top + i) + left;
      for (int32_t j = 0; j < kSize; ++j) dst[j] = row[static_cast<size_t>(j)] == '#' ? 1 : 0;
    }
  }
  GlyphSheet.UpdateColorTable();
}

TGlyphMask TQelSystemGraphic::SpecialGlyph(char letter) const {
  TGlyphMask mask;
  const int32_t g = GlyphNumber(letter);
  if (g < 0) return mask;
  mask.Width = kSize;
  const int32_t left = (g % kGlyphColumns) * kSize;
  const int32_t top = (g / kGlyphColumns) * kSize;
  // Read back from the sheet, which stays the one source of the pictures.
  for (int32_t i = 0; i < kSize; ++i) {
    const uint8_t* src = GlyphSheet.ScanLine(top + i) + left;
    for (int32_t j = 0; j < kSize; ++j)
      if (src[j] != 0) mask.SetInk(j, i);
  }
  return mask;
}

}  // namespace kelvast
