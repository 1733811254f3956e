// Field table of the variable names.
#include "data/LD_Variable.h"

#include "data/Errors.h"

namespace kelvast {

const TFieldTable& TQelVariableItem::Fields() const {
  static const TFieldTable table("TQelVariableItem", {Str<&TQelVariableItem::Name>(1, "Name", true)});
  return table;
}

// FindById gives no item for an unknown id. That case becomes an ELookupError, so callers always
// get a reference and never have to test for null.
TQelVariableItem& TQelVariable::ItemById(int32_t id) const {
  auto* item = FindById(id);
  if (!item) throw ELookupError("Invalid Variable");
  return *item;
}

}  // namespace kelvast
