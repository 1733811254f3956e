// The PNG decoder: chunk handling, IDAT pulled across chunks, filters checked against libpng, and refusals.
#include <gtest/gtest.h>
#include <png.h>

#include <functional>
#include <random>

#include "ImageBuilders.h"
#include "graphics/GlimraBitmap.h"
#include "graphics/GlimraPng.h"
#include "graphics/GlimraSheet.h"

namespace kelvast {
namespace {

using test::TPngWriter;
using test::UnfilteredScanlines;
using test::ZlibCompress;

// Goes through LoadImageBytes, so the PNG signature must select this decoder.
TGlimraBitmap Decode(const std::vector<uint8_t>& bytes) {
  TGlimraBitmap bitmap;
  LoadImageBytes(bitmap, bytes);
  return bitmap;
}

// Returns the thrown message, or "(decoded)" when no exception came, so an accepted file fails the
// comparison.
std::string DecodeError(const std::vector<uint8_t>& bytes) {
  try {
    Decode(bytes);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(decoded)";
}

// Byte i is i*step+3 modulo 256; the default step gives 3, 10, 17, ....
std::vector<uint8_t> Ramp(size_t count, int step = 7) {
  std::vector<uint8_t> v(count);
  for (size_t i = 0; i < count; ++i) v[i] = static_cast<uint8_t>(i * step + 3);
  return v;
}

// Byte i is 255-i modulo 256, so entry k is 255-3k, 254-3k, 253-3k: entry 1 is 252, 251, 250 and
// entry 15 is 210, 209, 208.
std::vector<uint8_t> Palette(size_t entries) {
  std::vector<uint8_t> rgb(entries * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(255 - i);
  return rgb;
}

TEST(PngDecoder, DecodesAnIndexedImageWithItsPalette) {
  const std::vector<uint8_t> pixels = Ramp(5 * 3);
  const TGlimraBitmap bitmap = Decode(test::MakeIndexedPng(5, 3, pixels, Palette(256)));
  EXPECT_EQ(bitmap.PixelFormat, TGlimraPixelFormat::Indexed8);
  EXPECT_EQ(bitmap.Width, 5);
  EXPECT_EQ(bitmap.Height, 3);
  EXPECT_EQ(bitmap.Pixels, pixels);
  ASSERT_EQ(bitmap.Palette.size(), 256u);
  EXPECT_EQ(bitmap.Palette[1], (TGlimraPaletteEntry{252, 251, 250, 0}));
}

// The same rows compressed once and cut into IDAT chunks of the given sizes.
std::vector<uint8_t> SplitPng(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels,
                              const std::vector<size_t>& cuts) {
  // Compressing once and only cutting the result keeps the zlib stream identical across splits, so
  // only chunk boundaries vary.
  const std::vector<uint8_t> z = ZlibCompress(UnfilteredScanlines(pixels, width));
  TPngWriter png;
  png.Ihdr(width, height, 8, 3).Plte(Palette(256));
  size_t at = 0;
  for (size_t cut : cuts) {
    // Cuts are clamped to what remains, so long cut lists and zero cuts produce empty IDAT chunks;
    // the last IDAT takes the rest, possibly nothing.
    const size_t n = std::min(cut, z.size() - at);
    png.Idat(std::span(z).subspan(at, n));
    at += n;
  }
  png.Idat(std::span(z).subspan(at));
  return png.Iend().Bytes;
}

TEST(PngDecoder, RowsSplitAcrossIdatChunksAnywhere) {
  const uint32_t width = 37, height = 9;
  std::mt19937 random(7);
  std::vector<uint8_t> pixels(width * height);
  // Random bytes barely compress, so the stream is long enough for every cut list to land inside
  // it.
  for (auto& p : pixels) p = static_cast<uint8_t>(random());  // poorly compressible: long zlib data
  const std::vector<std::vector<size_t>> splits = {
      {}, {1}, {2, 1, 1, 1}, {13}, {100}, {150, 3}, std::vector<size_t>(400, 1), {0, 0, 50}};
  for (const auto& cuts : splits) {
    SCOPED_TRACE(cuts.size());
    EXPECT_EQ(Decode(SplitPng(width, height, pixels, cuts)).Pixels, pixels);
  }
}

TEST(PngDecoder, LastIdatHoldingOnlyTheZlibTail) {
  const uint32_t width = 16, height = 4;
  const std::vector<uint8_t> pixels = Ramp(width * height, 13);
  const std::vector<uint8_t> raw = UnfilteredScanlines(pixels, width);
  z_stream z{};
  ASSERT_EQ(deflateInit(&z, 9), Z_OK);
  std::vector<uint8_t> body(1024), tail(64);
  z.next_in = const_cast<Bytef*>(raw.data());
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = body.data();
  z.avail_out = static_cast<uInt>(body.size());
  // A sync flush emits every raw byte (4 rows of 1 filter byte plus 16 pixels, 68 bytes) ending on
  // a byte boundary, so the body alone holds every row.
  ASSERT_EQ(deflate(&z, Z_SYNC_FLUSH), Z_OK);  // every pixel byte is out
  body.resize(body.size() - z.avail_out);
  z.next_out = tail.data();
  z.avail_out = static_cast<uInt>(tail.size());
  // Finishing then adds only an empty final block and the Adler-32 checksum, which the decoder
  // must still take from the second IDAT.
  ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);  // the final block and the checksum only
  tail.resize(tail.size() - z.avail_out);
  deflateEnd(&z);

  TPngWriter png;
  png.Ihdr(width, height, 8, 3).Plte(Palette(4)).Idat(body).Idat(tail).Iend();
  EXPECT_EQ(Decode(png.Bytes).Pixels, pixels);
}

TEST(PngDecoder, ShortPaletteLeavesTheRestBlackAndTrnsIsIgnored) {
  const std::vector<uint8_t> pixels{0, 15, 16, 255};
  const std::vector<uint8_t> z = ZlibCompress(UnfilteredScanlines(pixels, 2));
  TPngWriter png;
  // tRNS would give entries 0 and 1 alpha, but the decoder leaves the fourth field 0; gAMA and
  // tEXt are skipped as unknown chunks.
  png.Ihdr(2, 2, 8, 3).Plte(Palette(16)).Chunk("tRNS", std::vector<uint8_t>{0, 128}).Chunk("gAMA",
                                                                                             Ramp(4));
  png.Idat(z).Chunk("tEXt", Ramp(9)).Iend();
  const TGlimraBitmap bitmap = Decode(png.Bytes);
  EXPECT_EQ(bitmap.Pixels, pixels);
  ASSERT_EQ(bitmap.Palette.size(), 256u);
  EXPECT_EQ(bitmap.Palette[15], (TGlimraPaletteEntry{210, 209, 208, 0}));
  // Indices 16 and 255 lie past the 16-entry PLTE, so their entries stay zero.
  for (size_t i = 16; i < 256; ++i) EXPECT_EQ(bitmap.Palette[i], TGlimraPaletteEntry{});
}

TEST(PngDecoder, TruecolourComesOutBlueGreenRedAndTheSheetRefusesIt) {
  const std::vector<uint8_t> rgb{10, 20, 30, 40, 50, 60};
  TPngWriter png;
  // Colour type 2 is 8-bit truecolour; each row is 2 pixels of 3 bytes, hence 6.
  png.Ihdr(2, 1, 8, 2).Idat(ZlibCompress(UnfilteredScanlines(rgb, 6))).Iend();
  const TGlimraBitmap bitmap = Decode(png.Bytes);
  EXPECT_EQ(bitmap.PixelFormat, TGlimraPixelFormat::Bgr24);
  // Each red-green-blue triple is reversed: 10 20 30 becomes 30 20 10.
  EXPECT_EQ(bitmap.Pixels, (std::vector<uint8_t>{30, 20, 10, 60, 50, 40}));

  TGlimraSheet sheet;
  try {
    sheet.LoadFromBytes(png.Bytes, TPoint{}, true);
    FAIL() << "accepted";
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "画像フォーマットが不正です");
  }
}

TEST(PngDecoder, CrcsAreNotCheckedAndDataAfterTheLastRowIsIgnored) {
  std::vector<uint8_t> bytes = test::MakeIndexedPng(3, 2, Ramp(6), Palette(8));
  // Offset 29 is 8 signature bytes, 8 bytes of IHDR length and type, then 13 bytes of IHDR data:
  // the first CRC byte.
  bytes[8 + 8 + 13] ^= 0xFF;  // the IHDR's CRC
  EXPECT_EQ(Decode(bytes).Pixels, Ramp(6));

  std::vector<uint8_t> z = ZlibCompress(UnfilteredScanlines(Ramp(6), 3));
  TPngWriter png;
  // The second IDAT follows a finished zlib stream whose rows are already complete, so its 40
  // bytes are never inflated.
  png.Ihdr(3, 2, 8, 3).Idat(z).Idat(Ramp(40)).Iend();
  EXPECT_EQ(Decode(png.Bytes).Pixels, Ramp(6));
}

TEST(PngDecoder, UnknownFilterTypesLeaveTheRowAsItIs) {
  // Filter bytes 9 and 200 are not PNG filter types, so each row's three bytes are taken as
  // stored.
  std::vector<uint8_t> raw{9, 1, 2, 3, 200, 4, 5, 6};
  TPngWriter png;
  png.Ihdr(3, 2, 8, 3).Idat(ZlibCompress(raw)).Iend();
  EXPECT_EQ(Decode(png.Bytes).Pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(PngDecoder, RefusesWhatItDoesNotSupport) {
  struct TCase {
    const char* Name;
    std::function<void(TPngWriter&)> Build;
    const char* Message;
  };
  const std::vector<uint8_t> z = ZlibCompress(UnfilteredScanlines(Ramp(4), 2));
  // Colour type 0 is grey, 2 truecolour, 3 indexed and 6 RGBA; only 8-bit non-interlaced indexed
  // and truecolour pass, IHDR must be exactly 13 bytes, PLTE a multiple of 3 up to 768, and widths
  // stop at 16384.
  const TCase cases[] = {
      {"4-bit indexed", [&](TPngWriter& p) { p.Ihdr(2, 2, 4, 3).Idat(z).Iend(); }, "Unsupported PNG Image"},
      {"interlaced", [&](TPngWriter& p) { p.Ihdr(2, 2, 8, 3, 1).Idat(z).Iend(); }, "Unsupported PNG Image"},
      {"16-bit truecolour", [&](TPngWriter& p) { p.Ihdr(2, 2, 16, 2).Idat(z).Iend(); }, "Unsupported PNG Image"},
      {"grey", [&](TPngWriter& p) { p.Ihdr(2, 2, 8, 0).Idat(z).Iend(); }, "Unsupported PNG Image"},
      {"RGBA", [&](TPngWriter& p) { p.Ihdr(2, 2, 8, 6).Idat(z).Iend(); }, "Unsupported PNG Image"},
      {"IHDR of 14 bytes", [&](TPngWriter& p) { p.Chunk("IHDR", Ramp(14)).Iend(); }, "Invalid PNG Image"},
      {"IHDR of 12 bytes", [&](TPngWriter& p) { p.Chunk("IHDR", Ramp(12)).Iend(); }, "Invalid PNG Image"},
      {"PLTE of 771 bytes", [&](TPngWriter& p) { p.Ihdr(2, 2, 8, 3).Plte(Ramp(771)).Idat(z).Iend(); },
       "Invalid PNG Image"},
      {"IEND with data", [&](TPngWriter& p) { p.Ihdr(2, 2, 8, 3).Idat(z).Chunk("IEND", Ramp(1)); },
       "Invalid PNG Image"},
      {"another chunk where IDAT must continue",
       [&](TPngWriter& p) { p.Ihdr(2, 2, 8, 3).Idat(std::span(z).first(4)).Chunk("tEXt", Ramp(3)).Iend(); },
       "Invalid PNG Image"},
      {"no IHDR", [&](TPngWriter& p) { p.Idat(z).Iend(); }, "Invalid PNG Image"},
      {"no IHDR nor IDAT", [&](TPngWriter& p) { p.Iend(); }, "Invalid PNG Image"},
      {"IHDR after IDAT", [&](TPngWriter& p) { p.Idat(z).Ihdr(2, 2, 8, 3).Iend(); }, "Invalid PNG Image"},
      {"two IHDR", [&](TPngWriter& p) { p.Ihdr(2, 2, 8, 3).Ihdr(200, 200, 8, 2).Idat(z).Iend(); },
       "Invalid PNG Image"},
      {"no IDAT", [&](TPngWriter& p) { p.Ihdr(2, 2, 8, 3).Iend(); }, "Invalid PNG Image"},
      {"data ends before the last row",
       [&](TPngWriter& p) { p.Ihdr(2, 3, 8, 3).Idat(z).Iend(); }, "Invalid PNG Image"},
      {"wider than 16384", [&](TPngWriter& p) { p.Ihdr(16385, 1, 8, 3).Idat(z).Iend(); }, "Invalid PNG Image"},
      {"over 64 MB of pixels", [&](TPngWriter& p) { p.Ihdr(16384, 16384, 8, 3).Idat(z).Iend(); },
       "Invalid PNG Image"},
      {"width near 2^32", [&](TPngWriter& p) { p.Ihdr(0xFFFFFFFF, 0xFFFFFFFF, 8, 2).Idat(z).Iend(); },
       "Invalid PNG Image"},
      {"empty", [&](TPngWriter& p) { p.Ihdr(0, 0, 8, 3).Iend(); }, "ビットマップが空です"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPngWriter png;
    c.Build(png);
    EXPECT_EQ(DecodeError(png.Bytes), c.Message);
  }
  std::vector<uint8_t> badSignature = test::MakeIndexedPng(2, 2, Ramp(4), Palette(4));
  badSignature[6] = 0;
  // Byte 6 lies inside the 8-byte signature.
  EXPECT_EQ(DecodeError(badSignature), "Invalid PNG Image");
}

TEST(PngDecoder, TruncatedFilesAreStreamErrors) {
  const std::vector<uint8_t> whole = test::MakeIndexedPng(4, 4, Ramp(16), Palette(8));
  // Cuts at 5 and 8 fall in or just after the signature, 20 inside IHDR, and 40 past IHDR, which
  // ends at byte 33.
  for (size_t keep : {5u, 8u, 20u, 40u}) {
    SCOPED_TRACE(keep);
    EXPECT_THROW(Decode(std::vector<uint8_t>(whole.begin(), whole.begin() + keep)), EStreamReadError);
  }
  // Cut just before IEND's CRC: the image is complete but the chunk is not.
  EXPECT_THROW(Decode(std::vector<uint8_t>(whole.begin(), whole.end() - 2)), EStreamReadError);
}

// libpng writes the image with one filter type (or lets its heuristics mix
// them); both decoders must then agree with each other and with the source.
std::vector<uint8_t> WriteWithLibpng(uint32_t width, uint32_t height, bool truecolour, const std::vector<uint8_t>& pixels,
                                     const std::vector<uint8_t>& paletteRgb, int filters) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, where its structures are freed before throwing.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng failed");
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        v->insert(v->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, width, height, 8, truecolour ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> colours(paletteRgb.size() / 3);
  for (size_t i = 0; i < colours.size(); ++i)
    colours[i] = png_color{paletteRgb[3 * i], paletteRgb[3 * i + 1], paletteRgb[3 * i + 2]};
  if (!truecolour) png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  // Restricts libpng to the given filter set; PNG_ALL_FILTERS lets it choose per row.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  // A 61-byte buffer makes libpng emit many small IDAT chunks, so rows cross chunk boundaries.
  png_set_compression_buffer_size(png, 61);  // many small IDAT chunks
  png_write_info(png, info);
  // Palette rows hold one byte per pixel and truecolour rows three.
  const size_t rowBytes = width * (truecolour ? 3 : 1);
  for (uint32_t y = 0; y < height; ++y) png_write_row(png, pixels.data() + y * rowBytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> ReadBgrWithLibpng(const std::vector<uint8_t>& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // The simplified libpng API reads the header first; the format is then set to BGR so palette
  // images expand to blue-green-red triples.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) throw std::runtime_error(image.message);
  image.format = PNG_FORMAT_BGR;
  std::vector<uint8_t> out(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows.
  if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) throw std::runtime_error(image.message);
  return out;
}

TEST(PngDecoder, AgreesWithLibpngForEveryFilterType) {
  const int filterSets[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH,
                            PNG_ALL_FILTERS};
  std::mt19937 random(42);
  for (bool truecolour : {false, true}) {
    // Width 1 leaves Sub, Average and Paeth no left neighbour, while 160 gives long rows.
    for (uint32_t width : {1u, 2u, 5u, 33u, 160u}) {
      const uint32_t height = 7;
      std::vector<uint8_t> pixels(width * height * (truecolour ? 3 : 1));
      // Smooth gradients with noise, so every predictor has something to do.
      for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>((i * 3) / (width + 1) * 17 + (i % 5) * 9 + (random() % 4));
      std::vector<uint8_t> palette(256 * 3);
      for (auto& c : palette) c = static_cast<uint8_t>(random());
      for (int filters : filterSets) {
        SCOPED_TRACE(testing::Message() << "truecolour " << truecolour << " width " << width << " filters "
                                        << filters);
        const std::vector<uint8_t> file = WriteWithLibpng(width, height, truecolour, pixels, palette, filters);
        const TGlimraBitmap ours = Decode(file);
        const std::vector<uint8_t> theirs = ReadBgrWithLibpng(file);
        ASSERT_EQ(ours.Width, static_cast<int32_t>(width));
        ASSERT_EQ(ours.Height, static_cast<int32_t>(height));
        if (truecolour) {
          EXPECT_EQ(ours.Pixels, theirs);
        } else {
          // Indices must match the source exactly, and expanding them through the decoded palette
          // must match libpng, checking palette order and the blue, green, red fields.
          EXPECT_EQ(ours.Pixels, pixels);
          std::vector<uint8_t> expanded;
          for (uint8_t index : ours.Pixels) {
            const TGlimraPaletteEntry& e = ours.Palette[index];
            expanded.insert(expanded.end(), {e.Blue, e.Green, e.Red});
          }
          EXPECT_EQ(expanded, theirs);
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelvast
