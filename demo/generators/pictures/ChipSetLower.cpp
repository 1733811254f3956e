// The chipset's animated tiles and its 144 lower-layer tiles: plain grounds, walls, cliffs, stairs, bridges.
#include <cmath>
#include <functional>
#include <vector>

#include "common/Paint.h"
#include "common/Palette.h"
#include "pictures/ChipSetParts.h"
#include "pictures/TileArt.h"

namespace kelvast::demo {

namespace {

using TTilePainter = std::function<void(TCanvas&)>;

struct TLowerTile {
  const char* Name;
  int Passage;
  int Terrain;
  TTilePainter Paint;
};

TTilePainter Plain(EGround g) {
  return [g](TCanvas& c) { FillGround(c, g); };
}

// Grass with a few flowers of one colour at fixed, tile-specific places.
TTilePainter Flowers(const TRamp& petals, uint32_t seed) {
  // petals is captured by reference, so the ramp must outlive the painter, as the palette members
  // passed in LowerTiles do. A fresh TRandom with the fixed seed on each call places the flowers
  // the same way every time the tile is painted.
  return [&petals, seed](TCanvas& c) {
    FillGround(c, EGround::Grass);
    // Six flowers on a jittered grid, so they never sit on one another.
    TRandom rnd(seed);
    // Base spots sit 5 pixels apart across (x 2, 7, 12) and 7 down (y 2, 9), plus a small random
    // nudge; flower 4 starts from (7, 9).
    for (int k = 0; k < 6; ++k) Flower(c, 2 + (k % 3) * 5 + rnd.Below(2), 2 + (k / 3) * 7 + rnd.Below(3), petals);
  };
}

TTilePainter Pebbles() {
  return [](TCanvas& c) {
    const TPalette& p = Colors();
    FillGround(c, EGround::Grass);
    TRandom rnd(151);
    for (int k = 0; k < 5; ++k) {
      int x = 1 + rnd.Below(13), y = 1 + rnd.Below(13);
      // Each pebble is a 2 x 2 block shaded from Stone[5] at the top left down to Stone[1] at the
      // bottom right.
      c.Set(x, y, p.Stone[5]);
      c.Set(x + 1, y, p.Stone[4]);
      c.Set(x, y + 1, p.Stone[2]);
      c.Set(x + 1, y + 1, p.Stone[1]);
    }
  };
}

// House fronts: plaster between timber beams over a stone plinth.
enum class EWallPiece { Plain, Window, Left, Right, Doorway, Sign };

// Plaster goes down first, then the beam, the plinth and the piece's overlay. Each later step
// paints over the earlier ones, and windows, doors and signs rely on that order to replace the
// plaster.
void TimberWall(TCanvas& c, EWallPiece piece) {
  const TPalette& p = Colors();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      c.Set(x, y, ShadeFlat(p.Plaster, 3.0 + (TileNoise(c.AbsX(x), y, 4, 16, 157) - 0.5) * 1.4));
  c.HLine(0, 0, 16, p.Wood[1]);
  c.HLine(0, 1, 16, p.Wood[3]);
  c.HLine(0, 2, 16, p.Wood[2]);
  c.HLine(0, 3, 16, p.Plaster[1]);
  // Plinth.
  c.HLine(0, 12, 16, p.Outline);
  // Plinth bricks have a mortar pixel every 8 columns, with row 14 shifted 4 so the joints
  // stagger, and row 13 uses Stone[4]. At y = 14, x = 3 gives (3 + 4) % 8 = 7, a joint.
  for (int y = 13; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      c.Set(x, y, (x + (y == 14 ? 4 : 0)) % 8 == 7 ? p.Stone[1] : p.Stone[y == 13 ? 4 : 3]);
  // A three-pixel post over rows 0..12, with the outline on the outer side: columns 0..2 for Left
  // and 13..15 for Right.
  if (piece == EWallPiece::Left || piece == EWallPiece::Right) {
    int x0 = piece == EWallPiece::Left ? 0 : 13;
    for (int y = 0; y < 13; ++y) {
      c.Set(x0, y, piece == EWallPiece::Left ? p.Outline : p.Wood[3]);
      c.Set(x0 + 1, y, p.Wood[piece == EWallPiece::Left ? 3 : 2]);
      c.Set(x0 + 2, y, piece == EWallPiece::Left ? p.Wood[2] : p.Outline);
    }
  }
  // A 10 x 7 frame at (3, 4) around 8 x 5 glass, split by a bar at x 8 and one at y 7, over a sill
  // on row 11.
  if (piece == EWallPiece::Window) {
    c.FillRect(3, 4, 10, 7, p.Outline);
    c.FillRect(4, 5, 8, 5, p.Window[6]);
    for (int k = 0; k < 4; ++k) c.Set(5 + k, 8 - k, p.Window[7]);  // the glint
    c.VLine(8, 5, 5, p.Wood[2]);
    c.HLine(4, 7, 8, p.Wood[2]);
    c.HLine(2, 11, 12, p.Wood[3]);  // sill
    c.Set(2, 11, p.Outline);
    c.Set(13, 11, p.Outline);
  }
  // The opening runs to the tile's bottom edge, over the plinth. TimberDoorway is the only timber
  // piece marked kPass.
  if (piece == EWallPiece::Doorway) {
    c.FillRect(3, 3, 10, 13, p.Outline);
    c.FillRect(4, 4, 8, 12, p.Night[1]);
    c.FillRect(4, 12, 8, 4, p.Night[2]);
    c.VLine(3, 3, 13, p.Wood[2]);
    c.VLine(12, 3, 13, p.Wood[1]);
    c.HLine(3, 3, 10, p.Wood[3]);
  }
  if (piece == EWallPiece::Sign) {
    // A hanging board with a bottle: the item shop.
    c.FillRect(3, 5, 10, 7, p.Outline);
    c.FillRect(4, 6, 8, 5, p.Wood[4]);
    c.Set(7, 4, p.Outline);
    c.Set(8, 4, p.Outline);
    c.FillRect(7, 7, 2, 3, p.ClothRed[2]);
    c.Set(7, 6, p.Cream[2]);
    c.Set(8, 6, p.Cream[2]);
  }
}

// Walls of dressed stone: courses of bricks four pixels high.
void StoneWall(TCanvas& c, EWallPiece piece) {
  // Courses are 4 rows high, and odd courses shift 4 pixels so the vertical joints stagger. Row 3
  // of a course and column 7 of a brick are mortar, and row 0 is lit. The Hash2 term is keyed by
  // brick and course, so each brick gets one shade: x = 5 in course 1 gives u = 1 and brick index
  // 1.
  const TPalette& p = Colors();
  for (int y = 0; y < 16; ++y) {
    int course = y / 4, r = y % 4;
    for (int x = 0; x < 16; ++x) {
      int u = (x + (course % 2) * 4) % 8;
      uint8_t v;
      if (r == 3 || u == 7) v = p.Stone[1];
      else if (r == 0) v = p.Stone[5];
      else v = ShadeFlat(p.Stone, 3.6 + (Hash2((x + (course % 2) * 4) / 8, course, 163) - 0.5));
      c.Set(x, y, v);
    }
  }
  c.HLine(0, 0, 16, p.Stone[6]);
  if (piece == EWallPiece::Left) c.VLine(0, 0, 16, p.Outline);
  if (piece == EWallPiece::Right) c.VLine(15, 0, 16, p.Outline);
  // Row 3 is outlined and only 4 of its pixels are opened again, narrowing the top of the 6-wide
  // opening into an arch.
  if (piece == EWallPiece::Window) {
    c.FillRect(4, 2, 8, 11, p.Outline);
    c.FillRect(5, 4, 6, 8, p.Night[2]);
    c.HLine(5, 3, 6, p.Outline);
    c.FillRect(6, 3, 4, 1, p.Night[2]);
    c.VLine(7, 4, 8, p.Stone[4]);
    c.HLine(3, 13, 10, p.Stone[5]);
  }
  // The same one-pixel narrowing at row 3 rounds the doorway's head; the opening reaches the
  // bottom edge.
  if (piece == EWallPiece::Doorway) {
    c.FillRect(3, 2, 10, 14, p.Outline);
    c.FillRect(4, 4, 8, 12, p.Night[1]);
    c.FillRect(5, 3, 6, 1, p.Night[1]);
  }
}

// Uses the same plaster bands as InteriorWall (brighter where y % 5 == 0) so it can sit above one,
// capped by a two-row beam.
void InteriorWallUpper(TCanvas& c) {
  const TPalette& p = Colors();
  for (int y = 0; y < 16; ++y) c.HLine(0, y, 16, ShadeFlat(p.Plaster, 2.6 + (y % 5 == 0 ? 0.6 : 0.0)));
  c.HLine(0, 0, 16, p.Wood[1]);
  c.HLine(0, 1, 16, p.Wood[3]);
}

// Rows 0..9 are banded plaster, and rows 10..15 are boards 4 pixels wide with a dark seam at x % 4
// == 3. The cap and foot lines are drawn after the fill so they cover it.
void InteriorWall(TCanvas& c, bool window) {
  const TPalette& p = Colors();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      c.Set(x, y, y < 10 ? ShadeFlat(p.Plaster, 2.6 + (y % 5 == 0 ? 0.6 : 0.0))
                         : (x % 4 == 3 ? p.Wood[1] : p.Wood[y == 10 ? 4 : 3]));
  c.HLine(0, 10, 16, p.Wood[5]);
  c.HLine(0, 15, 16, p.Wood[1]);
  if (window) {
    c.FillRect(3, 1, 10, 8, p.Outline);
    c.FillRect(4, 2, 8, 6, p.Window[6]);
    c.VLine(8, 2, 6, p.Wood[2]);
    c.HLine(4, 4, 8, p.Wood[2]);
    c.Set(5, 6, p.Window[7]);
    c.Set(6, 5, p.Window[7]);
  }
}

// Cliff faces: vertical slabs of rock, grass hanging over the top piece.
enum class ECliff { Top, Face, Base, Cave, Ladder };

// The rock is cut into 5-pixel slabs, and each 6-row band shifts its slabs by Hash2 * 3 so the
// joints do not line up vertically. Slab column 0 is lit (+1.4), column 4 shaded (-1.2), and the
// face darkens 0.05 per row, so row 15 sits 0.75 below row 0.
void Cliff(TCanvas& c, ECliff piece, const TRamp& rock, uint32_t seed, EGround lipGround = EGround::Grass) {
  const TPalette& p = Colors();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      int slab = (x + static_cast<int>(Hash2(y / 6, 0, seed) * 3)) / 5;
      int u = (x + static_cast<int>(Hash2(y / 6, 0, seed) * 3)) % 5;
      double level = 3.0 + (u == 0 ? 1.4 : u == 4 ? -1.2 : 0) +
                     (Hash2(slab, y / 6, seed + 1) - 0.5) * 0.8 - y * 0.05;
      uint8_t v = ShadeFlat(rock, level);
      // On the last row of each band, runs of three columns whose hash is above 0.4 become dark
      // cracks.
      if (y % 6 == 5 && Hash2(x / 3, y / 6, seed + 2) > 0.4) v = rock[1];
      c.Set(x, y, v);
    }
  }
  // The lip's height is 2 plus a hash of each column pair times 2.5, so the overhang is ragged; an
  // edge pixel and an outline follow below it. Cave walls pass EGround::Rock, which swaps the
  // grass edge for rock[5].
  if (piece == ECliff::Top) {
    for (int x = 0; x < 16; ++x) {
      int lip = 2 + static_cast<int>(Hash2(x / 2, 0, seed + 3) * 2.5);
      for (int y = 0; y < lip; ++y) c.Set(x, y, GroundPixel(lipGround, c.AbsX(x), c.AbsY(y)));
      c.Set(x, lip, lipGround == EGround::Grass ? p.Grass[1] : rock[5]);
      c.Set(x, lip + 1, p.Outline);
    }
  }
  if (piece == ECliff::Base) {
    for (int x = 0; x < 16; ++x) {
      c.Set(x, 14, rock[0]);
      c.Set(x, 15, p.Outline);
    }
  }
  // The 12 x 20 ellipse starts at y 2 and so extends past the 16-pixel tile; pixels with nx² + ny²
  // above 0.75 form its outline.
  if (piece == ECliff::Cave) {
    c.ForEllipse(2, 2, 12, 20, [&](int i, int j, double nx, double ny) {
      c.Set(i, j, (nx * nx + ny * ny > 0.75) ? p.Outline : p.Night[0]);
    });
  }
  // Rails sit at x 4..5 and 10..11, and rungs at y 1, 5, 9 and 13, each a lit row over a dark one.
  if (piece == ECliff::Ladder) {
    for (int y = 0; y < 16; ++y) {
      c.Set(4, y, p.Outline);
      c.Set(5, y, p.Wood[3]);
      c.Set(10, y, p.Wood[2]);
      c.Set(11, y, p.Outline);
    }
    for (int y = 1; y < 16; y += 4) {
      c.HLine(5, y, 6, p.Wood[4]);
      c.HLine(5, y + 1, 6, p.Wood[1]);
    }
  }
}

// Each 4-row step is light on top (the ramp's last entry), dark on its bottom row (ramp[1]) and
// mid-toned in between (Count - 3), so the ramp needs at least three entries.
void Stairs(TCanvas& c, const TRamp& ramp, bool sides) {
  const TPalette& p = Colors();
  for (int y = 0; y < 16; ++y) {
    int r = y % 4;
    uint8_t v = r == 0 ? ramp[ramp.Count - 1] : r == 3 ? ramp[1] : ramp[ramp.Count - 3];
    c.HLine(0, y, 16, v);
  }
  if (sides) {
    c.VLine(0, 0, 16, p.Outline);
    c.VLine(1, 0, 16, ramp[1]);
    c.VLine(14, 0, 16, ramp[1]);
    c.VLine(15, 0, 16, p.Outline);
  }
}

// Inside the ellipse, the upper part (ny < -0.5) shows rock and the rest is dark; a ladder is then
// drawn from y 4 down.
void CaveHole(TCanvas& c) {
  const TPalette& p = Colors();
  FillGround(c, EGround::CaveFloor);
  c.ForEllipse(1, 2, 14, 13, [&](int i, int j, double nx, double ny) {
    double r = nx * nx + ny * ny;
    c.Set(i, j, r > 0.8 ? p.Outline : (ny < -0.5 ? p.Rock[1] : p.Night[0]));
  });
  // A ladder going down into the dark.
  for (int y = 4; y < 14; ++y) {
    c.Set(5, y, p.Wood[3]);
    c.Set(10, y, p.Wood[2]);
  }
  // Rungs sit at y 5, 8 and 11. The comparison adds as 0 or 1, so the rung at y 11 uses Wood[3]
  // and the others Wood[4].
  for (int y = 5; y < 14; y += 3) c.HLine(6, y, 4, p.Wood[4 - (y > 10)]);
}

// across picks the plank axis: planks are 4 pixels long along it, lit on their first row and dark
// on their last. Both sides get an outline at 0 and 15, with rails at 1 (Wood[5]) and 14
// (Wood[1]).
void Bridge(TCanvas& c, bool across) {
  const TPalette& p = Colors();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      int along = across ? x : y, side = across ? y : x;
      uint8_t v = along % 4 == 3 ? p.Wood[1] : p.Wood[along % 4 == 0 ? 4 : 3];
      if (side <= 1 || side >= 14) v = side == 0 || side == 15 ? p.Outline : p.Wood[side == 1 ? 5 : 1];
      c.Set(x, y, v);
    }
  }
}

