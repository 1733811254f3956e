// An 8-bit palettised picture with a 256-colour table and its PNG writer.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace kelvast::demo {

struct TRgb {
  uint8_t R = 0, G = 0, B = 0;
};

using TColorTable = std::array<TRgb, 256>;

// Index 0 is the transparent colour wherever the player draws with
// transparency (sprites, upper tiles, faces, window frames).
class TIndexedImage {
 public:
  TIndexedImage() = default;
  TIndexedImage(int width, int height, uint8_t fill = 0);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Reads outside the picture give 0, writes outside are dropped: shapes may
  // overhang the edge of a cell without checks at every call.
  uint8_t At(int x, int y) const { return Inside(x, y) ? pixels_[Offset(x, y)] : 0; }
  void Set(int x, int y, uint8_t index) {
    if (Inside(x, y)) pixels_[Offset(x, y)] = index;
  }

  // Copies a w x h block of src at (sx, sy) to (dx, dy); with skipZero the
  // transparent index of src leaves the destination unchanged.
  void Blit(const TIndexedImage& src, int sx, int sy, int w, int h, int dx, int dy,
            bool skipZero = false);
  void Blit(const TIndexedImage& src, int dx, int dy, bool skipZero = false) {
    Blit(src, 0, 0, src.Width(), src.Height(), dx, dy, skipZero);
  }
  // A horizontally mirrored copy.
  TIndexedImage Mirrored() const;

  const std::vector<uint8_t>& Pixels() const { return pixels_; }

  TColorTable Palette{};

 private:
  size_t Offset(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

// Writes an 8-bit indexed PNG (colour type 3) with all 256 palette entries.
// Throws std::runtime_error when the file cannot be written.
void WritePng(const TIndexedImage& image, const std::filesystem::path& path);

}  // namespace kelvast::demo
