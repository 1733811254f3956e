// Interpreter speed: fifty parallel scripts of twenty variable operations per frame, and a map frame of ten thousand lines.
#include <benchmark/benchmark.h>

#include <vector>

#include "data/DataBaseObj.h"
#include "script/LGD_Scripter.h"
#include "shell/Globals.h"
#include "shell/LGD_System.h"
#include "shell/Random.h"

namespace kelvast {
namespace {

// Twenty variable operations of mixed operands and operations, then the end line.
TQelEventScriptList VariableScript(int32_t base) {
  TQelEventScriptList script;
  for (int32_t i = 0; i < 20; ++i) {
    TQelEventScriptLine& line = script.Add();
    line.Code = 10220;
    int32_t kind = i % 4 == 3 ? 3 : i % 2;  // constants, variables and random draws
    line.Params = {0, base + i % 5, 0, i % 6, kind, kind == 1 ? base + (i + 1) % 5 : 1 + i, 9};
  }
  script.Add();
  return script;
}

struct TBenchGame {
  TQelgSystem system;
  TBenchGame() {
    DataBase().Reset();
    GameSystem = &system;
    SeedRandom(7);
  }
  ~TBenchGame() { GameSystem = nullptr; }
};

// One field frame's worth of parallel scripts: 50 interpreters, 21 lines each.
void BM_FiftyParallelScriptsPerFrame(benchmark::State& state) {
  TBenchGame game;
  std::vector<TQelgRegularScripter> scripters(50);
  for (size_t i = 0; i < scripters.size(); ++i)
    scripters[i].Start(static_cast<int32_t>(i + 1), VariableScript(static_cast<int32_t>(1 + 5 * i)));
  for (auto _ : state)
    for (auto& scripter : scripters) scripter.Update();
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 50 * 21, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FiftyParallelScriptsPerFrame);

// An endless loop on the map interpreter: the frame's limit of lines.
void BM_MapInterpreterFullFrame(benchmark::State& state) {
  TBenchGame game;
  TQelEventScriptList script;
  script.Add().Code = 12210;
  TQelEventScriptLine& add = script.Add();
  add.Code = 10220;
  add.Indent = 1;
  add.Params = {0, 1, 0, 1, 0, 1};
  TQelEventScriptLine& end = script.Add();
  end.Code = 22210;
  script.Add();
  TQelgScripter interpreter;
  interpreter.Start(0, script);
  for (auto _ : state) interpreter.Update();
  state.counters["lines/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * TQelgBaseScripter::kMaxLinesPerFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MapInterpreterFullFrame);

}  // namespace
}  // namespace kelvast
