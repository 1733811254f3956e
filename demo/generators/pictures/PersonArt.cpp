// Walking people for the character sheets: a big-headed figure built from shaded parts per facing.
#include <algorithm>

#include "pictures/CharSetParts.h"

namespace kelvast::demo {

namespace {

// A block of cloth or skin lit from the top left: light left column and top
// row, dark right column.
void Slab(TCanvas& c, int x, int y, int w, int h, const TRamp& r, int base) {
  // Each pixel starts at `base`; when the block is wider than two pixels, the left column is
  // raised one step and the right column lowered one step. When it is taller than two, the top row
  // is lifted to at least `base + 1`, except in its rightmost column. Two-pixel-wide arms
  // therefore get only the lit top row.
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      int level = base;
      if (i == 0 && w > 2) level = base + 1;
      else if (i == w - 1 && w > 2) level = base - 1;
      if (j == 0 && h > 2 && i < w - 1) level = std::max(level, base + 1);
      c.Set(x + i, y + j, r[level]);
    }
  }
}

// The ramp index used as the middle tone: 3 for ramps of five or more entries, otherwise `Count -
// 2` (a four-entry ramp gives 2). Callers step one or two entries above and below it for light and
// shade.
int Mid(const TRamp& r) { return r.Count >= 5 ? 3 : r.Count - 2; }

// Rows of the figure: an adult is 28 pixels tall, a child 23.
struct TBody {
  // Rows of the head's top, the torso's first and last rows, the legs' first row and the shoe row.
  // Shoes take `FootY` and `FootY + 1`, so both sizes end on row 30.
  int HeadTop, TorsoTop, TorsoBottom, LegTop, FootY;
};

TBody BodyOf(const TPersonLook& look) {
  if (look.Child) return {8, 21, 25, 26, 29};
  return {3, 17, 24, 25, 29};
}

// The head box is 14 x 14 with its corners cut.
bool InHead(int x, int y, int top) {
  // `i` and `j` are positions inside the 14 x 14 box that starts at column 5 and row `top`.
  // Anything outside the box is not head.
  int i = x - 5, j = y - top;
  if (i < 0 || i > 13 || j < 0 || j > 13) return false;
  // `cx` and `cy` are the distances to the nearest side and to the nearest top or bottom edge.
  // Each test below trims the corners in steps: at i=0 the rows j=0..2 are cut and j=3 is kept,
  // while i=1, j=1 survives every test.
  int cx = std::min(i, 13 - i), cy = std::min(j, 13 - j);
  return !(cx + cy < 2 || (cx == 0 && cy < 3) || (cy == 0 && cx < 3));
}

// The three left columns (5..7) take one step lighter and the three right columns (16..18) one
// step darker, matching `Slab`'s top-left light.
void HeadShape(TCanvas& c, int top, const TRamp& r, int base) {
  for (int y = top; y < top + 14; ++y)
    for (int x = 5; x < 19; ++x)
      if (InHead(x, y, top)) c.Set(x, y, r[base + (x < 8 ? 1 : x > 15 ? -1 : 0)]);
}

