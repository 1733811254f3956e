// The chipset's 144 upper-layer tiles: trees, fences, furniture, counters and other things standing on the ground.
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "common/Paint.h"
#include "common/Palette.h"
#include "pictures/ChipSetParts.h"
#include "pictures/Foliage.h"
#include "pictures/TileArt.h"

namespace kelvast::demo {

namespace {

// An object of w x h tiles drawn in one piece on a transparent canvas, then
// cut into upper tiles in reading order, each with its own name and flags.
struct TUpperObject {
  // Width and height in tiles; the object is painted on a canvas of W*16 by H*16 pixels, and Tiles
  // must hold exactly W*H entries, since entry j*W+i is read for the tile at column i, row j.
  int W, H;
  std::vector<TTileEntry> Tiles;  // w x h entries in reading order
  // Paints in the piece's own pixel coordinates, with 0,0 at the object's top left, and is called
  // once per object by DrawUpperTiles.
  std::function<void(TCanvas&)> Paint;
};

// A leafy crown: a ball of clumps, outlined, lit from the top left.
void Crown(TCanvas& c, int x, int y, int w, int h, const TRamp& ramp, uint32_t seed) {
  c.ForEllipse(x, y, w, h, [&](int i, int j, double nx, double ny) {
    // Bumpy rim: skip pixels near the edge where the clump pattern is low.
    double r = nx * nx + ny * ny;
    // The hash is taken per cell of about a seventh of the crown's width and height, not per
    // pixel, so whole rim clumps drop out together and the edge looks lumpy rather than noisy.
    if (r > 0.82 && Hash2(i * 7 / w, j * 7 / h, seed) > 0.6) return;
    // Largest where nx and ny are most negative, which makes the side toward smaller i and j the
    // lit one.
    double light = -0.5 * nx - 0.75 * ny;
    // Absolute sheet positions from AbsX and AbsY, not local i and j, feed the canopy pattern.
    uint8_t clump = CanopyPixel(c.AbsX(i), c.AbsY(j), 4, 3.2, ramp, seed);
    // The clump's step above the ramp's first index, scaled down, is added to a base that rises
    // with light; with light 0 and a ramp of 6 shades the base is 5 * 0.3 = 1.5.
    double level = (clump - ramp.First) * 0.45 + (ramp.Count - 1) * (0.3 + 0.35 * light);
    c.Set(i, j, ShadeFlat(ramp, level));
  });
}

// Columns shade from the left edge (Wood[3]) through the middle (Wood[2]) to the right edge
// (Wood[1]); with w of 1 the left-edge colour wins.
void Trunk(TCanvas& c, int x, int y, int w, int h) {
  const TPalette& p = Colors();
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) {
      int u = i - x;
      c.Set(i, j, u == 0 ? p.Wood[3] : u == w - 1 ? p.Wood[1] : p.Wood[2]);
    }
  }
  // One pixel either side of the bottom row flares the base of the trunk.
  c.Set(x - 1, y + h - 1, p.Wood[1]);
  c.Set(x + w, y + h - 1, p.Wood[1]);
}

// A shadow pool on grass under things that stand in the field.
void GrassShadow(TCanvas& c, int x, int y, int w, int h) {
  // Always Grass[1], so it suits things set on grass; drawn first so the object covers its upper
  // part.
  c.FillEllipse(x, y, w, h, Colors().Grass[1]);
}

// Order matters: the crown (rows 2..22) covers the top of the trunk (rows 20..27), and the outline
// comes last so it rings everything drawn.
void RoundTree(TCanvas& c) {
  GrassShadow(c, 2, 25, 12, 6);
  Trunk(c, 6, 20, 4, 8);
  Crown(c, 0, 2, 16, 21, Colors().Leaf, 223);
  c.OutlineOuter(Colors().Outline);
}

