// The row loops of the three drawing modes, written so the compiler can keep them branch-free and wide.
#include "graphics/GlimraBlit.h"

namespace kelvast {

namespace {

void OpaqueRow(uint16_t* dst, const uint8_t* src, size_t count, const uint16_t* table) {
  for (size_t i = 0; i < count; ++i) dst[i] = table[src[i]];
}

void TransparentRow(uint16_t* dst, const uint8_t* src, size_t count, const uint16_t* table) {
  for (size_t i = 0; i < count; ++i)
    if (src[i]) dst[i] = table[src[i]];
}

void BlendedRow(uint16_t* dst, const uint8_t* src, size_t count, const uint16_t* table, uint32_t alpha) {
  for (size_t i = 0; i < count; ++i)
    if (src[i]) dst[i] = BlendPixel(table[src[i]], dst[i], alpha);
}

}  // namespace

void BlitRow(const TBlitPen& pen, uint16_t* dst, const uint8_t* src, size_t count) {
  switch (pen.Mode) {
    case TBlitMode::Blended: BlendedRow(dst, src, count, pen.Table, pen.Alpha); break;
    case TBlitMode::Transparent: TransparentRow(dst, src, count, pen.Table); break;
    case TBlitMode::Opaque: OpaqueRow(dst, src, count, pen.Table); break;
  }
}

}  // namespace kelvast
