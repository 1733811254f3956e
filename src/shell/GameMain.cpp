// Start-up, the main loop with its scene switch and frame-skip rule, the game reset and the run hooks of headless runs.
#include "shell/GameMain.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "data/DataBaseObj.h"
#include "data/FileLookup.h"
#include "data/IniFile.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/ProjectPaths.h"
#include "data/Stream.h"
#include "data/TextCodec.h"
#include "graphics/GR_System.h"
#include "platform/GlimraDraw.h"
#include "platform/KeyCodes.h"
#include "platform/MultiInput.h"
#include "platform/ScriptedInput.h"
#include "platform/Screenshot.h"
#include "platform/SystemFont.h"
#include "platform/audio/AudioConfig.h"
#include "platform/audio/Sonell.h"
#include "shell/Globals.h"
#include "shell/LGD_SaveData.h"
#include "shell/LS_Base.h"
#include "shell/LS_GameOver.h"
#include "shell/LS_Title.h"
#include "shell/GameLinks.h"
#include "shell/GameObjects.h"
#include "shell/MessageWindow.h"
#include "world/LS_Field.h"
#include "shell/WindowEnvironment.h"
#include "shell/Random.h"

namespace kelvast {

namespace {

constexpr int32_t kMaxLag = 20;

}  // namespace

std::string ChooseProjectFolder(const std::string& option, const std::string& demoFolder) {
  if (!option.empty()) return option;
  std::string here = std::filesystem::current_path().string();
  if (FindFileIgnoringCase(here, "Kelvast.qdb")) return here;
  if (!demoFolder.empty() && FindFileIgnoringCase(demoFolder, "Kelvast.qdb")) return demoFolder;
  return "";
}

TQelGameMain::TQelGameMain(TPlayerOptions options) : options_(std::move(options)) {}

TQelGameMain::~TQelGameMain() {
  // Freed in creation order; the globals stop pointing at them first.
  Display = nullptr;
  Input = nullptr;
  Sonell = nullptr;
  MapTree = nullptr;
  MapData = nullptr;
  SystemGraphic = nullptr;
  GameWindowEnvironment = TWindowEnvironment{};
  if (sonell_) sonell_->Release();
  input_.reset();
  objects_.Map.reset();
  objects_.Tree.reset();
  objects_.State.reset();
  DisconnectGameLinks();
  FieldScene = nullptr;
  MessagePool = nullptr;
  MessageWindow = nullptr;
  objects_.Pool.reset();
  objects_.Window.reset();
  for (auto& scene : scenes_) scene.reset();
}

TQelScene* TQelGameMain::SceneAt(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(scenes_.size()) ? scenes_[static_cast<size_t>(index)].get()
                                                                    : nullptr;
}

void TQelGameMain::FormCreate() {
  display_ = std::make_unique<TGlimraDraw>(options_.Headless ? CreateHeadlessBackEnd() : CreateSdlBackEnd());
  Display = display_.get();
  display_->OnMain = [this] { GlimraDrawMain(); };
  display_->SetFrameRate(60);
  display_->SetMaxLag(kMaxLag);
  display_->SetScreenZoom(true);

  const TCommandLine& words = options_.CommandLine;
  BattleTestMode = words.BattleTest();
  TestPlayMode = words.TestPlay();
  NormalPlay = !TestPlayMode;
  ShowTitle = !words.HideTitle();
  display_->SetScreenMode(words.Windowed() ? TScreenMode::smWindow : TScreenMode::smFullScreen);

  display_->Start();
  TIniFile ini = TIniFile::Load(ProjectFilePath(kIniFileName));
  std::string title = ini.ReadString(kIniSection, "GameTitle", "Untitled");
  display_->SetTitle(Cp932ToUtf8(title, false));
}

void TQelGameMain::FormShow() {
  TSonellSettings audio;
  audio.Output = options_.Headless ? EAudioOutput::Virtual : EAudioOutput::Device;
  audio.ReportFileProblems = TestPlayMode;
  audio.SoundFont = UserSoundFont();
  sonell_ = std::make_unique<TSonell>(audio);
  Sonell = sonell_.get();
  sonell_->Create();
  sonell_->InitMidi();
  sonell_->InitWave();

  if (options_.Seed) SeedRandom(*options_.Seed);
  else SeedRandomFromClock();

  input_ = std::make_unique<TMultiInput>();
  Input = input_.get();
  display_->SetInputSink(input_.get());

  objects_.Create(*display_, *input_);
  auto field = std::make_unique<TQelFieldScene>(*display_, *input_);
  FieldScene = field.get();
  scenes_[0] = std::move(field);
  // A new game moves the party to the start at once, and the first map fades in from the title's update.
  objects_.State->OnMoveParty = [](int32_t mapId, int32_t x, int32_t y) {
    FieldScene->RequestTeleport(mapId, x, y);
    FieldScene->ProcessTeleport();
  };
  ConnectGameLinks();
  // The other scenes join here as they are built.
  auto title = std::make_unique<TQelTitleScene>(*display_, *input_, GameWindowEnvironment);
  title->OnShutdown = [this] { display_->Terminate(); };
  title->OnNewGameStarted = [] { FieldScene->FadeInBy(3); };
  scenes_[6] = std::move(title);
  scenes_[7] = std::make_unique<TQelGameOverScene>(*display_, *input_);
}

void TQelGameMain::GlimraDrawMain() {
  ResetGame();
  TQelgSystem& system = *GameSystem;
  while (!BattleTestMode || system.Scene == 2) {
    uint8_t scene = system.Scene;
    system.FrameCount += 1;
    input_->Update();
    if (TQelScene* current = SceneAt(scene)) current->Update();
    if (system.Scene != scene) continue;  // the new scene starts at once
    // The field forces the frame in which a closing message window reaches its seventh step.
    if (display_->ShouldDraw() || (scene == 0 && FieldScene != nullptr && FieldScene->ForceDraw)) {
      if (TQelScene* current = SceneAt(scene)) current->Draw();
      display_->Present();
    }
    display_->WaitFrame();
  }
  // A finished battle test closes the program.
  display_->Terminate();
}

void TQelGameMain::ResetGame() {
  sonell_->StopMusic();
  sonell_->StopSound();
  display_->Board.Clear();
  display_->Board.Brightness = 0;
  display_->Present();
  objects_.State->Reset();
  objects_.Pool->Clear();
  objects_.Window->Release();
  for (int32_t index = 0; index < 8; ++index)
    if (TQelScene* scene = SceneAt(index)) scene->Reset();
  // Holding the reset key keeps the screen black until it is let go.
  while (input_->IsKeyDown(kKeyF12)) display_->WaitFrame();
  for (int k = 0; k < 20; ++k) display_->WaitFrame();
  if (BattleTestMode) {
    SetUpBattleTest();
  } else if (options_.LoadSlot > 0) {
    // --load-slot: the game continues from the save, on the map, instead of the title.
    int32_t slot = std::exchange(options_.LoadSlot, 0);
    if (!objects_.State->Load(slot)) throw EKelvastError("Save slot " + std::to_string(slot) + " holds no game");
    GameSystem->Scene = 0;
  } else {
    GameSystem->Scene = 6;
  }
}

void TQelGameMain::SetUpBattleTest() {
  GameSystem->Scene = 2;
  const std::string& word = options_.CommandLine.TroopWord();
  int32_t troopId = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), troopId);
  if (word.empty() || error != std::errc() || end != word.data() + word.size())
    throw EKelvastError("Invalid Monsters Group");
  // The battle scene, the test party and its items join here with the battle.
  GameSystem->PlayMusic(GameSystem->BattleMusic(), false);
  GameSystem->PlaySound(TSoundKind::BattleStart);
}

