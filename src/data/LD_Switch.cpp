// Field table of the switch names.
#include "data/LD_Switch.h"

#include "data/Errors.h"

namespace kelvast {

const TFieldTable& TQelSwitchItem::Fields() const {
  static const TFieldTable table("TQelSwitchItem", {Str<&TQelSwitchItem::Name>(1, "Name", true)});
  return table;
}

// FindById gives no item for an unknown id. That case becomes an ELookupError, so callers always
// get a reference they can use directly.
TQelSwitchItem& TQelSwitch::ItemById(int32_t id) const {
  auto* item = FindById(id);
  if (!item) throw ELookupError("Invalid Switch");
  return *item;
}

}  // namespace kelvast
