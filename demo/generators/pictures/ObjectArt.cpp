// Things that are events on the map: chests, doors, a sparkle, a campfire and a lever.
#include <algorithm>
#include <cmath>

#include "pictures/CharSetParts.h"

namespace kelvast::demo {

namespace {

// Opening step of a chest, door or lever by facing row: down 0 (closed),
// left 1, right 2, up 3 (open).
int OpeningStep(int facing) {
  switch (facing) {
    case kFaceDown: return 0;
    case kFaceLeft: return 1;
    case kFaceRight: return 2;
    default: return 3;
  }
}

}  // namespace

void DrawChest(TCanvas& c, int facing, int pattern, const TRamp& wood, const TRamp& trim) {
  const TPalette& p = Colors();
  int step = OpeningStep(facing);
  int x0 = 5, w = 14, bodyTop = 22, bottom = 30;
  // The lid, behind the box once it opens.
  if (step >= 2) {
    int lidTop = step == 2 ? 13 : 11;
    for (int y = lidTop; y < bodyTop; ++y)
      c.HLine(x0, y, w, y == lidTop ? wood[4] : wood[step == 3 ? 2 : 3]);
    c.HLine(x0, lidTop + 2, w, trim[2]);
  }
  // Body.
  for (int y = bodyTop; y <= bottom; ++y)
    for (int x = x0; x < x0 + w; ++x)
      c.Set(x, y, x == x0 ? wood[4] : x == x0 + w - 1 ? wood[1] : wood[y == bodyTop ? 4 : 3]);
  c.VLine(x0 + 3, bodyTop, bottom - bodyTop + 1, trim[2]);
  c.VLine(x0 + w - 4, bodyTop, bottom - bodyTop + 1, trim[1]);
  if (step == 0 || step == 1) {
    // Closed or ajar: the lid on top, domed.
    int lift = step == 1 ? 2 : 0;
    for (int y = 16 - lift; y < bodyTop - lift; ++y) {
      int inset = y == 16 - lift ? 1 : 0;
      c.HLine(x0 + inset, y, w - 2 * inset, y < 18 - lift ? wood[5] : wood[4]);
    }
    c.VLine(x0 + 3, 16 - lift, 6, trim[3]);
    c.VLine(x0 + w - 4, 16 - lift, 6, trim[2]);
    if (step == 1) c.HLine(x0, bodyTop - 2, w, p.Outline);  // the gap under the lid
    c.HLine(x0, bodyTop - 1 - lift + lift, w, wood[1]);
    // The lock; it glints now and then on the closed chest.
    c.FillRect(11, bodyTop - 1 - lift, 2, 3, trim[3]);
    if (step == 0 && pattern == 1) c.Set(11, bodyTop - 1, p.Grey[8]);
  } else {
    // Open: the dark inside, empty.
    c.HLine(x0, bodyTop, w, p.Outline);
    c.FillRect(x0 + 1, bodyTop - 2, w - 2, 2, p.Night[1]);
    c.HLine(x0, bodyTop - 3, w, wood[5]);
  }
  c.OutlineOuter(p.Outline);
}

void DrawDoor(TCanvas& c, int facing, int pattern, const TRamp& panel) {
  (void)pattern;
  const TPalette& p = Colors();
  int step = OpeningStep(facing);
  // The panel fills the doorway's opening (8 x 12 at the bottom of the cell)
  // and narrows toward its hinge on the left as it swings open.
  static const int kWidth[4] = {8, 6, 3, 1};
  int w = kWidth[step], x0 = 8, top = 20;
  for (int y = top; y < 32; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      int u = x - x0;
      uint8_t v = panel[(u % 3 == 2 && step == 0) ? 1 : (step == 0 ? 3 : 2)];
      if (y == top + 2 || y == 28) v = p.Grey[3];  // iron bands
      c.Set(x, y, v);
    }
  }
  if (step == 0) {
    c.Set(14, 25, p.Gold[4]);
    c.Set(14, 26, p.Gold[2]);
  }
  if (step < 3) {
    c.VLine(x0 + w - 1, top, 12, panel[1]);
  }
}

void DrawSparkle(TCanvas& c, int facing, int pattern) {
  const TPalette& p = Colors();
  (void)facing;
  static const int kArm[3] = {2, 4, 3};
  int cx = 12, cy = 23, arm = kArm[pattern];
  for (int k = -arm; k <= arm; ++k) {
    uint8_t v = std::abs(k) < 2 ? p.Grey[8] : p.Gold[4];
    c.Set(cx + k, cy, v);
    c.Set(cx, cy + k, v);
  }
  if (arm > 2) {
    c.Set(cx - 1, cy - 1, p.Gold[3]);
    c.Set(cx + 1, cy + 1, p.Gold[3]);
    c.Set(cx + 1, cy - 1, p.Gold[3]);
    c.Set(cx - 1, cy + 1, p.Gold[3]);
  }
}

void DrawCampfire(TCanvas& c, int facing, int pattern) {
  const TPalette& p = Colors();
  (void)facing;
  // Stones and logs.
  for (int k = 0; k < 6; ++k) c.FillEllipse(4 + k * 3, 27 + (k % 2), 4, 3, p.Stone[3 + k % 2]);
  c.Line(6, 27, 17, 24, p.Wood[2]);
  c.Line(6, 24, 17, 27, p.Wood[1]);
  c.Line(6, 28, 17, 25, p.Wood[3]);
  // Flames: three shapes for the three patterns.
  static const int kHeight[3][5] = {{5, 9, 12, 8, 4}, {4, 10, 9, 11, 5}, {6, 8, 13, 7, 5}};
  for (int k = 0; k < 5; ++k) {
    int h = kHeight[pattern][k], x = 8 + k * 2;
    for (int j = 0; j < h; ++j) {
      int y = 25 - j;
      uint8_t v = j < h / 3 ? p.Fire[4] : j < 2 * h / 3 ? p.Fire[3] : p.Fire[2];
      c.Set(x, y, v);
      c.Set(x + 1, y, j < h - 1 ? v : p.Fire[1]);
    }
  }
  c.Set(11 + pattern, 22, p.Fire[5]);
  c.OutlineOuter(p.Outline);
}

void DrawLever(TCanvas& c, int facing, int pattern) {
  (void)pattern;
  const TPalette& p = Colors();
  int step = OpeningStep(facing);
  c.FillRect(6, 26, 12, 5, p.Stone[3]);
  c.HLine(6, 26, 12, p.Stone[5]);
  c.FillRect(9, 27, 6, 2, p.Outline);
  // The handle leans from left (off) to right (on).
  static const int kTipX[4] = {6, 9, 15, 18};
  int tx = kTipX[step];
  c.Line(12, 27, tx, 17, p.Grey[5]);
  c.Line(12 + 1, 27, tx + 1, 17, p.Grey[3]);
  c.FillEllipse(tx - 1, 15, 4, 4, step == 3 ? p.ClothGreen[3] : p.ClothRed[3]);
  c.OutlineOuter(p.Outline);
}

}  // namespace kelvast::demo
