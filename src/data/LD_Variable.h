// The database's list of variable names (the values live in the game's system state).
#pragma once

#include <string>

#include "data/Catalog.h"

namespace kelvast {

class TQelVariableItem : public TCatalogItem {
  KELVAST_RECORD(TQelVariableItem)
 public:
  std::string Name;

  TQelVariableItem() { Reset(); }
};

class TQelVariable : public TCatalogOf<TQelVariableItem> {
 public:
  // Raises "Invalid Variable" when absent.
  TQelVariableItem& ItemById(int32_t id) const;
};

}  // namespace kelvast
