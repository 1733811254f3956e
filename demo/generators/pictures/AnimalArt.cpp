// Animals and monsters that walk the map: the cat, the dog and the slime.
#include <cmath>

#include "pictures/CharSetParts.h"

namespace kelvast::demo {

namespace {

// Floppy ears are a 3×5 block one shade darker. Pointed ears are a three-pixel base row at y + 2
// that narrows to one pixel at the top left, with a pink inner pixel. Indexes m − 1 to m + 1 must
// lie within the ramp.
void Ears(TCanvas& c, int x, int y, const TRamp& fur, int m, bool floppy) {
  const TPalette& p = Colors();
  if (floppy) {
    c.FillRect(x, y, 3, 5, fur[m - 1]);
    return;
  }
  c.Set(x, y + 2, fur[m]);
  c.Set(x + 1, y + 2, fur[m]);
  c.Set(x + 2, y + 2, fur[m]);
  c.Set(x, y + 1, fur[m + 1]);
  c.Set(x + 1, y + 1, p.Pink[2]);
  c.Set(x, y, fur[m + 1]);
}

// A four-legged animal: `size` 0 for a cat, 1 for a dog.
void Quadruped(TCanvas& c, int facing, int pattern, const TRamp& fur, int size) {
  const TPalette& p = Colors();
  // m is the middle shade: 3 for ramps of five or more, else 2. All shading uses m − 1, m and m +
  // 1.
  int m = fur.Count >= 5 ? 3 : 2;
  // Pattern 0 gives −1, pattern 1 gives 0 and pattern 2 gives +1. Pattern 1 is therefore the frame
  // with the legs unshifted.
  int step = pattern == 1 ? 0 : (pattern == 0 ? -1 : 1);
  bool dog = size == 1;
  int base = 30;  // feet
  // Only kFaceRight gets the side view. Every other facing takes the front/back branch below,
  // where the face is drawn only for kFaceDown.
  if (facing == kFaceRight) {
    int bodyTop = base - (dog ? 10 : 8);
    // Tail first, behind the body.
    if (dog) c.Line(4, bodyTop + 1, 2, bodyTop - 3 + (pattern == 1 ? 0 : 1), fur[m]);
    else for (int k = 0; k < 8; ++k) c.Set(4 - (k > 5 ? 1 : 0) + (k > 6 ? 1 : 0), bodyTop + 2 - k, fur[m - (k % 3 == 0)]);
    // Legs: back pair and front pair, apart or together with the pattern.
    int legY = base - 3;
    for (int leg = 0; leg < 4; ++leg) {
      // In each pair the two legs shift opposite ways. With pattern 0, leg 0 lands at x = 7 and
      // leg 1 at x = 5.
      int lx = (leg < 2 ? 6 : 14) + (leg % 2 ? step : -step);
      c.FillRect(lx, legY, 2, 3, fur[leg % 2 ? m : m - 1]);
    }
    // The tail and legs are drawn first so the body and head ellipses paint over where they
    // overlap.
    c.ForEllipse(4, bodyTop, dog ? 15 : 13, dog ? 8 : 6, [&](int i, int j, double, double ny) {
      c.Set(i, j, fur[ny < -0.3 ? m + 1 : ny > 0.5 ? m - 1 : m]);
    });
    if (!dog) for (int k = 0; k < 3; ++k) c.VLine(7 + k * 3, bodyTop, 2, fur[m - 1]);  // stripes
    int hx = dog ? 14 : 13, hy = bodyTop - (dog ? 7 : 6);
    c.ForEllipse(hx, hy, dog ? 9 : 8, dog ? 9 : 8, [&](int i, int j, double nx, double ny) {
      c.Set(i, j, fur[-0.5 * nx - 0.7 * ny > 0.2 ? m + 1 : m]);
    });
    if (dog) {
      c.FillRect(hx + 7, hy + 4, 3, 3, fur[m + 1]);  // muzzle
      c.Set(hx + 9, hy + 4, p.Outline);
      Ears(c, hx + 1, hy + 1, fur, m, true);
    } else {
      Ears(c, hx + 1, hy - 2, fur, m, false);
      Ears(c, hx + 4, hy - 2, fur, m, false);
    }
    c.Set(hx + 5, hy + 3, p.Outline);
    c.Set(hx + 5, hy + 4, p.Outline);
    // Called after every fill, so it works on the complete figure.
    c.OutlineOuter(p.Outline);
    return;
  }
  bool front = facing == kFaceDown;
  int bodyTop = base - (dog ? 11 : 9);
  // Paws below the body: the stepping paw is lifted a pixel.
  int leftLift = pattern == 0 ? 1 : 0, rightLift = pattern == 2 ? 1 : 0;
  c.FillRect(8, base - 3 - leftLift, 3, 3, fur[m]);
  c.FillRect(13, base - 3 - rightLift, 3, 3, fur[m - 1]);
  c.HLine(8, base - 1 - leftLift, 3, fur.Lightest());
  c.HLine(13, base - 1 - rightLift, 3, fur[m]);
  // Shading follows nx, so the left side is lighter and the right side darker.
  c.ForEllipse(7, bodyTop, 10, dog ? 10 : 8, [&](int i, int j, double nx, double) {
    c.Set(i, j, fur[nx < -0.3 ? m + 1 : nx > 0.4 ? m - 1 : m]);
  });
  if (!front) {
    // Seen from behind: a darker back and the tail swinging with the step.
    for (int j = bodyTop + 1; j < bodyTop + 6; ++j) c.Set(12, j, fur[m - 1]);
    int sway = pattern == 0 ? -1 : pattern == 2 ? 1 : 0;
    if (dog) c.Line(12, bodyTop + 2, 14 + sway, bodyTop - 3, fur[m]);
    else for (int k = 0; k < 9; ++k) c.Set(16 + (k > 4 ? 1 + sway : 0), bodyTop + 5 - k, fur[m - (k % 3 == 0)]);
  }
  int hx = 6, hy = bodyTop - (dog ? 9 : 8);
  c.ForEllipse(hx, hy, 12, dog ? 11 : 10, [&](int i, int j, double nx, double ny) {
    c.Set(i, j, fur[-0.5 * nx - 0.7 * ny > 0.25 ? m + 1 : nx > 0.5 ? m - 1 : m]);
  });
  if (dog) {
    Ears(c, hx - 1, hy + 2, fur, m, true);
    Ears(c, hx + 10, hy + 2, fur, m, true);
  } else {
    Ears(c, hx + 1, hy - 2, fur, m, false);
    Ears(c, hx + 8, hy - 2, fur, m, false);
    for (int k = 0; k < 3; ++k) c.Set(hx + 5 + k % 2, hy + 1 + k, fur[m - 1]);
  }
  if (front) {
    c.FillRect(hx + 3, hy + 4, 1, 2, p.Outline);
    c.FillRect(hx + 8, hy + 4, 1, 2, p.Outline);
    // The dog's eye pixel uses a grey and the cat's a green.
    c.Set(hx + 4, hy + 4, dog ? p.Grey[8] : p.ClothGreen[4]);
    c.Set(hx + 9, hy + 4, dog ? p.Grey[8] : p.ClothGreen[4]);
    if (dog) {
      c.FillRect(hx + 4, hy + 6, 4, 3, fur[m + 1]);
      c.FillRect(hx + 5, hy + 6, 2, 1, p.Outline);
    } else {
      c.Set(hx + 5, hy + 6, p.Pink[1]);
      c.Set(hx + 6, hy + 6, p.Pink[1]);
    }
  }
  c.OutlineOuter(p.Outline);
}

}  // namespace

void DrawCat(TCanvas& c, int facing, int pattern, const TRamp& fur) {
  Quadruped(c, facing, pattern, fur, 0);
}

void DrawDog(TCanvas& c, int facing, int pattern) {
  Quadruped(c, facing, pattern, Colors().Dirt, 1);
}

void DrawSlime(TCanvas& c, int facing, int pattern) {
  const TPalette& p = Colors();
  // Squash and stretch with the walking pattern.
  static const int kW[3] = {18, 16, 14}, kH[3] = {11, 13, 15};
  // Pattern indexes both tables, so it must be 0, 1 or 2. Width shrinks as height grows, from
  // 18×11 to 14×15. x centres the body on column 12; for example, width 18 gives x = 3.
  int w = kW[pattern], h = kH[pattern];
  int x = 12 - w / 2, y = 31 - h;
  // The ellipse is three rows taller than h, but rows past 30 are skipped, which flattens the base
  // onto row 30.
  c.ForEllipse(x, y, w, h + 3, [&](int i, int j, double nx, double ny) {
    if (j > 30) return;
    double light = -0.5 * nx - 0.8 * ny;
    c.Set(i, j, ShadeFlat(p.ClothBlue, 2.2 + light * 1.8));
  });
  c.Set(x + 3, y + 2, p.Grey[8]);
  c.Set(x + 4, y + 2, p.Grey[8]);
  c.Set(x + 3, y + 3, p.ClothBlue[4]);
  if (facing != kFaceUp) {
    // Eyes shift 3 pixels toward a side facing. Facing right draws only the eye at column 17,
    // facing left only the one at column 6, and facing down both. Facing up draws none.
    int ex = facing == kFaceDown ? 0 : (facing == kFaceRight ? 3 : -3);
    int ey = y + h / 2;
    if (facing != kFaceLeft) { c.Set(12 + ex + 2, ey, p.Outline); c.Set(12 + ex + 2, ey + 1, p.Outline); }
    if (facing != kFaceRight) { c.Set(12 + ex - 3, ey, p.Outline); c.Set(12 + ex - 3, ey + 1, p.Outline); }
  }
  c.OutlineOuter(p.Outline);
}

}  // namespace kelvast::demo
