// Face portraits drawn from a few parameters: head, hair, eyes, mouth, clothes, headwear.
#include "pictures/FaceArt.h"

#include <algorithm>
#include <cmath>

#include "common/Paint.h"
#include "common/Palette.h"
#include "pictures/CharSetParts.h"

namespace kelvast::demo {

namespace {

// Chooses which eye, brow and mouth variants Eyes and Mouth draw; Smile also replaces open eyes
// with closed arches.
enum class EMood { Neutral, Smile, Surprised, Angry, Sad };

// The first five fields have no defaults and are filled positionally by the brace initialisers
// below, in the order Skin, Hair, Style, Eyes, Clothes. Every ramp pointer except HatColor is
// dereferenced while drawing; a null HatColor makes Headwear use the grey ramp. Eyes is the ramp
// for the iris and pupil.
struct TFace {
  const TRamp* Skin;
  const TRamp* Hair;
  EHair Style;
  const TRamp* Eyes;
  const TRamp* Clothes;
  EMood Mood = EMood::Neutral;
  EHat Hat = EHat::None;
  const TRamp* HatColor = nullptr;
  bool Beard = false;
  bool Old = false;
  bool Child = false;
  bool Armour = false;
};

// Index of a ramp's middle shade: 3 when the ramp has five or more entries, otherwise Count - 2.
// Callers read shades one to three steps either side of it, so ramps need that many entries around
// the middle.
int Mid(const TRamp& r) { return r.Count >= 5 ? 3 : r.Count - 2; }

// The head outline: an egg, wider at the cheeks than at the chin.
bool InHead(double x, double y, bool child) {
  // A child's head sits two rows lower and is rounder: radii 14 by 14 around (24, 25) instead of
  // 13 by 15.5 around (24, 23).
  double cx = 24, cy = child ? 25 : 23, rx = child ? 14 : 13, ry = child ? 14 : 15.5;
  double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
  // Below the centre the horizontal coordinate is stretched, so rows narrow toward the chin; at
  // the chin (ny = 1) nx grows by 1.35, so that row is about 1 / 1.35 as wide.
  if (ny > 0) nx *= 1 + ny * 0.35;
  return nx * nx + ny * ny <= 1.0;
}

// The torso is a trapezoid over rows 39 to 47 that widens by two pixels per row on each side, from
// a half width of 10 at row 39 to 26 at row 47. Its leftmost four columns are one shade lighter
// and its rightmost six one shade darker.
void Body(TCanvas& c, const TFace& f) {
  const TPalette& p = Colors();
  const TRamp& cl = f.Armour ? p.Grey : *f.Clothes;
  int m = Mid(cl);
  for (int y = 39; y < 48; ++y) {
    int half = 10 + (y - 39) * 2;
    for (int x = 24 - half; x < 24 + half; ++x) {
      int level = m + (x < 24 - half + 4 ? 1 : 0) - (x > 24 + half - 6 ? 1 : 0);
      c.Set(x, y, cl[level]);
    }
  }
  // Armour paints the torso grey, so the clothes ramp only colours the tabard.
  if (f.Armour) {
    // Shoulder plates and a tabard stripe.
    c.FillRect(20, 41, 8, 7, (*f.Clothes)[Mid(*f.Clothes)]);
    // Shoulder plate edges, each falling or rising one row per three columns.
    for (int x = 4; x < 15; ++x) c.Set(x, 44 - (x - 4) / 3, p.Grey[7]);
    for (int x = 33; x < 44; ++x) c.Set(x, 41 + (x - 33) / 3, p.Grey[5]);
  } else {
    // A collar opening at the neck.
    for (int y = 39; y < 44; ++y) c.HLine(24 - (44 - y) / 2, y, (44 - y), (*f.Skin)[Mid(*f.Skin) - 1]);
    // The collar's two edges meet at (24, 44), the tip of the skin triangle drawn above it.
    c.Line(19, 39, 24, 44, cl[m - 1]);
    c.Line(29, 39, 24, 44, cl[m - 1]);
  }
  // Neck.
  const TRamp& s = *f.Skin;
  // The neck is painted before Head, so the head covers all of it but the rows below the chin; its
  // top row is a shade darker.
  c.FillRect(20, 34, 8, 6, s[Mid(s) - 1]);
  c.HLine(20, 34, 8, s[Mid(s) - 2]);
}

// The ears are painted first so the head's fill covers their inner part.
void Head(TCanvas& c, const TFace& f) {
  const TRamp& s = *f.Skin;
  int m = Mid(s);
  // Ears.
  c.FillEllipse(8, 22, 6, 9, s[m - 1]);
  c.FillEllipse(34, 22, 6, 9, s[m - 1]);
  c.Set(10, 25, s[m - 2]);
  c.Set(37, 25, s[m - 2]);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      if (!InHead(x, y, f.Child)) continue;
      int level = m;
      if (x < 17 && y < 30) level = m + 1;
      // A pixel whose point two right and one down lies outside the head is within about two
      // pixels of the lower right edge and takes the shadow shade, as does the whole area right of
      // column 31.
      if (x > 31 || (!InHead(x + 2, y + 1, f.Child))) level = m - 1;
      if (!InHead(x, y + 2, f.Child) && y > 30) level = m - 1;
      c.Set(x, y, s[level]);
    }
  }
  // Wrinkles below the eyes and a line across the forehead.
  if (f.Old) {
    c.Line(14, 31, 16, 33, s[m - 2]);
    c.Line(34, 31, 32, 33, s[m - 2]);
    c.HLine(20, 15, 8, s[m - 1]);
  }
}

