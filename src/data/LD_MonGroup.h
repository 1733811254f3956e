// The database's troops: their monsters, the terrains they appear on, and their battle event pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Event.h"

namespace kelvast {

// One monster of a troop and where its picture stands.
class TQelMonGroupMonsterItem : public TCatalogItem {
  KELVAST_RECORD(TQelMonGroupMonsterItem)
 public:
  int32_t MonsterId = 0;
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t Hidden = 0;

  TQelMonGroupMonsterItem() { Reset(); }
};

class TQelMonGroupMonster : public TCatalogOf<TQelMonGroupMonsterItem> {};

// The tests that start a battle event page; a page with no flag set never runs.
class TQelBattleEventTrigger : public TCatalogBaseItem {
  KELVAST_RECORD(TQelBattleEventTrigger)
 public:
  enum : uint8_t {
    kSwitchA = 1,
    kSwitchB = 2,
    kVariable = 4,
    kTurn = 8,
    kFatigue = 16,
    kMonsterHP = 32,
    kActorHP = 64,
  };

  uint8_t Flags = 0;
  int32_t SwitchA = 0;
  int32_t SwitchB = 0;
  int32_t VariableId = 0;
  int32_t VariableValue = 0;
  int32_t TurnInterval = 0;
  int32_t TurnStart = 0;
  int32_t FatigueMin = 0;
  int32_t FatigueMax = 0;
  int32_t MonsterIndex = 0;
  int32_t MonsterHPMin = 0;
  int32_t MonsterHPMax = 0;
  int32_t ActorId = 0;
  int32_t ActorHPMin = 0;
  int32_t ActorHPMax = 0;

  TQelBattleEventTrigger() { Reset(); }
};

// A battle event page: its trigger and its script.
class TQelBattleEventPageItem : public TQelBaseEventPageItem {
  KELVAST_RECORD(TQelBattleEventPageItem)
 public:
  TQelBattleEventTrigger Trigger;

  TQelBattleEventPageItem() { Reset(); }
};

class TQelBattleEventPage : public TCatalogOf<TQelBattleEventPageItem> {};

class TQelMonGroupItem : public TCatalogItem {
  KELVAST_RECORD(TQelMonGroupItem)
 public:
  std::string Name;
  TQelMonGroupMonster Members;
  int32_t TerrainSetCount = 0;
  std::vector<uint8_t> TerrainSet;
  TQelBattleEventPage Pages;

  TQelMonGroupItem() { Reset(); }

  // The troop may be met on this terrain; terrains beyond the stored entries allow it.
  bool CanAppearOn(int32_t terrainId) const;
};

class TQelMonGroup : public TCatalogOf<TQelMonGroupItem> {
 public:
  // Raises "Invalid Monsters Group" when absent.
  TQelMonGroupItem& ItemById(int32_t id) const;
};

}  // namespace kelvast
