// Fixtures of the renderer tests: a chipset whose 8 x 8 cells carry their own coordinates, and readers of drawn boards.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <optional>
#include <ostream>

#include "data/Project.h"
#include "graphics/GR_ChipSet.h"
#include "graphics/GlimraSheet.h"
#include "graphics/ImageBuilders.h"

namespace kelvast {
// Readable points in test failures.
inline void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.X << ", " << p.Y << ")"; }
}  // namespace kelvast

namespace kelvast::test {

// Pixel (px, py) of chipset cell (cx, cy): checkerboard of cy and 64 + cx, the
// right half raised by 128, never index 0. So every 8 x 8 block on a board can
// be read back into the cell it came from, and a block shifted by any number
// of pixels, flipped, or cut from two cells does not read back at all.
inline uint8_t CoordinateIndex(int32_t cx, int32_t cy, int32_t px, int32_t py) {
  const int32_t value = ((px + py) & 1) ? cy : 64 + cx;
  return static_cast<uint8_t>(1 + value + (px >= 4 ? 128 : 0));
}

// A 480 x 256 chipset sheet of coordinate cells with the readable palette.
inline TGlimraSheet CoordinateChipSet() {
  TGlimraSheet sheet;
  FillSheet(sheet, 480, 256, [](int32_t x, int32_t y) { return CoordinateIndex(x / 8, y / 8, x % 8, y % 8); });
  return sheet;
}

// Palette index of a board pixel drawn with the readable palette at brightness 100.
inline int BoardIndex(const TGlimraBoard& board, int32_t x, int32_t y) { return IndexOfPixel(board.ScanLine(y)[x]); }

// The chipset cell whose 64 pixels fill the board's 8 x 8 block at (x, y), if any.
inline std::optional<TPoint> DecodeCell(const TGlimraBoard& board, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x + 8 > board.Width() || y + 8 > board.Height()) return std::nullopt;
  const int cx = BoardIndex(board, x, y) - 65;
  const int cy = BoardIndex(board, x + 1, y) - 1;
  if (cx < 0 || cx >= 60 || cy < 0 || cy >= 32) return std::nullopt;
  for (int32_t py = 0; py < 8; ++py)
    for (int32_t px = 0; px < 8; ++px)
      if (BoardIndex(board, x + px, y + py) != CoordinateIndex(cx, cy, px, py)) return std::nullopt;
  return TPoint{cx, cy};
}

// The four quarter cells of the 16 x 16 tile at (x, y); (-1, -1) where a quarter does not decode.
inline std::array<TPoint, 4> DecodeTile(const TGlimraBoard& board, int32_t x, int32_t y) {
  std::array<TPoint, 4> cells;
  for (int q = 0; q < 4; ++q) cells[q] = DecodeCell(board, x + (q & 1) * 8, y + (q >> 1) * 8).value_or(TPoint{-1, -1});
  return cells;
}

// The plain lower (5000 + t) or upper (10000 + t) tile id whose whole 16 x 16
// picture fills the board at (x, y); -1 for anything else.
inline int32_t PlainTileOnBoard(const TGlimraBoard& board, int32_t x, int32_t y) {
  const std::array<TPoint, 4> cells = DecodeTile(board, x, y);
  const TPoint tl = cells[0];
  if (cells[1] != TPoint{tl.X + 1, tl.Y} || cells[2] != TPoint{tl.X, tl.Y + 1} || cells[3] != TPoint{tl.X + 1, tl.Y + 1})
    return -1;
  for (int32_t t = 0; t < 144; ++t) {
    if (TQelChipSetGraphic::LowerTileOrigin(t) == TPoint{tl.X * 8, tl.Y * 8}) return 5000 + t;
    if (TQelChipSetGraphic::UpperTileOrigin(t) == TPoint{tl.X * 8, tl.Y * 8}) return 10000 + t;
  }
  return -1;
}

// A path in the temporary folder that no other test process uses at the same time.
inline std::filesystem::path TempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
}

// True when every pixel of the rectangle is still the board's fill.
inline bool Untouched(const TGlimraBoard& board, const TRect& r, uint16_t fill) {
  for (int32_t y = r.Top; y < r.Bottom; ++y)
    for (int32_t x = r.Left; x < r.Right; ++x)
      if (board.ScanLine(y)[x] != fill) return false;
  return true;
}

}  // namespace kelvast::test