// The eye row follows the head centre: 25 for a child, 23 otherwise.
void Eyes(TCanvas& c, const TFace& f) {
  const TPalette& p = Colors();
  const TRamp& e = *f.Eyes;
  int y0 = f.Child ? 25 : 23;
  for (int side = 0; side < 2; ++side) {
    int x0 = side == 0 ? 16 : 28;
    if (f.Mood == EMood::Smile) {
      // Closed, smiling eyes: an arch.
      c.HLine(x0 + 1, y0 + 1, 3, p.Outline);
      c.Set(x0, y0 + 2, p.Outline);
      c.Set(x0 + 4, y0 + 2, p.Outline);
      continue;
    }
    // Surprised eyes are one row taller and start one row higher.
    int h = f.Mood == EMood::Surprised ? 6 : 5;
    int top = y0 - (f.Mood == EMood::Surprised ? 1 : 0);
    c.FillRect(x0, top, 5, h, p.Grey[8]);
    c.FillRect(x0 + 1, top + 1, 3, h - 1, e[Mid(e)]);
    c.FillRect(x0 + 2, top + 2, 2, h - 3, e[0]);
    c.HLine(x0 + 1, top + h - 1, 3, e[Mid(e) + 1]);
    // Layers, each inside the previous: white box, iris in the middle shade, darker pupil, a
    // lighter lower rim, then a white highlight at the iris's top left.
    c.Set(x0 + 1, top + 1, p.Grey[8]);
    // The upper lid and lashes.
    c.HLine(x0 - 1, top - 1, 7, p.Outline);
    // The lash hangs at each eye's outer corner: left of the left eye, right of the right eye.
    c.Set(side == 0 ? x0 - 1 : x0 + 5, top, p.Outline);
    // Old faces get a heavy lid: skin over the eye's top row.
    if (f.Old) c.HLine(x0, top, 5, (*f.Skin)[Mid(*f.Skin) - 1]);
  }
  // Brows.
  const TRamp& h = *f.Hair;
  // Brows sit four rows above the eyes. inner runs 0..5 with 5 nearest the nose, so Angry (dy =
  // inner / 2) lowers the inner end by two rows, and Sad (dy = 1 - inner / 2) leaves the outer end
  // one row low and the inner end one row high.
  int by = y0 - 4;
  for (int side = 0; side < 2; ++side) {
    int x0 = side == 0 ? 15 : 28;
    for (int i = 0; i < 6; ++i) {
      int inner = side == 0 ? i : 5 - i;  // 5 = toward the nose
      int dy = 0;
      if (f.Mood == EMood::Angry) dy = inner / 2;
      else if (f.Mood == EMood::Sad) dy = -(inner / 2) + 1;
      else if (f.Mood == EMood::Surprised) dy = -1;
      // The max keeps the brow shade at index 0 or above.
      c.Set(x0 + i, by + dy, h[std::max(0, Mid(h) - 2)]);
    }
  }
}

void Mouth(TCanvas& c, const TFace& f) {
  const TPalette& p = Colors();
  const TRamp& s = *f.Skin;
  // One row lower for a child, matching the eyes and head.
  int y = f.Child ? 34 : 33;
  // Nose and cheeks.
  c.Set(24, y - 4, s[Mid(s) - 1]);
  c.Set(25, y - 3, s[Mid(s) - 2]);
  // Pink cheek marks only on faces without a beard.
  if (!f.Beard) {
    for (int k = 0; k < 3; ++k) {
      c.Set(14 + k, y - 3, p.Pink[2]);
      c.Set(31 + k, y - 3, p.Pink[2]);
    }
  }
  switch (f.Mood) {
    case EMood::Smile:
      c.HLine(22, y, 5, p.Outline);
      c.Set(21, y - 1, p.Outline);
      c.Set(27, y - 1, p.Outline);
      c.HLine(23, y + 1, 3, p.ClothRed[2]);
      break;
    case EMood::Surprised:
      c.FillRect(23, y - 1, 3, 3, p.Outline);
      c.Set(24, y, p.ClothRed[1]);
      break;
    case EMood::Angry:
      c.HLine(22, y, 5, p.Outline);
      c.Set(21, y + 1, p.Outline);
      c.Set(27, y + 1, p.Outline);
      break;
    case EMood::Sad:
      c.HLine(22, y + 1, 5, s[0]);
      c.Set(21, y + 2, s[0]);
      c.Set(27, y + 2, s[0]);
      break;
    case EMood::Neutral:
      c.HLine(22, y, 4, s[0]);
      break;
  }
}

// Hair: a cap over the crown, bangs over the forehead, locks by the face.
void Hair(TCanvas& c, const TFace& f, bool behind) {
  const TRamp& h = *f.Hair;
  int m = Mid(h);
  // Shades a hair pixel: lighter left of column 18, darker right of column 32, one shade darker
  // where (x + y / 3) % 5 is 0, which draws slanted strand lines, and light in the top band over
  // columns 15..23. The clamp keeps the index inside the ramp.
  auto strand = [&](int x, int y) {
    int level = m + (x < 18 ? 1 : 0) - (x > 32 ? 1 : 0) + ((x + y / 3) % 5 == 0 ? -1 : 0);
    if (y < 9 && x > 14 && x < 24) level = m + 1;
    return h[std::clamp(level, 0, h.Count - 1)];
  };
  // Top row of the hair cap, three rows lower for a child to follow the lower head.
  int top = f.Child ? 9 : 6;
  if (behind) {
    // Long hair: columns outside 13..34, ending at a row that rises one pixel per three columns
    // away from the face, so x = 6 stops before row 46.
    if (f.Style == EHair::Long)
      for (int y = 18; y < 48; ++y)
        for (int x = 6; x < 42; ++x)
          if ((x < 13 || x > 34) && y < 48 - (x < 13 ? 13 - x : x - 34) / 3) c.Set(x, y, strand(x, y));
    if (f.Style == EHair::Bun) c.FillEllipse(16, top - 6, 16, 12, h[m]);
    // The ponytail hangs on the right, shifting one column right per eight rows, five wide and
    // four from row 33 down.
    if (f.Style == EHair::Ponytail)
      for (int y = 14; y < 40; ++y) c.HLine(37 + (y - 14) / 8, y, 5 - (y > 32), strand(38, y));
    return;
  }
  // Bald heads get only a short tuft over each ear, and no shine.
  if (f.Style == EHair::Bald) {
    for (int y = 18; y < 28; ++y) {
      c.HLine(10, y, 3, strand(10, y));
      c.HLine(35, y, 3, strand(35, y));
    }
    return;
  }
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      // The head outline moved up three rows lets the cap reach three rows above the skull,
      // limited to rows top - 2 to top + 10.
      bool cap = InHead(x, y + 3, f.Child) && y < top + 11 && y >= top - 2;
      // The cap sits a little larger than the head.
      cap = cap || (InHead(x, y + 1, f.Child) && InHead(x + 1, y, f.Child) && y < top + 9);
      bool fringe = false;
      // fy counts rows below the cap; the bangs fill at most six rows over columns 12..36.
      int fy = y - (top + 9);
      if (fy >= 0 && fy < 6 && x > 11 && x < 37) {
        // Bangs: locks of three pixels, longer in the middle and at the sides.
        int lock = (x - 12) % 5;
        int len = (f.Style == EHair::Spiky ? 5 : 3) - std::abs(lock - 2) + ((x < 17 || x > 31) ? 2 : 0);
        fringe = fy < len;
      }
      // Side locks fill columns outside 13..34 that are within two pixels outside the head outline
      // (the outline moved two pixels toward the centre), down to top + 19 for short and spiky
      // hair and top + 26 otherwise.
      bool side = (x < 13 || x > 34) && y >= top + 4 && y < (f.Style == EHair::Short || f.Style == EHair::Spiky ? top + 19 : top + 26) &&
                  InHead(x - (x < 13 ? -2 : 2), y, f.Child);
      if (cap || fringe || side) c.Set(x, y, strand(x, y));
    }
  }
  if (f.Style == EHair::Spiky) {
    // A jagged crown: tufts of six pixels rising above the cap.
    for (int x = 10; x < 38; ++x) {
      // Scans the column down for its first pixel that is not index 0, which this loop treats as
      // unpainted; that is the top of whatever was drawn there.
      int capTop = 0;
      while (capTop < 47 && c.At(x, capTop) == 0) ++capTop;
      // rise follows a seven-column triangle: 1, 2, 3, 4, 3, 2, 1 pixels above the found top.
      int rise = 4 - std::abs(((x - 10) % 7) - 3);
      for (int j = 1; j <= rise; ++j) c.Set(x, capTop - j, strand(x, capTop - j));
    }
  }
  // Shine.
  for (int k = 0; k < 6; ++k) c.Set(16 + k, top + 2 + (k % 2), h.Lightest());
}

