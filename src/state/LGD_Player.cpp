// The actors' states: chunk table, database initialisation, overrides, experience, parameters and skills.
#include "state/LGD_Player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "state/LGD_PartyInfo.h"
#include "data/DataBaseObj.h"
#include "data/Errors.h"
#include "state/GameState.h"

namespace kelvast {

namespace {

// Marks fields in the table below that have no default value.
constexpr int32_t kAlways = TFieldDef::kNoDefault;

// Clamps in 64 bits before narrowing, so the sum of two 32-bit values cannot overflow. For
// example, Exp 999990 plus 20 gives 1000010, which clamps to 999999.
int32_t ClampTo(int64_t v, int64_t low, int64_t high) { return static_cast<int32_t>(std::clamp(v, low, high)); }

}  // namespace

const TFieldTable& TQelgPlayerItem::Fields() const {
  using T = TQelgPlayerItem;
  // Built once and shared by every actor. Each Buffer entry names the Count chunk that holds its
  // length: Skills (52) is sized by SkillCount (51), and ConditionTurns (82) by ConditionCount
  // (81).
  static const TFieldTable table("TQelgPlayerItem", {
      Str<&T::Name>(1, "Name", false, kNoOverride),
      Str<&T::Title>(2, "Title", false, kNoOverride),
      Str<&T::CharsetName>(11, "CharsetName", true),
      Int<&T::CharsetIndex>(12, "CharsetIndex", 0),
      Int<&T::CharsetTransparency>(13, "CharsetTransparency", 0),
      Str<&T::FaceName>(21, "FaceName", true),
      Int<&T::FaceIndex>(22, "FaceIndex", 0),
      Int<&T::Level>(31, "Level", kAlways).ResetTo(1),
      Int<&T::Exp>(32, "Exp", kAlways),
      Int<&T::MaxHPBonus>(33, "MaxHPBonus", kAlways),
      Int<&T::MaxMPBonus>(34, "MaxMPBonus", kAlways),
      Int<&T::AttackBonus>(41, "AttackBonus", 0),
      Int<&T::DefenseBonus>(42, "DefenseBonus", 0),
      Int<&T::MindBonus>(43, "MindBonus", 0),
      Int<&T::AgilityBonus>(44, "AgilityBonus", 0),
      Count<&T::SkillCount>(51, "SkillCount", kAlways),
      Buffer<&T::Skills>(52, "Skills", 51, TElem::U16),
      Fixed<&T::Equipment>(61, "Equipment"),
      Int<&T::HP>(71, "HP", kAlways),
      Int<&T::MP>(72, "MP", kAlways),
      Count<&T::ConditionCount>(81, "ConditionCount", 0),
      Buffer<&T::ConditionTurnsData>(82, "ConditionTurns", 81, TElem::I16),
  });
  return table;
}

const TQelPlayerItem& TQelgPlayerItem::Record() const {
  // A function-local blank record stands in for ids the database lacks, so callers always get a
  // reference and never a null.
  static const TQelPlayerItem blank;
  const auto* record = DataBase().Actors.FindById(Id);
  return record ? *record : blank;
}

// Order matters. The base and unit state are cleared first, then the level is set, then the
// experience, points, skills and equipment that are derived from that level.
void TQelgPlayerItem::Reset() {
  TCatalogBaseItem::Reset();
  ClearUnit();
  const TQelPlayerItem& record = Record();
  Level = ClampTo(record.InitialLevel, 1, kLevelLimit);
  // Exp starts exactly at the level's threshold, so GainExp's next-level check lines up with the
  // curve.
  Exp = ExpForLevel(Level);
  // Curve gives 0 outside its level range; the max keeps HP from starting below 0.
  HP = std::max(0, Curve(0, Level));
  MP = std::max(0, Curve(1, Level));
  // Every skill learnt at or below the start level is taken. LearnSkill keeps the list sorted and
  // skips duplicates.
  for (const auto& entry : record.Learning)
    if (entry.Level <= Level) LearnSkill(entry.SkillId);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    int32_t item = record.InitialEquipmentAt(slot);
    // An initial item this actor cannot hold in that slot leaves the slot empty. For slot 1, the
    // result depends on TwoWeapons.
    Equipment[static_cast<size_t>(slot)] = static_cast<uint16_t>(CanEquip(slot, item) ? item : 0);
  }
}

