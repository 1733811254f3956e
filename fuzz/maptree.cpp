// Fuzz target of the map tree reader: reading never fails unsafely, walks end, and what it reads writes back stably.
#include <cstddef>
#include <cstdint>
#include <span>

#include <nlohmann/json.hpp>

#include "data/Errors.h"
#include "data/LD_MapTree.h"

namespace {
void Check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvast;
  TQelMapTree tree;
  try {
    tree.ReadFromBytes(std::span(data, size));
  } catch (const EKelvastError&) {
    Check(tree.Count() == 0 && tree.TreeOrder.empty());
    return 0;
  }
  // Every inherited setting of every item ends, with a decision, none, or "Invalid Map" for a missing parent.
  for (const auto& item : tree) {
    for (auto setting : {TMapSetting::Music, TMapSetting::Backdrop, TMapSetting::Teleport, TMapSetting::Escape,
                         TMapSetting::Save}) {
      try {
        tree.PermissionOf(item.Id, setting);
      } catch (const ELookupError&) {
      }
    }
    tree.EncounterTroops(item.Id, item.AreaRect[0], item.AreaRect[1]);
  }

  // An encounter of troop 0 cannot be kept by a file and settles after one write;
  // from then on reading and writing, through bytes or JSON, gives the same bytes.
  TQelMapTree settled;
  settled.ReadFromBytes(tree.WriteToBytes());
  auto bytes = settled.WriteToBytes();
  TQelMapTree again;
  again.ReadFromBytes(bytes);
  Check(again.WriteToBytes() == bytes);
  TQelMapTree built;
  built.FromJson(nlohmann::ordered_json::parse(settled.ToJson().dump()));
  Check(built.WriteToBytes() == bytes);
  return 0;
}
