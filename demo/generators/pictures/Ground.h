// Ground textures of the chipset: the colour of one pixel of grass, dirt, sand, paving, floors, water.
#pragma once

#include <cstdint>

namespace kelvast::demo {

// Textures repeat every 16 pixels, so neighbouring tiles of the same ground
// join without seams whatever piece of the chipset they come from.
enum class EGround {
  Grass,
  TallGrass,
  Dirt,
  Sand,
  Cobble,
  WoodFloor,
  StoneFloor,
  CaveFloor,
  Rock,
  Field,  // tilled soil
};

// The colour index of ground g at pixel (x, y) of the sheet.
uint8_t GroundPixel(EGround g, int x, int y);

// Water surfaces; frame is the animation frame 0..2.
uint8_t ShallowWaterPixel(int x, int y, int frame);
uint8_t DeepWaterPixel(int x, int y, int frame);

}  // namespace kelvast::demo
