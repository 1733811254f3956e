// The party as a whole: members, inventory, gold, the count-down timer and the battle and step counters.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "data/Catalog.h"
#include "graphics/GlimraSheet.h"

namespace kelvast {

class TGameState;
class TQelDataBase;
class TQelgPlayerItem;

class TQelgPartyInfo : public TCatalogBaseItem {
  KELVAST_RECORD_IN(TQelgPartyInfo, game_)
 public:
  static constexpr int kMaxMembers = 4;
  static constexpr int32_t kMaxItemCount = 99;
  static constexpr int32_t kMaxGold = 999999;
  static constexpr int32_t kMaxTimer = 359999;
  static constexpr int kFaceSize = 48;

  int32_t MemberCount = 0;
  std::vector<uint8_t> Members;  // MemberCount x 16-bit actor ids; position 0 leads
  int32_t InventoryCount = 0;
  std::vector<uint8_t> ItemIds;     // InventoryCount x 16-bit item ids, ascending
  std::vector<uint8_t> ItemCounts;  // 1..99 each
  std::vector<uint8_t> ItemUses;    // uses already spent of the next piece
  int32_t Gold = 0;
  int32_t Timer = 0;  // frames left
  uint8_t TimerActive = 0;
  uint8_t TimerVisible = 0;
  uint8_t TimerInBattle = 0;
  int32_t Battles = 0;
  int32_t Defeats = 0;
  int32_t Escapes = 0;
  int32_t Victories = 0;  // counted but never saved
  int32_t Turns = 0;
  int32_t Steps = 0;

  // Not saved: the faces of the members by party position.
  std::array<TGlimraSheet, kMaxMembers> FaceSheets;

  explicit TQelgPartyInfo(TGameState& game) : game_(game) { Reset(); }
  // Nobody, nothing: the state a saved record is read over.
  void Reset() override;
  // A new game: the database's start party, nothing else.
  void NewGame();

  // ---- Members ----
  int32_t MemberId(int index) const;
  // The actor at party position i, none outside 0..count - 1.
  TQelgPlayerItem* Member(int index) const;
  void AddMember(int32_t actorId);
  void RemoveMember(int32_t actorId);
  bool IsMember(int32_t actorId) const;
  TGlimraSheet& FaceSheet(int index) { return FaceSheets[static_cast<size_t>(std::clamp(index, 0, kMaxMembers - 1))]; }
  void LoadFace(int index);

  // ---- Inventory ----
  int32_t ItemIdAt(int64_t index) const;
  int32_t ItemCountAt(int64_t index) const;
  int32_t ItemUsesAt(int64_t index) const;
  // Ids outside 1..the database's items and amounts below 1 are ignored.
  void GainItem(int32_t itemId, int64_t n);
  void LoseItem(int32_t itemId, int64_t n);
  void UseItem(int32_t itemId);
  int32_t ItemCount(int32_t itemId) const;
  int32_t EquippedCount(int32_t itemId) const;
  bool HasItem(int32_t itemId) const { return ItemCount(itemId) > 0 || EquippedCount(itemId) > 0; }
  bool ItemUsableNow(int32_t itemId) const;

  // ---- Gold ----
  void GainGold(int64_t n);
  void LoseGold(int64_t n);

  // ---- Timer ----
  void SetTimer(int64_t seconds);
  void StartTimer(bool visible, bool inBattle);
  void StopTimer();
  int32_t TimerSeconds() const { return Timer / 60; }
  // One frame of the count-down; true when the map's events should choose their pages again.
  bool TickTimer();

  // ---- Counters ----
  void CountBattle() { Battles = Increment(Battles); }
  void CountVictory() { Victories = Increment(Victories); }
  void CountDefeat() { Defeats = Increment(Defeats); }
  void CountEscape() { Escapes = Increment(Escapes); }
  void ResetTurns() { Turns = 0; }
  void CountTurn() { Turns = Increment(Turns); }
  bool IsTurn(int64_t interval, int64_t start) const;
  void CountStep() { Steps = Increment(Steps); }

  // ---- Party figures ----
  int32_t AverageAgility() const;
  int32_t AverageLevel() const;
  int32_t Fatigue() const;
  bool AnyCommandable() const;

 protected:
  void Loaded() override;

 private:
  const TQelDataBase& DataBase() const;
  static int32_t Increment(int32_t counter) { return counter < 2147483647 ? counter + 1 : counter; }
  // Inventory position of an item, or -1.
  int64_t FindItem(int32_t itemId) const;
  void RemoveEntry(int64_t index);
  void LoadFaces();

  TGameState& game_;
};

}  // namespace kelvast
