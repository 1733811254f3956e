// The system graphic: loading the skin and painting windows, cursors, text, arrows, icons and the timer.
#include "graphics/GR_System.h"

#include <algorithm>
#include <array>
#include <utility>

#include "data/Errors.h"
#include "data/Project.h"

namespace kelvast {

namespace {

constexpr int32_t kPieceSize = 8;
constexpr uint8_t kDollar = '$';
constexpr uint8_t kHalfGap = 0x01;
// How far the pen moves for the half-width gap byte of message templates.
constexpr int32_t kHalfGapAdvance = 3;

int32_t CeilDiv8(int32_t v) { return (v + 7) / 8; }

bool IsAsciiLetter(uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// The four full-width marks that may hang one step past the right border: 、 。 ， ．
bool IsHangingPunctuation(std::string_view ch) {
  return ch.size() == 2 && static_cast<uint8_t>(ch[0]) == 0x81 && static_cast<uint8_t>(ch[1]) >= 0x41 &&
         static_cast<uint8_t>(ch[1]) <= 0x44;
}

}  // namespace

TQelSystemGraphic::TQelSystemGraphic(const TProject& project, const TGameFont* font) : project_(project), font_(font) {
  Sheet.SetSize(kSheetWidth, kSheetHeight);
  BuildGlyphSheet();
}

void TQelSystemGraphic::LoadImage(std::string_view name) {
  // The loads clear pixels and palette but keep the size, so the skin is 160 x 80 whatever the file holds.
  Sheet.SetSize(kSheetWidth, kSheetHeight);
  // imageName_ and imageLoaded_ are set before the load, so they already name this picture even if
  // the load throws.
  imageName_ = std::string(name);
  imageLoaded_ = true;
  Sheet.LoadFromProject(project_, name, kSystemFolder, true);
}

void TQelSystemGraphic::SetSystemGraphic(std::string_view name, bool tiled, int32_t fontChoice) {
  // The background style and font are taken on every call, even when the picture already shown is
  // kept.
  BackgroundStyle = tiled ? 1 : 0;
  SelectFont(fontChoice);
  if (!imageLoaded_ || name != imageName_) LoadImage(name);
}

uint32_t TQelSystemGraphic::BackgroundColor() const {
  // The skin pixel at (0, 32) holds the palette index of the background colour, and its palette
  // entry is turned into a 24-bit colour.
  const TGlimraPaletteEntry& entry = Sheet.Palette()[Sheet.ScanLine(32)[0]];
  return RgbColor(entry.Red, entry.Green, entry.Blue);
}

uint8_t TQelSystemGraphic::ShadowIndex() const { return Sheet.ScanLine(32)[16]; }

TPoint TQelSystemGraphic::TextColorOrigin(int32_t color) {
  // Swatches run ten to a row from y 48 and repeat after 20 colours. For example, colour 13 gives
  // x 3 * 16 = 48 and y 48 + 16 = 64, and colour 25 lands on the same swatch as colour 5.
  const int32_t c = std::max(color, 0);
  return TPoint{(c % 10) * 16, 48 + ((c / 10) % 2) * 16};
}

void TQelSystemGraphic::CopyPiece(TGlimraSheet& dest, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w,
                                  int32_t h, bool transparent) const {
  for (int32_t i = 0; i < h; ++i) {
    const int32_t srcY = sy + i;
    const int32_t dstY = dy + i;
    // Rows are skipped one by one when they fall outside either sheet, and columns likewise below,
    // so any offset is allowed.
    if (srcY < 0 || srcY >= Sheet.Height() || dstY < 0 || dstY >= dest.Height()) continue;
    const uint8_t* src = Sheet.ScanLine(srcY);
    uint8_t* dst = dest.ScanLine(dstY);
    for (int32_t j = 0; j < w; ++j) {
      const int32_t srcX = sx + j;
      const int32_t dstX = dx + j;
      if (srcX < 0 || srcX >= Sheet.Width() || dstX < 0 || dstX >= dest.Width()) continue;
      const uint8_t index = src[srcX];
      // For transparent copies, index 0 in the skin leaves the destination pixel as it was.
      if (transparent && index == 0) continue;
      dst[dstX] = index;
    }
  }
}

void TQelSystemGraphic::DrawFramePieces(TGlimraSheet& dest, int32_t x, int32_t y, int32_t w, int32_t h, int32_t bx,
                                        int32_t by) const {
  // Edge pieces alternate between the block's two middle pieces; the corners go last and cover the ends.
  for (int32_t i = 1; i <= CeilDiv8(w) - 2; ++i) {
    // Odd steps take the piece at +16 and even steps the piece at +8. For w = 40, CeilDiv8 gives
    // 5, so steps 1..3 fill x+8, x+16 and x+24, and the corners take x and x+32. For w = 20, only
    // x+8 is filled and the right corner at x+12 overlaps it.
    const int32_t px = bx + (i % 2 == 1 ? 16 : 8);
    CopyPiece(dest, x + 8 * i, y, px, by, kPieceSize, kPieceSize, true);
    CopyPiece(dest, x + 8 * i, y + h - 8, px, by + 24, kPieceSize, kPieceSize, true);
  }
  for (int32_t i = 1; i <= CeilDiv8(h) - 2; ++i) {
    const int32_t py = by + (i % 2 == 1 ? 16 : 8);
    CopyPiece(dest, x, y + 8 * i, bx, py, kPieceSize, kPieceSize, true);
    CopyPiece(dest, x + w - 8, y + 8 * i, bx + 24, py, kPieceSize, kPieceSize, true);
  }
  CopyPiece(dest, x, y, bx, by, kPieceSize, kPieceSize, true);
  CopyPiece(dest, x + w - 8, y, bx + 24, by, kPieceSize, kPieceSize, true);
  CopyPiece(dest, x, y + h - 8, bx, by + 24, kPieceSize, kPieceSize, true);
  CopyPiece(dest, x + w - 8, y + h - 8, bx + 24, by + 24, kPieceSize, kPieceSize, true);
}

void TQelSystemGraphic::DrawWindow(TGlimraSheet& dest, int32_t x, int32_t y, int32_t width, int32_t height) const {
  // A window with no area draws nothing at all, not even a frame.
  if (width <= 0 || height <= 0) return;
  // Only the part of the window that lies on the sheet is visited.
  const int32_t firstRow = std::max(0, -y);
  const int32_t lastRow = std::min(height, dest.Height() - y);
  const int32_t firstColumn = std::max(0, -x);
  const int32_t lastColumn = std::min(width, dest.Width() - x);
  for (int32_t i = firstRow; i < lastRow; ++i) {
    // Style 0 stretches the 32 x 32 background at the skin's top-left over the whole window, so
    // row i reads skin row 32 * i / height; for height 64, row 10 reads row 5. Any other style
    // repeats it every 32 pixels. The product is taken in 64 bits.
    const int32_t sy = BackgroundStyle == 0 ? static_cast<int32_t>(int64_t{i} * 32 / height) : i % 32;
    const uint8_t* src = Sheet.ScanLine(sy);
    uint8_t* dst = dest.ScanLine(y + i);
    for (int32_t j = firstColumn; j < lastColumn; ++j) {
      const int32_t sx = BackgroundStyle == 0 ? static_cast<int32_t>(int64_t{j} * 32 / width) : j % 32;
      dst[x + j] = src[sx];
    }
  }
  // Windows 7 pixels or less in either direction get only the background.
  if (width > 7 && height > 7) DrawFramePieces(dest, x, y, width, height, 32, 0);
}

void TQelSystemGraphic::DrawCursor(TGlimraSheet& dest, const TRect& rect, int32_t cursorFrame) const {
  const int32_t w = rect.Width();
  const int32_t h = rect.Height();
  if (w < 8 || h < 8) return;
  // Only two cursor blocks exist; any other frame number would read the icons.
  const int32_t cx = 64 + 32 * std::clamp(cursorFrame, 0, 1);
  for (int32_t i = 1; i <= CeilDiv8(h) - 2; ++i) {
    for (int32_t j = 1; j <= CeilDiv8(w) - 2; ++j) {
      // The interior is filled with the block's middle pieces, alternating in both directions. The
      // frame is drawn afterwards on top of the interior's edges.
      CopyPiece(dest, rect.Left + 8 * j, rect.Top + 8 * i, cx + (j % 2 == 1 ? 16 : 8), i % 2 == 1 ? 16 : 8,
                kPieceSize, kPieceSize, true);
    }
  }
  DrawFramePieces(dest, rect.Left, rect.Top, w, h, cx, 0);
}

TGlyphMask TQelSystemGraphic::FontCharacter(std::string_view character) const {
  // The call throws here rather than returning an empty mask, so font-drawn characters need a font
  // but special glyphs do not.
  if (font_ == nullptr) throw EKelvastError("No game font has been set for text drawing.");
  return font_->RenderCharacter(character, FontChoice);
}

int32_t TQelSystemGraphic::DrawText(TGlimraSheet& dest, int32_t x, int32_t y, std::string_view text,
                                    int32_t color) const {
  const TPoint swatch = TextColorOrigin(color);
  const uint8_t shadow = ShadowIndex();
  const int32_t destWidth = dest.Width();
  int32_t pen = x;
  size_t pos = 0;
  while (pos < text.size()) {
    const auto b = static_cast<uint8_t>(text[pos]);
    // The half gap moves the pen half a one-byte cell and draws nothing.
    if (b == kHalfGap) {
      pen += kHalfGapAdvance;
      ++pos;
      continue;
    }
    int32_t bytes;
    TGlyphMask mask;
    bool hangs = false;
    // A "$" followed by a letter draws that special glyph, takes two bytes, and advances the pen
    // 12 pixels.
    if (b == kDollar && pos + 1 < text.size() && IsAsciiLetter(static_cast<uint8_t>(text[pos + 1]))) {
      mask = SpecialGlyph(text[pos + 1]);
      bytes = 2;
      pos += 2;
    } else if (b == kDollar && pos + 1 < text.size() && static_cast<uint8_t>(text[pos + 1]) == kDollar) {
      mask = FontCharacter(text.substr(pos, 1));
      bytes = 1;
      pos += 2;
    } else if (IsGameTextLeadByte(b) && pos + 1 < text.size()) {
      const std::string_view ch = text.substr(pos, 2);
      mask = FontCharacter(ch);
      hangs = IsHangingPunctuation(ch);
      bytes = 2;
      pos += 2;
    } else if (IsGameTextLeadByte(b)) {
      // A lead byte with nothing after it is drawn as a space.
      bytes = 1;
      pos += 1;
    } else {
      mask = FontCharacter(text.substr(pos, 1));
      bytes = 1;
      pos += 1;
    }
    // A character is drawn only if it ends at least six pixels before the right edge. With a width
    // of 320, a two-byte character gets limit 302: at pen 296 it is drawn, at 302 only hanging
    // punctuation is drawn, and beyond that nothing. The pen advances either way.
    const int32_t limit = destWidth - 6 * bytes - 6;
    if (pen < limit || (pen == limit && hangs)) {
      for (int32_t i = 0; i < TGlyphMask::kHeight; ++i) {
        const uint16_t row = mask.Rows[static_cast<size_t>(i)];
        if (row == 0) continue;
        for (int32_t j = 0; j < kGlyphSize; ++j) {
          if (((row >> j) & 1u) == 0) continue;
          // Each shadow pixel is one pixel right and one pixel down from its ink pixel. It is set
          // before the ink, so the glyph covers any overlap.
          if (shadow != 0) {
            const int32_t sx = pen + 1 + j;
            const int32_t sy = y + 3 + i;
            if (sx >= 0 && sx < destWidth && sy >= 0 && sy < dest.Height()) dest.ScanLine(sy)[sx] = shadow;
          }
          const int32_t gx = pen + j;
          const int32_t gy = y + 2 + i;
          // The ink colour is read per pixel from the swatch, offset by (2, 4), so a swatch can
          // shade a glyph row by row.
          if (gx >= 0 && gx < destWidth && gy >= 0 && gy < dest.Height())
            dest.ScanLine(gy)[gx] = Sheet.ScanLine(swatch.Y + 4 + i)[swatch.X + 2 + j];
        }
      }
    }
    pen += 6 * bytes;
  }
  // The returned pen counts every character, including those skipped at the right edge.
  return pen;
}

void TQelSystemGraphic::DrawUpArrow(TGlimraBoard& board, int32_t x, int32_t y) {
  // Transparent is set on the shared skin and stays set after the call.
  Sheet.Transparent = true;
  board.Draw(x, y, Sheet, RectOfSize(40, 8, 16, 8));
}

void TQelSystemGraphic::DrawDownArrow(TGlimraBoard& board, int32_t x, int32_t y) {
  Sheet.Transparent = true;
  board.Draw(x, y, Sheet, RectOfSize(40, 16, 16, 8));
}

void TQelSystemGraphic::DrawIcon(TGlimraBoard& board, int32_t x, int32_t y, int32_t step, int32_t kind) {
  Sheet.Transparent = true;
  // The source rectangle is clipped to the sheet, so odd steps or kinds draw at most other skin pixels.
  board.Draw(x, y, Sheet, RectOfSize(128 + 8 * step, 8 * kind, 8, 8));
}

void TQelSystemGraphic::DrawTimer(TGlimraBoard& board, int32_t x, int32_t y, int32_t frames) {
  // The display has two digits of minutes; a count outside 0..99:59 shows its nearest end.
  const int32_t shown = std::clamp(frames, 0, 100 * 3600 - 1);
  const int32_t minutes = shown / 3600;
  const int32_t seconds = (shown / 60) % 60;
  // Character positions of "mm:ss"; position 2 is the colon.
  const std::array<std::pair<int32_t, int32_t>, 4> digits{
      {{0, minutes / 10}, {1, minutes % 10}, {3, seconds / 10}, {4, seconds % 10}}};
  Sheet.Transparent = true;
  // Digit d is the 8 x 16 piece at skin x 32 + 8 * d, y 32.
  for (const auto& [k, d] : digits) board.Draw(x + 8 * k, y, Sheet, RectOfSize(32 + 8 * d, 32, 8, 16));
  // The colon is drawn only in frames 30..59 of each second.
  if (shown % 60 >= 30) board.Draw(x + 16, y, Sheet, RectOfSize(112, 32, 8, 16));
}

void TQelSystemGraphic::DrawAirshipShadow(TGlimraBoard& board, int32_t x, int32_t y, int32_t alpha) {
  Sheet.Transparent = true;
  // Alpha 0..1020 maps to opacity 0..255. Opacity is put back to 255 afterwards so later draws
  // from the skin are opaque.
  Sheet.Opacity = std::clamp(alpha / 4, 0, 255);
  board.Draw(x, y, Sheet, RectOfSize(128, 32, 16, 16));
  board.Draw(x, y, Sheet, RectOfSize(144, 32, 16, 16));
  Sheet.Opacity = 255;
}

}  // namespace kelvast
