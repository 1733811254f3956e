// The map tree file: every map with its hierarchy and settings, the editor's tree order and the start positions.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/Catalog.h"
#include "data/LD_System.h"

namespace kelvast {

class TProject;

// A troop that may attack on a map or in an area.
class TQelEncountItem : public TCatalogItem {
  KELVAST_RECORD(TQelEncountItem)
 public:
  int32_t TroopId = 1;
  TQelEncountItem() { Reset(); }
};

class TQelEncount : public TCatalogOf<TQelEncountItem> {};

// A map (or an area inside one, or the root) and its settings.
class TQelMapTreeItem : public TCatalogItem {
  KELVAST_RECORD(TQelMapTreeItem)
 public:
  static constexpr uint8_t kArea = 2;

  std::string Name;
  int32_t ParentId = 0;
  int32_t TreeInfo3 = 0;
  uint8_t ItemType = 0;
  int32_t TreeInfo5 = 0;
  int32_t TreeInfo6 = 0;
  uint8_t TreeInfo7 = 0;
  uint8_t MusicType = 0;
  TQelMusic Music;
  uint8_t BackdropType = 0;
  std::string BackdropName;
  uint8_t TeleportPermission = 0;
  uint8_t EscapePermission = 0;
  uint8_t SavePermission = 0;
  TQelEncount Encounters;
  int32_t EncounterSteps = 25;
  // Left, top, right, bottom in tiles.
  std::array<int32_t, 4> AreaRect{};

  TQelMapTreeItem() { Reset(); }
  bool IsArea() const { return ItemType == kArea; }
  // left <= x < right and top <= y < bottom.
  bool AreaContains(int32_t x, int32_t y) const;
};

// Where a new game starts and where the three vehicles wait.
class TQelMapStartPosition : public TCatalogBaseItem {
  KELVAST_RECORD(TQelMapStartPosition)
 public:
  int32_t PartyMapId = 0, PartyX = 0, PartyY = 0;
  int32_t BoatMapId = 0, BoatX = 0, BoatY = 0;
  int32_t ShipMapId = 0, ShipX = 0, ShipY = 0;
  int32_t AirshipMapId = 0, AirshipX = 0, AirshipY = 0;
  TQelMapStartPosition() { Reset(); }
};

// The settings a map may take "as the parent".
enum class TMapSetting : uint8_t { Music, Backdrop, Teleport, Escape, Save };

enum class TPermission : uint8_t { NoDecision, Allowed, Forbidden };

class TQelMapTree : public TCatalogOf<TQelMapTreeItem> {
 public:
  static constexpr const char* kClassName = "TQelMapTree";
  static constexpr const char* kMagic = "QelMapTree";
  static constexpr const char* kFileName = "Kelvast.qmt";

  // The editor's order of the tree and its selected item; kept, not used by the game.
  std::vector<int32_t> TreeOrder;
  int32_t SelectedItem = 0;
  TQelMapStartPosition StartPosition;

  // Empty list, order and selection; start position reset.
  void Reset();

  // By position and by map id (0 is the root); both raise "Invalid Map" when absent.
  // (Unlike TCatalog::ItemAt, which answers none.)
  TQelMapTreeItem& ItemAt(int64_t index) const;
  TQelMapTreeItem& ItemById(int32_t id) const;

  // The item whose own value decides a setting for a map: the map's item, or the
  // nearest ancestor whose value is not 0 ("as the parent"). None when every item
  // up to the root says 0, and none when the parents form a cycle: the walk takes
  // at most as many steps as there are items. A missing map or parent raises "Invalid Map".
  const TQelMapTreeItem* DecidingItem(int32_t mapId, TMapSetting setting) const;
  // The deciding value (1 or 2 for music and backdrop), 0 for no decision.
  int32_t InheritedSetting(int32_t mapId, TMapSetting setting) const;
  // Teleport, escape and save: 1 allows, any other decided value forbids.
  TPermission PermissionOf(int32_t mapId, TMapSetting setting) const;

  // Troops that may attack at (x, y) of a map: the map's own, then those of each
  // area of the map whose rectangle holds the tile, in list order.
  std::vector<int32_t> EncounterTroops(int32_t mapId, int32_t x, int32_t y) const;

  // Loads the project's Kelvast.qmt.
  void Load(const TProject& project);
  void LoadFile(const std::string& path);
  // The magic, items, tree order, selected item and start position. A wrong magic
  // or malformed data is the stream read error; a tree-order id without an item
  // raises "Invalid Map". On any error the tree is left empty.
  void ReadFromBytes(std::span<const uint8_t> bytes);
  std::vector<uint8_t> WriteToBytes();
  void Save(const std::string& path);

  // {"TQelMapTree": [items], "TreeOrder": [ids], "SelectedItem": id, "TQelMapStartPosition": {...}}
  nlohmann::ordered_json ToJson() const;
  // Resets, then reads an object of that shape; an unknown key is an error.
  void FromJson(const nlohmann::ordered_json& object);

 private:
  void ReadParts(TByteReader& reader);
};

}  // namespace kelvast