void PineTree(TCanvas& c) {
  const TPalette& p = Colors();
  GrassShadow(c, 2, 26, 12, 5);
  Trunk(c, 7, 23, 3, 5);
  // Three tiers, each a triangle lit on its left.
  for (int tier = 0; tier < 3; ++tier) {
    // Tiers start at rows 1, 7 and 13 and are 10 rows tall, so they overlap and each later tier
    // paints over the foot of the one above.
    int top = 1 + tier * 6, height = 10;
    for (int j = 0; j < height; ++j) {
      // Integer division widens each tier downward; tier 0 ends at half 1 + 27/10 = 3 (7 pixels),
      // tier 2 at 1 + 45/10 + 2 = 7 (x 1..15).
      int half = 1 + j * (3 + tier) / height + tier;
      for (int i = -half; i <= half; ++i) {
        // The left half gets 1.8 against 0.4 for the right, every row down loses 0.08, and the
        // tier's last row loses 0.8 more as its underside.
        double level = 1.4 + (i < 0 ? 1.8 : 0.4) - j * 0.08 + (j == height - 1 ? -0.8 : 0);
        // Hashed on canvas coordinates with a fixed seed, so the same needles are raised on every
        // run.
        if (Hash2(i + 8, top + j, 227) > 0.85) level += 1.0;
        c.Set(8 + i, top + j, ShadeFlat(p.Leaf, level));
      }
    }
  }
  c.OutlineOuter(p.Outline);
}

// Same build as RoundTree, at 32 x 32 for the 2 x 2 object.
void BigTree(TCanvas& c) {
  GrassShadow(c, 4, 24, 24, 8);
  Trunk(c, 13, 20, 6, 9);
  Crown(c, 0, 0, 32, 24, Colors().Leaf, 229);
  c.OutlineOuter(Colors().Outline);
}

void Bush(TCanvas& c) {
  GrassShadow(c, 1, 10, 14, 5);
  Crown(c, 1, 3, 14, 11, Colors().Grass, 233);
  c.OutlineOuter(Colors().Outline);
}

// The ramp is compared by address, so the rock shadow is used only when the caller passes the very
// Rock ramp that Colors() returns, as CaveBoulder does; any other ramp gets the grass shadow.
void Boulder(TCanvas& c, const TRamp& ramp) {
  // The shadow matches the ground the boulder is made for.
  c.FillEllipse(1, 10, 14, 5, &ramp == &Colors().Rock ? Colors().Rock[1] : Colors().Grass[1]);
  Ball(c, 2, 3, 12, 10, ramp);
  const TPalette& p = Colors();
  c.Set(6, 7, ramp[1]);
  c.Set(7, 8, ramp[1]);
  c.Set(9, 6, p.Outline);
}

void Stump(TCanvas& c) {
  const TPalette& p = Colors();
  GrassShadow(c, 2, 10, 12, 5);
  c.FillRect(4, 6, 8, 6, p.Wood[2]);
  c.VLine(4, 6, 6, p.Wood[3]);
  c.VLine(11, 6, 6, p.Wood[1]);
  c.FillEllipse(4, 4, 8, 4, p.Wood[4]);
  c.Set(7, 5, p.Wood[2]);
  c.Set(8, 5, p.Wood[3]);
  c.OutlineOuter(p.Outline);
}

void Signpost(TCanvas& c) {
  const TPalette& p = Colors();
  c.FillRect(7, 8, 2, 7, p.Wood[2]);
  ShadedBox(c, 2, 2, 12, 7, 1, p.Wood);
  c.HLine(4, 4, 8, p.Wood[1]);
  c.HLine(4, 6, 6, p.Wood[1]);
  c.OutlineOuter(p.Outline);
}

void Barrel(TCanvas& c) {
  const TPalette& p = Colors();
  for (int j = 3; j < 15; ++j) {
    // Rows 6..11 are one pixel wider on each side for the belly.
    int bulge = (j > 5 && j < 12) ? 1 : 0;
    for (int i = 3 - bulge; i < 13 + bulge; ++i) {
      // Runs from about -0.92 at i = 2 to 0.92 at i = 13, giving shade levels of about 4.5 on the
      // left down to 1.5 on the right.
      double nx = (i - 7.5) / 6.0;
      uint8_t v = ShadeFlat(p.Wood, 3.0 - nx * 1.6);
      // Rows 5 and 11 are hoops and replace the wood shade across their whole width.
      if (j == 5 || j == 11) v = p.Grey[2];
      c.Set(i, j, v);
    }
  }
  c.FillEllipse(3, 1, 10, 4, p.Wood[4]);
  c.HLine(5, 2, 6, p.Wood[2]);
  c.OutlineOuter(p.Outline);
}

void Crate(TCanvas& c) {
  const TPalette& p = Colors();
  ShadedBox(c, 1, 2, 14, 13, 3, p.Wood);
  c.Line(3, 6, 12, 13, p.Wood[2]);
  c.Line(3, 13, 12, 6, p.Wood[2]);
  c.FrameRect(2, 6, 12, 8, p.Wood[1]);
}

