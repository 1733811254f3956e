// The actors' states: level and experience, bonuses, skills, equipment and the name and graphic overrides.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/LGD_Unit.h"
#include "data/Catalog.h"

namespace kelvast {

class TQelPlayerItem;
class TQelItemItem;

// One actor of the database as the game has changed it.
class TQelgPlayerItem : public TQelgUnitItem {
  KELVAST_RECORD_IN(TQelgPlayerItem, game_)
 public:
  static constexpr int kSlotCount = 5;
  enum : int { kWeaponSlot = 0, kShieldSlot = 1, kArmorSlot = 2, kHelmetSlot = 3, kAccessorySlot = 4 };
  // Name and title overrides hold this one byte while the database's text is in force.
  static constexpr const char* kNoOverride = "\x01";
  static constexpr int32_t kMaxExp = 999999;
  static constexpr int32_t kMaxBonus = 999;
  static constexpr int32_t kMaxPoints = 999;
  // Levels are only ever looked at up to here, whatever a database claims, so the
  // experience curve is never walked billions of steps.
  static constexpr int32_t kLevelLimit = 999;
  // Bonus kinds of ChangeBonus.
  enum : int { kBonusMaxHP = 0, kBonusMaxMP = 1, kBonusAttack = 2, kBonusDefense = 3, kBonusMind = 4,
               kBonusAgility = 5 };

  std::string Name;
  std::string Title;
  std::string CharsetName;
  int32_t CharsetIndex = 0;
  int32_t CharsetTransparency = 0;
  std::string FaceName;
  int32_t FaceIndex = 0;
  int32_t Level = 1;
  int32_t Exp = 0;
  int32_t MaxHPBonus = 0;
  int32_t MaxMPBonus = 0;
  int32_t AttackBonus = 0;
  int32_t DefenseBonus = 0;
  int32_t MindBonus = 0;
  int32_t AgilityBonus = 0;
  int32_t SkillCount = 0;
  std::vector<uint8_t> Skills;  // SkillCount x 16-bit skill ids, ascending
  std::array<uint16_t, kSlotCount> Equipment{};

  explicit TQelgPlayerItem(TGameState& game) : TQelgUnitItem(game) { Reset(); }

  // The state a new game gives the actor, from its database record.
  void Reset() override;
  // The database record; a blank one for an id the database lacks.
  const TQelPlayerItem& Record() const;

  // ---- Names and graphics ----
  std::string GetName() const override;
  void SetName(const std::string& name);
  std::string GetTitle() const;
  void SetTitle(const std::string& title);
  std::string GetCharsetName() const;
  int32_t GetCharsetIndex() const;
  int32_t GetCharsetTransparency() const;
  void SetCharset(const std::string& name, int32_t index, bool transparent);
  std::string GetFaceName() const;
  int32_t GetFaceIndex() const;
  void SetFace(const std::string& name, int32_t index);

  // ---- Experience and levels ----
  int32_t ExpForLevel(int64_t level) const;
  int32_t MaxLevel() const;
  int32_t NextLevelExp() const { return ExpForLevel(int64_t{Level} + 1); }
  // Each returns the message-pool entries the change makes (none without showMessages):
  // the level line, one line per skill learnt, and an empty entry that closes the page.
  std::vector<std::string> GainExp(int64_t n, bool showMessages);
  void LoseExp(int64_t n);
  std::vector<std::string> GainLevels(int64_t n, bool showMessages);
  void LoseLevels(int64_t n);
  void ChangeBonus(int kind, int64_t n);
  void LoseBonus(int kind, int64_t n) { ChangeBonus(kind, -ClampAmount(n)); }

  // ---- Parameters ----
  int32_t Curve(int p, int64_t level) const;
  int32_t MaxHP() const override;
  int32_t MaxMP() const override;
  int32_t BaseAttack() const override;
  int32_t BaseDefense() const override;
  int32_t BaseMind() const override;
  int32_t BaseAgility() const override;
  int32_t AttribRank(int32_t attribute) const override;
  int32_t ConditionRank(int32_t condition) const override;
  bool WeaponHasAttrib(int32_t attribute) const override;
  int32_t WeaponConditionChance(int32_t condition) const override;
  int32_t ArmorConditionResist(int32_t condition) const override;
  double CriticalChance() const override;
  int32_t HitRate() const override;
  bool StrongDefense() const override;
  bool FirstStrike() const override;
  bool DoubleAttack() const override;
  bool AttackAll() const override;
  bool IgnoreEvasion() const override;
  bool PreventCritical() const override;
  bool RaiseEvasion() const override;
  bool HalfMPCost() const override;
  bool NoTerrainDamage() const override;
  int32_t WeaponMPCost() const override;
  bool IsSameKind(const TQelgUnitItem& other) const override { return other.IsActor(); }
  bool IsActor() const override { return true; }
  bool IsMonster() const override { return false; }
  bool CanUseItem(int32_t itemId) const override;
  void ChooseAction() override;

  // ---- Skills ----
  int32_t SkillAt(int64_t index) const;
  // Ids outside 1..the database's skills are ignored.
  void LearnSkill(int32_t skillId);
  void ForgetSkill(int32_t skillId);
  bool KnowsSkill(int32_t skillId) const;
  std::string SkillCommandName() const;

  // ---- Equipment ----
  int32_t EquipmentAt(int slot) const;
  bool CanEquip(int slot, int32_t itemId) const;
  bool IsEquipped(int32_t itemId) const;
  // Stores without touching the inventory.
  void SetEquipment(int slot, int32_t itemId);
  // Swaps with the party's inventory.
  void Equip(int slot, int32_t itemId);
  void Unequip(int slot) { Equip(slot, 0); }
  int32_t CountEquippable(int slot) const;
  int32_t EquippableAt(int slot, int32_t n) const;

  // ---- Others ----
  bool IsCommandable() const override;
  int32_t WeaponAnimation() const;
  int32_t SecondWeaponAnimation() const;
  bool TwoWeapons() const;
  bool LockEquipment() const;
  bool AIControlled() const;
  int32_t ParameterTotal() const;
  // The map damage of held conditions after a step; true when the screen should flash.
  bool StepConditionEffects(int64_t steps);

 protected:
  void Loaded() override;

 private:
  // The equipped items' records (slots in order), skipping empty slots and unknown ids.
  std::vector<const TQelItemItem*> EquippedItems() const;
  const TQelItemItem* WeaponIn(int slot) const;
  int32_t EquipmentBonus(int32_t TQelItemItem::*bonus) const;
  bool AnyEquipped(bool weapons, uint8_t TQelItemItem::*flag) const;
  // Two-handed weapons leave no room for a second item in slots 0 and 1.
  void ApplyTwoHandedRule(int slot, bool useInventory);
  bool SlotFits(int slot, const TQelItemItem& item) const;
  void ClampPoints();
};

// Every actor of the database, by id.
class TQelgPlayer : public TCatalogIn<TQelgPlayerItem, TGameState> {
 public:
  explicit TQelgPlayer(TGameState& game) : TCatalogIn(game) { Reset(); }
  // One new-game actor for each actor of the database.
  void Reset();
  // Raise "Invalid Hero" when there is none.
  TQelgPlayerItem& ActorAt(int index) const;
  TQelgPlayerItem& Actor(int32_t id) const;
  // A saved list: actors the save lacks are added from the database, ids the database lacks dropped.
  void ReadFromStream(TByteReader& reader) override;
  void Complete();
};

}  // namespace kelvast