// Hair over the head; `face` is the visible side (down, right or none for the back).
void Hair(TCanvas& c, const TPersonLook& look, const TBody& b, int facing) {
  // `look.Hair` is dereferenced without a check, so every look must carry a hair ramp, bald ones
  // included.
  const TRamp& h = *look.Hair;
  int t = b.HeadTop, m = Mid(h);
  // Bald heads get only tufts at the ear rows: on both sides for front and back, one column at x=7
  // for the side view. The back view adds a band low on the head. None of the style extras below
  // are drawn.
  if (look.HairStyle == EHair::Bald) {
    // A fringe over the ears only.
    for (int y = t + 6; y < t + 10; ++y) {
      if (facing != kFaceRight) { c.Set(5, y, h[m]); c.Set(18, y, h[m - 1]); }
      else c.Set(7, y, h[m]);
    }
    if (facing == kFaceUp)
      for (int y = t + 8; y < t + 12; ++y) c.HLine(6, y, 12, h[m]);
    return;
  }
  for (int y = t; y < t + 14; ++y) {
    for (int x = 5; x < 19; ++x) {
      if (!InHead(x, y, t)) continue;
      int j = y - t;
      bool covered;
      // The back view covers the whole head. The front view covers the top five rows, makes
      // strands on rows 5-6 at the sides and on every fourth diagonal, and reaches down to row 9
      // at the outermost columns. The side view covers the crown, everything left of column 10,
      // and broken strands toward the face.
      if (facing == kFaceUp) covered = true;
      else if (facing == kFaceDown)
        covered = j < 5 || (j < 7 && (x < 7 || x > 16 || (x + j) % 4 == 0)) || (j < 10 && (x < 6 || x > 17));
      else
        covered = j < 5 || x < 10 || (j < 7 && x < 15 && (x + j) % 3 != 0);
      if (!covered) continue;
      // The base tone is lifted on the top two rows and the left columns and lowered on the right
      // columns, so the hair follows the head's lighting.
      int level = m + (j < 2 ? 1 : 0) + (x < 8 ? 1 : 0) - (x > 15 ? 1 : 0);
      if (facing == kFaceUp && j > 9) level -= 1;
      c.Set(x, y, h[level]);
    }
  }
  // A shine on the crown.
  if (facing != kFaceUp) { c.Set(8, t + 2, h.Lightest()); c.Set(9, t + 2, h.Lightest()); }
  // Style extras go on after the base hair, so they may reach outside the head box.
  switch (look.HairStyle) {
    case EHair::Spiky:
      for (int k = 0; k < 4; ++k) {
        // Four two-pixel spikes at columns 7, 10, 13 and 16, rising two rows above the head's top
        // row.
        int x = 7 + k * 3;
        c.Set(x, t - 1, h[m]);
        c.Set(x + 1, t - 1, h[m]);
        c.Set(x + 1, t - 2, h[m + 1]);
      }
      break;
    case EHair::Long:
      // Locks falling past the shoulders.
      if (facing == kFaceDown) {
        // Two-column locks on each side run from ear height to four rows below the torso's top.
        // `DrawPerson` also calls `Hair` early for this case, so the locks are laid down before
        // the body and painted again with the rest of the hair.
        for (int y = t + 9; y < b.TorsoTop + 5; ++y) {
          c.Set(4, y, h[m]); c.Set(5, y, h[m]);
          c.Set(18, y, h[m - 1]); c.Set(19, y, h[m - 1]);
        }
      } else if (facing == kFaceUp) {
        // `y % 3 == 0` converts to 0 or 1, darkening every third row of the hair hanging down the
        // back.
        for (int y = t + 13; y < b.TorsoTop + 6; ++y) c.HLine(6, y, 12, h[m - (y % 3 == 0)]);
      } else {
        for (int y = t + 10; y < b.TorsoTop + 5; ++y) c.HLine(5, y, 5, h[m]);
      }
      break;
    case EHair::Bun:
      if (facing == kFaceRight) c.FillEllipse(4, t + 1, 5, 5, h[m]);
      else c.FillEllipse(9, t - 3, 6, 5, h[m + (facing == kFaceUp ? 0 : 1)]);
      break;
    case EHair::Ponytail:
      if (facing == kFaceUp) for (int y = t + 12; y < b.TorsoTop + 5; ++y) c.HLine(11, y, 2, h[m]);
      else if (facing == kFaceRight) for (int y = t + 6; y < t + 15; ++y) c.HLine(3 + (y - t) / 5, y, 3, h[m]);
      else { c.Set(4, t + 7, h[m]); c.Set(4, t + 8, h[m]); c.Set(3, t + 9, h[m]); c.Set(3, t + 10, h[m]); }
      break;
    default:
      break;
  }
}