// Called after the front hair, so hats cover it.
void Headwear(TCanvas& c, const TFace& f) {
  if (f.Hat == EHat::None) return;
  const TPalette& p = Colors();
  const TRamp& r = f.HatColor ? *f.HatColor : p.Grey;
  int m = Mid(r);
  switch (f.Hat) {
    case EHat::Helmet:
      for (int y = 0; y < 20; ++y)
        for (int x = 6; x < 42; ++x) {
          // A dome of radius 17 around (23.5, 19), kept only in rows above 20: two shades lighter
          // left of column 16, one darker right of 32, one lighter above row 6.
          double nx = (x - 23.5) / 17.0, ny = (y - 19.0) / 17.0;
          if (nx * nx + ny * ny <= 1.0) c.Set(x, y, r[m + (x < 16 ? 2 : x > 32 ? -1 : 0) + (y < 6 ? 1 : 0)]);
        }
      c.FillRect(7, 16, 34, 3, r[m - 1]);
      c.HLine(7, 16, 34, r[m + 1]);
      c.FillRect(8, 19, 4, 12, r[m]);
      c.FillRect(36, 19, 4, 12, r[m - 1]);
      c.FillRect(21, 0, 6, 5, p.ClothRed[3]);
      break;
    case EHat::Bandana:
      c.FillRect(9, 12, 30, 5, r[m]);
      c.HLine(9, 12, 30, r[m + 1]);
      c.HLine(9, 16, 30, r[m - 1]);
      c.FillRect(38, 14, 5, 3, r[m]);
      c.FillRect(40, 17, 3, 5, r[m - 1]);
      break;
    case EHat::StrawHat:
      c.FillEllipse(1, 9, 46, 9, r[m]);
      c.FillEllipse(4, 10, 40, 5, r[m + 1]);
      c.FillRect(13, 0, 22, 12, r[m + 1]);
      c.FillRect(13, 8, 22, 3, p.ClothRed[2]);
      c.VLine(34, 0, 12, r[m - 1]);
      break;
    case EHat::Hood:
      for (int y = 0; y < 48; ++y)
        for (int x = 2; x < 46; ++x) {
          // The hood's outline widens by 0.1 pixel per row; the face opening is the head below row
          // 13 between columns 13 and 35.
          bool around = (y < 44) && std::abs(x - 23.5) < 19 + y * 0.1 && y > 2;
          bool face = InHead(x, y, f.Child) && y > 13 && x > 12 && x < 36;
          if (around && !face && y < 40) c.Set(x, y, r[m + (x < 12 ? 1 : x > 36 ? -1 : 0)]);
        }
      break;
    default:
      break;
  }
}

void Beard(TCanvas& c, const TFace& f) {
  if (!f.Beard) return;
  const TRamp& h = *f.Hair;
  int m = Mid(h);
  for (int y = 28; y < 46; ++y)
    for (int x = 10; x < 38; ++x) {
      // The jaw area is the head below row 30 with a gap five pixels wide in rows 31..33 for the
      // mouth; the tuft below row 36 narrows by one pixel per row on each side, from |x - 24| < 12
      // at row 36 to < 3 at row 45.
      bool jaw = InHead(x, y, f.Child) && y > 30 && !(y < 34 && std::abs(x - 24) < 3);
      bool tuft = std::abs(x - 24) < 12 - (y - 36) && y >= 36;
      if (!jaw && !tuft) continue;
      // Lit from the left, darker toward the tip, with short strands hanging down.
      int level = m + (x < 21 ? 1 : 0) - (x > 29 ? 1 : 0) - (y > 41 ? 1 : 0);
      if (x % 3 == 1 && (y + x / 3) % 5 < 2) --level;
      c.Set(x, y, h[level]);
    }
  // Moustache.
  c.HLine(19, 31, 11, h[m]);
  c.HLine(18, 32, 4, h[m]);
  c.HLine(27, 32, 4, h[m - 1]);
  c.HLine(22, 34, 5, Colors().Outline);
}

// Order sets overlap: back hair under the body and head, the beard over the mouth, front hair over
// the head, hats over hair, and the outline last around everything painted.
void DrawFace(TCanvas& c, const TFace& f) {
  Hair(c, f, true);
  Body(c, f);
  Head(c, f);
  Eyes(c, f);
  Mouth(c, f);
  Beard(c, f);
  Hair(c, f, false);
  Headwear(c, f);
  c.OutlineOuter(Colors().Outline);
}

// A cat or a dog looking at the reader.
void DrawAnimalFace(TCanvas& c, const TRamp& fur, bool dog, bool happy) {
  const TPalette& p = Colors();
  int m = Mid(fur);
  c.FillEllipse(8, 30, 32, 20, fur[m - 1]);  // body
  // Head shading from the ellipse coordinates: light where -0.5 nx - 0.7 ny > 0.2 (toward the top
  // left), dark where nx > 0.55, mid elsewhere.
  c.ForEllipse(6, 10, 36, 30, [&](int i, int j, double nx, double ny) {
    c.Set(i, j, fur[-0.5 * nx - 0.7 * ny > 0.2 ? m + 1 : (nx > 0.55 ? m - 1 : m)]);
  });
  if (dog) {
    c.FillEllipse(1, 12, 10, 20, fur[m - 2]);
    c.FillEllipse(37, 12, 10, 20, fur[m - 2]);
    c.FillEllipse(15, 24, 18, 12, fur[m + 1]);
    c.FillEllipse(20, 25, 8, 5, p.Outline);
  } else {
    // Cat ears: row j lies at y = 4 + j and is 12 - j pixels wide, from 12 at j = 0 to 1 at j =
    // 11.
    for (int j = 0; j < 12; ++j) {
      c.HLine(8 + j / 3, 4 + j, 12 - j, fur[m + (j > 8 ? 0 : 1)]);
      c.HLine(28 + j - j / 3, 4 + j, 12 - j, fur[m]);
    }
    c.FillRect(13, 9, 3, 5, p.Pink[2]);
    c.FillRect(32, 9, 3, 5, p.Pink[2]);
    for (int k = 0; k < 3; ++k) c.HLine(20 + k % 2, 12 + k * 2, 8, fur[m - 1]);  // stripes
    c.FillRect(22, 28, 4, 2, p.Pink[2]);
    // Whiskers.
    c.HLine(6, 29, 8, fur.Lightest());
    c.HLine(34, 29, 8, fur.Lightest());
    c.HLine(7, 32, 7, fur.Lightest());
    c.HLine(34, 32, 7, fur.Lightest());
  }
  for (int side = 0; side < 2; ++side) {
    int x0 = side == 0 ? 14 : 29;
    if (happy) {
      c.HLine(x0 + 1, 21, 3, p.Outline);
      c.Set(x0, 22, p.Outline);
      c.Set(x0 + 4, 22, p.Outline);
    } else {
      // Open eyes: brown for a dog, green for a cat, a one-pixel pupil down the middle and a white
      // highlight.
      c.FillRect(x0, 18, 5, 6, dog ? p.HairBrown[0] : p.ClothGreen[3]);
      c.FillRect(x0 + 2, 18, 1, 6, p.Outline);
      c.Set(x0 + 1, 19, p.Grey[8]);
    }
  }
  c.HLine(21, 33, 3, p.Outline);
  c.HLine(25, 33, 3, p.Outline);
  c.Set(24, 32, p.Outline);
  if (happy) c.FillRect(23, 34, 3, 3, p.ClothRed[3]);
  c.OutlineOuter(p.Outline);
}

// Room for four by four cells of 48 pixels, using the shared colour table.
TIndexedImage NewFaceSheet() {
  TIndexedImage sheet(192, 192);
  sheet.Palette = Colors().Table;
  return sheet;
}

void Put(TIndexedImage& sheet, int index, const TFace& f) {
  // Cells are filled row by row: index 5 gives column 1, row 1, origin (48, 48).
  TCanvas c(sheet, (index % 4) * 48, (index / 4) * 48, 48, 48);
  DrawFace(c, f);
}

// f is taken by value, so the source face is left unchanged.
TFace With(TFace f, EMood mood) {
  f.Mood = mood;
  return f;
}

// White hair: the light end of the grey ramp, so that the middle shade the hair and beard
// are drawn with is a silver grey and not a dark one.
const TRamp& Silver() {
  // Static, so the ramp is built on the first call and the pointers faces keep to it stay valid.
  static const TRamp silver{static_cast<uint8_t>(Colors().Grey.First + 3), 6};
  return silver;
}

}  // namespace

