// The map tree: record tables, file layout, inherited settings, areas and JSON form.
#include "data/LD_MapTree.h"

#include <nlohmann/json.hpp>

#include "data/CatalogJson.h"
#include "data/Errors.h"
#include "data/Project.h"

namespace kelvast {

using json = nlohmann::ordered_json;

// ---- records ----

const TFieldTable& TQelEncountItem::Fields() const {
  // Declared 0 but reset to 1: an item stored without chunk 1 is troop 1.
  static const TFieldTable table("TQelEncountItem", {Int<&TQelEncountItem::TroopId>(1, "TroopId", 0).ResetTo(1)});
  return table;
}

bool TQelMapTreeItem::AreaContains(int32_t x, int32_t y) const {
  // The rectangle is half-open. AreaRect {2, 3, 5, 7} holds x 2..4 and y 3..6; a rectangle with
  // right <= left or bottom <= top holds nothing.
  return AreaRect[0] <= x && x < AreaRect[2] && AreaRect[1] <= y && y < AreaRect[3];
}

const TFieldTable& TQelMapTreeItem::Fields() const {
  using C = TQelMapTreeItem;
  static const TFieldTable table(
      "TQelMapTreeItem",
      {Str<&C::Name>(1, "Name", true), Int<&C::ParentId>(2, "ParentId", 0), Int<&C::TreeInfo3>(3, "TreeInfo3", 0),
       Fixed<&C::ItemType>(4, "ItemType"), Int<&C::TreeInfo5>(5, "TreeInfo5", 0),
       Int<&C::TreeInfo6>(6, "TreeInfo6", 0), Flag<&C::TreeInfo7>(7, "TreeInfo7", 0),
       Fixed<&C::MusicType>(11, "MusicType"), Record<&C::Music>(12, "Music"),
       Fixed<&C::BackdropType>(21, "BackdropType"), Str<&C::BackdropName>(22, "BackdropName", true),
       Fixed<&C::TeleportPermission>(31, "TeleportPermission"), Fixed<&C::EscapePermission>(32, "EscapePermission"),
       Fixed<&C::SavePermission>(33, "SavePermission"), List<&C::Encounters>(41, "Encounters"),
       Int<&C::EncounterSteps>(44, "EncounterSteps", 25), Fixed<&C::AreaRect>(51, "AreaRect")});
  return table;
}

const TFieldTable& TQelMapStartPosition::Fields() const {
  using C = TQelMapStartPosition;
  static const TFieldTable table(
      "TQelMapStartPosition",
      {Int<&C::PartyMapId>(1, "PartyMapId", 0), Int<&C::PartyX>(2, "PartyX", 0), Int<&C::PartyY>(3, "PartyY", 0),
       Int<&C::BoatMapId>(11, "BoatMapId", 0), Int<&C::BoatX>(12, "BoatX", 0), Int<&C::BoatY>(13, "BoatY", 0),
       Int<&C::ShipMapId>(21, "ShipMapId", 0), Int<&C::ShipX>(22, "ShipX", 0), Int<&C::ShipY>(23, "ShipY", 0),
       Int<&C::AirshipMapId>(31, "AirshipMapId", 0), Int<&C::AirshipX>(32, "AirshipX", 0),
       Int<&C::AirshipY>(33, "AirshipY", 0)});
  return table;
}

// ---- TQelMapTree ----

void TQelMapTree::Reset() {
  // ReadFromBytes and FromJson rely on this to start from, and fall back to, an empty tree.
  Clear();
  TreeOrder.clear();
  SelectedItem = 0;
  StartPosition.Reset();
}

TQelMapTreeItem& TQelMapTree::ItemAt(int64_t index) const {
  // The index is range-checked as int64_t before being narrowed to int, so no out-of-range value
  // reaches Items.
  if (index < 0 || index >= Count()) throw ELookupError("Invalid Map");
  return *Items(static_cast<int>(index));
}

TQelMapTreeItem& TQelMapTree::ItemById(int32_t id) const {
  auto* item = FindById(id);
  if (!item) throw ELookupError("Invalid Map");
  return *item;
}

namespace {
uint8_t SettingOf(const TQelMapTreeItem& item, TMapSetting setting) {
  switch (setting) {
    case TMapSetting::Music: return item.MusicType;
    case TMapSetting::Backdrop: return item.BackdropType;
    case TMapSetting::Teleport: return item.TeleportPermission;
    case TMapSetting::Escape: return item.EscapePermission;
    case TMapSetting::Save: return item.SavePermission;
  }
  // Any value outside the enum reads as 0, the same as "as the parent".
  return 0;
}
}  // namespace

const TQelMapTreeItem* TQelMapTree::DecidingItem(int32_t mapId, TMapSetting setting) const {
  const TQelMapTreeItem* item = &ItemById(mapId);
  // Each step visits another item unless the parents loop, so Count() steps reach the root.
  for (int steps = 0; steps <= Count(); ++steps) {
    if (SettingOf(*item, setting) != 0) return item;
    if (item->Id == 0) return nullptr;
    item = &ItemById(item->ParentId);
  }
  return nullptr;
}

int32_t TQelMapTree::InheritedSetting(int32_t mapId, TMapSetting setting) const {
  const TQelMapTreeItem* item = DecidingItem(mapId, setting);
  return item ? SettingOf(*item, setting) : 0;
}

TPermission TQelMapTree::PermissionOf(int32_t mapId, TMapSetting setting) const {
  int32_t value = InheritedSetting(mapId, setting);
  if (value == 0) return TPermission::NoDecision;
  // Only 1 allows; 2 and any other nonzero value forbid.
  return value == 1 ? TPermission::Allowed : TPermission::Forbidden;
}

std::vector<int32_t> TQelMapTree::EncounterTroops(int32_t mapId, int32_t x, int32_t y) const {
  std::vector<int32_t> troops;
  // ItemById raises for a missing map before any area is looked at.
  for (const auto& encounter : ItemById(mapId).Encounters) troops.push_back(encounter.TroopId);
  // Duplicates are kept: a troop listed on the map and in a matching area appears twice, and so do
  // overlapping areas.
  for (const auto& area : *this)
    if (area.IsArea() && area.ParentId == mapId && area.AreaContains(x, y))
      for (const auto& encounter : area.Encounters) troops.push_back(encounter.TroopId);
  return troops;
}

void TQelMapTree::ReadParts(TByteReader& reader) {
  if (reader.ReadCountedString() != kMagic) throw EStreamReadError();
  // The parts are read in the same order WriteToBytes writes them: magic, items, order count,
  // order ids, selection, start position.
  TCatalog::ReadFromStream(reader);
  uint32_t count = reader.ReadCompressed();
  // Every id takes at least one byte.
  if (count > reader.Remaining()) throw EStreamReadError();
  // The check above bounds count, so the reserve never exceeds the bytes left.
  TreeOrder.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    int32_t id = reader.ReadCompressedSigned();
    // The items are read first, so every order id can be checked against them.
    if (!FindById(id)) throw ELookupError("Invalid Map");
    TreeOrder.push_back(id);
  }
  // SelectedItem is not checked against the items.
  SelectedItem = reader.ReadCompressedSigned();
  StartPosition.ReadFromStream(reader);
}

