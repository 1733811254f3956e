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
constexpr int kMusicQuality = 4;
// Source frames read per step.
constexpr size_t kInputChunk = 256;

}  // namespace

size_t TDecodedSource::Read(float* out, size_t frames) {
  size_t total = data_->Frames();
  size_t n = std::min(frames, total - std::min(position_, total));
  size_t channels = static_cast<size_t>(data_->Channels);
  if (n) std::memcpy(out, data_->Samples.data() + position_ * channels, n * channels * sizeof(float));
  position_ += n;
  return n;
}

struct TWaveVoice::TResampler {
  SpeexResamplerState* State = nullptr;
  uint32_t Rate = 0;
  ~TResampler() {
    if (State) speex_resampler_destroy(State);
  }
};

TWaveVoice::TWaveVoice(std::unique_ptr<TFrameSource> source, int tempo, bool alwaysResample)
    : source_(std::move(source)), channels_(source_->Channels()) {
  tempo = ClampTempo(tempo);
  uint32_t rate = static_cast<uint32_t>(source_->Rate());
  bool oneToOne = rate == static_cast<uint32_t>(kMixRate) && tempo == 100;
  if (alwaysResample || !oneToOne) {
    int error = 0;
    // The ratio num/den is source frames per output frame: rate × tempo% against the mix rate.
    SpeexResamplerState* state = speex_resampler_init_frac(
        static_cast<uint32_t>(channels_), rate * static_cast<uint32_t>(tempo), uint32_t{kMixRate} * 100,
        rate * static_cast<uint32_t>(tempo) / 100, kMixRate, alwaysResample ? kMusicQuality : kEffectQuality, &error);
    if (state) {
      resampler_ = std::make_unique<TResampler>();
      resampler_->State = state;
      resampler_->Rate = rate;
      speex_resampler_skip_zeros(state);
    }
  }
  output_.resize(1024 * static_cast<size_t>(channels_));
}

TWaveVoice::~TWaveVoice() = default;

void TWaveVoice::SetTempo(int tempo) {
  if (!resampler_) return;
  tempo = ClampTempo(tempo);
  uint32_t rate = resampler_->Rate;
  speex_resampler_set_rate_frac(resampler_->State, rate * static_cast<uint32_t>(tempo), uint32_t{kMixRate} * 100,
                                rate * static_cast<uint32_t>(tempo) / 100, kMixRate);
}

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
    speex_resampler_process_interleaved_float(resampler_->State, input_.data() + inputOffset_ * channels, &inLength,
                                              out + done * channels, &outLength);
    inputOffset_ += inLength;
    consumed_ += inLength;
    inputFrames_ -= inLength;
    done += outLength;
    if (inLength == 0 && outLength == 0) break;
  }
  return done;
}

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

}  // namespace kelvast
