// A wave sound played at the mix rate: frames from a source, resampled for its rate and tempo, out as stereo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioLevels.h"
#include "platform/audio/WaveFile.h"

namespace kelvast {

// Where a voice reads its frames: interleaved, Channels() (1 or 2) wide, at Rate().
class TFrameSource {
 public:
  virtual ~TFrameSource() = default;
  virtual int Channels() const = 0;
  virtual int Rate() const = 0;
  // Returns fewer frames than asked only at the end of the sound.
  virtual size_t Read(float* out, size_t frames) = 0;
  // A source held in memory lends its next frames instead of copying them: a pointer to up to
  // frames frames (how many in taken; fewer only at the end), and moves past them. Others
  // return nullptr and are Read.
  virtual const float* Lend(size_t /*frames*/, size_t& taken) {
    taken = 0;
    return nullptr;
  }
};

// A decoded sound effect, shared with the cache, read once from its start.
class TDecodedSource : public TFrameSource {
 public:
  explicit TDecodedSource(std::shared_ptr<const TWaveData> data) : data_(std::move(data)) {}
  int Channels() const override { return data_->Channels; }
  int Rate() const override { return data_->Rate; }
  size_t Read(float* out, size_t frames) override;
  const float* Lend(size_t frames, size_t& taken) override;

 private:
  std::shared_ptr<const TWaveData> data_;
  size_t position_ = 0;
};

// A looping music stream.
class TStreamSource : public TFrameSource {
 public:
  explicit TStreamSource(std::unique_ptr<TWaveStream> stream) : stream_(std::move(stream)) {}
  int Channels() const override { return stream_->Channels(); }
  int Rate() const override { return stream_->Rate(); }
  size_t Read(float* out, size_t frames) override { return stream_->Read(out, frames); }
  const TWaveStream& Stream() const { return *stream_; }

 private:
  std::unique_ptr<TWaveStream> stream_;
};

// Plays a source at the mix rate. The tempo scales the playback rate (pitch and speed together).
class TWaveVoice {
 public:
  // alwaysResample keeps the resampler even at an exact 1:1 rate, so a later tempo change
  // (music) does not jump; effects, whose tempo is fixed, copy straight through at 1:1.
  TWaveVoice(std::unique_ptr<TFrameSource> source, int tempo, bool alwaysResample);
  ~TWaveVoice();
  TWaveVoice(const TWaveVoice&) = delete;
  TWaveVoice& operator=(const TWaveVoice&) = delete;

  // Writes up to frames stereo frames; returns how many were written (fewer once the sound ends).
  size_t Render(float* stereo, size_t frames);
  // Adds the next frames, scaled by gain, into stereo; returns how many (fewer once the sound
  // ends). A sound at the mix rate is mixed straight from memory.
  size_t Mix(float* stereo, size_t frames, TStereoGain gain);
  void SetTempo(int tempo);
  bool Ended() const { return ended_; }
  // Source frames that have gone into the output so far.
  uint64_t Consumed() const { return consumed_; }
  TFrameSource& Source() { return *source_; }

  struct TResampler;

 private:
  size_t Produce(float* out, size_t frames);

  std::unique_ptr<TFrameSource> source_;
  std::unique_ptr<TResampler> resampler_;
  int channels_;
  std::vector<float> input_;   // frames read from the source, not yet consumed by the resampler
  size_t inputOffset_ = 0;     // first unconsumed frame in input_
  size_t inputFrames_ = 0;     // unconsumed frames
  std::vector<float> output_;  // resampled frames, Channels() wide
  std::vector<float> mixed_;   // stereo frames rendered for Mix
  size_t drainLeft_ = 0;       // zero frames still to feed after the source ended
  bool sourceEnded_ = false;
  bool ended_ = false;
  uint64_t consumed_ = 0;
};

// Sounds longer than this at the mix rate (5 s) are resampled as they play instead: resampling
// ahead costs about a millisecond per second of sound on the caller's thread.
inline constexpr uint64_t kMaxPreparedFrames = uint64_t{5} * kMixRate;

// The whole of a decoded sound resampled once to the mix rate at a tempo (pitch and speed
// together), so that every later play of it is mixed without a resampler.
// nullptr when the result would pass kMaxPreparedFrames or the rate cannot be resampled.
std::shared_ptr<const TWaveData> ResampleToMixRate(const TWaveData& data, int tempo);

}  // namespace kelvast
