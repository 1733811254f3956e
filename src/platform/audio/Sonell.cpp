// The audio engine: every operation the game calls on its audio library, over our own mixer.
#include "platform/audio/Sonell.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>
#include <vector>

#include "platform/audio/AudioFile.h"
#include "platform/audio/AudioLevels.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/MidiMusic.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/audio/SoundCache.h"
#include "platform/audio/WaveMusic.h"

namespace kelvast {
namespace {

// The virtual clock counts in 1/60000 s, so both a 60 Hz frame (1000) and a millisecond (60)
// are whole numbers and no rounding ever accumulates.
constexpr int64_t kClockUnitsPerSecond = 60000;
constexpr int64_t kClockUnitsPerFrame = 1000;
constexpr int64_t kClockUnitsPerMillisecond = 60;

}  // namespace

// Shared state behind the engine; Fill receives a pointer to it, so the device thread reaches the
// mixer and synthesiser only through Lock.
struct TSonell::TImpl {
  TSonellSettings Settings;
  // Copied from the settings by Create, and switched to Virtual there when no device opens; a
  // later Configure does not change it until the next Create.
  EAudioOutput Output = EAudioOutput::Device;
  bool Created = false;
  // Set by InitWave and cleared by TermWave and Release; wave music and sound effects are refused
  // while it is false.
  bool WaveOn = false;

  // Guards the mixer and the synthesiser: a device thread renders under it.
  std::mutex Lock;
  std::unique_ptr<TAudioMixer> Mixer;
  std::unique_ptr<TMidiSynth> Synth;
  std::unique_ptr<TSdlAudioOutput> Device;

  // Used without Lock, so loading and resampling never hold up the device thread.
  TSoundCache Sounds;
  // Paths already reported; Release does not clear it, so each path is reported at most once for
  // the engine's lifetime.
  std::set<std::string> Reported;
  // Virtual time since Create, and the mix frames already rendered for it; the target is
  // recomputed from the whole total each time, so rounding never builds up.
  int64_t ClockUnits = 0;
  int64_t ClockFrames = 0;
  std::vector<float> Discard;

  // Gives silence while there is no mixer, which is the case before Create and after Release.
  static void Fill(void* user, float* stereo, size_t frames) {
    auto* self = static_cast<TImpl*>(user);
    std::lock_guard<std::mutex> guard(self->Lock);
    if (self->Mixer) {
      self->Mixer->Render(stereo, frames);
    } else {
      std::fill(stereo, stereo + frames * 2, 0.0f);
    }
  }

  void Report(const std::string& path, const char* reason) {
    if (!Settings.ReportFileProblems || !Reported.insert(path).second) return;
    std::fprintf(stderr, "kelvast: cannot play \"%s\": %s\n", path.c_str(), reason);
  }

