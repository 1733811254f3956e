// Draws the player's three start-up logos (320 x 240, 8-bit) and writes them as KVZ data in a C++ source.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/TextCodec.h"
#include "platform/SystemFont.h"

namespace {

// The logos' fixed size. It is written into each KVZ header and sizes the pixel buffer.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct TLogo {
  // 256 RGB entries, three bytes each, all black until SetColor. Index 0 stays black in every
  // logo.
  std::array<uint8_t, 768> Palette{};
  // One palette index per pixel, row by row, starting as index 0.
  std::vector<uint8_t> Pixels = std::vector<uint8_t>(kWidth * kHeight, 0);

  void SetColor(int index, int r, int g, int b) {
    Palette[index * 3] = static_cast<uint8_t>(r);
    Palette[index * 3 + 1] = static_cast<uint8_t>(g);
    Palette[index * 3 + 2] = static_cast<uint8_t>(b);
  }
  void Put(int x, int y, uint8_t index) {
    // Off-screen points are dropped silently, so text, stars and fills may run past the edges.
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) Pixels[y * kWidth + x] = index;
  }
  void Fill(int x0, int y0, int w, int h, uint8_t index) {
    // Goes through Put, so only the visible part of a rectangle is painted.
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) Put(x, y, index);
  }
};

// Text in the game's own 12-dot font, each font pixel drawn as a scale x scale block,
// with a one-block shadow; centred on cx when centred is set.
int DrawText(TLogo& logo, int x, int y, std::string_view utf8, int scale, uint8_t ink, uint8_t shadow, bool centred) {
  // The logos are drawn once per build; opening the faces per text costs nothing that matters.
  const kelvast::TSystemFont font;
  // The font takes CP932 bytes, so the text is converted first.
  std::string bytes = kelvast::Utf8ToCp932(utf8);
  std::vector<std::pair<std::string, int>> characters;
  int width = 0;
  for (size_t i = 0; i < bytes.size();) {
    auto b = static_cast<uint8_t>(bytes[i]);
    // A CP932 lead byte (0x81–0x9F or 0xE0–0xFC) with a following byte makes a two-byte character.
    // A lead byte at the very end is taken alone.
    size_t n = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < bytes.size() ? 2 : 1;
    // Each byte advances 6 font dots, so a two-byte character is 12 dots wide and a one-byte
    // character 6.
    characters.emplace_back(bytes.substr(i, n), static_cast<int>(n) * 6);
    width += static_cast<int>(n) * 6 * scale;
    i += n;
  }
  // The width is summed before drawing so centred text can start half of it to the left. For
  // example, "KELVAST" at scale 4 is 7 × 6 × 4 = 168 wide and starts at 160 − 84 = 76.
  int pen = centred ? x - width / 2 : x;
  for (const auto& [character, advance] : characters) {
    auto mask = font.RenderCharacter(character, 0);
    for (int gy = 0; gy < 12; ++gy)
      for (int gx = 0; gx < mask.Width; ++gx) {
        if (!mask.Ink(gx, gy)) continue;
        // Index 0 as shadow means no shadow. The shadow block is offset by scale/2 + 1 both ways:
        // 3 pixels at scale 4, 1 at scale 1.
        if (shadow) logo.Fill(pen + gx * scale + scale / 2 + 1, y + gy * scale + scale / 2 + 1, scale, scale, shadow);
        logo.Fill(pen + gx * scale, y + gy * scale, scale, scale, ink);
      }
    pen += advance * scale;
  }
  // The pen position after the last character.
  return pen;
}

// A vertical gradient over palette entries first..first+count-1.
void Gradient(TLogo& logo, int first, int count, std::array<int, 3> top, std::array<int, 3> bottom) {
  for (int k = 0; k < count; ++k) {
    // t runs from 0 at the first entry to 1 at the last. A single entry takes the top colour.
    double t = count > 1 ? k / double(count - 1) : 0;
    logo.SetColor(first + k, static_cast<int>(top[0] + (bottom[0] - top[0]) * t),
                  static_cast<int>(top[1] + (bottom[1] - top[1]) * t), static_cast<int>(top[2] + (bottom[2] - top[2]) * t));
  }
  // Each row takes entry first + y × count / 240. With 64 entries, row 0 uses 16 and row 239 uses
  // 16 + 63 = 79, so each entry covers about 3.75 rows.
  for (int y = 0; y < kHeight; ++y) logo.Fill(0, y, kWidth, 1, static_cast<uint8_t>(first + y * count / kHeight));
}

// A five-pointed star of radius r at (cx, cy).
void Star(TLogo& logo, int cx, int cy, double r, uint8_t index) {
  for (int y = cy - static_cast<int>(r); y <= cy + r; ++y)
    for (int x = cx - static_cast<int>(r); x <= cx + r; ++x) {
      double dx = x - cx, dy = y - cy;
      double d = std::hypot(dx, dy);
      // Shifting the angle by a quarter turn makes it 0 straight above the centre, since y grows
      // downwards.
      double a = std::atan2(dy, dx) + M_PI / 2;
      // Five periods per turn. The absolute value mirrors the left half onto the right.
      double wave = std::fmod(std::fabs(a) * 5 / (2 * M_PI), 1.0);
      // The radius swings between r (wave 0, a tip) and 0.45 r (wave 0.5, a notch). With r = 26,
      // tips reach 26 pixels and notches 11.7.
      double edge = r * (0.45 + 0.55 * std::fabs(wave - 0.5) * 2);
      if (d <= edge) logo.Put(x, y, index);
    }
}

TLogo LogoPlayer() {
  TLogo logo;
  // The gradient occupies entries 16–79, clear of the text and star colours 1–4.
  Gradient(logo, 16, 64, {8, 12, 40}, {40, 24, 72});
  logo.SetColor(1, 255, 214, 90);
  logo.SetColor(2, 20, 10, 30);
  logo.SetColor(3, 230, 230, 250);
  logo.SetColor(4, 150, 150, 200);
  // Sixty scattered dots confined to the top 150 rows; the multipliers spread them across the
  // width.
  for (int k = 0; k < 60; ++k) logo.Put((k * 97 + 13) % kWidth, (k * 53 + 7) % 150, 3);
  Star(logo, 160, 70, 26, 1);
  DrawText(logo, 160, 110, "KELVAST", 4, 3, 2, true);
  DrawText(logo, 160, 172, "ケルヴァスト  プレイヤー", 1, 1, 2, true);
  DrawText(logo, 160, 196, "a player for Linux", 1, 4, 0, true);
  return logo;
}

TLogo LogoLibraries() {
  TLogo logo;
  Gradient(logo, 16, 64, {10, 30, 20}, {20, 60, 40});
  logo.SetColor(1, 250, 250, 240);
  logo.SetColor(2, 5, 15, 10);
  logo.SetColor(3, 170, 230, 170);
  DrawText(logo, 160, 40, "Made with", 2, 3, 2, true);
  const char* lines[] = {"SDL2  FluidSynth  libsndfile", "speexdsp  FreeType  zlib  libpng"};
  DrawText(logo, 160, 100, lines[0], 1, 1, 2, true);
  DrawText(logo, 160, 124, lines[1], 1, 1, 2, true);
  DrawText(logo, 160, 180, "free software, with thanks", 1, 3, 0, true);
  return logo;
}

TLogo LogoFonts() {
  TLogo logo;
  Gradient(logo, 16, 64, {50, 20, 10}, {90, 50, 20});
  logo.SetColor(1, 255, 240, 210);
  logo.SetColor(2, 25, 10, 5);
  logo.SetColor(3, 255, 200, 120);
  DrawText(logo, 160, 50, "東雲フォント", 3, 1, 2, true);
  DrawText(logo, 160, 110, "Shinonome bitmap fonts (public domain)", 1, 3, 2, true);
  DrawText(logo, 160, 134, "General MIDI sounds: TimGM6mb", 1, 3, 2, true);
  DrawText(logo, 160, 190, "Press Enter to skip", 1, 1, 0, true);
  return logo;
}

std::vector<uint8_t> EncodeKvz(const TLogo& logo) {
  // The packed data is the 768-byte palette followed by the 76800 pixel bytes.
  std::vector<uint8_t> raw(logo.Palette.begin(), logo.Palette.end());
  raw.insert(raw.end(), logo.Pixels.begin(), logo.Pixels.end());
  // compressBound gives the largest size zlib may need. compress2 then lowers `size` to the bytes
  // actually used, and the vector is trimmed to it.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(size);
  if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) throw std::runtime_error("zlib");
  packed.resize(size);
  // A "KVZ1" tag, then width and height as little-endian 16-bit values. For example, 320 is stored
  // as 0x40, 0x01.
  std::vector<uint8_t> file = {'K', 'V', 'Z', '1', kWidth & 0xFF, kWidth >> 8, kHeight & 0xFF, kHeight >> 8};
  file.insert(file.end(), packed.begin(), packed.end());
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the C++ file to write.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_logos OUT.cpp\n");
    return 2;
  }
  try {
    std::ofstream out(argv[1]);
    out << "// Generated by assets/make_logos: the three start-up logos as KVZ data.\n"
           "#include \"scenes/LogoResources.h\"\n\nnamespace kelvast {\nnamespace {\n";
    // Array order sets the resource numbers: kLogo1/"LOGO1" is the player logo, 2 the libraries, 3
    // the fonts.
    TLogo logos[] = {LogoPlayer(), LogoLibraries(), LogoFonts()};
    for (int k = 0; k < 3; ++k) {
      auto bytes = EncodeKvz(logos[k]);
      out << "const uint8_t kLogo" << k + 1 << "[] = {";
      // Bytes are written as decimal numbers, 24 to a line; a new line starts before every 24th
      // byte.
      for (size_t i = 0; i < bytes.size(); ++i) out << (i % 24 ? "" : "\n  ") << int(bytes[i]) << ',';
      out << "\n};\n";
    }
    // Names other than LOGO1–LOGO3 get an empty span.
    out << "}  // namespace\n\nstd::span<const uint8_t> LogoResource(std::string_view name) {\n"
           "  if (name == \"LOGO1\") return kLogo1;\n  if (name == \"LOGO2\") return kLogo2;\n"
           "  if (name == \"LOGO3\") return kLogo3;\n  return {};\n}\n\n}  // namespace kelvast\n";
    // Checked once after all writes. A file that could not be opened or written fails here and
    // exits with code 1.
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_logos: %s\n", e.what());
    return 1;
  }
  return 0;
}
