// The party: chunk table, members with their faces, inventory, gold, timer, counters and party figures.
#include "state/LGD_PartyInfo.h"

#include <algorithm>
#include <cmath>

#include "state/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/Project.h"
#include "state/GameState.h"

namespace kelvast {

namespace {

// The two count fields get TFieldDef::kNoDefault as their default, while every other field
// defaults to 0.
constexpr int32_t kAlways = TFieldDef::kNoDefault;

// The value is clamped in 64 bits before narrowing, so an out-of-range sum cannot wrap.
int32_t ClampTo(int64_t v, int64_t low, int64_t high) { return static_cast<int32_t>(std::clamp(v, low, high)); }

}  // namespace

const TFieldTable& TQelgPartyInfo::Fields() const {
  using T = TQelgPartyInfo;
  // The table is built once. Each buffer names the field number of its count (1 for Members, 11
  // for the three item buffers). Members and ItemIds hold 16-bit elements, two bytes per entry;
  // counts and uses take one byte each.
  static const TFieldTable table("TQelgPartyInfo", {
      Count<&T::MemberCount>(1, "MemberCount", kAlways),
      Buffer<&T::Members>(2, "Members", 1, TElem::U16),
      Count<&T::InventoryCount>(11, "InventoryCount", kAlways),
      Buffer<&T::ItemIds>(12, "ItemIds", 11, TElem::U16),
      Buffer<&T::ItemCounts>(13, "ItemCounts", 11, TElem::U8),
      Buffer<&T::ItemUses>(14, "ItemUses", 11, TElem::U8),
      Int<&T::Gold>(21, "Gold", 0),
      Int<&T::Timer>(23, "Timer", 0),
      Flag<&T::TimerActive>(24, "TimerActive", 0),
      Flag<&T::TimerVisible>(25, "TimerVisible", 0),
      Flag<&T::TimerInBattle>(26, "TimerInBattle", 0),
      Int<&T::Battles>(32, "Battles", 0),
      Int<&T::Defeats>(33, "Defeats", 0),
      Int<&T::Escapes>(34, "Escapes", 0),
      Int<&T::Turns>(41, "Turns", 0),
      Int<&T::Steps>(42, "Steps", 0),
  });
  return table;
}

void TQelgPartyInfo::Reset() {
  // Victories and the face sheets are not in the field table, so they are cleared here by hand.
  TCatalogBaseItem::Reset();
  Victories = 0;
  for (auto& face : FaceSheets) face.Release();
}

void TQelgPartyInfo::NewGame() {
  Reset();
  const auto& system = DataBase().System;
  int32_t actorCount = DataBase().Actors.Count();
  for (int32_t i = 0; i < system.StartPartyCount; ++i) {
    int32_t id = system.StartPartyEntry(i);
    // Ids above the database's actor count are skipped. AddMember also rejects a full party, a
    // repeat and an actor with no state.
    if (id <= actorCount) AddMember(id);
  }
}

void TQelgPartyInfo::Loaded() {
  // What a save holds is made to keep the inventory's rules, so no later step
  // meets a duplicate, an empty entry or a count beyond 99.
  std::vector<int32_t> members;
  // Members are kept in their saved order, up to kMaxMembers. Example: saved [3, 0, 3, 7] with
  // actors 3 and 7 known gives [3, 7].
  for (int32_t i = 0; i < MemberCount && members.size() < kMaxMembers; ++i) {
    int32_t id = BufferElement(Members, TElem::U16, i, 0);
    bool known = game_.Actors.FindById(id);  // a member with no actor state would fail at every use
    if (id != 0 && known && std::find(members.begin(), members.end(), id) == members.end()) members.push_back(id);
  }
  MemberCount = static_cast<int32_t>(members.size());
  // The buffer is rebuilt at two bytes per kept member, so MemberCount and the buffer size agree.
  Members.assign(members.size() * 2, 0);
  for (size_t i = 0; i < members.size(); ++i) SetBufferElement(Members, TElem::U16, static_cast<int64_t>(i), members[i]);

  struct TEntry {
    int32_t Id, Count, Uses;
  };
  std::vector<TEntry> entries;
  for (int32_t i = 0; i < InventoryCount; ++i) {
    // The count is capped before merging. A later copy of the same id only adds to the count, so
    // the first copy's uses are the ones kept.
    TEntry entry{ItemIdAt(i), std::min(ItemCountAt(i), kMaxItemCount), ItemUsesAt(i)};
    if (entry.Id == 0 || entry.Count < 1) continue;
    auto same = std::find_if(entries.begin(), entries.end(), [&](const TEntry& e) { return e.Id == entry.Id; });
    // Example: id 5 with 60 and again with 50 becomes one entry of min(kMaxItemCount, 110).
    if (same != entries.end()) same->Count = std::min(kMaxItemCount, same->Count + entry.Count);
    else entries.push_back(entry);
  }
  // Sorting by id restores the ascending order that GainItem's insertion point relies on.
  std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) { return a.Id < b.Id; });
  InventoryCount = static_cast<int32_t>(entries.size());
  ItemIds.assign(entries.size() * 2, 0);
  ItemCounts.assign(entries.size(), 0);
  ItemUses.assign(entries.size(), 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    SetBufferElement(ItemIds, TElem::U16, static_cast<int64_t>(i), entries[i].Id);
    ItemCounts[i] = static_cast<uint8_t>(entries[i].Count);
    ItemUses[i] = static_cast<uint8_t>(entries[i].Uses);
  }

  // Gold and the timer are clamped into their ranges. The faces are reloaded to match the rebuilt
  // member list.
  Gold = std::clamp(Gold, 0, kMaxGold);
  Timer = std::clamp(Timer, 0, kMaxTimer);
  Victories = 0;
  LoadFaces();
}

