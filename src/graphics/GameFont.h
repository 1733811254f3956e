// The game font as text drawing sees it: one code page 932 character in, a 1-bit 12-pixel-high ink mask out.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kelvast {

// The ink of one character: 12 rows, Width 6 (one-byte) or 12 (two-byte)
// columns; bit x of a row is column x.
struct TGlyphMask {
  static constexpr int32_t kHeight = 12;

  int32_t Width = 0;
  std::array<uint16_t, kHeight> Rows{};

  bool Ink(int32_t x, int32_t y) const {
    return x >= 0 && x < Width && y >= 0 && y < kHeight && ((Rows[static_cast<size_t>(y)] >> x) & 1u) != 0;
  }
  void SetInk(int32_t x, int32_t y) {
    if (x >= 0 && x < 16 && y >= 0 && y < kHeight) Rows[static_cast<size_t>(y)] |= static_cast<uint16_t>(1u << x);
  }
  bool IsEmpty() const {
    for (uint16_t row : Rows)
      if (row != 0) return false;
    return true;
  }
};

// Lead bytes of code page 932: a two-byte character starts with one of them.
constexpr bool IsGameTextLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// A renderer of the game's 12-dot fonts. FontChoice 0 is the Gothic face, any
// other value the Mincho face; one-byte characters have a single face.
class TGameFont {
 public:
  virtual ~TGameFont() = default;
  // `character` is one character: one byte, or a lead byte and its trail byte.
  // A character the fonts do not have comes back as a visible placeholder.
  virtual TGlyphMask RenderCharacter(std::string_view character, int32_t fontChoice) const = 0;
};

}  // namespace kelvast
