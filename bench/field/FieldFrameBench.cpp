// One field frame as the player runs it: the field scene's world step and its full draw of a 500 x 500 map with 200 random walkers on screen, against the 16.7 ms frame budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>

#include <time.h>

#include "data/LD_ChipSet.h"
#include "graphics/GR_ChipSet.h"
#include "scenes/LS_Field.h"
#include "scenes/Scenes.h"
#include "support/TestGame.h"

#include "common/BenchSheets.h"

namespace kelvast {
namespace {

constexpr int32_t kSide = 500;
constexpr int32_t kEvents = 200;
constexpr int32_t kPartyX = 250, kPartyY = 250;
const std::array<std::string, 4> kSheetNames{"Hero", "Town", "Beasts", "Things"};

// The game a field frame plays on, with the real field scene.
struct TFieldWorld {
  test::TTestGame Game{"", 1};
  TScenes Scenes{Game.Game, Game.Flags};
  TGlimraDraw& Display = Game.Display;
  TQelMap& Map = Game.MapData;
  TQelgSystem& System = Game.System();
  TQelgMap& GameMap = Game.World().Map;
  TQelgParty& Party = Game.World().PartyCharacter;
  TQelFieldScene& Field = Scenes.Field();

  TFieldWorld() {
    auto& chipSet = Game.DataBase.ChipSets.Obtain(1);
    chipSet.LowerPassability[18 + 2] = 0;  // plain tile 5002 blocks
    for (int32_t t = 1; t < 144; t += 5) chipSet.UpperPassability[static_cast<size_t>(t)] |= kChipAbove;
    Game.MapTree.Obtain(0);
    Game.MapTree.Obtain(1).EncounterSteps = 0;
    BuildMap();
    Game.Game.Reset();
    // The pictures are in memory: the sheets under the pages' names, the chipset's under its own record.
    for (size_t i = 0; i < kSheetNames.size(); ++i)
      Field.CharSetGraphic.AddSheet(kSheetNames[i], bench::CharSetSheet(static_cast<uint32_t>(10 + i)));
    GameMap.MapLoader = [this](int32_t id) { Map.Id = id; };
    Party.SetPosition(1, kPartyX, kPartyY);
    Field.ChipSetGraphic.LoadSheet(bench::ChipSetSheet(), "Bench");
    Field.ChipSetGraphic.ChipSet = GameMap.ChipSet;
    Display.Board.Brightness = 100;
  }

  // A third water (every shape), a third autotiles, a third plain tiles with scattered rocks; half the
  // cells carry an upper tile. The 200 walkers fill two thirds of the screen around the party.
  void BuildMap() {
    std::mt19937 random(3);
    Map.Width = Map.Height = kSide;
    Map.ChipSetId = 1;
    Map.LowerLayer.Resize(kSide, kSide);
    Map.UpperLayer.Resize(kSide, kSide);
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x) {
        const uint32_t pick = random() % 3;
        const int32_t lower = pick == 0   ? static_cast<int32_t>(random() % 3000)
                              : pick == 1 ? 4000 + static_cast<int32_t>(random() % 600)
                                          : (random() % 10 == 0 ? 5002 : 5000);
        Map.LowerLayer.SetTileAt(x, y, static_cast<uint16_t>(lower));
        Map.UpperLayer.SetTileAt(x, y, static_cast<uint16_t>(random() % 2 ? 10001 + random() % 143 : 10000));
      }
    // The screen around the party is plain ground fenced by rocks just outside the view, so
    // every walker stays in the picture (the worst case for the draw).
    for (int32_t y = kPartyY - 8; y <= kPartyY + 8; ++y)
      for (int32_t x = kPartyX - 10; x <= kPartyX + 11; ++x) {
        const bool fence = y == kPartyY - 8 || y == kPartyY + 8 || x == kPartyX - 10 || x == kPartyX + 11;
        Map.LowerLayer.SetTileAt(x, y, fence ? 5002 : 5000);
        if (fence) Map.UpperLayer.SetTileAt(x, y, 10000);  // an upper tile would decide the passage
      }
    int32_t placed = 0;
    for (int32_t cell = 0; placed < kEvents; ++cell) {
      const int32_t x = kPartyX - 9 + cell % 20, y = kPartyY - 7 + cell / 20;
      if (x == kPartyX && y == kPartyY) continue;
      const int32_t id = ++placed;
      auto& event = Map.Events.Obtain(id);
      event.X = x;
      event.Y = y;
      auto& page = event.Pages.Obtain(1);
      page.MoveType = 1;
      page.MoveFrequency = 1 + id % 8;
      page.MoveSpeed = 1 + id % 6;
      page.Layer = static_cast<uint8_t>(id % 10 == 0 ? 0 : 1);
      page.SpriteName = kSheetNames[static_cast<size_t>(id) % kSheetNames.size()];
      page.SpriteIndex = id % 8;
      page.Translucent = id % 10 == 0;
    }
  }

  // Characters the draw passes take: every walker should still be in view.
  int32_t OnScreen() {
    int32_t count = 0;
    for (int32_t i = 0; i < GameMap.CharacterCount(); ++i)
      if (const TQelgCharacter* character = GameMap.CharacterAt(i); character != nullptr && character->IsOnScreen()) ++count;
    return count;
  }

  void Step() {
    System.FrameCount += 1;
    Field.StepWorld();
  }
};

// The processor time of this thread in microseconds: on a shared machine the wall clock counts other work too.
double ThreadMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Microseconds per frame on one core, and the frame as a multiple of the 16.7 ms budget (0.018 is 300 us).
void ReportPerFrame(benchmark::State& state, double startMicroseconds) {
  const double perFrame = (ThreadMicroseconds() - startMicroseconds) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["us_per_frame"] = perFrame;
  state.counters["of_budget"] = perFrame / (1e6 / 60.0);
}

// The figure: one world step and one full draw, as a field frame of the main loop.
void BM_FieldFrame(benchmark::State& state) {
  TFieldWorld world;
  const double start = ThreadMicroseconds();
  for (auto _ : state) {
    world.Step();
    world.Field.Draw();
    benchmark::DoNotOptimize(world.Display.Board.Pixels().data());
  }
  ReportPerFrame(state, start);
  state.counters["on_screen"] = world.OnScreen();
}
BENCHMARK(BM_FieldFrame)->Unit(benchmark::kMicrosecond);

// Its two halves on the same world, to see where the time goes.
void BM_FieldStepOnly(benchmark::State& state) {
  TFieldWorld world;
  const double start = ThreadMicroseconds();
  for (auto _ : state) {
    world.Step();
    benchmark::DoNotOptimize(world.GameMap.Events.Items(0)->X);
  }
  ReportPerFrame(state, start);
}
BENCHMARK(BM_FieldStepOnly)->Unit(benchmark::kMicrosecond);

void BM_FieldDrawOnly(benchmark::State& state) {
  TFieldWorld world;
  for (int frame = 0; frame < 120; ++frame) world.Step();  // the walkers spread out first
  const double start = ThreadMicroseconds();
  for (auto _ : state) {
    world.System.FrameCount += 1;  // the water and animated tiles move on
    world.Field.Draw();
    benchmark::DoNotOptimize(world.Display.Board.Pixels().data());
  }
  ReportPerFrame(state, start);
}
BENCHMARK(BM_FieldDrawOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvast
