// Field tables of the actors and their learnt skills, with the default parameter curves.
#include "data/LD_Player.h"

#include "data/Errors.h"

namespace kelvast {

namespace {

using TCurve = std::array<uint16_t, TQelPlayerItem::kMaxCurveLevel>;

// Levels 1..50 of a new actor: max HP and max MP share a curve, as do attack and
// defense, and mind and agility.
constexpr TCurve kPointsCurve{40,  43,  49,  55,  60,  66,  72,  79,  85,  92,  98,  105, 112,
                              120, 127, 135, 143, 151, 160, 168, 177, 186, 195, 205, 215, 225,
                              236, 247, 258, 269, 281, 293, 305, 318, 331, 345, 359, 373, 388,
                              404, 419, 436, 453, 471, 489, 508, 527, 547, 568, 600};
constexpr TCurve kStrengthCurve{15, 16, 18, 19, 20, 22, 23,  25,  26,  28,  30,  31,  33,
                                35, 37, 38, 40, 42, 44, 47,  49,  51,  53,  55,  58,  60,
                                63, 65, 68, 71, 74, 77, 80,  83,  86,  89,  93,  96,  100,
                                103, 107, 111, 115, 119, 124, 128, 133, 138, 143, 150};
constexpr TCurve kSpiritCurve{20,  22,  25,  28,  31,  34,  37,  40,  43,  46,  50,  53,  57,
                              61,  64,  68,  72,  76,  81,  85,  89,  94,  98,  103, 108, 113,
                              119, 124, 129, 135, 141, 147, 153, 160, 166, 173, 180, 187, 194,
                              202, 210, 218, 227, 236, 245, 254, 264, 274, 284, 300};

// Fills all six parameters at all 50 levels from DefaultCurve, using the same layout that Curve
// reads. Parameter 2 at level 1 lands at index 100, and parameter 5 at level 50 lands at index
// 299, the last entry. As the Curves reset hook, it gives a reset actor the default curves instead
// of zeros.
void ResetCurves(TCatalogBaseItem& o) {
  auto& actor = static_cast<TQelPlayerItem&>(o);
  for (int p = 0; p < TQelPlayerItem::kParameterCount; ++p)
    for (int level = 1; level <= TQelPlayerItem::kMaxCurveLevel; ++level)
      actor.Curves[static_cast<size_t>(p * TQelPlayerItem::kMaxCurveLevel + level - 1)] =
          static_cast<uint16_t>(TQelPlayerItem::DefaultCurve(p, level));
}

}  // namespace

const TFieldTable& TQelPlayerLearningItem::Fields() const {
  static const TFieldTable table("TQelPlayerLearningItem", {
      Int<&TQelPlayerLearningItem::Level>(1, "Level", 1),
      Int<&TQelPlayerLearningItem::SkillId>(2, "SkillId", 1),
  });
  return table;
}

// Each Buffer names the id of its Count field: 72 is sized by 71 and 74 by 73. Curves is the only
// field here with its own reset hook.
const TFieldTable& TQelPlayerItem::Fields() const {
  using T = TQelPlayerItem;
  static const TFieldTable table("TQelPlayerItem", {
      Str<&T::Name>(1, "Name", true),
      Str<&T::Title>(2, "Title", true),
      Str<&T::CharsetName>(3, "CharsetName", true),
      Int<&T::CharsetIndex>(4, "CharsetIndex", 0),
      Flag<&T::CharsetTranslucent>(5, "CharsetTranslucent", 0),
      Int<&T::InitialLevel>(7, "InitialLevel", 1),
      Int<&T::MaxLevel>(8, "MaxLevel", 50),
      Flag<&T::CriticalEnabled>(9, "CriticalEnabled", 1),
      Int<&T::CriticalOdds>(10, "CriticalOdds", 30),
      Str<&T::FaceName>(15, "FaceName", true),
      Int<&T::FaceIndex>(16, "FaceIndex", 0),
      Flag<&T::TwoWeapons>(21, "TwoWeapons", 0),
      Flag<&T::LockEquipment>(22, "LockEquipment", 0),
      Flag<&T::AIControlled>(23, "AIControlled", 0),
      Flag<&T::StrongDefense>(24, "StrongDefense", 0),
      Fixed<&T::Curves>(31, "Curves").WithReset(ResetCurves),
      Int<&T::ExpBase>(41, "ExpBase", 30),
      Int<&T::ExpInflation>(42, "ExpInflation", 30),
      Int<&T::ExpCorrection>(43, "ExpCorrection", 0),
      Fixed<&T::InitialEquipment>(51, "InitialEquipment"),
      Int<&T::UnarmedAnimation>(56, "UnarmedAnimation", 1),
      List<&T::Learning>(63, "Learning"),
      Flag<&T::RenameSkillCommand>(66, "RenameSkillCommand", 0),
      Str<&T::SkillCommandName>(67, "SkillCommandName", true),
      Count<&T::ConditionRankCount>(71, "ConditionRankCount", 0),
      Buffer<&T::ConditionRanks>(72, "ConditionRanks", 71),
      Count<&T::AttributeRankCount>(73, "AttributeRankCount", 0),
      Buffer<&T::AttributeRanks>(74, "AttributeRanks", 73),
  });
  return table;
}

int32_t TQelPlayerItem::DefaultCurve(int p, int level) {
  // Levels outside 1..50 and parameters outside 0..5 give 0. Parameters share tables in pairs, so,
  // for example, max HP and max MP start equal at every level.
  if (level < 1 || level > kMaxCurveLevel) return 0;
  auto at = static_cast<size_t>(level - 1);
  switch (p) {
    case 0:
    case 1: return kPointsCurve[at];
    case 2:
    case 3: return kStrengthCurve[at];
    case 4:
    case 5: return kSpiritCurve[at];
    default: return 0;
  }
}

int32_t TQelPlayerItem::Curve(int p, int level) const {
  // Both indices are checked before the flat index p * 50 + level - 1 is formed. Curve(6, 1) or
  // Curve(0, 51) therefore returns 0 rather than reading a neighbouring parameter's entry.
  if (p < 0 || p >= kParameterCount || level < 1 || level > kMaxCurveLevel) return 0;
  return Curves[static_cast<size_t>(p * kMaxCurveLevel + level - 1)];
}

int32_t TQelPlayerItem::InitialEquipmentAt(int slot) const {
  // The slot is checked against 0..4, and the stored uint16_t id widens to int32_t.
  return slot >= 0 && slot < kSlotCount ? InitialEquipment[static_cast<size_t>(slot)] : 0;
}

int32_t TQelPlayerItem::ConditionRank(int32_t conditionId) const {
  // The id is 1-based: condition 1 reads element 0. The subtraction is done in 64 bits, so an id
  // of INT32_MIN gives -2147483649 instead of overflowing. kDefaultRank is the fallback handed to
  // BufferElement.
  return BufferElement(ConditionRanks, TElem::U8, static_cast<int64_t>(conditionId) - 1, kDefaultRank);
}

int32_t TQelPlayerItem::AttributeRank(int32_t attributeId) const {
  return BufferElement(AttributeRanks, TElem::U8, static_cast<int64_t>(attributeId) - 1, kDefaultRank);
}

TQelPlayerItem& TQelPlayer::ItemById(int32_t id) const {
  auto* item = FindById(id);
  // A missing id throws rather than returning null, so callers can use the reference directly.
  if (!item) throw ELookupError("Invalid Hero");
  return *item;
}

}  // namespace kelvast
