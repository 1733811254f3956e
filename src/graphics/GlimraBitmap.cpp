// Allocation of decoded bitmaps and the entry point that picks a decoder by the first bytes of an image.
#include "graphics/GlimraBitmap.h"

#include <cstring>

#include "data/Stream.h"
#include "graphics/GlimraBmp.h"
#include "graphics/GlimraKvz.h"
#include "graphics/GlimraPng.h"

namespace kelvast {

namespace {
constexpr const char* kEmptyBitmapMessage = "ビットマップが空です";
}

void TGlimraBitmap::Allocate(TGlimraPixelFormat format, int64_t width, int64_t height,
                             const std::string& errorMessage) {
  // Sizes come from files: bound them before anything is allocated.
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) throw EInvalidGraphic(errorMessage);
  const int64_t bytesPerPixel = format == TGlimraPixelFormat::Bgr24 ? 3 : 1;
  const int64_t bytes = width * height * bytesPerPixel;
  if (bytes > kMaxPixelBytes) throw EInvalidGraphic(errorMessage);
  PixelFormat = format;
  Width = 0;
  Height = 0;
  Pixels.assign(static_cast<size_t>(bytes), 0);
  Width = static_cast<int32_t>(width);
  Height = static_cast<int32_t>(height);
}

void LoadImageBytes(TGlimraBitmap& bitmap, std::span<const uint8_t> data) {
  if (data.size() < 4) throw EStreamReadError();
  TByteReader stream(data);
  if (data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G')
    DecodePng(bitmap, stream);
  else if (std::memcmp(data.data(), "KVZ1", 4) == 0)
    DecodeKvz(bitmap, stream);
  else
    DecodeBmp(bitmap, data);
  if (bitmap.Empty()) throw EInvalidGraphic(kEmptyBitmapMessage);
}

void LoadImageFile(TGlimraBitmap& bitmap, const std::string& fileName) {
  const std::vector<uint8_t> data = ReadWholeFile(fileName);
  LoadImageBytes(bitmap, data);
}

}  // namespace kelvast
