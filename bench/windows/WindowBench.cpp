// Text drawing with the real fonts and a window's frame, against a plain copy of the same pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "data/Errors.h"
#include "data/Project.h"
#include "graphics/GR_System.h"
#include "graphics/GameWindows.h"
#include "platform/SystemFont.h"

namespace kelvast {
namespace {

// The skin is made in memory; the project is only where a missing picture would be looked for.
const TProject project;

// "こんにちは、世界！ Hello, World!" in code page 932: a message line of both kinds of characters.
constexpr const char kLine[] =
    "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x81\x41\x90\xa2\x8a\x45\x81\x49 Hello, World!";

const TSystemFont* Font(benchmark::State& state) {
  static std::unique_ptr<TSystemFont> font;
  if (!font) {
    try {
      font = std::make_unique<TSystemFont>();
    } catch (const EKelvastError& error) {
      state.SkipWithError(error.what());
      return nullptr;
    }
  }
  return font.get();
}

void MakeSkin(TQelSystemGraphic& system) {
  for (int32_t y = 0; y < system.Sheet.Height(); ++y)
    for (int32_t x = 0; x < system.Sheet.Width(); ++x)
      system.Sheet.ScanLine(y)[x] = static_cast<uint8_t>(1 + (x + y) % 200);
  for (int32_t i = 0; i < 256; ++i) system.Sheet.SetPaletteEntry(i, static_cast<uint8_t>(i), 64, 128);
  system.Sheet.UpdateColorTable();
}

// Reference: copying as many bytes as the line's glyph cells hold.
void BM_CopyLineCells(benchmark::State& state) {
  std::vector<uint8_t> src(320 * 16, 7);
  std::vector<uint8_t> dst(320 * 16);
  for (auto _ : state) {
    std::copy(src.begin(), src.end(), dst.begin());
    benchmark::DoNotOptimize(dst.data());
  }
}
BENCHMARK(BM_CopyLineCells);

void BM_DrawTextLine(benchmark::State& state) {
  const TSystemFont* font = Font(state);
  if (font == nullptr) return;
  TQelSystemGraphic system(project, font);
  MakeSkin(system);
  TGlimraSheet dest;
  dest.SetSize(320, 32);
  for (auto _ : state) {
    system.DrawText(dest, 8, 8, kLine, 0);
    benchmark::DoNotOptimize(dest.Pixels().data());
  }
}
BENCHMARK(BM_DrawTextLine);

// One frame of an open, idle list window: its update and its draw onto the screen.
void BM_WindowFrame(benchmark::State& state) {
  TQelSystemGraphic system(project);
  MakeSkin(system);
  TGlimraBoard screen(320, 240);
  TWindowEnvironment environment{&system, nullptr, &screen, nullptr};
  TQelWindow window(environment);
  window.Setup(0, 160, 320, 80, false);
  window.Refresh();
  window.SetActive(true);
  for (auto _ : state) {
    window.Update();
    window.Draw();
    benchmark::DoNotOptimize(screen.Pixels().data());
  }
}
BENCHMARK(BM_WindowFrame);

// Setting a window up: skin painting, the part a scene pays when a window opens.
void BM_WindowSetup(benchmark::State& state) {
  TQelSystemGraphic system(project);
  MakeSkin(system);
  TWindowEnvironment environment{&system, nullptr, nullptr, nullptr};
  TQelWindow window(environment);
  for (auto _ : state) {
    window.SetupAndRefresh(0, 160, 320, 80, false);
    benchmark::DoNotOptimize(window.Image.Pixels().data());
  }
}
BENCHMARK(BM_WindowSetup);

}  // namespace
}  // namespace kelvast
