// The BMP reader: file and info headers, the colour table, and plain, RLE and bit-field pixel data.
#include "graphics/GlimraBmp.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kelvast {

namespace {

// Every failed check in the reader ends here, so any malformed header, table or pixel area raises
// the same EInvalidGraphic.
[[noreturn]] void Refuse() { throw EInvalidGraphic(kInvalidBmpMessage); }

// Little-endian reads checked against the whole file; offsets are 64-bit, so a 32-bit field added
// to them cannot wrap past the check.
uint32_t Le16(std::span<const uint8_t> d, uint64_t at) {
  if (at + 2 > d.size()) Refuse();
  return uint32_t{d[at]} | (uint32_t{d[at + 1]} << 8);
}
uint32_t Le32(std::span<const uint8_t> d, uint64_t at) {
  if (at + 4 > d.size()) Refuse();
  return uint32_t{d[at]} | (uint32_t{d[at + 1]} << 8) | (uint32_t{d[at + 2]} << 16) | (uint32_t{d[at + 3]} << 24);
}

// Compression codes as stored in the info header.
enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// Height is signed: negative means the rows are stored top-down. PaletteEntrySize is 3 for the
// 12-byte core header and 4 otherwise.
struct TBmpHeader {
  int64_t Width = 0;
  int64_t Height = 0;  // positive: rows stored bottom-up
  uint32_t BitCount = 0;
  uint32_t Compression = kRgb;
  uint32_t ColorsUsed = 0;
  uint64_t PaletteOffset = 0;
  uint32_t PaletteEntrySize = 4;
  std::array<uint32_t, 3> Masks{};  // red, green, blue for 16- and 32-bit data
};

// One channel of a bit-field pixel, scaled to 8 bits.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  int Bits = 0;
  // Shift is the lowest set bit and Bits the run of set bits above it; mask 0x07E0 gives Shift 5,
  // Bits 6. Set bits above a gap are ignored.
  explicit TChannel(uint32_t mask) : Mask(mask) {
    if (!mask) return;
    while (!((mask >> Shift) & 1)) ++Shift;
    while (Shift + Bits < 32 && ((mask >> (Shift + Bits)) & 1)) ++Bits;
  }
  // Wider channels keep their top 8 bits. Narrower ones repeat the value to at least 8 bits and
  // drop the surplus: a 5-bit 31 becomes 1023 (10 bits), shifted right by 2 to 255; a 5-bit 16
  // becomes 528, then 132.
  uint8_t Extract(uint32_t pixel) const {
    if (!Bits) return 0;
    uint32_t v = (pixel & Mask) >> Shift;
    if (Bits >= 8) return static_cast<uint8_t>(v >> (Bits - 8));
    // Repeat the bits so that the full value becomes 255.
    uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += Bits) out = (out << Bits) | v;
    return static_cast<uint8_t>(out >> (((8 + Bits - 1) / Bits) * Bits - 8));
  }
};

