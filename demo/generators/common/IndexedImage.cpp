// The indexed picture's pixel operations and its libpng writer.
#include "common/IndexedImage.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace kelvast::demo {

// The buffer is sized from clamped dimensions, so a negative side gives an empty vector rather
// than a negative product cast to size_t; the check below then throws, e.g. 16 x -4 allocates
// nothing and throws.
TIndexedImage::TIndexedImage(int width, int height, uint8_t fill)
    : width_(width), height_(height),
      pixels_(static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0), fill) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("picture size must be positive");
}

void TIndexedImage::Blit(const TIndexedImage& src, int sx, int sy, int w, int h, int dx, int dy,
                         bool skipZero) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Source pixels outside src are skipped rather than read as 0, so an overhanging block never
      // paints index 0 even without skipZero; destination clipping is left to Set.
      if (!src.Inside(sx + x, sy + y)) continue;
      uint8_t v = src.At(sx + x, sy + y);
      if (skipZero && v == 0) continue;
      Set(dx + x, dy + y, v);
    }
  }
}

// Pixel x lands at width - 1 - x, e.g. x = 0 of a 16-wide picture goes to 15; the palette is
// carried over.
TIndexedImage TIndexedImage::Mirrored() const {
  TIndexedImage out(width_, height_);
  out.Palette = Palette;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.Set(width_ - 1 - x, y, At(x, y));
  return out;
}

namespace {

// libpng reports errors by longjmp, so this part holds no objects with
// destructors; it returns false on any failure.
bool WritePngRows(FILE* file, const TIndexedImage& image, const png_color* colors) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // With no error handlers given, a libpng error longjmps back here with setjmp returning nonzero,
  // so the writer is destroyed and false returned; a null info skips setjmp.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width()),
               static_cast<png_uint_32>(image.Height()), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colors, 256);
  png_write_info(png, info);
  for (int y = 0; y < image.Height(); ++y) {
    // Rows are stored back to back, width bytes each, so row y starts at y * width.
    auto row = const_cast<png_bytep>(image.Pixels().data() + static_cast<size_t>(y) * image.Width());
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void WritePng(const TIndexedImage& image, const std::filesystem::path& path) {
  png_color colors[256];
  for (int i = 0; i < 256; ++i)
    colors[i] = png_color{image.Palette[i].R, image.Palette[i].G, image.Palette[i].B};
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path.string());
  bool written = WritePngRows(file, image, colors);
  // The file is closed before any failure is reported, and a failing fclose counts as a write
  // failure too.
  bool closed = std::fclose(file) == 0;
  if (!written || !closed) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace kelvast::demo
