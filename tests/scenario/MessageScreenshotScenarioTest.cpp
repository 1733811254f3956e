// A message as the player shows it: the game's own window skin, Japanese and Latin text in the real
// 12-dot fonts, a colour code and a face, checked glyph by glyph on a screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../graphics/ImageBuilders.h"
#include "Scenario.h"
#include "data/Errors.h"
#include "data/Stream.h"
#include "data/TextCodec.h"
#include "graphics/GlimraBitmap.h"
#include "graphics/GlimraPng.h"
#include "platform/SystemFont.h"

namespace kelvast::scenario {
namespace {

namespace fs = std::filesystem;

enum : uint8_t { kClear = 0, kWindowBlue = 1, kWhite = 2, kRed = 3, kShadowGreen = 4, kFaceYellow = 5 };

std::vector<uint8_t> Palette() {
  std::vector<uint8_t> rgb(768, 0);
  auto set = [&rgb](int index, uint8_t r, uint8_t g, uint8_t b) {
    rgb[static_cast<size_t>(index) * 3] = r;
    rgb[static_cast<size_t>(index) * 3 + 1] = g;
    rgb[static_cast<size_t>(index) * 3 + 2] = b;
  };
  set(kWindowBlue, 0, 0, 128);
  set(kWhite, 255, 255, 255);
  set(kRed, 255, 0, 0);
  set(kShadowGreen, 0, 96, 0);
  set(kFaceYellow, 255, 255, 0);
  return rgb;
}

void WritePng(const fs::path& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels) {
  const auto png = test::MakeIndexedPng(width, height, pixels, Palette());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// A plain blue window (background and frame), text colour 0 white, colour 4 red, a green shadow.
std::vector<uint8_t> Skin() {
  std::vector<uint8_t> pixels(160 * 80, kClear);
  auto at = [&pixels](int x, int y) -> uint8_t& { return pixels[static_cast<size_t>(y * 160 + x)]; };
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) at(x, y) = kWindowBlue;
  for (int y = 48; y < 64; ++y)
    for (int x = 0; x < 16; ++x) {
      at(x, y) = kWhite;
      at(64 + x, y) = kRed;
    }
  at(16, 32) = kShadowGreen;
  return pixels;
}

// A face-set of sixteen 48 x 48 yellow faces.
std::vector<uint8_t> Faces() { return std::vector<uint8_t>(192 * 192, kFaceYellow); }

json Line(int code, int indent, std::vector<int> params, const std::string& text = "") {
  return json::array({code, indent, text, params});
}

struct TRgb {
  int R, G, B;
  bool White() const { return R > 200 && G > 200 && B > 200; }
  bool Red() const { return R > 200 && G < 80 && B < 80; }
  bool Yellow() const { return R > 200 && G > 200 && B < 80; }
};

class TShot {
 public:
  explicit TShot(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TByteReader reader(bytes);
    DecodePng(bitmap_, reader);
  }
  int32_t Width() const { return bitmap_.Width; }
  TRgb At(int32_t x, int32_t y) const {
    const uint8_t* p = bitmap_.ScanLine(y) + 3 * x;  // blue, green, red
    return {p[2], p[1], p[0]};
  }

