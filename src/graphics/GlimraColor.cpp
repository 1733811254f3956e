// The sine tables and a sheet's colour arithmetic: the colour table and the hue rotation of its palette.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "graphics/GlimraSheet.h"

namespace kelvast {

namespace {

struct TSineTables {
  std::array<double, 256> Sin{};
  std::array<double, 256> Cos{};
  TSineTables() {
    for (int i = 0; i < 256; ++i) {
      Sin[static_cast<size_t>(i)] = std::sin(i * std::numbers::pi / 128);
      Cos[static_cast<size_t>(i)] = std::cos(i * std::numbers::pi / 128);
    }
  }
};

const TSineTables& SineTables() {
  static const TSineTables tables;
  return tables;
}

// Tones and saturations of the two controls add; the sum is kept to 0..200.
int64_t CombinedPercent(int32_t a, int32_t b) { return std::clamp<int64_t>(int64_t{a} + b - 100, 0, 200); }

// Moves a channel towards its maximum (percent above 100) or towards black (below 100).
int64_t Lighten(int64_t c, int64_t percent, int64_t maximum) {
  if (percent > 100) return c + (percent - 100) * (maximum - c) / 100;
  if (percent < 100) return c * percent / 100;
  return c;
}

int64_t Flash(int64_t c, int64_t flash, int64_t level) { return (level * flash + (32 - level) * c) / 32; }

}  // namespace

double Sin256(int32_t angle) { return SineTables().Sin[static_cast<uint32_t>(angle) & 255u]; }
double Cos256(int32_t angle) { return SineTables().Cos[static_cast<uint32_t>(angle) & 255u]; }

void TGlimraSheet::UpdateColorTable() {
  const int64_t toneRed = CombinedPercent(Color1.Red(), Color2.Red());
  const int64_t toneGreen = CombinedPercent(Color1.Green(), Color2.Green());
  const int64_t toneBlue = CombinedPercent(Color1.Blue(), Color2.Blue());
  const int64_t saturation = CombinedPercent(Color1.Saturation(), Color2.Saturation());
  const TGlimraColorControl* flashes[2] = {&Color1, &Color2};
  const int64_t brightness = brightness_;

  // Tone, the two flashes and brightness each work on one channel alone, so
  // they are worked out once per channel value (32, 64 and 32 of them) and
  // only the saturation, which mixes the channels, is done per entry.
  // Values from callers outside the usual ranges must not spill into the
  // neighbouring channel; within them the final clamps change nothing.
  auto channelAfterSaturation = [&](int64_t c, int64_t tone, int64_t maximum, int32_t (TGlimraColorControl::*flash)() const,
                                    int64_t flashScale) {
    c = Lighten(c, tone, maximum);
    for (const TGlimraColorControl* control : flashes) {
      const int64_t level = control->FlashLevel();
      if (level > 0) c = Flash(c, flashScale * (control->*flash)(), level);
    }
    return std::clamp<int64_t>(Lighten(c, brightness, maximum), 0, maximum);
  };
  std::array<uint16_t, 32> redPart{};
  std::array<uint16_t, 64> greenPart{};
  std::array<uint16_t, 32> bluePart{};
  for (int64_t c = 0; c < 32; ++c) {
    redPart[static_cast<size_t>(c)] =
        Pixel565(static_cast<uint32_t>(channelAfterSaturation(c, toneRed, 31, &TGlimraColorControl::FlashRed, 1)), 0, 0);
    bluePart[static_cast<size_t>(c)] =
        Pixel565(0, 0, static_cast<uint32_t>(channelAfterSaturation(c, toneBlue, 31, &TGlimraColorControl::FlashBlue, 1)));
  }
  for (int64_t c = 0; c < 64; ++c)
    greenPart[static_cast<size_t>(c)] = Pixel565(
        0, static_cast<uint32_t>(channelAfterSaturation(c, toneGreen, 63, &TGlimraColorControl::FlashGreen, 2)), 0);

  for (size_t i = 0; i < 256; ++i) {
    int64_t r = palette_[i].Red >> 3;
    int64_t g = palette_[i].Green >> 2;
    int64_t b = palette_[i].Blue >> 3;

    const int64_t gray = (3 * r + 3 * g + b) / 10;
    if (saturation < 100) {
      r = ((100 - saturation) * gray + saturation * r) / 100;
      g = ((100 - saturation) * 2 * gray + saturation * g) / 100;
      b = ((100 - saturation) * gray + saturation * b) / 100;
    } else if (saturation > 100) {
      const int64_t r2 = 3 * r - 2 * gray;
      const int64_t g2 = 3 * g - 4 * gray;
      const int64_t b2 = 3 * b - 2 * gray;
      r = std::clamp<int64_t>(((200 - saturation) * r + (saturation - 100) * r2) / 100, 0, 31);
      g = std::clamp<int64_t>(((200 - saturation) * g + (saturation - 100) * g2) / 100, 0, 63);
      b = std::clamp<int64_t>(((200 - saturation) * b + (saturation - 100) * b2) / 100, 0, 31);
    }
    // Saturation keeps every channel within its range: a mix of the channel and its grey.
    colorTable_[i] = static_cast<uint16_t>(redPart[static_cast<size_t>(r)] | greenPart[static_cast<size_t>(g)] |
                                           bluePart[static_cast<size_t>(b)]);
  }
}

void TGlimraSheet::ShiftHue(int32_t degrees) {
  // The way through whole degrees is lossy, so no turn leaves the palette as it is.
  for (size_t i = 1; i < 256 && degrees != 0; ++i) {
    TGlimraPaletteEntry& entry = palette_[i];
    const int32_t red = entry.Red;
    const int32_t green = entry.Green;
    const int32_t blue = entry.Blue;
    const int32_t maximum = std::max({red, green, blue});
    const int32_t minimum = std::min({red, green, blue});
    const int32_t delta = maximum - minimum;
    const int32_t value = maximum;
    const int32_t saturation = maximum == 0 ? 0 : delta * 255 / maximum;

    double hue = 0;
    if (saturation != 0) {
      if (red == maximum)
        hue = 60.0 * (static_cast<double>(green - blue) / delta);
      else if (green == maximum)
        hue = 60.0 * (static_cast<double>(blue - red) / delta + 2);
      else
        hue = 60.0 * (static_cast<double>(red - green) / delta + 4);
      if (hue < 0) hue += 360;
    }
    // A negative turn wraps to its positive equivalent rather than leaving the six sectors.
    int64_t turned = static_cast<int64_t>(std::nearbyint(hue + degrees)) % 360;
    if (turned < 0) turned += 360;
    hue = static_cast<double>(turned);

    double outRed = value;
    double outGreen = value;
    double outBlue = value;
    if (saturation > 0) {
      const double level = static_cast<double>(saturation) * value / 255;
      const double p = value - level;
      const int32_t sector = static_cast<int32_t>(hue / 60);
      const double fraction = hue / 60 - sector;
      const double m = std::nearbyint(fraction * level);
      const double v = value;
      switch (sector) {
        case 0: outRed = v, outGreen = p + m, outBlue = p; break;
        case 1: outRed = v - m, outGreen = v, outBlue = p; break;
        case 2: outRed = p, outGreen = v, outBlue = p + m; break;
        case 3: outRed = p, outGreen = v - m, outBlue = v; break;
        case 4: outRed = p + m, outGreen = p, outBlue = v; break;
        case 5: outRed = v, outGreen = p, outBlue = v - m; break;
        default: break;
      }
    }
    auto toByte = [](double c) { return static_cast<uint8_t>(std::clamp(std::nearbyint(c), 0.0, 255.0)); };
    entry = TGlimraPaletteEntry{toByte(outRed), toByte(outGreen), toByte(outBlue), 0};
  }
  UpdateColorTable();
}

}  // namespace kelvast
