// The KVZ decoder: a small header and one zlib stream inflated in a single call.
#include "graphics/GlimraKvz.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kelvast {

namespace {

constexpr size_t kPaletteBytes = 768;

// Ends inflation however the decode leaves.
struct TInflater {
  z_stream Stream{};
  TInflater() {
    if (inflateInit(&Stream) != Z_OK) throw EKelvastError(kZlibErrorMessage);
  }
  ~TInflater() { inflateEnd(&Stream); }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;
};

}  // namespace

void DecodeKvz(TGlimraBitmap& bitmap, TByteReader& stream) {
  uint8_t magic[4];
  stream.ReadBytes(magic, sizeof magic);
  if (std::memcmp(magic, "KVZ1", 4) != 0) throw EInvalidGraphic(kInvalidKvzMessage);
  uint8_t size[4];
  stream.ReadBytes(size, sizeof size);
  const int64_t width = size[0] | (size[1] << 8);
  const int64_t height = size[2] | (size[3] << 8);
  bitmap.Allocate(TGlimraPixelFormat::Indexed8, width, height, kInvalidKvzMessage);

  TInflater inflater;
  std::vector<uint8_t> inflated(kPaletteBytes + bitmap.Pixels.size(), 0);
  std::span<const uint8_t> input = stream.Take(stream.Remaining());
  z_stream& z = inflater.Stream;
  z.next_in = const_cast<Bytef*>(input.data());
  z.avail_in = static_cast<uInt>(std::min<size_t>(input.size(), UINT32_MAX));
  z.next_out = inflated.data();
  z.avail_out = static_cast<uInt>(inflated.size());
  const int result = inflate(&z, Z_FINISH);
  // Z_BUF_ERROR only says the input ran out (or the output filled) before the
  // stream's end: the missing tail stays zero, as old files expect.
  if (result < 0 && result != Z_BUF_ERROR) throw EKelvastError(kZlibErrorMessage);

  bitmap.Palette.resize(256);
  for (size_t i = 0; i < 256; ++i)
    bitmap.Palette[i] = TGlimraPaletteEntry{inflated[3 * i], inflated[3 * i + 1], inflated[3 * i + 2], 0};
  if (!bitmap.Pixels.empty())
    std::memcpy(bitmap.Pixels.data(), inflated.data() + kPaletteBytes, bitmap.Pixels.size());
}

}  // namespace kelvast