 private:
  TGlimraBitmap bitmap_;
};

// The places of `glyph`'s 12 rows at (x, y) whose look differs from what its mask says.
int32_t GlyphMismatches(const TShot& shot, const TGlyphMask& glyph, int32_t x, int32_t y, bool (TRgb::*ink)() const) {
  int32_t wrong = 0;
  for (int32_t i = 0; i < TGlyphMask::kHeight; ++i)
    for (int32_t j = 0; j < glyph.Width; ++j) wrong += glyph.Ink(j, i) != (shot.At(x + j, y + i).*ink)() ? 1 : 0;
  return wrong;
}

int32_t InkCount(const TGlyphMask& glyph) {
  int32_t n = 0;
  for (int32_t i = 0; i < TGlyphMask::kHeight; ++i)
    for (int32_t j = 0; j < glyph.Width; ++j) n += glyph.Ink(j, i) ? 1 : 0;
  return n;
}

TEST(MessageScreenshot, JapaneseAndLatinGlyphsOfTheGameFontsColourAndFace) {
  std::unique_ptr<TSystemFont> font;
  try {
    font = std::make_unique<TSystemFont>();
  } catch (const EKelvastError& error) {
    GTEST_SKIP() << "game fonts not installed: " << error.what();
  }
  const std::string north = Utf8ToCp932("\xE5\x8C\x97");  // 北
  const std::string toward = Utf8ToCp932("\xE3\x81\xB8");  // へ
  const TGlyphMask glyphs[] = {font->RenderCharacter("G", 0), font->RenderCharacter("o", 0),
                               font->RenderCharacter(north, 0), font->RenderCharacter(toward, 0)};
  const int32_t advance[] = {0, 6, 18, 30};  // "Go " then two 12-dot characters
  const TGlyphMask red = font->RenderCharacter("R", 0);
  for (const TGlyphMask& glyph : glyphs) ASSERT_GT(InkCount(glyph), 5);

  struct Case {
    const char* what;
    bool face;
    int32_t textX;  // where the first character of a line begins on the screen
  } cases[] = {{"without a face", false, 8}, {"with a face on the left", true, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TScenario game(std::string("shot-") + (c.face ? "face" : "plain"));
    game.WriteSource("Database.json", HeroDatabase({{"TQelSystem", {{"StartParty", json::array({1})},
                                                                     {"SystemGraphic", "Skin"}}}}));
    game.WriteSource("MapTree.json", MapTreeStartingAt(1, 5, 7));
    json script = json::array();
    if (c.face) script.push_back(Line(10130, 0, {0, 0, 0}, "Faces"));
    script.push_back(Line(10110, 0, {}, "Go \xE5\x8C\x97\xE3\x81\xB8"));
    script.push_back(Line(20110, 0, {}, "\\C[4]R"));
    script.push_back(Line(0, 0, {}));
    json page = {{"Id", 1}, {"Trigger", 3}, {"Script", script}};
    json event = {{"Id", 1}, {"Name", "Speaker"}, {"X", 2}, {"Y", 2}, {"Pages", json::array({page})}};
    game.WriteSource("Map0001.json", PlainMap(json::array({event})));
    game.WriteIni();
    fs::create_directories(game.Path("media"));
    WritePng(game.Path("media") / "Skin.png", 160, 80, Skin());
    WritePng(game.Path("media") / "Faces.png", 192, 192, Faces());
    game.AddMedia(game.Path("media") / "Skin.png", "System");
    game.AddMedia(game.Path("media") / "Faces.png", "FaceSet");
    ASSERT_EQ(game.Build(), 0);

    const fs::path path = game.Path("message.png");
    auto run = game.Play({"--frames", "300", "--screenshot", "290:" + path.string(), "TestPlay"}, "90 decision\n");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(run.State["TQelgScripter"].value("WaitingMessage", 0), 1) << "the message is up";
    const TShot shot(path);
    ASSERT_EQ(shot.Width(), 320);

    // The window sits at the bottom (y 160); a line's glyph cells start 10 pixels below its top.
    for (size_t k = 0; k < std::size(glyphs); ++k) {
      EXPECT_EQ(GlyphMismatches(shot, glyphs[k], c.textX + advance[k], 170, &TRgb::White), 0) << "glyph " << k;
    }
    EXPECT_EQ(GlyphMismatches(shot, red, c.textX, 186, &TRgb::Red), 0) << "the second line in colour 4";
    // The face: 48 x 48 at (16, 176) when shown, the window's blue there otherwise.
    EXPECT_EQ(shot.At(40, 200).Yellow(), c.face);
    EXPECT_EQ(shot.At(16, 176).Yellow(), c.face);
    EXPECT_FALSE(shot.At(64, 200).Yellow());
  }
}

}  // namespace
}  // namespace kelvast::scenario