void TQelgPlayerItem::Loaded() {
  // A save cannot put levels or experience where the formulas would not reach.
  Level = std::clamp(Level, 1, kLevelLimit);
  Exp = std::clamp(Exp, 0, kMaxExp);
  // Bonuses are bounded the same way ChangeBonus bounds them, so the stat sums stay within range.
  for (int32_t* bonus : {&MaxHPBonus, &MaxMPBonus, &AttackBonus, &DefenseBonus, &MindBonus, &AgilityBonus})
    *bonus = std::clamp(*bonus, -kMaxBonus, kMaxBonus);
}

// ---- Names and graphics ----

std::string TQelgPlayerItem::GetName() const { return Name == kNoOverride ? Record().Name : Name; }
// Setting the database's own text stores the marker instead of a copy. Later reads then follow the
// record rather than a frozen string.
void TQelgPlayerItem::SetName(const std::string& name) { Name = name == Record().Name ? kNoOverride : name; }
std::string TQelgPlayerItem::GetTitle() const { return Title == kNoOverride ? Record().Title : Title; }
void TQelgPlayerItem::SetTitle(const std::string& title) { Title = title == Record().Title ? kNoOverride : title; }

std::string TQelgPlayerItem::GetCharsetName() const {
  // The override is keyed on the name alone. While CharsetName is empty, the stored index and
  // transparency are ignored.
  return CharsetName.empty() ? Record().CharsetName : CharsetName;
}
int32_t TQelgPlayerItem::GetCharsetIndex() const {
  return CharsetName.empty() ? Record().CharsetIndex : CharsetIndex;
}
int32_t TQelgPlayerItem::GetCharsetTransparency() const {
  if (!CharsetName.empty()) return CharsetTransparency;
  // A translucent database graphic is reported as transparency 3, the same value SetCharset
  // stores.
  return Record().CharsetTranslucent ? 3 : 0;
}

void TQelgPlayerItem::SetCharset(const std::string& name, int32_t index, bool transparent) {
  const TQelPlayerItem& record = Record();
  // A graphic equal to the record's in all three parts clears the override rather than storing a
  // copy.
  if (name == record.CharsetName && index == record.CharsetIndex && transparent == (record.CharsetTranslucent != 0)) {
    CharsetName.clear();
    CharsetIndex = 0;
    CharsetTransparency = 0;
    return;
  }
  CharsetName = name;
  CharsetIndex = index;
  CharsetTransparency = transparent ? 3 : 0;
}

std::string TQelgPlayerItem::GetFaceName() const { return FaceName.empty() ? Record().FaceName : FaceName; }
int32_t TQelgPlayerItem::GetFaceIndex() const { return FaceName.empty() ? Record().FaceIndex : FaceIndex; }

void TQelgPlayerItem::SetFace(const std::string& name, int32_t index) {
  const TQelPlayerItem& record = Record();
  // A face equal to the record's face clears the override, as in SetCharset.
  if (name == record.FaceName && index == record.FaceIndex) {
    FaceName.clear();
    FaceIndex = 0;
    return;
  }
  FaceName = name;
  FaceIndex = index;
}

// ---- Experience and levels ----