void Pot(TCanvas& c) {
  const TPalette& p = Colors();
  Ball(c, 3, 4, 10, 10, p.Brick);
  c.FillRect(5, 2, 6, 3, p.Brick[3]);
  c.HLine(5, 2, 6, p.Outline);
  c.HLine(6, 3, 4, p.Brick[0]);
  c.VLine(4, 2, 3, p.Outline);
  c.VLine(11, 2, 3, p.Outline);
}

void Sack(TCanvas& c) {
  const TPalette& p = Colors();
  Ball(c, 2, 5, 12, 10, p.Sand, -0.4);
  c.FillRect(6, 2, 4, 4, p.Sand[2]);
  c.HLine(6, 5, 4, p.Wood[1]);
  c.OutlineOuter(p.Outline);
}

void Well(TCanvas& c) {
  const TPalette& p = Colors();
  // In the wall loop that follows, a mortar pixel falls where (i + stagger) % 5 is 4 or on every
  // third row; the stagger shifts every other 3-row course by 2 pixels, and columns past 18 take
  // Stone[3] instead of Stone[4] because the bool subtracts 1.
  GrassShadow(c, 3, 26, 28, 6);
  // The round wall of stones.
  for (int j = 16; j < 29; ++j)
    for (int i = 4; i < 28; ++i)
      c.Set(i, j, ((i + (j / 3 % 2) * 2) % 5 == 4 || j % 3 == 2) ? p.Stone[1] : p.Stone[4 - (i > 18)]);
  // The rim and the water ellipse overwrite the top rows of the wall just drawn, so the well reads
  // as seen from above.
  c.FillEllipse(4, 12, 24, 8, p.Stone[5]);
  c.FillEllipse(7, 13, 18, 6, p.Water[1]);
  // Posts and a little roof.
  c.FillRect(5, 4, 2, 13, p.Wood[2]);
  c.FillRect(25, 4, 2, 13, p.Wood[1]);
  c.HLine(6, 8, 20, p.Wood[3]);
  // Six roof rows, each 2 pixels narrower than the last: row 0 spans x 2..29, row 5 spans x 7..24;
  // the top two rows use the lighter RoofRed[4].
  for (int j = 0; j < 6; ++j) c.FillRect(2 + j, j, 28 - 2 * j, 1, j < 2 ? p.RoofRed[4] : p.RoofRed[2]);
  c.FillRect(15, 9, 2, 4, p.Grey[3]);
  c.OutlineOuter(p.Outline);
}

enum class EFence { Across, Left, Right, Along, Post };

void Fence(TCanvas& c, EFence piece) {
  const TPalette& p = Colors();
  bool across = piece != EFence::Along && piece != EFence::Post;
  if (across) {
    // Left starts its rails at x 6 and Right ends them at x 10, so end pieces stop at the middle
    // post.
    int x0 = piece == EFence::Left ? 6 : 0, x1 = piece == EFence::Right ? 10 : 16;
    c.FillRect(x0, 6, x1 - x0, 2, p.Wood[4]);
    c.FillRect(x0, 10, x1 - x0, 2, p.Wood[3]);
    for (int x : {1, 7, 13}) {
      // Posts sit at x 1, 7 and 13; Left drops the post at 1 (1 < 5), Right drops the one at 13
      // (13 >= 10), and Across keeps all three.
      if (x < x0 - 1 || x >= x1) continue;
      c.FillRect(x, 4, 2, 11, p.Wood[2]);
      c.Set(x, 4, p.Wood[4]);
    }
  } else {
    c.FillRect(7, 4, 2, 11, p.Wood[2]);
    c.Set(7, 4, p.Wood[4]);
    // Along lays a full-height rail over the post columns 7..8, covering the post entirely, so it
    // meets the pieces above and below.
    if (piece == EFence::Along) {
      c.FillRect(7, 0, 2, 16, p.Wood[3]);
      c.VLine(7, 0, 16, p.Wood[4]);
    }
  }
  c.OutlineOuter(p.Outline);
}

void Lamp(TCanvas& c) {
  const TPalette& p = Colors();
  c.FillRect(7, 8, 2, 22, p.Grey[2]);
  c.VLine(7, 8, 22, p.Grey[4]);
  c.FillRect(5, 29, 6, 2, p.Grey[2]);
  c.FillRect(4, 2, 8, 7, p.Grey[2]);
  c.FillRect(5, 3, 6, 5, p.Fire[4]);
  c.Set(6, 4, p.Fire[5]);
  c.HLine(3, 1, 10, p.Grey[3]);
  c.HLine(5, 0, 6, p.Grey[4]);
  c.OutlineOuter(p.Outline);
}

