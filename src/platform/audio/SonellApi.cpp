// The process-wide audio engine, called by the game's units under the audio library's own names.
#include "platform/audio/SonellApi.h"

namespace kelvast {

// Function-local static, so the engine is built with default settings on first use from any caller
// and lives until process exit. Every Sonell function below goes through it, so they all share one
// engine and its state.
TSonell& SonellEngine() {
  static TSonell engine;
  return engine;
}

void SonellConfigure(const TSonellSettings& settings) { SonellEngine().Configure(settings); }

// Configure only affects the next Create, so SonellConfigure must run first. InitMidi and InitWave
// then add their halves onto the output Create opened.
void SonellCreate() { SonellEngine().Create(); }
void SonellInitMidi() { SonellEngine().InitMidi(); }
void SonellInitWave() { SonellEngine().InitWave(); }
void SonellTermWave() { SonellEngine().TermWave(); }
void SonellRelease() { SonellEngine().Release(); }

void SonellPlayMusic(const std::string& path) { SonellEngine().PlayMusic(path); }
void SonellFadeInMusic(int milliseconds) { SonellEngine().FadeInMusic(milliseconds); }
void SonellStopMusic() { SonellEngine().StopMusic(); }
void SonellFadeOutMusic(int milliseconds) { SonellEngine().FadeOutMusic(milliseconds); }
void SonellSetMusicVolume(int volume) { SonellEngine().SetMusicVolume(volume); }
void SonellSetMusicSpeed(int tempo) { SonellEngine().SetMusicSpeed(tempo); }
void SonellSetMusicPanpot(int balance) { SonellEngine().SetMusicPanpot(balance); }
bool SonellGetMusicPlaying() { return SonellEngine().GetMusicPlaying(); }
bool SonellGetMusicLooping() { return SonellEngine().GetMusicLooping(); }
int SonellGetMidiTick() { return SonellEngine().GetMidiTick(); }

void SonellPlaySoundEx(const std::string& path, int volume, int tempo, int balance) {
  SonellEngine().PlaySoundEx(path, volume, tempo, balance);
}
void SonellStopSound() { SonellEngine().StopSound(); }
void SonellReserveSound(const std::string& path) { SonellEngine().ReserveSound(path); }
void SonellCancelSound(const std::string& path) { SonellEngine().CancelSound(path); }

// The display's per-frame call is the only driver of the Virtual and Offline clocks from the game.
void SonellAdvanceFrame() { SonellEngine().AdvanceFrame(); }

}  // namespace kelvast
