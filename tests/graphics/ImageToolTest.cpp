// The data tool's image command and the bitmap writer under it: what was decoded comes back out as a standard PNG.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ImageBuilders.h"
#include "graphics/GlimraBitmap.h"
#include "platform/Screenshot.h"

namespace kelvast {
namespace {

// KELVAST_TOOL overrides the tool's location; otherwise the copy in the build tree is used.
std::string ToolPath() {
  if (const char* tool = std::getenv("KELVAST_TOOL")) return tool;
  // KELVAST_BINARY_DIR must expand to a string literal, since it is joined to the suffix by
  // literal concatenation.
  return KELVAST_BINARY_DIR "/apps/kelvast-tool";
}

// A PNG as libpng reads it, without any transformation.
struct TReadPng {
  uint32_t Width = 0;
  uint32_t Height = 0;
  // Stays -1 until the header has been read.
  int ColourType = -1;
  int Depth = 0;
  std::vector<png_color> Palette;
  std::vector<uint8_t> Pixels;  // rows back to back, as stored
};

// Reads the file with libpng and no transformations, so depth, colour type, palette and row bytes
// are exactly as the tool wrote them. Throws when the file cannot be opened or decoded.
TReadPng ReadWithLibpng(const std::filesystem::path& path) {
  TReadPng out;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error("cannot open " + path.string());
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back here on any error. The read structs and the file are released before
  // throwing.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    throw std::runtime_error("libpng cannot read " + path.string());
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out.Width = png_get_image_width(png, info);
  out.Height = png_get_image_height(png, info);
  out.ColourType = png_get_color_type(png, info);
  out.Depth = png_get_bit_depth(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  // A PLTE chunk is present only for palette images; otherwise Palette stays empty.
  if (png_get_PLTE(png, info, &colours, &count)) out.Palette.assign(colours, colours + count);
  // rowbytes is the byte width of one stored row, so Pixels holds the rows back to back without
  // padding.
  const size_t rowBytes = png_get_rowbytes(png, info);
  out.Pixels.resize(rowBytes * out.Height);
  for (uint32_t y = 0; y < out.Height; ++y) png_read_row(png, out.Pixels.data() + y * rowBytes, nullptr);
  // Reads the chunks that follow the image data.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return out;
}

class ImageTool : public testing::Test {
 protected:
  void SetUp() override {
    // The folder name includes the process id and the test's name, so concurrent runs and separate
    // tests never share files. TearDown deletes the folder with everything in it.
    folder_ = std::filesystem::temp_directory_path() /
              ("kelvast_image_tool_" + std::to_string(::getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  struct TRun {
    int Status = -1;
    std::string Output;
  };
  TRun Run(const std::filesystem::path& in, const std::filesystem::path& out) {
    // A missing tool returns status -1 with a message, so the caller's status assertion fails and
    // shows why.
    if (!std::filesystem::exists(ToolPath())) return TRun{-1, "kelvast-tool is not built"};
    // Paths are wrapped in single quotes for the shell, and stderr is merged into stdout so that
    // error messages land in Output.
    const std::string command = "'" + ToolPath() + "' image '" + in.string() + "' '" + out.string() + "' 2>&1";
    TRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 256> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe)) run.Output += buffer.data();
    const int status = ::pclose(pipe);
    // A run that does not exit normally, for example one killed by a signal, reports -1 instead of
    // an exit code.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  std::filesystem::path folder_;
};

// Values wrap at 256: step 29 gives 1, 30, 59 and so on, and index 9 gives 262 mod 256 = 6.
std::vector<uint8_t> Ramp(size_t count, int step) {
  std::vector<uint8_t> v(count);
  for (size_t i = 0; i < count; ++i) v[i] = static_cast<uint8_t>(i * step + 1);
  return v;
}

// Indexed inputs of every format come out as indexed PNGs with the decoded palette and indices.
TEST_F(ImageTool, IndexedImagesKeepTheirIndicesAndPalette) {
  const std::vector<uint8_t> pixels = Ramp(9 * 4, 29);
  // 768 bytes are 256 RGB triples, a full palette.
  const std::vector<uint8_t> palette = Ramp(768, 5);
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
  };
  // In two of the names the extension does not match the content. The tool must choose the decoder
  // from the bytes, and all three must report the same image.
  const TCase cases[] = {
      {"png.png", test::MakeIndexedPng(9, 4, pixels, palette)},
      {"kvz-named.png", test::MakeKvz(9, 4, palette, pixels)},
      {"bmp-named.kvz", test::MakeBmp(9, 4, 8, pixels, palette)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::filesystem::path out = folder_ / (std::string(c.Name) + ".out.png");
    const TRun run = Run(Write(c.Name, c.Bytes), out);
    ASSERT_EQ(run.Status, 0) << run.Output;
    EXPECT_THAT(run.Output, testing::HasSubstr("9 x 4, 8-bit indexed"));
    const TReadPng png = ReadWithLibpng(out);
    EXPECT_EQ(png.ColourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.Depth, 8);
    EXPECT_EQ(png.Width, 9u);
    EXPECT_EQ(png.Height, 4u);
    // The indices come back unchanged. Nine one-byte pixels per row leave the rows unpadded.
    EXPECT_EQ(png.Pixels, pixels);
    ASSERT_EQ(png.Palette.size(), 256u);
    for (size_t i = 0; i < 256; ++i) {
      ASSERT_EQ(png.Palette[i].red, palette[3 * i]) << i;
      ASSERT_EQ(png.Palette[i].green, palette[3 * i + 1]) << i;
      ASSERT_EQ(png.Palette[i].blue, palette[3 * i + 2]) << i;
    }
  }
}

// Truecolour is written back as red, green, blue in file order, whatever order the decoder holds it in.
TEST_F(ImageTool, TruecolourImagesComeOutAsRgb) {
  // 5 by 3 pixels of three bytes each.
  const std::vector<uint8_t> rgb = Ramp(5 * 3 * 3, 13);
  test::TPngWriter writer;
  writer.Ihdr(5, 3, 8, 2);
  std::vector<uint8_t> scanlines;
  // Each row is a filter byte 0 followed by its 15 RGB bytes.
  for (size_t y = 0; y < 3; ++y) {
    scanlines.push_back(0);
    scanlines.insert(scanlines.end(), rgb.begin() + static_cast<std::ptrdiff_t>(y * 15),
                     rgb.begin() + static_cast<std::ptrdiff_t>(y * 15 + 15));
  }
  writer.Idat(test::ZlibCompress(scanlines)).Iend();
  std::vector<uint8_t> bgr(rgb.size());
  // BMP stores pixels as blue, green, red, so the same image is built with each triple reversed.
  for (size_t i = 0; i < rgb.size(); i += 3) bgr[i] = rgb[i + 2], bgr[i + 1] = rgb[i + 1], bgr[i + 2] = rgb[i];

  // The 24-bit BMP gets no colour table.
  for (const auto& [name, bytes] : {std::pair{"rgb.png", writer.Bytes}, std::pair{"rgb.bmp", test::MakeBmp(5, 3, 24, bgr, {})}}) {
    SCOPED_TRACE(name);
    const std::filesystem::path out = folder_ / (std::string(name) + ".out.png");
    const TRun run = Run(Write(name, bytes), out);
    ASSERT_EQ(run.Status, 0) << run.Output;
    EXPECT_THAT(run.Output, testing::HasSubstr("24-bit truecolour"));
    const TReadPng png = ReadWithLibpng(out);
    EXPECT_EQ(png.ColourType, PNG_COLOR_TYPE_RGB);
    // Both sources must give the same RGB bytes, in file order.
    EXPECT_EQ(png.Pixels, rgb);
  }
}

// Decoding errors print the decoder's own message, exit non-zero and write nothing.
TEST_F(ImageTool, DecodingErrorsPrintTheMessageAndFail) {
  test::TPngWriter fourBit;
  // A 4-bit indexed PNG, which the decoder does not support.
  fourBit.Ihdr(2, 2, 4, 3).Idat(test::ZlibCompress(Ramp(6, 1))).Iend();
  std::vector<uint8_t> badKvz = test::MakeKvz(2, 2, Ramp(768, 1), Ramp(4, 1));
  badKvz[3] = '2';  // "KVZ2" is not KVZ: it goes to the BMP reader, which refuses it
  test::TPngWriter empty;
  // Zero width and height, with no image data.
  empty.Ihdr(0, 0, 8, 3).Iend();
  test::TPngWriter tooWide;
  // A width of 20000, which the decoder is expected to reject as invalid.
  tooWide.Ihdr(20000, 1, 8, 3).Iend();
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Message;
  };
  // Each file must fail with its own message. The last file is a truncated signature, and both
  // Japanese strings are matched exactly as they stand.
  const TCase cases[] = {
      {"four-bit.png", fourBit.Bytes, "Unsupported PNG Image"},
      {"too-wide.png", tooWide.Bytes, "Invalid PNG Image"},
      {"empty.png", empty.Bytes, "ビットマップが空です"},
      {"short.png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A}, "ストリームからの読み込みエラー"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::filesystem::path out = folder_ / "never.png";
    const TRun run = Run(Write(c.Name, c.Bytes), out);
    EXPECT_NE(run.Status, 0);
    EXPECT_THAT(run.Output, testing::HasSubstr(c.Message));
    // A failed run must leave no output file behind.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  // A missing input fails as well, and the output names the file.
  const TRun missing = Run(folder_ / "no-such-file.png", folder_ / "never.png");
  EXPECT_NE(missing.Status, 0);
  EXPECT_THAT(missing.Output, testing::HasSubstr("no-such-file.png"));
}

// The tool's output replaces a file but never writes through a link at its name: the file the link
// names keeps its bytes, and the error says why.
TEST_F(ImageTool, AnOutputThatIsALinkIsRefusedAndItsTargetKept) {
  const std::filesystem::path kept = folder_ / "kept.txt", out = folder_ / "out.png";
  std::ofstream(kept, std::ios::binary) << "the user's own file\n";
  // out.png is a symbolic link to an existing text file.
  std::filesystem::create_symlink(kept, out);
  const TRun run = Run(Write("in.png", test::MakeIndexedPng(2, 2, Ramp(4, 1), Ramp(768, 1))), out);
  EXPECT_NE(run.Status, 0);
  // The tool must refuse the output and give the link as the reason.
  EXPECT_THAT(run.Output, testing::HasSubstr("symbolic link"));
  std::ifstream in(kept, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "the user's own file\n");
  // The link itself stays in place instead of being replaced by a file.
  EXPECT_TRUE(std::filesystem::is_symlink(out));
}

// A BMP colour table shorter than the indices it uses is padded with black so the PNG stays valid.
TEST(BitmapPng, ShortPalettesArePaddedToTheHighestIndex) {
  TGlimraBitmap bitmap;
  bitmap.Allocate(TGlimraPixelFormat::IndexedPacked, 3, 1, "unused");
  // Index 9 lies past the end of the two-entry colour table.
  bitmap.Pixels = {0, 1, 9};
  bitmap.Palette = {{10, 20, 30, 0}, {40, 50, 60, 0}};
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kelvast_bitmap_png_" + std::to_string(::getpid()) + ".png");
  WriteBitmapPng(bitmap, path.string());
  const TReadPng png = ReadWithLibpng(path);
  std::filesystem::remove(path);
  EXPECT_EQ(png.ColourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.Pixels, bitmap.Pixels);
  // The written palette is padded to the highest index plus one, which is 10 entries, and the
  // added entries are black.
  ASSERT_EQ(png.Palette.size(), 10u);
  EXPECT_EQ(png.Palette[1].blue, 60);
  EXPECT_EQ(png.Palette[9].red, 0);

  TGlimraBitmap none;
  // A default bitmap with nothing allocated is refused with EKelvastError, and no file is created.
  EXPECT_THROW(WriteBitmapPng(none, path.string()), EKelvastError);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace kelvast
