// The real 12-dot game fonts, read from the xfonts-shinonome bitmap files through FreeType.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "graphics/GameFont.h"

namespace kelvast {

// Gothic (font 0) and Mincho (font 1) 12 x 12 faces for two-byte characters,
// one 6 x 12 face (JIS X 0201, with half-width katakana) for one-byte characters.
class TSystemFont final : public TGameFont {
 public:
  static constexpr const char* kDefaultFolder = "/usr/share/fonts/X11/misc";
  static constexpr const char* kPackageName = "xfonts-shinonome";
  static constexpr const char* kGothicFile = "shnmk12";
  static constexpr const char* kMinchoFile = "shnmk12min";
  static constexpr const char* kHalfWidthFile = "shnm6x12r";

  // Opens the three faces in `folder` (file names with ".pcf.gz" or ".pcf").
  // A face that is missing or unreadable throws EKelvastError naming the file
  // and the package to install.
  explicit TSystemFont(const std::string& folder = kDefaultFolder);
  ~TSystemFont() override;
  TSystemFont(const TSystemFont&) = delete;
  TSystemFont& operator=(const TSystemFont&) = delete;

  TGlyphMask RenderCharacter(std::string_view character, int32_t fontChoice) const override;

  // The JIS X 0208 code (row + 0x20) * 256 + (cell + 0x20) of a Shift-JIS pair,
  // or 0 when the pair names no position of the 94 x 94 table (a bad trail
  // byte, the user-defined and IBM extension lead bytes 0xF0..0xFC).
  static uint16_t ShiftJisToJis(uint8_t lead, uint8_t trail);
  // What a character without a glyph looks like: a hollow box.
  static TGlyphMask Placeholder(int32_t width);

 private:
  struct TFaces;
  TGlyphMask Render(int faceIndex, uint32_t code, int32_t width) const;

  std::unique_ptr<TFaces> faces_;
  // Glyphs are tiny and the set is bounded (two faces of the JIS table plus
  // 256 one-byte codes), so every rendered mask is kept.
  mutable std::unordered_map<uint32_t, TGlyphMask> cache_;
};

}  // namespace kelvast
