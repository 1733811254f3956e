// Field table of the conditions and the reset that sets condition 1 apart.
#include "data/LD_Status.h"

#include "data/Errors.h"

namespace kelvast {

const TFieldTable& TQelStatusItem::Fields() const {
  using T = TQelStatusItem;
  // Persistent and Restriction are Fixed entries without a default argument. Reset below gives
  // them values only for condition 1.
  static const TFieldTable table("TQelStatusItem", {
      Str<&T::Name>(1, "Name", true),
      Fixed<&T::Persistent>(2, "Persistent"),
      Int<&T::Color>(3, "Color", 6),
      Int<&T::Priority>(4, "Priority", 50),
      Fixed<&T::Restriction>(5, "Restriction"),
      Int<&T::RateA>(11, "RateA", 100),
      Int<&T::RateB>(12, "RateB", 80),
      Int<&T::RateC>(13, "RateC", 60),
      Int<&T::RateD>(14, "RateD", 30),
      Int<&T::RateE>(15, "RateE", 0),
      Int<&T::HoldTurns>(21, "HoldTurns", 0),
      Int<&T::BattleReleaseChance>(22, "BattleReleaseChance", 0),
      Int<&T::DamageReleaseChance>(23, "DamageReleaseChance", 0),
      Flag<&T::HalveAttack>(31, "HalveAttack", 0),
      Flag<&T::HalveDefense>(32, "HalveDefense", 0),
      Flag<&T::HalveMind>(33, "HalveMind", 0),
      Flag<&T::HalveAgility>(34, "HalveAgility", 0),
      Int<&T::HitRate>(35, "HitRate", 100),
      Flag<&T::BlockSkills>(41, "BlockSkills", 0),
      Int<&T::SkillLimit>(42, "SkillLimit", 0),
      Flag<&T::BlockMagic>(43, "BlockMagic", 0),
      Int<&T::MagicLimit>(44, "MagicLimit", 0),
      Str<&T::ActorMessage>(51, "ActorMessage", true),
      Str<&T::EnemyMessage>(52, "EnemyMessage", true),
      Str<&T::AlreadyMessage>(53, "AlreadyMessage", true),
      Str<&T::TurnMessage>(54, "TurnMessage", true),
      Str<&T::RecoveryMessage>(55, "RecoveryMessage", true),
      Int<&T::TurnHPPercent>(61, "TurnHPPercent", 0),
      Int<&T::TurnHPAmount>(62, "TurnHPAmount", 0),
      Int<&T::MapHPSteps>(63, "MapHPSteps", 0),
      Int<&T::MapHPAmount>(64, "MapHPAmount", 0),
      Int<&T::TurnMPPercent>(65, "TurnMPPercent", 0),
      Int<&T::TurnMPAmount>(66, "TurnMPAmount", 0),
      Int<&T::MapMPSteps>(67, "MapMPSteps", 0),
      Int<&T::MapMPAmount>(68, "MapMPAmount", 0),
  });
  return table;
}

void TQelStatusItem::Reset() {
  // The base reset runs first so the table defaults are in place, and the condition 1 values then
  // overwrite them. The branch depends on Id when Reset runs, so a record reset before its Id
  // becomes 1 keeps the table's Color 6 and Priority 50.
  TCatalogItem::Reset();
  // Kept as stored files expect: a condition 1 record that omits Color or Priority
  // because they equal the table's defaults reads back as 5 and 100.
  if (Id == kDeathId) {
    Persistent = 1;
    Color = 5;
    Priority = 100;
    Restriction = 1;
  }
}

int32_t TQelStatusItem::Rate(int rank) const {
  // Ranks map in order: Rate(0) is RateA and Rate(4) is RateE. A negative rank, or 5 and above,
  // returns 0 rather than failing.
  switch (rank) {
    case 0: return RateA;
    case 1: return RateB;
    case 2: return RateC;
    case 3: return RateD;
    case 4: return RateE;
    default: return 0;
  }
}

TQelStatusItem& TQelStatus::ItemById(int32_t id) const {
  auto* item = FindById(id);
  // Throws ELookupError with this message instead of returning null.
  if (!item) throw ELookupError("Invalid Medical Condition");
  return *item;
}

}  // namespace kelvast
