// MIDI music through FluidSynth: the synthesiser with its SoundFont, and a looping song on it.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/MidiSong.h"
#include "platform/audio/MusicSource.h"

namespace kelvast {

// The SoundFonts tried, in order, when none is configured (Debian's timgm6mb-soundfont first).
std::string DefaultSoundFontPath();

// One synthesiser at the mix rate, rendering into our mixer (never into a driver of its own).
class TMidiSynth {
 public:
  // audible = false makes a synthesiser that keeps time without a SoundFont, reverb or chorus:
  // a headless run needs the song's clock, not its sound. soundFont empty = the default.
  TMidiSynth(bool audible, const std::string& soundFont);
  ~TMidiSynth();
  TMidiSynth(const TMidiSynth&) = delete;
  TMidiSynth& operator=(const TMidiSynth&) = delete;

  bool Audible() const;
  bool SoundFontLoaded() const;
  // Why the SoundFont could not be loaded (empty when it was, or when none was wanted).
  const std::string& SoundFontProblem() const;
  const std::string& SoundFontPath() const;

  struct TImpl;
  TImpl& Impl() { return *impl_; }

 private:
  std::unique_ptr<TImpl> impl_;
};

// A song playing on the synthesiser, looping at its end. Only one exists per synthesiser at a
// time; the mixer ends the previous one before calling Begin on the next.
class TMidiMusic : public TMusicSource {
 public:
  TMidiMusic(TMidiSynth& synth, TMidiSong song);
  ~TMidiMusic() override;

  void Begin() override;
  void Render(float* stereo, size_t frames) override;
  void SetTempo(int percent) override;
  bool PlayedThrough() const override { return playedThrough_; }
  int Tick() const override;
  bool IsMidi() const override { return true; }

 private:
  static int OnTick(void* data, int tick);

  TMidiSynth& synth_;
  TMidiSong song_;
  struct TPlayer;
  std::unique_ptr<TPlayer> player_;
  int tempo_ = 100;
  int lastTick_ = 0;
  bool playedThrough_ = false;
};

}  // namespace kelvast
