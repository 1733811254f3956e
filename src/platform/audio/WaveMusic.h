// Wave-file music: a looping stream played through a voice whose tempo can change while it plays.
#pragma once

#include <algorithm>
#include <memory>

#include "platform/audio/MusicSource.h"
#include "platform/audio/WaveVoice.h"

namespace kelvast {

class TWaveMusic : public TMusicSource {
 public:
  explicit TWaveMusic(std::unique_ptr<TWaveStream> stream) {
    auto source = std::make_unique<TStreamSource>(std::move(stream));
    source_ = source.get();
    voice_ = std::make_unique<TWaveVoice>(std::move(source), 100, true);
  }

  void Render(float* stereo, size_t frames) override {
    size_t n = voice_->Render(stereo, frames);
    std::fill(stereo + n * 2, stereo + frames * 2, 0.0f);
  }
  void SetTempo(int percent) override { voice_->SetTempo(percent); }
  // The stream wraps ahead of the output by what the resampler holds; the loop counts as
  // heard when the voice has taken in a whole pass.
  bool PlayedThrough() const override {
    const TWaveStream& stream = source_->Stream();
    return stream.PlayedThrough() && voice_->Consumed() >= stream.LoopFrames();
  }
  bool Finished() const override { return voice_->Ended(); }

 private:
  TStreamSource* source_;
  std::unique_ptr<TWaveVoice> voice_;
};

}  // namespace kelvast
