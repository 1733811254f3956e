// Field table of the skills.
#include "data/LD_Skill.h"

#include "data/Errors.h"

namespace kelvast {

const TFieldTable& TQelSkillItem::Fields() const {
  using T = TQelSkillItem;
  // SkillType and Scope are Fixed entries without a default argument, unlike the Int and Flag
  // entries. Each condition and attribute Buffer is tied to the Count field whose id it names: 42
  // to 41, and 44 to 43.
  static const TFieldTable table("TQelSkillItem", {
      Str<&T::Name>(1, "Name", true),
      Str<&T::Description>(2, "Description", true),
      Str<&T::UseMessage1>(3, "UseMessage1", true),
      Str<&T::UseMessage2>(4, "UseMessage2", true),
      Int<&T::FailureMessage>(7, "FailureMessage", 0),
      Fixed<&T::SkillType>(8, "SkillType"),
      Int<&T::MPCost>(11, "MPCost", 0),
      Fixed<&T::Scope>(12, "Scope"),
      Int<&T::SwitchId>(13, "SwitchId", 1),
      Int<&T::AnimationId>(14, "AnimationId", 1),
      Record<&T::Sound>(16, "Sound"),
      Flag<&T::UsableOnField>(18, "UsableOnField", 1),
      Flag<&T::UsableInBattle>(19, "UsableInBattle", 0),
      Int<&T::AttackInfluence>(21, "AttackInfluence", 0),
      Int<&T::MindInfluence>(22, "MindInfluence", 3),
      Int<&T::Variance>(23, "Variance", 4),
      Int<&T::Power>(24, "Power", 0),
      Int<&T::SuccessRate>(25, "SuccessRate", 100),
      Flag<&T::AffectHP>(31, "AffectHP", 0),
      Flag<&T::AffectMP>(32, "AffectMP", 0),
      Flag<&T::AffectAttack>(33, "AffectAttack", 0),
      Flag<&T::AffectDefense>(34, "AffectDefense", 0),
      Flag<&T::AffectMind>(35, "AffectMind", 0),
      Flag<&T::AffectAgility>(36, "AffectAgility", 0),
      Flag<&T::Absorb>(37, "Absorb", 0),
      Flag<&T::IgnoreDefense>(38, "IgnoreDefense", 0),
      Count<&T::ConditionCount>(41, "ConditionCount", 0),
      Buffer<&T::Conditions>(42, "Conditions", 41),
      Count<&T::AttributeCount>(43, "AttributeCount", 0),
      Buffer<&T::Attributes>(44, "Attributes", 43),
      Flag<&T::AffectResistance>(45, "AffectResistance", 0),
  });
  return table;
}

bool TQelSkillItem::HasCondition(int32_t conditionId) const {
  // Uses the same 1-based lookup with 64-bit subtraction as the actor rank accessors, but the
  // fallback is 0, so an id the buffer does not supply reads as false. Any non-zero byte counts as
  // true, not only 1.
  return BufferElement(Conditions, TElem::U8, static_cast<int64_t>(conditionId) - 1, 0) != 0;
}

bool TQelSkillItem::HasAttribute(int32_t attributeId) const {
  return BufferElement(Attributes, TElem::U8, static_cast<int64_t>(attributeId) - 1, 0) != 0;
}

TQelSkillItem& TQelSkill::ItemById(int32_t id) const {
  auto* item = FindById(id);
  // Throws ELookupError with this message instead of returning null.
  if (!item) throw ELookupError("Invalid Technical Skill");
  return *item;
}

}  // namespace kelvast