void TQelMapTree::ReadFromBytes(std::span<const uint8_t> bytes) {
  // Resetting first means the items read never mix with the earlier contents.
  Reset();
  TByteReader reader(bytes);
  try {
    ReadParts(reader);
  } catch (...) {
    // A catch-all is used so that both stream and lookup errors leave the tree empty before
    // rethrowing.
    Reset();
    throw;
  }
}

std::vector<uint8_t> TQelMapTree::WriteToBytes() {
  TByteWriter w;
  w.WriteCountedString(kMagic);
  TCatalog::WriteToStream(w);
  // The layout mirrors ReadParts; ids and the selection are written through a uint32_t cast.
  w.WriteCompressed(static_cast<uint32_t>(TreeOrder.size()));
  for (int32_t id : TreeOrder) w.WriteCompressed(static_cast<uint32_t>(id));
  w.WriteCompressed(static_cast<uint32_t>(SelectedItem));
  StartPosition.WriteToStream(w);
  return std::move(w.Bytes());
}

void TQelMapTree::LoadFile(const std::string& path) { ReadFromBytes(ReadWholeFile(path)); }

void TQelMapTree::Load(const TProject& project) { LoadFile(project.FilePath(kFileName)); }

void TQelMapTree::Save(const std::string& path) { WriteWholeFile(path, WriteToBytes()); }

json TQelMapTree::ToJson() const {
  // ordered_json keeps the keys in insertion order: list, order, selection, start position.
  json out = json::object();
  out[kClassName] = ListToJson(*this);
  out["TreeOrder"] = TreeOrder;
  out["SelectedItem"] = SelectedItem;
  out[TQelMapStartPosition::kClassName] = RecordToJson(StartPosition);
  return out;
}

namespace {
int32_t IdFromJson(const json& value, const char* where) {
  // The range is checked on the 64-bit value so the narrowing below cannot wrap.
  if (!value.is_number_integer() || value.get<int64_t>() < INT32_MIN || value.get<int64_t>() > INT32_MAX)
    throw EKelvastError(std::string("Expected a map id at ") + where);
  return static_cast<int32_t>(value.get<int64_t>());
}
}  // namespace

void TQelMapTree::FromJson(const json& object) {
  if (!object.is_object()) throw EKelvastError("Expected an object for TQelMapTree");
  // Unknown keys are rejected before Reset, so a rejected object leaves the current tree
  // untouched.
  for (auto it = object.begin(); it != object.end(); ++it)
    if (it.key() != kClassName && it.key() != "TreeOrder" && it.key() != "SelectedItem" &&
        it.key() != TQelMapStartPosition::kClassName)
      throw EKelvastError("Unknown key \"" + it.key() + "\" in the map tree");
  Reset();
  try {
    // The list is read before TreeOrder, which checks each id against it. Missing keys keep their
    // reset values.
    if (object.contains(kClassName)) ListFromJson(*this, object[kClassName]);
    if (object.contains("TreeOrder")) {
      const json& order = object["TreeOrder"];
      if (!order.is_array()) throw EKelvastError("Expected an array at TreeOrder");
      for (const auto& id : order) {
        TreeOrder.push_back(IdFromJson(id, "TreeOrder"));
        if (!FindById(TreeOrder.back())) throw ELookupError("Invalid Map");
      }
    }
    if (object.contains("SelectedItem")) SelectedItem = IdFromJson(object["SelectedItem"], "SelectedItem");
    if (object.contains(TQelMapStartPosition::kClassName))
      RecordFromJson(StartPosition, object[TQelMapStartPosition::kClassName]);
  } catch (...) {
    Reset();
    throw;
  }
}

}  // namespace kelvast