int32_t TQelgPlayerItem::ExpForLevel(int64_t level) const {
  const TQelPlayerItem& record = Record();
  // The level is capped at kLevelLimit + 1, so at most 999 steps are walked. Level 1 or below
  // gives 0 steps and an Exp of 0.
  int64_t steps = std::min<int64_t>(level, int64_t{kLevelLimit} + 1) - 1;
  double target = static_cast<double>(std::min<int64_t>(level, int64_t{kLevelLimit} + 1));
  double b = record.ExpBase;
  // Example: base 30, inflation 30, correction 0, level 3. Here r starts at 1.8. Step 1 gives sum
  // 30, b 54 and r 1.6448. Step 2 gives sum 84, so level 3 needs 84 Exp.
  double r = 1.5 + record.ExpInflation * 0.01;
  // Kept in floating point: a curve that runs off to infinity still ends in a
  // defined value instead of an overflowing integer.
  double sum = 0;
  for (int64_t i = 0; i < steps; ++i) {
    sum = sum + record.ExpCorrection + std::trunc(b);
    b = b * r;
    if (std::isnan(b)) b = 0;  // 0 x infinity: a zero base stays zero
    // The growth rate shrinks each step by a factor that depends on the target level. Higher
    // targets therefore keep more of their inflation.
    r = (target * 0.002 + 0.8) * (r - 1) + 1;
    // kMaxExp + 1 means "unreachable". MaxLevel tests for it with <= kMaxExp.
    if (sum > kMaxExp) return kMaxExp + 1;
  }
  // A NaN sum becomes 0. Other sums are clamped to 0..kMaxExp before narrowing.
  return std::isnan(sum) ? 0 : static_cast<int32_t>(std::clamp(sum, 0.0, double{kMaxExp}));
}

int32_t TQelgPlayerItem::MaxLevel() const {
  // Walks down from the record's cap to the highest level whose threshold still fits under
  // kMaxExp.
  int32_t final = std::clamp(Record().MaxLevel, 1, kLevelLimit);
  for (int32_t level = final; level >= 1; --level)
    if (ExpForLevel(level) <= kMaxExp) return level;
  return 1;
}

std::vector<std::string> TQelgPlayerItem::GainExp(int64_t n, bool showMessages) {
  std::vector<std::string> lines;
  // Exp is bounded first. The level then rises one step at a time while the next threshold is met
  // and MaxLevel allows it.
  Exp = ClampTo(int64_t{Exp} + ClampAmount(n), 0, kMaxExp);
  int32_t old = Level;
  int32_t maxLevel = MaxLevel();
  while (Level < maxLevel && Exp >= ExpForLevel(int64_t{Level} + 1)) ++Level;
  if (Level > old) {
    const auto& vocabulary = DataBase().Vocabulary;
    if (showMessages) {
      char level[16];
      std::snprintf(level, sizeof level, "%d", Level);
      // The line is built from the current name, the vocabulary's level word, the new level as
      // decimal text and the level-up text.
      lines.push_back(GetName() + "= " + vocabulary.LevelWord + "\x01" + level + "\x01" + vocabulary.LevelUp);
    }
    for (const auto& entry : Record().Learning) {
      // Only entries in the range (old, Level] are learnt and announced. For example, going from
      // level 3 to 5 takes the entries for levels 4 and 5.
      if (entry.Level <= old || entry.Level > Level) continue;
      LearnSkill(entry.SkillId);
      if (showMessages) {
        const auto* skill = DataBase().Skills.FindById(entry.SkillId);
        // A skill id with no record still adds a line, made only of the learnt text.
        lines.push_back((skill ? skill->Name : std::string()) + vocabulary.SkillLearned);
      }
    }
    // The empty entry closes the message page, and is added only after a level rise.
    if (showMessages) lines.emplace_back();
  }
  ClampPoints();
  return lines;
}

void TQelgPlayerItem::LoseExp(int64_t n) {
  // The level falls until Exp reaches its threshold again. Skills learnt at the lost levels stay
  // known.
  Exp = ClampTo(int64_t{Exp} - ClampAmount(n), 0, kMaxExp);
  while (Level > 1 && Exp < ExpForLevel(Level)) --Level;
  ClampPoints();
}

std::vector<std::string> TQelgPlayerItem::GainLevels(int64_t n, bool showMessages) {
  // Asks GainExp for the gap to the target level's threshold. Example: at level 5 with n = 2, the
  // gap is ExpForLevel(7) - Exp. An unreachable threshold is clamped to kMaxExp, and MaxLevel
  // stops the climb.
  return GainExp(int64_t{ExpForLevel(int64_t{Level} + ClampAmount(n))} - Exp, showMessages);
}

