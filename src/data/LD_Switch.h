// The database's list of switch names (the values live in the game's system state).
#pragma once

#include <string>

#include "data/Catalog.h"

namespace kelvast {

class TQelSwitchItem : public TCatalogItem {
  KELVAST_RECORD(TQelSwitchItem)
 public:
  std::string Name;

  TQelSwitchItem() { Reset(); }
};

class TQelSwitch : public TCatalogOf<TQelSwitchItem> {
 public:
  // Raises "Invalid Switch" when absent.
  TQelSwitchItem& ItemById(int32_t id) const;
};

}  // namespace kelvast
