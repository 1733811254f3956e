// Map events at run time: page selection by condition, what a page change sets, autonomous movement and the triggers an event detects.
#pragma once

#include <cstdint>
#include <memory>

#include "data/Catalog.h"
#include "data/LD_Event.h"
#include "world/LGD_Character.h"

namespace kelvast {

inline constexpr uint8_t kTriggerKey = 0;
inline constexpr uint8_t kTriggerHeroTouch = 1;
inline constexpr uint8_t kTriggerEventTouch = 2;
inline constexpr uint8_t kTriggerAutostart = 3;
inline constexpr uint8_t kTriggerParallel = 4;
inline constexpr uint8_t kTriggerNone = 5;
inline constexpr uint8_t kMoveFixed = 0;
inline constexpr uint8_t kMoveRandom = 1;
inline constexpr uint8_t kMoveUpDown = 2;
inline constexpr uint8_t kMoveLeftRight = 3;
inline constexpr uint8_t kMoveTowardHero = 4;
inline constexpr uint8_t kMoveAwayFromHero = 5;
inline constexpr uint8_t kMoveRoute = 6;

class TQelgEventItem : public TQelgCharacter {
  KELVAST_RECORD_IN(TQelgEventItem, world_)
 public:
  const TQelEventItem* EventRecord = nullptr;
  const TQelEventPageItem* Page = nullptr;
  uint8_t Started = 0;
  int32_t PageRouteIndex = 0;
  uint8_t StartedByKey = 0;

  explicit TQelgEventItem(TWorld& world) : TQelgCharacter(world) { TQelgEventItem::Reset(); }

  // The chunk table's values, the map record's position and no page: what a saved
  // state is read over, so a saved value equal to its default stays that value.
  void Reset() override;
  // A fresh event on a map being set up: Reset, then its page chosen and applied.
  void SetUp();

  void RefreshPage();
  int32_t PageId() const { return Page ? Page->Id : 0; }
  int32_t Trigger() const { return Page ? Page->Trigger : kTriggerNone; }
  void Start();

  void UpdateStopped() override;
  void Move(int32_t direction) override;
  void UpdateFacing() override;
  void Update() override;
  void Draw() override;

 protected:
  void Loaded() override;

 private:
  const TQelEventPageItem* SelectPage() const;
  void ApplyPage(const TQelEventPageItem* previous);
  void MoveAutonomously();
};

class TQelgEvent : public TCatalogIn<TQelgEventItem, TWorld> {
 public:
  explicit TQelgEvent(TWorld& world) : TCatalogIn(world) {}

  // Raise "Invalid Event!" when absent.
  TQelgEventItem& ItemAt(int64_t index) const;
  TQelgEventItem& ById(int32_t id) const;
  void RefreshAll();

  // Reading a saved list is skipped when the map file changed since the save.
  void ReadFromStream(TByteReader& reader) override;
  bool ReadFromSave() const { return readFromSave_; }
  void ClearReadMark() { readFromSave_ = false; }
  void Swap(TQelgEvent& other) { items_.swap(other.items_); }

 private:
  bool readFromSave_ = false;
};

}  // namespace kelvast
