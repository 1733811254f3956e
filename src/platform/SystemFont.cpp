// The 12-dot game fonts: opening the shinonome PCF faces with FreeType and turning glyphs into ink masks.
#include "platform/SystemFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <filesystem>

#include "data/Errors.h"

namespace kelvast {

namespace {

// Indices into TFaces::Faces; the same values form the high part of the glyph cache keys.
constexpr int kGothic = 0;
constexpr int kMincho = 1;
constexpr int kHalfWidth = 2;

// Opens one face; the bitmap faces carry their native charmap (JIS row/cell or
// JIS X 0201 byte) as the only one, and FreeType does not select it by itself.
FT_Face OpenFace(FT_Library library, const std::string& folder, const char* baseName) {
  // The compressed file is tried first and the first file that exists is used; a file that exists
  // but fails to load throws instead of falling back to the other suffix.
  std::string tried;
  for (const char* suffix : {".pcf.gz", ".pcf"}) {
    std::string path = (std::filesystem::path(folder) / (std::string(baseName) + suffix)).string();
    if (!tried.empty()) tried += " or ";
    tried += path;
    std::error_code ec;
    // A missing path, or one that cannot be checked, moves on to the next suffix; the error code
    // keeps is_regular_file from throwing.
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
      throw EKelvastError("The game font " + path + " cannot be read. Reinstall the Debian package " +
                          std::string(TSystemFont::kPackageName) + ".");
    }
    // Selects the first charmap, then asks for glyphs 12 pixels high; if either step fails, the
    // face is closed before the throw.
    if (face->num_charmaps < 1 || FT_Set_Charmap(face, face->charmaps[0]) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, TGlyphMask::kHeight) != 0) {
      FT_Done_Face(face);
      throw EKelvastError("The game font " + path + " is not a 12-dot bitmap font. Reinstall the Debian package " +
                          std::string(TSystemFont::kPackageName) + ".");
    }
    return face;
  }
  // Reached only when neither file exists; the message names both paths that were tried.
  throw EKelvastError("The game fonts are missing (looked for " + tried + "). Install the Debian package " +
                      std::string(TSystemFont::kPackageName) + ".");
}

}  // namespace

// Holds the FreeType library and the three faces; the destructor closes the faces before the
// library, and skips any face that is still null.
struct TSystemFont::TFaces {
  FT_Library Library = nullptr;
  std::array<FT_Face, 3> Faces{};

  ~TFaces() {
    for (FT_Face face : Faces)
      if (face != nullptr) FT_Done_Face(face);
    if (Library != nullptr) FT_Done_FreeType(Library);
  }
};

// faces_ is built before the faces are opened, so if a later step throws, the library and any face
// already opened are released by its destructor.
TSystemFont::TSystemFont(const std::string& folder) : faces_(std::make_unique<TFaces>()) {
  if (FT_Init_FreeType(&faces_->Library) != 0) throw EKelvastError("FreeType could not be started.");
  faces_->Faces[kGothic] = OpenFace(faces_->Library, folder, kGothicFile);
  faces_->Faces[kMincho] = OpenFace(faces_->Library, folder, kMinchoFile);
  faces_->Faces[kHalfWidth] = OpenFace(faces_->Library, folder, kHalfWidthFile);
}

TSystemFont::~TSystemFont() = default;

// Maps a Shift_JIS pair to a JIS row and cell, each plus 0x20, and returns 0 for a lead or trail
// outside the handled ranges. Each lead covers two rows: trails 0x40 to 0x9E give the odd row,
// 0x9F to 0xFC the even one. Example: lead 0x88 and trail 0x9F give odd row 15, then row 16 cell
// 1, so 0x3021.
uint16_t TSystemFont::ShiftJisToJis(uint8_t lead, uint8_t trail) {
  int oddRow;
  if (lead >= 0x81 && lead <= 0x9F) {
    oddRow = (lead - 0x81) * 2 + 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    // Leads 0xE0 to 0xEF continue the row count: 0xE0 gives odd row 63.
    oddRow = (lead - 0xC1) * 2 + 1;
  } else {
    return 0;
  }
  int row;
  int cell;
  if (trail >= 0x40 && trail <= 0x7E) {
    row = oddRow;
    cell = trail - 0x40 + 1;
  } else if (trail >= 0x80 && trail <= 0x9E) {
    row = oddRow;
    // 0x7F is no trail byte, so cells from trail 0x80 continue at 64, right after the 63 of trail
    // 0x7E.
    cell = trail - 0x80 + 64;
  } else if (trail >= 0x9F && trail <= 0xFC) {
    row = oddRow + 1;
    cell = trail - 0x9F + 1;
  } else {
    return 0;
  }
  return static_cast<uint16_t>(((row + 0x20) << 8) | (cell + 0x20));
}

