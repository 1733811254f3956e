// Common events: database scripts that run by trigger, optionally only while a switch is on.
#pragma once

#include <string>

#include "data/LD_Event.h"

namespace kelvast {

class TQelCommonEventItem : public TQelBaseEventPageItem {
  KELVAST_RECORD(TQelCommonEventItem)
 public:
  std::string Name;
  uint8_t Trigger = 0;
  uint8_t SwitchCondition = 0;
  int32_t SwitchId = 1;
  TQelCommonEventItem() { Reset(); }
};

class TQelCommonEvent : public TCatalogOf<TQelCommonEventItem> {
 public:
  // Raise "Invalid Common Event" when absent.
  TQelCommonEventItem& ItemById(int32_t id) const;
  TQelCommonEventItem& ItemByIndex(int64_t index) const;
};

}  // namespace kelvast
