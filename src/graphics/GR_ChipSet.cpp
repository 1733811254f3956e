// The chipset graphic: analysis of a loaded sheet, the water and autotile shape rules, and drawing one tile.
#include "graphics/GR_ChipSet.h"

#include <algorithm>

#include "data/Project.h"
#include "data/LD_ChipSet.h"
#include "graphics/GlimraBlit.h"

namespace kelvast {

namespace {

// Quarters in the order TQelTileSource keeps them.
enum : uint8_t { kTL = 1, kTR = 2, kBL = 4, kBR = 8 };
// Sides where the neighbour is of another kind.
enum : uint8_t { kEdgeT = 1, kEdgeB = 2, kEdgeL = 4, kEdgeR = 8 };

// The look of one shape variant: Edges holds the sides that border another kind, and Corners holds
// the quarters that show an inner corner, using the same bit values as kTL..kBR.
struct TShape {
  uint8_t Edges = 0;
  uint8_t Corners = 0;  // inner corners, as quarter bits
};

// Inner-corner bits of a shape row, in the order its variants count them.
constexpr uint8_t CornersFromBits(int32_t bits, uint8_t first, uint8_t second = 0, uint8_t third = 0,
                                  uint8_t fourth = 0) {
  // Bit 0 of `bits` selects `first`, bit 1 `second`, and so on. For example, bits 5 with (kTL,
  // kTR, kBR, kBL) gives kTL | kBR = 9.
  uint8_t corners = 0;
  if (bits & 1) corners |= first;
  if (bits & 2) corners |= second;
  if (bits & 4) corners |= third;
  if (bits & 8) corners |= fourth;
  return corners;
}

// The 50 shape variants of water and autotiles: which edges and inner corners each shows.
constexpr TShape ShapeOfVariant(int32_t v) {
  // Variants 0..15 have no edge and use all four bits as corners. Each following group of four has
  // one edge and uses two bits for the corners away from it. For example, v = 18 is a left edge
  // with bits 2, so it shows only the bottom-right inner corner.
  if (v < 16) return {0, CornersFromBits(v, kTL, kTR, kBR, kBL)};
  if (v < 20) return {kEdgeL, CornersFromBits(v - 16, kTR, kBR)};
  if (v < 24) return {kEdgeT, CornersFromBits(v - 20, kBR, kBL)};
  if (v < 28) return {kEdgeR, CornersFromBits(v - 24, kBL, kTL)};
  if (v < 32) return {kEdgeB, CornersFromBits(v - 28, kTL, kTR)};
  // Variants 32..46 combine two or more edges. A paired case such as 34/35 adds one optional inner
  // corner, on the side away from both edges.
  switch (v) {
    case 32: return {kEdgeL | kEdgeR, 0};
    case 33: return {kEdgeT | kEdgeB, 0};
    case 34: case 35: return {kEdgeT | kEdgeL, CornersFromBits(v - 34, kBR)};
    case 36: case 37: return {kEdgeT | kEdgeR, CornersFromBits(v - 36, kBL)};
    case 38: case 39: return {kEdgeB | kEdgeR, CornersFromBits(v - 38, kTL)};
    case 40: case 41: return {kEdgeB | kEdgeL, CornersFromBits(v - 40, kTR)};
    case 42: return {kEdgeT | kEdgeL | kEdgeR, 0};
    case 43: return {kEdgeT | kEdgeL | kEdgeB, 0};
    case 44: return {kEdgeL | kEdgeB | kEdgeR, 0};
    case 45: return {kEdgeT | kEdgeR | kEdgeB, 0};
    case 46: return {kEdgeT | kEdgeB | kEdgeL | kEdgeR, 0};
    default: return {0, 0};  // 47 and 48 are plain centres; 49 is handled by its caller
  }
}

// Built at compile time, so each draw reads a variant's shape from a table instead of working
// through the branches.
constexpr std::array<TShape, 50> kShapes = [] {
  std::array<TShape, 50> shapes{};
  for (int32_t v = 0; v < 50; ++v) shapes[static_cast<size_t>(v)] = ShapeOfVariant(v);
  return shapes;
}();

// The icon variant (49) shows a kind's own picture block rather than a shape built from
// neighbours. Non-deep water shows it with all edges (46).
constexpr int32_t kIconVariant = 49;
constexpr int32_t kAllEdgesVariant = 46;

// Base cells of the animated tiles and the twelve autotile blocks.
constexpr std::array<TPoint, 3> kAnimatedBase{{{6, 8}, {8, 8}, {10, 8}}};
// Cell positions (8-pixel units) of each autotile block's top-left corner. Each block is 6 cells
// wide and 8 tall, which is the 48 x 64 area that Analyse tests.
constexpr std::array<TPoint, 12> kAutotileBase{{{0, 16},
                                                 {6, 16},
                                                 {0, 24},
                                                 {6, 24},
                                                 {12, 0},
                                                 {18, 0},
                                                 {12, 8},
                                                 {18, 8},
                                                 {12, 16},
                                                 {18, 16},
                                                 {12, 24},
                                                 {18, 24}}};

// Kind numbers run as follows: water 0..2, animated 3..5, autotiles 6..17, and plain tiles from
// 18. Plain tiles take 144 kinds, so the total is 162, which equals kLowerKinds.
constexpr int32_t kWaterKinds = 3;
constexpr int32_t kAnimatedKinds = 3;
constexpr int32_t kAutotileKinds = 12;
constexpr int32_t kFirstAnimatedKind = kWaterKinds;
constexpr int32_t kFirstAutotileKind = kFirstAnimatedKind + kAnimatedKinds;
constexpr int32_t kFirstPlainKind = kFirstAutotileKind + kAutotileKinds;

// Water ids are 0..2999, with 1000 per kind. Animated ids are 3000..3149 and autotile ids
// 4000..4599, with 50 shapes per kind. Plain ids are 5000..5143 and upper ids 10000..19999.
constexpr int32_t kWaterIds = 3000;
constexpr int32_t kAnimatedIds = 3000, kAnimatedIdsEnd = 3150;
constexpr int32_t kAutotileIds = 4000, kAutotileIdsEnd = 4600;
constexpr int32_t kPlainIds = 5000, kPlainIdsEnd = 5144;
constexpr int32_t kUpperIds = 10000, kUpperIdsEnd = 20000;
constexpr int32_t kShapesPerKind = 50;

// Rounds toward negative infinity, so negative frame counters and positions keep cycling. For
// example, FloorDiv(-1, 16) = -1 and FloorMod(-1, 16) = 15.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

// The pixel rectangle that starts at `cell` and spans `cells` x `cells` 8-pixel cells.
TRect CellRect(TPoint cell, int32_t cells) {
  return RectOfSize(cell.X * TQelChipSetGraphic::kCellSize, cell.Y * TQelChipSetGraphic::kCellSize,
                    cells * TQelChipSetGraphic::kCellSize, cells * TQelChipSetGraphic::kCellSize);
}

TPoint Cell(int32_t x, int32_t y) { return TPoint{x, y}; }

void AutotileQuarters(TQelTileSource& source, TPoint base, int32_t variant) {
  // The icon takes the 2 x 2 cells at the top-left of the block, which are adjacent, so it draws
  // as one piece.
  if (variant == kIconVariant) {
    for (int32_t q = 0; q < 4; ++q) source.Cells[static_cast<size_t>(q)] = Cell(base.X + (q & 1), base.Y + (q >> 1));
    return;
  }
  const TShape shape = kShapes[static_cast<size_t>(variant)];
  const bool l = shape.Edges & kEdgeL, r = shape.Edges & kEdgeR, t = shape.Edges & kEdgeT, b = shape.Edges & kEdgeB;
  // Each edge picks a border column or row inside the block, and an open side uses the centre
  // cells. Variant 0 gives columns 2/3 and rows 4/5. Variant 16 (left edge) gives columns 0/1 and
  // rows 4/5: again an adjacent block, so it needs one draw.
  const int32_t left = l ? 0 : (r ? 4 : 2);
  const int32_t right = r ? 5 : (l ? 1 : 3);
  const int32_t top = t ? 2 : (b ? 6 : 4);
  const int32_t bottom = b ? 7 : (t ? 3 : 5);
  for (int32_t q = 0; q < 4; ++q) {
    const int32_t qx = q & 1, qy = q >> 1;
    // A quarter marked as an inner corner comes from the corner cells at columns 4..5, rows 0..1,
    // in place of its edge or centre piece.
    TPoint cell = (shape.Corners & (1 << q)) ? Cell(4 + qx, qy) : Cell(qx ? right : left, qy ? bottom : top);
    source.Cells[static_cast<size_t>(q)] = Cell(base.X + cell.X, base.Y + cell.Y);
  }
}

// `deepMask` holds up to four quarter bits (tile id / 50 within its kind). Kind 1 takes its edge
// pieces from column 6. Kind 2 (deep) uses its own fill and corner rows.
void WaterQuarters(TQelTileSource& source, int32_t kind, int32_t variant, int32_t deepMask, int32_t frame) {
  const int32_t x0 = kind == 1 ? 6 : 0;
  const bool deepKind = kind == 2;
  const TShape shape = kShapes[static_cast<size_t>(variant == kIconVariant && !deepKind ? kAllEdgesVariant : variant)];
  for (int32_t q = 0; q < 4; ++q) {
    const int32_t qx = q & 1, qy = q >> 1;
    const bool side = shape.Edges & (qx ? kEdgeR : kEdgeL);
    const bool vertical = shape.Edges & (qy ? kEdgeB : kEdgeT);
    TPoint cell;
    // Pieces are chosen in this order: the deep icon, then outer corner (rows 0..1), side edge
    // (2..3), top/bottom edge (4..5), inner corner (6..7), and finally the plain fill (row 8, or
    // 14 for deep).
    if (variant == kIconVariant && deepKind)
      cell = Cell(qx, 12 + qy);
    else if (side && vertical)
      cell = Cell(x0 + qx, qy);
    else if (side)
      cell = Cell(x0 + qx, 2 + qy);
    else if (vertical)
      cell = Cell(x0 + qx, 4 + qy);
    else if (shape.Corners & (1 << q))
      cell = Cell(x0 + qx, 6 + qy);
    else
      cell = Cell(qx, (deepKind ? 14 : 8) + qy);
    // The deep-corner mask counts its quarters in the same order.
    if (deepMask & (1 << q)) cell = Cell(qx, (deepKind ? 12 : 10) + qy);
    // Each water frame sits two cells (16 pixels) to the right. This shift also moves deep-mask
    // pieces, so frames 0..2 reach at most 4 cells over.
    cell.X += 2 * frame;
    source.Cells[static_cast<size_t>(q)] = cell;
  }
}

}  // namespace

// True when the other three quarters lie right, below and diagonally below-right of the top-left
// cell. A composed tile that passes this can then be drawn as one 16 x 16 piece.
bool TQelTileSource::QuartersAdjacent() const {
  const TPoint tl = Cells[0];
  return Cells[1] == TPoint{tl.X + 1, tl.Y} && Cells[2] == TPoint{tl.X, tl.Y + 1} &&
         Cells[3] == TPoint{tl.X + 1, tl.Y + 1};
}

// Sizing and analysing the blank sheet first means the flag tables are filled before any picture
// is loaded.
TQelChipSetGraphic::TQelChipSetGraphic(const TProject& project) : project_(project) {
  Sheet.SetSize(kSheetWidth, kSheetHeight);
  Analyse();
}

void TQelChipSetGraphic::SetChipSet(const TQelChipSetItem* record) {
  ChipSet = record;
  LoadImage(record ? std::string_view(record->GraphicName) : std::string_view());
}

void TQelChipSetGraphic::LoadImage(std::string_view name) {
  if (name == FileName) return;
  // The name is kept only once the picture is in, so a failed load is tried again next time.
  FileName.clear();
  Sheet.SetSize(kSheetWidth, kSheetHeight);
  Sheet.Clear();
  try {
    Sheet.LoadFromProject(project_, name, kChipSetFolder, true);
  } catch (...) {
    // Re-analysing the cleared sheet keeps the flags matching what is actually there before the
    // failure is passed on.
    Analyse();
    throw;
  }
  FileName = std::string(name);
  Analyse();
}

void TQelChipSetGraphic::LoadSheet(const TGlimraSheet& sheet, std::string_view name) {
  Sheet.SetSize(kSheetWidth, kSheetHeight);
  Sheet.Clear();
  // The destination's transparency is restored after the copy. The source is drawn opaque so that
  // index-0 pixels are copied as well, instead of being skipped.
  const bool transparent = Sheet.Transparent;
  TGlimraSheet source = sheet;
  source.Transparent = false;
  Sheet.Draw(0, 0, source, source.BoundsRect());
  // The palette is copied separately, and UpdateColorTable then refreshes the sheet's colour table
  // from the 256 new entries.
  for (int32_t i = 0; i < 256; ++i) {
    const TGlimraPaletteEntry& e = sheet.Palette()[static_cast<size_t>(i)];
    Sheet.SetPaletteEntry(i, e.Red, e.Green, e.Blue);
  }
  Sheet.Transparent = transparent;
  Sheet.UpdateColorTable();
  FileName = std::string(name);
  Analyse();
}

void TQelChipSetGraphic::Analyse() {
  // The three water kinds share one Solid flag. It holds only when both water areas, 96 x 64 at
  // the top and 48 x 64 below them, contain no index 0.
  const bool waterSolid = Sheet.IsRectSolid(TRect(0, 0, 96, 64)) && Sheet.IsRectSolid(TRect(0, 64, 48, 128));
  for (int32_t k = 0; k < kWaterKinds; ++k) TileInfo[static_cast<size_t>(k)] = TTileInfo{0, 0, false, waterSolid};
  for (int32_t n = 0; n < kAnimatedKinds; ++n) {
    const TPoint base = kAnimatedBase[static_cast<size_t>(n)];
    TTileInfo& info = TileInfo[static_cast<size_t>(kFirstAnimatedKind + n)];
    // Animated kinds test a 16 x 64 strip, which is their four 16-pixel frames stacked one above
    // another.
    info = TTileInfo{static_cast<uint8_t>(base.X), static_cast<uint8_t>(base.Y), false,
                     Sheet.IsRectSolid(RectOfSize(base.X * kCellSize, base.Y * kCellSize, 16, 64))};
  }
  for (int32_t n = 0; n < kAutotileKinds; ++n) {
    const TPoint base = kAutotileBase[static_cast<size_t>(n)];
    TTileInfo& info = TileInfo[static_cast<size_t>(kFirstAutotileKind + n)];
    info = TTileInfo{static_cast<uint8_t>(base.X), static_cast<uint8_t>(base.Y), false,
                     Sheet.IsRectSolid(RectOfSize(base.X * kCellSize, base.Y * kCellSize, 48, 64))};
  }
  for (int32_t t = 0; t < kUpperKinds; ++t) {
    const TPoint lower = LowerTileOrigin(t);
    const TRect lowerRect = RectOfSize(lower.X, lower.Y, kTileSize, kTileSize);
    // Plain tile positions are stored in 8-pixel cells, because SourceOf and DrawWhole address the
    // sheet in cells.
    TileInfo[static_cast<size_t>(kFirstPlainKind + t)] =
        TTileInfo{static_cast<uint8_t>(lower.X / kCellSize), static_cast<uint8_t>(lower.Y / kCellSize),
                  Sheet.IsRectClear(lowerRect), Sheet.IsRectSolid(lowerRect)};
    const TPoint upper = UpperTileOrigin(t);
    UpperTileInfo[static_cast<size_t>(t)] =
        TUpperTileInfo{static_cast<uint8_t>(upper.X / kCellSize), static_cast<uint8_t>(upper.Y / kCellSize),
                       Sheet.IsRectClear(RectOfSize(upper.X, upper.Y, kTileSize, kTileSize))};
  }
}

int32_t TQelChipSetGraphic::LowerKindOf(int32_t tileId) {
  // Examples: 2500 maps to water kind 2, 4123 to autotile kind 6 + 2 = 8, and 5010 to plain kind
  // 28. Ids in the gaps (3150..3999, 4600..4999) and ids of 5144 or more give -1.
  if (tileId < 0) return -1;
  if (tileId < kWaterIds) return tileId / 1000;
  if (tileId >= kAnimatedIds && tileId < kAnimatedIdsEnd) return kFirstAnimatedKind + (tileId - kAnimatedIds) / 50;
  if (tileId >= kAutotileIds && tileId < kAutotileIdsEnd) return kFirstAutotileKind + (tileId - kAutotileIds) / 50;
  if (tileId >= kPlainIds && tileId < kPlainIdsEnd) return kFirstPlainKind + (tileId - kPlainIds);
  return -1;
}

int32_t TQelChipSetGraphic::UpperKindOf(int32_t tileId) {
  // Ids past the last upper tile show the last one, as their passage flags do.
  if (tileId >= kUpperIds && tileId < kUpperIdsEnd) return std::min(tileId - kUpperIds, kUpperKinds - 1);
  return -1;
}

TPoint TQelChipSetGraphic::LowerTileOrigin(int32_t t) {
  // Lower tiles 0..95 fill the column at x 192 and 96..143 the column at x 288, six tiles to a
  // row. For example, t = 100 gives (352, 0).
  return TPoint{192 + (t / 96) * 96 + (t % 6) * 16, ((t % 96) / 6) * 16};
}

TPoint TQelChipSetGraphic::UpperTileOrigin(int32_t t) {
  // Upper tiles continue after the 48 lower tiles in the second column. For example, t = 0 gives u
  // = 48, which is (288, 128), and t = 143 gives (464, 240).
  const int32_t u = t + 48;
  return TPoint{288 + (u / 96) * 96 + (t % 6) * 16, ((u % 96) / 6) * 16};
}

int32_t TQelChipSetGraphic::WaterFrame(int64_t frame) const {
  // The counter advances one step every 12 frames when the record's speed is nonzero, and every 24
  // otherwise. Without a record it uses the four-step cycle. For example, slow speed at frame 50
  // gives step 2, which is frame 2 of 0, 1, 2, 1.
  const bool fast = ChipSet && ChipSet->AnimationSpeed != 0;
  const bool fourStep = !ChipSet || ChipSet->AnimationType == 0;
  const int64_t c = FloorDiv(frame, fast ? 12 : 24);
  static constexpr std::array<int32_t, 4> kFourStep{0, 1, 2, 1};
  return fourStep ? kFourStep[static_cast<size_t>(FloorMod(c, 4))] : static_cast<int32_t>(FloorMod(c, 3));
}

int32_t TQelChipSetGraphic::AnimatedTileFrame(int64_t frame) {
  // Changes frame every 6 counter ticks, cycling 0..3. SourceOf moves down two cells per frame.
  return static_cast<int32_t>(FloorMod(FloorDiv(frame, 6), 4));
}

TQelTileSource TQelChipSetGraphic::SourceOf(int32_t tileId, int64_t frame) const {
  TQelTileSource source;
  const int32_t upper = UpperKindOf(tileId);
  // Upper ids are resolved first, because LowerKindOf gives -1 for them. An all-index-0 upper tile
  // draws nothing only while the sheet is transparent.
  if (upper >= 0) {
    const TUpperTileInfo& info = UpperTileInfo[static_cast<size_t>(upper)];
    if (info.Clear && Sheet.Transparent) return source;
    source.Empty = false;
    source.Cells[0] = Cell(info.CellX, info.CellY);
    return source;
  }
  const int32_t kind = LowerKindOf(tileId);
  if (kind < 0) return source;
  source.Empty = false;
  if (kind < kFirstAnimatedKind) {
    source.Composed = true;
    // Within a water kind, id % 50 is the shape variant and the fifties count is the deep-corner
    // mask. For example, 1253 is kind 1, variant 3, mask 5.
    const int32_t inKind = tileId % 1000;
    WaterQuarters(source, kind, inKind % kShapesPerKind, inKind / kShapesPerKind, WaterFrame(frame));
  } else if (kind < kFirstAutotileKind) {
    const TTileInfo& info = TileInfo[static_cast<size_t>(kind)];
    source.Cells[0] = Cell(info.CellX, info.CellY + 2 * AnimatedTileFrame(frame));
  } else if (kind < kFirstPlainKind) {
    source.Composed = true;
    const TTileInfo& info = TileInfo[static_cast<size_t>(kind)];
    AutotileQuarters(source, Cell(info.CellX, info.CellY), (tileId - kAutotileIds) % kShapesPerKind);
  } else {
    const TTileInfo& info = TileInfo[static_cast<size_t>(kind)];
    if (info.Clear && Sheet.Transparent) return TQelTileSource{};
    source.Cells[0] = Cell(info.CellX, info.CellY);
  }
  return source;
}

bool TQelChipSetGraphic::DrawWhole(TGlimraBoard& board, int32_t x, int32_t y, const TQelTileSource& source) {
  // The bounds are checked in 64-bit so that x or y near the int32 limit cannot wrap. Any tile
  // partly off the board returns false and goes to the board's clipped draw.
  if (x < 0 || y < 0 || int64_t{x} + kTileSize > board.Width() || int64_t{y} + kTileSize > board.Height())
    return false;
  const bool whole = !source.Composed || source.QuartersAdjacent();
  // A whole tile needs 2 x 2 cells inside the sheet, and each quarter needs one.
  for (const TPoint& cell : source.Cells)
    if (cell.X < 0 || cell.Y < 0 || (cell.X + (whole ? 2 : 1)) * kCellSize > Sheet.Width() ||
        (cell.Y + (whole ? 2 : 1)) * kCellSize > Sheet.Height())
      return false;
  // The tile lies inside the board: one pen for all sixteen rows, as the board's own draw would set it.
  Sheet.SetBrightness(board.Brightness);
  const TBlitPen pen = PenFor(Sheet);
  for (int32_t row = 0; row < kTileSize; ++row) {
    uint16_t* target = board.ScanLine(y + row) + x;
    if (whole) {
      const TPoint cell = source.Cells[0];
      BlitRow(pen, target, Sheet.ScanLine(cell.Y * kCellSize + row) + cell.X * kCellSize, kTileSize);
      continue;
    }
    // Rows 0..7 take the top two quarters and rows 8..15 the bottom two. For example, row 11 reads
    // row 3 of Cells[2] and Cells[3].
    const size_t top = row < kCellSize ? 0 : 2;
    const TPoint left = source.Cells[top], right = source.Cells[top + 1];
    const int32_t inCell = row % kCellSize;
    BlitRow(pen, target, Sheet.ScanLine(left.Y * kCellSize + inCell) + left.X * kCellSize, kCellSize);
    BlitRow(pen, target + kCellSize, Sheet.ScanLine(right.Y * kCellSize + inCell) + right.X * kCellSize, kCellSize);
  }
  return true;
}

void TQelChipSetGraphic::DrawTile(TGlimraBoard& board, int32_t x, int32_t y, int32_t size, int32_t tileId,
                                  int64_t frame) {
  const TQelTileSource source = SourceOf(tileId, frame);
  if (source.Empty) return;
  // A kind without index 0 looks the same drawn opaque, and the opaque copy has no per-pixel test.
  struct TOpaqueWhileSolid {
    TGlimraSheet& Sheet;
    bool Saved;
    ~TOpaqueWhileSolid() { Sheet.Transparent = Saved; }
  } restore{Sheet, Sheet.Transparent};
  if (IsTileSolid(tileId)) Sheet.Transparent = false;
  // The fast row copy is tried only at native size. A tile it rejects still draws below through
  // the board's clipped or stretched draw.
  if (size == kTileSize && DrawWhole(board, x, y, source)) return;
  if (!source.Composed || source.QuartersAdjacent()) {
    const TRect from = CellRect(source.Cells[0], 2);
    if (size == kTileSize)
      board.Draw(x, y, Sheet, from);
    else
      board.StretchDraw(RectOfSize(x, y, size, size), Sheet, from);
    return;
  }
  // Each quarter fills half the target. For example, size 32 stretches each 8 x 8 cell to 16 x 16,
  // while size 16 draws the cells unscaled.
  const int32_t half = size / 2;
  for (int32_t q = 0; q < 4; ++q) {
    const TRect from = CellRect(source.Cells[static_cast<size_t>(q)], 1);
    const int32_t qx = x + (q & 1) * half, qy = y + (q >> 1) * half;
    if (half == kCellSize)
      board.Draw(qx, qy, Sheet, from);
    else
      board.StretchDraw(RectOfSize(qx, qy, half, half), Sheet, from);
  }
}

bool TQelChipSetGraphic::IsTileSolid(int32_t tileId) const {
  // Upper and unknown ids have no lower kind, so they are never solid.
  const int32_t kind = LowerKindOf(tileId);
  return kind >= 0 && TileInfo[static_cast<size_t>(kind)].Solid;
}

void TQelChipSetGraphic::SetTranslucency(int32_t level) {
  // The level is widened to 64 bits before multiplying. Level 0 gives 255, 7 gives 45, and 9 or
  // more is held at 0.
  Sheet.Opacity = static_cast<int32_t>(std::clamp<int64_t>(255 - int64_t{30} * level, 0, 255));
}

}  // namespace kelvast
