// The per-pixel core of every board draw: a row of palette indices through a sheet's colour table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/GlimraSheet.h"

namespace kelvast {

enum class TBlitMode : uint8_t {
  Blended,      // Opacity <= 254: index 0 skipped, the rest mixed with the board
  Transparent,  // index 0 skipped
  Opaque,       // every index drawn
};

// How one sheet draws: its mode, its colour table and, for blending, the source
// weight; and the table split into low and high bytes for the wide row loops.
struct TBlitPen {
  TBlitMode Mode = TBlitMode::Opaque;
  const uint16_t* Table = nullptr;
  uint32_t Alpha = 256;  // Opacity + 1: the source's share in 256ths
  bool Wide = false;     // LowBytes and HighBytes are filled and the wide loops may run
  alignas(64) uint8_t LowBytes[256];
  alignas(64) uint8_t HighBytes[256];
  // For blending in the plain loops: each entry's channels spread over 16-bit
  // fields (blue, red, green) and multiplied by Alpha.
  uint64_t Weighted[256];
};

// The pen of a sheet for one draw call (built once per call, not per row).
TBlitPen PenFor(const TGlimraSheet& sheet);

// Each 5-6-5 channel becomes (s * a + d * (257 - a)) div 256.
inline uint16_t BlendPixel(uint32_t s, uint32_t d, uint32_t a) {
  const uint32_t b = 257 - a;
  const uint32_t r = (((s >> 11) * a + (d >> 11) * b) >> 8);
  const uint32_t g = ((((s >> 5) & 63) * a + ((d >> 5) & 63) * b) >> 8);
  const uint32_t bl = (((s & 31) * a + (d & 31) * b) >> 8);
  return static_cast<uint16_t>((r << 11) | (g << 5) | bl);
}

inline void BlitPixel(const TBlitPen& pen, uint16_t& d, uint8_t c) {
  switch (pen.Mode) {
    case TBlitMode::Blended:
      if (c) d = BlendPixel(pen.Table[c], d, pen.Alpha);
      break;
    case TBlitMode::Transparent:
      if (c) d = pen.Table[c];
      break;
    case TBlitMode::Opaque:
      d = pen.Table[c];
      break;
  }
}

// Draws count indices from src onto dst with the pen.
void BlitRow(const TBlitPen& pen, uint16_t* dst, const uint8_t* src, size_t count);

// Whether this processor has the byte-permute instructions of the wide row
// loops; they are used when it does, unless switched off (tests compare both).
bool WideBlitAvailable();
void EnableWideBlit(bool enabled);

}  // namespace kelvast
