// The 16-bit board: size, clearing, rectangle fill, board-to-board copy and plain sheet drawing.
#include <algorithm>
#include <cstring>

#include "graphics/GlimraBlit.h"
#include "graphics/GlimraClip.h"
#include "graphics/GlimraSheet.h"

namespace kelvast {

// Construction goes through SetSize, so a new board starts cleared to zero, and a negative size
// gives an empty board.
TGlimraBoard::TGlimraBoard(int32_t width, int32_t height) { SetSize(width, height); }

void TGlimraBoard::SetSize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width != width_ || height != height_) {
    // The size reads as 0 x 0 until the buffer is reallocated, so if assign throws, the board
    // reports no pixels rather than the old size.
    width_ = 0;
    height_ = 0;
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    width_ = width;
    height_ = height;
  }
  // Clear runs even when the size is unchanged, so SetSize always blanks the board.
  Clear();
}

void TGlimraBoard::Clear() { std::fill(pixels_.begin(), pixels_.end(), uint16_t{0}); }

namespace {

// The board's brightness applied to one 8-bit component.
uint32_t BrightenComponent(int64_t c, int64_t percent) {
  // Below 100 the component scales towards black, and above 100 it moves towards 255: with c = 100
  // and percent 150, the result is 100 + 50 * 155 / 100 = 177.
  if (percent < 100) c = c * percent / 100;
  if (percent > 100) c = c + (percent - 100) * (255 - c) / 100;
  return static_cast<uint32_t>(std::clamp<int64_t>(c, 0, 255));
}

}  // namespace

void TGlimraBoard::FillRect(const TRect& r, uint32_t color) {
  const TRect inside = ClipToSize(r, width_, height_);
  if (inside.IsEmpty()) return;
  // The low byte of color is red, then green, then blue, and each is brightened before packing.
  const uint32_t red = BrightenComponent(color & 0xFF, Brightness);
  const uint32_t green = BrightenComponent((color >> 8) & 0xFF, Brightness);
  const uint32_t blue = BrightenComponent((color >> 16) & 0xFF, Brightness);
  // Dropping the low bits packs the colour into 5-6-5, so 255 becomes 31, 63 and 31.
  const uint16_t pixel = Pixel565(red >> 3, green >> 2, blue >> 3);
  for (int32_t y = inside.Top; y < inside.Bottom; ++y) {
    uint16_t* row = ScanLine(y) + inside.Left;
    std::fill(row, row + inside.Width(), pixel);
  }
}

void TGlimraBoard::CopyFrom(int32_t x, int32_t y, const TGlimraBoard& source, const TRect& srcRect) {
  const TClippedCopy clip = ClipCopy(x, y, width_, height_, srcRect, source.width_, source.height_);
  if (clip.IsEmpty()) return;
  const size_t bytes = static_cast<size_t>(clip.Width) * sizeof(uint16_t);
  // A copy within one board that moves down must start at the bottom row.
  const bool upward = &source == this && clip.DestY > clip.SourceY;
  for (int32_t n = 0; n < clip.Height; ++n) {
    // When the copy moves down, k counts from the last row; memmove covers any overlap within a
    // row.
    const int32_t k = upward ? clip.Height - 1 - n : n;
    std::memmove(ScanLine(clip.DestY + k) + clip.DestX, source.ScanLine(clip.SourceY + k) + clip.SourceX, bytes);
  }
}

void TGlimraBoard::Draw(int32_t x, int32_t y, TGlimraSheet& sheet, const TRect& srcRect) {
  const TClippedCopy clip = ClipCopy(x, y, width_, height_, srcRect, sheet.Width(), sheet.Height());
  if (clip.IsEmpty()) return;
  // The board's Brightness is handed to the sheet before the pen is taken from it.
  sheet.SetBrightness(Brightness);
  const TBlitPen pen = PenFor(sheet);
  for (int32_t k = 0; k < clip.Height; ++k)
    BlitRow(pen, ScanLine(clip.DestY + k) + clip.DestX, sheet.ScanLine(clip.SourceY + k) + clip.SourceX,
            static_cast<size_t>(clip.Width));
}

}  // namespace kelvast
