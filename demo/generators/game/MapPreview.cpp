// Map previews: tiles composed from the chipset's quarter cells, sprites, upper tiles.
#include "game/MapPreview.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvast::demo {

namespace {

// Width × Height pixels, four bytes each (R, G, B, A), with rows packed and no padding.
struct TRgbaImage {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;  // RGBA rows

  // No bounds check; Copy clips both coordinates before calling it.
  uint8_t* At(int x, int y) { return &Pixels[(static_cast<size_t>(y) * Width + x) * 4]; }
};

// Uses libpng's simplified API. The format is set to RGBA after the header is read, so any source
// PNG is converted to 8-bit RGBA. PNG_IMAGE_SIZE is taken after that, so the buffer matches the
// converted size. A row stride of 0 means tightly packed rows.
TRgbaImage ReadPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) throw std::runtime_error("cannot read " + path.string());
  image.format = PNG_FORMAT_RGBA;
  TRgbaImage out;
  out.Width = static_cast<int>(image.width);
  out.Height = static_cast<int>(image.height);
  out.Pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.Pixels.data(), 0, nullptr))
    throw std::runtime_error("cannot decode " + path.string());
  return out;
}

// Index 0 is black in the demo's palette and is the transparent colour of sprites and
// upper tiles, so a pure black pixel is taken as transparent there.
bool Transparent(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

// Copies a w × h rectangle pixel by pixel and skips any pixel that falls outside either image, so
// a sprite at the map edge is cut off rather than read or written out of range. With keyed, pure
// black source pixels are skipped. Every written pixel gets alpha 255.
void Copy(TRgbaImage& dst, int dx, int dy, TRgbaImage& src, int sx, int sy, int w, int h, bool keyed) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int tx = dx + x, ty = dy + y;
      if (tx < 0 || ty < 0 || tx >= dst.Width || ty >= dst.Height) continue;
      if (sx + x < 0 || sy + y < 0 || sx + x >= src.Width || sy + y >= src.Height) continue;
      uint8_t* s = src.At(sx + x, sy + y);
      if (keyed && Transparent(s)) continue;
      uint8_t* d = dst.At(tx, ty);
      d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
    }
  }
}

// Quarter cells (in 8-pixel units) of an autotile or water variant.
struct TQuarters {
  int X[4], Y[4];  // TL, TR, BL, BR
};

// Decodes a variant into edge flags t, b, l, r (the neighbour on that side is another kind) and
// inner-corner flags k, then picks a chipset cell for each quarter. Variants 0..15 carry corner
// bits in the order ShapeVariant writes them: 1 TL, 2 TR, 4 BR, 8 BL. Any variant above 46 sets no
// flag and draws like variant 0.
TQuarters ShapeQuarters(int variant, bool water, int x0) {
  bool t = false, b = false, l = false, r = false;
  bool k[4] = {false, false, false, false};  // TL, TR, BL, BR
  if (variant < 16) {
    k[0] = variant & 1, k[1] = variant & 2, k[3] = variant & 4, k[2] = variant & 8;
  } else if (variant < 20) {
    l = true, k[1] = (variant - 16) & 1, k[3] = (variant - 16) & 2;
  } else if (variant < 24) {
    t = true, k[3] = (variant - 20) & 1, k[2] = (variant - 20) & 2;
  } else if (variant < 28) {
    r = true, k[2] = (variant - 24) & 1, k[0] = (variant - 24) & 2;
  } else if (variant < 32) {
    b = true, k[0] = (variant - 28) & 1, k[1] = (variant - 28) & 2;
  } else if (variant == 32) {
    l = r = true;
  } else if (variant == 33) {
    t = b = true;
  } else if (variant <= 35) {
    t = l = true, k[3] = variant == 35;
  } else if (variant <= 37) {
    t = r = true, k[2] = variant == 37;
  } else if (variant <= 39) {
    b = r = true, k[0] = variant == 39;
  } else if (variant <= 41) {
    b = l = true, k[1] = variant == 41;
  } else if (variant == 42) {
    t = l = r = true;
  } else if (variant == 43) {
    t = l = b = true;
  } else if (variant == 44) {
    l = b = r = true;
  } else if (variant == 45) {
    t = r = b = true;
  } else if (variant == 46) {
    t = b = l = r = true;
  }
  TQuarters q{};
  for (int i = 0; i < 4; ++i) {
    int qx = i % 2, qy = i / 2;
    // side is the edge on the quarter's own left or right, and vert the edge on its own top or
    // bottom.
    bool side = qx == 0 ? l : r, vert = qy == 0 ? t : b;
    if (water) {
      // Water cells come in row pairs taken from the column block at x0: both edges use rows 0-1,
      // a side edge 2-3, a top or bottom edge 4-5, an inner corner 6-7. A plain quarter uses rows
      // 8-9 of columns 0-1 whatever x0 is.
      if (side && vert) q.X[i] = x0 + qx, q.Y[i] = qy;
      else if (side) q.X[i] = x0 + qx, q.Y[i] = 2 + qy;
      else if (vert) q.X[i] = x0 + qx, q.Y[i] = 4 + qy;
      else if (k[i]) q.X[i] = x0 + qx, q.Y[i] = 6 + qy;
      else q.X[i] = qx, q.Y[i] = 8 + qy;
    } else {
      // Ground blocks are 6 cells wide. For columns, left and right edges together take the outer
      // columns 0 or 5, left only takes 0-1, right only 4-5, and none 2-3. Rows follow the same
      // pattern: top and bottom give 2 or 7, top only 2-3, bottom only 6-7, none 4-5. An inner
      // corner overrides both with columns 4-5 and rows 0-1. Example: variant 20 (top edge) puts
      // TL at column 2, row 2 and BL at column 2, row 3.
      int col = l && r ? (qx == 0 ? 0 : 5) : l ? qx : r ? 4 + qx : 2 + qx;
      int row = t && b ? (qy == 0 ? 2 : 7) : t ? 2 + qy : b ? 6 + qy : 4 + qy;
      if (k[i]) col = 4 + qx, row = qy;
      q.X[i] = col, q.Y[i] = row;
    }
  }
  return q;
}

