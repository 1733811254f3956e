// The battle-animation record tables and lookups.
#include "data/LD_Animation.h"

#include "data/Errors.h"

namespace kelvast {

// The table is built once, on the first call, and every cell shares it. Each entry pairs a member
// with its chunk id, name and default. Visible defaults to 1. Zoom, Red, Green, Blue and
// Saturation default to 100, and X, Y, CellIndex and Transparency default to 0.
const TFieldTable& TQelAnimationCellItem::Fields() const {
  using C = TQelAnimationCellItem;
  static const TFieldTable table(
      "TQelAnimationCellItem",
      {Flag<&C::Visible>(1, "Visible", 1), Int<&C::CellIndex>(2, "CellIndex", 0), Int<&C::X>(3, "X", 0),
       Int<&C::Y>(4, "Y", 0), Int<&C::Zoom>(5, "Zoom", 100), Int<&C::Red>(6, "Red", 100),
       Int<&C::Green>(7, "Green", 100), Int<&C::Blue>(8, "Blue", 100), Int<&C::Saturation>(9, "Saturation", 100),
       Int<&C::Transparency>(10, "Transparency", 0)});
  return table;
}

const TFieldTable& TQelAnimationPatternItem::Fields() const {
  // Cells is the only entry, a list under chunk 1, so a pattern stores nothing but its cells.
  static const TFieldTable table("TQelAnimationPatternItem", {List<&TQelAnimationPatternItem::Cells>(1, "Cells")});
  return table;
}

const TFieldTable& TQelAnimationTimingItem::Fields() const {
  using C = TQelAnimationTimingItem;
  // FlashScope is a Fixed entry with no default argument, and Sound is a nested record under chunk
  // 2. The three flash colours and FlashStrength all default to 31.
  static const TFieldTable table(
      "TQelAnimationTimingItem",
      {Int<&C::Frame>(1, "Frame", 0), Record<&C::Sound>(2, "Sound"), Fixed<&C::FlashScope>(3, "FlashScope"),
       Int<&C::FlashRed>(4, "FlashRed", 31), Int<&C::FlashGreen>(5, "FlashGreen", 31),
       Int<&C::FlashBlue>(6, "FlashBlue", 31), Int<&C::FlashStrength>(7, "FlashStrength", 31),
       Int<&C::Timing8>(8, "Timing8", 0)});
  return table;
}

namespace {
// A new animation has 20 empty frames; a stored frame list replaces them.
void ResetFrames(TCatalogBaseItem& o) {
  auto& frames = static_cast<TQelAnimationItem&>(o).Frames;
  // Ids run from 1 up to and including kDefaultFrames, so this makes 20 Obtain calls, one for each
  // id.
  for (int32_t id = 1; id <= TQelAnimationItem::kDefaultFrames; ++id) frames.Obtain(id);
}
}  // namespace

const TFieldTable& TQelAnimationItem::Fields() const {
  using C = TQelAnimationItem;
  // The chunk ids are not contiguous (1, 2, 6, 9, 10, 12). The two Fixed entries have no default
  // argument, so Position and Frames get their start values from the resets attached here.
  static const TFieldTable table(
      "TQelAnimationItem",
      {Str<&C::Name>(1, "Name", true), Str<&C::GraphicName>(2, "GraphicName", true),
       List<&C::Timings>(6, "Timings"), Fixed<&C::Scope>(9, "Scope"),
       Fixed<&C::Position>(10, "Position").WithReset([](TCatalogBaseItem& o) {
         // The reset sets Position to 2, the same value as the member initializer.
         static_cast<C&>(o).Position = 2;
       }),
       List<&C::Frames>(12, "Frames").WithReset(ResetFrames)});
  return table;
}

TQelAnimationItem& TQelAnimation::ItemById(int32_t id) const {
  // FindById gives a pointer. A null result becomes an ELookupError, so callers always get a
  // reference.
  auto* item = FindById(id);
  if (!item) throw ELookupError("Invalid Name Of Battle Animation");
  return *item;
}

TQelAnimationItem& TQelAnimation::ItemByIndex(int64_t index) const {
  // The 64-bit index is checked against Count() before it is narrowed to int. A negative index, or
  // one equal to Count() (for example 3 when there are 3 items), throws instead of wrapping.
  if (index < 0 || index >= Count()) throw ELookupError("Invalid Name Of Battle Animation");
  return *Items(static_cast<int>(index));
}

}  // namespace kelvast
