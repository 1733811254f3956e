// Parsing speed of the data files: a database of 5,000 records in every list and a 500 x 500 map, in MB/s.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/Catalog.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"

namespace kelvast {
namespace {

constexpr int32_t kRecords = 5000;

// A script of the usual kinds of lines: messages, switch and variable changes, a branch.
std::vector<TQelEventScriptLine> SampleScript(int32_t seed) {
  std::vector<TQelEventScriptLine> lines;
  for (int32_t i = 0; i < 6; ++i) {
    lines.push_back({101, 0, "Line " + std::to_string(seed + i) + " of a message window", {}});
    lines.push_back({111, 0, "", {1, seed % 500 + 1, seed % 500 + 1, 0, 0, i}});
    lines.push_back({112, 1, "", {seed % 20, 1, 0, 5, seed}});
  }
  lines.push_back({0, 0, "", {}});
  return lines;
}

// Gives a record what a real game's record holds: a name and texts, numbers
// away from their defaults, a few flags, filled per-id arrays, and nested lists
// of a few items (their own fields filled the same way).
void FillLikeAGame(TCatalogBaseItem& record, int32_t seed, int depth) {
  const TFieldTable& table = record.Fields();
  for (const TFieldDef& f : table.Fields()) {
    if (f.IsCount || f.FromJson) continue;
    switch (f.Kind) {
      case ckInteger: {
        int32_t base = f.IntDefault == TFieldDef::kNoDefault ? f.ResetInt : f.IntDefault;
        if ((seed + f.Id) % 3 != 0) f.SetInt(record, base + (seed * 7 + f.Id) % 300);
        break;
      }
      case ckFlag:
        if ((seed + f.Id) % 4 == 0) f.SetInt(record, f.IntDefault ? 0 : 1);
        break;
      case ckString: *f.Str(record) = std::string(f.Name) + " " + std::to_string(seed); break;
      case ckBuffer:
        if (const TFieldDef* count = table.Find(f.CountId)) {
          int32_t n = 8 + seed % 8;
          auto* buffer = f.Buf(record);
          buffer->assign(static_cast<size_t>(n * ElemWidth(f.Elem)), static_cast<uint8_t>(1 + seed % 3));
          count->SetInt(record, n);
        }
        break;
      case ckList:
        if (depth < 3) {
          TCatalog& list = *f.List(record);
          list.Clear();
          for (int32_t id = 1; id <= 3; ++id) FillLikeAGame(list.ObtainItem(id), seed + id, depth + 1);
        }
        break;
      case ckRecord: FillLikeAGame(*f.Record(record), seed, depth + 1); break;
      default: break;
    }
  }
  if (auto* page = dynamic_cast<TQelBaseEventPageItem*>(&record)) {
    page->Script.Lines = SampleScript(seed);
    page->ScriptData = page->Script.Encode();
  }
  record.FinishLoad();
}

std::vector<uint8_t> SampleDataBase() {
  TQelDataBase dataBase;
  for (TCatalog* list : std::initializer_list<TCatalog*>{
           &dataBase.Actors, &dataBase.Skills, &dataBase.Items, &dataBase.Monsters, &dataBase.Troops,
           &dataBase.Terrains, &dataBase.Attributes, &dataBase.Conditions, &dataBase.Animations, &dataBase.ChipSets,
           &dataBase.SwitchNames, &dataBase.VariableNames, &dataBase.CommonEvents}) {
    list->Clear();
    for (int32_t id = 1; id <= kRecords; ++id) FillLikeAGame(list->ObtainItem(id), id, 0);
  }
  FillLikeAGame(dataBase.Vocabulary, 1, 0);
  FillLikeAGame(dataBase.System, 1, 0);
  return dataBase.WriteToBytes();
}

std::vector<uint8_t> SampleMap() {
  TQelMap map;
  map.Width = 500;
  map.Height = 500;
  map.FinishLoad();
  for (size_t i = 0; i < map.LowerLayer.Tiles.size(); ++i) {
    map.LowerLayer.Tiles[i] = static_cast<uint16_t>(i % 7 == 0 ? 4000 + i % 50 : 5000 + i % 144);
    map.UpperLayer.Tiles[i] = static_cast<uint16_t>(i % 11 == 0 ? 10001 + i % 143 : 10000);
  }
  for (int32_t id = 1; id <= 300; ++id) {
    TQelEventItem& event = map.Events.Obtain(id);
    FillLikeAGame(event, id, 1);
    event.X = id % 500;
    event.Y = id / 2;
  }
  return map.WriteToBytes();
}

void BM_ReadDataBase(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = SampleDataBase();
  // Each pass reads into a new database, as the game's first load does; making
  // the reset database and freeing the loaded one are not counted.
  for (auto _ : state) {
    state.PauseTiming();
    auto dataBase = std::make_unique<TQelDataBase>();
    state.ResumeTiming();
    dataBase->ReadFromBytes(bytes);
    benchmark::DoNotOptimize(dataBase->Actors.Count());
    state.PauseTiming();
    dataBase.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_ReadDataBase)->Unit(benchmark::kMillisecond);

void BM_ReadMap500x500(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = SampleMap();
  TQelMap map;
  for (auto _ : state) {
    map.ReadFromBytes(bytes);
    benchmark::DoNotOptimize(map.LowerLayer.Tiles.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_ReadMap500x500)->Unit(benchmark::kMillisecond);

// Writing, for comparison: the tool and the editor's side.
void BM_WriteDataBase(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = SampleDataBase();
  TQelDataBase dataBase;
  dataBase.ReadFromBytes(bytes);
  for (auto _ : state) benchmark::DoNotOptimize(dataBase.WriteToBytes().size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_WriteDataBase)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvast
