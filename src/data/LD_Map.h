// Map files: the map record with its two tile layers, panorama settings and events.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Event.h"

namespace kelvast {

class TProject;

// A tile layer of width x height 16-bit tile ids, row by row from the top-left.
class TQelMapLayer {
 public:
  static constexpr int32_t kDefaultWidth = 20;
  static constexpr int32_t kDefaultHeight = 15;

  int32_t Width = kDefaultWidth;
  int32_t Height = kDefaultHeight;
  bool WrapH = false;
  bool WrapV = false;
  std::vector<uint16_t> Tiles;
  uint16_t FillTile = 0;

  explicit TQelMapLayer(uint16_t fillTile) : FillTile(fillTile) { Reset(); }

  // 20 x 15 filled with FillTile.
  void Reset();
  // A new array filled with FillTile keeps the overlapping rectangle of the old one.
  // Sizes are checked by the map first (see TQelMap::IsValidSize).
  void Resize(int32_t width, int32_t height);
  // The tile at (x, y); outside the layer, a wrapping axis adds or subtracts its
  // size once; still outside gives -1.
  int32_t TileAt(int32_t x, int32_t y) const;
  // Sets a tile inside the layer; outside it nothing happens.
  void SetTileAt(int32_t x, int32_t y, uint16_t tile);
};

class TQelMap : public TCatalogItem {
  KELVAST_RECORD(TQelMap)
 public:
  static constexpr const char* kMagic = "QelMapUnit";
  // The largest side, and the largest layer in bytes, a map file may ask for.
  static constexpr int32_t kMaxSide = 10000;
  static constexpr int64_t kMaxLayerBytes = int64_t{64} << 20;

  int32_t ChipSetId = 1;
  int32_t Width = TQelMapLayer::kDefaultWidth;
  int32_t Height = TQelMapLayer::kDefaultHeight;
  uint8_t ScrollType = 0;
  uint8_t PanoramaEnabled = 0;
  std::string PanoramaName;
  uint8_t PanoramaLoopH = 0;
  uint8_t PanoramaLoopV = 0;
  uint8_t PanoramaAutoH = 0;
  int32_t PanoramaSpeedH = 0;
  uint8_t PanoramaAutoV = 0;
  int32_t PanoramaSpeedV = 0;
  TQelMapLayer LowerLayer{0};
  TQelMapLayer UpperLayer{10000};
  TQelEvent Events;
  int32_t SaveCount = 0;

  TQelMap() { Reset(); }

  // A width and height a map may have: each 1..10,000, each layer at most 64 MiB.
  static bool IsValidSize(int64_t width, int64_t height);
  // "Map%.4d.qmu" of an id.
  static std::string FileName(int32_t id);

  bool IsWrapH() const { return ScrollType == 2 || ScrollType == 3; }
  bool IsWrapV() const { return ScrollType == 1 || ScrollType == 3; }

  // Loads the project's map file of this id, then sets the map's id.
  void LoadMap(const TProject& project, int32_t id);
  void LoadFile(const std::string& path);
  // The magic and the record; a wrong magic or malformed data is the stream read error.
  void ReadFromBytes(std::span<const uint8_t> bytes);
  // Writes what the record holds; an editor that counts its saves calls CountSave first.
  std::vector<uint8_t> WriteToBytes();
  void Save(const std::string& path);
  void CountSave() { ++SaveCount; }

 protected:
  void Loaded() override;
  void PrepareWrite() override;

 private:
  void ApplyScrollType();
  // Both layers resized to Width x Height when they differ.
  void FitLayers();
};

}  // namespace kelvast
