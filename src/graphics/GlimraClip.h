// The clipping of unscaled copies between two surfaces, shared by sheet and board drawing.
#pragma once

#include <algorithm>
#include <cstdint>

#include "graphics/GlimraSheet.h"

namespace kelvast {

// Where an unscaled copy reads and writes once clipped; Width/Height are positive when anything is left.
struct TClippedCopy {
  int32_t SourceX = 0;
  int32_t SourceY = 0;
  int32_t DestX = 0;
  int32_t DestY = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool IsEmpty() const { return Width <= 0 || Height <= 0; }
};

// Clips the source side first (against the source size), then the destination
// side, moving the other side's origin along. Done in 64 bits so no rectangle
// from a caller can overflow.
inline TClippedCopy ClipCopy(int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight,
                             const TRect& srcRect, int32_t srcWidth, int32_t srcHeight) {
  int64_t sx = srcRect.Left, sy = srcRect.Top, dx = destX, dy = destY;
  int64_t w = int64_t{srcRect.Right} - srcRect.Left;
  int64_t h = int64_t{srcRect.Bottom} - srcRect.Top;
  if (sx < 0) w += sx, dx -= sx, sx = 0;
  w = std::min(w, srcWidth - sx);
  if (sy < 0) h += sy, dy -= sy, sy = 0;
  h = std::min(h, srcHeight - sy);
  if (dx < 0) w += dx, sx -= dx, dx = 0;
  w = std::min(w, destWidth - dx);
  if (dy < 0) h += dy, sy -= dy, dy = 0;
  h = std::min(h, destHeight - dy);
  TClippedCopy clip;
  if (w <= 0 || h <= 0) return clip;
  clip.SourceX = static_cast<int32_t>(sx);
  clip.SourceY = static_cast<int32_t>(sy);
  clip.DestX = static_cast<int32_t>(dx);
  clip.DestY = static_cast<int32_t>(dy);
  clip.Width = static_cast<int32_t>(w);
  clip.Height = static_cast<int32_t>(h);
  return clip;
}

// r limited to (0, 0, width, height); may come out empty.
inline TRect ClipToSize(const TRect& r, int32_t width, int32_t height) {
  return TRect(std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, width), std::min(r.Bottom, height));
}

}  // namespace kelvast