// Draws a box: rows 1 and 10 from column 0 to width-2, and columns 0 and width-2 between them,
// leaving the last column blank as a gap; with width 6 the box is 5 dots wide.
TGlyphMask TSystemFont::Placeholder(int32_t width) {
  TGlyphMask mask;
  mask.Width = width;
  const int32_t right = width - 2;
  for (int32_t x = 0; x <= right; ++x) {
    mask.SetInk(x, 1);
    mask.SetInk(x, 10);
  }
  for (int32_t y = 1; y <= 10; ++y) {
    mask.SetInk(0, y);
    mask.SetInk(right, y);
  }
  return mask;
}

// The code is looked up in the face's own charmap, so it must be a JIS value for the full-width
// faces and a single byte for the half-width face. A missing glyph, a failed load or a bitmap that
// is not monochrome gives the placeholder.
TGlyphMask TSystemFont::Render(int faceIndex, uint32_t code, int32_t width) const {
  FT_Face face = faces_->Faces[static_cast<size_t>(faceIndex)];
  FT_UInt glyph = FT_Get_Char_Index(face, code);
  if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return Placeholder(width);
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  TGlyphMask mask;
  mask.Width = width;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return Placeholder(width);
  // Rows are placed by the glyph's top above the baseline, so every face shares one baseline.
  const int32_t baseline = static_cast<int32_t>(face->size->metrics.ascender >> 6);
  for (unsigned r = 0; r < bitmap.rows; ++r) {
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
    // Example: an ascender of 10 and a bitmap_top of 9 put glyph row 0 on mask row 1.
    const int32_t y = baseline - slot->bitmap_top + static_cast<int32_t>(r);
    for (unsigned c = 0; c < bitmap.width; ++c) {
      // Monochrome bitmaps pack eight pixels into each byte, the most significant bit first.
      if ((row[c / 8] & (0x80u >> (c % 8))) == 0) continue;
      const int32_t x = slot->bitmap_left + static_cast<int32_t>(c);
      // Ink beyond the cell width is cut off.
      if (x < width) mask.SetInk(x, y);
    }
  }
  return mask;
}

// Two or more bytes are read as one full-width Shift_JIS character, in gothic for fontChoice 0 and
// mincho for any other value; a single byte uses the half-width face. Only the first two bytes are
// read, and each result is cached, so every character is converted and rendered once.
TGlyphMask TSystemFont::RenderCharacter(std::string_view character, int32_t fontChoice) const {
  if (character.empty()) return TGlyphMask{};
  const auto lead = static_cast<uint8_t>(character[0]);
  uint32_t key;
  if (character.size() >= 2) {
    const auto trail = static_cast<uint8_t>(character[1]);
    const int face = fontChoice == 0 ? kGothic : kMincho;
    // Example: mincho with lead 0x88 and trail 0x9F gives the key 0x1889F.
    key = (static_cast<uint32_t>(face) << 16) | (static_cast<uint32_t>(lead) << 8) | trail;
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    const uint16_t jis = ShiftJisToJis(lead, trail);
    // A pair that is no handled Shift_JIS code gets a 12-wide placeholder, and that is cached too.
    TGlyphMask mask = jis == 0 ? Placeholder(12) : Render(face, jis, 12);
    cache_.emplace(key, mask);
    return mask;
  }
  // Half-width keys carry face 2 in the high part and no second byte, so they cannot clash with
  // full-width keys.
  key = (static_cast<uint32_t>(kHalfWidth) << 16) | lead;
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  // Bytes that are no character of the code page have blank cells in the face;
  // they get the placeholder so that bad text shows.
  const bool undefined = lead == 0x80 || lead == 0xA0 || lead >= 0xE0 || (lead >= 0x81 && lead <= 0x9F);
  TGlyphMask mask = undefined ? Placeholder(6) : Render(kHalfWidth, lead, 6);
  cache_.emplace(key, mask);
  return mask;
}

}  // namespace kelvast
