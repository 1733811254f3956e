// Fuzz target of the map file reader: reading never fails unsafely, and what it reads writes back stably.
#include <cstddef>
#include <cstdint>
#include <span>

#include <nlohmann/json.hpp>

#include "data/CatalogJson.h"
#include "data/Errors.h"
#include "data/LD_Map.h"

namespace {
void Check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvast;
  TQelMap map;
  try {
    map.ReadFromBytes(std::span(data, size));
  } catch (const EStreamReadError&) {
    return 0;
  }
  Check(map.LowerLayer.Tiles.size() == static_cast<size_t>(map.Width) * static_cast<size_t>(map.Height));
  Check(map.UpperLayer.Tiles.size() == map.LowerLayer.Tiles.size());
  for (int32_t d : {-1, 0, 1})
    map.LowerLayer.TileAt(d * map.Width + d, d * map.Height - d);
  for (const auto& event : map.Events)
    for (const auto& page : event.Pages) Check(page.ScriptSize == static_cast<int32_t>(page.ScriptData.size()));

  // Values a file cannot keep (actor 0 of a condition) settle after one write;
  // from then on reading and writing, through bytes or JSON, gives the same bytes.
  TQelMap settled;
  settled.ReadFromBytes(map.WriteToBytes());
  auto bytes = settled.WriteToBytes();
  TQelMap again;
  again.ReadFromBytes(bytes);
  Check(again.WriteToBytes() == bytes);
  // JSON holds the decoded routes and scripts, so a number stored in a longer form than
  // needed comes back in the shortest. Files the editor writes use the shortest forms, and
  // for those JSON gives back the same bytes.
  if (settled.LowerLayer.Tiles.size() <= 100000) {
    auto throughJson = [](TQelMap& from) {
      TQelMap to;
      RecordFromJson(to, nlohmann::ordered_json::parse(RecordToJson(from).dump()));
      return to.WriteToBytes();
    };
    auto shortest = throughJson(settled);
    TQelMap reread;
    reread.ReadFromBytes(shortest);
    Check(reread.WriteToBytes() == shortest);
    Check(throughJson(reread) == shortest);
  }
  return 0;
}