// d is the taxicab distance to the nearest point whose x and y are both multiples of 8, giving a
// diamond lattice: d == 3 draws a gold ring and d < 2 the ClothRed[3] core. At (1, 2): |5 - 4| +
// |6 - 4| = 3, gold.
void Carpet(TCanvas& c) {
  const TPalette& p = Colors();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      int d = std::abs(((x + 4) % 8) - 4) + std::abs(((y + 4) % 8) - 4);
      c.Set(x, y, d == 3 ? p.Gold[2] : (d < 2 ? p.ClothRed[3] : p.ClothRed[2]));
    }
}

// Rows 1..14 widen from a half-width of 1 to 8 (half = y * 7 / 14 + 1), with the left half lit and
// the right shaded. The shadow is laid before the rock, so the rock covers it where they overlap.
void Mountain(TCanvas& c, bool snow) {
  const TPalette& p = Colors();
  FillGround(c, EGround::Grass);
  GroundShadow(c, 1, 11, 15, 5);
  for (int y = 1; y < 15; ++y) {
    int half = (y * 7) / 14 + 1;
    for (int x = 8 - half; x < 8 + half; ++x) {
      bool lit = x < 8;
      uint8_t v = ShadeFlat(p.Rock, lit ? 4.4 - y * 0.08 : 2.4 - y * 0.08);
      if (snow && y < 6 + ((x * 3) % 3)) v = lit ? p.Grey[8] : p.Grey[6];
      c.Set(x, y, v);
    }
    c.Set(8 - half - 1, y, p.Outline);
    c.Set(8 + half, y, p.Outline);
  }
  c.Set(7, 0, p.Outline);
  c.Set(8, 0, p.Outline);
  c.HLine(1, 15, 14, p.Outline);
}