enum class ECounter { Left, Middle, Right };

void Counter(TCanvas& c, ECounter piece) {
  const TPalette& p = Colors();
  // Only the outer ends get a 1-pixel margin; Middle spans all 16 columns so pieces side by side
  // join without a gap.
  int x0 = piece == ECounter::Left ? 1 : 0, x1 = piece == ECounter::Right ? 15 : 16;
  c.FillRect(x0, 3, x1 - x0, 5, p.Wood[4]);
  c.HLine(x0, 3, x1 - x0, p.Wood[5]);
  c.FillRect(x0, 8, x1 - x0, 7, p.Wood[2]);
  c.HLine(x0, 8, x1 - x0, p.Wood[1]);
  // Panel seams every 5 pixels from x0 + 3: columns 4, 9, 14 for Left and 3, 8, 13 for the others.
  for (int x = x0 + 3; x < x1; x += 5) c.VLine(x, 9, 6, p.Wood[1]);
  if (piece == ECounter::Middle) {
    // A scale and a coin on the counter top.
    c.Set(6, 5, p.Gold[3]);
    c.Set(7, 5, p.Gold[2]);
  }
  c.OutlineOuter(p.Outline);
}

void Table(TCanvas& c) {
  const TPalette& p = Colors();
  ShadedBox(c, 1, 3, 14, 9, 6, p.Wood);
  c.FillRect(2, 12, 2, 3, p.Wood[1]);
  c.FillRect(12, 12, 2, 3, p.Wood[1]);
  Ball(c, 6, 3, 4, 3, p.Cream);  // a bowl
  c.OutlineOuter(p.Outline);
}

void Chair(TCanvas& c) {
  const TPalette& p = Colors();
  c.FillRect(4, 2, 8, 6, p.Wood[3]);
  c.FillRect(5, 3, 6, 4, p.Wood[2]);
  c.FillRect(4, 8, 8, 3, p.Wood[4]);
  c.FillRect(4, 11, 2, 4, p.Wood[1]);
  c.FillRect(10, 11, 2, 4, p.Wood[1]);
  c.OutlineOuter(p.Outline);
}

void Bed(TCanvas& c) {
  const TPalette& p = Colors();
  c.FillRect(1, 1, 14, 30, p.Wood[2]);
  c.FillRect(2, 3, 12, 27, p.Cream[3]);
  c.FillRect(3, 4, 10, 6, p.Cream[2]);  // pillow
  c.HLine(3, 9, 10, p.Cream[1]);
  c.FillRect(2, 12, 12, 17, p.ClothBlue[3]);  // blanket
  c.HLine(2, 12, 12, p.ClothBlue[4]);
  c.VLine(13, 13, 16, p.ClothBlue[1]);
  c.FillRect(1, 29, 14, 2, p.Wood[1]);
  c.OutlineOuter(p.Outline);
}

void Bookshelf(TCanvas& c) {
  const TPalette& p = Colors();
  c.FillRect(1, 1, 14, 30, p.Wood[1]);
  c.FrameRect(1, 1, 14, 30, p.Wood[3]);
  // Each book is one pixel wide; its colour comes from (x*3 + shelf) % 5, so neighbours and
  // shelves differ.
  const TRamp* books[5] = {&p.ClothRed, &p.ClothBlue, &p.ClothGreen, &p.Gold, &p.ClothPurple};
  for (int shelf = 0; shelf < 4; ++shelf) {
    int y = 3 + shelf * 7;
    c.HLine(2, y + 5, 12, p.Wood[4]);
    for (int x = 2; x < 14; ++x) {
      const TRamp& b = *books[(x * 3 + shelf) % 5];
      // The cast truncates the hashed offset, so book tops drop by whole pixels.
      int top = y + static_cast<int>(Hash2(x, shelf, 239) * 2);
      for (int j = top; j < y + 5; ++j) c.Set(x, j, x % 2 ? b[2] : b[3]);
    }
  }
  c.OutlineOuter(p.Outline);
}

void Gravestone(TCanvas& c) {
  const TPalette& p = Colors();
  GrassShadow(c, 2, 11, 12, 4);
  c.FillRect(4, 4, 8, 10, p.Stone[4]);
  c.FillEllipse(4, 1, 8, 6, p.Stone[4]);
  c.VLine(10, 3, 11, p.Stone[2]);
  c.VLine(7, 5, 5, p.Stone[2]);
  c.HLine(6, 6, 4, p.Stone[2]);
  c.OutlineOuter(p.Outline);
}

