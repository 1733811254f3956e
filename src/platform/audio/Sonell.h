// The audio engine: every operation the game calls on its audio library, over our own mixer.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace kelvast {

// Where the mixed sound goes.
enum class EAudioOutput {
  // The system's sound device through SDL; a device thread pulls the mix. Without a device
  // the engine warns once and runs as Virtual.
  Device,
  // No device (headless runs): nothing is heard, MIDI is not synthesised and sound effects
  // are checked but not mixed; music time advances with the virtual clock (AdvanceFrame),
  // so the position, "playing" and "played through" answer as in a real run.
  Virtual,
  // Fully synthesised, rendered on demand by Render (the render-audio tool and tests).
  Offline,
};

struct TSonellSettings {
  EAudioOutput Output = EAudioOutput::Device;
  // A General MIDI SoundFont; empty = the system's default (timgm6mb).
  std::string SoundFont;
  // One line on stderr for each music or sound file that cannot be played (test play).
  bool ReportFileProblems = false;
};

// Every call comes from the game's main thread. File names are resolved paths; a file that
// is missing or unreadable plays nothing and is not an error. Calls before Create or after
// Release do nothing and the queries answer 0.
class TSonell {
 public:
  explicit TSonell(TSonellSettings settings = {});
  ~TSonell();
  TSonell(const TSonell&) = delete;
  TSonell& operator=(const TSonell&) = delete;

  // Settings for the next Create.
  void Configure(const TSonellSettings& settings);

  // Opens the output and the mixer.
  void Create();
  // Creates the synthesiser and loads the SoundFont (a SoundFont that cannot be read is
  // reported on stderr; MIDI then keeps time but plays silent).
  void InitMidi();
  // Enables wave output: sound effects and wave music.
  void InitWave();
  // Frees the wave side for a movie: stops every effect and wave music; effects and wave
  // music are ignored until InitWave. MIDI music keeps playing, reserved sounds stay decoded.
  void TermWave();
  // Stops everything and closes the output. Safe to call more than once.
  void Release();

  // Starts a music file (MIDI or wave, told apart by content) from its beginning, looping;
  // whatever played before ramps out. A file that cannot be played stops the music.
  void PlayMusic(const std::string& path);
  // Right after PlayMusic: rises linearly from silence over the given milliseconds.
  void FadeInMusic(int milliseconds);
  void StopMusic();
  // Falls linearly to silence over the given milliseconds, then stops (0 stops at once).
  void FadeOutMusic(int milliseconds);
  // 0..100 on a perceptual curve; kept for the next music too.
  void SetMusicVolume(int volume);
  // Tempo in percent: MIDI plays faster or slower at the same pitch, wave music changes both.
  void SetMusicSpeed(int tempo);
  // Balance 0..100, 50 centre; 0 silences the right channel, 100 the left.
  void SetMusicPanpot(int balance);
  bool GetMusicPlaying();
  // True once the current music has played to its end and started over.
  bool GetMusicLooping();
  // The MIDI file's tick position (0 when no MIDI music plays).
  int GetMidiTick();

  // Plays a sound effect over the music; tempo changes its pitch and speed.
  void PlaySoundEx(const std::string& path, int volume, int tempo, int balance);
  void StopSound();
  // Keeps a sound decoded in memory so that playing it never touches the disk.
  void ReserveSound(const std::string& path);
  void CancelSound(const std::string& path);

  // The virtual clock of Virtual and Offline output: one 60 Hz frame, or milliseconds.
  // Rendered (and discarded) at once; a real device keeps its own time, so there it does nothing.
  void AdvanceFrame();
  void AdvanceMilliseconds(int milliseconds);
  // Offline output: mixes the next frames as interleaved stereo floats at 44100 Hz.
  // Other outputs fill silence.
  void Render(float* stereo, size_t frames);

  bool Created() const;
  // The output in effect (Virtual when a device was asked for and none could be opened).
  EAudioOutput Output() const;
  bool SoundFontLoaded() const;
  int EffectsPlaying();

  struct TImpl;

 private:
  std::unique_ptr<TImpl> impl_;
};

}  // namespace kelvast