void TQelgPlayerItem::LoseLevels(int64_t n) {
  int64_t target = int64_t{Level} - ClampAmount(n);
  // A target of 0 or below removes all experience, which drops the actor to level 1.
  LoseExp(int64_t{Exp} - (target <= 0 ? 0 : ExpForLevel(target)));
}

void TQelgPlayerItem::ChangeBonus(int kind, int64_t n) {
  int32_t* bonus = nullptr;
  switch (kind) {
    case kBonusMaxHP: bonus = &MaxHPBonus; break;
    case kBonusMaxMP: bonus = &MaxMPBonus; break;
    case kBonusAttack: bonus = &AttackBonus; break;
    case kBonusDefense: bonus = &DefenseBonus; break;
    case kBonusMind: bonus = &MindBonus; break;
    case kBonusAgility: bonus = &AgilityBonus; break;
    default: break;
  }
  // An unknown kind changes no bonus but still re-bounds HP and MP.
  if (bonus) *bonus = ClampTo(int64_t{*bonus} + ClampAmount(n), -kMaxBonus, kMaxBonus);
  ClampPoints();
}

void TQelgPlayerItem::ClampPoints() {
  // Only lowers HP and MP to fit a smaller maximum, never raises them.
  HP = std::min(HP, MaxHP());
  MP = std::min(MP, MaxMP());
}

// ---- Parameters ----

int32_t TQelgPlayerItem::Curve(int p, int64_t level) const {
  // Levels outside the record's curve give 0, and the callers then clamp.
  if (level < 1 || level > TQelPlayerItem::kMaxCurveLevel) return 0;
  return Record().Curve(p, static_cast<int>(level));
}

// MaxHP has a floor of 1, while MaxMP may be 0.
int32_t TQelgPlayerItem::MaxHP() const { return ClampTo(int64_t{Curve(0, Level)} + MaxHPBonus, 1, kMaxPoints); }
int32_t TQelgPlayerItem::MaxMP() const { return ClampTo(int64_t{Curve(1, Level)} + MaxMPBonus, 0, kMaxPoints); }

std::vector<const TQelItemItem*> TQelgPlayerItem::EquippedItems() const {
  std::vector<const TQelItemItem*> items;
  for (uint16_t id : Equipment)
    if (id != 0)
      if (const auto* item = DataBase().Items.FindById(id)) items.push_back(item);
  return items;
}

const TQelItemItem* TQelgPlayerItem::WeaponIn(int slot) const {
  const auto* item = DataBase().Items.FindById(EquipmentAt(slot));
  // The check on 0 makes an empty slot give no weapon. A shield in slot 1 is not a weapon, so it
  // is skipped too.
  return item && EquipmentAt(slot) != 0 && item->IsWeapon() ? item : nullptr;
}

int32_t TQelgPlayerItem::EquipmentBonus(int32_t TQelItemItem::*bonus) const {
  int64_t sum = 0;
  for (const auto* item : EquippedItems()) sum += item->*bonus;
  // The pointer to member picks which bonus field is summed over all equipped items. The 64-bit
  // sum is bounded before the stat's own clamp.
  return ClampTo(sum, -1000000, 1000000);
}

int32_t TQelgPlayerItem::BaseAttack() const {
  // Example: curve 50, bonus 10 and equipment -100 give -40, which clamps to 1.
  return ClampTo(int64_t{Curve(2, Level)} + AttackBonus + EquipmentBonus(&TQelItemItem::AttackBonus), 1, kMaxPoints);
}
int32_t TQelgPlayerItem::BaseDefense() const {
  return ClampTo(int64_t{Curve(3, Level)} + DefenseBonus + EquipmentBonus(&TQelItemItem::DefenseBonus), 1,
                 kMaxPoints);
}
int32_t TQelgPlayerItem::BaseMind() const {
  return ClampTo(int64_t{Curve(4, Level)} + MindBonus + EquipmentBonus(&TQelItemItem::MindBonus), 1, kMaxPoints);
}
int32_t TQelgPlayerItem::BaseAgility() const {
  return ClampTo(int64_t{Curve(5, Level)} + AgilityBonus + EquipmentBonus(&TQelItemItem::AgilityBonus), 1,
                 kMaxPoints);
}

