// Common-event states: creation from the database, the save rule, parallel steps and autostart readiness.
#include "script/LGD_CmnEvent.h"

#include "data/DataBaseObj.h"
#include "data/Errors.h"
#include "script/Scripts.h"
#include "world/LGD_Event.h"

namespace kelvast {

namespace {

// The common event's switch condition, when it has one, holds.
bool SwitchConditionHolds(const TQelgSystem& system, const TQelCommonEventItem& record) {
  return !record.SwitchCondition || system.Switch(record.SwitchId) != 0;
}

}  // namespace

const TFieldTable& TQelgCommonEventItem::Fields() const {
  using C = TQelgCommonEventItem;
  static const TFieldTable table("TQelgCommonEventItem", {Record<&C::Interpreter>(1, "Interpreter")});
  return table;
}

void TQelgCommonEvent::Complete() {
  for (const TQelCommonEventItem& record : ItemContext().Services.DataBase.CommonEvents)
    if (record.Id >= 1) Obtain(record.Id);
}

void TQelgCommonEvent::Reset() {
  Clear();
  Complete();
}

void TQelgCommonEvent::ReadFromStream(TByteReader& reader) {
  if (ItemContext().DatabaseUnchangedSinceSave()) TCatalog::ReadFromStream(reader);
  else Clear();
  Complete();
}

TQelgCommonEventItem& TQelgCommonEvent::ItemByIndex(int64_t index) const {
  if (index < 0 || index >= Count()) throw ELookupError("Invalid Common Event");
  return *Items(static_cast<int>(index));
}

void TQelgCommonEvent::ParallelStep(TQelgCommonEventItem& item) {
  const TQelCommonEventItem* record = ItemContext().Services.DataBase.CommonEvents.FindById(item.Id);
  if (!record || !SwitchConditionHolds(ItemContext().State.System, *record) || record->Trigger != kTriggerParallel) return;
  // A common event that stopped qualifying kept its frames and resumes where it stopped.
  if (!item.Interpreter.IsRunning()) item.Interpreter.Start(0, record->Script);
  item.Interpreter.Update();
}

void TQelgCommonEvent::ParallelStepAll() {
  // By index: a command may not add or remove items, but the loop never trusts that.
  for (int i = 0; i < Count(); ++i) ParallelStep(*Items(i));
}

bool TQelgCommonEvent::IsAutostartReady(const TQelgCommonEventItem& item) const {
  const TQelCommonEventItem* record = ItemContext().Services.DataBase.CommonEvents.FindById(item.Id);
  // A script of only its end line never starts.
  return record && SwitchConditionHolds(ItemContext().State.System, *record) && record->Trigger == kTriggerAutostart &&
         record->Script.Count() > 1;
}

const TQelCommonEventItem* TQelgCommonEvent::FirstAutostartReady() const {
  for (const TQelgCommonEventItem& item : *this)
    if (IsAutostartReady(item)) return ItemContext().Services.DataBase.CommonEvents.FindById(item.Id);
  return nullptr;
}

void TQelgCommonEvent::DetachFromEvents() {
  for (TQelgCommonEventItem& item : *this) item.Interpreter.DetachFromEvents();
}

}  // namespace kelvast