const TQelDataBase& TQelgPartyInfo::DataBase() const { return game_.Services.DataBase; }

// ---- Members ----

int32_t TQelgPartyInfo::MemberId(int index) const {
  // Out of range gives 0, the id no member has.
  if (index < 0 || index >= MemberCount) return 0;
  return BufferElement(Members, TElem::U16, index, 0);
}

TQelgPlayerItem* TQelgPartyInfo::Member(int index) const {
  if (index < 0 || index >= MemberCount) return nullptr;
  // This is null only for an index out of range; otherwise it points at the actor state for the
  // stored id.
  return &game_.Actors.Actor(MemberId(index));
}

bool TQelgPartyInfo::IsMember(int32_t actorId) const {
  for (int i = 0; i < MemberCount; ++i)
    if (MemberId(i) == actorId) return true;
  return false;
}

void TQelgPartyInfo::AddMember(int32_t actorId) {
  if (MemberCount >= kMaxMembers || IsMember(actorId)) return;
  // Only actors the game holds a state for can join; any other id would fail at every use.
  if (!game_.Actors.FindById(actorId)) return;
  // The buffer grows by two bytes, and the new member's face is loaded into the next slot.
  Members.resize(static_cast<size_t>(MemberCount) * 2 + 2);
  SetBufferElement(Members, TElem::U16, MemberCount, actorId);
  ++MemberCount;
  LoadFace(MemberCount - 1);
}

void TQelgPartyInfo::RemoveMember(int32_t actorId) {
  for (int i = 0; i < MemberCount; ++i) {
    if (MemberId(i) != actorId) continue;
    // Only the first matching member is removed. The faces after it are reloaded one position
    // down, and the now-unused last sheet is released.
    Members.erase(Members.begin() + i * 2, Members.begin() + i * 2 + 2);
    --MemberCount;
    for (int moved = i; moved < MemberCount; ++moved) LoadFace(moved);
    FaceSheets[static_cast<size_t>(MemberCount)].Release();
    return;
  }
}

