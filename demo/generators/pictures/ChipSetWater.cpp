// The chipset's water region: shore pieces of two water kinds, centre, deep-water pieces, three frames each.
#include <cmath>

#include "common/Paint.h"
#include "common/Palette.h"
#include "pictures/ChipSetParts.h"
#include "pictures/EdgeShapes.h"
#include "pictures/Ground.h"

namespace kelvast::demo {

namespace {

constexpr double kShoreInset = 4.5;
constexpr double kShoreRadius = 5.0;

// Rows of 16 pixels in the edge columns, in the order the renderer reads them.
constexpr EPieceShape kEdgeRows[4] = {EPieceShape::Isolated, EPieceShape::LeftRight,
                                      EPieceShape::TopBottom, EPieceShape::InnerCorners};

// The foam line breathes with the frame; the wobble keeps it from looking ruled.
double FoamWidth(int ax, int ay, int frame) {
  static const double kBreath[3] = {0.6, 1.1, 1.6};
  return kBreath[frame] + (TileNoise(ax, ay, 4, 16, 97 + frame) - 0.5) * 0.8;
}

// Kind 0: a sandy beach between the grass and the water.
uint8_t BeachPixel(int ax, int ay, double sd, int frame) {
  const TPalette& c = Colors();
  double wobble = (TileNoise(ax, ay, 4, 16, 101) - 0.5) * 1.2;
  double d = sd + wobble * 0.5;
  if (d < -2.6 + wobble) return GroundPixel(EGround::Grass, ax, ay);
  if (d < -2.0 + wobble) return c.Grass[1];  // the turf's edge
  if (d < 0) {
    // Sand, wet and darker toward the water.
    double level = 2.6 + d * 0.5 + (TileNoise(ax, ay, 2, 16, 103) - 0.5) * 0.6;
    return Shade(c.Sand, level + 0.6, ax, ay);
  }
  double foam = FoamWidth(ax, ay, frame);
  if (d < foam) return d < foam - 0.8 ? c.Water[8] : c.Water[7];
  if (d < foam + 1.0) return c.Water[5];
  return ShallowWaterPixel(ax, ay, frame);
}

// Kind 1: a bank of grey stones, the water shadowed under it.
uint8_t BankPixel(int ax, int ay, double sd, int frame) {
  const TPalette& c = Colors();
  if (sd < -2.5) return GroundPixel(EGround::Grass, ax, ay);
  if (sd < 0.5) {
    // Stones of 4 x 3 pixels in staggered rows along the edge.
    int u = ((ax % 16) + 16) % 16, v = ((ay % 16) + 16) % 16;
    int su = (u + (v / 3 % 2) * 2) % 4, sv = v % 3;
    if (sd < -2.0 || su == 3 || sv == 2) return c.Outline;
    double level = 4.2 - sv * 1.1 - su * 0.3 + (Hash2(u / 4, v / 3, 107) - 0.5);
    return Shade(c.Stone, level, ax, ay);
  }
  // The stones' shadow, then a ripple line that moves out and back.
  static const double kRipple[3] = {1.2, 2.0, 2.8};
  if (sd < 1.2) return c.Water[2];
  double ripple = kRipple[frame] + (TileNoise(ax, ay, 4, 16, 105) - 0.5) * 0.6;
  if (std::abs(sd - ripple) < 0.5) return c.Water[6];
  if (sd < ripple) return c.Water[3];
  return ShallowWaterPixel(ax, ay, frame);
}

// Blotches of deep water in shallow water: the step between the two.
uint8_t MixedWaterPixel(int ax, int ay, int frame, double deepShare) {
  double n = TileFractal(ax, ay, 16, 109);
  return n < deepShare ? DeepWaterPixel(ax, ay, frame) : ShallowWaterPixel(ax, ay, frame);
}

}  // namespace

void DrawWater(TIndexedImage& sheet, TChipSetTable& table) {
  for (int frame = 0; frame < 3; ++frame) {
    for (int kind = 0; kind < 2; ++kind) {
      int x0 = kind * 48 + frame * 16;
      for (int row = 0; row < 4; ++row) {
        int y0 = row * 16;
        for (int y = 0; y < 16; ++y) {
          for (int x = 0; x < 16; ++x) {
            double sd = PieceDistance(kEdgeRows[row], x, y, 16, kShoreInset, kShoreRadius);
            int ax = x0 + x, ay = y0 + y;
            sheet.Set(ax, ay, kind == 0 ? BeachPixel(ax, ay, sd, frame)
                                        : BankPixel(ax, ay, sd, frame));
          }
        }
      }
    }
    // Centre, deep corners of the shallow kinds, deep corners and centre of the deep kind.
    int x0 = frame * 16;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        int ax = x0 + x;
        sheet.Set(ax, 64 + y, ShallowWaterPixel(ax, 64 + y, frame));
        sheet.Set(ax, 80 + y, MixedWaterPixel(ax, 80 + y, frame, 0.5));
        sheet.Set(ax, 96 + y, MixedWaterPixel(ax, 96 + y, frame, 0.75));
        sheet.Set(ax, 112 + y, DeepWaterPixel(ax, 112 + y, frame));
      }
    }
  }
  // Nobody walks on water; vehicles go by the terrain's flags.
  table.Lower[0] = {"Sea", kBlocked, kTerrainSea};
  table.Lower[1] = {"River", kBlocked, kTerrainRiver};
  table.Lower[2] = {"DeepSea", kBlocked, kTerrainDeepSea};
}

}  // namespace kelvast::demo