TBmpHeader ReadHeaders(std::span<const uint8_t> d) {
  // 18 bytes cover the 14-byte file header and the info header's size field.
  if (d.size() < 18 || d[0] != 'B' || d[1] != 'M') Refuse();
  TBmpHeader h;
  const uint32_t infoSize = Le32(d, 14);
  // The core header holds 16-bit fields, so its width and height are never negative.
  if (infoSize == 12) {
    h.Width = Le16(d, 18);
    h.Height = Le16(d, 20);
    h.BitCount = Le16(d, 24);
    h.PaletteEntrySize = 3;
  } else if (infoSize >= 16 && infoSize <= 124) {
    // Short OS/2 headers leave the later fields at their zero defaults.
    if (14 + uint64_t{infoSize} > d.size()) Refuse();
    // Offsets count from the start of the info header; a field beyond infoSize reads as 0.
    auto field = [&](uint32_t offset, int bytes) -> uint32_t {
      if (offset + bytes > infoSize) return 0;
      return bytes == 2 ? Le16(d, 14 + offset) : Le32(d, 14 + offset);
    };
    // Casting through int32_t makes a stored negative height negative here.
    h.Width = static_cast<int32_t>(field(4, 4));
    h.Height = static_cast<int32_t>(field(8, 4));
    h.BitCount = field(14, 2);
    h.Compression = field(16, 4);
    h.ColorsUsed = field(32, 4);
    if (h.Compression == kBitFields) {
      if (infoSize >= 52) {
        h.Masks = {field(40, 4), field(44, 4), field(48, 4)};
      } else {
        // Headers shorter than 52 bytes keep the three masks just after the header, which pushes
        // the colour table 12 bytes later.
        h.Masks = {Le32(d, 14 + uint64_t{infoSize}), Le32(d, 18 + uint64_t{infoSize}),
                   Le32(d, 22 + uint64_t{infoSize})};
      }
    }
  } else {
    Refuse();
  }
  h.PaletteOffset = 14 + uint64_t{infoSize} + (h.Compression == kBitFields && infoSize < 52 ? 12 : 0);

  const uint32_t bits = h.BitCount;
  // Only the depths and depth-compression pairs the decoders below handle get through.
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) Refuse();
  const bool compressionFits = h.Compression == kRgb || (h.Compression == kRle8 && bits == 8) ||
                               (h.Compression == kRle4 && bits == 4) ||
                               (h.Compression == kBitFields && (bits == 16 || bits == 32));
  if (!compressionFits) Refuse();
  if (h.Width < 0) Refuse();
  // Compressed data is always stored bottom-up.
  if (h.Height < 0 && h.Compression != kRgb && h.Compression != kBitFields) Refuse();
  // Uncompressed 16-bit data is 5-5-5 and 32-bit data is 8-8-8; the top bits are not read.
  if (h.Compression == kRgb && bits == 16) h.Masks = {0x7C00, 0x03E0, 0x001F};
  if (h.Compression == kRgb && bits == 32) h.Masks = {0xFF0000, 0x00FF00, 0x0000FF};
  return h;
}

void ReadPalette(TGlimraBitmap& bitmap, std::span<const uint8_t> d, const TBmpHeader& h) {
  if (h.BitCount > 8) return;
  // Without ColorsUsed the table has 2^bits entries, so 4 bits gives 16; more than 256 entries is
  // refused.
  const uint32_t count = h.ColorsUsed ? h.ColorsUsed : (1u << h.BitCount);
  if (count > 256) Refuse();
  if (h.PaletteOffset + uint64_t{count} * h.PaletteEntrySize > d.size()) Refuse();
  bitmap.Palette.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = d.data() + h.PaletteOffset + uint64_t{i} * h.PaletteEntrySize;
    // The file stores blue, green, red; the flags byte is set to 0.
    bitmap.Palette[i] = TGlimraPaletteEntry{e[2], e[1], e[0], 0};
  }
}

// Run-length data: counted runs, and escapes for end of line, end of image,
// a jump, and literal runs padded to 16 bits. Pixels outside the image are
// dropped; data that ends early leaves the rest index 0.
void DecodeRle(TGlimraBitmap& bitmap, std::span<const uint8_t> d, uint64_t at, bool nibbles) {
  const int64_t width = bitmap.Width;
  const int64_t height = bitmap.Height;
  int64_t x = 0;
  int64_t line = 0;  // counted from the bottom
  auto put = [&](uint8_t index) {
    if (x < width && line < height) bitmap.ScanLine(static_cast<int32_t>(height - 1 - line))[x] = index;
    ++x;
  };
  while (at + 2 <= d.size() && line < height) {
    const uint8_t count = d[at];
    const uint8_t value = d[at + 1];
    at += 2;
    if (count > 0) {
      // In 4-bit runs the two nibbles alternate, high first.
      for (int i = 0; i < count; ++i) put(nibbles ? ((i & 1) ? value & 15 : value >> 4) : value);
    } else if (value == 0) {
      x = 0;
      ++line;
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      // The jump moves right by the first byte and up by the second.
      if (at + 2 > d.size()) return;
      x += d[at];
      line += d[at + 1];
      at += 2;
    } else {
      // A literal run of value pixels takes ceil(value/2) bytes for nibbles, and the read position
      // then rounds up to an even count: 3 nibbles take 2 bytes, 3 bytes advance by 4.
      const uint64_t bytes = nibbles ? (value + 1u) / 2 : value;
      if (at + bytes > d.size()) return;
      for (int i = 0; i < value; ++i) {
        const uint8_t b = d[at + (nibbles ? i / 2 : i)];
        put(nibbles ? ((i & 1) ? b & 15 : b >> 4) : b);
      }
      at += (bytes + 1) & ~uint64_t{1};
    }
  }
}

void DecodeRows(TGlimraBitmap& bitmap, std::span<const uint8_t> d, uint64_t at, const TBmpHeader& h) {
  const uint64_t width = static_cast<uint64_t>(h.Width);
  const uint64_t height = static_cast<uint64_t>(bitmap.Height);
  // Rows pad to 4 bytes: width 10 at 24 bits is 240 bits, so the stride is 32 while 30 bytes are
  // used.
  const uint64_t stride = (width * h.BitCount + 31) / 32 * 4;
  const uint64_t used = (width * h.BitCount + 7) / 8;
  // One check covers every row; the last row only needs its used bytes, not its padding.
  if (height > 0 && at + stride * (height - 1) + used > d.size()) Refuse();
  const TChannel red(h.Masks[0]), green(h.Masks[1]), blue(h.Masks[2]);
  for (uint64_t k = 0; k < height; ++k) {
    const uint8_t* src = d.data() + at + stride * k;
    // Bottom-up files put file row k at height - 1 - k.
    const int32_t y = static_cast<int32_t>(h.Height > 0 ? height - 1 - k : k);
    uint8_t* row = bitmap.ScanLine(y);
    switch (h.BitCount) {
      case 1:
        // 1-bit pixels take the most significant bit first.
        for (uint64_t i = 0; i < width; ++i) row[i] = (src[i / 8] >> (7 - i % 8)) & 1;
        break;
      case 4:
        for (uint64_t i = 0; i < width; ++i) row[i] = (i & 1) ? src[i / 2] & 15 : src[i / 2] >> 4;
        break;
      case 8:
      case 24:
        // 24-bit BMP rows are already blue, green, red, the Bgr24 order.
        std::memcpy(row, src, used);
        break;
      case 16:
      case 32:
        for (uint64_t i = 0; i < width; ++i) {
          // Each pixel is written blue, green, red into the Bgr24 row.
          const uint32_t pixel = h.BitCount == 16 ? Le16(d, at + stride * k + 2 * i) : Le32(d, at + stride * k + 4 * i);
          row[3 * i] = blue.Extract(pixel);
          row[3 * i + 1] = green.Extract(pixel);
          row[3 * i + 2] = red.Extract(pixel);
        }
        break;
    }
  }
}

}  // namespace

void DecodeBmp(TGlimraBitmap& bitmap, std::span<const uint8_t> data) {
  const TBmpHeader h = ReadHeaders(data);
  // A top-down image is allocated with its absolute height, and Allocate bounds the size before
  // any pixel is read.
  const int64_t height = h.Height < 0 ? -h.Height : h.Height;
  TGlimraPixelFormat format = TGlimraPixelFormat::Bgr24;
  if (h.BitCount == 8) format = TGlimraPixelFormat::Indexed8;
  // 1- and 4-bit data are unpacked to one index per byte; 16-, 24- and 32-bit data all become
  // Bgr24.
  if (h.BitCount < 8) format = TGlimraPixelFormat::IndexedPacked;
  bitmap.Allocate(format, h.Width, height, kInvalidBmpMessage);
  ReadPalette(bitmap, data, h);

  // Some writers leave the pixel offset 0: the pixels then follow the colour table.
  uint64_t at = Le32(data, 10);
  if (at == 0) {
    // Same entry count as ReadPalette; depths over 8 have no table.
    const uint32_t entries = h.BitCount > 8 ? 0 : (h.ColorsUsed ? h.ColorsUsed : (1u << h.BitCount));
    at = h.PaletteOffset + uint64_t{entries} * h.PaletteEntrySize;
  }
  if (at > data.size()) Refuse();
  if (h.Compression == kRle8 || h.Compression == kRle4)
    DecodeRle(bitmap, data, at, h.Compression == kRle4);
  else
    DecodeRows(bitmap, data, at, h);
}

}  // namespace kelvast
