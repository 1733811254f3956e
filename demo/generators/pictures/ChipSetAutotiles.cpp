// The twelve terrain autotiles: ground patches, raised masses and roofs, each in its 48 x 64 block.
#include <cmath>
#include <functional>

#include "common/Paint.h"
#include "common/Palette.h"
#include "pictures/ChipSetParts.h"
#include "pictures/EdgeShapes.h"
#include "pictures/Foliage.h"
#include "pictures/Ground.h"

namespace kelvast::demo {

namespace {

// sd is the distance to the patch's edge (positive inside), (gx, gy) points
// inward; ax, ay are sheet pixels so textures line up across pieces.
using TAutotilePainter = std::function<uint8_t(int ax, int ay, double sd, double gx, double gy)>;

struct TAutotile {
  const char* Name;
  int Passage;
  int Terrain;
  double Inset;   // where the edge lies inside the piece
  double Radius;  // rounding of outer corners
  TAutotilePainter Paint;
};

// A soft edge wobble, the same in every piece for the same pixel.
double Wobble(int ax, int ay, uint32_t seed, double amount) {
  return (TileNoise(ax, ay, 4, 16, seed) - 0.5) * amount;
}

// A flat ground lying in grass: the patch's edge is ragged, a darker rim
// inside, a lighter lip of grass outside.
TAutotilePainter FlatIn(EGround inside, EGround outside, const TRamp& rim, double rimLevel) {
  return [=, &rim](int ax, int ay, double sd, double, double) -> uint8_t {
    const TPalette& c = Colors();
    double d = sd + Wobble(ax, ay, 113, 1.6);
    if (d < -0.7) return GroundPixel(outside, ax, ay);
    if (d < 0.3) return outside == EGround::Grass ? c.Grass[2] : rim[static_cast<int>(rimLevel) - 1];
    if (d < 1.3) return Shade(rim, rimLevel, ax, ay);
    return GroundPixel(inside, ax, ay);
  };
}

// A raised mass (forest, hedge, rock) with a dark outline, a lit top edge and
// a drop shadow on the ground below it.
TAutotilePainter Raised(std::function<uint8_t(int, int)> top, EGround outside, const TRamp& ramp,
                        double wobble) {
  return [=, &ramp](int ax, int ay, double sd, double gx, double gy) -> uint8_t {
    const TPalette& c = Colors();
    double d = sd + Wobble(ax, ay, 127, wobble);
    if (d < 0) {
      // Shadow falls down and to the right of the mass.
      if (outside == EGround::Rock) return c.Rock[0];
      if (d > -2.2 && (gy < -0.3 || gx < -0.3)) return Shade(c.Grass, 1.2, ax, ay);
      return GroundPixel(outside, ax, ay);
    }
    if (d < 1) return c.Outline;
    if (d < 2 && gy > 0.5) return ramp[ramp.Count - 1];
    if (d < 2.5 && gy < -0.5) return ramp[1];
    return top(ax, ay);
  };
}

// Roof shingles in rows of four pixels, eaves shadowed, ridge lit.
TAutotilePainter Roof(const TRamp& ramp) {
  return [&ramp](int ax, int ay, double sd, double gx, double gy) -> uint8_t {
    const TPalette& c = Colors();
    if (sd < 1) return c.Outline;
    int u = ((ax % 16) + 16) % 16, v = ((ay % 16) + 16) % 16;
    if (sd < 2 && gy > 0.5) return ramp[5];
    if (sd < 3 && gy < -0.5) return sd < 2 ? ramp[0] : ramp[1];
    if (sd < 2 && std::abs(gx) > 0.5) return gx > 0 ? ramp[4] : ramp[1];
    int row = v / 4, r = v % 4;
    int shift = row % 2 ? 3 : 0;
    if (r == 3) return ramp[1];
    if ((u + shift) % 6 == 0) return ramp[2];
    double level = 4.2 - r * 0.7 + (Hash2((u + shift) / 6, row, 131) - 0.5) * 0.6;
    return Shade(ramp, level, ax, ay);
  };
}

std::vector<TAutotile> Autotiles() {
  const TPalette& c = Colors();
  auto canopy = [&c](int ax, int ay) { return CanopyPixel(ax, ay, 8, 6.0, c.Leaf, 137); };
  auto hedge = [&c](int ax, int ay) { return CanopyPixel(ax, ay, 8, 5.0, c.Grass, 139); };
  // The rock mass above the cave floor is a shade darker than the floor.
  auto rock = [&c](int ax, int ay) {
    uint8_t v = GroundPixel(EGround::Rock, ax, ay);
    return v > c.Rock[1] ? static_cast<uint8_t>(v - 1) : c.Rock[1];
  };
  return {
      {"GrassOnDirt", kPass, kTerrainPlain, 3, 5, FlatIn(EGround::Grass, EGround::Dirt, c.Grass, 1.8)},
      {"TallGrass", kPass, kTerrainTallGrass, 3, 5, FlatIn(EGround::TallGrass, EGround::Grass, c.Grass, 1.0)},
      {"DirtPath", kPass, kTerrainPlain, 3, 5, FlatIn(EGround::Dirt, EGround::Grass, c.Dirt, 2.0)},
      {"Sand", kPass, kTerrainSand, 3, 5, FlatIn(EGround::Sand, EGround::Grass, c.Sand, 1.0)},
      {"Paving", kPass, kTerrainPlain, 2, 3, FlatIn(EGround::Cobble, EGround::Grass, c.Stone, 2.0)},
      {"FarmField", kPass, kTerrainPlain, 3, 4, FlatIn(EGround::Field, EGround::Grass, c.Dirt, 1.0)},
      {"CaveFloor", kPass, kTerrainCave, 3, 5, FlatIn(EGround::CaveFloor, EGround::Rock, c.Rock, 1.0)},
      {"CaveRock", kBlocked, kTerrainCave, 0, 0, Raised(rock, EGround::Rock, c.Rock, 0)},
      {"Hedge", kBlocked, kTerrainPlain, 1.5, 4, Raised(hedge, EGround::Grass, c.Grass, 0.8)},
      {"RedRoof", kBlocked, kTerrainBuilding, 0, 0, Roof(c.RoofRed)},
      {"BlueRoof", kBlocked, kTerrainBuilding, 0, 0, Roof(c.RoofBlue)},
      {"Forest", kBlocked, kTerrainForest, 1.5, 6, Raised(canopy, EGround::Grass, c.Leaf, 1.4)},
  };
}

// Distance and inward direction of block pixel (x, y); see the block layout:
// icon at the top left, inner corners at the top right, the 3 x 3 frame below.
struct TSample {
  double Sd, Gx, Gy;
};

double BlockDistance(int x, int y, double inset, double radius) {
  if (y >= 16) return FrameDistance(x, y - 16, inset, radius);
  if (x < 16) return PieceDistance(EPieceShape::Isolated, x, y, 16, inset, radius);
  if (x >= 32) return PieceDistance(EPieceShape::InnerCorners, x - 32, y, 16, inset, radius);
  return 1000;  // unused quarter: plain interior keeps the block free of holes
}

TSample Sample(int x, int y, double inset, double radius) {
  // Neighbours are taken within the same piece so that gradients do not leak
  // across the border of two unrelated pieces.
  auto piece = [](int px, int py) { return py >= 16 ? 3 : px / 16; };
  auto at = [&](int px, int py) {
    if (px < 0 || px >= 48 || py < 0 || py >= 64 || piece(px, py) != piece(x, y))
      return BlockDistance(x, y, inset, radius);
    return BlockDistance(px, py, inset, radius);
  };
  double sd = BlockDistance(x, y, inset, radius);
  double gx = at(x + 1, y) - at(x - 1, y), gy = at(x, y + 1) - at(x, y - 1);
  double len = std::hypot(gx, gy);
  if (len > 1e-9) { gx /= len; gy /= len; }
  return {sd, gx, gy};
}

}  // namespace

int AutotileX(int n) {
  static const int kX[12] = {0, 48, 0, 48, 96, 144, 96, 144, 96, 144, 96, 144};
  return kX[n];
}
int AutotileY(int n) {
  static const int kY[12] = {128, 128, 192, 192, 0, 0, 64, 64, 128, 128, 192, 192};
  return kY[n];
}

void DrawAutotiles(TIndexedImage& sheet, TChipSetTable& table) {
  auto tiles = Autotiles();
  for (int n = 0; n < 12; ++n) {
    const TAutotile& t = tiles[n];
    int bx = AutotileX(n), by = AutotileY(n);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 48; ++x) {
        TSample s = Sample(x, y, t.Inset, t.Radius);
        sheet.Set(bx + x, by + y, t.Paint(bx + x, by + y, s.Sd, s.Gx, s.Gy));
      }
    }
    table.Lower[6 + n] = {t.Name, t.Passage, t.Terrain};
  }
}

}  // namespace kelvast::demo
