// Wave files through libsndfile: decoding a whole sound effect, or streaming music from the file's bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kelvast {

// Source rates outside this range are refused as damaged headers.
inline constexpr int kMinWaveRate = 1000;
inline constexpr int kMaxWaveRate = 384000;
// Sound effects are decoded whole; anything beyond this many frames (about 12 minutes at
// 44.1 kHz) is cut so one odd file cannot take all memory.
inline constexpr int64_t kMaxEffectFrames = int64_t{1} << 25;

// A decoded sound: interleaved float samples with 1 or 2 channels (more are folded to 2).
struct TWaveData {
  int Channels = 1;
  int Rate = 44100;
  std::vector<float> Samples;
  size_t Frames() const { return Samples.size() / static_cast<size_t>(Channels); }
  size_t Bytes() const { return Samples.size() * sizeof(float); }
};

// Decodes PCM 8/16/24/32-bit, float, IMA and MS ADPCM (and whatever else libsndfile reads).
// A file cut short yields the frames it holds. Throws EAudioFileError when nothing is playable.
std::shared_ptr<const TWaveData> DecodeWave(std::span<const uint8_t> bytes);

// A wave file decoded piece by piece from its bytes in memory, looping at its end: music
// is kept compressed and decoded as it plays.
class TWaveStream {
 public:
  // Throws EAudioFileError when the bytes are not a readable wave file or hold no frames.
  explicit TWaveStream(std::vector<uint8_t> bytes);
  ~TWaveStream();
  TWaveStream(const TWaveStream&) = delete;
  TWaveStream& operator=(const TWaveStream&) = delete;

  int Channels() const { return channels_; }
  int Rate() const { return rate_; }
  // Fills up to frames frames (interleaved, Channels() wide), wrapping to the start at the end.
  // Returns fewer only when the file stopped decoding altogether.
  size_t Read(float* out, size_t frames);
  // Set once the stream has wrapped to its start (its reader may be ahead of what is heard).
  bool PlayedThrough() const { return playedThrough_; }
  // Frames in one pass through the file, known once it has wrapped.
  uint64_t LoopFrames() const { return loopFrames_; }
  bool Failed() const { return failed_; }

  struct TImpl;

 private:
  bool Reopen();
  size_t ReadOnce(float* out, size_t frames);

  std::unique_ptr<TImpl> impl_;
  int channels_ = 1;
  int fileChannels_ = 1;
  int rate_ = 44100;
  bool playedThrough_ = false;
  bool failed_ = false;
  uint64_t framesRead_ = 0;
  uint64_t loopFrames_ = 0;
  std::vector<float> wide_;
};

}  // namespace kelvast