int32_t TQelgPlayerItem::AttribRank(int32_t attribute) const {
  int32_t rank = Record().AttributeRank(attribute);
  for (const auto* item : EquippedItems())
    if (!item->IsWeapon() && item->HasAttribute(attribute)) {
      // Armor adds at most one rank, however many pieces carry the attribute. For example, rank 2
      // with two matching pieces gives 3. The total is then clamped to 0..4.
      ++rank;
      break;
    }
  return std::clamp(rank, 0, 4);
}

int32_t TQelgPlayerItem::ConditionRank(int32_t condition) const { return Record().ConditionRank(condition); }

bool TQelgPlayerItem::WeaponHasAttrib(int32_t attribute) const {
  for (int slot : {kWeaponSlot, kShieldSlot})
    if (const auto* weapon = WeaponIn(slot); weapon && weapon->HasAttribute(attribute)) return true;
  return false;
}

int32_t TQelgPlayerItem::WeaponConditionChance(int32_t condition) const {
  int32_t chance = 0;
  for (int slot : {kWeaponSlot, kShieldSlot})
    if (const auto* weapon = WeaponIn(slot); weapon && weapon->HasCondition(condition))
      chance = std::max(chance, weapon->ConditionChance);
  return chance;
}

int32_t TQelgPlayerItem::ArmorConditionResist(int32_t condition) const {
  int32_t chance = 0;
  for (const auto* item : EquippedItems())
    if (item->IsArmor() && item->HasCondition(condition)) chance = std::max(chance, item->ConditionChance);
  return chance;
}

double TQelgPlayerItem::CriticalChance() const {
  const TQelPlayerItem& record = Record();
  // Odds of 0 cannot be "one in N"; such an actor never strikes critically by itself.
  double chance = record.CriticalEnabled && record.CriticalOdds > 0 ? 100.0 / record.CriticalOdds : 0.0;
  int32_t bonus = 0;
  bool anyWeapon = false;
  for (int slot : {kWeaponSlot, kShieldSlot})
    if (const auto* weapon = WeaponIn(slot)) {
      // The first weapon's bonus is taken as is, so a lone weapon with -5 gives -5, not 0. A
      // second weapon counts only if its bonus is higher. The bonus applies even when the record
      // disables critical hits.
      bonus = anyWeapon ? std::max(bonus, weapon->CriticalBonus) : weapon->CriticalBonus;
      anyWeapon = true;
    }
  return chance + bonus;
}

int32_t TQelgPlayerItem::HitRate() const {
  int32_t rate = 0;
  bool anyWeapon = false;
  for (int slot : {kWeaponSlot, kShieldSlot})
    if (const auto* weapon = WeaponIn(slot)) {
      rate = anyWeapon ? std::max(rate, weapon->HitRate) : weapon->HitRate;
      anyWeapon = true;
    }
  // An actor with no weapon in either slot hits at 90.
  return anyWeapon ? rate : 90;
}

bool TQelgPlayerItem::AnyEquipped(bool weapons, uint8_t TQelItemItem::*flag) const {
  for (const auto* item : EquippedItems())
    if ((weapons ? item->IsWeapon() : item->IsArmor()) && item->*flag) return true;
  return false;
}

