// The mixer: one music with its volume, balance, tempo and fades, the sound effects, and the click-free stops.
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kelvast {
namespace {

// Render works in blocks of at most this many frames. scratch_ holds exactly one block (two floats
// per frame), so RenderMusic must never be given more.
constexpr size_t kBlockFrames = 512;

// Linear ramp from 1 towards 0 across the declick span, applied to a rendered ending.
void ApplyRampOut(float* stereo, size_t frames, TStereoGain gain, float level) {
  for (size_t i = 0; i < frames; ++i) {
    // The ramp falls from level at i = 0 to level / 220 at the last of the 220 declick frames.
    // Callers never pass more than kDeclickFrames frames.
    float ramp = level * static_cast<float>(kDeclickFrames - static_cast<int>(i)) / kDeclickFrames;
    stereo[i * 2] *= gain.Left * ramp;
    stereo[i * 2 + 1] *= gain.Right * ramp;
  }
}

}  // namespace

// tail_ holds exactly one declick span of interleaved stereo, which is the most any ramped-out
// ending adds.
TAudioMixer::TAudioMixer(bool deferMusicStart)
    : deferMusicStart_(deferMusicStart), tail_(static_cast<size_t>(kDeclickFrames) * 2, 0.0f), scratch_(kBlockFrames * 2) {
  gain_ = gainTarget_ = VoiceGain(volume_, balance_);
}

TAudioMixer::~TAudioMixer() = default;

void TAudioMixer::StartMusic(std::unique_ptr<TMusicSource> music) {
  // The old music must ramp out before DropMusic, because the ending needs its source, gain_ and
  // fadeLevel_. DropMusic then resets the fade to full level for the new music.
  RampOutMusic();
  DropMusic();
  if (!music) return;
  music_ = std::move(music);
  music_->Begin();
  music_->SetTempo(tempo_);
  musicDeferred_ = deferMusicStart_;
  // A music that has just started snaps to the current gain with no glide.
  gain_ = gainTarget_ = VoiceGain(volume_, balance_);
  glideLeft_ = 0;
}

void TAudioMixer::StopMusic() {
  RampOutMusic();
  DropMusic();
}

void TAudioMixer::DropMusic() {
  music_.reset();
  musicDeferred_ = false;
  musicHeard_ = false;
  fadeLevel_ = 1.0;
  fadeStep_ = 0.0;
  fadeLeft_ = 0;
  stopAtFadeEnd_ = false;
}

void TAudioMixer::RampOutMusic() {
  // A music nobody has heard yet stops without an ending.
  if (!music_ || !musicHeard_) return;
  // Renders one more declick span of the old music at its current gain and fade level, ramped to
  // silence into the tail.
  float ending[kDeclickFrames * 2];
  music_->Render(ending, kDeclickFrames);
  ApplyRampOut(ending, kDeclickFrames, gain_, static_cast<float>(fadeLevel_));
  AddTail(ending, kDeclickFrames);
}

void TAudioMixer::FadeInMusic(int64_t frames) {
  if (!music_) return;
  stopAtFadeEnd_ = false;
  // An unheard music starts from silence; a heard one starts from its current level. For example,
  // from 0.25 over 300 frames gives a step of 0.0025.
  double from = musicHeard_ ? fadeLevel_ : 0.0;
  if (frames <= 0) {
    if (!musicHeard_) {
      fadeLevel_ = 1.0;
      fadeLeft_ = 0;
      return;
    }
    frames = kDeclickFrames;  // a music already heard never jumps in level
  }
  fadeLevel_ = from;
  fadeLeft_ = frames;
  fadeStep_ = (1.0 - from) / static_cast<double>(frames);
}

void TAudioMixer::FadeOutMusic(int64_t frames) {
  if (!music_) return;
  // A zero-length fade, or a level already at 0, stops at once instead of fading.
  if (frames <= 0 || fadeLevel_ <= 0.0) {
    StopMusic();
    return;
  }
  fadeLeft_ = frames;
  // Replaces any fade in progress. From level 1.0 over 44100 frames the step is -1/44100 per
  // frame.
  fadeStep_ = -fadeLevel_ / static_cast<double>(frames);
  stopAtFadeEnd_ = true;
}

void TAudioMixer::SetMusicVolume(int volume) {
  volume_ = ClampVolume(volume);
  UpdateMusicGainTarget();
}

void TAudioMixer::SetMusicBalance(int balance) {
  balance_ = ClampBalance(balance);
  UpdateMusicGainTarget();
}

void TAudioMixer::SetMusicTempo(int tempo) {
  tempo_ = ClampTempo(tempo);
  if (music_) music_->SetTempo(tempo_);
}

void TAudioMixer::UpdateMusicGainTarget() {
  gainTarget_ = VoiceGain(volume_, balance_);
  // While nothing is audible, the gain jumps straight to the target.
  if (!music_ || !musicHeard_) {
    gain_ = gainTarget_;
    glideLeft_ = 0;
    return;
  }
  glideLeft_ = kGlideFrames;
  // The steps reach the target after kGlideFrames. RenderMusic then sets gain_ to the target
  // exactly, so float error does not build up.
  gainStep_.Left = (gainTarget_.Left - gain_.Left) / kGlideFrames;
  gainStep_.Right = (gainTarget_.Right - gain_.Right) / kGlideFrames;
}

void TAudioMixer::StartEffect(std::unique_ptr<TWaveVoice> voice, int volume, int balance) {
  if (!voice) return;
  // When all voices are busy, the lowest serial (the earliest started) is ramped out and removed
  // before the new voice is added.
  if (effects_.size() >= static_cast<size_t>(kMaxEffectVoices)) {
    auto oldest = std::min_element(effects_.begin(), effects_.end(),
                                   [](const TEffect& a, const TEffect& b) { return a.Serial < b.Serial; });
    RampOutEffect(*oldest);
    effects_.erase(oldest);
  }
  effects_.push_back({std::move(voice), VoiceGain(volume, balance), nextSerial_++});
}

void TAudioMixer::StopEffects() {
  for (TEffect& effect : effects_) RampOutEffect(effect);
  effects_.clear();
}

void TAudioMixer::RampOutEffect(TEffect& effect) {
  // Zeroed because Mix adds into the buffer and applies the effect's own gain. It may return fewer
  // frames when the voice ends, so the ramp uses unit gain over n frames.
  float ending[kDeclickFrames * 2] = {};
  size_t n = effect.Voice->Mix(ending, kDeclickFrames, effect.Gain);
  ApplyRampOut(ending, n, TStereoGain{}, 1.0f);
  AddTail(ending, n);
}

void TAudioMixer::AddTail(const float* stereo, size_t frames) {
  // Every ending is added from the tail's first frame, so overlapping endings sum. The tail lasts
  // as long as the longest one.
  for (size_t i = 0; i < frames * 2; ++i) tail_[i] += stereo[i];
  tailFrames_ = std::max(tailFrames_, frames);
}

void TAudioMixer::Render(float* stereo, size_t frames) {
  // The deferral lasts one whole call, however many blocks it has.
  bool musicWaits = false;
  // The deferral is consumed here, so the music is silent for the whole of this call and plays
  // from the next one.
  if (music_ && musicDeferred_) {
    musicDeferred_ = false;
    musicWaits = true;
  }
  for (size_t done = 0; done < frames;) {
    size_t n = std::min(kBlockFrames, frames - done);
    float* out = stereo + done * 2;
    std::fill(out, out + n * 2, 0.0f);
    if (tailFrames_ > 0) {
      size_t m = std::min(n, tailFrames_);
      for (size_t i = 0; i < m * 2; ++i) out[i] += tail_[i];
      // The tail's unused rest moves to the front and the vacated end is zeroed, so a later
      // AddTail sums onto silence.
      std::memmove(tail_.data(), tail_.data() + m * 2, (tailFrames_ - m) * 2 * sizeof(float));
      std::fill(tail_.begin() + static_cast<ptrdiff_t>((tailFrames_ - m) * 2), tail_.end(), 0.0f);
      tailFrames_ -= m;
    }
    if (music_ && !musicWaits) RenderMusic(out, n);
    for (TEffect& effect : effects_) effect.Voice->Mix(out, n, effect.Gain);
    // Effects that ended in this block are dropped after it is mixed.
    std::erase_if(effects_, [](const TEffect& e) { return e.Voice->Ended(); });
    // The limiter runs last, over music, effects and tails together.
    LimitPeaks(out, n);
    done += n;
  }
  framesRendered_ += static_cast<int64_t>(frames);
}

void TAudioMixer::LimitPeaks(float* stereo, size_t frames) {
  if (limiterGain_ == 1.0f) {
    // The usual case, a mix below the ceiling, passes untouched without a look at each frame.
    float peak = 0.0f;
    for (size_t i = 0; i < frames * 2; ++i) peak = std::max(peak, std::fabs(stereo[i]));
    if (peak <= kLimiterCeiling) return;
  }
  for (size_t i = 0; i < frames; ++i) {
    float& left = stereo[i * 2];
    float& right = stereo[i * 2 + 1];
    // One gain for both channels keeps the stereo image.
    float peak = std::max(std::fabs(left), std::fabs(right));
    // The gain drops at once to fit the peak. For example, a peak of 1.96 sets it to 0.5.
    if (peak * limiterGain_ > kLimiterCeiling) limiterGain_ = kLimiterCeiling / peak;
    left = std::clamp(left * limiterGain_, -1.0f, 1.0f);
    right = std::clamp(right * limiterGain_, -1.0f, 1.0f);
    // Release rises by a factor of 1.0001 per frame. From 0.5 back to 1.0 takes about 6930 frames,
    // roughly 0.16 s.
    if (limiterGain_ < 1.0f) limiterGain_ = std::min(1.0f, limiterGain_ * kLimiterRelease);
  }
}

void TAudioMixer::RenderMusic(float* out, size_t frames) {
  music_->Render(scratch_.data(), frames);
  // Set after the first render, so later stops ramp out and later volume changes glide.
  musicHeard_ = true;
  const float* music = scratch_.data();
  bool faded = false;
  for (size_t i = 0; i < frames && !faded;) {
    if (glideLeft_ == 0 && fadeLeft_ == 0) {
      // Steady volume, balance and level: one multiply-add per sample to the end.
      float left = gain_.Left;
      float right = gain_.Right;
      float level = static_cast<float>(fadeLevel_);
      for (; i < frames; ++i) {
        out[i * 2] += music[i * 2] * left * level;
        out[i * 2 + 1] += music[i * 2 + 1] * right * level;
      }
      break;
    }
    // A glide or a fade moves the gain frame by frame.
    if (glideLeft_ > 0) {
      gain_.Left += gainStep_.Left;
      gain_.Right += gainStep_.Right;
      if (--glideLeft_ == 0) gain_ = gainTarget_;
    }
    float level = static_cast<float>(fadeLevel_);
    out[i * 2] += music[i * 2] * gain_.Left * level;
    out[i * 2 + 1] += music[i * 2 + 1] * gain_.Right * level;
    ++i;
    if (fadeLeft_ > 0) {
      fadeLevel_ += fadeStep_;
      if (--fadeLeft_ == 0) {
        // The fade ends exactly at 0 or 1. After a fade-out the remaining frames of this block get
        // no music, and the music is dropped below.
        fadeLevel_ = stopAtFadeEnd_ ? 0.0 : 1.0;
        faded = stopAtFadeEnd_;
      }
    }
  }
  // Once the music is dropped, music_ is null and later blocks of the same Render skip it.
  if (faded || music_->Finished()) DropMusic();
}

}  // namespace kelvast