  // Advances headless output only; with Device output the device thread pulls the mix at its own
  // pace, and Render gives the game silence instead.
  void AdvanceClock(int64_t units) {
    if (!Created || Output == EAudioOutput::Device || units <= 0) return;
    ClockUnits += units;
    // Whole seconds and the remainder are scaled apart to keep the product small; at 44100 Hz,
    // 1000 units (one frame) give 0 + 1000 × 44100 / 60000 = 735 frames, and 60 units give 44,
    // then 88 at 120 units and 441 at 600.
    int64_t target = ClockUnits / kClockUnitsPerSecond * kMixRate +
                     ClockUnits % kClockUnitsPerSecond * kMixRate / kClockUnitsPerSecond;
    int64_t frames = target - ClockFrames;
    if (frames <= 0) return;
    ClockFrames = target;
    constexpr size_t kChunk = 1024;
    // Sized before the lock is taken; the audio rendered into it is thrown away, as only the
    // music's clock and the effects' progress matter.
    Discard.resize(kChunk * 2);
    std::lock_guard<std::mutex> guard(Lock);
    // Rendered in chunks of at most 1024 frames, so a long jump never needs a larger buffer.
    while (frames > 0) {
      size_t n = static_cast<size_t>(std::min<int64_t>(frames, kChunk));
      Mixer->Render(Discard.data(), n);
      frames -= static_cast<int64_t>(n);
    }
  }
};

TSonell::TSonell(TSonellSettings settings) : impl_(std::make_unique<TImpl>()) { impl_->Settings = std::move(settings); }

// Release does nothing when the engine was never created.
TSonell::~TSonell() { Release(); }

// Output takes effect at the next Create and SoundFont at the next InitMidi; ReportFileProblems
// applies to the next report.
void TSonell::Configure(const TSonellSettings& settings) { impl_->Settings = settings; }

// Does nothing when already created. The device opens paused and is started only after the mixer
// exists, so its first Fill already renders the mix.
void TSonell::Create() {
  TImpl& s = *impl_;
  if (s.Created) return;
  s.Output = s.Settings.Output;
  if (s.Output == EAudioOutput::Device) {
    std::string problem;
    s.Device = TSdlAudioOutput::Open(&TImpl::Fill, &s, problem);
    if (!s.Device) {
      std::fprintf(stderr, "kelvast: no sound device (%s); running silent\n", problem.c_str());
      s.Output = EAudioOutput::Virtual;
    }
  }
  {
    std::lock_guard<std::mutex> guard(s.Lock);
    s.Mixer = std::make_unique<TAudioMixer>(s.Output == EAudioOutput::Device);
  }
  s.Created = true;
  // The virtual clock restarts with each Create.
  s.ClockUnits = 0;
  s.ClockFrames = 0;
  if (s.Device) s.Device->Start();
}

// Needs Create, and builds the synthesiser once; it stays until Release. Every output other than
// Virtual gets an audible one with a SoundFont.
void TSonell::InitMidi() {
  TImpl& s = *impl_;
  if (!s.Created || s.Synth) return;
  // Loading a SoundFont takes a while: done before taking the lock the device thread needs.
  auto synth = std::make_unique<TMidiSynth>(s.Output != EAudioOutput::Virtual, s.Settings.SoundFont);
  if (synth->Audible() && !synth->SoundFontLoaded()) {
    std::fprintf(stderr, "kelvast: cannot use the SoundFont \"%s\" (%s); MIDI music plays silent\n",
                 synth->SoundFontPath().c_str(), synth->SoundFontProblem().c_str());
  }
  // The lock covers only the swap, after the slow construction.
  std::lock_guard<std::mutex> guard(s.Lock);
  s.Synth = std::move(synth);
}

void TSonell::InitWave() {
  if (impl_->Created) impl_->WaveOn = true;
}

// Stops all effects and wave music; MIDI music keeps playing.
void TSonell::TermWave() {
  TImpl& s = *impl_;
  if (!s.Created) return;
  {
    std::lock_guard<std::mutex> guard(s.Lock);
    s.Mixer->StopEffects();
    if (s.Mixer->MusicPlaying() && !s.Mixer->MusicIsMidi()) s.Mixer->StopMusic();
  }
  // Decoded sounds hold no device, and the game reserves its system sounds only for a new
  // game or when one changes, never after a movie: they stay.
  s.WaveOn = false;
}

// Does nothing when not created; afterwards Create starts the engine again from an empty mixer.
void TSonell::Release() {
  TImpl& s = *impl_;
  if (!s.Created) return;
  // The device goes first, without the lock: closing it waits for its thread's last Fill.
  s.Device.reset();
  {
    std::lock_guard<std::mutex> guard(s.Lock);
    s.Mixer.reset();  // before the synthesiser: a MIDI music ends its player on it
    s.Synth.reset();
  }
  // Decoded sounds are dropped, but the set of reported paths is kept.
  s.Sounds.Clear();
  s.Created = false;
  s.WaveOn = false;
}

// On any failure music stays empty, and it is also empty for a wave file while wave output is off;
// either way it is still handed to StartMusic.
void TSonell::PlayMusic(const std::string& path) {
  TImpl& s = *impl_;
  if (!s.Created) return;
  // Reading and decoding happen before the lock, so the device never waits on the disk.
  std::unique_ptr<TMusicSource> music;
  try {
    std::vector<uint8_t> bytes = ReadAudioFile(path);
    // MIDI songs play whether or not InitWave was called, while wave files need it.
    if (IsMidiData(bytes)) {
      TMidiSong song = ReadMidiSong(bytes);
      // Checked after parsing, so a damaged file is reported for its own fault even before
      // InitMidi.
      if (!s.Synth) throw EAudioFileError("MIDI is not initialised");
      music = std::make_unique<TMidiMusic>(*s.Synth, std::move(song));
    } else if (s.WaveOn) {
      music = std::make_unique<TWaveMusic>(std::make_unique<TWaveStream>(std::move(bytes)));
    }
  } catch (const EAudioFileError& error) {
    s.Report(path, error.what());
  }
  std::lock_guard<std::mutex> guard(s.Lock);
  s.Mixer->StartMusic(std::move(music));
}

void TSonell::FadeInMusic(int milliseconds) {
  TImpl& s = *impl_;
  if (!s.Created) return;
  std::lock_guard<std::mutex> guard(s.Lock);
  s.Mixer->FadeInMusic(MillisecondsToFrames(milliseconds));
}

void TSonell::StopMusic() {
  TImpl& s = *impl_;
  if (!s.Created) return;
  std::lock_guard<std::mutex> guard(s.Lock);
  s.Mixer->StopMusic();
}

void TSonell::FadeOutMusic(int milliseconds) {
  TImpl& s = *impl_;
  if (!s.Created) return;
  std::lock_guard<std::mutex> guard(s.Lock);
  s.Mixer->FadeOutMusic(MillisecondsToFrames(milliseconds));
}

void TSonell::SetMusicVolume(int volume) {
  TImpl& s = *impl_;
  if (!s.Created) return;
  std::lock_guard<std::mutex> guard(s.Lock);
  s.Mixer->SetMusicVolume(volume);
}

void TSonell::SetMusicSpeed(int tempo) {
  TImpl& s = *impl_;
  if (!s.Created) return;
  std::lock_guard<std::mutex> guard(s.Lock);
  s.Mixer->SetMusicTempo(tempo);
}

void TSonell::SetMusicPanpot(int balance) {
  TImpl& s = *impl_;
  if (!s.Created) return;
  std::lock_guard<std::mutex> guard(s.Lock);
  s.Mixer->SetMusicBalance(balance);
}

bool TSonell::GetMusicPlaying() {
  TImpl& s = *impl_;
  if (!s.Created) return false;
  std::lock_guard<std::mutex> guard(s.Lock);
  return s.Mixer->MusicPlaying();
}

// Reports whether the music has played through once and wrapped to its start.
bool TSonell::GetMusicLooping() {
  TImpl& s = *impl_;
  if (!s.Created) return false;
  std::lock_guard<std::mutex> guard(s.Lock);
  return s.Mixer->MusicPlayedThrough();
}

int TSonell::GetMidiTick() {
  TImpl& s = *impl_;
  if (!s.Created) return 0;
  std::lock_guard<std::mutex> guard(s.Lock);
  return s.Mixer->MusicTick();
}

// A volume of 0, or Virtual output, only loads the file, so a bad path is still reported but
// nothing is mixed.
void TSonell::PlaySoundEx(const std::string& path, int volume, int tempo, int balance) {
  TImpl& s = *impl_;
  if (!s.Created || !s.WaveOn) return;
  // Headless runs check the file (and report it) but mix nothing nobody hears.
  bool heard = ClampVolume(volume) > 0 && s.Output != EAudioOutput::Virtual;
  TSoundToPlay sound;
  try {
    // Resampled here, before the lock, and kept: the device thread only mixes it.
    if (heard) {
      sound = s.Sounds.LoadForPlay(path, tempo);
    } else {
      s.Sounds.Load(path);
    }
  } catch (const EAudioFileError& error) {
    s.Report(path, error.what());
    return;
  }
  if (!heard) return;
  // The voice is built before the lock; under it the mixer only takes it over.
  auto voice = std::make_unique<TWaveVoice>(std::make_unique<TDecodedSource>(std::move(sound.Data)), sound.Tempo, false);
  std::lock_guard<std::mutex> guard(s.Lock);
  s.Mixer->StartEffect(std::move(voice), volume, balance);
}

void TSonell::StopSound() {
  TImpl& s = *impl_;
  if (!s.Created) return;
  std::lock_guard<std::mutex> guard(s.Lock);
  s.Mixer->StopEffects();
}

// Refused before Create and while wave output is off; a file that cannot be read is reported once
// and does not throw.
void TSonell::ReserveSound(const std::string& path) {
  TImpl& s = *impl_;
  if (!s.Created || !s.WaveOn) return;
  try {
    s.Sounds.Reserve(path);
  } catch (const EAudioFileError& error) {
    s.Report(path, error.what());
  }
}

void TSonell::CancelSound(const std::string& path) {
  if (impl_->Created) impl_->Sounds.Cancel(path);
}

// One 60 Hz frame is 1000 clock units, 735 mix frames at 44100 Hz.
void TSonell::AdvanceFrame() { impl_->AdvanceClock(kClockUnitsPerFrame); }

void TSonell::AdvanceMilliseconds(int milliseconds) {
  // Negative times count as zero, so the clock never runs back.
  impl_->AdvanceClock(int64_t{std::max(milliseconds, 0)} * kClockUnitsPerMillisecond);
}

// Lets a headless caller pull the mix itself; with Device output the device thread is the only
// consumer, and the caller gets silence.
void TSonell::Render(float* stereo, size_t frames) {
  TImpl& s = *impl_;
  if (!s.Created || s.Output == EAudioOutput::Device) {
    std::fill(stereo, stereo + frames * 2, 0.0f);
    return;
  }
  std::lock_guard<std::mutex> guard(s.Lock);
  s.Mixer->Render(stereo, frames);
}

bool TSonell::Created() const { return impl_->Created; }
EAudioOutput TSonell::Output() const { return impl_->Output; }
bool TSonell::SoundFontLoaded() const { return impl_->Synth && impl_->Synth->SoundFontLoaded(); }

int TSonell::EffectsPlaying() {
  TImpl& s = *impl_;
  if (!s.Created) return 0;
  std::lock_guard<std::mutex> guard(s.Lock);
  return static_cast<int>(s.Mixer->EffectCount());
}

}  // namespace kelvast
