// Drawing and decoding costs of the graphics core, each per destination pixel and against a plain memcpy of as
// many 16-bit pixels, measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <unistd.h>
#include <vector>

#include "data/Stream.h"
#include "graphics/GlimraBitmap.h"
#include "graphics/GlimraBlit.h"
#include "graphics/GlimraSheet.h"
#include "platform/Screenshot.h"

namespace kelvast {
namespace {

// Thread CPU time rather than wall time: the machines that run this are shared,
// and a preempted thread would otherwise count the time others used.
double CpuNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}
constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 240;
constexpr int64_t kScreenPixels = int64_t{kScreenWidth} * kScreenHeight;

// Nanoseconds per 16-bit pixel of a memcpy of `pixels` pixels: the best of
// several batches, so one interruption does not make every ratio look good.
double MemcpyNsPerPixel(int64_t pixels) {
  static std::map<int64_t, double> measured;
  if (auto it = measured.find(pixels); it != measured.end()) return it->second;
  std::vector<uint16_t> from(static_cast<size_t>(pixels), 0x1234), to(static_cast<size_t>(pixels));
  const int repeats = static_cast<int>(std::max<int64_t>(1, 4'000'000 / pixels));
  double best = 1e300;
  for (int batch = 0; batch < 30; ++batch) {
    const double start = CpuNanoseconds();
    for (int k = 0; k < repeats; ++k) {
      from[static_cast<size_t>(k) % from.size()] ^= 1;  // keeps each copy from being folded away
      std::memcpy(to.data(), from.data(), static_cast<size_t>(pixels) * sizeof(uint16_t));
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
    }
    const double ns = CpuNanoseconds() - start;
    best = std::min(best, ns / (static_cast<double>(repeats) * static_cast<double>(pixels)));
  }
  measured[pixels] = best;
  return best;
}

// Runs body once per iteration and reports ns per destination pixel and the
// ratio to a memcpy of as many 16-bit pixels.
template <typename F>
void Measure(benchmark::State& state, int64_t pixelsPerIteration, F&& body) {
  const double reference = MemcpyNsPerPixel(pixelsPerIteration);
  const double start = CpuNanoseconds();
  for (auto _ : state) body();
  const double ns = CpuNanoseconds() - start;
  const double perPixel = ns / (static_cast<double>(state.iterations()) * static_cast<double>(pixelsPerIteration));
  state.counters["ns_per_px"] = perPixel;
  state.counters["x_memcpy"] = perPixel / reference;
  state.counters["memcpy_ns_per_px"] = reference;
}

enum TMode : int { kOpaque = 0, kTransparent = 1, kBlended = 2 };

void SetMode(TGlimraSheet& sheet, int64_t mode) {
  sheet.Transparent = mode == kTransparent;
  sheet.Opacity = mode == kBlended ? 160 : 255;
}

// A sheet that looks like game art: tiles of varied indices, and runs of index 0
// (a quarter of the pixels) where a transparent sheet shows the board through.
void FillArt(TGlimraSheet& sheet, int32_t width, int32_t height) {
  sheet.SetSize(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const bool hole = ((x / 7 + y / 5) & 3) == 0;
      sheet.ScanLine(y)[x] = hole ? 0 : static_cast<uint8_t>(((x * 13) ^ (y * 7)) | 1);
    }
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3));
  sheet.Color1.SetTone(120, 90, 100, 80);
}

struct TScene {
  TGlimraBoard Board{kScreenWidth, kScreenHeight};
  TGlimraSheet Sheet;
  TScene(int32_t width, int32_t height, int64_t mode) {
    FillArt(Sheet, width, height);
    SetMode(Sheet, mode);
    Board.FillRect(Board.BoundsRect(), RgbColor(40, 80, 120));
  }
};