// Features are drawn only for the down and right facings; any other facing gets nothing here.
void Face(TCanvas& c, const TPersonLook& look, const TBody& b, int facing) {
  const TPalette& p = Colors();
  int t = b.HeadTop;
  if (facing == kFaceDown) {
    // Each eye is two dark pixels tall with a white glint on its inner side. Pink cheeks go on row
    // t+11 and a two-pixel mouth on row t+12.
    c.Set(8, t + 8, p.Outline); c.Set(8, t + 9, p.Outline);
    c.Set(15, t + 8, p.Outline); c.Set(15, t + 9, p.Outline);
    c.Set(9, t + 9, p.Grey[8]); c.Set(14, t + 9, p.Grey[8]);
    c.Set(7, t + 11, p.Pink[2]); c.Set(16, t + 11, p.Pink[2]);
    c.Set(11, t + 12, (*look.Skin)[1]); c.Set(12, t + 12, (*look.Skin)[1]);
    if (look.Beard) {
      const TRamp& h = *look.Hair;
      // On row t+11 the beard leaves columns 10..13 open around the mouth. Below that it narrows
      // by 0.6 per row around column 11.5: row t+12 spans 7..16 and row t+13 spans 8..15.
      for (int y = t + 11; y < b.TorsoTop + 3; ++y)
        for (int x = 7; x < 17; ++x)
          if (y < t + 12 ? (x < 10 || x > 13) : std::abs(x - 11.5) < 5.5 - (y - t - 11) * 0.6)
            c.Set(x, y, h[Mid(h) + (x < 10 ? 1 : 0)]);
    }
  } else if (facing == kFaceRight) {
    c.Set(15, t + 8, p.Outline); c.Set(15, t + 9, p.Outline);
    c.Set(16, t + 9, p.Grey[8]);
    c.Set(19, t + 10, (*look.Skin)[Mid(*look.Skin)]);  // the nose
    c.Set(11, t + 9, (*look.Skin)[1]);                   // the ear
    c.Set(16, t + 11, p.Pink[2]);
    if (look.Beard) {
      const TRamp& h = *look.Hair;
      for (int y = t + 11; y < b.TorsoTop + 3; ++y)
        for (int x = 12; x < 19 - (y - t - 11) / 2; ++x) c.Set(x, y, h[Mid(h)]);
    }
  }
}

void Hat(TCanvas& c, const TPersonLook& look, const TBody& b, int facing) {
  if (look.Hat == EHat::None) return;
  const TPalette& p = Colors();
  // With no hat colour set, the hat is shaded from the grey ramp.
  const TRamp& r = look.HatColor ? *look.HatColor : p.Grey;
  int t = b.HeadTop, m = Mid(r);
  switch (look.Hat) {
    case EHat::Helmet:
      for (int y = t - 1; y < t + 7; ++y)
        for (int x = 4; x < 20; ++x) {
          // This is an ellipse centred on column 11.5 and row t+6.5 with radii 8 and 7.5. Rows
          // stop at t+6, so only its upper half is painted, as a dome.
          double nx = (x - 11.5) / 8.0, ny = (y - (t + 6.5)) / 7.5;
          if (nx * nx + ny * ny <= 1.0) c.Set(x, y, r[m + (x < 9 ? 1 : x > 15 ? -1 : 0)]);
        }
      c.HLine(4, t + 6, 16, r[m - 1]);
      c.Set(8, t + 1, r.Lightest());
      c.Set(9, t + 1, r.Lightest());
      if (facing == kFaceDown) c.VLine(11, t + 6, 4, r[m]);  // the nose guard
      // The back view adds a neck guard of six rows below the rim.
      if (facing == kFaceUp) c.FillRect(5, t + 6, 14, 6, r[m - 1]);
      // A red plume on the crest.
      c.FillRect(10, t - 3, 4, 3, p.ClothRed[3]);
      c.HLine(10, t - 3, 4, p.ClothRed[4]);
      break;
    case EHat::Bandana:
      c.FillRect(5, t + 2, 14, 3, r[m]);
      c.HLine(5, t + 2, 14, r[m + 1]);
      if (facing != kFaceDown) { c.Set(5, t + 5, r[m]); c.Set(4, t + 6, r[m]); c.Set(5, t + 7, r[m - 1]); }
      break;
    case EHat::StrawHat:
      c.FillEllipse(1, t + 2, 22, 6, r[m]);
      c.FillEllipse(3, t + 3, 18, 3, r[m + 1]);
      c.FillRect(7, t - 2, 10, 6, r[m + 1]);
      c.HLine(7, t + 2, 10, p.ClothRed[2]);
      c.VLine(16, t - 2, 5, r[m - 1]);
      break;
    case EHat::Hood:
      for (int y = t - 1; y < t + 15; ++y)
        for (int x = 4; x < 20; ++x) {
          // `edge` is the head shape plus a block below row t+2 across columns 5..18. `face` cuts
          // an opening for the face, except on the back view, which gets none.
          bool edge = InHead(x, y, t) || (y > t + 2 && x > 4 && x < 19);
          bool face = facing == kFaceDown ? (y > t + 5 && x > 6 && x < 17)
                      : facing == kFaceRight ? (y > t + 5 && x > 11) : false;
          if (edge && !face && y < t + 15) c.Set(x, y, r[m + (x < 8 ? 1 : x > 15 ? -1 : 0)]);
        }
      break;
    case EHat::WizardHat:
      for (int y = 0; y < t + 4; ++y) {
        // The half-width grows from 1 at row 0 to about 5 at the brim. For an adult (t=3) row 6
        // gives 1 + 30/7 = 5. The top three rows shift one pixel right, bending the tip.
        int half = 1 + y * 5 / (t + 4);
        for (int x = 12 - half; x <= 12 + half; ++x) c.Set(x + (y < 3 ? 1 : 0), y, r[m + (x < 12 ? 1 : 0)]);
      }
      c.FillRect(2, t + 3, 20, 3, r[m - 1]);
      c.HLine(3, t + 3, 18, r[m]);
      c.HLine(9, t + 1, 7, p.Gold[3]);
      break;
    case EHat::None:
      break;
  }
}

