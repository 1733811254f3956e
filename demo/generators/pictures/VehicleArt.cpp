// The three vehicles: a rowing boat, a sailing ship and an airship, bobbing or turning their propeller.
#include <cmath>

#include "pictures/CharSetParts.h"

namespace kelvast::demo {

namespace {

// Bobbing on the water: pattern 1 rides a pixel higher.
int Bob(int pattern) { return pattern == 1 ? -1 : 0; }

// A hull seen from above: pointed at the bow. Across for the side views,
// along for the front and back views.
void Hull(TCanvas& c, int facing, int x, int y, int length, int beam, const TRamp& wood) {
  bool across = facing == kFaceRight || facing == kFaceLeft;
  for (int k = 0; k < length; ++k) {
    // Width tapers to the bow (the far end of k) and slightly to the stern.
    double t = static_cast<double>(k) / (length - 1);
    double taper = t > 0.65 ? 1 - (t - 0.65) / 0.35 * 0.85 : (t < 0.1 ? 0.85 : 1.0);
    int half = static_cast<int>(std::lround(beam / 2.0 * taper));
    for (int s = -half; s < half; ++s) {
      int level = (s == -half) ? 4 : (s == half - 1 ? 1 : (std::abs(s) < half - 2 ? 2 : 3));
      int px, py;
      if (across) {
        px = facing == kFaceRight ? x + k : x + length - 1 - k;
        py = y + s;
      } else {
        px = x + s;
        py = facing == kFaceDown ? y + k : y + length - 1 - k;
      }
      c.Set(px, py, wood[level]);
    }
  }
}

}  // namespace

void DrawBoat(TCanvas& c, int facing, int pattern) {
  const TPalette& p = Colors();
  int bob = Bob(pattern);
  bool across = facing == kFaceRight || facing == kFaceLeft;
  if (across) {
    Hull(c, facing, 2, 24 + bob, 20, 8, p.Wood);
    // Benches and oars.
    c.VLine(8, 21 + bob, 6, p.Wood[4]);
    c.VLine(14, 21 + bob, 6, p.Wood[4]);
    int oar = pattern == 0 ? -1 : pattern == 2 ? 1 : 0;
    c.Line(11 + oar, 18 + bob, 10 - oar, 15 + bob, p.Wood[3]);
    c.Line(11 + oar, 29 + bob, 10 - oar, 31, p.Wood[3]);
  } else {
    Hull(c, facing, 12, 10 + bob, 21, 12, p.Wood);
    c.HLine(7, 17 + bob, 10, p.Wood[4]);
    c.HLine(7, 23 + bob, 10, p.Wood[4]);
    int oar = pattern == 0 ? -1 : pattern == 2 ? 1 : 0;
    c.Line(5, 20 + bob, 2, 20 + bob + oar * 2, p.Wood[3]);
    c.Line(18, 20 + bob, 21, 20 + bob + oar * 2, p.Wood[3]);
  }
  c.OutlineOuter(p.Outline);
}

void DrawShip(TCanvas& c, int facing, int pattern) {
  const TPalette& p = Colors();
  int bob = Bob(pattern);
  bool across = facing == kFaceRight || facing == kFaceLeft;
  if (across) {
    Hull(c, facing, 0, 25 + bob, 24, 10, p.Wood);
    c.HLine(2, 22 + bob, 18, p.Wood[4]);
    int mast = 11;
    c.VLine(mast, 3 + bob, 20, p.Wood[1]);
    // A square sail bellied by the wind, with a red stripe.
    for (int y = 5; y < 18; ++y) {
      int belly = static_cast<int>(std::lround(2 * std::sin((y - 5) / 12.0 * 3.14159)));
      int dir = facing == kFaceRight ? 1 : -1;
      for (int x = 5; x < 18; ++x) {
        uint8_t v = (y >= 10 && y < 12) ? p.ClothRed[3] : (x < 8 ? p.Cream[3] : p.Cream[2]);
        c.Set(x + belly * dir, y + bob, v);
      }
    }
    c.FillRect(mast, 0 + bob, 4, 3, p.ClothBlue[3]);  // the flag
  } else {
    Hull(c, facing, 12, 6 + bob, 26, 14, p.Wood);
    c.VLine(11, 2 + bob, 24, p.Wood[1]);
    for (int y = 6; y < 16; ++y) {
      for (int x = 2; x < 22; ++x) {
        uint8_t v = (y >= 10 && y < 12) ? p.ClothRed[3] : (facing == kFaceDown ? p.Cream[3] : p.Cream[2]);
        c.Set(x, y + bob, v);
      }
    }
    c.HLine(2, 5 + bob, 20, p.Wood[2]);
    c.FillRect(12, 0 + bob, 4, 3, p.ClothBlue[3]);
  }
  c.OutlineOuter(p.Outline);
}

void DrawAirship(TCanvas& c, int facing, int pattern) {
  const TPalette& p = Colors();
  bool across = facing == kFaceRight || facing == kFaceLeft;
  int dir = facing == kFaceLeft ? -1 : 1;
  // The gas envelope, striped, lit from the top left.
  int ex = across ? 1 : 3, ew = across ? 22 : 18;
  c.ForEllipse(ex, 2, ew, 16, [&](int i, int j, double nx, double ny) {
    double light = -0.5 * nx - 0.8 * ny;
    const TRamp& r = ((across ? i : i + 1) / 3) % 2 ? p.ClothRed : p.Cream;
    c.Set(i, j, ShadeFlat(r, (r.Count - 1) * (0.45 + 0.4 * light)));
  });
  // Ropes and the gondola.
  c.Line(7, 16, 8, 21, p.Wood[1]);
  c.Line(16, 16, 15, 21, p.Wood[1]);
  c.FillRect(6, 21, 12, 5, p.Wood[3]);
  c.HLine(6, 21, 12, p.Wood[5]);
  c.HLine(6, 25, 12, p.Wood[1]);
  // A propeller at the stern, turning through the patterns.
  if (across) {
    int px = dir > 0 ? 3 : 20;
    static const int kBlade[3] = {3, 1, 2};
    c.VLine(px, 23 - kBlade[pattern], 2 * kBlade[pattern] + 1, p.Grey[6]);
    c.Set(px, 23, p.Grey[2]);
  } else {
    static const int kBlade[3] = {4, 1, 3};
    c.HLine(12 - kBlade[pattern], 27, 2 * kBlade[pattern] + 1, p.Grey[6]);
  }
  c.OutlineOuter(p.Outline);
}

}  // namespace kelvast::demo