// Strong defense comes from the database record alone, while the other flags come from equipment.
bool TQelgPlayerItem::StrongDefense() const { return Record().StrongDefense != 0; }
bool TQelgPlayerItem::FirstStrike() const { return AnyEquipped(true, &TQelItemItem::FirstStrike); }
bool TQelgPlayerItem::DoubleAttack() const { return AnyEquipped(true, &TQelItemItem::DoubleAttack); }
bool TQelgPlayerItem::AttackAll() const { return AnyEquipped(true, &TQelItemItem::AttackAll); }
bool TQelgPlayerItem::IgnoreEvasion() const { return AnyEquipped(true, &TQelItemItem::IgnoreEvasion); }
bool TQelgPlayerItem::PreventCritical() const { return AnyEquipped(false, &TQelItemItem::PreventCritical); }
bool TQelgPlayerItem::RaiseEvasion() const { return AnyEquipped(false, &TQelItemItem::RaiseEvasion); }
bool TQelgPlayerItem::HalfMPCost() const { return AnyEquipped(false, &TQelItemItem::HalfMPCost); }
bool TQelgPlayerItem::NoTerrainDamage() const { return AnyEquipped(false, &TQelItemItem::NoTerrainDamage); }

int32_t TQelgPlayerItem::WeaponMPCost() const {
  int64_t cost = 0;
  for (int slot : {kWeaponSlot, kShieldSlot})
    if (const auto* weapon = WeaponIn(slot)) cost += weapon->MPCost;
  return ClampTo(cost, -1000000000, 1000000000);
}

bool TQelgPlayerItem::CanUseItem(int32_t itemId) const {
  if (itemId == 0) return false;
  const auto* item = DataBase().Items.FindById(itemId);
  if (!item) return false;
  // Medicine skips the actor restriction. Every kind is still subject to the party's own check.
  if (item->ItemType != TQelItemItem::kMedicine && !item->ActorCanUse(Id)) return false;
  return game_.Party.ItemUsableNow(itemId);
}

// ---- Skills ----

int32_t TQelgPlayerItem::SkillAt(int64_t index) const {
  if (index < 0 || index >= SkillCount) return 0;
  // Out-of-range positions read as 0, which no learnable skill id equals.
  return BufferElement(Skills, TElem::U16, index, 0);
}

bool TQelgPlayerItem::KnowsSkill(int32_t skillId) const {
  for (int32_t i = 0; i < SkillCount; ++i)
    if (SkillAt(i) == skillId) return true;
  return false;
}

void TQelgPlayerItem::LearnSkill(int32_t skillId) {
  // Ids are stored in 16 bits; one the database lacks would be a skill nobody can look up.
  if (skillId < 1 || skillId > DataBase().Skills.Count() || skillId > 0xFFFF || KnowsSkill(skillId)) return;
  int32_t at = 0;
  while (at < SkillCount && SkillAt(at) < skillId) ++at;
  // The buffer is trimmed or padded to exactly SkillCount entries, so the insert offset matches
  // the count.
  Skills.resize(static_cast<size_t>(SkillCount) * 2);
  uint8_t bytes[2] = {static_cast<uint8_t>(skillId & 0xFF), static_cast<uint8_t>(skillId >> 8)};
  // The id is stored low byte first. Example: with skills {3, 9}, learning 5 gives at = 1, so two
  // bytes go in at offset 2.
  Skills.insert(Skills.begin() + at * 2, bytes, bytes + 2);
  ++SkillCount;
}

void TQelgPlayerItem::ForgetSkill(int32_t skillId) {
  for (int32_t i = 0; i < SkillCount; ++i) {
    // Only the first match is removed. LearnSkill never stores duplicates.
    if (SkillAt(i) != skillId) continue;
    Skills.erase(Skills.begin() + i * 2, Skills.begin() + i * 2 + 2);
    --SkillCount;
    return;
  }
}

std::string TQelgPlayerItem::SkillCommandName() const {
  const TQelPlayerItem& record = Record();
  return record.RenameSkillCommand ? record.SkillCommandName : DataBase().Vocabulary.CmdSkill;
}

// ---- Equipment ----

int32_t TQelgPlayerItem::EquipmentAt(int slot) const {
  // Out-of-range slots read as empty.
  return slot >= 0 && slot < kSlotCount ? Equipment[static_cast<size_t>(slot)] : 0;
}

