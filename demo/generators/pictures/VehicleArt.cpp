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
  int dir = facing == kFaceLeft ? -1 : 1;
  // Seen a little from above: the top of the hull, a light gunwale round a
  // dark inside with benches, then the near side of the planking under it.
  int rim = 24 + bob;  // the row where the near side begins
  int x0 = across ? 1 : 4, w = across ? 22 : 16;
  int top = across ? rim - 10 : 3 + bob;
  int h = rim - top + 2;
  c.ForEllipse(x0, top, w, h, [&](int x, int y, double, double ny) { c.Set(x, y, p.Wood[ny < -0.6 ? 3 : 4]); });
  c.ForEllipse(x0 + 2, top + 2, w - 4, h - 3, [&](int x, int y, double nx, double) {
    c.Set(x, y, p.Wood[nx < -0.5 ? 0 : 1]);
  });
  // Benches across the inside, and a pointed bow on the side views.
  if (across) {
    for (int bx : {8, 15}) c.VLine(bx, top + 2, h - 4, p.Wood[3]);
    int bow = dir > 0 ? x0 + w : x0 - 1;
    c.Set(bow, rim - 5, p.Wood[4]);
    c.Set(bow, rim - 4, p.Wood[4]);
    c.Set(bow + dir, rim - 6, p.Wood[4]);
  } else {
    for (int by : {top + h / 3, top + 2 * h / 3}) c.HLine(x0 + 2, by, w - 4, p.Wood[3]);
  }
  // Oars shipped along the sides, rocking a little with the waves.
  int rock = pattern == 0 ? -1 : pattern == 2 ? 1 : 0;
  if (across) {
    c.Line(4, rim - 3 + rock, 19, rim - 4 - rock, p.Wood[5]);
  } else {
    c.Line(x0 + 3, top + 4, x0 + 4 + rock, rim - 2, p.Wood[5]);
    c.Line(x0 + w - 4, top + 4, x0 + w - 5 - rock, rim - 2, p.Wood[5]);
  }
  // The near side: planks that narrow toward the keel.
  for (int j = 0; j < 6; ++j) {
    int y = rim + j;
    int inset = j * j / 5 + (across ? 0 : 1);
    int left = x0 + inset, right = x0 + w - 1 - inset;
    if (across) {
      if (dir > 0) right -= j / 2;
      else left += j / 2;
    }
    for (int x = left; x <= right; ++x) {
      int shade = j == 0 ? 5 : ((x + j) % 7 == 0 || j == 3 ? 1 : 3 - j / 4);
      c.Set(x, y, p.Wood[shade]);
    }
  }
  c.OutlineOuter(p.Outline);
  // Ripples where the hull meets the water, moving through the patterns.
  for (int x = 0; x < 24; ++x)
    if ((x + pattern * 2) % 5 < 2 && c.At(x, rim + 4) == 0) c.Set(x, rim + 5, p.Water[p.Water.Count - 1]);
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