// Arms: front and back views show both, the side view one that swings.
void Arms(TCanvas& c, const TPersonLook& look, const TBody& b, int facing, int pattern) {
  // Armour paints its arms from the grey ramp; other outfits use the top's ramp.
  const TRamp& top = look.Outfit == EOutfit::Armour ? Colors().Grey : *look.Top;
  const TRamp& skin = *look.Skin;
  int m = Mid(top);
  if (facing == kFaceRight) {
    static const int kHandX[3] = {14, 11, 8};
    int hx = kHandX[pattern];
    int len = b.TorsoBottom - b.TorsoTop;
    for (int j = 0; j < len; ++j) {
      // The arm runs from the shoulder at column 11 to the hand's column for this step.
      // `std::max(1, len - 1)` keeps the divisor at least 1. For an adult (len 7) on step 0, the
      // last row lands on 11 + 3*6/6 = 14.
      int x = 11 + (hx - 11) * j / std::max(1, len - 1);
      c.Set(x, b.TorsoTop + 1 + j, top[m + 1]);
      c.Set(x + 1, b.TorsoTop + 1 + j, top[m]);
      c.Set(x + 2, b.TorsoTop + 1 + j, top[m - 1]);
    }
    c.FillRect(hx, b.TorsoBottom + 1, 2, 2, skin[Mid(skin)]);
    return;
  }
  // Front and back: the arms swing by a pixel opposite to the legs.
  int leftDrop = pattern == 0 ? 1 : 0, rightDrop = pattern == 2 ? 1 : 0;
  int len = b.TorsoBottom - b.TorsoTop - 1;
  // The right arm is based one step darker than the left, keeping the light from the left.
  Slab(c, 6, b.TorsoTop + 1, 2, len + leftDrop, top, m);
  Slab(c, 16, b.TorsoTop + 1, 2, len + rightDrop, top, m - 1);
  c.VLine(7, b.TorsoTop + 2, len - 1 + leftDrop, top[m - 1]);
  c.VLine(16, b.TorsoTop + 2, len - 1 + rightDrop, top[m - 2]);
  c.FillRect(6, b.TorsoBottom + leftDrop, 2, 2, skin[Mid(skin)]);
  c.FillRect(16, b.TorsoBottom + rightDrop, 2, 2, skin[Mid(skin) - 1]);
}

