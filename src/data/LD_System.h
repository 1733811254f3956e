// The database's system record with its nested music, sound and battle-test party records.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace kelvast {

// The file name that means silence, for music and sounds alike.
inline constexpr const char* kSilentFileName = "(OFF)";

// A piece of music as chosen in the database, a map or an event.
class TQelMusic : public TCatalogBaseItem {
  KELVAST_RECORD(TQelMusic)
 public:
  std::string FileName;
  int32_t FadeIn = 0;
  int32_t Volume = 0;
  int32_t Tempo = 0;
  int32_t Balance = 0;

  TQelMusic() { Reset(); }
  void Assign(const TCatalogBaseItem& source) override;
  bool Equals(const TQelMusic& other) const;
  bool IsSilent() const { return FileName == kSilentFileName; }
};

// A sound effect as chosen in the database, an animation or an event.
class TQelSound : public TCatalogBaseItem {
  KELVAST_RECORD(TQelSound)
 public:
  std::string FileName;
  int32_t Volume = 0;
  int32_t Tempo = 0;
  int32_t Balance = 0;

  TQelSound() { Reset(); }
  void Assign(const TCatalogBaseItem& source) override;
  bool Equals(const TQelSound& other) const;
  bool IsSilent() const { return FileName == kSilentFileName; }
};

// One member of the battle-test party.
class TQelTestPlayerItem : public TCatalogItem {
  KELVAST_RECORD(TQelTestPlayerItem)
 public:
  static constexpr int kSlotCount = 5;

  int32_t ActorId = 0;
  int32_t Level = 0;
  std::array<uint16_t, kSlotCount> Equipment{};

  TQelTestPlayerItem() { Reset(); }
  // Item id in slot 0..4 (weapon, shield, armour, helmet, accessory); 0 outside.
  int32_t EquipmentOf(int slot) const;
};

class TQelTestPlayer : public TCatalogOf<TQelTestPlayerItem> {};

// Start party, vehicles, system graphics, music, sounds and transitions of a game.
class TQelSystem : public TCatalogBaseItem {
  KELVAST_RECORD(TQelSystem)
 public:
  std::string BoatGraphic;
  std::string ShipGraphic;
  std::string AirshipGraphic;
  int32_t BoatIndex = 0;
  int32_t ShipIndex = 0;
  int32_t AirshipIndex = 0;
  std::string TitleGraphic;
  std::string GameOverGraphic;
  std::string SystemGraphic;
  int32_t StartPartyCount = 0;
  std::vector<uint8_t> StartParty;  // StartPartyCount x unsigned 16-bit actor ids

  TQelMusic TitleMusic;
  TQelMusic BattleMusic;
  TQelMusic VictoryMusic;
  TQelMusic InnMusic;
  TQelMusic BoatMusic;
  TQelMusic ShipMusic;
  TQelMusic AirshipMusic;
  TQelMusic GameOverMusic;

  TQelSound CursorSound;
  TQelSound DecisionSound;
  TQelSound CancelSound;
  TQelSound BuzzerSound;
  TQelSound BattleStartSound;
  TQelSound EscapeSound;
  TQelSound EnemyAttackSound;
  TQelSound EnemyDamageSound;
  TQelSound ActorDamageSound;
  TQelSound EvasionSound;
  TQelSound EnemyDefeatSound;
  TQelSound ItemSound;

  uint8_t TeleportEraseTransition = 0;
  uint8_t TeleportShowTransition = 0;
  uint8_t BattleStartEraseTransition = 0;
  uint8_t BattleStartShowTransition = 0;
  uint8_t BattleEndEraseTransition = 0;
  uint8_t BattleEndShowTransition = 0;
  int32_t WindowBackTiled = 0;
  int32_t FontSelect = 0;
  int32_t Option81 = 0;
  uint8_t Option82 = 0;
  std::string BattleTestBackground;
  TQelTestPlayer TestPlayers;
  int32_t SaveCount = 0;

  TQelSystem() { Reset(); }

  // Actor id of start party position 0..StartPartyCount-1; 0 outside.
  int32_t StartPartyEntry(int64_t index) const;
  // Counts one more write of the database, as the editor does when it saves.
  void CountSave();
};

}  // namespace kelvast