void Darkness(TCanvas& c) { c.Fill(Colors().Night[0]); }

// Order is layout: entry t goes to the slot given by LowerTileX/Y(t), six per sheet row as the row
// comments mark, and to legend id 5000 + t. Inserting an entry therefore moves every later tile
// and id. The 44 entries leave the remaining slots of the 144 undrawn.
std::vector<TLowerTile> LowerTiles() {
  const TPalette& p = Colors();
  using W = EWallPiece;
  return {
      // Row 0: grass and what grows on it.
      {"Grass", kPass, kTerrainPlain, Plain(EGround::Grass)},
      {"GrassRedFlowers", kPass, kTerrainPlain, Flowers(p.ClothRed, 171)},
      {"GrassYellowFlowers", kPass, kTerrainPlain, Flowers(p.Gold, 173)},
      {"GrassPinkFlowers", kPass, kTerrainPlain, Flowers(p.Pink, 179)},
      {"GrassPebbles", kPass, kTerrainPlain, Pebbles()},
      {"TallGrassPlain", kPass, kTerrainTallGrass, Plain(EGround::TallGrass)},
      // Row 1: plain grounds and floors.
      {"Dirt", kPass, kTerrainPlain, Plain(EGround::Dirt)},
      {"SandPlain", kPass, kTerrainSand, Plain(EGround::Sand)},
      {"Cobble", kPass, kTerrainPlain, Plain(EGround::Cobble)},
      {"WoodFloor", kPass, kTerrainBuilding, Plain(EGround::WoodFloor)},
      {"StoneFloor", kPass, kTerrainBuilding, Plain(EGround::StoneFloor)},
      {"RedCarpet", kPass, kTerrainBuilding, Carpet},
      // Row 2: ways across and between levels.
      {"BridgeAcross", kPass, kTerrainPlain, [](TCanvas& c) { Bridge(c, true); }},
      {"BridgeAlong", kPass, kTerrainPlain, [](TCanvas& c) { Bridge(c, false); }},
      {"StoneStairs", kPass, kTerrainPlain, [&p](TCanvas& c) { Stairs(c, p.Stone, true); }},
      {"WoodStairs", kPass, kTerrainBuilding, [&p](TCanvas& c) { Stairs(c, p.Wood, true); }},
      {"CaveHole", kPass, kTerrainCave, CaveHole},
      {"CliffLadder", kPass, kTerrainPlain, [&p](TCanvas& c) { Cliff(c, ECliff::Ladder, p.Rock, 181); }},
      // Row 3: timber house fronts.
      {"TimberWall", kBlocked, kTerrainBuilding, [](TCanvas& c) { TimberWall(c, W::Plain); }},
      {"TimberWindow", kBlocked, kTerrainBuilding, [](TCanvas& c) { TimberWall(c, W::Window); }},
      {"TimberWallLeft", kBlocked, kTerrainBuilding, [](TCanvas& c) { TimberWall(c, W::Left); }},
      {"TimberWallRight", kBlocked, kTerrainBuilding, [](TCanvas& c) { TimberWall(c, W::Right); }},
      {"TimberDoorway", kPass, kTerrainBuilding, [](TCanvas& c) { TimberWall(c, W::Doorway); }},
      {"TimberShopSign", kBlocked, kTerrainBuilding, [](TCanvas& c) { TimberWall(c, W::Sign); }},
      // Row 4: stone fronts and inside walls.
      {"StoneWall", kBlocked, kTerrainBuilding, [](TCanvas& c) { StoneWall(c, W::Plain); }},
      {"StoneWindow", kBlocked, kTerrainBuilding, [](TCanvas& c) { StoneWall(c, W::Window); }},
      {"StoneWallLeft", kBlocked, kTerrainBuilding, [](TCanvas& c) { StoneWall(c, W::Left); }},
      {"StoneWallRight", kBlocked, kTerrainBuilding, [](TCanvas& c) { StoneWall(c, W::Right); }},
      {"StoneDoorway", kPass, kTerrainBuilding, [](TCanvas& c) { StoneWall(c, W::Doorway); }},
      {"InsideWall", kBlocked, kTerrainBuilding, [](TCanvas& c) { InteriorWall(c, false); }},
      // Row 5: cliffs of the field.
      {"CliffTop", kBlocked, kTerrainPlain, [&p](TCanvas& c) { Cliff(c, ECliff::Top, p.Rock, 181); }},
      {"CliffFace", kBlocked, kTerrainPlain, [&p](TCanvas& c) { Cliff(c, ECliff::Face, p.Rock, 181); }},
      {"CliffBase", kBlocked, kTerrainPlain, [&p](TCanvas& c) { Cliff(c, ECliff::Base, p.Rock, 181); }},
      {"CliffCave", kPass, kTerrainCave, [&p](TCanvas& c) { Cliff(c, ECliff::Cave, p.Rock, 181); }},
      {"InsideWindow", kBlocked, kTerrainBuilding, [](TCanvas& c) { InteriorWall(c, true); }},
      {"Darkness", kBlocked, kTerrainCave, Darkness},
      // Row 6: cave walls.
      {"CaveWallTop", kBlocked, kTerrainCave, [&p](TCanvas& c) { Cliff(c, ECliff::Top, p.Rock, 191, EGround::Rock); }},
      {"CaveWall", kBlocked, kTerrainCave, [&p](TCanvas& c) { Cliff(c, ECliff::Face, p.Rock, 191); }},
      {"CaveWallBase", kBlocked, kTerrainCave, [&p](TCanvas& c) { Cliff(c, ECliff::Base, p.Rock, 191); }},
      {"CaveFloorPlain", kPass, kTerrainCave, Plain(EGround::CaveFloor)},
      {"Mountain", kBlocked, kTerrainPlain, [](TCanvas& c) { Mountain(c, false); }},
      {"SnowPeak", kBlocked, kTerrainPlain, [](TCanvas& c) { Mountain(c, true); }},
      // Row 7: what lets the panorama through.
      {"Sky", kBlocked, kTerrainPlain, [](TCanvas& c) { c.Fill(0); }},
      {"InsideWallUpper", kBlocked, kTerrainBuilding, InteriorWallUpper},
  };
}

