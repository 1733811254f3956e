// The mixer: one music with its volume, balance, tempo and fades, the sound effects, and the click-free stops.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioLevels.h"
#include "platform/audio/MusicSource.h"
#include "platform/audio/WaveVoice.h"

namespace kelvast {

// Not thread-safe: the owner serialises every call (the engine's lock).
class TAudioMixer {
 public:
  // deferMusicStart: a new music stays silent through the first Render after it was started,
  // so the settings the game sends right after starting it (fade-in, volume, tempo, balance)
  // are in place before a device thread renders a single frame of it.
  explicit TAudioMixer(bool deferMusicStart = false);
  ~TAudioMixer();

  // Replaces the music: the old one ramps out over a few milliseconds, the new one starts at
  // full fade level with the current volume, tempo and balance.
  void StartMusic(std::unique_ptr<TMusicSource> music);
  void StopMusic();
  // Linear fades over whole frames. A fade-in on a music not yet heard starts from silence;
  // otherwise from where the level is. A fade-out ends by stopping the music; 0 frames stops at once.
  void FadeInMusic(int64_t frames);
  void FadeOutMusic(int64_t frames);
  void SetMusicVolume(int volume);
  void SetMusicTempo(int tempo);
  void SetMusicBalance(int balance);

  bool MusicPlaying() const { return music_ != nullptr; }
  bool MusicPlayedThrough() const { return music_ && music_->PlayedThrough(); }
  int MusicTick() const { return music_ ? music_->Tick() : 0; }
  bool MusicIsMidi() const { return music_ && music_->IsMidi(); }

  // Starts a sound effect; the oldest one is cut (ramped out) when all voices are busy.
  void StartEffect(std::unique_ptr<TWaveVoice> voice, int volume, int balance);
  void StopEffects();
  size_t EffectCount() const { return effects_.size(); }

  // Mixes the next frames as interleaved stereo in -1..1.
  void Render(float* stereo, size_t frames);
  // Frames rendered since creation.
  int64_t FramesRendered() const { return framesRendered_; }

 private:
  struct TEffect;
  void RenderBlock(float* stereo, size_t frames);
  void RenderMusic(float* stereo, size_t frames);
  void DropMusic();
  void RampOutMusic();
  void RampOutEffect(TEffect& effect);
  void AddTail(const float* stereo, size_t frames);
  void UpdateMusicGainTarget();
  void LimitPeaks(float* stereo, size_t frames);

  bool deferMusicStart_;
  std::unique_ptr<TMusicSource> music_;
  bool musicDeferred_ = false;   // waiting out its first Render
  bool musicHeard_ = false;      // at least one frame rendered
  int volume_ = 100;
  int balance_ = 50;
  int tempo_ = 100;
  // Volume and balance glide between gain pairs; the fade level multiplies them.
  TStereoGain gain_;
  TStereoGain gainTarget_;
  TStereoGain gainStep_;
  int glideLeft_ = 0;
  double fadeLevel_ = 1.0;
  double fadeStep_ = 0.0;
  int64_t fadeLeft_ = 0;
  bool stopAtFadeEnd_ = false;

  struct TEffect {
    std::unique_ptr<TWaveVoice> Voice;
    TStereoGain Gain;
    uint64_t Serial;
  };
  std::vector<TEffect> effects_;
  uint64_t nextSerial_ = 0;

  // Ramped-out endings of stopped sounds, mixed into the next frames.
  std::vector<float> tail_;
  size_t tailFrames_ = 0;

  float limiterGain_ = 1.0f;
  std::vector<float> scratch_;
  int64_t framesRendered_ = 0;
};

}  // namespace kelvast
