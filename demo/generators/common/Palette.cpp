// Builds the shared colour table from a few anchor colours per ramp.
#include "common/Palette.h"

#include <cmath>
#include <stdexcept>

namespace kelvast::demo {

namespace {

// Hands out consecutive slots of the referenced table, starting at 1. Each Single or Ramp call
// writes its colours at next_ and then advances it, so the order of calls fixes every index. The
// builder holds only a reference, so the table must outlive it.
class TPaletteBuilder {
 public:
  explicit TPaletteBuilder(TColorTable& table) : table_(table) {}

  // Returns the index just written, then moves past it.
  uint8_t Single(TRgb c) {
    Check(1);
    table_[next_] = c;
    return static_cast<uint8_t>(next_++);
  }

  // count shades from dark through mid to light; the mid anchor sits at the
  // ramp's middle so shading keeps its hue shift (cool shadows, warm lights).
  TRamp Ramp(int count, TRgb dark, TRgb mid, TRgb light) {
    Check(count);
    TRamp ramp{static_cast<uint8_t>(next_), static_cast<uint8_t>(count)};
    for (int i = 0; i < count; ++i) {
      // Position along the ramp, from 0 to 1; a one-shade ramp sits at 0.5 and so gets the mid
      // anchor. For count 5, t runs 0, 0.25, 0.5, 0.75, 1. The first two blend dark to mid with u
      // = 2t, and from 0.5 on the blend is mid to light with u = 2(t - 0.5), so t = 0.5 gives mid
      // exactly and t = 1 gives light.
      double t = count == 1 ? 0.5 : static_cast<double>(i) / (count - 1);
      TRgb a = t < 0.5 ? dark : mid, b = t < 0.5 ? mid : light;
      double u = t < 0.5 ? t * 2 : (t - 0.5) * 2;
      table_[next_++] = TRgb{Mix(a.R, b.R, u), Mix(a.G, b.G, u), Mix(a.B, b.B, u)};
    }
    return ramp;
  }

 private:
  static uint8_t Mix(uint8_t a, uint8_t b, double u) {
    // The difference is taken in int, so a darker b gives a negative step; the sum is rounded to
    // nearest. Example: a 38, b 132, u 0.25 gives 38 + 23.5 = 61.5, which rounds to 62.
    return static_cast<uint8_t>(std::lround(a + (b - a) * u));
  }
  void Check(int count) {
    // Runs before any write, so no colour lands past index 255 and every returned index fits in
    // uint8_t.
    if (next_ + count > 256) throw std::logic_error("the palette has more than 256 colours");
  }
  TColorTable& table_;
  int next_ = 1;  // index 0 stays the transparent colour
};

// Index 0 is set explicitly and the builder fills from 1: Outline takes 1 and the 29 ramps take
// 175 more, ending at 176, so 79 slots remain before Check throws.
TPalette Build() {
  TPalette p;
  p.Table[0] = TRgb{0, 0, 0};
  TPaletteBuilder b(p.Table);
  p.Outline = b.Single({30, 22, 36});
  p.Grey = b.Ramp(9, {38, 38, 52}, {132, 132, 146}, {250, 250, 252});
  p.Grass = b.Ramp(7, {26, 70, 52}, {74, 144, 60}, {186, 222, 104});
  p.Leaf = b.Ramp(7, {14, 44, 44}, {38, 106, 58}, {150, 204, 86});
  p.Dirt = b.Ramp(6, {72, 44, 36}, {156, 108, 66}, {226, 190, 132});
  p.Wood = b.Ramp(6, {52, 28, 26}, {134, 78, 44}, {222, 164, 98});
  p.Sand = b.Ramp(5, {168, 128, 84}, {226, 196, 136}, {252, 240, 196});
  p.Stone = b.Ramp(7, {54, 50, 62}, {134, 126, 126}, {228, 222, 206});
  p.Water = b.Ramp(9, {18, 30, 84}, {42, 104, 182}, {226, 248, 255});
  p.RoofRed = b.Ramp(6, {72, 18, 34}, {184, 56, 46}, {248, 150, 104});
  p.RoofBlue = b.Ramp(6, {26, 30, 72}, {62, 90, 156}, {150, 186, 228});
  p.Skin = b.Ramp(5, {126, 66, 56}, {230, 166, 124}, {255, 228, 196});
  p.HairBrown = b.Ramp(4, {56, 30, 24}, {118, 68, 38}, {186, 124, 68});
  p.HairBlond = b.Ramp(4, {126, 86, 34}, {220, 178, 74}, {255, 242, 164});
  p.HairRed = b.Ramp(4, {92, 24, 24}, {196, 74, 42}, {252, 156, 94});
  p.HairDark = b.Ramp(4, {22, 20, 34}, {56, 54, 80}, {110, 112, 146});
  p.ClothBlue = b.Ramp(5, {26, 36, 96}, {52, 96, 196}, {146, 196, 252});
  p.ClothRed = b.Ramp(5, {84, 18, 30}, {194, 44, 52}, {252, 136, 124});
  p.ClothGreen = b.Ramp(5, {20, 62, 44}, {52, 144, 74}, {156, 224, 132});
  p.ClothPurple = b.Ramp(5, {44, 22, 70}, {114, 64, 166}, {204, 156, 234});
  p.Gold = b.Ramp(5, {114, 72, 18}, {222, 172, 42}, {255, 248, 176});
  p.Cream = b.Ramp(4, {150, 138, 132}, {222, 214, 198}, {255, 255, 248});
  p.Pink = b.Ramp(4, {150, 40, 100}, {236, 108, 168}, {255, 206, 232});
  p.Sky = b.Ramp(16, {22, 20, 64}, {84, 110, 200}, {255, 214, 170});
  p.Fire = b.Ramp(6, {118, 22, 14}, {234, 100, 26}, {255, 252, 208});
  p.Window = b.Ramp(8, {10, 14, 52}, {40, 66, 150}, {150, 176, 236});
  p.Rock = b.Ramp(7, {28, 22, 38}, {88, 74, 92}, {176, 160, 162});
  p.Night = b.Ramp(6, {8, 6, 18}, {46, 30, 70}, {120, 80, 140});
  p.Plaster = b.Ramp(5, {150, 130, 112}, {222, 206, 176}, {252, 246, 226});
  p.Brick = b.Ramp(5, {80, 34, 34}, {160, 78, 58}, {222, 150, 118});
  return p;
}

}  // namespace

const TPalette& Colors() {
  // A function-local static: it is built on the first call, C++ guarantees a single initialisation
  // even under concurrent first calls, and later calls return the same object.
  static const TPalette palette = Build();
  return palette;
}

}  // namespace kelvast::demo