// Animated tiles: four frames of 16 x 16 stacked in a column.
void Waterfall(TCanvas& c, int frame) {
  // v = (y - 4 * frame) mod 16, so each frame moves the pattern 4 pixels down and a fifth frame
  // would repeat frame 0. Streak colour is chosen per column and 4-row band, and (v + 5x) % 16 ==
  // 0 adds diagonal highlights.
  const TPalette& p = Colors();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      int v = ((y - frame * 4) % 16 + 16) % 16;
      double streak = Hash2(x, v / 4, 193);
      uint8_t col = streak > 0.7 ? p.Water[7] : streak > 0.35 ? p.Water[5] : p.Water[4];
      if ((v + x * 5) % 16 == 0) col = p.Water[8];
      c.Set(x, y, col);
    }
  }
  for (int x = 0; x < 16; ++x)
    if (Hash2(x, frame, 197) > 0.5) c.Set(x, 15, p.Water[8]);
}

// Two noise layers drift in different directions with the frame. Below 0.35 the lava is crust at
// level 0.6; above that the level climbs steeply: n = 0.5 gives 1.5 + 0.15 * 7 = 2.55.
void Lava(TCanvas& c, int frame) {
  const TPalette& p = Colors();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      double n = TileNoise(x + frame * 2, y + frame, 8, 16, 199) * 0.7 +
                 TileNoise(x, y - frame * 2, 4, 16, 211) * 0.3;
      double level = n < 0.35 ? 0.6 : 1.5 + (n - 0.35) * 7;
      c.Set(x, y, ShadeFlat(p.Fire, level));
    }
  }
  // One bubble rising and bursting.
  static const int kBubbleX[4] = {5, 5, 11, 11}, kBubbleY[4] = {10, 6, 9, 5};
  // frame must be 0..3. The bubble rises at x 5 from y 10 to 6, then at x 11 from y 9 to 5.
  c.Set(kBubbleX[frame], kBubbleY[frame], p.Fire[5]);
  c.Set(kBubbleX[frame] + 1, kBubbleY[frame], p.Fire[4]);
}