void Stalagmite(TCanvas& c) {
  const TPalette& p = Colors();
  for (int j = 1; j < 15; ++j) {
    // Widens by one pixel every three rows: half 1 (3 pixels) at row 1, half 5 (11 pixels) at row
    // 14.
    int half = 1 + j / 3;
    for (int i = -half; i <= half; ++i)
      c.Set(8 + i, j, ShadeFlat(p.Rock, i < 0 ? 4.6 - j * 0.1 : 2.4 - j * 0.1));
  }
  c.OutlineOuter(p.Outline);
}

void Crystal(TCanvas& c) {
  const TPalette& p = Colors();
  auto shard = [&](int cx, int top, int h, int w) {
    for (int j = 0; j < h; ++j) {
      // Grows one pixel per side per row until it reaches w, then stays; with w of 2 that is 3
      // pixels on row 0 and 5 after.
      int half = std::min(w, 1 + j);
      for (int i = -half; i <= half; ++i)
        c.Set(cx + i, top + j, i < 0 ? p.ClothPurple[4] : i == 0 ? p.ClothPurple[3] : p.ClothPurple[2]);
    }
  };
  shard(5, 6, 9, 2);
  shard(10, 4, 11, 2);
  // The tallest shard is drawn last, so it stands in front of the other two.
  shard(8, 1, 14, 2);
  c.Set(7, 4, p.Grey[8]);
  c.OutlineOuter(p.Outline);
}

void Bones(TCanvas& c) {
  const TPalette& p = Colors();
  c.Line(3, 11, 11, 7, p.Cream[3]);
  c.Line(4, 7, 12, 12, p.Cream[2]);
  Ball(c, 9, 3, 5, 5, p.Cream);
  c.Set(10, 5, p.Outline);
  c.Set(12, 5, p.Outline);
}

void Archway(TCanvas& c) {
  const TPalette& p = Colors();
  for (int i = 0; i < 16; ++i) {
    // The stone runs from the top down to row 16 - depth; at i = 0 or 15 the term rounds to 1,
    // depth 7, stone on rows 0..8; at i = 7 it rounds to 5, depth 11, stone on rows 0..4, so the
    // opening rises toward the middle.
    int depth = 6 + static_cast<int>(std::lround(5 * (1 - std::pow((i - 7.5) / 8.0, 2))));
    for (int j = 0; j < 16 - depth; ++j) c.Set(i, j, ((i + j / 4 * 2) % 6 == 5 || j % 4 == 3) ? p.Stone[1] : p.Stone[4]);
  }
  c.OutlineOuter(p.Outline);
}

void Banner(TCanvas& c) {
  const TPalette& p = Colors();
  c.HLine(2, 1, 12, p.Wood[2]);
  c.FillRect(4, 2, 8, 11, p.ClothBlue[2]);
  c.VLine(4, 2, 11, p.ClothBlue[3]);
  c.Set(4, 13, p.ClothBlue[2]);
  c.Set(11, 13, p.ClothBlue[2]);
  c.FillRect(6, 5, 4, 4, p.Gold[3]);
  c.Set(7, 6, p.Gold[4]);
  c.OutlineOuter(p.Outline);
}

void Chimney(TCanvas& c) {
  const TPalette& p = Colors();
  c.FillRect(5, 4, 6, 11, p.Brick[2]);
  c.VLine(5, 4, 11, p.Brick[3]);
  c.FillRect(4, 2, 8, 3, p.Brick[3]);
  c.HLine(6, 3, 4, p.Outline);
  for (int j = 6; j < 15; j += 3) c.HLine(6, j, 5, p.Brick[1]);
  c.OutlineOuter(p.Outline);
}

void FlowerBox(TCanvas& c) {
  const TPalette& p = Colors();
  ShadedBox(c, 1, 9, 14, 6, 2, p.Wood);
  Crown(c, 2, 4, 12, 7, p.Grass, 241);
  Flower(c, 4, 6, p.ClothRed);
  Flower(c, 8, 5, p.Pink);
  Flower(c, 11, 7, p.Gold);
  c.OutlineOuter(p.Outline);
}