void TQelgPartyInfo::LoadFace(int index) {
  if (index < 0 || index >= kMaxMembers) return;
  auto& sheet = FaceSheets[static_cast<size_t>(index)];
  const TQelgPlayerItem* member = Member(index);
  std::string name = member ? member->GetFaceName() : std::string();
  if (name.empty()) {
    sheet.Release();
    return;
  }
  // A face index below 0 would point before the picture.
  int32_t face = std::max(0, member->GetFaceIndex());
  sheet.SetSize(kFaceSize, kFaceSize);
  // The faces are a cache for the menu; a missing picture leaves the position blank.
  sheet.LoadFromFile(game_.Services.Project.FindFile(name, kFaceSetFolder, kPictureExtensions),
                     TPoint{(face % 4) * kFaceSize, (face / 4) * kFaceSize}, false);
}

void TQelgPartyInfo::LoadFaces() {
  for (int i = 0; i < kMaxMembers; ++i) LoadFace(i);
}

// ---- Inventory ----

int32_t TQelgPartyInfo::ItemIdAt(int64_t index) const {
  // An index out of range reads as 0 here, and the same holds for the count and uses readers
  // below.
  return index >= 0 && index < InventoryCount ? BufferElement(ItemIds, TElem::U16, index, 0) : 0;
}
int32_t TQelgPartyInfo::ItemCountAt(int64_t index) const {
  return index >= 0 && index < InventoryCount ? BufferElement(ItemCounts, TElem::U8, index, 0) : 0;
}
int32_t TQelgPartyInfo::ItemUsesAt(int64_t index) const {
  return index >= 0 && index < InventoryCount ? BufferElement(ItemUses, TElem::U8, index, 0) : 0;
}

int64_t TQelgPartyInfo::FindItem(int32_t itemId) const {
  for (int32_t i = 0; i < InventoryCount; ++i)
    if (ItemIdAt(i) == itemId) return i;
  // -1 means the id has no entry.
  return -1;
}

int32_t TQelgPartyInfo::ItemCount(int32_t itemId) const {
  int64_t at = FindItem(itemId);
  return at < 0 ? 0 : ItemCountAt(at);
}

void TQelgPartyInfo::GainItem(int32_t itemId, int64_t n) {
  // The id must be within the database and fit in 16 bits, and n must be positive. Otherwise
  // nothing changes.
  if (itemId < 1 || itemId > DataBase().Items.Count() || itemId > 0xFFFF || n <= 0) return;
  if (int64_t at = FindItem(itemId); at >= 0) {
    // An existing entry only gains count, capped at kMaxItemCount; its uses are kept.
    ItemCounts[static_cast<size_t>(at)] = static_cast<uint8_t>(std::min<int64_t>(kMaxItemCount, ItemCountAt(at) + ClampAmount(n)));
    return;
  }
  int32_t at = 0;
  while (at < InventoryCount && ItemIdAt(at) < itemId) ++at;
  // The id is stored low byte first. Example: 300 is stored as {44, 1}.
  uint8_t id[2] = {static_cast<uint8_t>(itemId & 0xFF), static_cast<uint8_t>(itemId >> 8)};
  ItemIds.insert(ItemIds.begin() + at * 2, id, id + 2);
  ItemCounts.insert(ItemCounts.begin() + at, static_cast<uint8_t>(std::min<int64_t>(kMaxItemCount, n)));
  ItemUses.insert(ItemUses.begin() + at, uint8_t{0});
  ++InventoryCount;
}

void TQelgPartyInfo::RemoveEntry(int64_t index) {
  // All three buffers are cut at the same index so they stay in step.
  ItemIds.erase(ItemIds.begin() + index * 2, ItemIds.begin() + index * 2 + 2);
  ItemCounts.erase(ItemCounts.begin() + index);
  ItemUses.erase(ItemUses.begin() + index);
  --InventoryCount;
}

