// Field tables of the troops, their members and their battle event pages.
#include "data/LD_MonGroup.h"

#include "data/Errors.h"

namespace kelvast {

const TFieldTable& TQelMonGroupMonsterItem::Fields() const {
  using T = TQelMonGroupMonsterItem;
  // A new member refers to monster 1, standing at (0, 0) and visible.
  static const TFieldTable table("TQelMonGroupMonsterItem", {
      Int<&T::MonsterId>(1, "MonsterId", 1),
      Int<&T::X>(2, "X", 0),
      Int<&T::Y>(3, "Y", 0),
      Flag<&T::Hidden>(4, "Hidden", 0),
  });
  return table;
}

const TFieldTable& TQelBattleEventTrigger::Fields() const {
  using T = TQelBattleEventTrigger;
  // FatigueMax and both HP maxima default to 100; the id fields default to 1.
  static const TFieldTable table("TQelBattleEventTrigger", {
      Fixed<&T::Flags>(1, "Flags"),
      Int<&T::SwitchA>(2, "SwitchA", 1),
      Int<&T::SwitchB>(3, "SwitchB", 1),
      Int<&T::VariableId>(4, "VariableId", 1),
      Int<&T::VariableValue>(5, "VariableValue", 0),
      Int<&T::TurnInterval>(6, "TurnInterval", 0),
      Int<&T::TurnStart>(7, "TurnStart", 0),
      Int<&T::FatigueMin>(8, "FatigueMin", 0),
      Int<&T::FatigueMax>(9, "FatigueMax", 100),
      Int<&T::MonsterIndex>(10, "MonsterIndex", 0),
      Int<&T::MonsterHPMin>(11, "MonsterHPMin", 0),
      Int<&T::MonsterHPMax>(12, "MonsterHPMax", 100),
      Int<&T::ActorId>(13, "ActorId", 1),
      Int<&T::ActorHPMin>(14, "ActorHPMin", 0),
      Int<&T::ActorHPMax>(15, "ActorHPMax", 100),
  });
  return table;
}

const TFieldTable& TQelBattleEventPageItem::Fields() const {
  using T = TQelBattleEventPageItem;
  // Chunk 2 holds the trigger and chunks 11 and 12 the script's size and data; there is no chunk
  // 1.
  static const TFieldTable table("TQelBattleEventPageItem", {
      Record<&T::Trigger>(2, "Trigger"),
      ScriptSizeField(11),
      ScriptDataField(12),
  });
  return table;
}

const TFieldTable& TQelMonGroupItem::Fields() const {
  using T = TQelMonGroupItem;
  // Following the same count-then-buffer pattern as the monster tables, the trailing 4 on
  // TerrainSet ties it to chunk 4, TerrainSetCount.
  static const TFieldTable table("TQelMonGroupItem", {
      Str<&T::Name>(1, "Name", true),
      List<&T::Members>(2, "Members"),
      Count<&T::TerrainSetCount>(4, "TerrainSetCount", 0),
      Buffer<&T::TerrainSet>(5, "TerrainSet", 4),
      // A new troop has one page, whose trigger has no flag, so it never runs.
      List<&T::Pages>(11, "Pages").WithReset([](TCatalogBaseItem& o) { static_cast<T&>(o).Pages.Add(); }),
  });
  return table;
}

bool TQelMonGroupItem::CanAppearOn(int32_t terrainId) const {
  // Terrain ids are 1-based: terrain 1 reads element 0, and the default 1 answers beyond the
  // buffer. With TerrainSet {1, 0}, terrain 2 gives false and terrain 3 gives true.
  return BufferElement(TerrainSet, TElem::U8, static_cast<int64_t>(terrainId) - 1, 1) != 0;
}

TQelMonGroupItem& TQelMonGroup::ItemById(int32_t id) const {
  auto* item = FindById(id);
  // Unlike TCatalog's own lookup, this raises instead of answering none.
  if (!item) throw ELookupError("Invalid Monsters Group");
  return *item;
}

}  // namespace kelvast