void Fireplace(TCanvas& c) {
  const TPalette& p = Colors();
  c.FillRect(0, 2, 16, 14, p.Stone[3]);
  for (int j = 2; j < 16; j += 3) c.HLine(0, j, 16, p.Stone[2]);
  c.FillRect(3, 7, 10, 9, p.Night[0]);
  c.FillEllipse(4, 10, 8, 6, p.Fire[2]);
  c.FillEllipse(6, 11, 4, 5, p.Fire[4]);
  c.HLine(0, 2, 16, p.Stone[5]);
  c.OutlineOuter(p.Outline);
}

// A hanging shop sign: a board with a picture on it.
void ShopSign(TCanvas& c, int kind) {
  const TPalette& p = Colors();
  c.HLine(1, 2, 14, p.Grey[3]);
  c.VLine(3, 2, 2, p.Grey[3]);
  c.VLine(12, 2, 2, p.Grey[3]);
  ShadedBox(c, 2, 4, 12, 10, 1, p.Wood);
  // Kind 0 draws the bed; any other value draws the sword.
  if (kind == 0) {
    // Inn: a bed.
    c.FillRect(4, 9, 8, 2, p.ClothBlue[3]);
    c.FillRect(4, 8, 3, 1, p.Cream[3]);
    c.VLine(4, 7, 5, p.Wood[1]);
    c.VLine(11, 8, 4, p.Wood[1]);
  } else {
    // Weapons: a sword.
    for (int k = 0; k < 6; ++k) c.Set(5 + k, 11 - k, p.Grey[7]);
    c.Line(5, 9, 7, 11, p.Gold[3]);
    c.Set(4, 12, p.Wood[2]);
  }
}

void HayBale(TCanvas& c) {
  const TPalette& p = Colors();
  GrassShadow(c, 1, 11, 14, 4);
  ShadedBox(c, 1, 3, 14, 11, 4, p.Sand);
  for (int x = 3; x < 14; x += 3) c.VLine(x, 8, 5, p.Sand[1]);
  c.HLine(2, 9, 12, p.Wood[2]);
}

void Pumpkin(TCanvas& c) {
  const TPalette& p = Colors();
  GrassShadow(c, 2, 11, 12, 4);
  Ball(c, 2, 5, 12, 9, p.Fire, -1.0);
  c.VLine(7, 6, 7, p.Fire[1]);
  c.VLine(10, 6, 6, p.Fire[1]);
  c.FillRect(7, 3, 2, 3, p.Leaf[2]);
}

void Scarecrow(TCanvas& c) {
  const TPalette& p = Colors();
  c.FillRect(7, 10, 2, 21, p.Wood[2]);
  c.FillRect(1, 14, 14, 2, p.Wood[3]);
  c.FillRect(4, 13, 8, 8, p.ClothBlue[2]);
  c.VLine(4, 13, 8, p.ClothBlue[3]);
  Ball(c, 4, 5, 8, 8, p.Sand);
  c.Set(6, 8, p.Outline);
  c.Set(9, 8, p.Outline);
  c.HLine(6, 11, 4, p.Wood[1]);
  c.FillEllipse(1, 4, 14, 3, p.Sand[3]);
  c.FillRect(5, 1, 6, 4, p.Sand[2]);
  c.OutlineOuter(p.Outline);
}

void Statue(TCanvas& c) {
  const TPalette& p = Colors();
  ShadedBox(c, 2, 22, 12, 9, 3, p.Stone);
  // A robed figure on a plinth.
  c.FillRect(5, 10, 6, 12, p.Stone[4]);
  c.VLine(5, 10, 12, p.Stone[5]);
  c.VLine(10, 10, 12, p.Stone[2]);
  Ball(c, 5, 4, 6, 6, p.Stone);
  c.FillRect(3, 11, 2, 6, p.Stone[4]);
  c.FillRect(11, 11, 2, 6, p.Stone[2]);
  c.OutlineOuter(p.Outline);
}

void Torch(TCanvas& c) {
  const TPalette& p = Colors();
  c.FillRect(7, 8, 2, 6, p.Wood[2]);
  c.FillRect(6, 7, 4, 2, p.Grey[3]);
  c.FillEllipse(5, 1, 6, 7, p.Fire[3]);
  c.FillEllipse(6, 3, 4, 4, p.Fire[4]);
  c.Set(7, 4, p.Fire[5]);
  c.OutlineOuter(p.Outline);
}

void Mushrooms(TCanvas& c) {
  const TPalette& p = Colors();
  const int spots[3][2] = {{4, 8}, {10, 10}, {7, 12}};
  for (const auto& m : spots) {
    c.FillRect(m[0], m[1], 2, 3, p.Cream[3]);
    c.FillEllipse(m[0] - 2, m[1] - 2, 6, 3, p.ClothRed[3]);
    c.Set(m[0], m[1] - 2, p.Grey[8]);
  }
  c.OutlineOuter(p.Outline);
}

