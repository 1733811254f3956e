// The database's attributes: the damage types that resistances refer to.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"

namespace kelvast {

class TQelAttribItem : public TCatalogItem {
  KELVAST_RECORD(TQelAttribItem)
 public:
  std::string Name;
  uint8_t AttributeType = 0;  // 0 physical (weapon), 1 magical
  int32_t RateA = 0;
  int32_t RateB = 0;
  int32_t RateC = 0;
  int32_t RateD = 0;
  int32_t RateE = 0;

  TQelAttribItem() { Reset(); }

  // Damage rate in percent for rank 0..4 (A..E); 0 for any other rank.
  int32_t Rate(int rank) const;
};

class TQelAttrib : public TCatalogOf<TQelAttribItem> {
 public:
  // Raises "Invalid Attribute Created" when absent.
  TQelAttribItem& ItemById(int32_t id) const;
};

}  // namespace kelvast
