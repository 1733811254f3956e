// Field tables of the monsters and their action patterns.
#include "data/LD_Monster.h"

#include "data/Errors.h"

namespace kelvast {

const TFieldTable& TQelMonsterActItem::Fields() const {
  using T = TQelMonsterActItem;
  // A new action defaults to Rating 50 and to id 1 for its skill, transform and switches, with
  // both switch flags off.
  static const TFieldTable table("TQelMonsterActItem", {
      Fixed<&T::Kind>(1, "Kind"),
      Fixed<&T::BasicAction>(2, "BasicAction"),
      Int<&T::SkillId>(3, "SkillId", 1),
      Int<&T::TransformId>(4, "TransformId", 1),
      Fixed<&T::ConditionType>(5, "ConditionType"),
      Int<&T::ConditionA>(6, "ConditionA", 0),
      Int<&T::ConditionB>(7, "ConditionB", 0),
      Int<&T::ConditionSwitch>(8, "ConditionSwitch", 1),
      Flag<&T::SwitchOnFlag>(9, "SwitchOnFlag", 0),
      Int<&T::SwitchOnId>(10, "SwitchOnId", 1),
      Flag<&T::SwitchOffFlag>(11, "SwitchOffFlag", 0),
      Int<&T::SwitchOffId>(12, "SwitchOffId", 1),
      Int<&T::Rating>(13, "Rating", 50),
  });
  return table;
}

const TFieldTable& TQelMonsterItem::Fields() const {
  using T = TQelMonsterItem;
  // A new monster starts with 10 in each stat, DropChance 100 and CriticalOdds 30. The rank
  // buffers 32 and 34 pair with their count chunks 31 and 33.
  static const TFieldTable table("TQelMonsterItem", {
      Str<&T::Name>(1, "Name", true),
      Str<&T::GraphicName>(2, "GraphicName", true),
      Int<&T::Hue>(3, "Hue", 0),
      Int<&T::MaxHP>(4, "MaxHP", 10),
      Int<&T::MaxMP>(5, "MaxMP", 10),
      Int<&T::Attack>(6, "Attack", 10),
      Int<&T::Defense>(7, "Defense", 10),
      Int<&T::Mind>(8, "Mind", 10),
      Int<&T::Agility>(9, "Agility", 10),
      Flag<&T::Translucent>(10, "Translucent", 0),
      Int<&T::Experience>(11, "Experience", 0),
      Int<&T::Gold>(12, "Gold", 0),
      Int<&T::DropItem>(13, "DropItem", 0),
      Int<&T::DropChance>(14, "DropChance", 100),
      Flag<&T::CriticalEnabled>(21, "CriticalEnabled", 0),
      Int<&T::CriticalOdds>(22, "CriticalOdds", 30),
      Flag<&T::MissOften>(26, "MissOften", 0),
      Flag<&T::Option28>(28, "Option28", 0),
      Count<&T::ConditionRankCount>(31, "ConditionRankCount", 0),
      Buffer<&T::ConditionRanks>(32, "ConditionRanks", 31),
      Count<&T::AttributeRankCount>(33, "AttributeRankCount", 0),
      Buffer<&T::AttributeRanks>(34, "AttributeRanks", 33),
      // A new monster has one pattern: a plain attack, always allowed.
      List<&T::Actions>(42, "Actions").WithReset([](TCatalogBaseItem& o) { static_cast<T&>(o).Actions.Add(); }),
  });
  return table;
}

int32_t TQelMonsterItem::ConditionRank(int32_t conditionId) const {
  // Condition ids are 1-based. With ConditionRanks {3, 1}, condition 2 reads element 1 and gives
  // 1, while condition 5 lies beyond the buffer and gives kDefaultConditionRank.
  return BufferElement(ConditionRanks, TElem::U8, static_cast<int64_t>(conditionId) - 1, kDefaultConditionRank);
}

int32_t TQelMonsterItem::AttributeRank(int32_t attributeId) const {
  // The same 1-based lookup applies here; ids past the stored ranks get kDefaultAttributeRank.
  return BufferElement(AttributeRanks, TElem::U8, static_cast<int64_t>(attributeId) - 1, kDefaultAttributeRank);
}

TQelMonsterItem& TQelMonster::ItemById(int32_t id) const {
  auto* item = FindById(id);
  // A missing id raises instead of answering none.
  if (!item) throw ELookupError("Invalid Monster Chara");
  return *item;
}

}  // namespace kelvast
