// The demo's pictures: sizes, format, and the layouts the player reads them by.
#include <gtest/gtest.h>

#include <set>

#include "DemoMedia.h"

namespace kelvast::demotest {
namespace {

struct TPictureCase {
  const char* Folder;
  const char* Name;
  int Width, Height;
  bool Opaque;  // drawn without transparency: no pixel may use index 0
};

const TPictureCase kPictures[] = {
    {"ChipSet", "World", 480, 256, false},   {"CharSet", "People", 288, 256, false},
    {"CharSet", "Villagers", 288, 256, false}, {"CharSet", "Objects", 288, 256, false},
    {"CharSet", "Vehicles", 288, 256, false}, {"FaceSet", "Heroes", 192, 192, false},
    {"FaceSet", "Villagers", 192, 192, false}, {"System", "Blue", 160, 80, false},
    {"Title", "Title", 320, 240, true},       {"GameOver", "GameOver", 320, 240, true},
    {"Panorama", "Sky", 320, 240, true},      {"Picture", "Crystal", 64, 80, false},
    {"Picture", "OldMap", 160, 120, false},
};

TEST(DemoPictures, EveryPictureIsAnEightBitIndexedPngOfItsSize) {
  for (const TPictureCase& c : kPictures) {
    SCOPED_TRACE(std::string(c.Folder) + "/" + c.Name);
    std::vector<uint8_t> bytes = ReadBytes(ProjectDir() / c.Folder / (std::string(c.Name) + ".png"));
    ASSERT_GE(bytes.size(), 33u);
    // IHDR straight after the signature: width, height, depth 8, colour type 3, not interlaced.
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(bytes[24], 8);
    EXPECT_EQ(bytes[25], 3);
    EXPECT_EQ(bytes[28], 0);

    TGlimraBitmap bitmap = LoadPicture(c.Folder, c.Name);
    EXPECT_EQ(bitmap.PixelFormat, TGlimraPixelFormat::Indexed8);
    EXPECT_EQ(bitmap.Width, c.Width);
    EXPECT_EQ(bitmap.Height, c.Height);
    std::set<uint8_t> used(bitmap.Pixels.begin(), bitmap.Pixels.end());
    if (c.Opaque) {
      EXPECT_EQ(used.count(0), 0u) << "index 0 would show through";
    }
    // A picture, not a flat fill: shading needs several colours.
    EXPECT_GE(used.size(), 8u);
  }
}

TEST(DemoPictures, PicturesShareOnePalette) {
  TGlimraBitmap chipset = LoadPicture("ChipSet", "World");
  for (const TPictureCase& c : kPictures) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(LoadPicture(c.Folder, c.Name).Palette, chipset.Palette);
  }
}

// Character sheets: 8 blocks of 4 facings x 3 patterns, each cell 24 x 32
// with a transparent top-left corner.
int CellPixels(const TGlimraBitmap& b, int character, int facing, int pattern) {
  int x = (character % 4) * 72 + pattern * 24, y = (character / 4) * 128 + facing * 32;
  return 24 * 32 - CountIndex(b, x, y, 24, 32, 0);
}

TEST(DemoPictures, CharacterSheetsFillTheirCells) {
  struct TSheet { const char* Name; int Characters; };
  for (TSheet s : {TSheet{"People", 8}, TSheet{"Villagers", 8}, TSheet{"Objects", 8}, TSheet{"Vehicles", 3}}) {
    SCOPED_TRACE(s.Name);
    TGlimraBitmap b = LoadPicture("CharSet", s.Name);
    for (int c = 0; c < 8; ++c)
      for (int f = 0; f < 4; ++f)
        for (int p = 0; p < 3; ++p) {
          int x = (c % 4) * 72 + p * 24, y = (c / 4) * 128 + f * 32;
          EXPECT_EQ(IndexAt(b, x, y), 0) << "cell corner of character " << c;
          if (c < s.Characters) {
            EXPECT_GT(CellPixels(b, c, f, p), 4) << c << " " << f << " " << p;
          } else {
            EXPECT_EQ(CellPixels(b, c, f, p), 0);
          }
        }
  }
}

TEST(DemoPictures, PeopleWalkAndFaceFourWays) {
  for (const char* name : {"People", "Villagers"}) {
    TGlimraBitmap b = LoadPicture("CharSet", name);
    for (int c = 0; c < 8; ++c) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(c));
      int bx = (c % 4) * 72, by = (c / 4) * 128;
      for (int f = 0; f < 4; ++f) {
        // The two stepping patterns differ from standing.
        EXPECT_GT(CountDifferent(b, bx, by + f * 32, bx + 24, by + f * 32, 24, 32), 0);
        EXPECT_GT(CountDifferent(b, bx + 48, by + f * 32, bx + 24, by + f * 32, 24, 32), 0);
      }
      // Up, right and down are different views; left mirrors right.
      EXPECT_GT(CountDifferent(b, bx + 24, by, bx + 24, by + 64, 24, 32), 8);
      EXPECT_GT(CountDifferent(b, bx + 24, by + 32, bx + 24, by + 64, 24, 32), 8);
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 24; ++x)
          ASSERT_EQ(IndexAt(b, bx + 24 + x, by + 32 + y), IndexAt(b, bx + 24 + 23 - x, by + 96 + y));
    }
  }
}

