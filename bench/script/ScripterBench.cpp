// Interpreter speed: fifty parallel scripts of twenty variable operations per frame, and a map frame of ten thousand lines.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "support/TestGame.h"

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


// One field frame's worth of parallel scripts: 50 interpreters, 21 lines each.
void BM_FiftyParallelScriptsPerFrame(benchmark::State& state) {
  test::TTestGame game;
  std::vector<std::unique_ptr<TQelgRegularScripter>> scripters;
  for (int32_t i = 0; i < 50; ++i) {
    scripters.push_back(std::make_unique<TQelgRegularScripter>(game.Scripts()));
    scripters.back()->Start(i + 1, VariableScript(1 + 5 * i));
  }
  for (auto _ : state)
    for (auto& scripter : scripters) scripter->Update();
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 50 * 21, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FiftyParallelScriptsPerFrame);

// An endless loop on the map interpreter: the frame's limit of lines.
void BM_MapInterpreterFullFrame(benchmark::State& state) {
  test::TTestGame game;
  TQelEventScriptList script;
  script.Add().Code = 12210;
  TQelEventScriptLine& add = script.Add();
  add.Code = 10220;
  add.Indent = 1;
  add.Params = {0, 1, 0, 1, 0, 1};
  TQelEventScriptLine& end = script.Add();
  end.Code = 22210;
  script.Add();
  TQelgScripter& interpreter = game.Scripts().Interpreter;
  interpreter.Start(0, script);
  for (auto _ : state) interpreter.Update();
  state.counters["lines/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * TQelgBaseScripter::kMaxLinesPerFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MapInterpreterFullFrame);

}  // namespace
}  // namespace kelvast
