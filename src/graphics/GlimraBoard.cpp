// The 16-bit board: size, clearing, rectangle fill, board-to-board copy and plain sheet drawing.
#include "graphics/GlimraSheet.h"

#include <algorithm>

namespace kelvast {

TGlimraBoard::TGlimraBoard(int32_t width, int32_t height) { SetSize(width, height); }

void TGlimraBoard::SetSize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width != width_ || height != height_) {
    width_ = 0;
    height_ = 0;
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    width_ = width;
    height_ = height;
  }
  Clear();
}

void TGlimraBoard::Clear() { std::fill(pixels_.begin(), pixels_.end(), uint16_t{0}); }

}  // namespace kelvast
