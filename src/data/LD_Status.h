// The database's conditions: the states a battler can hold, their effects and messages.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"

namespace kelvast {

class TQelStatusItem : public TCatalogItem {
  KELVAST_RECORD(TQelStatusItem)
 public:
  // Condition 1 is the incapacitated state of a battler with 0 HP.
  static constexpr int32_t kDeathId = 1;

  std::string Name;
  uint8_t Persistent = 0;
  int32_t Color = 0;
  int32_t Priority = 0;
  uint8_t Restriction = 0;
  int32_t RateA = 0;
  int32_t RateB = 0;
  int32_t RateC = 0;
  int32_t RateD = 0;
  int32_t RateE = 0;
  int32_t HoldTurns = 0;
  int32_t BattleReleaseChance = 0;
  int32_t DamageReleaseChance = 0;
  uint8_t HalveAttack = 0;
  uint8_t HalveDefense = 0;
  uint8_t HalveMind = 0;
  uint8_t HalveAgility = 0;
  int32_t HitRate = 0;
  uint8_t BlockSkills = 0;
  int32_t SkillLimit = 0;
  uint8_t BlockMagic = 0;
  int32_t MagicLimit = 0;
  std::string ActorMessage;
  std::string EnemyMessage;
  std::string AlreadyMessage;
  std::string TurnMessage;
  std::string RecoveryMessage;
  int32_t TurnHPPercent = 0;
  int32_t TurnHPAmount = 0;
  int32_t MapHPSteps = 0;
  int32_t MapHPAmount = 0;
  int32_t TurnMPPercent = 0;
  int32_t TurnMPAmount = 0;
  int32_t MapMPSteps = 0;
  int32_t MapMPAmount = 0;

  TQelStatusItem() { Reset(); }

  // Condition 1 starts persistent, colour 5, priority 100, unable to act; the others from the table.
  void Reset() override;

  // Chance in percent of taking the condition at rank 0..4 (A..E); 0 for any other rank.
  int32_t Rate(int rank) const;
};

class TQelStatus : public TCatalogOf<TQelStatusItem> {
 public:
  // Raises "Invalid Medical Condition" when absent.
  TQelStatusItem& ItemById(int32_t id) const;
};

}  // namespace kelvast
