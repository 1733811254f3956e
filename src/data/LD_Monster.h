// The database's monsters: parameters, rewards, ranks and action patterns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace kelvast {

// One action pattern of a monster, with the condition under which it may be chosen.
class TQelMonsterActItem : public TCatalogItem {
  KELVAST_RECORD(TQelMonsterActItem)
 public:
  uint8_t Kind = 0;
  uint8_t BasicAction = 0;
  int32_t SkillId = 0;
  int32_t TransformId = 0;
  uint8_t ConditionType = 0;
  int32_t ConditionA = 0;
  int32_t ConditionB = 0;
  int32_t ConditionSwitch = 0;
  uint8_t SwitchOnFlag = 0;
  int32_t SwitchOnId = 0;
  uint8_t SwitchOffFlag = 0;
  int32_t SwitchOffId = 0;
  int32_t Rating = 0;

  TQelMonsterActItem() { Reset(); }
};

class TQelMonsterAct : public TCatalogOf<TQelMonsterActItem> {};

class TQelMonsterItem : public TCatalogItem {
  KELVAST_RECORD(TQelMonsterItem)
 public:
  // Ranks of conditions and attributes the monster's arrays do not reach.
  static constexpr int32_t kDefaultConditionRank = 1;
  static constexpr int32_t kDefaultAttributeRank = 2;

  std::string Name;
  std::string GraphicName;
  int32_t Hue = 0;
  int32_t MaxHP = 0;
  int32_t MaxMP = 0;
  int32_t Attack = 0;
  int32_t Defense = 0;
  int32_t Mind = 0;
  int32_t Agility = 0;
  uint8_t Translucent = 0;
  int32_t Experience = 0;
  int32_t Gold = 0;
  int32_t DropItem = 0;
  int32_t DropChance = 0;
  uint8_t CriticalEnabled = 0;
  int32_t CriticalOdds = 0;
  uint8_t MissOften = 0;
  uint8_t Option28 = 0;
  int32_t ConditionRankCount = 0;
  std::vector<uint8_t> ConditionRanks;
  int32_t AttributeRankCount = 0;
  std::vector<uint8_t> AttributeRanks;
  TQelMonsterAct Actions;

  TQelMonsterItem() { Reset(); }

  int32_t ConditionRank(int32_t conditionId) const;
  int32_t AttributeRank(int32_t attributeId) const;
};

class TQelMonster : public TCatalogOf<TQelMonsterItem> {
 public:
  // Raises "Invalid Monster Chara" when absent.
  TQelMonsterItem& ItemById(int32_t id) const;
};

}  // namespace kelvast