void FallenLog(TCanvas& c) {
  const TPalette& p = Colors();
  GrassShadow(c, 0, 10, 16, 5);
  c.FillRect(1, 6, 12, 6, p.Wood[2]);
  c.HLine(1, 6, 12, p.Wood[3]);
  c.HLine(1, 11, 12, p.Wood[1]);
  c.FillEllipse(11, 6, 4, 6, p.Wood[4]);
  c.Set(12, 8, p.Wood[2]);
  c.Set(13, 9, p.Wood[3]);
  c.Set(4, 5, p.Leaf[3]);
  c.Set(5, 4, p.Leaf[4]);
  c.OutlineOuter(p.Outline);
}

void Grave(TCanvas& c) {
  const TPalette& p = Colors();
  GrassShadow(c, 3, 12, 10, 3);
  c.FillRect(7, 2, 2, 12, p.Wood[3]);
  c.FillRect(3, 5, 10, 2, p.Wood[3]);
  c.HLine(3, 5, 10, p.Wood[4]);
  c.OutlineOuter(p.Outline);
}

// Every upper tile built here gets plain terrain; only name and passage vary.
TTileEntry E(const char* name, int passage) { return {name, passage, kTerrainPlain}; }

// List order decides placement: DrawUpperTiles gives each object the first free rectangle in turn,
// so reordering or inserting entries moves later tiles to new ids. The list holds 58 tiles, which
// with the reserved tile 0 fill 59 of 144.
std::vector<TUpperObject> UpperObjects() {
  const TPalette& p = Colors();
  return {
      {1, 2, {E("TreeTop", kStar), E("TreeTrunk", kBlocked)}, RoundTree},
      {1, 2, {E("PineTop", kStar), E("PineTrunk", kBlocked)}, PineTree},
      {1, 2, {E("LampTop", kStar), E("LampPost", kBlocked)}, Lamp},
      {2, 2,
       {E("BigTreeTopLeft", kStar), E("BigTreeTopRight", kStar), E("BigTreeLeft", kBlocked),
        E("BigTreeRight", kBlocked)},
       BigTree},
      {1, 1, {E("Bush", kBlocked)}, Bush},
      {1, 1, {E("Boulder", kBlocked)}, [&p](TCanvas& c) { Boulder(c, p.Stone); }},
      {1, 1, {E("Stump", kBlocked)}, Stump},
      {1, 1, {E("Signpost", kBlocked)}, Signpost},
      {2, 2,
       {E("WellTopLeft", kBlocked), E("WellTopRight", kBlocked), E("WellLeft", kBlocked),
        E("WellRight", kBlocked)},
       Well},
      {1, 1, {E("Barrel", kBlocked)}, Barrel},
      {1, 1, {E("Crate", kBlocked)}, Crate},
      {1, 1, {E("Pot", kBlocked)}, Pot},
      {1, 1, {E("Sack", kBlocked)}, Sack},
      {1, 1, {E("FenceAcross", kBlocked)}, [](TCanvas& c) { Fence(c, EFence::Across); }},
      {1, 1, {E("FenceLeftEnd", kBlocked)}, [](TCanvas& c) { Fence(c, EFence::Left); }},
      {1, 1, {E("FenceRightEnd", kBlocked)}, [](TCanvas& c) { Fence(c, EFence::Right); }},
      {1, 1, {E("FenceAlong", kBlocked)}, [](TCanvas& c) { Fence(c, EFence::Along); }},
      {1, 1, {E("FencePost", kBlocked)}, [](TCanvas& c) { Fence(c, EFence::Post); }},
      {1, 1, {E("CounterLeft", kCounter)}, [](TCanvas& c) { Counter(c, ECounter::Left); }},
      {1, 1, {E("Counter", kCounter)}, [](TCanvas& c) { Counter(c, ECounter::Middle); }},
      {1, 1, {E("CounterRight", kCounter)}, [](TCanvas& c) { Counter(c, ECounter::Right); }},
      {1, 1, {E("Table", kBlocked)}, Table},
      {1, 1, {E("Chair", kPass)}, Chair},
      {1, 2, {E("BedHead", kBlocked), E("BedFoot", kBlocked)}, Bed},
      {1, 2, {E("BookshelfTop", kBlocked), E("Bookshelf", kBlocked)}, Bookshelf},
      {1, 1, {E("Fireplace", kBlocked)}, Fireplace},
      {1, 1, {E("Gravestone", kBlocked)}, Gravestone},
      {1, 1, {E("Stalagmite", kBlocked)}, Stalagmite},
      {1, 1, {E("Crystal", kBlocked)}, Crystal},
      {1, 1, {E("Bones", kPass)}, Bones},
      {1, 1, {E("CaveBoulder", kBlocked)}, [&p](TCanvas& c) { Boulder(c, p.Rock); }},
      {1, 1, {E("Archway", kStar)}, Archway},
      {1, 1, {E("Banner", kStar)}, Banner},
      {1, 1, {E("Chimney", kStar)}, Chimney},
      {1, 1, {E("FlowerBox", kBlocked)}, FlowerBox},
      {1, 1, {E("InnSign", kBlocked)}, [](TCanvas& c) { ShopSign(c, 0); }},
      {1, 1, {E("WeaponSign", kBlocked)}, [](TCanvas& c) { ShopSign(c, 1); }},
      {1, 1, {E("HayBale", kBlocked)}, HayBale},
      {1, 1, {E("Pumpkin", kBlocked)}, Pumpkin},
      {1, 2, {E("ScarecrowTop", kStar), E("Scarecrow", kBlocked)}, Scarecrow},
      {1, 2, {E("StatueTop", kStar), E("Statue", kBlocked)}, Statue},
      {1, 1, {E("WallTorch", kStar)}, Torch},
      {1, 1, {E("Mushrooms", kPass)}, Mushrooms},
      {1, 1, {E("FallenLog", kBlocked)}, FallenLog},
      {1, 1, {E("WoodenCross", kBlocked)}, Grave},
  };
}

}  // namespace

