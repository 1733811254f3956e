// The battler base shared by actors and monsters: HP, MP, modifiers, resistances, conditions and the base formulas.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace kelvast {

class TGameState;
class TQelDataBase;
class TQelSkillItem;
class TQelStatusItem;

// Amounts reach the game state through 64-bit parameters; anything wider than any game value
// is cut first, so adding it to a 32-bit value can never overflow.
inline int64_t ClampAmount(int64_t n) { return std::clamp<int64_t>(n, -(int64_t{1} << 40), int64_t{1} << 40); }

// The action a battler chose for the current turn.
class TQelgUnitActItem {
 public:
  enum : uint8_t { kBasic = 0, kSkill = 1, kTransform = 2, kItem = 3, kNoAction = 4, kAutomatic = 5 };
  enum : uint8_t {
    kAttack = 0, kDualAttack = 1, kDefend = 2, kObserve = 3, kCharge = 4, kSelfDestruct = 5, kEscape = 6,
    kNothing = 7,
  };
  enum : uint8_t { kTargetNone = 0, kOneActor = 1, kAllActors = 2, kOneMonster = 3, kAllMonsters = 4 };

  uint8_t Kind = kNoAction;
  uint8_t Basic = 0;
  int32_t SkillId = 0;
  int32_t TransformId = 0;
  int32_t ItemId = 0;
  int32_t SkillTopRow = 0;
  int32_t SwitchOnId = 0;
  int32_t SwitchOffId = 0;
  uint8_t TargetKind = kTargetNone;
  int32_t TargetIndex = 0;

  void Reset() { *this = TQelgUnitActItem{}; }
  bool IsPlainAttack() const { return Kind == kBasic && Basic == kAttack; }
};

class TQelgUnitItem : public TCatalogItem {
 public:
  explicit TQelgUnitItem(TGameState& game) : game_(game) {}
  // The game the battler belongs to.
  TGameState& Game() const { return game_; }

  // Condition turn counters stop here, so a long-held condition never wraps.
  static constexpr int32_t kMaxConditionTurns = 32767;
  static constexpr int32_t kMaxParameter = 9999;
  // ChangeMod kinds.
  enum : int { kModAttack = 2, kModDefense = 3, kModMind = 4, kModAgility = 5 };

  uint8_t Present = 1;
  TQelgUnitActItem Action;
  int32_t HP = 0;
  int32_t MP = 0;
  int32_t AttackMod = 0;
  int32_t DefenseMod = 0;
  int32_t MindMod = 0;
  int32_t AgilityMod = 0;
  // One shift (-1..+1) per attribute of the database, grown on demand.
  std::vector<int8_t> AttribShifts;
  // One 16-bit counter per condition of the database, grown on demand; saved by the actor record.
  int32_t ConditionCount = 0;
  std::vector<uint8_t> ConditionTurnsData;
  int32_t TurnValue = 0;
  uint8_t Charged = 0;

  // The battle state back to its start: present, no action, nothing held.
  void ClearUnit();

  // ---- What actors and monsters supply ----
  virtual std::string GetName() const = 0;
  virtual int32_t MaxHP() const = 0;
  virtual int32_t MaxMP() const = 0;
  virtual int32_t BaseAttack() const = 0;
  virtual int32_t BaseDefense() const = 0;
  virtual int32_t BaseMind() const = 0;
  virtual int32_t BaseAgility() const = 0;
  virtual int32_t AttribRank(int32_t attribute) const = 0;
  virtual int32_t ConditionRank(int32_t condition) const = 0;
  virtual bool WeaponHasAttrib(int32_t /*attribute*/) const { return false; }
  virtual int32_t WeaponConditionChance(int32_t /*condition*/) const { return 0; }
  virtual int32_t ArmorConditionResist(int32_t /*condition*/) const { return 0; }
  virtual double CriticalChance() const = 0;
  virtual int32_t HitRate() const = 0;
  virtual bool StrongDefense() const { return false; }
  virtual bool FirstStrike() const { return false; }
  virtual bool DoubleAttack() const { return false; }
  virtual bool AttackAll() const { return false; }
  virtual bool IgnoreEvasion() const { return false; }
  virtual bool PreventCritical() const { return false; }
  virtual bool RaiseEvasion() const { return false; }
  virtual bool HalfMPCost() const { return false; }
  virtual bool NoTerrainDamage() const { return false; }
  virtual int32_t WeaponMPCost() const { return 0; }
  virtual bool IsSameKind(const TQelgUnitItem& other) const = 0;
  virtual bool IsActor() const = 0;
  virtual bool IsMonster() const = 0;
  virtual bool CanUseItem(int32_t /*itemId*/) const { return false; }
  virtual bool CanUseSkill(int32_t skillId) const;
  virtual void ChooseAction() = 0;

  // ---- Parameters and figures ----
  // clamp(base + modifier, 1, 9999), halved by a held condition with the matching flag.
  int32_t Attack() const;
  int32_t Defense() const;
  int32_t Mind() const;
  int32_t Agility() const;
  int32_t HPColor() const;
  int32_t MPColor() const;
  int32_t ConditionHitRate() const;

  // ---- HP and MP (each returns the change made) ----
  int32_t GainHP(int64_t n);
  int32_t LoseHP(int64_t n, bool canKill);
  int32_t GainMP(int64_t n);
  int32_t LoseMP(int64_t n);
  // Kind 2 attack .. 5 agility; the modifier stays in -(base div 2)..base.
  int32_t ChangeMod(int kind, int64_t n);
  int32_t LoseMod(int kind, int64_t n);
  void RecoverAll();

  // ---- Attribute resistance ----
  int32_t AttribShift(int32_t attribute) const;
  void SetAttribShift(int32_t attribute, int32_t shift);
  int32_t EffectiveAttribRank(int32_t attribute) const;
  // The damage rate of an attribute against this battler; 0 for an unknown attribute.
  int32_t AttribRate(int32_t attribute) const;
  bool LowerResistance(int32_t attribute);
  bool RaiseResistance(int32_t attribute);
  void ClearAttribShifts() { AttribShifts.clear(); }

  // ---- Conditions ----
  int32_t ConditionTurns(int32_t condition) const;
  void SetConditionTurns(int32_t condition, int64_t turns);
  bool HasCondition(int32_t condition) const { return ConditionTurns(condition) > 0; }
  // Ids of the held conditions the database knows, ascending.
  std::vector<int32_t> HeldConditions() const;
  void AddCondition(int32_t condition);
  void RemoveCondition(int32_t condition);
  int32_t TopCondition() const;
  std::string TopConditionName() const;
  int32_t TopConditionColor() const;
  bool CanAct() const;
  bool AttacksEnemiesAtRandom() const;
  bool AttacksAlliesAtRandom() const;
  virtual bool IsCommandable() const;
  bool IsDown() const;
  bool IsAlive() const { return Present == 1 && HP > 0; }

  // ---- Battle ----
  void RollTurnValue();
  void EndBattle();
  int32_t AttackDamage(const TQelgUnitItem& target) const;
  int32_t SkillValue(int32_t skillId, const TQelgUnitItem& target) const;
  bool SkillWorksOn(int32_t skillId) const;

 protected:
  const TQelDataBase& DataBase() const;
  // A uniform integer in 0..n - 1 from the game's stream.
  int32_t Random(int32_t n) const;
  bool InBattle() const;
  bool InMenu() const;

  TGameState& game_;

  // The held conditions' records, by ascending id.
  template <class Fn>
  void ForEachHeldCondition(Fn&& fn) const;
  bool AnyHeldCondition(bool (*test)(const TQelStatusItem&)) const;
  bool HasRestriction(uint8_t restriction) const;
  int32_t Halved(int32_t value, uint8_t TQelStatusItem::*flag) const;
  // Grows the counters to the database's condition count when they are shorter.
  void GrowConditionTurns();
  // Scales a damage value by the best rate among the attributes `carries` names, per attribute type.
  template <class Carries>
  int64_t ApplyAttribRates(int64_t value, const TQelgUnitItem& target, Carries&& carries) const;
};

}  // namespace kelvast
