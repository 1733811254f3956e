// The map record: its table, layer sizing while reading, file loading and the layers' JSON form.
#include "data/LD_Map.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "data/CatalogJson.h"
#include "data/Errors.h"
#include "data/Project.h"

namespace kelvast {

using json = nlohmann::ordered_json;

// Layer chunks are exposed as the raw bytes of the uint16_t tile vector, not converted tile by
// tile, so the file's little-endian order only matches memory on a little-endian host; any other
// host fails to build here instead of reading swapped tile ids.
static_assert(std::endian::native == std::endian::little, "layers are read as little-endian tile ids in place");

// ---- TQelMapLayer ----

void TQelMapLayer::Reset() {
  Width = kDefaultWidth;
  Height = kDefaultHeight;
  // Width is set before the fill, so a reset layer holds 20 x 15 = 300 copies of FillTile: 0 for
  // the map's lower layer and 10000 for its upper layer.
  Tiles.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height), FillTile);
}

void TQelMapLayer::Resize(int32_t width, int32_t height) {
  // Negative sizes become 0, so the product below cannot go negative; a zero side gives an empty
  // vector.
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Nothing is reallocated when the size is unchanged and the vector already holds exactly width x
  // height tiles.
  if (width == Width && height == Height && Tiles.size() == static_cast<size_t>(width) * static_cast<size_t>(height))
    return;
  // Example: resizing 20 x 15 to 10 x 20 gives copyWidth 10 and copyHeight 15. Row y copies old
  // tiles [y*20, y*20+10) to new [y*10, y*10+10), and rows 15..19 stay FillTile.
  std::vector<uint16_t> tiles(static_cast<size_t>(width) * static_cast<size_t>(height), FillTile);
  int32_t copyWidth = std::min(width, Width);
  int32_t copyHeight = std::min(height, Height);
  for (int32_t y = 0; y < copyHeight; ++y) {
    auto from = Tiles.begin() + static_cast<ptrdiff_t>(y) * Width;
    std::copy(from, from + copyWidth, tiles.begin() + static_cast<ptrdiff_t>(y) * width);
  }
  // Width and Height are assigned only after the copy, because the loop still indexes the old
  // array by the old Width.
  Tiles = std::move(tiles);
  Width = width;
  Height = height;
}

int32_t TQelMapLayer::TileAt(int32_t x, int32_t y) const {
  // The arithmetic is widened to 64 bits, so ty * Width cannot overflow before indexing.
  int64_t tx = x, ty = y;
  if (WrapH) {
    // Only one width is added or subtracted. With Width 20 and WrapH set, x = -1 reads column 19
    // and x = 20 reads column 0, but x = -21 becomes -1 and so gives -1.
    if (tx < 0) tx += Width;
    else if (tx >= Width) tx -= Width;
  }
  if (WrapV) {
    if (ty < 0) ty += Height;
    else if (ty >= Height) ty -= Height;
  }
  // -1 lies outside 0..65535, so callers can tell "no tile" from any real tile id.
  if (tx < 0 || tx >= Width || ty < 0 || ty >= Height) return -1;
  return Tiles[static_cast<size_t>(ty * Width + tx)];
}

void TQelMapLayer::SetTileAt(int32_t x, int32_t y, uint16_t tile) {
  // Out-of-range writes are ignored rather than wrapped, unlike TileAt.
  if (x < 0 || x >= Width || y < 0 || y >= Height) return;
  Tiles[static_cast<size_t>(static_cast<int64_t>(y) * Width + x)] = tile;
}

// ---- TQelMap ----

bool TQelMap::IsValidSize(int64_t width, int64_t height) {
  // The product is taken in int64_t, so 10000 x 10000 cannot overflow. It needs 200,000,000 bytes,
  // more than 67,108,864, so it is rejected; 5000 x 5000 needs 50,000,000 bytes and passes.
  return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide &&
         width * height * 2 <= kMaxLayerBytes;
}

std::string TQelMap::FileName(int32_t id) {
  char name[32];
  // %.4d pads to at least four digits: id 7 gives "Map0007.qmu" and id 12345 gives "Map12345.qmu".
  // 32 bytes hold any int32_t.
  std::snprintf(name, sizeof name, "Map%.4d.qmu", id);
  return name;
}

void TQelMap::ApplyScrollType() {
  // Both layers get the flags, so TileAt wraps the same way on each. ScrollType 1 wraps
  // vertically, 2 horizontally and 3 both.
  for (TQelMapLayer* layer : {&LowerLayer, &UpperLayer}) {
    layer->WrapH = IsWrapH();
    layer->WrapV = IsWrapV();
  }
}

void TQelMap::FitLayers() {
  // Resize returns early when a layer already matches, so this only reallocates after a size
  // change.
  LowerLayer.Resize(Width, Height);
  UpperLayer.Resize(Width, Height);
}

// A size no map can have is malformed data; the layers always match the final size,
// whatever order the chunks came in and whether the layer chunks were there.
void TQelMap::Loaded() {
  // The check runs before FitLayers, so a size IsValidSize rejects is never allocated.
  if (!IsValidSize(Width, Height)) throw EStreamReadError();
  FitLayers();
  ApplyScrollType();
}

void TQelMap::PrepareWrite() {
  // With an invalid size the layers are written at whatever size they already have.
  if (IsValidSize(Width, Height)) FitLayers();
}

void TQelMap::ReadFromBytes(std::span<const uint8_t> bytes) {
  TByteReader reader(bytes);
  // The counted-string magic is compared before any chunk is read.
  if (reader.ReadCountedString() != kMagic) throw EStreamReadError();
  ReadFromStream(reader);
}

std::vector<uint8_t> TQelMap::WriteToBytes() {
  TByteWriter writer;
  writer.WriteCountedString(kMagic);
  WriteToStream(writer);
  return std::move(writer.Bytes());
}

void TQelMap::LoadFile(const std::string& path) { ReadFromBytes(ReadWholeFile(path)); }

void TQelMap::LoadMap(const TProject& project, int32_t id) {
  LoadFile(project.FilePath(FileName(id)));
  // The id is set only after LoadFile returns; if loading throws, the map's id is unchanged.
  SetId(id);
}

void TQelMap::Save(const std::string& path) { WriteWholeFile(path, WriteToBytes()); }

