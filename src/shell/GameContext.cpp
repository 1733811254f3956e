// Building a running game: the display first, then on Start the audio, input, data, game and scenes, each on the ones before.
#include "shell/GameContext.h"

#include "data/DataBaseObj.h"
#include "data/Errors.h"
#include "data/IniFile.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/TextCodec.h"
#include "game/Game.h"
#include "graphics/GR_System.h"
#include "platform/GlimraDraw.h"
#include "platform/MultiInput.h"
#include "platform/SystemFont.h"
#include "platform/audio/AudioConfig.h"
#include "platform/audio/Sonell.h"
#include "scenes/Scenes.h"

namespace kelvast {

namespace {

// The display's lag limit, handed to it once in the constructor.
constexpr int32_t kMaxLag = 20;

// Derives the run flags from the command-line words. "BattleTest" as the first word sets both
// BattleTestMode and TestPlayMode, because TestPlay() also accepts it. "TestPlay" sets only
// TestPlayMode. Any other word leaves NormalPlay true. ShowTitle turns false only when the second
// word is exactly "HideTitle".
TRunFlags FlagsOf(const TCommandLine& words) {
  TRunFlags flags;
  flags.BattleTestMode = words.BattleTest();
  flags.TestPlayMode = words.TestPlay();
  flags.NormalPlay = !flags.TestPlayMode;
  flags.ShowTitle = !words.HideTitle();
  return flags;
}

}  // namespace

// Members are initialised in declaration order: Flags, Project, Random, then settings_ and
// display_. FlagsOf therefore reads the parameter, not the settings_ copy.
TGameContext::TGameContext(const TContextSettings& settings)
    : Flags(FlagsOf(settings.CommandLine)), Project(settings.Project), settings_(settings) {
  // The display is built and started here rather than in Start, so a failure later in Start can
  // still be shown in the game's window.
  display_ = std::make_unique<TGlimraDraw>(settings.Headless ? CreateHeadlessBackEnd() : CreateSdlBackEnd());
  display_->SetFrameRate(60);
  display_->SetMaxLag(kMaxLag);
  display_->SetScreenZoom(true);
  display_->SetScreenMode(settings.CommandLine.Windowed() ? TScreenMode::smWindow : TScreenMode::smFullScreen);
  display_->Start();
  // The title comes from the project's ini file and is converted from CP932 to UTF-8. "Untitled"
  // is used when the key is missing.
  TIniFile ini = TIniFile::Load(Project.FilePath(kIniFileName));
  display_->SetTitle(Cp932ToUtf8(ini.ReadString(kIniSection, "GameTitle", "Untitled"), false));
}

// The scenes go first because they are built on the game. The remaining unique_ptrs are freed
// after this body, in reverse declaration order.
TGameContext::~TGameContext() {
  // The game's objects go before the platform they draw on and play through.
  scenes_.reset();
  game_.reset();
  // audio_ is still null when Start never ran.
  if (audio_) audio_->Release();
}

void TGameContext::Start() {
  TSonellSettings audio;
  // A headless run gets the virtual output, which needs no sound device.
  audio.Output = settings_.Headless ? EAudioOutput::Virtual : EAudioOutput::Device;
  // Problems with audio files are reported only in test play, which includes the battle test.
  audio.ReportFileProblems = Flags.TestPlayMode;
  audio.SoundFont = UserSoundFont();
  audio_ = std::make_unique<TSonell>(audio);
  // Without StartAudio, the engine object exists but is never created or given its MIDI and wave
  // parts.
  if (settings_.StartAudio) {
    audio_->Create();
    audio_->InitMidi();
    audio_->InitWave();
  }

  if (settings_.Seed) Random.Seed(*settings_.Seed);
  else Random.SeedFromClock();

  input_ = std::make_unique<TMultiInput>();
  // Display input events are fed into this input object from here on.
  display_->SetInputSink(input_.get());

  // The map object is only constructed here. The map tree is loaded before the database.
  mapTree_ = std::make_unique<TQelMapTree>();
  mapData_ = std::make_unique<TQelMap>();
  mapTree_->Load(Project);
  dataBase_ = std::make_unique<TQelDataBase>();
  dataBase_->Load(Project);

  // Without LoadFont, font_ stays null and the system graphic receives a null font.
  if (settings_.LoadFont) font_ = std::make_unique<TSystemFont>();
  systemGraphic_ = std::make_unique<TQelSystemGraphic>(Project, font_.get());
  // The services hold references to the parts made above. Those parts are declared before game_,
  // so they outlive it.
  services_ = std::make_unique<TGameServices>(TGameServices{Project, *dataBase_, *mapTree_, *mapData_, *display_,
                                                            *input_, *audio_, *systemGraphic_, Random, Flags});
  game_ = std::make_unique<TGame>(*services_);
  // The game is reset before the scenes are built on it.
  game_->Reset();
  scenes_ = std::make_unique<TScenes>(*game_, Flags);
  // Every question a layer asks of the one above it has its answer from here on.
  if (!game_->Connected()) AssertionFailure("GameContext");
}

}  // namespace kelvast
