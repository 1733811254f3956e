// One world step of a 500 x 500 map with 200 events walking at random, against the 16.7 ms frame budget.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "support/TestGame.h"

namespace kelvast {
namespace {

constexpr int32_t kSide = 500;
constexpr int32_t kEvents = 200;

void BM_WorldStep(benchmark::State& state) {
  test::TTestGame game("", 1);
  game.DataBase.ChipSets.Obtain(1).LowerPassability[18 + 2] = 0;  // tile 5002 blocks
  TQelMapTree& tree = game.MapTree;
  tree.Obtain(0);
  tree.Obtain(1).EncounterSteps = 0;
  TQelMap& map = game.MapData;
  map.Width = map.Height = kSide;
  map.LowerLayer.Resize(kSide, kSide);
  map.UpperLayer.Resize(kSide, kSide);
  std::fill(map.LowerLayer.Tiles.begin(), map.LowerLayer.Tiles.end(), uint16_t{5000});
  std::fill(map.UpperLayer.Tiles.begin(), map.UpperLayer.Tiles.end(), uint16_t{10000});
  // Scattered rocks, so some steps are refused.
  for (int32_t i = 0; i < kSide * kSide / 50; ++i)
    map.LowerLayer.SetTileAt((i * 7919) % kSide, (i * 104729) % kSide, 5002);
  // The events crowd the screen around the party, where collisions happen.
  for (int32_t id = 1; id <= kEvents; ++id) {
    auto& event = map.Events.Obtain(id);
    event.X = 240 + (id * 13) % 20;
    event.Y = 243 + (id * 7) % 15;
    auto& page = event.Pages.Obtain(1);
    page.MoveType = 1;
    page.MoveFrequency = 1 + id % 8;
    page.MoveSpeed = 1 + id % 6;
    page.Layer = 1;
    page.SpriteName = "Walker";
  }
  game.Game.Reset();
  TQelgMap& gameMap = game.World().Map;
  TQelgParty& party = game.World().PartyCharacter;
  gameMap.MapLoader = [&](int32_t id) { map.Id = id; };
  party.SetPosition(1, 250, 250);

  for (auto _ : state) {
    gameMap.UpdateCharacters();
    benchmark::DoNotOptimize(gameMap.Events.Items(0)->X);
  }
  state.counters["us_per_step"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // How many such steps fit in one 16.7 ms frame.
  state.counters["steps_per_frame_budget"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WorldStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvast
