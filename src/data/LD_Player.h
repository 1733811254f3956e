// The database's actors: names, graphics, parameter curves, equipment, learnt skills and ranks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace kelvast {

// A skill learnt on reaching a level.
class TQelPlayerLearningItem : public TCatalogItem {
  KELVAST_RECORD(TQelPlayerLearningItem)
 public:
  int32_t Level = 0;
  int32_t SkillId = 0;

  TQelPlayerLearningItem() { Reset(); }
};

class TQelPlayerLearning : public TCatalogOf<TQelPlayerLearningItem> {};

class TQelPlayerItem : public TCatalogItem {
  KELVAST_RECORD(TQelPlayerItem)
 public:
  static constexpr int kParameterCount = 6;  // max HP, max MP, attack, defense, mind, agility
  static constexpr int kMaxCurveLevel = 50;
  static constexpr int kSlotCount = 5;
  // Rank of a condition or attribute the actor's arrays do not reach.
  static constexpr int32_t kDefaultRank = 2;

  std::string Name;
  std::string Title;
  std::string CharsetName;
  int32_t CharsetIndex = 0;
  uint8_t CharsetTranslucent = 0;
  int32_t InitialLevel = 0;
  int32_t MaxLevel = 0;
  uint8_t CriticalEnabled = 0;
  int32_t CriticalOdds = 0;
  std::string FaceName;
  int32_t FaceIndex = 0;
  uint8_t TwoWeapons = 0;
  uint8_t LockEquipment = 0;
  uint8_t AIControlled = 0;
  uint8_t StrongDefense = 0;
  // Entry p x 50 + (level - 1) for parameter p.
  std::array<uint16_t, kParameterCount * kMaxCurveLevel> Curves{};
  int32_t ExpBase = 0;
  int32_t ExpInflation = 0;
  int32_t ExpCorrection = 0;
  std::array<uint16_t, kSlotCount> InitialEquipment{};
  int32_t UnarmedAnimation = 0;
  TQelPlayerLearning Learning;
  uint8_t RenameSkillCommand = 0;
  std::string SkillCommandName;
  int32_t ConditionRankCount = 0;
  std::vector<uint8_t> ConditionRanks;
  int32_t AttributeRankCount = 0;
  std::vector<uint8_t> AttributeRanks;

  TQelPlayerItem() { Reset(); }

  // Parameter p (0..5) at level 1..50; 0 outside.
  int32_t Curve(int p, int level) const;
  // Item id in slot 0..4 at a new game; 0 outside.
  int32_t InitialEquipmentAt(int slot) const;
  int32_t ConditionRank(int32_t conditionId) const;
  int32_t AttributeRank(int32_t attributeId) const;

  // The curves a new actor gets, for parameter 0..5 and level 1..50.
  static int32_t DefaultCurve(int p, int level);
};

class TQelPlayer : public TCatalogOf<TQelPlayerItem> {
 public:
  // Raises "Invalid Hero" when absent.
  TQelPlayerItem& ItemById(int32_t id) const;
};

}  // namespace kelvast