bool TQelgPlayerItem::SlotFits(int slot, const TQelItemItem& item) const {
  switch (slot) {
    case kWeaponSlot: return item.ItemType == TQelItemItem::kWeapon;
    // Slot 1 takes a second weapon when the actor wields two, and a shield otherwise.
    case kShieldSlot: return item.ItemType == (TwoWeapons() ? TQelItemItem::kWeapon : TQelItemItem::kShield);
    case kArmorSlot: return item.ItemType == TQelItemItem::kArmor;
    case kHelmetSlot: return item.ItemType == TQelItemItem::kHelmet;
    case kAccessorySlot: return item.ItemType == TQelItemItem::kAccessory;
    default: return false;
  }
}

bool TQelgPlayerItem::CanEquip(int slot, int32_t itemId) const {
  // An out-of-range slot throws here, whereas Equip rejects it quietly.
  if (slot < 0 || slot >= kSlotCount) throw EKelvastError("Assertion failure (LGD_Player)");
  // Id 0, the empty slot, always fits.
  if (itemId == 0) return true;
  const auto* item = DataBase().Items.FindById(itemId);
  // Ids above 16 bits cannot be stored in Equipment.
  if (!item || itemId > 0xFFFF || !item->ActorCanUse(Id)) return false;
  return SlotFits(slot, *item);
}

bool TQelgPlayerItem::IsEquipped(int32_t itemId) const {
  return std::any_of(Equipment.begin(), Equipment.end(), [itemId](uint16_t id) { return id == itemId; });
}

void TQelgPlayerItem::ApplyTwoHandedRule(int slot, bool useInventory) {
  if (slot != kWeaponSlot && slot != kShieldSlot) return;
  // The rule applies only when both hands are filled.
  if (Equipment[kWeaponSlot] == 0 || Equipment[kShieldSlot] == 0) return;
  bool twoHanded = false;
  for (int s : {kWeaponSlot, kShieldSlot})
    if (const auto* item = DataBase().Items.FindById(Equipment[static_cast<size_t>(s)]))
      twoHanded = twoHanded || item->IsTwoHandedWeapon();
  if (!twoHanded) return;
  int other = slot == kWeaponSlot ? kShieldSlot : kWeaponSlot;
  // Whichever item is two-handed, the slot not just set is emptied. For example, putting a
  // two-handed sword in slot 0 sends the slot 1 item back to the inventory.
  if (useInventory) Unequip(other);
  else Equipment[static_cast<size_t>(other)] = 0;
}

void TQelgPlayerItem::SetEquipment(int slot, int32_t itemId) {
  if (slot < 0 || slot >= kSlotCount) throw EKelvastError("Assertion failure (LGD_Player)");
  // Stores without CanEquip, only narrowing the id to 0..65535.
  Equipment[static_cast<size_t>(slot)] = static_cast<uint16_t>(std::clamp(itemId, 0, 0xFFFF));
  ApplyTwoHandedRule(slot, false);
}

void TQelgPlayerItem::Equip(int slot, int32_t itemId) {
  // Items this actor cannot hold in the slot are refused.
  if (slot < 0 || slot >= kSlotCount || !CanEquip(slot, itemId)) return;
  int32_t current = Equipment[static_cast<size_t>(slot)];
  if (itemId != current) {
    // The old item goes back before the new one leaves the inventory. Unequipping passes 0 to
    // LoseItem, whose contract ignores that id.
    if (current != 0) game_.Party.GainItem(current, 1);
    Equipment[static_cast<size_t>(slot)] = static_cast<uint16_t>(itemId);
    game_.Party.LoseItem(itemId, 1);
  }
  ApplyTwoHandedRule(slot, true);
  ClampPoints();
}

int32_t TQelgPlayerItem::CountEquippable(int slot) const {
  // Starts at 1 for the empty choice, which EquippableAt does not list.
  int32_t count = 1;
  for (int32_t i = 0; i < game_.Party.InventoryCount; ++i)
    if (const auto* item = DataBase().Items.FindById(game_.Party.ItemIdAt(i)))
      if (item->ActorCanUse(Id) && SlotFits(slot, *item)) ++count;
  return count;
}

