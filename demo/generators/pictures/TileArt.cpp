// Boxes, flowers, balls and shadows drawn into tile canvases.
#include "pictures/TileArt.h"

#include <algorithm>

namespace kelvast::demo {

// GroundPixel is sampled at sheet-absolute coordinates (AbsX/AbsY), not canvas-local ones, so a
// texture runs on without a seam across neighbouring tile canvases instead of restarting at each
// canvas origin.
void FillGround(TCanvas& c, EGround g) {
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) c.Set(x, y, GroundPixel(g, c.AbsX(x), c.AbsY(y)));
}

// Rows above `top` use the brightest entry, with the one below it on the last top row as an edge.
// Rows below darken from hi-2 toward entry 1, never reaching entry 0. Example: Count 6, h 10, top
// 4 gives hi 5. Front row 4 gets 5-2-0 = 3, and row 9 gets 3-(5*2/6) = 2. The inner max(1, h-top)
// avoids dividing by zero when the box is all top face.
void ShadedBox(TCanvas& c, int x, int y, int w, int h, int top, const TRamp& ramp) {
  const TPalette& p = Colors();
  int hi = ramp.Count - 1;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      uint8_t v;
      if (j < top) v = ramp[hi - (j == top - 1 ? 1 : 0)];
      else v = ramp[std::max(1, hi - 2 - (j - top) * 2 / std::max(1, h - top))];
      // Column 1 of the front face gets the second-brightest shade as a lit left edge.
      if (i == 1 && j >= top) v = ramp[hi - 1];
      c.Set(x + i, y + j, v);
    }
  }
  // The frame and the dividing line are drawn after the fill, so they overwrite it. The line is
  // inset one pixel at each end to leave the frame's sides intact.
  c.FrameRect(x, y, w, h, p.Outline);
  c.HLine(x + 1, y + top, w - 2, ramp[1]);
}

// Indexes down to petals[Count-3], so the ramp needs at least three entries.
void Flower(TCanvas& c, int x, int y, const TRamp& petals) {
  const TPalette& p = Colors();
  int top = petals.Count - 1;
  c.Set(x, y + 2, p.Grass[1]);  // the stalk's shadow
  c.Set(x, y - 1, petals[top]);  // petals lit from the top left
  c.Set(x - 1, y, petals[top - 1]);
  c.Set(x + 1, y, petals[top - 2]);
  c.Set(x, y + 1, petals[top - 2]);
  c.Set(x, y, p.Gold[3]);
}

// `light` is highest where nx and ny are both negative. At light 0 the level sits mid-ramp,
// (Count-1)*0.5, and `bias` shifts every pixel of the ball by the same amount.
void Ball(TCanvas& c, int x, int y, int w, int h, const TRamp& ramp, double bias) {
  const TPalette& p = Colors();
  c.ForEllipse(x, y, w, h, [&](int i, int j, double nx, double ny) {
    double light = -0.5 * nx - 0.7 * ny;
    double level = (ramp.Count - 1) * (0.5 + 0.45 * light) + bias;
    c.Set(i, j, Shade(ramp, level, c.AbsX(i), c.AbsY(j)));
  });
  // Outline the ball where it meets anything else.
  for (int j = y - 1; j <= y + h; ++j) {
    for (int i = x - 1; i <= x + w; ++i) {
      // A pixel is outlined when its centre lies inside the ellipse grown by 0.9 on each radius
      // but outside the ball's own ellipse. Example: w 8 puts the centre at x+4, and pixel x-1 has
      // offset -4.5. That gives ix -1.125 (outside) and nx -0.918 (inside), so on the middle row
      // it becomes outline.
      double nx = (i + 0.5 - (x + w / 2.0)) / (w / 2.0 + 0.9);
      double ny = (j + 0.5 - (y + h / 2.0)) / (h / 2.0 + 0.9);
      double ix = (i + 0.5 - (x + w / 2.0)) / (w / 2.0);
      double iy = (j + 0.5 - (y + h / 2.0)) / (h / 2.0);
      if (nx * nx + ny * ny <= 1.0 && ix * ix + iy * iy > 1.0)
        c.Set(i, j, p.Outline);
    }
  }
}

void GroundShadow(TCanvas& c, int x, int y, int w, int h) {
  const TPalette& p = Colors();
  c.ForEllipse(x, y, w, h, [&](int i, int j, double, double) {
    // Only pixels whose index falls inside one of the six listed ramps are darkened, by two
    // entries within that ramp. The lambda returns at the first matching ramp.
    uint8_t v = c.At(i, j);
    // Darken grass and dirt by two shades; leave anything else alone.
    for (const TRamp* r : {&p.Grass, &p.Dirt, &p.Sand, &p.Stone, &p.Rock, &p.Wood}) {
      if (v >= r->First && v < r->First + r->Count) {
        c.Set(i, j, (*r)[v - r->First - 2]);
        return;
      }
    }
  });
}

}  // namespace kelvast::demo