void Legs(TCanvas& c, const TPersonLook& look, const TBody& b, int facing, int pattern) {
  const TPalette& p = Colors();
  const TRamp& leg = *look.Bottom;
  int m = Mid(leg);
  uint8_t shoe = p.Wood[1], shoeLit = p.Wood[2];
  if (facing == kFaceRight) {
    // The far leg first and darker, then the near one.
    static const int kFarX[3] = {8, 10, 13}, kNearX[3] = {13, 11, 8};
    int farX = kFarX[pattern], nearX = kNearX[pattern];
    // On the middle step the legs pass each other, so only the near leg is drawn.
    if (pattern != 1) {
      for (int y = b.LegTop; y < b.FootY; ++y) c.HLine(farX, y, 3, leg[m - 1]);
      c.HLine(farX, b.FootY, 4, shoe);
      c.HLine(farX, b.FootY + 1, 4, shoe);
    }
    for (int y = b.LegTop; y < b.FootY; ++y) {
      c.Set(nearX, y, leg[m + 1]);
      c.HLine(nearX + 1, y, 2, leg[m]);
    }
    c.HLine(nearX, b.FootY, 4, shoeLit);
    c.HLine(nearX, b.FootY + 1, 4, shoe);
    return;
  }
  int leftLift = pattern == 2 ? 1 : 0, rightLift = pattern == 0 ? 1 : 0;
  for (int y = b.LegTop; y < b.FootY - leftLift; ++y) { c.Set(8, y, leg[m + 1]); c.HLine(9, y, 2, leg[m]); }
  for (int y = b.LegTop; y < b.FootY - rightLift; ++y) { c.HLine(13, y, 2, leg[m]); c.Set(15, y, leg[m - 1]); }
  c.HLine(8, b.FootY - leftLift, 3, shoeLit);
  c.HLine(8, b.FootY + 1 - leftLift, 3, shoe);
  c.HLine(13, b.FootY - rightLift, 3, shoeLit);
  c.HLine(13, b.FootY + 1 - rightLift, 3, shoe);
}

void Torso(TCanvas& c, const TPersonLook& look, const TBody& b, int facing) {
  const TPalette& p = Colors();
  const TRamp& top = look.Outfit == EOutfit::Armour ? p.Grey : *look.Top;
  int m = Mid(top);
  // The side view's torso is one pixel narrower and one pixel further right than the front's eight
  // columns at x=8.
  int x0 = facing == kFaceRight ? 9 : 8, w = facing == kFaceRight ? 7 : 8;
  int h = b.TorsoBottom - b.TorsoTop + 1;
  Slab(c, x0, b.TorsoTop, w, h, top, m);
  if (look.Outfit == EOutfit::Dress || look.Outfit == EOutfit::Robe) {
    const TRamp& skirt = *look.Bottom;
    int sm = Mid(skirt);
    int from = look.Outfit == EOutfit::Robe ? b.TorsoTop + 5 : b.TorsoTop + 5;
    // Dresses and robes both start five rows below the torso's top. A robe runs to the shoe row, a
    // dress to two rows below the legs' top.
    int to = look.Outfit == EOutfit::Robe ? b.FootY : b.LegTop + 2;
    for (int y = from; y <= to; ++y) {
      // The skirt widens one pixel on each side every three rows. An adult dress spans rows
      // 22..27: eight wide on rows 22-24, ten on rows 25-27.
      int grow = (y - from) / 3;
      int sx = x0 - grow, sw = w + grow * 2;
      for (int x = sx; x < sx + sw; ++x) {
        int level = x < sx + 2 ? sm + 1 : x >= sx + sw - 2 ? sm - 1 : sm;
        if (y == to) level = sm - 1;
        c.Set(x, y, skirt[level]);
      }
    }
  } else if (look.Outfit == EOutfit::Armour) {
    // A breastplate with a blue tabard stripe.
    c.FillRect(x0 + 2, b.TorsoTop + 1, w - 4, h - 2, look.Top->operator[](Mid(*look.Top)));
    c.HLine(x0, b.TorsoBottom, w, p.Wood[1]);
    if (facing != kFaceRight) {
      // Shoulder plates at columns 5..8 and 15..18 show only from the front and back; the left one
      // is a step lighter.
      Slab(c, 5, b.TorsoTop, 4, 3, p.Grey, 6);
      Slab(c, 15, b.TorsoTop, 4, 3, p.Grey, 5);
    }
  } else {
    // A belt at the waist.
    c.HLine(x0, b.TorsoBottom, w, p.Wood[1]);
    if (facing == kFaceDown) c.Set(11, b.TorsoBottom, p.Gold[3]);
  }
  if (look.Apron && facing != kFaceUp) {
    int ax = facing == kFaceRight ? 13 : 9, aw = facing == kFaceRight ? 3 : 6;
    // The apron runs from two rows below the torso's top to two rows into the legs; its top row is
    // lighter. The front view adds a shadow line along its right edge.
    for (int y = b.TorsoTop + 2; y < b.LegTop + 3; ++y) c.HLine(ax, y, aw, p.Cream[y == b.TorsoTop + 2 ? 3 : 2]);
    if (facing == kFaceDown) c.VLine(ax + aw, b.TorsoTop + 3, b.LegTop - b.TorsoTop, p.Cream[1]);
  }
  // The neck under the chin.
  if (facing == kFaceDown) c.HLine(10, b.TorsoTop, 4, (*look.Skin)[Mid(*look.Skin) - 1]);
}

