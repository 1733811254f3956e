// Fuzz target of the image loader (PNG, KVZ, BMP by their first bytes): decoding never fails unsafely, and what
// decodes is a consistent bitmap that a sheet takes or refuses cleanly and that draws within the board.
#include <cstddef>
#include <cstdint>
#include <span>

#include "data/Errors.h"
#include "graphics/GlimraBitmap.h"
#include "graphics/GlimraSheet.h"

namespace {
void Check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvast;
  TGlimraBitmap bitmap;
  try {
    LoadImageBytes(bitmap, std::span(data, size));
  } catch (const EKelvastError&) {
    // Every refusal is one of our errors (decoders, zlib, stream), never anything else.
    return 0;
  }
  Check(!bitmap.Empty());
  Check(bitmap.Width <= TGlimraBitmap::kMaxSide && bitmap.Height <= TGlimraBitmap::kMaxSide);
  Check(bitmap.Pixels.size() == bitmap.RowBytes() * static_cast<size_t>(bitmap.Height));
  Check(bitmap.Palette.size() <= 256);

  // A sheet takes only 8-bit indexed images; then it draws through every mode
  // and at offsets that reach past each edge of the board.
  TGlimraSheet sheet;
  sheet.AutoSize = true;
  try {
    sheet.LoadFromBitmap(bitmap, TPoint{1, 1});
  } catch (const EInvalidGraphic&) {
    Check(bitmap.PixelFormat != TGlimraPixelFormat::Indexed8);
    return 0;
  }
  Check(bitmap.PixelFormat == TGlimraPixelFormat::Indexed8);
  Check(sheet.Width() == bitmap.Width && sheet.Height() == bitmap.Height);
  if (static_cast<int64_t>(sheet.Width()) * sheet.Height() > 512 * 512) return 0;  // keeps each run quick
  TGlimraBoard board(64, 48);
  const TRect all = sheet.BoundsRect();
  sheet.Transparent = (data[size - 1] & 1) != 0;
  sheet.Opacity = (data[size - 1] & 2) ? 128 : 255;
  board.Draw(-sheet.Width() / 2, -sheet.Height() / 2, sheet, all);
  board.StretchDraw(TRect(40, 30, 40 + sheet.Width() / 3 + 1, 30 + sheet.Height() * 2), sheet, all);
  board.DrawRotate(32, 24, sheet, all, sheet.Width() / 2, sheet.Height() / 2, data[0], 0.75);
  board.DrawWave(60, 40, sheet, all, sheet.Width() / 2, sheet.Height() / 2, 9, 2, data[size / 2], 1.5);
  return 0;
}