namespace {
using C = TQelMap;

TQelMapLayer& LayerOf(TCatalogBaseItem& o, uint16_t id) {
  auto& map = static_cast<C&>(o);
  // Chunk 71 selects the lower layer; every other id, here only 72, selects the upper.
  return id == 71 ? map.LowerLayer : map.UpperLayer;
}

// Reading prepares the layer first: resized to the size read so far, so the chunk
// is taken only when its length is exactly width x height x 2.
template <uint16_t Id>
std::span<uint8_t> LayerBytes(TCatalogBaseItem& o, bool reading) {
  auto& map = static_cast<C&>(o);
  TQelMapLayer& layer = LayerOf(o, Id);
  if (reading) {
    // The size is checked before Resize, so a malformed Width or Height chunk cannot trigger a
    // huge allocation.
    if (!C::IsValidSize(map.Width, map.Height)) throw EStreamReadError();
    // The layer takes the Width and Height read so far; a layer chunk that comes before the size
    // chunks is sized to whatever the map holds at that point.
    layer.Resize(map.Width, map.Height);
  }
  // On writing, no resize happens here: the span covers the current tiles, which PrepareWrite has
  // fitted when the size is valid. A 20 x 15 layer gives 600 bytes.
  return {reinterpret_cast<uint8_t*>(layer.Tiles.data()), layer.Tiles.size() * sizeof(uint16_t)};
}

template <uint16_t Id>
void ResetLayer(TCatalogBaseItem& o) {
  LayerOf(o, Id).Reset();
}

// JSON: one array of tile ids per row.
template <uint16_t Id>
void LayerToJson(const TCatalogBaseItem& o, json& out) {
  // The const_cast only lets LayerOf be reused; nothing is modified.
  const TQelMapLayer& layer = LayerOf(const_cast<TCatalogBaseItem&>(o), Id);
  out = json::array();
  for (int32_t y = 0; y < layer.Height; ++y) {
    // Row y is the slice [y*Width, (y+1)*Width), so a 20 x 15 layer becomes 15 arrays of 20 ids.
    auto row = layer.Tiles.begin() + static_cast<ptrdiff_t>(y) * layer.Width;
    out.push_back(json(std::vector<uint16_t>(row, row + layer.Width)));
  }
}

template <uint16_t Id>
void LayerFromJson(TCatalogBaseItem& o, const json& in) {
  auto& map = static_cast<C&>(o);
  std::string where = std::string("TQelMap.") + (Id == 71 ? "LowerLayer" : "UpperLayer");
  // The map's Width and Height must already be set when a layer is read, since they fix the
  // expected rows and tiles.
  if (!C::IsValidSize(map.Width, map.Height))
    throw EKelvastError("Invalid map size " + std::to_string(map.Width) + " x " + std::to_string(map.Height));
  if (!in.is_array() || in.size() != static_cast<size_t>(map.Height))
    throw EKelvastError("Expected " + std::to_string(map.Height) + " rows at " + where);
  TQelMapLayer& layer = LayerOf(o, Id);
  // The layer is resized before the rows are checked, so an error partway through leaves the
  // earlier rows written.
  layer.Resize(map.Width, map.Height);
  for (int32_t y = 0; y < map.Height; ++y) {
    const json& row = in[static_cast<size_t>(y)];
    std::string at = where + "[" + std::to_string(y) + "]";
    if (!row.is_array() || row.size() != static_cast<size_t>(map.Width))
      throw EKelvastError("Expected " + std::to_string(map.Width) + " tiles at " + at);
    for (int32_t x = 0; x < map.Width; ++x) {
      const json& tile = row[static_cast<size_t>(x)];
      // The range is checked on the 64-bit value before the cast, so an id like 70000 is rejected
      // rather than truncated.
      if (!tile.is_number_integer() || tile.get<int64_t>() < 0 || tile.get<int64_t>() > 65535)
        throw EKelvastError("Expected a tile id 0..65535 at " + at);
      layer.Tiles[static_cast<size_t>(y) * static_cast<size_t>(map.Width) + static_cast<size_t>(x)] =
          static_cast<uint16_t>(tile.get<int64_t>());
    }
  }
}

template <uint16_t Id>
TFieldDef LayerField(const char* name) {
  // Each layer becomes a fixed U16 chunk whose bytes, reset and JSON hooks are the layer functions
  // for that chunk id.
  TFieldDef f;
  f.Id = Id;
  f.Name = name;
  f.Kind = ckFixed;
  f.Elem = TElem::U16;
  f.Bytes = LayerBytes<Id>;
  f.ResetFn = ResetLayer<Id>;
  f.ToJson = LayerToJson<Id>;
  f.FromJson = LayerFromJson<Id>;
  return f;
}

// Sizes from JSON are checked where they are given, with a message that says so.
void WidthToJson(const TCatalogBaseItem& o, json& out) { out = static_cast<const C&>(o).Width; }
void HeightToJson(const TCatalogBaseItem& o, json& out) { out = static_cast<const C&>(o).Height; }
int32_t SideFromJson(const json& in, const char* name) {
  // Each side is checked on its own; the area limit waits for HeightFromJson, when both sides are
  // known.
  if (!in.is_number_integer() || in.get<int64_t>() < 1 || in.get<int64_t>() > C::kMaxSide)
    throw EKelvastError(std::string("TQelMap.") + name + " must be 1.." + std::to_string(C::kMaxSide));
  return static_cast<int32_t>(in.get<int64_t>());
}
void WidthFromJson(TCatalogBaseItem& o, const json& in) { static_cast<C&>(o).Width = SideFromJson(in, "Width"); }
void HeightFromJson(TCatalogBaseItem& o, const json& in) {
  auto& map = static_cast<C&>(o);
  map.Height = SideFromJson(in, "Height");
  // This combines the new Height with the Width already on the map. 10000 x 5000 needs 100,000,000
  // bytes, above 64 MiB, and is reported here.
  if (!C::IsValidSize(map.Width, map.Height))
    throw EKelvastError("Invalid map size " + std::to_string(map.Width) + " x " + std::to_string(map.Height) +
                        ": a layer may hold at most 64 MiB");
}
}  // namespace

const TFieldTable& TQelMap::Fields() const {
  // The table is a function-local static, built once on first use. Width and Height replace their
  // default JSON form with the checked readers above.
  static const TFieldTable table(
      "TQelMap",
      {Int<&C::ChipSetId>(1, "ChipSetId", 1),
       Int<&C::Width>(2, "Width", TQelMapLayer::kDefaultWidth).WithJson(WidthToJson, WidthFromJson),
       Int<&C::Height>(3, "Height", TQelMapLayer::kDefaultHeight).WithJson(HeightToJson, HeightFromJson),
       Fixed<&C::ScrollType>(11, "ScrollType"), Flag<&C::PanoramaEnabled>(31, "PanoramaEnabled", 0),
       Str<&C::PanoramaName>(32, "PanoramaName", true), Flag<&C::PanoramaLoopH>(33, "PanoramaLoopH", 0),
       Flag<&C::PanoramaLoopV>(34, "PanoramaLoopV", 0), Flag<&C::PanoramaAutoH>(35, "PanoramaAutoH", 0),
       Int<&C::PanoramaSpeedH>(36, "PanoramaSpeedH", 0), Flag<&C::PanoramaAutoV>(37, "PanoramaAutoV", 0),
       Int<&C::PanoramaSpeedV>(38, "PanoramaSpeedV", 0), LayerField<71>("LowerLayer"),
       LayerField<72>("UpperLayer"), List<&C::Events>(81, "Events"), Int<&C::SaveCount>(91, "SaveCount", 0)});
  return table;
}

}  // namespace kelvast
