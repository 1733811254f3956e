// Ground and water textures built from tileable noise and small hashed details.
#include "pictures/Ground.h"

#include <algorithm>
#include <cmath>

#include "common/Paint.h"
#include "common/Palette.h"

namespace kelvast::demo {

namespace {

constexpr double kPi = 3.14159265358979323846;

int Mod16(int v) { return ((v % 16) + 16) % 16; }

// Grass: a mid green mottled by noise, with small tufts (a light blade over a
// dark root) scattered by hash.
uint8_t GrassPixel(int x, int y, bool tall) {
  const TPalette& c = Colors();
  int u = Mod16(x), v = Mod16(y);
  double n = TileFractal(u, v, 16, tall ? 71 : 11);
  double level = (tall ? 2.0 : 3.0) + (n - 0.5) * 2.6;
  // Tufts: a blade pixel with a shadow under it.
  for (int k = 0; k < 2; ++k) {
    if (Hash2(u, Mod16(v + k), tall ? 83 : 17) > (tall ? 0.80 : 0.90)) {
      level = k == 0 ? (tall ? 4.6 : 4.8) : (tall ? 0.8 : 1.6);
      break;
    }
  }
  if (tall) {
    // Tall grass: vertical strokes, light tips every few pixels.
    double stroke = std::sin((u * 2.0 + std::floor(v / 4.0) * 1.3) * kPi / 4.0);
    level += stroke * 0.7 - (Mod16(v) % 4 == 3 ? 0.8 : 0.0);
  }
  return ShadeFlat(c.Grass, level);
}

uint8_t DirtPixel(int x, int y) {
  const TPalette& c = Colors();
  int u = Mod16(x), v = Mod16(y);
  double level = 3.0 + (TileFractal(u, v, 16, 23) - 0.5) * 1.8;
  double h = Hash2(u, v, 29);
  if (h > 0.94) level = 1.0;                   // a pebble's shadow
  else if (Hash2(u, Mod16(v + 1), 29) > 0.94) level = 4.6;  // its lit top
  return ShadeFlat(c.Dirt, level);
}

uint8_t SandPixel(int x, int y) {
  const TPalette& c = Colors();
  int u = Mod16(x), v = Mod16(y);
  double ripple = std::sin((v + std::sin(u * kPi / 8) * 1.5) * kPi / 4);
  double level = 2.2 + (TileFractal(u, v, 16, 31) - 0.5) * 1.4 + ripple * 0.35;
  if (Hash2(u, v, 37) > 0.96) level = 0.5;
  return ShadeFlat(c.Sand, level);
}

// Paving: four rounded stones per tile in a staggered pattern, mortar between.
uint8_t CobblePixel(int x, int y) {
  const TPalette& c = Colors();
  int u = Mod16(x), v = Mod16(y);
  int row = v / 8;
  int shift = row % 2 ? 4 : 0;
  int su = Mod16(u + shift) % 8, sv = v % 8;
  // Distance to the stone's edge (stones 7 x 7 in 8 x 8 slots).
  int edge = std::min(std::min(su, 6 - su), std::min(sv, 6 - sv));
  if (su == 7 || sv == 7) return c.Stone[1];
  int stone = (Mod16(u + shift) / 8) + row * 2;
  double base = 3.6 + (Hash2(stone, 0, 41) - 0.5) * 1.2;
  double level = base + (TileNoise(u, v, 4, 16, 43) - 0.5) * 0.8;
  if (edge == 0) {
    bool lit = su == 0 || sv == 0;
    bool corner = (su == 0 || su == 6) && (sv == 0 || sv == 6);
    if (corner) return c.Stone[2];
    level = lit ? base + 1.4 : base - 1.3;
  }
  return Shade(c.Stone, level, x, y);
}

// Planks four pixels wide running across, joints staggered.
uint8_t WoodFloorPixel(int x, int y) {
  const TPalette& c = Colors();
  int u = Mod16(x), v = Mod16(y);
  int plank = v / 4;
  int joint = (plank * 7 + 3) % 16;
  if (v % 4 == 3) return c.Wood[1];
  if (u == joint) return c.Wood[1];
  double grain = TileNoise(u * 0.5, v * 3.0, 4, 8, 47 + plank);
  double level = 3.0 + (grain - 0.5) * 1.2 + (v % 4 == 0 ? 0.7 : 0.0) + (plank % 2) * 0.3;
  if (u == Mod16(joint + 1)) level += 0.6;
  return Shade(c.Wood, level, x, y);
}

// Square flagstones of 8 x 8 for floors indoors and in the town square.
uint8_t StoneFloorPixel(int x, int y) {
  const TPalette& c = Colors();
  int u = Mod16(x), v = Mod16(y);
  int su = u % 8, sv = v % 8;
  if (su == 7 || sv == 7) return c.Stone[2];
  int slab = u / 8 + (v / 8) * 2;
  double level = 4.4 + (Hash2(slab, 1, 53) - 0.5) * 0.8 + (TileNoise(u, v, 4, 16, 59) - 0.5) * 0.6;
  if (su == 0 || sv == 0) level += 0.8;
  if (su == 6 || sv == 6) level -= 0.7;
  return Shade(c.Stone, level, x, y);
}

uint8_t CaveFloorPixel(int x, int y) {
  const TPalette& c = Colors();
  int u = Mod16(x), v = Mod16(y);
  double level = 3.3 + (0.6 * TileNoise(u, v, 4, 16, 61) + 0.4 * TileNoise(u, v, 2, 16, 62) - 0.5) * 1.4;
  if (Hash2(u, v, 67) > 0.95) level = 1.6;
  else if (Hash2(u, Mod16(v + 1), 67) > 0.95) level = 5.0;
  return ShadeFlat(c.Rock, level);
}

// Rough rock seen from above: lumps lit from the top left.
uint8_t RockPixel(int x, int y) {
  const TPalette& c = Colors();
  int u = Mod16(x), v = Mod16(y);
  double n = TileFractal(u, v, 16, 73);
  double nx = TileFractal(u + 1, v, 16, 73) - n, ny = TileFractal(u, v + 1, 16, 73) - n;
  double level = 3.2 + (n - 0.5) * 1.5 - (nx + ny) * 9.0;
  return ShadeFlat(c.Rock, level);
}

// Tilled soil: furrows across with green shoots on the ridges.
uint8_t FieldPixel(int x, int y) {
  const TPalette& c = Colors();
  int u = Mod16(x), v = Mod16(y);
  int r = v % 4;
  if (r == 1 && (u % 4 == 1)) return c.Grass[5];
  if (r == 0 && (u % 4 == 1)) return c.Grass[3];
  double level = (r == 0 ? 3.4 : r == 1 ? 2.6 : r == 2 ? 1.6 : 1.0) +
                 (TileNoise(u, v, 4, 16, 79) - 0.5) * 0.8;
  return Shade(c.Dirt, level, x, y);
}

// Wave crests: short arcs at fixed places of the 16 x 16 tile that drift to
// the right by two pixels a frame. 0 = none, 1 = crest, 2 = its bright top.
int Crest(int x, int y, int frame, uint32_t seed) {
  int u = Mod16(x), v = Mod16(y);
  static const int kCx[4] = {2, 10, 6, 13}, kCy[4] = {2, 6, 11, 14}, kLen[4] = {5, 4, 5, 3};
  for (int k = 0; k < 4; ++k) {
    int cx = Mod16(kCx[k] + static_cast<int>(seed % 7) + frame * 2 + (k % 2 ? -frame : 0));
    int cy = kCy[k];
    int du = Mod16(u - cx + 8) - 8;
    if (v == cy && du >= 0 && du < kLen[k]) return 1;
    if (v == cy - 1 && du >= 1 && du < kLen[k] - 1) return 2;
  }
  return 0;
}

// Large, slow patches of slightly darker water.
bool Trough(int x, int y, int frame, uint32_t seed) {
  return TileNoise(Mod16(x + frame), y, 8, 16, seed) < 0.3;
}

}  // namespace

uint8_t GroundPixel(EGround g, int x, int y) {
  switch (g) {
    case EGround::Grass: return GrassPixel(x, y, false);
    case EGround::TallGrass: return GrassPixel(x, y, true);
    case EGround::Dirt: return DirtPixel(x, y);
    case EGround::Sand: return SandPixel(x, y);
    case EGround::Cobble: return CobblePixel(x, y);
    case EGround::WoodFloor: return WoodFloorPixel(x, y);
    case EGround::StoneFloor: return StoneFloorPixel(x, y);
    case EGround::CaveFloor: return CaveFloorPixel(x, y);
    case EGround::Rock: return RockPixel(x, y);
    case EGround::Field: return FieldPixel(x, y);
  }
  return 0;
}

uint8_t ShallowWaterPixel(int x, int y, int frame) {
  const TPalette& c = Colors();
  switch (Crest(x, y, frame, 0)) {
    case 1: return c.Water[6];
    case 2: return c.Water[7];
    default: break;
  }
  return Trough(x, y, frame, 91) ? c.Water[3] : c.Water[4];
}

uint8_t DeepWaterPixel(int x, int y, int frame) {
  const TPalette& c = Colors();
  switch (Crest(x + 5, y + 8, frame, 3)) {
    case 1: return c.Water[3];
    case 2: return c.Water[4];
    default: break;
  }
  return Trough(x, y, frame, 93) ? c.Water[1] : c.Water[2];
}

}  // namespace kelvast::demo
