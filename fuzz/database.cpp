// Fuzz target of the database reader: reading never fails unsafely, accessors stay inside their
// arrays, and what it reads writes back stably through bytes and JSON.
#include <cstddef>
#include <cstdint>
#include <span>

#include <nlohmann/json.hpp>

#include "data/DataBaseObj.h"
#include "data/Errors.h"

namespace {
void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Ids around the stored arrays' ends and the extremes.
constexpr int32_t kProbeIds[] = {INT32_MIN, -1, 0, 1, 2, 3, 255, 256, 100000, INT32_MAX};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvast;
  TQelDataBase dataBase;
  try {
    dataBase.ReadFromBytes(std::span(data, size));
  } catch (const EStreamReadError&) {
    return 0;
  }

  for (const auto& actor : dataBase.Actors) {
    for (int32_t id : kProbeIds) {
      actor.Curve(id % 8, id);
      actor.InitialEquipmentAt(id);
      actor.ConditionRank(id);
      actor.AttributeRank(id);
    }
  }
  for (const auto& item : dataBase.Items) {
    item.EquipSlot();
    for (int32_t id : kProbeIds) {
      item.ActorCanUse(id);
      item.HasCondition(id);
      item.HasAttribute(id);
    }
  }
  for (const auto& skill : dataBase.Skills)
    for (int32_t id : kProbeIds) {
      skill.HasCondition(id);
      skill.HasAttribute(id);
    }
  for (const auto& monster : dataBase.Monsters)
    for (int32_t id : kProbeIds) {
      monster.ConditionRank(id);
      monster.AttributeRank(id);
    }
  for (const auto& troop : dataBase.Troops)
    for (int32_t id : kProbeIds) troop.CanAppearOn(id);
  for (const auto& chipSet : dataBase.ChipSets)
    for (int32_t tile : {-1, 0, 2999, 3000, 4999, 5143, 9999, 10000, 10143, 65535, INT32_MAX}) {
      chipSet.TerrainOf(tile);
      chipSet.LowerFlags(tile);
      chipSet.UpperFlags(tile);
    }
  for (int32_t id : kProbeIds) dataBase.System.StartPartyEntry(id);
  Check(dataBase.System.StartParty.size() == static_cast<size_t>(dataBase.System.StartPartyCount) * 2);
  for (const auto& event : dataBase.CommonEvents)
    Check(event.ScriptSize == static_cast<int32_t>(event.ScriptData.size()));

  // Values a file cannot keep (troop 0 of an encounter, actor 0 of a condition)
  // settle after one write; from then on bytes and JSON give the same bytes.
  TQelDataBase settled;
  settled.ReadFromBytes(dataBase.WriteToBytes());
  auto bytes = settled.WriteToBytes();
  TQelDataBase again;
  again.ReadFromBytes(bytes);
  Check(again.WriteToBytes() == bytes);
  // JSON holds the decoded scripts, so a number stored in a longer form than needed
  // comes back in the shortest. Files the editor writes use the shortest forms, and for
  // those JSON gives back the same bytes.
  auto throughJson = [](TQelDataBase& from) {
    TQelDataBase to;
    to.FromJson(nlohmann::ordered_json::parse(from.ToJson().dump()));
    return to.WriteToBytes();
  };
  auto shortest = throughJson(settled);
  TQelDataBase reread;
  reread.ReadFromBytes(shortest);
  Check(reread.WriteToBytes() == shortest);
  Check(throughJson(reread) == shortest);
  return 0;
}
