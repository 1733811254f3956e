// Map drawing cost: both tile layers of a full 320 x 240 view with water and autotiles, 200 sprites, and a plain copy of the same pixels for scale.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "data/Project.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_CharSetOrder.h"
#include "graphics/GR_ChipSet.h"
#include "graphics/GR_ChipSetLayers.h"

#include "common/BenchSheets.h"

namespace kelvast {
namespace {

constexpr int32_t kMapSide = 100;
constexpr int32_t kSprites = 200;

struct TScene {
  TQelChipSetItem Record;
  TQelMap Map;
  // The sheets are made in memory; the project is only where a missing one would be looked for.
  TProject Project;
  TQelChipSetGraphic ChipSet{Project};
  TQelCharSetGraphic CharSet{Project};
  TQelTileMapRenderer Renderer;
  TGlimraBoard Board{320, 240};
  std::vector<TQelSprite> Sprites;
  std::vector<TQelSpriteKey> Keys;
  TQelSpriteOrder Order;
  std::array<std::string, 4> SheetNames{"Hero", "Town", "Beasts", "Things"};
  int64_t Frame = 0;

  TScene() {
    std::mt19937 random(3);
    Map.Width = kMapSide;
    Map.Height = kMapSide;
    Map.LowerLayer.Resize(kMapSide, kMapSide);
    Map.UpperLayer.Resize(kMapSide, kMapSide);
    for (int32_t y = 0; y < kMapSide; ++y)
      for (int32_t x = 0; x < kMapSide; ++x) {
        // A third water (every shape and deep mask), a third autotiles, a third plain tiles.
        const uint32_t pick = random() % 3;
        const int32_t lower = pick == 0   ? static_cast<int32_t>(random() % 3000)
                              : pick == 1 ? 4000 + static_cast<int32_t>(random() % 600)
                                          : 5000 + static_cast<int32_t>(random() % 144);
        Map.LowerLayer.SetTileAt(x, y, static_cast<uint16_t>(lower));
        // Half the cells carry an upper tile; the rest the empty one.
        Map.UpperLayer.SetTileAt(x, y, static_cast<uint16_t>(random() % 2 ? 10001 + random() % 143 : 10000));
      }
    for (int32_t t = 1; t < 144; t += 5) Record.UpperPassability[static_cast<size_t>(t)] |= kChipAbove;
    ChipSet.LoadSheet(bench::ChipSetSheet(), "Bench");
    ChipSet.SetTransparent(true);
    ChipSet.ChipSet = &Record;

    for (size_t i = 0; i < SheetNames.size(); ++i)
      CharSet.AddSheet(SheetNames[i], bench::CharSetSheet(static_cast<uint32_t>(10 + i)));
    CharSet.Transparent = true;
    for (int32_t i = 0; i < kSprites; ++i) {
      TQelSprite sprite;
      sprite.SheetName = SheetNames[static_cast<size_t>(i) % SheetNames.size()];
      sprite.SpriteIndex = static_cast<int32_t>(random() % 8);
      sprite.Direction = static_cast<int32_t>(random() % 4);
      sprite.Pattern = static_cast<int32_t>(random() % 4);
      sprite.X = static_cast<int32_t>(random() % 352) - 16;
      sprite.Y = static_cast<int32_t>(random() % 272);
      sprite.Transparency = i % 10 == 0 ? 3 : 0;
      sprite.BushDepth = i % 7 == 0 ? 1 : 0;
      Sprites.push_back(sprite);
      Keys.push_back(TQelSpriteKey{static_cast<int32_t>(random() % 3), sprite.X, sprite.Y, i != 0, i == 0, false});
    }
  }

  TQelTileMapView View() {
    TQelTileMapView view;
    view.Map = &Map;
    view.ChipSet = &Record;
    // Walk diagonally across the map, a pixel a frame, so offsets and cells vary.
    view.ScrollX = static_cast<int32_t>((Frame * 16) % ((kMapSide - 21) * 256));
    view.ScrollY = static_cast<int32_t>((Frame * 16) % ((kMapSide - 16) * 256));
    view.FrameCount = Frame;
    return view;
  }
  void DrawSprites(const std::vector<int32_t>& order) {
    for (int32_t i : order) CharSet.DrawSprite(Board, Sprites[static_cast<size_t>(i)], TQelScreenColor{}, ChipSet, Frame);
  }
  void DrawFrame() {
    Board.Clear();
    const TQelTileMapView view = View();
    Renderer.Prepare(view);
    Renderer.DrawLower(Board, ChipSet);
    Order.Sort(Keys, Renderer.PixelOffset().Y);
    DrawSprites(Order.Below);
    DrawSprites(Order.SameLevel);
    Renderer.DrawUpper(Board, ChipSet);
    DrawSprites(Order.Above);
    DrawSprites(Order.Flying);
    ++Frame;
  }
};

void BM_MapLayers(benchmark::State& state) {
  TScene scene;
  for (auto _ : state) {
    scene.Board.Clear();
    scene.Renderer.Prepare(scene.View());
    scene.Renderer.DrawLower(scene.Board, scene.ChipSet);
    scene.Renderer.DrawUpper(scene.Board, scene.ChipSet);
    ++scene.Frame;
    benchmark::DoNotOptimize(scene.Board.Pixels().data());
  }
}
BENCHMARK(BM_MapLayers)->Unit(benchmark::kMicrosecond);

void BM_Sprites200(benchmark::State& state) {
  TScene scene;
  std::vector<int32_t> all(kSprites);
  for (int32_t i = 0; i < kSprites; ++i) all[static_cast<size_t>(i)] = i;
  for (auto _ : state) {
    scene.DrawSprites(all);
    benchmark::DoNotOptimize(scene.Board.Pixels().data());
  }
}
BENCHMARK(BM_Sprites200)->Unit(benchmark::kMicrosecond);

// The whole map view of one frame: clear, ground pass, sorted sprites, star pass.
void BM_FullMapFrame(benchmark::State& state) {
  TScene scene;
  for (auto _ : state) {
    scene.DrawFrame();
    benchmark::DoNotOptimize(scene.Board.Pixels().data());
  }
}
BENCHMARK(BM_FullMapFrame)->Unit(benchmark::kMicrosecond);

// For scale: one plain copy of the 320 x 240 board.
void BM_PlainBoardCopy(benchmark::State& state) {
  TGlimraBoard source(320, 240), target(320, 240);
  source.FillRect(source.BoundsRect(), RgbColor(10, 20, 30));
  for (auto _ : state) {
    target.CopyFrom(0, 0, source, source.BoundsRect());
    benchmark::DoNotOptimize(target.Pixels().data());
  }
}
BENCHMARK(BM_PlainBoardCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvast
