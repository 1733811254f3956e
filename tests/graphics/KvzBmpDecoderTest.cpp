// The KVZ decoder, the BMP reader, and the choice of decoder by the first bytes of a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "ImageBuilders.h"
#include "graphics/GlimraBitmap.h"
#include "graphics/GlimraBmp.h"
#include "graphics/GlimraKvz.h"
#include "graphics/GlimraSheet.h"

namespace kelvast {
namespace {

using test::PutLittleEndian;

// Byte i is i*step+1 modulo 256, so the default step gives 1, 8, 15, ...; step 3 gives 1, 4, 7,
// ....
std::vector<uint8_t> Ramp(size_t count, int step = 7) {
  std::vector<uint8_t> v(count);
  for (size_t i = 0; i < count; ++i) v[i] = static_cast<uint8_t>(i * step + 1);
  return v;
}

// Goes through LoadImageBytes, which picks the decoder from the first bytes, so every decode here
// also exercises that choice.
TGlimraBitmap Decode(const std::vector<uint8_t>& bytes) {
  TGlimraBitmap bitmap;
  LoadImageBytes(bitmap, bytes);
  return bitmap;
}

// Returns the thrown message, or "(decoded)" when nothing was thrown, so comparing against an
// expected message also fails when a bad file is accepted.
std::string DecodeError(const std::vector<uint8_t>& bytes) {
  try {
    Decode(bytes);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(decoded)";
}

// The temporary ofstream is flushed and closed at the end of its statement, so the file is
// complete before the path is returned; the caller removes it.
std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = (std::filesystem::temp_directory_path() / ("kelvast_decoder_" + name)).string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST(KvzDecoder, DecodesPaletteAndPixels) {
  const std::vector<uint8_t> palette = Ramp(768, 3);
  const std::vector<uint8_t> pixels = Ramp(7 * 5);
  const TGlimraBitmap bitmap = Decode(test::MakeKvz(7, 5, palette, pixels));
  EXPECT_EQ(bitmap.PixelFormat, TGlimraPixelFormat::Indexed8);
  EXPECT_EQ(bitmap.Width, 7);
  EXPECT_EQ(bitmap.Height, 5);
  EXPECT_EQ(bitmap.Pixels, pixels);
  ASSERT_EQ(bitmap.Palette.size(), 256u);
  // Entry k takes table bytes 3k to 3k+2 and a zero fourth field; with Ramp(768, 3), entry 2 is
  // bytes 6, 7, 8, which are 19, 22, 25.
  EXPECT_EQ(bitmap.Palette[2], (TGlimraPaletteEntry{palette[6], palette[7], palette[8], 0}));
}

TEST(KvzDecoder, TruncatedDataLeavesTheTailZero) {
  const std::vector<uint8_t> palette(768, 200);
  std::mt19937 random(1);
  // Noise does not compress, so a cut file stops part-way through the pixels.
  std::vector<uint8_t> noisy(64 * 64);
  // Values run from 1 to 255, so a zero in the output can only come from the undecoded tail, which
  // the search below relies on.
  for (auto& p : noisy) p = static_cast<uint8_t>(1 + random() % 255);
  std::vector<uint8_t> file = test::MakeKvz(64, 64, palette, noisy);
  // Halving keeps the 8-byte header and cuts the compressed stream; the decoder keeps what
  // inflated so far instead of throwing.
  file.resize(file.size() / 2);
  const TGlimraBitmap bitmap = Decode(file);
  // The whole palette survives the cut, so only pixels are lost.
  EXPECT_EQ(bitmap.Palette[255], (TGlimraPaletteEntry{200, 200, 200, 0}));
  EXPECT_EQ(bitmap.Pixels[0], noisy[0]);
  EXPECT_EQ(bitmap.Pixels.back(), 0);
  // The first zero marks where decoding stopped, because the source holds no zeros.
  const size_t decoded = static_cast<size_t>(std::find(bitmap.Pixels.begin(), bitmap.Pixels.end(), 0) -
                                             bitmap.Pixels.begin());
  // More than 100 pixels must come through, showing that partial output is kept and not discarded.
  EXPECT_GT(decoded, 100u);
  EXPECT_TRUE(std::equal(bitmap.Pixels.begin(), bitmap.Pixels.begin() + decoded, noisy.begin()));
  EXPECT_TRUE(std::all_of(bitmap.Pixels.begin() + decoded, bitmap.Pixels.end(), [](uint8_t p) { return p == 0; }));

  // With nothing after the header the whole image is black index 0.
  const TGlimraBitmap bare = Decode(std::vector<uint8_t>(file.begin(), file.begin() + 8));
  EXPECT_EQ(bare.Width, 64);
  EXPECT_EQ(bare.Palette[3], TGlimraPaletteEntry{});
  EXPECT_TRUE(std::all_of(bare.Pixels.begin(), bare.Pixels.end(), [](uint8_t p) { return p == 0; }));
}

TEST(KvzDecoder, Refusals) {
  std::vector<uint8_t> corrupt = test::MakeKvz(4, 4, std::vector<uint8_t>(768, 0), Ramp(16));
  // Bytes from 8 on are the compressed stream; a corrupt stream is an error with its own message,
  // unlike the cut stream above, which is accepted.
  corrupt[8] = 0x78;
  corrupt[9] = 0x01;  // a valid zlib header ...
  corrupt[10] = 0xFF;  // ... followed by an invalid block type
  EXPECT_EQ(DecodeError(corrupt), "Zlib Error");

  // A valid magic with a zero dimension gives the empty-bitmap message, not the invalid-KVZ one.
  std::vector<uint8_t> empty{'K', 'V', 'Z', '1', 0, 0, 5, 0};
  EXPECT_EQ(DecodeError(empty), "ビットマップが空です");

  // All-ones dimension bytes are refused as an invalid KVZ image.
  std::vector<uint8_t> huge{'K', 'V', 'Z', '1', 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(DecodeError(huge), "Invalid KVZ Image");

  // Six bytes end inside the 8-byte header, so the reader throws a stream error rather than an
  // image message.
  EXPECT_THROW(Decode({'K', 'V', 'Z', '1', 4, 0}), EStreamReadError);

  // The decoder itself checks the magic (the entry point sends "KVZ2" to the BMP reader).
  TGlimraBitmap bitmap;
  std::vector<uint8_t> wrong{'K', 'V', 'Z', '2', 1, 0, 1, 0};
  TByteReader reader(wrong);
  try {
    // Called directly, the decoder must reject any magic other than "KVZ1" by itself.
    DecodeKvz(bitmap, reader);
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "Invalid KVZ Image");
  }
  // Through the entry point the same bytes go to the BMP reader, which refuses them because they
  // do not start with "BM".
  EXPECT_EQ(DecodeError(wrong), kInvalidBmpMessage);
}

TEST(ImageFile, TheFormatComesFromTheFirstBytesNotTheName) {
  const std::vector<uint8_t> palette(768, 0);
  const std::string kvzNamedPng = WriteTemp("x.png", test::MakeKvz(2, 1, palette, {5, 6}));
  TGlimraBitmap bitmap;
  // The ".png" name is ignored; the KVZ magic decides the decoder.
  LoadImageFile(bitmap, kvzNamedPng);
  EXPECT_EQ(bitmap.Pixels, (std::vector<uint8_t>{5, 6}));

  const std::string bmpNamedPng = WriteTemp("y.png", test::MakeBmp(2, 1, 8, {7, 8}, Ramp(9 * 3)));
  LoadImageFile(bitmap, bmpNamedPng);
  EXPECT_EQ(bitmap.Pixels, (std::vector<uint8_t>{7, 8}));

  const std::string pngNamedBmp = WriteTemp("z.bmp", test::MakeIndexedPng(1, 1, {3}, Ramp(12)));
  LoadImageFile(bitmap, pngNamedBmp);
  EXPECT_EQ(bitmap.Pixels, (std::vector<uint8_t>{3}));

  const std::string shortFile = WriteTemp("short", {'B', 'M', 0});
  // "BM" followed by one byte is too short for a BMP header, so reading fails with a stream error.
  EXPECT_THROW(LoadImageFile(bitmap, shortFile), EStreamReadError);
  // A missing file is only required to throw something derived from EKelvastError.
  EXPECT_THROW(LoadImageFile(bitmap, shortFile + "_missing"), EKelvastError);
  for (const std::string& path : {kvzNamedPng, bmpNamedPng, pngNamedBmp, shortFile}) std::filesystem::remove(path);
}

TEST(BmpReader, EightBitRowsInBothOrders) {
  const std::vector<uint8_t> pixels = Ramp(5 * 3);  // width 5: rows padded to 8 bytes
  for (bool topDown : {false, true}) {
    SCOPED_TRACE(topDown);
    const TGlimraBitmap bitmap = Decode(test::MakeBmp(5, 3, 8, pixels, Ramp(256 * 3, 1)));
    EXPECT_EQ(bitmap.PixelFormat, TGlimraPixelFormat::Indexed8);
    EXPECT_EQ(bitmap.Pixels, pixels);
    ASSERT_EQ(bitmap.Palette.size(), 256u);
    // Ramp(768, 1) makes table byte i equal i+1, so entry 1 reads bytes 3 to 5, giving 4, 5, 6.
    EXPECT_EQ(bitmap.Palette[1], (TGlimraPaletteEntry{4, 5, 6, 0}));
  }
  // A short colour table gives a short palette; the sheet keeps black for the rest.
  const std::vector<uint8_t> small = test::MakeBmp(2, 1, 8, {0, 1}, {255, 0, 0, 0, 255, 0});
  // Two table entries give a palette of two, not 256.
  EXPECT_EQ(Decode(small).Palette.size(), 2u);
  TGlimraSheet sheet;
  sheet.AutoSize = true;
  sheet.LoadFromBytes(small, TPoint{}, true);
  // Green 255 scaled into the six green bits of the sheet's 5-6-5 colour is 63.
  EXPECT_EQ(sheet.ColorTable()[1], Pixel565(0, 63, 0));
  // Entry 2 lies past the two-entry table, so the sheet leaves it 0.
  EXPECT_EQ(sheet.ColorTable()[2], 0);
}

TEST(BmpReader, OtherDepthsDecodeButCannotBecomeSheets) {
  // Even with the packed format, each pixel comes out as one index per byte, values up to 15.
  const TGlimraBitmap four = Decode(test::MakeBmp(3, 2, 4, {1, 2, 3, 15, 0, 7}, Ramp(16 * 3)));
  EXPECT_EQ(four.PixelFormat, TGlimraPixelFormat::IndexedPacked);
  EXPECT_EQ(four.Pixels, (std::vector<uint8_t>{1, 2, 3, 15, 0, 7}));
  // Width 9 at one bit puts the ninth pixel in the second byte of the row.
  const TGlimraBitmap one = Decode(test::MakeBmp(9, 1, 1, {1, 0, 1, 1, 0, 0, 0, 0, 1}, Ramp(2 * 3)));
  EXPECT_EQ(one.Pixels, (std::vector<uint8_t>{1, 0, 1, 1, 0, 0, 0, 0, 1}));
  // A 24-bit file needs no colour table, and its stored blue-green-red bytes pass through
  // unchanged.
  const TGlimraBitmap rgb = Decode(test::MakeBmp(2, 1, 24, {1, 2, 3, 4, 5, 6}, {}));
  EXPECT_EQ(rgb.PixelFormat, TGlimraPixelFormat::Bgr24);
  EXPECT_EQ(rgb.Pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

  // Decode accepts both the 4-bit and the 24-bit file, yet the sheet refuses each with the format
  // message.
  for (const auto& file : {test::MakeBmp(3, 2, 4, {1, 2, 3, 15, 0, 7}, Ramp(16 * 3)),
                           test::MakeBmp(2, 1, 24, {1, 2, 3, 4, 5, 6}, {})}) {
    TGlimraSheet sheet;
    try {
      sheet.LoadFromBytes(file, TPoint{}, true);
      FAIL() << "accepted";
    } catch (const EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "画像フォーマットが不正です");
    }
  }
}

// A BMP with a 40-byte header and the given pixel data, for the compressed and bit-field forms.
std::vector<uint8_t> RawBmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                            const std::vector<uint8_t>& extra, const std::vector<uint8_t>& data,
                            uint32_t colours = 0) {
  // Writes a 14-byte file header and a 40-byte info header (54 bytes in all), then extra (a colour
  // table or bit masks), then data.
  std::vector<uint8_t> out{'B', 'M'};
  // Pixel data starts after the headers and extra; a 16-byte colour table gives offset 70.
  const uint32_t offset = 54 + static_cast<uint32_t>(extra.size());
  PutLittleEndian(out, offset + static_cast<uint32_t>(data.size()), 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, offset, 4);
  PutLittleEndian(out, 40, 4);
  PutLittleEndian(out, static_cast<uint32_t>(width), 4);
  PutLittleEndian(out, static_cast<uint32_t>(height), 4);
  PutLittleEndian(out, 1, 2);
  PutLittleEndian(out, bits, 2);
  PutLittleEndian(out, compression, 4);
  // The image-size field is the raw data length; for run-length data this differs from width times
  // height.
  PutLittleEndian(out, static_cast<uint32_t>(data.size()), 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, 0, 4);
  // The colours-used count; 0 leaves the table size to the bit depth.
  PutLittleEndian(out, colours, 4);
  PutLittleEndian(out, 0, 4);
  out.insert(out.end(), extra.begin(), extra.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

TEST(BmpReader, RunLengthAndBitFieldData) {
  std::vector<uint8_t> palette(4 * 4, 0);
  // Bottom row: three 5s, a literal run 1 2 3 (padded), end of line; top row:
  // a jump of one column, one 7, end of image. Unreached pixels stay 0.
  const std::vector<uint8_t> rle8{3, 5, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 0, 1, 7, 0, 1};
  // Compression 1 is the standard 8-bit run-length form.
  const TGlimraBitmap runs = Decode(RawBmp(7, 2, 8, 1, palette, rle8, 4));
  EXPECT_EQ(runs.PixelFormat, TGlimraPixelFormat::Indexed8);
  // Rows come out top row first: the top row (skip one column, one 7) decoded second comes first,
  // then the bottom row 5 5 5 1 2 3 with its unreached seventh pixel 0.
  EXPECT_EQ(runs.Pixels, (std::vector<uint8_t>{0, 7, 0, 0, 0, 0, 0, 5, 5, 5, 1, 2, 3, 0}));

  // Runs that spill past the image are dropped, not written elsewhere.
  const TGlimraBitmap spill = Decode(RawBmp(2, 1, 8, 1, palette, {200, 9, 0, 1}, 4));
  EXPECT_EQ(spill.Pixels, (std::vector<uint8_t>{9, 9}));

  // Compression 2 is 4-bit run-length: a run of 3 from byte 0x12 alternates the nibbles 1, 2, 1,
  // leaving the fourth pixel 0.
  const std::vector<uint8_t> rle4{3, 0x12, 0, 1};
  EXPECT_EQ(Decode(RawBmp(4, 1, 4, 2, palette, rle4, 4)).Pixels, (std::vector<uint8_t>{1, 2, 1, 0}));

  // 16-bit 5-6-5 through bit fields, and 16-bit 5-5-5 without.
  std::vector<uint8_t> masks;
  PutLittleEndian(masks, 0xF800, 4);
  PutLittleEndian(masks, 0x07E0, 4);
  PutLittleEndian(masks, 0x001F, 4);
  // Compression 3 reads the three masks after the header; 0xF800 (bytes 00 F8) is full red and
  // 0x001F full blue, giving blue-green-red output 0 0 255 and 255 0 0.
  const TGlimraBitmap fields = Decode(RawBmp(2, 1, 16, 3, masks, {0x00, 0xF8, 0x1F, 0x00}));
  EXPECT_EQ(fields.Pixels, (std::vector<uint8_t>{0, 0, 255, 255, 0, 0}));
  // Without masks 16-bit pixels are 5-5-5, so 0x03E0 fills only the green field; two padding bytes
  // round the row to four.
  const TGlimraBitmap five = Decode(RawBmp(1, 1, 16, 0, {}, {0xE0, 0x03, 0, 0}));
  EXPECT_EQ(five.Pixels, (std::vector<uint8_t>{0, 255, 0}));
  // A 32-bit pixel keeps its first three bytes and drops the fourth.
  const TGlimraBitmap wide = Decode(RawBmp(1, 1, 32, 0, {}, {1, 2, 3, 4}));
  EXPECT_EQ(wide.Pixels, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(BmpReader, RefusesWhatPointsOutsideTheFile) {
  // A 4×2 8-bit image with a four-entry table; patched overwrites standard header fields: 10 pixel
  // offset, 14 header size, 18 width, 22 height, 28 bit count, 30 compression, 46 colours used.
  const std::vector<uint8_t> good = test::MakeBmp(4, 2, 8, Ramp(8), Ramp(4 * 3));
  // Writes value little-endian into bytes at to at+bytes-1 of a copy of good.
  auto patched = [&](size_t at, uint32_t value, int bytes) {
    std::vector<uint8_t> v = good;
    for (int i = 0; i < bytes; ++i) v[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return v;
  };
  struct TCase {
    const char* Name;
    std::vector<uint8_t> File;
  };
  // Height 3 needs 12 bytes of rows but 8 are present; a negative height means rows stored top
  // first; 0x80000000 is the lowest 32-bit height; 44 + 200 is an unsupported header size.
  const TCase cases[] = {
      {"not BM", patched(0, 'X', 1)},
      {"pixel offset past the end", patched(10, 100000, 4)},
      {"rows past the end", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"taller than the data", patched(22, 3, 4)},
      {"colour table past the end", patched(46, 255, 4)},
      {"colour table over 256", patched(46, 257, 4)},
      {"unknown depth", patched(28, 7, 2)},
      {"JPEG data", patched(30, 4, 4)},
      {"negative width", patched(18, 0xFFFFFFFF, 4)},
      {"too wide", patched(18, 20000, 4)},
      {"too tall upside down", patched(22, static_cast<uint32_t>(-20000), 4)},
      {"lowest height", patched(22, 0x80000000u, 4)},
      {"odd header size", patched(14, 44 + 200, 4)},
      {"header past the end", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
  };
  std::vector<uint8_t> rleOnFour = patched(28, 4, 2);
  // Compression 1 on a 4-bit image mismatches depth and run-length form, so it is refused.
  rleOnFour[30] = 1;
  EXPECT_EQ(DecodeError(rleOnFour), kInvalidBmpMessage);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DecodeError(c.File), kInvalidBmpMessage);
  }
  // A zero height gives the empty-bitmap message, not the invalid-BMP one.
  EXPECT_EQ(DecodeError(patched(22, 0, 4)), "ビットマップが空です");
}

}  // namespace
}  // namespace kelvast
