// The database's skills: messages, cost, scope, effect formula, conditions and attributes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_System.h"

namespace kelvast {

class TQelSkillItem : public TCatalogItem {
  KELVAST_RECORD(TQelSkillItem)
 public:
  std::string Name;
  std::string Description;
  std::string UseMessage1;
  std::string UseMessage2;
  int32_t FailureMessage = 0;
  uint8_t SkillType = 0;
  int32_t MPCost = 0;
  uint8_t Scope = 0;
  int32_t SwitchId = 0;
  int32_t AnimationId = 0;
  TQelSound Sound;
  uint8_t UsableOnField = 0;
  uint8_t UsableInBattle = 0;
  int32_t AttackInfluence = 0;
  int32_t MindInfluence = 0;
  int32_t Variance = 0;
  int32_t Power = 0;
  int32_t SuccessRate = 0;
  uint8_t AffectHP = 0;
  uint8_t AffectMP = 0;
  uint8_t AffectAttack = 0;
  uint8_t AffectDefense = 0;
  uint8_t AffectMind = 0;
  uint8_t AffectAgility = 0;
  uint8_t Absorb = 0;
  uint8_t IgnoreDefense = 0;
  int32_t ConditionCount = 0;
  std::vector<uint8_t> Conditions;
  int32_t AttributeCount = 0;
  std::vector<uint8_t> Attributes;
  uint8_t AffectResistance = 0;

  TQelSkillItem() { Reset(); }

  // The skill inflicts or cures this condition / carries this attribute (entry non-zero).
  bool HasCondition(int32_t conditionId) const;
  bool HasAttribute(int32_t attributeId) const;
};

class TQelSkill : public TCatalogOf<TQelSkillItem> {
 public:
  // Raises "Invalid Technical Skill" when absent.
  TQelSkillItem& ItemById(int32_t id) const;
};

}  // namespace kelvast