TEST(DemoPictures, ChestsAndDoorsOpenRowByRow) {
  TGlimraBitmap b = LoadPicture("CharSet", "Objects");
  for (int c : {0, 1, 2, 3}) {
    SCOPED_TRACE(c);
    int bx = (c % 4) * 72 + 24;
    // Down (closed), left, right and up (open) are four different steps.
    const int rows[4] = {2, 3, 1, 0};
    for (int k = 0; k + 1 < 4; ++k)
      EXPECT_GT(CountDifferent(b, bx, rows[k] * 32, bx, rows[k + 1] * 32, 24, 32), 4);
  }
}

TEST(DemoPictures, FaceSheetsHoldSixteenFacesOnTransparency) {
  for (const char* name : {"Heroes", "Villagers"}) {
    SCOPED_TRACE(name);
    TGlimraBitmap b = LoadPicture("FaceSet", name);
    std::set<std::vector<uint8_t>> seen;
    for (int f = 0; f < 16; ++f) {
      int x = (f % 4) * 48, y = (f / 4) * 48;
      EXPECT_EQ(IndexAt(b, x, y), 0) << f;
      EXPECT_GT(48 * 48 - CountIndex(b, x, y, 48, 48, 0), 800) << f;
      std::vector<uint8_t> cell;
      for (int j = 0; j < 48; ++j)
        for (int i = 0; i < 48; ++i) cell.push_back(IndexAt(b, x + i, y + j));
      EXPECT_TRUE(seen.insert(cell).second) << "face " << f << " repeats another";
    }
  }
}

TEST(DemoPictures, WindowSkinHasEveryPieceWhereTheWindowsReadIt) {
  TGlimraBitmap b = LoadPicture("System", "Blue");
  EXPECT_EQ(CountIndex(b, 0, 0, 32, 32, 0), 0) << "window background";
  EXPECT_GT(CountIndex(b, 40, 8, 16, 16, 0), 0) << "frame middle lets the background through";
  EXPECT_LT(CountIndex(b, 40, 8, 16, 8, 0), 128) << "up arrow";
  EXPECT_LT(CountIndex(b, 40, 16, 16, 8, 0), 128) << "down arrow";
  // Frame corners are drawn; the cursor's two frames differ so it can blink.
  EXPECT_NE(IndexAt(b, 33, 1), 0);
  EXPECT_NE(IndexAt(b, 62, 30), 0);
  EXPECT_GT(CountDifferent(b, 64, 0, 96, 0, 32, 32), 100);
  for (int kind = 0; kind < 4; ++kind) EXPECT_LT(CountIndex(b, 128, kind * 8, 8, 8, 0), 64) << "icon " << kind;
  EXPECT_NE(IndexAt(b, 16, 32), 0) << "text shadow colour";
  for (int d = 0; d <= 10; ++d) EXPECT_LT(CountIndex(b, 32 + d * 8, 32, 8, 16, 0), 128) << "digit " << d;
  EXPECT_LT(CountIndex(b, 128, 32, 16, 16, 0), 256) << "airship shadow";
  // Text colours: every glyph pixel position of every swatch has a colour.
  for (int c = 0; c < 20; ++c)
    EXPECT_EQ(CountIndex(b, (c % 10) * 16 + 2, 48 + (c / 10) * 16 + 4, 12, 12, 0), 0) << "colour " << c;
  // Normal text is light, disabled text is grey.
  const auto& normal = b.Palette[IndexAt(b, 4, 56)];
  EXPECT_GT(normal.Red + normal.Green + normal.Blue, 600);
  EXPECT_EQ(HueAt(b, 3 * 16 + 4, 56), EHue::Grey);
}

TEST(DemoPictures, PanoramaRepeatsSideways) {
  TGlimraBitmap b = LoadPicture("Panorama", "Sky");
  // Across the seam the picture changes no more than between any two
  // neighbouring columns inside it.
  int seam = 0, worst = 0;
  for (int y = 0; y < 240; ++y) seam += HueAt(b, 319, y) != HueAt(b, 0, y);
  for (int x = 0; x + 1 < 320; ++x) {
    int d = 0;
    for (int y = 0; y < 240; ++y) d += HueAt(b, x, y) != HueAt(b, x + 1, y);
    worst = std::max(worst, d);
  }
  EXPECT_LE(seam, worst);
}

TEST(DemoPictures, EventPicturesAreCutOutOnTransparency) {
  TGlimraBitmap crystal = LoadPicture("Picture", "Crystal");
  EXPECT_EQ(IndexAt(crystal, 0, 0), 0);
  EXPECT_NE(IndexAt(crystal, 32, 40), 0);
  TGlimraBitmap map = LoadPicture("Picture", "OldMap");
  EXPECT_EQ(IndexAt(map, 0, 0), 0) << "torn corner";
  EXPECT_NE(IndexAt(map, 80, 60), 0);
}

}  // namespace
}  // namespace kelvast::demotest