void TQelGameMain::FormCloseQuery() {
  if (closed_ || !display_) return;
  closed_ = true;
  for (int k = 0; k < 2; ++k) {
    display_->Board.Clear();
    display_->Present();
  }
  if (sonell_) sonell_->Release();
}

void TQelGameMain::InstallRunHooks() {
  if (!options_.InputScript.empty()) TScriptedInput::LoadFile(options_.InputScript).Attach(*display_, *input_);
  for (const auto& [frame, path] : options_.Screenshots) {
    display_->AddTickEndHook([frame = frame, path = path, this](int64_t tick) {
      if (tick == frame) WriteScreenshotPng(display_->Board, path);
    });
  }
  for (const auto& [frame, slot] : options_.SaveAt) {
    display_->AddTickEndHook([frame = frame, slot = slot](int64_t tick) {
      // A save that cannot be written is reported and the run goes on: the old save is intact.
      std::string failure;
      if (tick == frame && SaveData && !SaveData->Save(slot, failure))
        std::fprintf(stderr, "Save to slot %d failed: %s\n", static_cast<int>(slot), failure.c_str());
    });
  }
  if (options_.Frames > 0) {
    display_->AddTickEndHook([this](int64_t tick) {
      if (tick >= options_.Frames) {
        display_->Terminate();
        throw EGlimraDrawAbort();
      }
    });
  }
  // Without a sound device (headless, or none found) music time follows the frame clock.
  display_->AddTickEndHook([this](int64_t) {
    if (sonell_) sonell_->AdvanceFrame();
  });
}

void TQelGameMain::WriteStateDump() {
  if (options_.DumpState.empty() || !objects_.State) return;
  auto document = objects_.State->ToJson();
  document["Scene"] = GameSystem ? GameSystem->Scene : 0;
  document["FrameCount"] = GameSystem ? GameSystem->FrameCount : 0;
  std::string text = document.dump(1) + '\n';
  WriteWholeFile(options_.DumpState, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

int TQelGameMain::Run() {
  double benchSeconds = 0;
  try {
    FormCreate();
    FormShow();
    InstallRunHooks();
    auto started = std::chrono::steady_clock::now();
    display_->Run();
    benchSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    FormCloseQuery();
    WriteStateDump();
  } catch (const std::exception& error) {
    FormCloseQuery();
    if (display_) display_->ShowError(error.what());
    else std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  if (options_.Bench) {
    double seconds = benchSeconds;
    int64_t frames = display_->TickCount();
    std::printf("frames: %lld, seconds: %.3f, fps: %.1f\n", static_cast<long long>(frames), seconds,
                seconds > 0 ? frames / seconds : 0.0);
  }
  return 0;
}

}  // namespace kelvast