int32_t TQelgPlayerItem::EquippableAt(int slot, int32_t n) const {
  for (int32_t i = 0; i < game_.Party.InventoryCount; ++i)
    if (const auto* item = DataBase().Items.FindById(game_.Party.ItemIdAt(i)))
      if (item->ActorCanUse(Id) && SlotFits(slot, *item) && n-- == 0) return item->Id;
  return 0;
}

// ---- Others ----

bool TQelgPlayerItem::TwoWeapons() const { return Record().TwoWeapons != 0; }
bool TQelgPlayerItem::LockEquipment() const { return Record().LockEquipment != 0; }
bool TQelgPlayerItem::AIControlled() const { return Record().AIControlled != 0; }

bool TQelgPlayerItem::IsCommandable() const { return TQelgUnitItem::IsCommandable() && !AIControlled(); }

int32_t TQelgPlayerItem::WeaponAnimation() const {
  auto animationOf = [this](int32_t itemId) {
    const auto* item = DataBase().Items.FindById(itemId);
    return item ? item->AnimationId : 0;
  };
  if (Equipment[kWeaponSlot] != 0) return animationOf(Equipment[kWeaponSlot]);
  // The second hand counts only for an actor who wields two weapons.
  if (TwoWeapons() && Equipment[kShieldSlot] != 0) return animationOf(Equipment[kShieldSlot]);
  return Record().UnarmedAnimation;
}

int32_t TQelgPlayerItem::SecondWeaponAnimation() const {
  // Returns 0 unless both hands hold items and the actor wields two weapons.
  if (!TwoWeapons() || Equipment[kWeaponSlot] == 0 || Equipment[kShieldSlot] == 0) return 0;
  const auto* item = DataBase().Items.FindById(Equipment[kShieldSlot]);
  return item ? item->AnimationId : 0;
}

int32_t TQelgPlayerItem::ParameterTotal() const { return Attack() + Defense() + Mind() + Agility(); }

bool TQelgPlayerItem::StepConditionEffects(int64_t steps) {
  bool flash = false;
  for (int32_t id : HeldConditions()) {
    const auto* condition = DataBase().Conditions.FindById(id);
    // Example: with MapHPSteps 4, HP is lost on steps 4, 8, 12 and so on. An interval of 0 turns
    // the effect off.
    if (condition->MapHPSteps > 0 && steps % condition->MapHPSteps == 0) {
      LoseHP(condition->MapHPAmount, false);
      flash = true;
    }
    if (condition->MapMPSteps > 0 && steps % condition->MapMPSteps == 0) {
      LoseMP(condition->MapMPAmount);
      flash = true;
    }
  }
  return flash;
}

// ---- The list ----

void TQelgPlayer::Reset() {
  Clear();
  // The list is emptied first, so Complete rebuilds it wholly from the database.
  Complete();
}

void TQelgPlayer::Complete() {
  int32_t count = ItemContext().Services.DataBase.Actors.Count();
  for (auto it = items_.begin(); it != items_.end();)
    it = (*it)->Id < 1 || (*it)->Id > count ? items_.erase(it) : it + 1;
  // Every id from 1 to the database's count goes through ObtainItem.
  for (int32_t id = 1; id <= count; ++id) ObtainItem(id);
}

void TQelgPlayer::ReadFromStream(TByteReader& reader) {
  TCatalog::ReadFromStream(reader);
  // After a save is read, the list is brought into line with the current database.
  Complete();
}

TQelgPlayerItem& TQelgPlayer::ActorAt(int index) const {
  auto* item = Items(index);
  // An index with no actor throws instead of returning null.
  if (!item) throw ELookupError("Invalid Hero");
  return *item;
}

TQelgPlayerItem& TQelgPlayer::Actor(int32_t id) const {
  auto* item = FindById(id);
  // An unknown id throws, as in ActorAt.
  if (!item) throw ELookupError("Invalid Hero");
  return *item;
}

}  // namespace kelvast
