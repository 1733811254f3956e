// Board screenshots through libpng.
#include "platform/Screenshot.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "data/Errors.h"
#include "graphics/GlimraSheet.h"

namespace kelvast {

void WriteScreenshotPng(const TGlimraBoard& board, const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw EKelvastError("Cannot write file: " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> row(static_cast<size_t>(board.Width()) * 3);
  bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(board.Width()), static_cast<png_uint_32>(board.Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < board.Height(); ++y) {
      const uint16_t* line = board.ScanLine(y);
      for (int32_t x = 0; x < board.Width(); ++x) {
        uint32_t p = line[x];
        uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
        row[static_cast<size_t>(x) * 3 + 0] = static_cast<uint8_t>((r << 3) | (r >> 2));
        row[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
        row[static_cast<size_t>(x) * 3 + 2] = static_cast<uint8_t>((b << 3) | (b >> 2));
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  bool closed = std::fclose(file) == 0;
  if (!ok || !closed) throw EKelvastError("Cannot write file: " + path);
}

}  // namespace kelvast
