// The common events' runtime state: one parallel interpreter per database common event, and which one autostarts.
#pragma once

#include "data/Catalog.h"
#include "data/LD_CmnEvent.h"
#include "script/LGD_Scripter.h"

namespace kelvast {

class TQelgCommonEventItem : public TCatalogItem {
  KELVAST_RECORD_IN(TQelgCommonEventItem, Interpreter.Scripts())
 public:
  // Runs the common event while it is a parallel process.
  TQelgRegularScripter Interpreter;
  explicit TQelgCommonEventItem(TScripts& scripts) : Interpreter(scripts) { Reset(); }
};

class TQelgCommonEvent : public TCatalogIn<TQelgCommonEventItem, TScripts> {
 public:
  explicit TQelgCommonEvent(TScripts& scripts) : TCatalogIn(scripts) {}
  static constexpr const char* kClassName = "TQelgCommonEvent";

  // One fresh state for every common event of the database.
  void Reset();
  // The saved states are taken only while the database is unchanged since the
  // save; common events the list lacks get fresh states either way.
  void ReadFromStream(TByteReader& reader) override;

  // Raise "Invalid Common Event" when absent.
  TQelgCommonEventItem& ItemByIndex(int64_t index) const;

  // One frame of the item's parallel process: started when idle, then run once through at most.
  void ParallelStep(TQelgCommonEventItem& item);
  // Every item's parallel step, in list order (the field scene's frame).
  void ParallelStepAll();
  // The common event starts by itself when the map interpreter is idle.
  bool IsAutostartReady(const TQelgCommonEventItem& item) const;
  // The database record of the first item ready to autostart, or none.
  const TQelCommonEventItem* FirstAutostartReady() const;
  // After a map change.
  void DetachFromEvents();
  // Items for database ids that have none (after a load from a save or JSON).
  void Complete();
};


}  // namespace kelvast