// Top-left cell, in 8-pixel units, of each of the 12 terrain autotiles in the chipset; the offsets
// from ShapeQuarters (columns 0-5, rows 0-7) are added to it.
const int kAutotileBase[12][2] = {{0, 16}, {6, 16}, {0, 24}, {6, 24}, {12, 0}, {18, 0},
                                  {12, 8}, {18, 8}, {12, 16}, {18, 16}, {12, 24}, {18, 24}};

// Draws one 16-pixel cell chosen by id range. Ids outside the ranges below, such as 3150..3999 or
// 4600..4999, draw nothing and leave the board as it was.
void DrawTile(TRgbaImage& board, int px, int py, int id, TRgbaImage& chipset) {
  if (id < 3000) {
    // Water ids pack kind × 1000 + mask × 50 + variant, in the layout ShapeLowerLayer writes;
    // variant 49 is drawn as 46. Example: 2103 gives kind 2, mask 2 (the TR quarter) and variant
    // 3. Kind 1 takes the second column block, at x0 6.
    int kind = id / 1000, variant = id % 50, mask = (id % 1000) / 50;
    TQuarters q = ShapeQuarters(variant == 49 ? 46 : variant, true, kind == 1 ? 6 : 0);
    for (int i = 0; i < 4; ++i) {
      int qx = i % 2, qy = i / 2;
      if (kind == 2 && !(mask & (1 << i))) {
        // For kind 2, an unmasked quarter that would fall on the plain rows moves to rows 14-15;
        // edge and corner pieces stay where they are.
        bool edge = q.Y[i] < 8;
        if (!edge) q.X[i] = qx, q.Y[i] = 14 + qy;
      }
      // A masked quarter takes the blended piece: rows 12-13 for kind 2, rows 10-11 otherwise.
      if (mask & (1 << i)) q.X[i] = qx, q.Y[i] = (kind == 2 ? 12 : 10) + qy;
      Copy(board, px + qx * 8, py + qy * 8, chipset, q.X[i] * 8, q.Y[i] * 8, 8, 8, false);
    }
  } else if (id < 3150) {
    // Ids 3000, 3050 and 3100 are three whole 16-pixel tiles side by side at y 64, starting at x
    // 48 and 16 pixels apart; the ids in between repeat the same tile.
    int tile = (id - 3000) / 50;
    Copy(board, px, py, chipset, (6 + tile * 2) * 8, 64, 16, 16, false);
  } else if (id >= 4000 && id < 4600) {
    // n is the terrain, 0..11, and variant is the shape that ShapeLowerLayer added.
    int n = (id - 4000) / 50, variant = id % 50;
    TQuarters q = ShapeQuarters(variant, false, 0);
    for (int i = 0; i < 4; ++i)
      Copy(board, px + (i % 2) * 8, py + (i / 2) * 8, chipset, (kAutotileBase[n][0] + q.X[i]) * 8,
           (kAutotileBase[n][1] + q.Y[i]) * 8, 8, 8, false);
  } else if (id >= 5000 && id < 5144) {
    // The 144 lower tiles start at x 192 in blocks 96 pixels (6 tiles) wide and 16 tiles tall.
    // Example: id 5100 gives t 100, which is block 1, column 4, row 0, so the source is x 192 + 96
    // + 64 = 352, y 0.
    int t = id - 5000;
    Copy(board, px, py, chipset, 192 + (t / 96) * 96 + (t % 6) * 16, ((t % 96) / 6) * 16, 16, 16, false);
  } else if (id >= 10000 && id < 20000) {
    // Upper ids are clamped to 143 and shifted 48 slots (8 rows) into the blocks that start at x
    // 288. t % 6 equals u % 6 because 48 is a multiple of 6. The tile is drawn keyed, so its black
    // pixels show what lies beneath.
    int t = std::min(id - 10000, 143), u = t + 48;
    Copy(board, px, py, chipset, 288 + (u / 96) * 96 + (t % 6) * 16, ((u % 96) / 6) * 16, 16, 16, true);
  }
}