void ModeArgs(benchmark::internal::Benchmark* b) {
  b->ArgName("mode")->Arg(kOpaque)->Arg(kTransparent)->Arg(kBlended);
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint16_t> from(kScreenPixels, 0x1234), to(kScreenPixels);
  Measure(state, kScreenPixels, [&] {
    std::memcpy(to.data(), from.data(), kScreenPixels * sizeof(uint16_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_Memcpy);

void BM_Draw(benchmark::State& state) {
  TScene s(kScreenWidth, kScreenHeight, state.range(0));
  Measure(state, kScreenPixels, [&] {
    s.Board.Draw(0, 0, s.Sheet, s.Sheet.BoundsRect());
    benchmark::DoNotOptimize(s.Board.Pixels().data());
  });
}
BENCHMARK(BM_Draw)->Apply(ModeArgs);

// The same draw through the plain row loops, as a processor without byte permutes runs it.
void BM_DrawPlainLoops(benchmark::State& state) {
  TScene s(kScreenWidth, kScreenHeight, state.range(0));
  EnableWideBlit(false);
  Measure(state, kScreenPixels, [&] {
    s.Board.Draw(0, 0, s.Sheet, s.Sheet.BoundsRect());
    benchmark::DoNotOptimize(s.Board.Pixels().data());
  });
  EnableWideBlit(true);
}
BENCHMARK(BM_DrawPlainLoops)->Apply(ModeArgs);

// A 160 x 120 source doubled onto the whole screen.
void BM_StretchDraw(benchmark::State& state) {
  TScene s(160, 120, state.range(0));
  Measure(state, kScreenPixels, [&] {
    s.Board.StretchDraw(s.Board.BoundsRect(), s.Sheet, s.Sheet.BoundsRect());
    benchmark::DoNotOptimize(s.Board.Pixels().data());
  });
}
BENCHMARK(BM_StretchDraw)->Apply(ModeArgs);

// A 480 x 480 source turned by 1/16 of a turn about the screen's centre: it covers every board pixel.
void BM_DrawRotate(benchmark::State& state) {
  TScene s(480, 480, state.range(0));
  Measure(state, kScreenPixels, [&] {
    s.Board.DrawRotate(160, 120, s.Sheet, s.Sheet.BoundsRect(), 240, 240, 16, 1.0);
    benchmark::DoNotOptimize(s.Board.Pixels().data());
  });
}
BENCHMARK(BM_DrawRotate)->Apply(ModeArgs);

// A full-screen picture waved with amplitude 8: about one screen of destination pixels.
void BM_DrawWave(benchmark::State& state) {
  TScene s(kScreenWidth, kScreenHeight, state.range(0));
  int32_t phase = 0;
  Measure(state, kScreenPixels, [&] {
    s.Board.DrawWave(160, 120, s.Sheet, s.Sheet.BoundsRect(), 160, 120, 8, 4, phase, 1.0);
    phase = (phase + 3) & 255;
    benchmark::DoNotOptimize(s.Board.Pixels().data());
  });
}
BENCHMARK(BM_DrawWave)->Apply(ModeArgs);

// One rebuild of the 256-entry colour table with tone, saturation and both flashes in force.
void BM_ColorTableRebuild(benchmark::State& state) {
  TGlimraSheet sheet;
  FillArt(sheet, 16, 16);
  sheet.Color2.SetFlash(31, 10, 5, 12);
  sheet.Color1.SetFlash(3, 30, 5, 7);
  Measure(state, 256, [&] {
    sheet.UpdateColorTable();
    benchmark::DoNotOptimize(sheet.ColorTable().data());
  });
}
BENCHMARK(BM_ColorTableRebuild);

// A 480 x 256 chipset written by libpng with its adaptive filters, decoded from memory.
std::vector<uint8_t> ChipsetPng() {
  TGlimraBitmap chipset;
  chipset.Allocate(TGlimraPixelFormat::Indexed8, 480, 256, "bench");
  chipset.Palette.resize(256);
  for (int i = 0; i < 256; ++i)
    chipset.Palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 5),
                                               static_cast<uint8_t>(i * 11), 0};
  // 16 x 16 tiles: flat areas, gradients and some noise, as hand-drawn tiles have.
  uint32_t noise = 12345;
  for (int32_t y = 0; y < chipset.Height; ++y)
    for (int32_t x = 0; x < chipset.Width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int32_t tile = (x / 16) + (y / 16) * 30;
      uint8_t index = static_cast<uint8_t>(tile * 8 + ((x % 16) + (y % 16)) / 4);
      if ((tile % 3) == 0) index = static_cast<uint8_t>(tile);
      if (((noise >> 16) & 7) == 0) index = static_cast<uint8_t>(noise >> 24);
      chipset.ScanLine(y)[x] = index;
    }
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("kelvast_bench_chipset_" + std::to_string(::getpid()) + ".png"))
                               .string();
  WriteBitmapPng(chipset, path);
  std::vector<uint8_t> bytes = ReadWholeFile(path);
  std::filesystem::remove(path);
  return bytes;
}

void BM_DecodePngChipset(benchmark::State& state) {
  const std::vector<uint8_t> file = ChipsetPng();
  Measure(state, 480 * 256, [&] {
    TGlimraBitmap bitmap;
    LoadImageBytes(bitmap, file);
    benchmark::DoNotOptimize(bitmap.Pixels.data());
  });
  state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_DecodePngChipset)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvast
