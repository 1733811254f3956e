// Drawing helpers shared by the picture generators: noise, dithered shading, shapes, outlines.
#pragma once

#include <cstdint>
#include <functional>

#include "common/IndexedImage.h"
#include "common/Palette.h"

namespace kelvast::demo {

// A small fixed-seed generator: every picture comes out the same on every build.
class TRandom {
 public:
  explicit TRandom(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint64_t Next();
  // Uniform in 0..n-1 (n > 0).
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  bool Chance(double p) { return Unit() < p; }

 private:
  uint64_t state_;
};

// A hash of integer coordinates into [0, 1), stable across builds.
double Hash2(int x, int y, uint32_t seed);

// Smooth value noise in [0, 1) on a lattice of `cell` pixels that repeats
// every `period` pixels (a multiple of cell), so tile textures wrap seamlessly.
double TileNoise(double x, double y, int cell, int period, uint32_t seed);

// Three octaves of TileNoise (cells 8, 4, 2), repeating every `period` pixels.
double TileFractal(double x, double y, int period, uint32_t seed);

// The ordered-dither threshold of pixel (x, y) in [0, 1).
double Bayer(int x, int y);

// The shade of a ramp for a level in shade units (0 = darkest), dithered
// between the two nearest shades by the pixel's Bayer threshold.
uint8_t Shade(const TRamp& ramp, double level, int x, int y);
// The nearest shade of a ramp, without dithering.
uint8_t ShadeFlat(const TRamp& ramp, double level);

// A window into a picture: drawing uses coordinates relative to (OriginX,
// OriginY) and never writes outside the w x h rectangle.
class TCanvas {
 public:
  TCanvas(TIndexedImage& image, int originX, int originY, int width, int height)
      : image_(image), ox_(originX), oy_(originY), w_(width), h_(height) {}
  explicit TCanvas(TIndexedImage& image)
      : TCanvas(image, 0, 0, image.Width(), image.Height()) {}

  int Width() const { return w_; }
  int Height() const { return h_; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  uint8_t At(int x, int y) const { return Inside(x, y) ? image_.At(ox_ + x, oy_ + y) : 0; }
  void Set(int x, int y, uint8_t v) {
    if (Inside(x, y)) image_.Set(ox_ + x, oy_ + y, v);
  }
  // Absolute position in the picture, for dithering and textures that must
  // line up across cells.
  int AbsX(int x) const { return ox_ + x; }
  int AbsY(int y) const { return oy_ + y; }

  void Fill(uint8_t v) { FillRect(0, 0, w_, h_, v); }
  void FillRect(int x, int y, int w, int h, uint8_t v);
  void HLine(int x, int y, int w, uint8_t v) { FillRect(x, y, w, 1, v); }
  void VLine(int x, int y, int h, uint8_t v) { FillRect(x, y, 1, h, v); }
  void Line(int x0, int y0, int x1, int y1, uint8_t v);
  void FrameRect(int x, int y, int w, int h, uint8_t v);
  // A filled ellipse inside the box (x, y, w, h).
  void FillEllipse(int x, int y, int w, int h, uint8_t v);
  // Calls paint(x, y) for every pixel of the ellipse inside the box, with
  // (nx, ny) the position relative to its centre in -1..1.
  void ForEllipse(int x, int y, int w, int h,
                  const std::function<void(int, int, double, double)>& paint);
  // Sets every transparent pixel that touches (4-neighbourhood) a pixel that
  // is not transparent to `v`: the outer outline of a sprite.
  void OutlineOuter(uint8_t v);
  // Replaces index `from` with `to` everywhere.
  void Replace(uint8_t from, uint8_t to);

 private:
  TIndexedImage& image_;
  int ox_, oy_, w_, h_;
};

}  // namespace kelvast::demo
