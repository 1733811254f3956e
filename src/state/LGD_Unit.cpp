// The battler base: effective parameters, HP/MP changes, resistances, conditions and the damage formulas.
#include "state/LGD_Unit.h"

#include <algorithm>
#include <limits>

#include "data/DataBaseObj.h"
#include "state/GameState.h"
#include "state/Random.h"

namespace kelvast {

namespace {

// The limits are held as 64-bit values so every clamp below is done before narrowing to 32 bits.
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();

// Clamps in 64 bits, then narrows. The caller must pass low no greater than high, because
// std::clamp requires it. For example, Clamp32(40000, 1, 9999) gives 9999.
int32_t Clamp32(int64_t v, int64_t low, int64_t high) {
  return static_cast<int32_t>(std::clamp(v, low, high));
}

// These are the Restriction values of a condition record as this file reads them: 1 stops the
// battler from acting, 2 makes it attack enemies at random and 3 makes it attack allies at random.
enum : uint8_t { kCannotAct = 1, kAttackEnemies = 2, kAttackAllies = 3 };

}  // namespace

const TQelDataBase& TQelgUnitItem::DataBase() const { return game_.Services.DataBase; }
int32_t TQelgUnitItem::Random(int32_t n) const { return game_.Services.Random.Next(n); }
// The battle and menu checks read the scene from the system state, so they change as soon as
// ChangeScene runs.
bool TQelgUnitItem::InBattle() const { return game_.System.InScene(TSceneId::Battle); }
bool TQelgUnitItem::InMenu() const { return game_.System.InScene(TSceneId::Menu); }

// ConditionCount is left at 0 with an empty buffer; the next SetConditionTurns grows both back to
// the database's condition count.
void TQelgUnitItem::ClearUnit() {
  Present = 1;
  Action.Reset();
  HP = MP = 0;
  AttackMod = DefenseMod = MindMod = AgilityMod = 0;
  AttribShifts.clear();
  ConditionCount = 0;
  ConditionTurnsData.clear();
  TurnValue = 0;
  Charged = 0;
}

// ---- Conditions: storage ----

template <class Fn>
void TQelgUnitItem::ForEachHeldCondition(Fn&& fn) const {
  const auto& conditions = DataBase().Conditions;
  // Each counter takes two bytes, so the loop stops at the smaller of the count and half the
  // buffer. A loaded buffer that is shorter than its count is never read past its end. For
  // example, a count of 5 with 6 bytes reads only 3 counters.
  int64_t count = std::min<int64_t>(ConditionCount, static_cast<int64_t>(ConditionTurnsData.size()) / 2);
  for (int64_t i = 0; i < count; ++i) {
    // A counter of zero or below means the condition is not held. Ids are index + 1, and an id
    // with no database record is skipped.
    if (BufferElement(ConditionTurnsData, TElem::I16, i, 0) <= 0) continue;
    if (const auto* record = conditions.FindById(static_cast<int32_t>(i + 1))) fn(static_cast<int32_t>(i + 1), *record);
  }
}

std::vector<int32_t> TQelgUnitItem::HeldConditions() const {
  std::vector<int32_t> held;
  ForEachHeldCondition([&](int32_t id, const TQelStatusItem&) { held.push_back(id); });
  return held;
}

bool TQelgUnitItem::AnyHeldCondition(bool (*test)(const TQelStatusItem&)) const {
  bool found = false;
  // Once found is true, the || stops test from being called for later records.
  ForEachHeldCondition([&](int32_t, const TQelStatusItem& record) { found = found || test(record); });
  return found;
}

void TQelgUnitItem::GrowConditionTurns() {
  // The buffer is first made exactly twice ConditionCount (a negative count counts as 0), so the
  // buffer and the count agree. It then grows only when the database has more conditions and never
  // shrinks. For example, a count of 3 with 5 conditions in the database leaves 10 bytes.
  auto size = static_cast<size_t>(std::max(0, ConditionCount)) * 2;
  if (ConditionTurnsData.size() != size) ConditionTurnsData.resize(size, 0);
  int32_t wanted = DataBase().Conditions.Count();
  if (ConditionCount >= wanted) return;
  ConditionCount = wanted;
  ConditionTurnsData.resize(static_cast<size_t>(wanted) * 2, 0);
}

int32_t TQelgUnitItem::ConditionTurns(int32_t condition) const {
  // Reading never grows the buffer: an id beyond the stored count gives 0, and so does a negative
  // stored counter.
  if (condition < 1 || condition > ConditionCount) return 0;
  return std::max(0, BufferElement(ConditionTurnsData, TElem::I16, condition - 1, 0));
}

void TQelgUnitItem::SetConditionTurns(int32_t condition, int64_t turns) {
  // The buffer grows first so that any database id can be written even if it was never stored.
  // Turns are clamped to 0..32767, which fits the 16-bit counter.
  GrowConditionTurns();
  if (condition < 1 || condition > ConditionCount) return;
  SetBufferElement(ConditionTurnsData, TElem::I16, condition - 1, Clamp32(turns, 0, kMaxConditionTurns));
}

bool TQelgUnitItem::HasRestriction(uint8_t restriction) const {
  bool found = false;
  ForEachHeldCondition([&](int32_t, const TQelStatusItem& record) { found = found || record.Restriction == restriction; });
  return found;
}

bool TQelgUnitItem::CanAct() const { return !HasRestriction(kCannotAct); }
bool TQelgUnitItem::AttacksEnemiesAtRandom() const { return HasRestriction(kAttackEnemies); }
bool TQelgUnitItem::AttacksAlliesAtRandom() const { return HasRestriction(kAttackAllies); }

bool TQelgUnitItem::IsCommandable() const {
  return CanAct() && !AttacksEnemiesAtRandom() && !AttacksAlliesAtRandom();
}

bool TQelgUnitItem::IsDown() const {
  // A battler is down when it holds a condition that stops action and that battles never release
  // (release chance 0).
  return AnyHeldCondition([](const TQelStatusItem& r) { return r.Restriction == kCannotAct && r.BattleReleaseChance == 0; });
}

void TQelgUnitItem::AddCondition(int32_t condition) {
  SetConditionTurns(condition, 1);
  if (condition == TQelStatusItem::kDeathId) HP = 0;

  // A condition far below the strongest one held gives way to it, the new one included.
  int32_t top = 0;
  // There are two passes: the first finds the highest held priority, the second collects every id
  // at least 10 below it. The ids are collected before removal because RemoveCondition rewrites
  // the counters being walked. With a top of 50, a condition at 40 goes and one at 41 stays.
  ForEachHeldCondition([&](int32_t, const TQelStatusItem& r) { top = std::max(top, r.Priority); });
  std::vector<int32_t> outranked;
  ForEachHeldCondition([&](int32_t id, const TQelStatusItem& r) {
    if (static_cast<int64_t>(r.Priority) <= static_cast<int64_t>(top) - 10) outranked.push_back(id);
  });
  for (int32_t id : outranked) RemoveCondition(id);

  // Each of these three cases clears Charged. A random-attack restriction makes the battler choose
  // again unless its action is automatic. A stop on acting, or a skill that can no longer be used,
  // leaves it with no action.
  if (InBattle()) {
    if ((AttacksEnemiesAtRandom() || AttacksAlliesAtRandom()) && Action.Kind != TQelgUnitActItem::kAutomatic) {
      Charged = 0;
      ChooseAction();
    }
    if (!CanAct()) {
      Charged = 0;
      Action.Kind = TQelgUnitActItem::kNoAction;
    }
    if (Action.Kind == TQelgUnitActItem::kSkill && !CanUseSkill(Action.SkillId)) {
      Charged = 0;
      Action.Kind = TQelgUnitActItem::kNoAction;
    }
  }
  // HP is 0 here after a death condition; the battle modifiers, the resistance shifts and the
  // charge are dropped with it.
  if (HP == 0) {
    AttackMod = DefenseMod = MindMod = AgilityMod = 0;
    ClearAttribShifts();
    Charged = 0;
  }
}

void TQelgUnitItem::RemoveCondition(int32_t condition) {
  // The random-attack states are recorded before the counter is cleared. The action is cancelled
  // only when clearing this condition actually ends one of those restrictions during battle.
  bool enemiesBefore = AttacksEnemiesAtRandom();
  bool alliesBefore = AttacksAlliesAtRandom();
  SetConditionTurns(condition, 0);
  // Removing death revives the battler with at least 1 HP.
  if (condition == TQelStatusItem::kDeathId) HP = std::max(HP, 1);
  if (InBattle() && ((enemiesBefore && !AttacksEnemiesAtRandom()) || (alliesBefore && !AttacksAlliesAtRandom())))
    Action.Kind = TQelgUnitActItem::kNoAction;
}

int32_t TQelgUnitItem::TopCondition() const {
  int32_t top = 0;
  int32_t best = 0;
  ForEachHeldCondition([&](int32_t id, const TQelStatusItem& r) {
    // The test uses >=, so at equal priority the higher id wins. A priority below 0 is never
    // chosen, and 0 means no condition is held.
    if (r.Priority >= best) {
      best = r.Priority;
      top = id;
    }
  });
  return top;
}

std::string TQelgUnitItem::TopConditionName() const {
  int32_t top = TopCondition();
  // With no condition held, the vocabulary's normal-state text is shown and the color is 0.
  if (top == 0) return DataBase().Vocabulary.NormalState;
  return DataBase().Conditions.ItemById(top).Name;
}

int32_t TQelgUnitItem::TopConditionColor() const {
  int32_t top = TopCondition();
  return top == 0 ? 0 : DataBase().Conditions.ItemById(top).Color;
}

int32_t TQelgUnitItem::ConditionHitRate() const {
  int32_t rate = 100;
  bool any = false;
  ForEachHeldCondition([&](int32_t, const TQelStatusItem& r) {
    // With nothing held the rate is 100. Otherwise it is the lowest held rate, which replaces 100
    // instead of being capped by it, so a single held rate of 120 gives 120.
    rate = any ? std::min(rate, r.HitRate) : r.HitRate;
    any = true;
  });
  return rate;
}

// ---- Parameters ----

int32_t TQelgUnitItem::Halved(int32_t value, uint8_t TQelStatusItem::*flag) const {
  bool halve = false;
  ForEachHeldCondition([&](int32_t, const TQelStatusItem& r) { halve = halve || r.*flag != 0; });
  // One held condition with the flag is enough, and the halving uses integer division: 9999 gives
  // 4999, and a clamped 1 gives 0.
  return halve ? value / 2 : value;
}

int32_t TQelgUnitItem::Attack() const {
  // The base plus the modifier is added in 64 bits and clamped to 1..9999 before any halving.
  return Halved(Clamp32(int64_t{BaseAttack()} + AttackMod, 1, kMaxParameter), &TQelStatusItem::HalveAttack);
}
int32_t TQelgUnitItem::Defense() const {
  return Halved(Clamp32(int64_t{BaseDefense()} + DefenseMod, 1, kMaxParameter), &TQelStatusItem::HalveDefense);
}
int32_t TQelgUnitItem::Mind() const {
  return Halved(Clamp32(int64_t{BaseMind()} + MindMod, 1, kMaxParameter), &TQelStatusItem::HalveMind);
}
int32_t TQelgUnitItem::Agility() const {
  return Halved(Clamp32(int64_t{BaseAgility()} + AgilityMod, 1, kMaxParameter), &TQelStatusItem::HalveAgility);
}

int32_t TQelgUnitItem::HPColor() const {
  // The color is 5 at 0 HP and 4 at or below a quarter of MaxHP. With a MaxHP of 100, 25 HP gives
  // 4 and 26 gives 0.
  if (HP == 0) return 5;
  return HP > MaxHP() / 4 ? 0 : 4;
}

int32_t TQelgUnitItem::MPColor() const {
  int32_t maxMP = MaxMP();
  // Warns (4) only when the battler has MP at all and is at or below a quarter of it.
  return maxMP > 0 && MP <= maxMP / 4 ? 4 : 0;
}

// ---- HP and MP ----

int32_t TQelgUnitItem::GainHP(int64_t n) {
  // A battler at 0 HP gains nothing; revival goes through RemoveCondition of death. The max(1,
  // ...) keeps the clamp range valid when MaxHP is 0. From 90 of 100, a gain of 50 returns 10.
  if (HP == 0) return 0;
  int32_t old = HP;
  HP = Clamp32(int64_t{HP} + ClampAmount(n), 1, std::max(1, MaxHP()));
  return HP - old;
}

int32_t TQelgUnitItem::LoseHP(int64_t n, bool canKill) {
  if (HP == 0) return 0;
  int32_t old = HP;
  HP = Clamp32(int64_t{HP} - ClampAmount(n), 0, std::max(0, MaxHP()));
  // When canKill is false the battler keeps 1 HP, so the value returned is the HP actually lost.
  // From 30 HP, a loss of 50 leaves 1 and returns 29.
  if (HP == 0) {
    if (canKill) AddCondition(TQelStatusItem::kDeathId);
    else HP = 1;
  }
  return old - HP;
}

int32_t TQelgUnitItem::GainMP(int64_t n) {
  int32_t old = MP;
  // MP stays in 0..max(0, MaxMP), and a negative n works as a loss.
  MP = Clamp32(int64_t{MP} + ClampAmount(n), 0, std::max(0, MaxMP()));
  return MP - old;
}

int32_t TQelgUnitItem::LoseMP(int64_t n) {
  int32_t old = MP;
  MP = Clamp32(int64_t{MP} - ClampAmount(n), 0, std::max(0, MaxMP()));
  return old - MP;
}

int32_t TQelgUnitItem::ChangeMod(int kind, int64_t n) {
  int32_t* modifier = nullptr;
  int32_t base = 0;
  switch (kind) {
    case kModAttack: modifier = &AttackMod; base = BaseAttack(); break;
    case kModDefense: modifier = &DefenseMod; base = BaseDefense(); break;
    case kModMind: modifier = &MindMod; base = BaseMind(); break;
    case kModAgility: modifier = &AgilityMod; base = BaseAgility(); break;
    default: return 0;
  }
  int32_t old = *modifier;
  // The modifier stays between -(base / 2) and base. The min and max calls keep the range ordered
  // even when the base is negative. With a base of 50, the modifier stays in -25..50.
  int64_t low = -(int64_t{base} / 2);
  *modifier = Clamp32(int64_t{old} + ClampAmount(n), std::min<int64_t>(low, base), std::max<int64_t>(low, base));
  return *modifier - old;
}

int32_t TQelgUnitItem::LoseMod(int kind, int64_t n) {
  // ClampAmount runs before the negation, so negating can never overflow.
  return -ChangeMod(kind, -ClampAmount(n));
}

void TQelgUnitItem::RecoverAll() {
  // The counters are zeroed directly, with none of the side effects of RemoveCondition. Modifiers
  // and resistance shifts are left as they are.
  std::fill(ConditionTurnsData.begin(), ConditionTurnsData.end(), uint8_t{0});
  HP = MaxHP();
  MP = MaxMP();
}

// ---- Attribute resistance ----

int32_t TQelgUnitItem::AttribShift(int32_t attribute) const {
  // An attribute beyond the stored shifts has a shift of 0.
  if (attribute < 1 || static_cast<size_t>(attribute) > AttribShifts.size()) return 0;
  return AttribShifts[static_cast<size_t>(attribute - 1)];
}

void TQelgUnitItem::SetAttribShift(int32_t attribute, int32_t shift) {
  size_t wanted = static_cast<size_t>(DataBase().Attributes.Count());
  // The shifts grow to the database's attribute count before writing, and each shift is clamped to
  // -1..1.
  if (AttribShifts.size() < wanted) AttribShifts.resize(wanted, 0);
  if (attribute < 1 || static_cast<size_t>(attribute) > AttribShifts.size()) return;
  AttribShifts[static_cast<size_t>(attribute - 1)] = static_cast<int8_t>(std::clamp(shift, -1, 1));
}

int32_t TQelgUnitItem::EffectiveAttribRank(int32_t attribute) const {
  return AttribRank(attribute) + AttribShift(attribute);
}

int32_t TQelgUnitItem::AttribRate(int32_t attribute) const {
  const auto* record = DataBase().Attributes.FindById(attribute);
  return record ? record->Rate(EffectiveAttribRank(attribute)) : 0;
}

bool TQelgUnitItem::LowerResistance(int32_t attribute) {
  // Refused when the rank is below 1 or the shift is already down. From rank 2 with shift 0, the
  // shift becomes -1 and the effective rank 1.
  if (AttribRank(attribute) < 1 || AttribShift(attribute) < 0) return false;
  SetAttribShift(attribute, AttribShift(attribute) - 1);
  return true;
}

bool TQelgUnitItem::RaiseResistance(int32_t attribute) {
  // Refused above rank 3 or when the shift is already up.
  if (AttribRank(attribute) > 3 || AttribShift(attribute) > 0) return false;
  SetAttribShift(attribute, AttribShift(attribute) + 1);
  return true;
}

// ---- Battle ----

void TQelgUnitItem::RollTurnValue() {
  int32_t agility = Agility();
  // With an agility of 100 this is 100 + Random(28), which gives 100..127. A first-strike battler
  // doing a plain attack gains 9999 on top.
  int64_t value = int64_t{agility} + Random(agility / 4 + 3);
  if (FirstStrike() && Action.IsPlainAttack()) value += 9999;
  TurnValue = Clamp32(value, kInt32Min, kInt32Max);
}

void TQelgUnitItem::EndBattle() {
  Action.Reset();
  AttackMod = DefenseMod = MindMod = AgilityMod = 0;
  std::vector<int32_t> released;
  // Conditions that are not persistent, or that have a battle release chance, are collected first
  // and then removed, because removal rewrites the counters.
  ForEachHeldCondition([&](int32_t id, const TQelStatusItem& r) {
    if (r.Persistent == 0 || r.BattleReleaseChance > 0) released.push_back(id);
  });
  for (int32_t id : released) RemoveCondition(id);
  ClearAttribShifts();
  Charged = 0;
}

template <class Carries>
int64_t TQelgUnitItem::ApplyAttribRates(int64_t value, const TQelgUnitItem& target, Carries&& carries) const {
  const auto& attributes = DataBase().Attributes;
  // Attribute types 0 and 1 each scale the value by the highest rate among the carried attributes
  // of that type; a type with none carried leaves the value as it is. A damage of 40 with type-0
  // rates of 150 and 200 becomes 80.
  for (uint8_t type : {uint8_t{0}, uint8_t{1}}) {
    int64_t best = -1;
    for (const auto& attribute : attributes)
      if (attribute.AttributeType == type && carries(attribute.Id))
        best = std::max<int64_t>(best, target.AttribRate(attribute.Id));
    // Rates are percentages from the database; the product is kept within 32 bits.
    if (best >= 0) value = std::clamp<int64_t>(value * best / 100, kInt32Min, kInt32Max);
  }
  return value;
}

int32_t TQelgUnitItem::AttackDamage(const TQelgUnitItem& target) const {
  // The base damage is Attack / 2 - Defense / 4, floored at 0: an attack of 100 against a defense
  // of 80 gives 50 - 20 = 30.
  int64_t damage = std::max(0, Attack() / 2 - target.Defense() / 4);
  damage = ApplyAttribRates(damage, target, [this](int32_t a) { return WeaponHasAttrib(a); });
  return Clamp32(damage, 0, kInt32Max);
}

int32_t TQelgUnitItem::SkillValue(int32_t skillId, const TQelgUnitItem& target) const {
  const auto* skill = DataBase().Skills.FindById(skillId);
  if (!skill) return 0;
  int64_t attackInfluence = skill->AttackInfluence;
  int64_t mindInfluence = skill->MindInfluence;
  // The value is Power + Attack * attack influence / 20 + Mind * mind influence / 40. With a power
  // of 10, an attack of 100 and an influence of 4, this is 10 + 20 = 30.
  int64_t value = int64_t{skill->Power} + Attack() * attackInfluence / 20 + Mind() * mindInfluence / 40;
  // Scopes 0 and 1, unless the skill ignores defense, subtract the target's Defense * attack
  // influence / 40 plus Mind * mind influence / 80.
  if (skill->Scope <= 1 && skill->IgnoreDefense == 0)
    value -= target.Defense() * attackInfluence / 40 + target.Mind() * mindInfluence / 80;
  value = std::clamp<int64_t>(value, 0, kInt32Max);
  value = ApplyAttribRates(value, target, [skill](int32_t a) { return skill->HasAttribute(a); });
  if (skill->Variance >= 1) {
    // The spread is at least 1, and the result lands in value - spread / 2 .. value + spread -
    // spread / 2. A value of 25 with a variance of 4 gives a spread of 10 and a result in 20..30.
    int64_t spread = std::clamp<int64_t>(value * skill->Variance / 10, 1, kInt32Max - 1);
    value = value + Random(static_cast<int32_t>(spread + 1)) - spread / 2;
  }
  return Clamp32(value, kInt32Min, kInt32Max);
}

bool TQelgUnitItem::SkillWorksOn(int32_t skillId) const {
  const auto* skill = DataBase().Skills.FindById(skillId);
  if (!skill) return false;
  // Type 3 always works, and any other type except 0 never does. A type-0 skill with scope 0 or 1
  // needs a living target; a dead target needs a skill that lists death.
  if (skill->SkillType == 3) return true;
  if (skill->SkillType != 0) return false;
  if (skill->Scope <= 1) return IsAlive();
  if (!IsAlive()) return skill->HasCondition(TQelStatusItem::kDeathId);
  if (skill->AffectHP || skill->AffectMP || skill->AffectAttack || skill->AffectDefense || skill->AffectMind ||
      skill->AffectAgility)
    return true;
  // Otherwise the skill works if it lists a held condition, or if it changes resistance and
  // carries any attribute of the database.
  bool listsHeld = false;
  ForEachHeldCondition([&](int32_t id, const TQelStatusItem&) { listsHeld = listsHeld || skill->HasCondition(id); });
  if (listsHeld) return true;
  if (skill->AffectResistance == 0) return false;
  for (const auto& attribute : DataBase().Attributes)
    if (skill->HasAttribute(attribute.Id)) return true;
  return false;
}

bool TQelgUnitItem::CanUseSkill(int32_t skillId) const {
  if (skillId == 0) return false;
  const auto* skill = DataBase().Skills.FindById(skillId);
  if (!skill) return false;
  int64_t cost = skill->MPCost;
  // The cost is halved rounding up, so a cost of 5 becomes 3.
  if (HalfMPCost()) cost = (cost + 1) / 2;
  if (MP < cost) return false;

  // With no blocking condition the limit of 11 allows influences up to 10. Each held blocking
  // condition can lower its limit, and the skill is refused when its influence reaches the limit.
  int32_t skillLimit = 11;
  int32_t magicLimit = 11;
  ForEachHeldCondition([&](int32_t, const TQelStatusItem& r) {
    if (r.BlockSkills) skillLimit = std::min(skillLimit, r.SkillLimit);
    if (r.BlockMagic) magicLimit = std::min(magicLimit, r.MagicLimit);
  });
  if (skill->AttackInfluence >= skillLimit || skill->MindInfluence >= magicLimit) return false;

  // An actor's skill that does not change resistance needs its weapon to carry every type-0
  // attribute the skill carries.
  if (IsActor() && skill->AffectResistance == 0) {
    for (const auto& attribute : DataBase().Attributes)
      if (attribute.AttributeType == 0 && skill->HasAttribute(attribute.Id) && !WeaponHasAttrib(attribute.Id))
        return false;
  }

  if (InMenu()) {
    switch (skill->SkillType) {
      case 1: return game_.MenuTeleportUsable();
      case 2: return game_.MenuEscapeUsable();
      case 3: return skill->UsableOnField != 0;
      case 0:
        // Type 0 in the menu needs scope 2..4 and either an HP or MP effect or a listed persistent
        // condition.
        if (skill->Scope >= 2 && skill->Scope <= 4) {
          if (skill->AffectHP || skill->AffectMP) return true;
          for (const auto& condition : DataBase().Conditions)
            if (condition.Persistent && skill->HasCondition(condition.Id)) return true;
        }
        return false;
      default: return false;
    }
  }
  // Outside battle and menu no skill can be used.
  if (InBattle())
    return skill->SkillType == 0 || (skill->SkillType == 3 && skill->UsableInBattle != 0);
  return false;
}

}  // namespace kelvast
