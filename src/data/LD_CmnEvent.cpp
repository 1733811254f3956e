// The common-event record table and lookups.
#include "data/LD_CmnEvent.h"

#include "data/Errors.h"

namespace kelvast {

const TFieldTable& TQelCommonEventItem::Fields() const {
  using C = TQelCommonEventItem;
  // Chunks 21 and 22 come from the base class. The size therefore resets to 4, and the bytes reset
  // to the empty script, which is then decoded into Script. SwitchId defaults to 1.
  static const TFieldTable table(
      "TQelCommonEventItem",
      {Str<&C::Name>(1, "Name", true), Fixed<&C::Trigger>(11, "Trigger"),
       Flag<&C::SwitchCondition>(12, "SwitchCondition", 0), Int<&C::SwitchId>(13, "SwitchId", 1),
       ScriptSizeField(21), ScriptDataField(22)});
  return table;
}

TQelCommonEventItem& TQelCommonEvent::ItemById(int32_t id) const {
  auto* item = FindById(id);
  if (!item) throw ELookupError("Invalid Common Event");
  return *item;
}

TQelCommonEventItem& TQelCommonEvent::ItemByIndex(int64_t index) const {
  // The index is checked as 64-bit before narrowing, so an out-of-range index throws rather than
  // wrapping.
  if (index < 0 || index >= Count()) throw ELookupError("Invalid Common Event");
  return *Items(static_cast<int>(index));
}

}  // namespace kelvast
