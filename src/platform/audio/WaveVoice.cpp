// A wave sound played at the mix rate: frames from a source, resampled for its rate and tempo, out as stereo.
#include "platform/audio/WaveVoice.h"

#include <speex/speex_resampler.h>

#include <algorithm>
#include <cstring>

#include "platform/audio/AudioLevels.h"

namespace kelvast {
namespace {

// Speex quality 2 is clean for sound effects (mostly 11-22 kHz sources) at half the default's
// cost; music, a single stream, can afford more.
constexpr int kEffectQuality = 2;
// Used when the voice always resamples (music, whose tempo can change while it plays). Effects use
// kEffectQuality.
constexpr int kMusicQuality = 4;
// Source frames read per step.
constexpr size_t kInputChunk = 256;
// Frames rendered per step when a resampled sound is mixed.
constexpr size_t kMixChunk = 512;

// stereo += source × gain, from a mono or stereo source.
void AddScaled(float* stereo, const float* source, size_t frames, int channels, TStereoGain gain) {
  // A mono source feeds the same sample to both sides, each scaled by its own gain.
  if (channels == 1) {
    for (size_t i = 0; i < frames; ++i) {
      stereo[i * 2] += source[i] * gain.Left;
      stereo[i * 2 + 1] += source[i] * gain.Right;
    }
  } else {
    for (size_t i = 0; i < frames; ++i) {
      stereo[i * 2] += source[i * 2] * gain.Left;
      stereo[i * 2 + 1] += source[i * 2 + 1] * gain.Right;
    }
  }
}

// The resampler's ratio is source frames per output frame: rate × tempo% against the mix rate.
SpeexResamplerState* NewResampler(int channels, uint32_t rate, int tempo, int quality) {
  int error = 0;
  // Speex takes the ratio as numerator/denominator plus nominal in and out rates. For example, a
  // source already at the mix rate with tempo 50 gives rate×50 : rate×100, half a source frame per
  // output frame: twice as long and an octave lower. The nominal input rate is rate × tempo / 100.
  uint32_t scaled = rate * static_cast<uint32_t>(tempo);
  return speex_resampler_init_frac(static_cast<uint32_t>(channels), scaled, uint32_t{kMixRate} * 100, scaled / 100,
                                   kMixRate, quality, &error);
}

}  // namespace

size_t TDecodedSource::Read(float* out, size_t frames) {
  size_t total = data_->Frames();
  // A position past the end yields 0 frames rather than underflowing.
  size_t n = std::min(frames, total - std::min(position_, total));
  size_t channels = static_cast<size_t>(data_->Channels);
  if (n) std::memcpy(out, data_->Samples.data() + position_ * channels, n * channels * sizeof(float));
  position_ += n;
  return n;
}

// Hands out a pointer into the shared samples instead of copying; Mix adds straight from it. taken
// is 0 at the end.
const float* TDecodedSource::Lend(size_t frames, size_t& taken) {
  size_t total = data_->Frames();
  size_t at = std::min(position_, total);
  taken = std::min(frames, total - at);
  position_ = at + taken;
  return data_->Samples.data() + at * static_cast<size_t>(data_->Channels);
}

struct TWaveVoice::TResampler {
  SpeexResamplerState* State = nullptr;
  uint32_t Rate = 0;
  ~TResampler() {
    if (State) speex_resampler_destroy(State);
  }
};

// A resampler is built only when the rate or tempo differs from the mix rate and 100, or when
// alwaysResample asks for one. If Speex fails to create one, the voice plays the source frames
// unresampled.
TWaveVoice::TWaveVoice(std::unique_ptr<TFrameSource> source, int tempo, bool alwaysResample)
    : source_(std::move(source)), channels_(source_->Channels()) {
  tempo = ClampTempo(tempo);
  uint32_t rate = static_cast<uint32_t>(source_->Rate());
  bool oneToOne = rate == static_cast<uint32_t>(kMixRate) && tempo == 100;
  if (alwaysResample || !oneToOne) {
    SpeexResamplerState* state = NewResampler(channels_, rate, tempo, alwaysResample ? kMusicQuality : kEffectQuality);
    if (state) {
      resampler_ = std::make_unique<TResampler>();
      resampler_->State = state;
      resampler_->Rate = rate;
      // Drops the filter's initial latency so output starts with the first source frame rather
      // than leading zeros.
      speex_resampler_skip_zeros(state);
    }
  }
  // Scratch for Render's mono-to-stereo copy, 1024 frames per step.
  output_.resize(1024 * static_cast<size_t>(channels_));
}

TWaveVoice::~TWaveVoice() = default;

// A voice built without a resampler cannot change tempo later. Music always has one because it
// passes alwaysResample.
void TWaveVoice::SetTempo(int tempo) {
  if (!resampler_) return;
  tempo = ClampTempo(tempo);
  uint32_t rate = resampler_->Rate;
  speex_resampler_set_rate_frac(resampler_->State, rate * static_cast<uint32_t>(tempo), uint32_t{kMixRate} * 100,
                                rate * static_cast<uint32_t>(tempo) / 100, kMixRate);
}

// Fills up to frames frames at the voice's own channel count. Without a resampler it copies from
// the source, and a short read ends the voice. With one, it refills input_ in 256-frame chunks,
// keeps any input Speex left unconsumed for the next call, and after the source ends pushes
// input-latency zeros through before ending.
size_t TWaveVoice::Produce(float* out, size_t frames) {
  size_t channels = static_cast<size_t>(channels_);
  if (!resampler_) {
    size_t n = source_->Read(out, frames);
    consumed_ += n;
    if (n < frames) ended_ = true;
    return n;
  }
  size_t done = 0;
  while (done < frames) {
    if (inputFrames_ == 0) {
      inputOffset_ = 0;
      input_.resize(kInputChunk * channels);
      if (!sourceEnded_) {
        inputFrames_ = source_->Read(input_.data(), kInputChunk);
        if (inputFrames_ < kInputChunk) {
          sourceEnded_ = true;
          // The filter still holds the last frames: push zeros through to get them out.
          drainLeft_ = static_cast<size_t>(std::max(0, speex_resampler_get_input_latency(resampler_->State)));
        }
        // An empty read goes straight round to the drain branch.
        if (inputFrames_ == 0) continue;
      } else if (drainLeft_ > 0) {
        inputFrames_ = std::min(drainLeft_, kInputChunk);
        drainLeft_ -= inputFrames_;
        std::fill(input_.begin(), input_.begin() + static_cast<ptrdiff_t>(inputFrames_ * channels), 0.0f);
      } else {
        ended_ = true;
        break;
      }
    }
    spx_uint32_t inLength = static_cast<spx_uint32_t>(inputFrames_);
    spx_uint32_t outLength = static_cast<spx_uint32_t>(frames - done);
    // Speex rewrites inLength and outLength to what it actually consumed and produced, which may
    // be less than offered.
    speex_resampler_process_interleaved_float(resampler_->State, input_.data() + inputOffset_ * channels, &inLength,
                                              out + done * channels, &outLength);
    inputOffset_ += inLength;
    consumed_ += inLength;
    inputFrames_ -= inLength;
    done += outLength;
    // Guards against spinning when Speex makes no progress.
    if (inLength == 0 && outLength == 0) break;
  }
  return done;
}

// Returns fewer than frames only once the voice has ended. Mono output goes through output_ and is
// duplicated to both channels.
size_t TWaveVoice::Render(float* stereo, size_t frames) {
  if (ended_) return 0;
  if (channels_ == 2) return Produce(stereo, frames);
  size_t done = 0;
  while (done < frames && !ended_) {
    size_t want = std::min(frames - done, output_.size());
    size_t n = Produce(output_.data(), want);
    for (size_t i = 0; i < n; ++i) {
      stereo[(done + i) * 2] = output_[i];
      stereo[(done + i) * 2 + 1] = output_[i];
    }
    done += n;
    if (n < want) break;
  }
  return done;
}

// When Lend yields a pointer, the samples are mixed in place with no copy. Otherwise the voice
// renders 512-frame stereo chunks into mixed_ and adds them with the gain.
size_t TWaveVoice::Mix(float* stereo, size_t frames, TStereoGain gain) {
  if (ended_) return 0;
  if (!resampler_) {
    size_t taken = 0;
    if (const float* samples = source_->Lend(frames, taken)) {
      AddScaled(stereo, samples, taken, channels_, gain);
      consumed_ += taken;
      if (taken < frames) ended_ = true;
      return taken;
    }
  }
  mixed_.resize(kMixChunk * 2);
  size_t done = 0;
  while (done < frames && !ended_) {
    size_t want = std::min(frames - done, kMixChunk);
    size_t n = Render(mixed_.data(), want);
    AddScaled(stereo + done * 2, mixed_.data(), n, 2, gain);
    done += n;
    if (n < want) break;
  }
  return done;
}

// Returns null when there is nothing to resample, the output would exceed kMaxPreparedFrames, or
// Speex cannot start. LoadForPlay then plays the decoded sound with live resampling.
std::shared_ptr<const TWaveData> ResampleToMixRate(const TWaveData& data, int tempo) {
  tempo = ClampTempo(tempo);
  size_t channels = static_cast<size_t>(data.Channels);
  uint64_t inFrames = data.Frames();
  // Source frames per output frame is rate × tempo / (mix rate × 100).
  uint64_t scaled = static_cast<uint64_t>(data.Rate) * static_cast<uint64_t>(tempo);
  if (scaled == 0 || inFrames == 0) return nullptr;
  // In 64 bits the product stays in range even at kMaxEffectFrames. For example, 1000 frames at
  // half the mix rate and tempo 100 come to 2000 output frames.
  if (inFrames * uint64_t{kMixRate} * 100 / scaled > kMaxPreparedFrames) return nullptr;
  // The live effects' quality: a sound sounds the same resampled ahead or as it plays.
  SpeexResamplerState* state = NewResampler(data.Channels, static_cast<uint32_t>(data.Rate), tempo, kEffectQuality);
  if (!state) return nullptr;
  TWaveVoice::TResampler owner;  // destroys the state on every return
  owner.State = state;
  speex_resampler_skip_zeros(state);
  // The filter still holds the last frames after the sound: zeros push them out.
  uint64_t latency = static_cast<uint64_t>(std::max(0, speex_resampler_get_input_latency(state)));
  // Output frames for the sound plus the drain zeros, with 2 frames of slack for rounding.
  uint64_t expected = (inFrames + latency) * uint64_t{kMixRate} * 100 / scaled + 2;

  auto out = std::make_shared<TWaveData>();
  out->Channels = data.Channels;
  out->Rate = kMixRate;
  out->Samples.resize(static_cast<size_t>(expected) * channels);
  std::vector<float> zeros(static_cast<size_t>(latency) * channels, 0.0f);
  size_t written = 0;
  auto feed = [&](const float* input, size_t frames) {
    // Stops once the estimated buffer is full, so a low estimate truncates rather than overflows.
    while (frames > 0 && written < expected) {
      spx_uint32_t inLength = static_cast<spx_uint32_t>(frames);
      spx_uint32_t outLength = static_cast<spx_uint32_t>(expected - written);
      speex_resampler_process_interleaved_float(state, input, &inLength, out->Samples.data() + written * channels,
                                                &outLength);
      input += static_cast<size_t>(inLength) * channels;
      frames -= inLength;
      written += outLength;
      if (inLength == 0 && outLength == 0) break;
    }
  };
  feed(data.Samples.data(), static_cast<size_t>(inFrames));
  feed(zeros.data(), static_cast<size_t>(latency));
  // Shrinks to what Speex actually produced, usually a little under the estimate.
  out->Samples.resize(written * channels);
  if (written == 0) return nullptr;
  return out;
}

}  // namespace kelvast
