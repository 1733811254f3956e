// The demo game's one colour table: named ramps of shades shared by every picture.
#pragma once

#include <cstdint>

#include "common/IndexedImage.h"

namespace kelvast::demo {

// A run of palette entries from dark (0) to light (Count - 1).
struct TRamp {
  uint8_t First = 0;
  uint8_t Count = 1;
  // Shade i, clamped into the ramp.
  uint8_t operator[](int i) const {
    if (i < 0) i = 0;
    if (i >= Count) i = Count - 1;
    return static_cast<uint8_t>(First + i);
  }
  uint8_t Darkest() const { return First; }
  uint8_t Lightest() const { return static_cast<uint8_t>(First + Count - 1); }
};

// Every ramp of the demo's pictures. Index 0 is the transparent colour.
struct TPalette {
  TColorTable Table{};
  uint8_t Outline = 0;  // the near-black line around sprites and shapes
  TRamp Grey, Grass, Leaf, Dirt, Wood, Sand, Stone, Water, RoofRed, RoofBlue, Skin;
  TRamp HairBrown, HairBlond, HairRed, HairDark, ClothBlue, ClothRed, ClothGreen;
  TRamp ClothPurple, Gold, Cream, Pink, Sky, Fire, Window, Rock, Night, Plaster, Brick;
};

// The palette, built once on first use; every call returns the same table.
const TPalette& Colors();

}  // namespace kelvast::demo