// Stems go on c at fixed places, while the heads go through shifted at x + dx. The (frame + k)
// offset gives each flower its own sway phase: in frame 1, flower 2 leans to x 6.
void SwayingFlowers(TCanvas& c, int frame) {
  static const int kSway[4] = {0, 1, 0, -1};
  FillGround(c, EGround::Grass);
  TCanvas shifted = c;
  const TPalette& p = Colors();
  const TRamp* petals[4] = {&p.Pink, &p.Gold, &p.ClothRed, &p.Cream};
  static const int kX[4] = {3, 11, 7, 13}, kY[4] = {3, 5, 10, 12};
  for (int k = 0; k < 4; ++k) {
    int dx = kSway[(frame + k) % 4];
    c.Set(kX[k], kY[k] + 2, p.Grass[1]);
    c.Set(kX[k], kY[k] + 1, p.Grass[2]);
    Flower(shifted, kX[k] + dx, kY[k], *petals[k]);
  }
}

}  // namespace

// Each column holds four 16 x 16 frames at y 64..127, at x 48, 64 and 80. The entries go to
// Lower[3..5], which the legend turns into ids 3000, 3050 and 3100.
void DrawAnimatedTiles(TIndexedImage& sheet, TChipSetTable& table) {
  for (int frame = 0; frame < 4; ++frame) {
    TCanvas fall(sheet, 48, 64 + frame * 16, 16, 16);
    Waterfall(fall, frame);
    TCanvas lava(sheet, 64, 64 + frame * 16, 16, 16);
    Lava(lava, frame);
    TCanvas flowers(sheet, 80, 64 + frame * 16, 16, 16);
    SwayingFlowers(flowers, frame);
  }
  table.Lower[3] = {"Waterfall", kBlocked, kTerrainRiver};
  table.Lower[4] = {"Lava", kBlocked, kTerrainCave};
  table.Lower[5] = {"SwayingFlowers", kPass, kTerrainPlain};
}

// Lower[0..17] already belong to the water, animated tiles and autotiles, hence the offset 18. The
// t < 144 bound matches the 144 sheet slots, and table entries past tiles.size() keep whatever
// they held.
void DrawLowerTiles(TIndexedImage& sheet, TChipSetTable& table) {
  auto tiles = LowerTiles();
  for (size_t t = 0; t < tiles.size() && t < 144; ++t) {
    int ti = static_cast<int>(t);
    TCanvas c(sheet, LowerTileX(ti), LowerTileY(ti), 16, 16);
    tiles[t].Paint(c);
    table.Lower[18 + t] = {tiles[t].Name, tiles[t].Passage, tiles[t].Terrain};
  }
}

}  // namespace kelvast::demo
