// The decoded bitmap every image decoder fills, its error type, and the format-sniffing entry point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/Errors.h"

namespace kelvast {

// A file that is not a valid image of a kind we can use.
class EInvalidGraphic : public EKelvastError {
 public:
  explicit EInvalidGraphic(const std::string& message) : EKelvastError(message) {}
};

// One palette entry; the flags byte is carried along and never used.
struct TGlimraPaletteEntry {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  uint8_t Flags = 0;
  friend bool operator==(const TGlimraPaletteEntry&, const TGlimraPaletteEntry&) = default;
};

enum class TGlimraPixelFormat : uint8_t {
  Indexed8,       // one palette index per pixel
  Bgr24,          // three bytes per pixel: blue, green, red
  IndexedPacked,  // a 1- or 4-bit palettised file, unpacked here to one index per byte
};

// A decoded image: rows top to bottom, back to back, no padding.
class TGlimraBitmap {
 public:
  // The largest image any decoder accepts, checked before anything is allocated.
  static constexpr int64_t kMaxSide = 16384;
  static constexpr int64_t kMaxPixelBytes = int64_t{64} << 20;

  int32_t Width = 0;
  int32_t Height = 0;
  TGlimraPixelFormat PixelFormat = TGlimraPixelFormat::Indexed8;
  std::vector<TGlimraPaletteEntry> Palette;  // up to 256 entries
  std::vector<uint8_t> Pixels;

  int32_t BytesPerPixel() const { return PixelFormat == TGlimraPixelFormat::Bgr24 ? 3 : 1; }
  bool IsIndexed() const { return PixelFormat != TGlimraPixelFormat::Bgr24; }
  size_t RowBytes() const { return static_cast<size_t>(Width) * static_cast<size_t>(BytesPerPixel()); }
  uint8_t* ScanLine(int32_t y) { return Pixels.data() + static_cast<size_t>(y) * RowBytes(); }
  const uint8_t* ScanLine(int32_t y) const { return Pixels.data() + static_cast<size_t>(y) * RowBytes(); }
  bool Empty() const { return Width <= 0 || Height <= 0; }

  // Sets format and size and allocates zeroed pixels. A side over kMaxSide or
  // more than kMaxPixelBytes of pixels throws EInvalidGraphic(errorMessage).
  void Allocate(TGlimraPixelFormat format, int64_t width, int64_t height, const std::string& errorMessage);
};

// Decodes an image held in memory; the format comes from the first bytes:
// PNG signature, "KVZ1", anything else is read as a Windows BMP.
// An image without pixels is refused with "ビットマップが空です".
void LoadImageBytes(TGlimraBitmap& bitmap, std::span<const uint8_t> data);

// Reads the file and decodes it as LoadImageBytes does. A missing or unreadable
// file throws EKelvastError naming it.
void LoadImageFile(TGlimraBitmap& bitmap, const std::string& fileName);

}  // namespace kelvast
