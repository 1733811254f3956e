// Board screenshots and decoded images through libpng.
#include "platform/Screenshot.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "data/Errors.h"
#include "data/Stream.h"
#include "graphics/GlimraBitmap.h"
#include "graphics/GlimraSheet.h"

namespace kelvast {

namespace {

// What one PNG file holds: its size and colour type, an optional palette, and
// a function that fills row y (width * 3 bytes for RGB, width for indexed).
struct TPngImage {
  uint32_t Width = 0;
  uint32_t Height = 0;
  bool Indexed = false;
  std::vector<png_color> Palette;
  std::function<void(int32_t y, uint8_t* row)> Row;
};

// libpng hands the encoded bytes over in pieces; they are gathered in memory so the
// file is written once, through the one safe writer.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

void FlushNothing(png_structp) {}

void WritePng(const TPngImage& image, const std::string& path) {
  std::vector<uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> row(static_cast<size_t>(image.Width) * (image.Indexed ? 1 : 3));
  bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  if (ok) {
    png_set_write_fn(png, &bytes, AppendPngBytes, FlushNothing);
    png_set_IHDR(png, info, image.Width, image.Height, 8, image.Indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.Indexed)
      png_set_PLTE(png, info, image.Palette.data(), static_cast<int>(image.Palette.size()));
    png_write_info(png, info);
    for (uint32_t y = 0; y < image.Height; ++y) {
      image.Row(static_cast<int32_t>(y), row.data());
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  if (!ok) throw EKelvastError("Cannot encode image: " + path);
  WriteWholeFile(path, bytes);
}

}  // namespace

void WriteScreenshotPng(const TGlimraBoard& board, const std::string& path) {
  TPngImage image;
  image.Width = static_cast<uint32_t>(board.Width());
  image.Height = static_cast<uint32_t>(board.Height());
  image.Row = [&board](int32_t y, uint8_t* row) {
    const uint16_t* line = board.ScanLine(y);
    for (int32_t x = 0; x < board.Width(); ++x) {
      const uint32_t p = line[x];
      const uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
      row[3 * x + 0] = static_cast<uint8_t>((r << 3) | (r >> 2));
      row[3 * x + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
      row[3 * x + 2] = static_cast<uint8_t>((b << 3) | (b >> 2));
    }
  };
  WritePng(image, path);
}

void WriteBitmapPng(const TGlimraBitmap& bitmap, const std::string& path) {
  if (bitmap.Empty() || bitmap.Pixels.size() < static_cast<size_t>(bitmap.Width) * bitmap.Height * bitmap.BytesPerPixel())
    throw EKelvastError("Cannot write an empty image: " + path);
  TPngImage image;
  image.Width = static_cast<uint32_t>(bitmap.Width);
  image.Height = static_cast<uint32_t>(bitmap.Height);
  image.Indexed = bitmap.IsIndexed();
  if (image.Indexed) {
    // A PNG palette must cover every index the pixels use; a short BMP colour
    // table is padded with black, as the sheet would show those indices.
    const uint8_t highest = *std::max_element(bitmap.Pixels.begin(), bitmap.Pixels.end());
    const size_t entries = std::clamp<size_t>(bitmap.Palette.size(), size_t{highest} + 1, 256);
    image.Palette.assign(entries, png_color{0, 0, 0});
    for (size_t i = 0; i < std::min(entries, bitmap.Palette.size()); ++i)
      image.Palette[i] = png_color{bitmap.Palette[i].Red, bitmap.Palette[i].Green, bitmap.Palette[i].Blue};
    image.Row = [&bitmap](int32_t y, uint8_t* row) {
      std::copy_n(bitmap.ScanLine(y), bitmap.RowBytes(), row);
    };
  } else {
    // Decoded truecolour rows are blue, green, red.
    image.Row = [&bitmap](int32_t y, uint8_t* row) {
      const uint8_t* bgr = bitmap.ScanLine(y);
      for (size_t i = 0; i + 2 < bitmap.RowBytes(); i += 3) {
        row[i] = bgr[i + 2];
        row[i + 1] = bgr[i + 1];
        row[i + 2] = bgr[i];
      }
    };
  }
  WritePng(image, path);
}

}  // namespace kelvast
