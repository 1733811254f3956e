// Field table of the items and their type tests.
#include "data/LD_Item.h"

#include "data/Errors.h"

namespace kelvast {

const TFieldTable& TQelItemItem::Fields() const {
  using T = TQelItemItem;
  // Each Buffer names the chunk of its count: 62 uses 61, 64 uses 63, and 66 uses 65. Notable
  // defaults are Uses 1, HitRate 90, AnimationId 1, SkillId 1, SwitchId 1 and UsableOnField 1.
  // Every other Int and Flag defaults to 0.
  static const TFieldTable table("TQelItemItem", {
      Str<&T::Name>(1, "Name", true),
      Str<&T::Description>(2, "Description", true),
      Fixed<&T::ItemType>(3, "ItemType"),
      Int<&T::Price>(5, "Price", 0),
      Int<&T::Uses>(6, "Uses", 1),
      Int<&T::AttackBonus>(11, "AttackBonus", 0),
      Int<&T::DefenseBonus>(12, "DefenseBonus", 0),
      Int<&T::MindBonus>(13, "MindBonus", 0),
      Int<&T::AgilityBonus>(14, "AgilityBonus", 0),
      Fixed<&T::TwoHanded>(15, "TwoHanded"),
      Int<&T::MPCost>(16, "MPCost", 0),
      Int<&T::HitRate>(17, "HitRate", 90),
      Int<&T::CriticalBonus>(18, "CriticalBonus", 0),
      Int<&T::AnimationId>(20, "AnimationId", 1),
      Flag<&T::FirstStrike>(21, "FirstStrike", 0),
      Flag<&T::DoubleAttack>(22, "DoubleAttack", 0),
      Flag<&T::AttackAll>(23, "AttackAll", 0),
      Flag<&T::IgnoreEvasion>(24, "IgnoreEvasion", 0),
      Flag<&T::PreventCritical>(25, "PreventCritical", 0),
      Flag<&T::RaiseEvasion>(26, "RaiseEvasion", 0),
      Flag<&T::HalfMPCost>(27, "HalfMPCost", 0),
      Flag<&T::NoTerrainDamage>(28, "NoTerrainDamage", 0),
      Fixed<&T::EntireParty>(31, "EntireParty"),
      Int<&T::HPPercent>(32, "HPPercent", 0),
      Int<&T::HPAmount>(33, "HPAmount", 0),
      Int<&T::MPPercent>(34, "MPPercent", 0),
      Int<&T::MPAmount>(35, "MPAmount", 0),
      Flag<&T::MapOnly>(37, "MapOnly", 0),
      Flag<&T::DeadOnly>(38, "DeadOnly", 0),
      Int<&T::MaxHPGain>(41, "MaxHPGain", 0),
      Int<&T::MaxMPGain>(42, "MaxMPGain", 0),
      Int<&T::AttackGain>(43, "AttackGain", 0),
      Int<&T::DefenseGain>(44, "DefenseGain", 0),
      Int<&T::MindGain>(45, "MindGain", 0),
      Int<&T::AgilityGain>(46, "AgilityGain", 0),
      Fixed<&T::UseSkillMessage>(51, "UseSkillMessage"),
      Int<&T::SkillId>(53, "SkillId", 1),
      Int<&T::SwitchId>(55, "SwitchId", 1),
      Flag<&T::UsableOnField>(57, "UsableOnField", 1),
      Flag<&T::UsableInBattle>(58, "UsableInBattle", 0),
      Count<&T::ActorSetCount>(61, "ActorSetCount", 0),
      Buffer<&T::ActorSet>(62, "ActorSet", 61),
      Count<&T::ConditionCount>(63, "ConditionCount", 0),
      Buffer<&T::Conditions>(64, "Conditions", 63),
      Count<&T::AttributeCount>(65, "AttributeCount", 0),
      Buffer<&T::Attributes>(66, "Attributes", 65),
      Int<&T::ConditionChance>(67, "ConditionChance", 0),
  });
  return table;
}

int TQelItemItem::EquipSlot() const {
  // The type range kWeapon to kAccessory maps to slots counted from kWeapon, so kWeapon itself
  // gives 0. Any other type gives -1.
  return ItemType >= kWeapon && ItemType <= kAccessory ? ItemType - kWeapon : -1;
}

bool TQelItemItem::ActorCanUse(int32_t actorId) const {
  // Actor ids are 1-based, so actor 1 reads element 0. Widening to 64 bits before subtracting
  // keeps INT32_MIN minus 1 from overflowing. This call passes 1 as the last argument, where
  // HasCondition and HasAttribute pass 0.
  return BufferElement(ActorSet, TElem::U8, static_cast<int64_t>(actorId) - 1, 1) != 0;
}

bool TQelItemItem::HasCondition(int32_t conditionId) const {
  // Condition id 1 reads element 0 of Conditions as an unsigned byte. Any nonzero byte counts as
  // present.
  return BufferElement(Conditions, TElem::U8, static_cast<int64_t>(conditionId) - 1, 0) != 0;
}

bool TQelItemItem::HasAttribute(int32_t attributeId) const {
  // This follows the same 1-based rule: attribute id n reads element n − 1 of Attributes, and any
  // nonzero byte means the item has it.
  return BufferElement(Attributes, TElem::U8, static_cast<int64_t>(attributeId) - 1, 0) != 0;
}

TQelItemItem& TQelItem::ItemById(int32_t id) const {
  auto* item = FindById(id);
  // A missing item id throws instead of returning null.
  if (!item) throw ELookupError("Invalid Item");
  return *item;
}

}  // namespace kelvast