TIndexedImage DrawHeroFaces() {
  const TPalette& p = Colors();
  TIndexedImage sheet = NewFaceSheet();
  TFace hero{&p.Skin, &p.HairBrown, EHair::Spiky, &p.ClothBlue, &p.ClothBlue};
  TFace mage{&p.Skin, &p.HairRed, EHair::Long, &p.ClothGreen, &p.ClothPurple};
  TFace warrior{&p.Skin, &p.HairBlond, EHair::Short, &p.ClothBlue, &p.ClothGreen};
  warrior.Armour = true;
  TFace elder{&p.Skin, &Silver(), EHair::Bald, &p.HairBrown, &p.Cream};
  elder.Beard = true;
  elder.Old = true;
  TFace woman{&p.Skin, &p.HairBrown, EHair::Bun, &p.ClothGreen, &p.ClothGreen};
  TFace shopkeeper{&p.Skin, &p.HairDark, EHair::Short, &p.HairBrown, &p.Cream};
  shopkeeper.Hat = EHat::Bandana;
  shopkeeper.HatColor = &p.ClothRed;
  TFace guard{&p.Skin, &p.HairBrown, EHair::Short, &p.HairBrown, &p.ClothBlue};
  guard.Armour = true;
  guard.Hat = EHat::Helmet;
  TFace innkeeper{&p.Skin, &p.HairBlond, EHair::Ponytail, &p.ClothBlue, &p.ClothRed};
  // Row 0 holds the hero's four moods, row 1 the mage's, row 2 two warrior and two elder faces,
  // row 3 four single faces.
  const TFace faces[16] = {
      hero, With(hero, EMood::Smile), With(hero, EMood::Surprised), With(hero, EMood::Angry),
      mage, With(mage, EMood::Smile), With(mage, EMood::Sad), With(mage, EMood::Angry),
      warrior, With(warrior, EMood::Smile), elder, With(elder, EMood::Smile),
      woman, shopkeeper, guard, innkeeper,
  };
  for (int i = 0; i < 16; ++i) Put(sheet, i, faces[i]);
  return sheet;
}

TIndexedImage DrawVillagerFaces() {
  const TPalette& p = Colors();
  TIndexedImage sheet = NewFaceSheet();
  TFace boy{&p.Skin, &p.HairBlond, EHair::Spiky, &p.ClothBlue, &p.ClothRed};
  boy.Child = true;
  TFace girl{&p.Skin, &p.HairBrown, EHair::Ponytail, &p.HairBrown, &p.Pink};
  girl.Child = true;
  TFace grandma{&p.Skin, &Silver(), EHair::Bun, &p.HairDark, &p.ClothPurple};
  grandma.Old = true;
  TFace farmer{&p.Skin, &p.HairBrown, EHair::Short, &p.HairBrown, &p.ClothGreen};
  farmer.Hat = EHat::StrawHat;
  farmer.HatColor = &p.Sand;
  TFace priest{&p.Skin, &p.HairBlond, EHair::Short, &p.ClothBlue, &p.Cream};
  priest.Hat = EHat::Hood;
  priest.HatColor = &p.ClothBlue;
  TFace sailor{&p.Skin, &p.HairDark, EHair::Short, &p.HairBrown, &p.ClothBlue};
  sailor.Hat = EHat::Bandana;
  sailor.HatColor = &p.ClothBlue;
  sailor.Beard = true;
  const TFace faces[12] = {
      boy, With(boy, EMood::Smile), girl, With(girl, EMood::Smile),
      grandma, With(grandma, EMood::Smile), farmer, With(farmer, EMood::Smile),
      priest, With(priest, EMood::Smile), sailor, With(sailor, EMood::Smile),
  };
  for (int i = 0; i < 12; ++i) Put(sheet, i, faces[i]);
  // Row 3 (y = 144) holds animals: k 0 and 1 are cats in red fur, 2 and 3 dogs in dirt colours;
  // odd k are the happy ones.
  for (int k = 0; k < 4; ++k) {
    TCanvas c(sheet, k * 48, 144, 48, 48);
    DrawAnimalFace(c, k < 2 ? p.HairRed : p.Dirt, k >= 2, k % 2 == 1);
  }
  return sheet;
}

}  // namespace kelvast::demo