// Upper tiles sit in two blocks six tiles wide (tiles 0..47 and 48..143);
// an object of several tiles takes a w x h rectangle inside one block so that
// it reads as one picture in the sheet.
void DrawUpperTiles(TIndexedImage& sheet, TChipSetTable& table) {
  // Upper tile 0 stays empty: it is what every map cell without an upper tile
  // holds, so it must be clear and passable.
  table.Upper[0] = {"Empty", kStar, kTerrainPlain};
  // Marks taken tile ids; tile 0 is reserved before any object is placed.
  std::vector<bool> used(144, false);
  used[0] = true;
  struct TBlock { int First, Rows; };
  // Inside a block tile ids run six per row, so a cell is First + row*6 + col; the first block has
  // rows 0..7, the second 16 rows from id 48.
  const TBlock blocks[2] = {{0, 8}, {48, 16}};
  for (const TUpperObject& object : UpperObjects()) {
    int found = -1;
    for (const TBlock& b : blocks) {
      // First fit in reading order, searched one block at a time so no object straddles the two;
      // e.g. TreeTop finds row 0 col 1 (ids 1 and 7), and BigTree later lands at col 4 (ids 4, 5,
      // 10, 11).
      for (int row = 0; row + object.H <= b.Rows && found < 0; ++row) {
        for (int col = 0; col + object.W <= 6 && found < 0; ++col) {
          bool free = true;
          for (int j = 0; j < object.H; ++j)
            for (int i = 0; i < object.W; ++i)
              if (used[b.First + (row + j) * 6 + col + i]) free = false;
          if (free) found = b.First + row * 6 + col;
        }
      }
      // Stops at the first block that has room, so the second block is used only once the first
      // has no fitting rectangle.
      if (found >= 0) break;
    }
    // Reached when neither block has a free W x H rectangle, e.g. after adding objects beyond the
    // free space.
    if (found < 0) throw std::logic_error("the upper tiles are full");
    // A separate piece per object lets its drawing cross tile edges before it is cut into 16 x 16
    // tiles.
    TIndexedImage piece(object.W * 16, object.H * 16);
    TCanvas canvas(piece);
    object.Paint(canvas);
    for (int j = 0; j < object.H; ++j) {
      for (int i = 0; i < object.W; ++i) {
        int t = found + j * 6 + i;
        used[t] = true;
        // Copies the tile at column i, row j of the piece to upper tile t's position in the sheet.
        sheet.Blit(piece, i * 16, j * 16, 16, 16, UpperTileX(t), UpperTileY(t));
        // Reading-order index into Tiles, matching the W x H layout of the entries.
        table.Upper[t] = object.Tiles[j * object.W + i];
      }
    }
  }
}

}  // namespace kelvast::demo