void CapeBehind(TCanvas& c, const TPersonLook& look, const TBody& b, int facing) {
  if (!look.Cape) return;
  const TRamp& r = *look.Cape;
  int m = Mid(r);
  // The back view's cape is painted over the body by `CapeOver`, so nothing is drawn behind it
  // here.
  if (facing == kFaceUp) return;  // drawn over the back later
  if (facing == kFaceRight) {
    // In the side view the cape is a four-wide strip that drifts one column right every six rows.
    for (int y = b.TorsoTop; y < b.FootY; ++y) c.HLine(5 + (y - b.TorsoTop) / 6 - 1, y, 4, r[m - 1]);
  } else {
    for (int y = b.TorsoTop + 1; y < b.LegTop + 3; ++y) {
      c.HLine(5, y, 14, r[m - 1]);
    }
  }
}

void CapeOver(TCanvas& c, const TPersonLook& look, const TBody& b, int facing) {
  if (!look.Cape || facing != kFaceUp) return;
  const TRamp& r = *look.Cape;
  int m = Mid(r);
  for (int y = b.TorsoTop; y < b.FootY - 1; ++y) {
    // Seen from behind, the cape widens one pixel on each side every five rows and takes three
    // tones, lighter on the left.
    int grow = (y - b.TorsoTop) / 5;
    for (int x = 6 - grow; x < 18 + grow; ++x) c.Set(x, y, r[x < 9 ? m + 1 : x > 14 ? m - 1 : m]);
  }
}

void Pole(TCanvas& c, const TPersonLook& look, const TBody& b, int facing) {
  if (!look.Spear && !look.Staff) return;
  const TPalette& p = Colors();
  // The pole stands at column 4 in the back view, 17 in the side view and 19 otherwise.
  int x = facing == kFaceUp ? 4 : facing == kFaceRight ? 17 : 19;
  // A spear reaches the canvas's top row; a staff starts two rows below the head's top. The shaft
  // starts three rows lower, so the spearhead or orb fills the gap.
  int top = look.Spear ? 0 : b.HeadTop + 2;
  for (int y = top + 3; y < b.FootY + 1; ++y) c.Set(x, y, p.Wood[y % 5 == 0 ? 1 : 3]);
  if (look.Spear) {
    c.Set(x, 0, p.Grey[8]);
    c.Set(x, 1, p.Grey[7]);
    c.Set(x - 1, 2, p.Grey[6]);
    c.Set(x, 2, p.Grey[7]);
    c.Set(x + 1, 2, p.Grey[5]);
  } else {
    c.FillRect(x - 1, top, 3, 3, p.ClothBlue[4]);
    c.Set(x - 1, top, p.Grey[8]);
  }
}

}  // namespace

// Parts are painted back to front, and each one overwrites what came before. The order of the
// calls below is therefore the figure's depth order.
void DrawPerson(TCanvas& c, const TPersonLook& look, int facing, int pattern) {
  TBody b = BodyOf(look);
  const TRamp& skin = *look.Skin;
  bool back = facing == kFaceUp;
  // In the back view the pole goes first so that body, cape and head cover it; otherwise it is
  // painted last, over the hand.
  if (back) Pole(c, look, b, facing);
  CapeBehind(c, look, b, facing);
  if (look.HairStyle == EHair::Long && facing == kFaceDown) Hair(c, look, b, facing);
  Legs(c, look, b, facing, pattern);
  Torso(c, look, b, facing);
  Arms(c, look, b, facing, pattern);
  CapeOver(c, look, b, facing);
  HeadShape(c, b.HeadTop, skin, Mid(skin));
  Hair(c, look, b, facing);
  Face(c, look, b, facing);
  Hat(c, look, b, facing);
  if (!back) Pole(c, look, b, facing);
  // The outline is added only after every part is painted, so it rings the whole figure, including
  // hair, hat and pole.
  c.OutlineOuter(Colors().Outline);
}

}  // namespace kelvast::demo
