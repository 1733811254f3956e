// Field table of the attributes.
#include "data/LD_Attrib.h"

#include "data/Errors.h"

namespace kelvast {

const TFieldTable& TQelAttribItem::Fields() const {
  using T = TQelAttribItem;
  // The rank defaults fall from 300 for A to 0 for E. The chunk ids jump from 2 straight to 11.
  static const TFieldTable table("TQelAttribItem", {
      Str<&T::Name>(1, "Name", true),
      Fixed<&T::AttributeType>(2, "AttributeType"),
      Int<&T::RateA>(11, "RateA", 300),
      Int<&T::RateB>(12, "RateB", 200),
      Int<&T::RateC>(13, "RateC", 100),
      Int<&T::RateD>(14, "RateD", 50),
      Int<&T::RateE>(15, "RateE", 0),
  });
  return table;
}

int32_t TQelAttribItem::Rate(int rank) const {
  // The ranks map 0 to 4 onto RateA to RateE, so Rate(2) returns RateC. Any rank outside that
  // range, such as -1 or 5, returns 0.
  switch (rank) {
    case 0: return RateA;
    case 1: return RateB;
    case 2: return RateC;
    case 3: return RateD;
    case 4: return RateE;
    default: return 0;
  }
}

TQelAttribItem& TQelAttrib::ItemById(int32_t id) const {
  auto* item = FindById(id);
  // A missing id throws instead of returning null.
  if (!item) throw ELookupError("Invalid Attribute Created");
  return *item;
}

}  // namespace kelvast
