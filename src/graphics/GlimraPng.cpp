// The PNG decoder: chunks read in order, IDAT data inflated row by row and unfiltered into the bitmap.
#include "graphics/GlimraPng.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "graphics/GlimraKvz.h"

namespace kelvast {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

constexpr uint32_t ChunkType(const char (&name)[5]) {
  return (uint32_t{static_cast<uint8_t>(name[0])} << 24) | (uint32_t{static_cast<uint8_t>(name[1])} << 16) |
         (uint32_t{static_cast<uint8_t>(name[2])} << 8) | uint32_t{static_cast<uint8_t>(name[3])};
}
constexpr uint32_t kIhdr = ChunkType("IHDR");
constexpr uint32_t kPlte = ChunkType("PLTE");
constexpr uint32_t kIdat = ChunkType("IDAT");
constexpr uint32_t kIend = ChunkType("IEND");

uint32_t ReadBigEndian32(TByteReader& stream) {
  uint8_t b[4];
  stream.ReadBytes(b, 4);
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

// Undoes one row's filter in place. x is the row after its filter byte, prior
// the previous row (all zero above the first row), n the row's byte count and
// bpp the distance to the left neighbour.
void Unfilter(uint8_t filter, uint8_t* x, const uint8_t* prior, size_t n, size_t bpp) {
  switch (filter) {
    case 1:
      for (size_t i = bpp; i < n; ++i) x[i] = static_cast<uint8_t>(x[i] + x[i - bpp]);
      break;
    case 2:
      for (size_t i = 0; i < n; ++i) x[i] = static_cast<uint8_t>(x[i] + prior[i]);
      break;
    case 3:
      for (size_t i = 0; i < std::min(bpp, n); ++i) x[i] = static_cast<uint8_t>(x[i] + prior[i] / 2);
      for (size_t i = bpp; i < n; ++i) x[i] = static_cast<uint8_t>(x[i] + (x[i - bpp] + prior[i]) / 2);
      break;
    case 4:
      for (size_t i = 0; i < std::min(bpp, n); ++i) x[i] = static_cast<uint8_t>(x[i] + prior[i]);
      for (size_t i = bpp; i < n; ++i) {
        const int a = x[i - bpp];
        const int b = prior[i];
        const int c = prior[i - bpp];
        const int pa = std::abs(b - c);
        const int pb = std::abs(a - c);
        const int pc = std::abs(a + b - 2 * c);
        const int predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        x[i] = static_cast<uint8_t>(x[i] + predictor);
      }
      break;
    default:  // 0, and unknown filters, leave the row as it is
      break;
  }
}

class TPngDecoder {
 public:
  TPngDecoder(TGlimraBitmap& bitmap, TByteReader& stream) : bitmap_(bitmap), stream_(stream) {
    if (inflateInit(&z_) != Z_OK) throw EKelvastError(kZlibErrorMessage);
  }
  ~TPngDecoder() { inflateEnd(&z_); }
  TPngDecoder(const TPngDecoder&) = delete;
  TPngDecoder& operator=(const TPngDecoder&) = delete;

  void Run() {
    for (;;) {
      const uint32_t length = ReadBigEndian32(stream_);
      const uint32_t type = ReadBigEndian32(stream_);
      if (type == kIhdr) {
        ReadHeader(length);
      } else if (type == kPlte) {
        ReadPalette(length);
      } else if (type == kIdat) {
        ReadImageData(length);
      } else if (type == kIend) {
        if (length != 0) throw EInvalidGraphic(kInvalidPngMessage);
        // Rows the data never reached would be left unset: refuse the image instead.
        if (!haveHeader_ || rowsDone_ < bitmap_.Height) throw EInvalidGraphic(kInvalidPngMessage);
      } else {
        stream_.Skip(length);
      }
      ReadBigEndian32(stream_);  // the CRC, never checked
      if (type == kIend) return;
    }
  }

 private:
  void ReadHeader(uint32_t length) {
    // Exactly one header of exactly 13 bytes, before any image data.
    if (length != 13 || haveHeader_) throw EInvalidGraphic(kInvalidPngMessage);
    const uint32_t width = ReadBigEndian32(stream_);
    const uint32_t height = ReadBigEndian32(stream_);
    uint8_t fields[5];
    stream_.ReadBytes(fields, sizeof fields);
    const uint8_t depth = fields[0];
    const uint8_t colourType = fields[1];
    const uint8_t interlace = fields[4];
    if (depth != 8 || (colourType != 2 && colourType != 3) || interlace != 0)
      throw EInvalidGraphic(kUnsupportedPngMessage);
    const bool truecolour = colourType == 2;
    bitmap_.Allocate(truecolour ? TGlimraPixelFormat::Bgr24 : TGlimraPixelFormat::Indexed8, width, height,
                     kInvalidPngMessage);
    truecolour_ = truecolour;
    bytesPerPixel_ = truecolour ? 3 : 1;
    rowSize_ = bitmap_.RowBytes() + 1;
    current_.assign(rowSize_, 0);
    previous_.assign(rowSize_, 0);
    haveHeader_ = true;
  }

  void ReadPalette(uint32_t length) {
    if (length > palette_.size()) throw EInvalidGraphic(kInvalidPngMessage);
    stream_.ReadBytes(palette_.data(), length);
    bitmap_.Palette.resize(256);
    for (size_t i = 0; i < 256; ++i)
      bitmap_.Palette[i] = TGlimraPaletteEntry{palette_[3 * i], palette_[3 * i + 1], palette_[3 * i + 2], 0};
  }

  void TakeInput(uint32_t length) {
    std::span<const uint8_t> data = stream_.Take(length);
    z_.next_in = const_cast<Bytef*>(data.data());
    z_.avail_in = static_cast<uInt>(data.size());
  }

  void InflateIntoRow() {
    z_.next_out = current_.data() + rowFill_;
    z_.avail_out = static_cast<uInt>(rowSize_ - rowFill_);
    inflate(&z_, Z_NO_FLUSH);  // the result is not needed: a row that cannot fill pulls more chunks
    rowFill_ = rowSize_ - z_.avail_out;
  }

  void ReadImageData(uint32_t length) {
    if (!haveHeader_) throw EInvalidGraphic(kInvalidPngMessage);
    TakeInput(length);
    while (rowsDone_ < bitmap_.Height) {
      if (z_.avail_in == 0) return;  // the next IDAT chunk continues the rows
      InflateIntoRow();
      while (rowFill_ < rowSize_) {
        // The row needs more data than this chunk holds: pull the next chunk, which must be IDAT.
        ReadBigEndian32(stream_);
        const uint32_t nextLength = ReadBigEndian32(stream_);
        if (ReadBigEndian32(stream_) != kIdat) throw EInvalidGraphic(kInvalidPngMessage);
        TakeInput(nextLength);
        InflateIntoRow();
      }
      FinishRow();
    }
  }

  void FinishRow() {
    uint8_t* x = current_.data() + 1;
    const size_t n = rowSize_ - 1;
    Unfilter(current_[0], x, previous_.data() + 1, n, bytesPerPixel_);
    uint8_t* row = bitmap_.ScanLine(rowsDone_);
    if (n) std::memcpy(row, x, n);
    if (truecolour_)
      for (size_t i = 0; i + 2 < n; i += 3) std::swap(row[i], row[i + 2]);
    std::swap(current_, previous_);
    rowFill_ = 0;
    ++rowsDone_;
  }

  TGlimraBitmap& bitmap_;
  TByteReader& stream_;
  z_stream z_{};
  std::array<uint8_t, 768> palette_{};
  bool haveHeader_ = false;
  bool truecolour_ = false;
  size_t bytesPerPixel_ = 1;
  size_t rowSize_ = 0;
  size_t rowFill_ = 0;
  int32_t rowsDone_ = 0;
  std::vector<uint8_t> current_;
  std::vector<uint8_t> previous_;
};

}  // namespace

void DecodePng(TGlimraBitmap& bitmap, TByteReader& stream) {
  uint8_t signature[8];
  stream.ReadBytes(signature, sizeof signature);
  if (std::memcmp(signature, kSignature, sizeof signature) != 0) throw EInvalidGraphic(kInvalidPngMessage);
  TPngDecoder decoder(bitmap, stream);
  decoder.Run();
}

}  // namespace kelvast