void TQelgPartyInfo::LoseItem(int32_t itemId, int64_t n) {
  int64_t at = FindItem(itemId);
  if (n <= 0 || at < 0) return;
  // The count stops at 0. Any loss clears the use counter, and an entry at 0 is removed.
  int64_t count = std::max<int64_t>(0, ItemCountAt(at) - ClampAmount(n));
  ItemCounts[static_cast<size_t>(at)] = static_cast<uint8_t>(count);
  ItemUses[static_cast<size_t>(at)] = 0;
  if (count == 0) RemoveEntry(at);
}

void TQelgPartyInfo::UseItem(int32_t itemId) {
  const auto* item = DataBase().Items.FindById(itemId);
  int64_t at = FindItem(itemId);
  if (!item || item->Uses <= 0 || at < 0) return;
  // Example: an item of 3 uses counts 1, then 2, and the third use reaches 3 and loses one copy.
  // LoseItem clears the counter for the next copy. An item whose Uses is 0 or less never counts.
  int32_t uses = ItemUsesAt(at) + 1;
  ItemUses[static_cast<size_t>(at)] = static_cast<uint8_t>(std::min(uses, 255));
  // An item of more than 255 uses is spent when its counter is full.
  if (uses >= std::min(item->Uses, 255)) LoseItem(itemId, 1);
}

int32_t TQelgPartyInfo::EquippedCount(int32_t itemId) const {
  int32_t count = 0;
  // Every slot holding the id counts, so one actor with the item in two slots adds 2.
  for (int i = 0; i < MemberCount; ++i)
    if (const auto* member = Member(i))
      for (int slot = 0; slot < TQelgPlayerItem::kSlotCount; ++slot)
        if (member->EquipmentAt(slot) == itemId) ++count;
  return count;
}

bool TQelgPartyInfo::ItemUsableNow(int32_t itemId) const {
  if (itemId == 0) return false;
  const auto* item = DataBase().Items.FindById(itemId);
  if (!item) return false;
  // A skill is looked up only for special items, and only special items read it.
  const TQelSkillItem* skill =
      item->ItemType == TQelItemItem::kSpecial ? DataBase().Skills.FindById(item->SkillId) : nullptr;
  // A menu case that breaks instead of returning falls through to the battle check. That check
  // answers only inside a battle, so outside one the result is false.
  if (game_.System.InScene(TSceneId::Menu)) {
    switch (item->ItemType) {
      case TQelItemItem::kMedicine:
      case TQelItemItem::kBook:
      case TQelItemItem::kSeed: return true;
      case TQelItemItem::kSwitch:
        if (item->UsableOnField) return true;
        break;
      case TQelItemItem::kSpecial: {
        if (!skill) return false;
        switch (skill->SkillType) {
          case 1: return game_.MenuTeleportUsable();
          case 2: return game_.MenuEscapeUsable();
          case 3: return skill->UsableOnField != 0;
          case 0: {
            // A scope of 1 or less never passes in the menu. Otherwise some member must be allowed
            // the item and able to act, and the skill must touch HP, MP or at least one condition.
            if (skill->Scope <= 1) return false;
            bool someoneCan = false;
            for (int i = 0; i < MemberCount; ++i)
              if (const auto* member = Member(i))
                someoneCan = someoneCan || (item->ActorCanUse(member->Id) && member->CanAct());
            if (!someoneCan) return false;
            if (skill->AffectHP || skill->AffectMP) return true;
            for (const auto& condition : DataBase().Conditions)
              if (skill->HasCondition(condition.Id)) return true;
            return false;
          }
          default: break;
        }
        break;
      }
      default: break;
    }
  }
  if (game_.System.InScene(TSceneId::Battle)) {
    switch (item->ItemType) {
      case TQelItemItem::kMedicine: return item->MapOnly == 0;
      case TQelItemItem::kSwitch: return item->UsableInBattle != 0;
      case TQelItemItem::kSpecial:
        return skill && (skill->SkillType == 0 || (skill->SkillType == 3 && skill->UsableInBattle != 0));
      default: return false;
    }
  }
  return false;
}

// ---- Gold and timer ----

void TQelgPartyInfo::GainGold(int64_t n) { Gold = ClampTo(int64_t{Gold} + ClampAmount(n), 0, kMaxGold); }
// Both gold changes work in 64 bits and then clamp into 0..kMaxGold, so a large amount saturates
// instead of wrapping.
void TQelgPartyInfo::LoseGold(int64_t n) { Gold = ClampTo(int64_t{Gold} - ClampAmount(n), 0, kMaxGold); }

void TQelgPartyInfo::SetTimer(int64_t seconds) {
  // Seconds from a script are clamped before the multiplication can overflow.
  int64_t frames = std::clamp<int64_t>(seconds, -1, kMaxTimer) * 60 + 59;
  Timer = ClampTo(frames, 0, kMaxTimer);
}

void TQelgPartyInfo::StartTimer(bool visible, bool inBattle) {
  TimerActive = 1;
  TimerVisible = visible ? 1 : 0;
  TimerInBattle = inBattle ? 1 : 0;
}

void TQelgPartyInfo::StopTimer() { TimerActive = TimerVisible = TimerInBattle = 0; }

bool TQelgPartyInfo::TickTimer() {
  // Example: a Timer of 660 ticks to 659, and 659 % 60 is 59, so it reports a changed second. The
  // timer stops once TimerSeconds() reaches 0.
  if (!TimerActive || Timer <= 0) return false;
  --Timer;
  bool secondChanged = Timer % 60 == 59;
  if (TimerSeconds() == 0) StopTimer();
  return secondChanged;
}

bool TQelgPartyInfo::IsTurn(int64_t interval, int64_t start) const {
  // Example: an interval of 3 and a start of 2 match turns 2, 5 and 8. An interval of 0 matches
  // only the start turn itself.
  interval = ClampAmount(interval);
  start = ClampAmount(start);
  if (interval == 0) return Turns == start;
  return Turns >= start && Turns % interval == start % interval;
}

// ---- Party figures ----

int32_t TQelgPartyInfo::AverageAgility() const {
  int64_t sum = 0;
  int count = 0;
  for (int i = 0; i < MemberCount; ++i)
    if (const auto* member = Member(i)) {
      sum += member->Agility();
      ++count;
    }
  // Integer division truncates, and an average of 0 (including an empty party) is reported as 1.
  // AverageLevel below does the same.
  int64_t average = count == 0 ? 0 : sum / count;
  return average == 0 ? 1 : static_cast<int32_t>(average);
}

int32_t TQelgPartyInfo::AverageLevel() const {
  int64_t sum = 0;
  int count = 0;
  for (int i = 0; i < MemberCount; ++i)
    if (const auto* member = Member(i)) {
      sum += member->Level;
      ++count;
    }
  int64_t average = count == 0 ? 0 : sum / count;
  return average == 0 ? 1 : static_cast<int32_t>(average);
}

int32_t TQelgPartyInfo::Fatigue() const {
  double hp = 0, maxHP = 0, mp = 0, maxMP = 0;
  for (int i = 0; i < MemberCount; ++i)
    if (const auto* member = Member(i)) {
      hp += member->HP;
      maxHP += member->MaxHP();
      mp += member->MP;
      maxMP += member->MaxMP();
    }
  // Nobody to be tired: an empty party counts as rested instead of dividing by zero.
  if (maxHP <= 0) return 0;
  // HP weighs twice as much as MP. Example: HP 50/100 and MP 0/50 give trunc((1 + 0) × 100 / 3) =
  // 33, so the fatigue is 67. A maximum MP of 0 is divided as 1.
  double fatigue = 100 - std::trunc((hp / maxHP * 2 + mp / std::max(maxMP, 1.0)) * 100 / 3);
  return static_cast<int32_t>(std::clamp(fatigue, 0.0, 100.0));
}

bool TQelgPartyInfo::AnyCommandable() const {
  // This is true as soon as one present member can take commands, and false for an empty party.
  for (int i = 0; i < MemberCount; ++i)
    if (const auto* member = Member(i); member && member->IsCommandable()) return true;
  return false;
}

}  // namespace kelvast
