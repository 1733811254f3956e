// The real game fonts: Shift-JIS to JIS arithmetic, glyph masks of known characters, the placeholder, a missing package.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/Errors.h"
#include "platform/SystemFont.h"

namespace kelvast {
namespace {

TEST(SystemFontCodes, ShiftJisPairsMapToJisRowAndCell) {
  struct {
    uint8_t Lead, Trail;
    uint16_t Jis;
  } cases[] = {
      {0x81, 0x40, 0x2121},  // ideographic space, row 1 cell 1
      {0x81, 0x7E, 0x215F},  // last cell before the skipped 0x7F
      {0x81, 0x80, 0x2160},  // first cell after it
      {0x81, 0x9E, 0x217E},  // cell 94 of the odd row
      {0x81, 0x9F, 0x2221},  // cell 1 of the even row
      {0x82, 0xA0, 0x2422},  // あ
      {0x83, 0x41, 0x2522},  // ア
      {0x88, 0x9F, 0x3021},  // 亜
      {0x8A, 0xBF, 0x3441},  // 漢
      {0x9F, 0xFC, 0x5E7E},  // last cell before the gap in lead bytes
      {0xE0, 0x40, 0x5F21},  // first cell after it
      {0xEA, 0xA4, 0x7426},  // the last character of the table
      {0xEF, 0xFC, 0x7E7E},  // the last position of the table
      {0x81, 0x7F, 0},       // not a trail byte
      {0x81, 0x3F, 0},
      {0x81, 0xFD, 0},
      {0xF0, 0x40, 0},       // user-defined area: no JIS position
      {0xFA, 0x40, 0},       // IBM extensions
      {0xA0, 0x40, 0},       // not a lead byte
  };
  for (const auto& c : cases)
    EXPECT_EQ(TSystemFont::ShiftJisToJis(c.Lead, c.Trail), c.Jis) << std::hex << int{c.Lead} << " " << int{c.Trail};
}

TEST(SystemFontMissing, AMissingFontNamesThePackage) {
  try {
    TSystemFont font("/nonexistent/fonts");
    FAIL() << "opened fonts from a folder that does not exist";
  } catch (const EKelvastError& error) {
    EXPECT_NE(std::string(error.what()).find("xfonts-shinonome"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("shnmk12"), std::string::npos) << error.what();
  }
}

class SystemFontGlyphs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    try {
      font_ = std::make_unique<TSystemFont>();
    } catch (const EKelvastError& error) {
      skipReason_ = error.what();
    }
  }
  static void TearDownTestSuite() { font_.reset(); }
  void SetUp() override {
    if (!font_) GTEST_SKIP() << "game fonts not installed: " << skipReason_;
  }
  static int32_t InkCount(const TGlyphMask& mask) {
    int32_t n = 0;
    for (int32_t y = 0; y < TGlyphMask::kHeight; ++y)
      for (int32_t x = 0; x < 16; ++x) n += ((mask.Rows[static_cast<size_t>(y)] >> x) & 1u) != 0 ? 1 : 0;
    return n;
  }
  // Ink outside the first `width` columns.
  static bool InkBeyond(const TGlyphMask& mask, int32_t width) {
    for (uint16_t row : mask.Rows)
      if ((row >> width) != 0) return true;
    return false;
  }

  static std::unique_ptr<TSystemFont> font_;
  static std::string skipReason_;
};
std::unique_ptr<TSystemFont> SystemFontGlyphs::font_;
std::string SystemFontGlyphs::skipReason_;

TEST_F(SystemFontGlyphs, KnownCharactersHaveInkOfTheRightSize) {
  struct {
    const char* Character;
    int32_t Width;
  } cases[] = {
      {"A", 6}, {"g", 6}, {"5", 6}, {"\xb1", 6},  // ｱ half-width katakana
      {"\x82\xa0", 12},                           // あ
      {"\x83\x41", 12},                           // ア
      {"\x8a\xbf", 12},                           // 漢
      {"\x82\x60", 12},                           // Ａ full-width
  };
  for (const auto& c : cases) {
    for (int32_t choice : {0, 1}) {
      const TGlyphMask mask = font_->RenderCharacter(c.Character, choice);
      EXPECT_EQ(mask.Width, c.Width) << c.Character;
      EXPECT_GT(InkCount(mask), 5) << c.Character;
      EXPECT_FALSE(InkBeyond(mask, c.Width)) << c.Character;
    }
  }
  EXPECT_EQ(InkCount(font_->RenderCharacter(" ", 0)), 0);
  EXPECT_EQ(InkCount(font_->RenderCharacter("\x81\x40", 0)), 0);  // ideographic space
}

TEST_F(SystemFontGlyphs, LatinLettersSitOnTheCommonBaseline) {
  // "A" is a capital: ink on the baseline row 9 and none on the two descender rows.
  const TGlyphMask a = font_->RenderCharacter("A", 0);
  EXPECT_NE(a.Rows[9], 0);
  EXPECT_EQ(a.Rows[10], 0);
  EXPECT_EQ(a.Rows[11], 0);
  // "g" hangs below it; "_" lies lowest of all.
  const TGlyphMask g = font_->RenderCharacter("g", 0);
  EXPECT_NE(g.Rows[10] | g.Rows[11], 0);
  const TGlyphMask underscore = font_->RenderCharacter("_", 0);
  for (int32_t y = 0; y < 9; ++y) EXPECT_EQ(underscore.Rows[static_cast<size_t>(y)], 0) << y;
}

TEST_F(SystemFontGlyphs, GothicAndMinchoDifferForKana) {
  // The 12-dot Mincho face draws its own kana; most kanji are shared with the Gothic one.
  const TGlyphMask gothic = font_->RenderCharacter("\x82\xa0", 0);  // あ
  const TGlyphMask mincho = font_->RenderCharacter("\x82\xa0", 1);
  const TGlyphMask mincho2 = font_->RenderCharacter("\x82\xa0", 7);  // any non-zero choice is Mincho
  EXPECT_NE(gothic.Rows, mincho.Rows);
  EXPECT_EQ(mincho.Rows, mincho2.Rows);
  // One-byte characters have one face.
  EXPECT_EQ(font_->RenderCharacter("A", 0).Rows, font_->RenderCharacter("A", 1).Rows);
}

TEST_F(SystemFontGlyphs, CharactersWithoutAGlyphGetTheVisiblePlaceholder) {
  const char* missing[] = {
      "\x87\x40",  // ① NEC special row 13
      "\xfa\x40",  // IBM extension
      "\xf0\x40",  // user-defined
      "\x81\x7f",  // bad trail byte
      "\x80",      // bytes that are no character
      "\xa0",
      "\xfd",
  };
  for (const char* m : missing) {
    const TGlyphMask mask = font_->RenderCharacter(m, 0);
    const int32_t width = std::string_view(m).size() == 2 ? 12 : 6;
    EXPECT_EQ(mask.Rows, TSystemFont::Placeholder(width).Rows) << std::hex << int{static_cast<uint8_t>(m[0])};
    EXPECT_GT(InkCount(mask), 10);
  }
  // Rendering again gives the same mask (served from the cache).
  EXPECT_EQ(font_->RenderCharacter("\x82\xa0", 0).Rows, font_->RenderCharacter("\x82\xa0", 0).Rows);
}

}  // namespace
}  // namespace kelvast
