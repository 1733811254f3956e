// The per-frame cost of the composed transitions, against a plain copy of the same screen.
#include <benchmark/benchmark.h>

#include "graphics/GlimraSheet.h"
#include "scenes/LS_Base.h"
#include "state/Random.h"

namespace kelvast {
namespace {

// Both pictures get distinct computed patterns, so a transition mixing them reads different values
// from each; values wrap into uint16_t, e.g. (319, 239) gives 319*7 + 239*13 = 5340.
struct TPictures {
  TPictures() : oldPicture(320, 240), newPicture(320, 240), screen(320, 240) {
    for (int32_t y = 0; y < 240; ++y) {
      for (int32_t x = 0; x < 320; ++x) {
        oldPicture.ScanLine(y)[x] = static_cast<uint16_t>(x * 7 + y * 13);
        // Multiplication binds tighter than ^, so this is (x*3) ^ (y*5).
        newPicture.ScanLine(y)[x] = static_cast<uint16_t>(x * 3 ^ y * 5);
      }
    }
  }
  TGlimraBoard oldPicture, newPicture, screen;
};

// The reference: one full-screen board copy.
void BM_PlainCopy(benchmark::State& state) {
  TPictures p;
  for (auto _ : state) {
    // Copies the whole new picture every iteration; the transition timings are read against this.
    p.screen.CopyFrom(0, 0, p.newPicture, p.newPicture.BoundsRect());
    benchmark::DoNotOptimize(p.screen.Pixels().data());
  }
}
BENCHMARK(BM_PlainCopy);

void BM_CrossFadeFrame(benchmark::State& state) {
  TPictures p;
  int32_t i = 0;
  for (auto _ : state) {
    CrossFade(p.screen, p.oldPicture, p.newPicture, i);
    // Cycles the step through 0..40, so the timing averages over every step rather than one.
    i = (i + 1) % 41;
    benchmark::DoNotOptimize(p.screen.Pixels().data());
  }
}
BENCHMARK(BM_CrossFadeFrame);

void BM_MosaicFrame(benchmark::State& state) {
  TPictures p;
  int32_t a = 1;
  for (auto _ : state) {
    Mosaic(p.screen, p.newPicture, a, a / 2);
    // Runs 1..41 and wraps, since 41 % 41 + 1 = 1; the second Mosaic argument then spans 0..20.
    a = a % 41 + 1;
    benchmark::DoNotOptimize(p.screen.Pixels().data());
  }
}
BENCHMARK(BM_MosaicFrame);

void BM_WaveFrame(benchmark::State& state) {
  TPictures p;
  int32_t a = 1;
  for (auto _ : state) {
    Wave(p.screen, p.newPicture, a);
    a = a % 41 + 1;
    benchmark::DoNotOptimize(p.screen.Pixels().data());
  }
}
BENCHMARK(BM_WaveFrame);

void BM_ZoomFrame(benchmark::State& state) {
  TPictures p;
  TRandom random;
  // Built once outside the loop, so only Compose is timed; i below cycles 1..40, since 40 % 40 + 1
  // = 1.
  TTransitionFrames frames(TTransitionMode::Showing, kTransitionZoom, p.oldPicture, p.newPicture, {100, 80}, random);
  int32_t i = 1;
  for (auto _ : state) {
    frames.Compose(p.screen, i);
    i = i % 40 + 1;
    benchmark::DoNotOptimize(p.screen.Pixels().data());
  }
}
BENCHMARK(BM_ZoomFrame);

}  // namespace
}  // namespace kelvast
