// Builders of small PNG, KVZ and BMP files and of sheets with readable colours for the graphics tests.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "graphics/GlimraSheet.h"

namespace kelvast::test {

inline void PutBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
inline void PutLittleEndian(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline std::vector<uint8_t> ZlibCompress(std::span<const uint8_t> data, int level = 9) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level) != Z_OK)
    throw std::runtime_error("compress2 failed");
  out.resize(size);
  return out;
}

// A PNG assembled chunk by chunk, so tests can split, reorder and corrupt chunks.
struct TPngWriter {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> Bytes = std::vector<uint8_t>(std::begin(kSignature), std::end(kSignature));

  TPngWriter& Chunk(std::string_view type, std::span<const uint8_t> data) {
    PutBigEndian32(Bytes, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> crcInput(type.begin(), type.end());
    crcInput.insert(crcInput.end(), data.begin(), data.end());
    Bytes.insert(Bytes.end(), crcInput.begin(), crcInput.end());
    PutBigEndian32(Bytes, static_cast<uint32_t>(crc32(0, crcInput.data(), static_cast<uInt>(crcInput.size()))));
    return *this;
  }
  TPngWriter& Ihdr(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType, uint8_t interlace = 0) {
    std::vector<uint8_t> d;
    PutBigEndian32(d, width);
    PutBigEndian32(d, height);
    d.insert(d.end(), {depth, colourType, 0, 0, interlace});
    return Chunk("IHDR", d);
  }
  TPngWriter& Plte(const std::vector<uint8_t>& rgb) { return Chunk("PLTE", rgb); }
  TPngWriter& Idat(std::span<const uint8_t> data) { return Chunk("IDAT", data); }
  TPngWriter& Iend() { return Chunk("IEND", {}); }
};

// Rows with filter byte 0 in front of each: the raw data of an IDAT stream.
inline std::vector<uint8_t> UnfilteredScanlines(const std::vector<uint8_t>& pixels, size_t rowBytes) {
  std::vector<uint8_t> out;
  for (size_t at = 0; at < pixels.size(); at += rowBytes) {
    out.push_back(0);
    out.insert(out.end(), pixels.begin() + static_cast<std::ptrdiff_t>(at),
               pixels.begin() + static_cast<std::ptrdiff_t>(at + rowBytes));
  }
  return out;
}

// An indexed 8-bit PNG in one IDAT chunk.
inline std::vector<uint8_t> MakeIndexedPng(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels,
                                           const std::vector<uint8_t>& paletteRgb) {
  TPngWriter png;
  png.Ihdr(width, height, 8, 3).Plte(paletteRgb).Idat(ZlibCompress(UnfilteredScanlines(pixels, width))).Iend();
  return png.Bytes;
}

inline std::vector<uint8_t> MakeKvz(uint16_t width, uint16_t height, const std::vector<uint8_t>& paletteRgb768,
                                    const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> raw = paletteRgb768;
  raw.insert(raw.end(), pixels.begin(), pixels.end());
  std::vector<uint8_t> out{'K', 'V', 'Z', '1'};
  PutLittleEndian(out, width, 2);
  PutLittleEndian(out, height, 2);
  const std::vector<uint8_t> packed = ZlibCompress(raw);
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

// An uncompressed BMP with a 40-byte info header. pixels are top row first:
// indices for 1-, 4- and 8-bit images (paletteRgb gives the colour table),
// blue-green-red triples for 24-bit ones.
inline std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, uint16_t bits, const std::vector<uint8_t>& pixels,
                                    const std::vector<uint8_t>& paletteRgb, bool topDown = false) {
  const uint32_t stride = (static_cast<uint32_t>(width) * bits + 31) / 32 * 4;
  const uint32_t colours = static_cast<uint32_t>(paletteRgb.size() / 3);
  const uint32_t offset = 14 + 40 + colours * 4;
  std::vector<uint8_t> out{'B', 'M'};
  PutLittleEndian(out, offset + stride * static_cast<uint32_t>(height), 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, offset, 4);
  PutLittleEndian(out, 40, 4);
  PutLittleEndian(out, static_cast<uint32_t>(width), 4);
  PutLittleEndian(out, static_cast<uint32_t>(topDown ? -height : height), 4);
  PutLittleEndian(out, 1, 2);
  PutLittleEndian(out, bits, 2);
  PutLittleEndian(out, 0, 4);  // no compression
  PutLittleEndian(out, stride * static_cast<uint32_t>(height), 4);
  PutLittleEndian(out, 2835, 4);
  PutLittleEndian(out, 2835, 4);
  PutLittleEndian(out, colours, 4);
  PutLittleEndian(out, 0, 4);
  for (uint32_t i = 0; i < colours; ++i) out.insert(out.end(), {paletteRgb[3 * i + 2], paletteRgb[3 * i + 1], paletteRgb[3 * i], 0});
  for (int32_t k = 0; k < height; ++k) {
    const int32_t y = topDown ? k : height - 1 - k;
    std::vector<uint8_t> row(stride, 0);
    for (int32_t x = 0; x < width; ++x) {
      if (bits == 8) row[x] = pixels[y * width + x];
      if (bits == 4) row[x / 2] |= static_cast<uint8_t>(pixels[y * width + x] << ((x & 1) ? 0 : 4));
      if (bits == 1) row[x / 8] |= static_cast<uint8_t>(pixels[y * width + x] << (7 - x % 8));
      if (bits == 24)
        for (int c = 0; c < 3; ++c) row[3 * x + c] = pixels[3 * (y * width + x) + c];
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// A palette whose colour-table entries can be read back as the index: index i
// becomes red (i & 31) and green (i >> 5) in the board pixel (brightness 100,
// neutral controls).
inline void SetReadablePalette(TGlimraSheet& sheet) {
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, static_cast<uint8_t>((i & 31) << 3), static_cast<uint8_t>((i >> 5) << 2), 0);
  sheet.UpdateColorTable();
}
inline int IndexOfPixel(uint16_t pixel) { return (pixel >> 11) | (((pixel >> 5) & 63) << 5); }

// A sheet of the given size whose pixel (x, y) is index f(x, y), with the readable palette.
template <typename F>
inline void FillSheet(TGlimraSheet& sheet, int32_t width, int32_t height, F f) {
  sheet.SetSize(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) sheet.ScanLine(y)[x] = static_cast<uint8_t>(f(x, y));
  SetReadablePalette(sheet);
}

}  // namespace kelvast::test
