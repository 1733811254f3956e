// Start-up, the main loop with its scene switch and frame-skip rule, the game reset and the run hooks of headless runs.
#include "shell/GameMain.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <span>
#include <string>
#include <utility>

#include "data/Errors.h"
#include "data/Stream.h"
#include "game/Game.h"
#include "platform/GlimraDraw.h"
#include "platform/KeyCodes.h"
#include "platform/MultiInput.h"
#include "platform/ScriptedInput.h"
#include "platform/Screenshot.h"
#include "platform/audio/Sonell.h"
#include "scenes/LS_Base.h"
#include "scenes/LS_Field.h"
#include "scenes/Scenes.h"
#include "shell/GameContext.h"

namespace kelvast {

TQelGameMain::TQelGameMain(TPlayerOptions options) : options_(std::move(options)) {}

TQelGameMain::~TQelGameMain() = default;

void TQelGameMain::CreateContext() {
  TContextSettings settings;
  settings.Project = options_.Project;
  settings.Headless = options_.Headless;
  settings.CommandLine = options_.CommandLine;
  settings.Seed = options_.Seed;
  context_ = std::make_unique<TGameContext>(settings);
  context_->Display().OnMain = [this] { MainLoop(); };
}

void TQelGameMain::StartGame() { context_->Start(); }

void TQelGameMain::MainLoop() {
  ResetGame();
  TGlimraDraw& display = context_->Display();
  TScenes& scenes = context_->Scenes();
  TQelgSystem& system = context_->Game().State.System;
  while (!context_->Flags.BattleTestMode || system.InScene(TSceneId::Battle)) {
    uint8_t scene = system.Scene;
    system.FrameCount += 1;
    context_->Input().Update();
    if (TQelScene* current = scenes.SceneAt(scene)) current->Update();
    if (system.Scene != scene) continue;  // the new scene starts at once
    // The field forces the frame in which a closing message window reaches its seventh step.
    if (display.ShouldDraw() || (scene == SceneIndex(TSceneId::Field) && scenes.Field().ForceDraw)) {
      if (TQelScene* current = scenes.SceneAt(scene)) current->Draw();
      display.Present();
    }
    display.WaitFrame();
  }
  // A finished battle test closes the program.
  display.Terminate();
}

void TQelGameMain::ResetGame() {
  TGlimraDraw& display = context_->Display();
  TGame& game = context_->Game();
  context_->Audio().StopMusic();
  context_->Audio().StopSound();
  display.Board.Clear();
  display.Board.Brightness = 0;
  display.Present();
  game.Reset();
  context_->Scenes().Reset();
  // Holding the reset key keeps the screen black until it is let go.
  while (context_->Input().IsKeyDown(kKeyF12)) display.WaitFrame();
  for (int k = 0; k < 20; ++k) display.WaitFrame();
  if (context_->Flags.BattleTestMode) {
    SetUpBattleTest();
  } else if (options_.LoadSlot > 0) {
    // --load-slot: the game continues from the save, on the map, instead of the title.
    int32_t slot = std::exchange(options_.LoadSlot, 0);
    if (!game.SaveData.Load(slot)) throw EKelvastError("Save slot " + std::to_string(slot) + " holds no game");
    game.State.System.ChangeScene(TSceneId::Field);
  } else {
    game.State.System.ChangeScene(TSceneId::Title);
  }
}

void TQelGameMain::SetUpBattleTest() {
  TQelgSystem& system = context_->Game().State.System;
  system.ChangeScene(TSceneId::Battle);
  const std::string& word = options_.CommandLine.TroopWord();
  int32_t troopId = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), troopId);
  if (word.empty() || error != std::errc() || end != word.data() + word.size())
    throw EKelvastError("Invalid Monsters Group");
  // The battle scene, the test party and its items join here with the battle.
  system.PlayMusic(system.BattleMusic(), false);
  system.PlaySound(TSoundKind::BattleStart);
}

void TQelGameMain::CloseGame() {
  if (closed_ || !context_) return;
  closed_ = true;
  TGlimraDraw& display = context_->Display();
  for (int k = 0; k < 2; ++k) {
    display.Board.Clear();
    display.Present();
  }
  if (context_->Started()) context_->Audio().Release();
}

void TQelGameMain::InstallRunHooks() {
  TGlimraDraw& display = context_->Display();
  if (!options_.InputScript.empty()) TScriptedInput::LoadFile(options_.InputScript).Attach(display, context_->Input());
  for (const auto& [frame, path] : options_.Screenshots) {
    display.AddTickEndHook([frame = frame, path = path, &display](int64_t tick) {
      if (tick == frame) WriteScreenshotPng(display.Board, path);
    });
  }
  for (const auto& [frame, slot] : options_.SaveAt) {
    display.AddTickEndHook([frame = frame, slot = slot, this](int64_t tick) {
      // A save that cannot be written is reported and the run goes on: the old save is intact.
      std::string failure;
      if (tick == frame && !context_->Game().SaveData.Save(slot, failure))
        std::fprintf(stderr, "Save to slot %d failed: %s\n", static_cast<int>(slot), failure.c_str());
    });
  }
  if (options_.Frames > 0) {
    display.AddTickEndHook([this, &display](int64_t tick) {
      if (tick >= options_.Frames) {
        display.Terminate();
        throw EGlimraDrawAbort();
      }
    });
  }
  // Without a sound device (headless, or none found) music time follows the frame clock.
  display.AddTickEndHook([this](int64_t) { context_->Audio().AdvanceFrame(); });
}

void TQelGameMain::WriteStateDump() {
  if (options_.DumpState.empty() || !context_->Started()) return;
  TGame& game = context_->Game();
  auto document = game.SaveData.ToJson();
  document["Scene"] = game.State.System.Scene;
  document["FrameCount"] = game.State.System.FrameCount;
  std::string text = document.dump(1) + '\n';
  WriteWholeFile(options_.DumpState, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

int TQelGameMain::Run() {
  double benchSeconds = 0;
  try {
    CreateContext();
    StartGame();
    InstallRunHooks();
    auto started = std::chrono::steady_clock::now();
    context_->Display().Run();
    benchSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    CloseGame();
    WriteStateDump();
  } catch (const std::exception& error) {
    CloseGame();
    if (context_) context_->Display().ShowError(error.what());
    else std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  if (options_.Bench) {
    double seconds = benchSeconds;
    int64_t frames = context_->Display().TickCount();
    std::printf("frames: %lld, seconds: %.3f, fps: %.1f\n", static_cast<long long>(frames), seconds,
                seconds > 0 ? frames / seconds : 0.0);
  }
  return 0;
}

}  // namespace kelvast
