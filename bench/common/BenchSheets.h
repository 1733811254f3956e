// Pictures for the drawing benchmarks: a chipset and character sheets with random
// colours and the see-through parts real ones have.
#pragma once

#include <cstdint>
#include <random>

#include "graphics/GR_ChipSet.h"
#include "graphics/GlimraSheet.h"

namespace kelvast::bench {

inline void FillPalette(TGlimraSheet& sheet, uint32_t seed) {
  std::mt19937 random(seed);
  for (int32_t i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                          static_cast<uint8_t>(random()));
  sheet.UpdateColorTable();
}

// Opaque ground kinds; each upper tile one round object on a see-through ground, like a real chipset.
inline TGlimraSheet ChipSetSheet() {
  TGlimraSheet sheet;
  sheet.SetSize(TQelChipSetGraphic::kSheetWidth, TQelChipSetGraphic::kSheetHeight);
  std::mt19937 random(1);
  for (int32_t y = 0; y < sheet.Height(); ++y)
    for (int32_t x = 0; x < sheet.Width(); ++x) sheet.ScanLine(y)[x] = static_cast<uint8_t>(1 + random() % 255);
  for (int32_t t = 0; t < 144; ++t) {
    const TPoint origin = TQelChipSetGraphic::UpperTileOrigin(t);
    const int32_t radius = 3 + t % 6;
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 16; ++x)
        if ((2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15) > 4 * radius * radius)
          sheet.ScanLine(origin.Y + y)[origin.X + x] = 0;
  }
  FillPalette(sheet, 2);
  return sheet;
}

// Characters 24 x 32 with see-through margins.
inline TGlimraSheet CharSetSheet(uint32_t seed) {
  TGlimraSheet sheet;
  sheet.SetSize(288, 256);
  std::mt19937 random(seed);
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 288; ++x)
      sheet.ScanLine(y)[x] = (x % 24 < 4 || x % 24 >= 20) ? 0 : static_cast<uint8_t>(1 + random() % 255);
  FillPalette(sheet, seed + 1);
  return sheet;
}

}  // namespace kelvast::bench
