// File reading and pixel classification for the demo media tests.
#include "DemoMedia.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kelvast::demotest {

// Opened in binary mode so the bytes come back untranslated. A path that cannot be opened throws
// runtime_error naming the path, and an empty file gives an empty vector.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("missing " + path.string());
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TGlimraBitmap LoadPicture(const std::string& folder, const std::string& name) {
  TGlimraBitmap bitmap;
  LoadImageFile(bitmap, (ProjectDir() / folder / (name + ".png")).string());
  return bitmap;
}

// Byte x of row y is taken as the pixel, with no bounds check, so this reads 8-bit indexed bitmaps
// and callers must keep x and y inside the picture.
uint8_t IndexAt(const TGlimraBitmap& bitmap, int x, int y) { return bitmap.ScanLine(y)[x]; }

EHue HueAt(const TGlimraBitmap& bitmap, int x, int y) {
  const TGlimraPaletteEntry& c = bitmap.Palette.at(IndexAt(bitmap, x, y));
  int r = c.Red, g = c.Green, b = c.Blue;
  // The tests run in order on the palette colour, and Palette.at throws for an index past the
  // palette. For example, (139,90,43) has hi 139 and a spread of 96, fails the Green and Blue
  // tests, and is Brown because 139>90>43.
  int hi = std::max({r, g, b}), lo = std::min({r, g, b});
  if (hi < 40) return EHue::Dark;
  if (hi - lo < 24) return EHue::Grey;
  if (g >= r && g > b) return EHue::Green;
  if (b >= r && b >= g) return EHue::Blue;
  if (r > g && g > b) return EHue::Brown;
  return EHue::Other;
}

int CountIndex(const TGlimraBitmap& bitmap, int x, int y, int w, int h, uint8_t index) {
  int n = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) n += IndexAt(bitmap, i, j) == index;
  return n;
}

int CountDifferent(const TGlimraBitmap& bitmap, int x0, int y0, int x1, int y1, int w, int h) {
  int n = 0;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) n += IndexAt(bitmap, x0 + i, y0 + j) != IndexAt(bitmap, x1 + i, y1 + j);
  return n;
}

}  // namespace kelvast::demotest