int LowerKind(int id) {
  // Maps an id to its index in the chipset's LowerPassability table: water kinds are 0-2, the
  // three single tiles 3-5, terrain autotiles 6-17, and lower tiles start at 18 (id 5000 minus
  // 4982). Upper ids give -1.
  if (id < 3000) return id / 1000;
  if (id < 4000) return (id - 3000) / 50 + 3;
  if (id < 5000) return (id - 4000) / 50 + 6;
  if (id < 10000) return id - 4982;
  return -1;
}

// Flag 16 in a passability entry moves the tile to the second pass, above the characters. Upper
// ids use the same clamp as DrawTile, and a lower kind outside 0..161 counts as not above.
bool Above(const nlohmann::json& chipset, int id) {
  if (id >= 10000) {
    int t = std::min(id - 10000, 143);
    return (chipset["UpperPassability"][static_cast<size_t>(t)].get<int>() & 16) != 0;
  }
  int k = LowerKind(id);
  return k >= 0 && k < 162 && (chipset["LowerPassability"][static_cast<size_t>(k)].get<int>() & 16) != 0;
}

void WritePng(TRgbaImage& image, const std::filesystem::path& path) {
  png_image out{};
  out.version = PNG_IMAGE_VERSION;
  out.width = static_cast<png_uint_32>(image.Width);
  out.height = static_cast<png_uint_32>(image.Height);
  out.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&out, path.c_str(), 0, image.Pixels.data(), 0, nullptr))
    throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// Reads the chipset picture once and loads character sheets only when needed. The board starts
// opaque white. Pass 0 draws every tile not flagged above, then the characters are drawn, and pass
// 1 draws the flagged tiles over them. In each cell the lower tile goes before the upper one.
void WriteMapPreview(const nlohmann::ordered_json& document, const nlohmann::json& chipset,
                     const std::filesystem::path& project, const std::filesystem::path& out, int partyX,
                     int partyY) {
  const auto& map = document["TQelMap"];
  TRgbaImage chipsetImage = ReadPng(project / "ChipSet" / (chipset["GraphicName"].get<std::string>() + ".png"));
  std::map<std::string, TRgbaImage> sheets;
  // Caches each sheet by name so it is read only once; references into a std::map stay valid when
  // later sheets are added.
  auto sheet = [&](const std::string& name) -> TRgbaImage& {
    auto it = sheets.find(name);
    if (it == sheets.end()) it = sheets.emplace(name, ReadPng(project / "CharSet" / (name + ".png"))).first;
    return it->second;
  };
  int width = map["Width"], height = map["Height"];
  TRgbaImage board;
  board.Width = width * 16, board.Height = height * 16;
  board.Pixels.assign(static_cast<size_t>(board.Width) * board.Height * 4, 255);
  const auto& lower = map["LowerLayer"];
  const auto& upper = map["UpperLayer"];
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        int l = lower[static_cast<size_t>(y)][static_cast<size_t>(x)], u = upper[static_cast<size_t>(y)][static_cast<size_t>(x)];
        if (Above(chipset, l) == (pass == 1)) DrawTile(board, x * 16, y * 16, l, chipsetImage);
        if (Above(chipset, u) == (pass == 1)) DrawTile(board, x * 16, y * 16, u, chipsetImage);
      }
    }
    // Leaves after the second tile pass, so the characters are drawn only once, between the
    // passes.
    if (pass == 1) break;
    // Characters between the two passes: each event's first page as it starts.
    if (map.contains("Events")) {
      for (const auto& event : map["Events"]) {
        if (!event.contains("Pages") || event["Pages"].empty()) continue;
        const auto& page = event["Pages"][0];
        int ex = event.value("X", 0), ey = event.value("Y", 0);
        std::string name = page.value("SpriteName", std::string());
        if (name.empty()) continue;
        int index = page.value("SpriteIndex", 0), direction = page.value("Direction", 2),
            pattern = page.value("Pattern", 1);
        // Sprite frames are 24 × 32, and each sheet row holds 4 characters of 72 × 128 (3 patterns
        // across, 4 directions down). The offsets -4 and -16 centre the frame on the 16-pixel cell
        // with its bottom on the cell's bottom. Example: index 5, direction 2, pattern 1 reads
        // from x 96, y 192.
        Copy(board, ex * 16 - 4, ey * 16 - 16, sheet(name), (index % 4) * 72 + pattern * 24,
             (index / 4) * 128 + direction * 32, 24, 32, true);
      }
    }
    // The party is drawn from the People sheet at x 24, y 64, which by the same layout is
    // character 0, pattern 1, direction 2. A negative partyX skips it.
    if (partyX >= 0) Copy(board, partyX * 16 - 4, partyY * 16 - 16, sheet("People"), 24, 64, 24, 32, true);
  }
  WritePng(board, out);
}

}  // namespace kelvast::demo
