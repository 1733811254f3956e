// The database's items: kinds, prices, equipment bonuses, medicine, seeds, books and switches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace kelvast {

class TQelItemItem : public TCatalogItem {
  KELVAST_RECORD(TQelItemItem)
 public:
  // ItemType values.
  enum : uint8_t {
    kCommon = 0,
    kWeapon = 1,
    kShield = 2,
    kArmor = 3,
    kHelmet = 4,
    kAccessory = 5,
    kMedicine = 6,
    kBook = 7,
    kSeed = 8,
    kSpecial = 9,
    kSwitch = 10,
  };

  std::string Name;
  std::string Description;
  uint8_t ItemType = 0;
  int32_t Price = 0;
  int32_t Uses = 0;
  int32_t AttackBonus = 0;
  int32_t DefenseBonus = 0;
  int32_t MindBonus = 0;
  int32_t AgilityBonus = 0;
  uint8_t TwoHanded = 0;
  int32_t MPCost = 0;
  int32_t HitRate = 0;
  int32_t CriticalBonus = 0;
  int32_t AnimationId = 0;
  uint8_t FirstStrike = 0;
  uint8_t DoubleAttack = 0;
  uint8_t AttackAll = 0;
  uint8_t IgnoreEvasion = 0;
  uint8_t PreventCritical = 0;
  uint8_t RaiseEvasion = 0;
  uint8_t HalfMPCost = 0;
  uint8_t NoTerrainDamage = 0;
  uint8_t EntireParty = 0;
  int32_t HPPercent = 0;
  int32_t HPAmount = 0;
  int32_t MPPercent = 0;
  int32_t MPAmount = 0;
  uint8_t MapOnly = 0;
  uint8_t DeadOnly = 0;
  int32_t MaxHPGain = 0;
  int32_t MaxMPGain = 0;
  int32_t AttackGain = 0;
  int32_t DefenseGain = 0;
  int32_t MindGain = 0;
  int32_t AgilityGain = 0;
  uint8_t UseSkillMessage = 0;
  int32_t SkillId = 0;
  int32_t SwitchId = 0;
  uint8_t UsableOnField = 0;
  uint8_t UsableInBattle = 0;
  int32_t ActorSetCount = 0;
  std::vector<uint8_t> ActorSet;
  int32_t ConditionCount = 0;
  std::vector<uint8_t> Conditions;
  int32_t AttributeCount = 0;
  std::vector<uint8_t> Attributes;
  int32_t ConditionChance = 0;

  TQelItemItem() { Reset(); }

  // Equipment slot 0..4 of types 1..5; -1 for every other type.
  int EquipSlot() const;
  bool IsWeapon() const { return ItemType == kWeapon; }
  bool IsArmor() const { return ItemType >= kShield && ItemType <= kAccessory; }
  bool IsTwoHandedWeapon() const { return IsWeapon() && TwoHanded == 1; }

  // Per-id entries; an actor beyond the stored ones may use the item, other ids default to no.
  bool ActorCanUse(int32_t actorId) const;
  bool HasCondition(int32_t conditionId) const;
  bool HasAttribute(int32_t attributeId) const;
};

class TQelItem : public TCatalogOf<TQelItemItem> {
 public:
  // Raises "Invalid Item" when absent.
  TQelItemItem& ItemById(int32_t id) const;
};

}  // namespace kelvast
