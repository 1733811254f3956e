// Wave files through libsndfile: decoding a whole sound effect, or streaming music from the file's bytes.
#include "platform/audio/WaveFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/audio/AudioFile.h"

namespace kelvast {
namespace {

struct TMemoryFile {
  std::span<const uint8_t> Data;
  sf_count_t Pos = 0;
};

sf_count_t MemoryLength(void* user) { return static_cast<sf_count_t>(static_cast<TMemoryFile*>(user)->Data.size()); }

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<TMemoryFile*>(user);
  sf_count_t size = static_cast<sf_count_t>(m->Data.size());
  sf_count_t base = whence == SEEK_CUR ? m->Pos : whence == SEEK_END ? size : 0;
  // Offsets come from the file's own headers: keep the sum inside the data without overflow.
  sf_count_t target;
  if (offset < 0) {
    target = offset < -base ? 0 : base + offset;
  } else {
    target = offset > size - base ? size : base + offset;
  }
  m->Pos = target;
  return m->Pos;
}

sf_count_t MemoryRead(void* ptr, sf_count_t count, void* user) {
  auto* m = static_cast<TMemoryFile*>(user);
  if (count <= 0) return 0;
  sf_count_t left = static_cast<sf_count_t>(m->Data.size()) - m->Pos;
  sf_count_t n = std::min(count, left);
  if (n <= 0) return 0;
  std::memcpy(ptr, m->Data.data() + m->Pos, static_cast<size_t>(n));
  m->Pos += n;
  return n;
}

sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemoryTell(void* user) { return static_cast<TMemoryFile*>(user)->Pos; }

SF_VIRTUAL_IO MemoryIo() {
  SF_VIRTUAL_IO io{};
  io.get_filelen = MemoryLength;
  io.seek = MemorySeek;
  io.read = MemoryRead;
  io.write = MemoryWrite;
  io.tell = MemoryTell;
  return io;
}

// Opens the file and checks what the engine relies on; throws EAudioFileError otherwise.
SNDFILE* OpenWave(TMemoryFile& memory, SF_VIRTUAL_IO& io, SF_INFO& info) {
  info = SF_INFO{};
  memory.Pos = 0;
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
  if (!file) throw EAudioFileError(std::string("not a readable wave file (") + sf_strerror(nullptr) + ")");
  if (info.channels < 1 || info.channels > 64) {
    sf_close(file);
    throw EAudioFileError("unsupported channel count");
  }
  if (info.samplerate < kMinWaveRate || info.samplerate > kMaxWaveRate) {
    sf_close(file);
    throw EAudioFileError("unsupported sample rate");
  }
  return file;
}

// Folds frames of many channels to stereo: even channels to the left, odd to the right.
void FoldToStereo(const float* wide, int channels, size_t frames, float* out) {
  for (size_t f = 0; f < frames; ++f) {
    const float* in = wide + f * static_cast<size_t>(channels);
    float left = 0.0f, right = 0.0f;
    for (int c = 0; c < channels; ++c) (c % 2 ? right : left) += in[c];
    out[f * 2] = left / static_cast<float>((channels + 1) / 2);
    out[f * 2 + 1] = right / static_cast<float>(channels / 2);
  }
}

// Float files may hold anything: infinities and NaNs would poison the resampler and the mix,
// and huge values would hold the mix's limiter down for seconds.
constexpr float kMaxSample = 4.0f;
void ReplaceNonFinite(float* samples, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    samples[i] = std::isfinite(samples[i]) ? std::clamp(samples[i], -kMaxSample, kMaxSample) : 0.0f;
  }
}

// Reads up to frames frames of the file as 1 or 2 channels.
size_t ReadFolded(SNDFILE* file, int fileChannels, size_t frames, float* out, std::vector<float>& wide) {
  if (fileChannels <= 2) {
    sf_count_t got = sf_readf_float(file, out, static_cast<sf_count_t>(frames));
    if (got <= 0) return 0;
    ReplaceNonFinite(out, static_cast<size_t>(got) * static_cast<size_t>(fileChannels));
    return static_cast<size_t>(got);
  }
  wide.resize(frames * static_cast<size_t>(fileChannels));
  sf_count_t got = sf_readf_float(file, wide.data(), static_cast<sf_count_t>(frames));
  if (got <= 0) return 0;
  ReplaceNonFinite(wide.data(), static_cast<size_t>(got) * static_cast<size_t>(fileChannels));
  FoldToStereo(wide.data(), fileChannels, static_cast<size_t>(got), out);
  return static_cast<size_t>(got);
}

}  // namespace

std::shared_ptr<const TWaveData> DecodeWave(std::span<const uint8_t> bytes) {
  TMemoryFile memory{bytes, 0};
  SF_VIRTUAL_IO io = MemoryIo();
  SF_INFO info;
  SNDFILE* file = OpenWave(memory, io, info);
  auto data = std::make_shared<TWaveData>();
  data->Channels = std::min(info.channels, 2);
  data->Rate = info.samplerate;
  constexpr size_t kChunk = 4096;
  std::vector<float> wide;
  size_t frames = 0;
  for (;;) {
    size_t room = static_cast<size_t>(std::min<int64_t>(kChunk, kMaxEffectFrames - static_cast<int64_t>(frames)));
    if (room == 0) break;
    data->Samples.resize((frames + room) * static_cast<size_t>(data->Channels));
    size_t got = ReadFolded(file, info.channels, room, data->Samples.data() + frames * data->Channels, wide);
    frames += got;
    if (got < room) break;
  }
  sf_close(file);
  data->Samples.resize(frames * static_cast<size_t>(data->Channels));
  data->Samples.shrink_to_fit();
  if (frames == 0) throw EAudioFileError("no sound in file");
  return data;
}

struct TWaveStream::TImpl {
  std::vector<uint8_t> Bytes;
  TMemoryFile Memory;
  SF_VIRTUAL_IO Io = MemoryIo();
  SNDFILE* File = nullptr;
};

TWaveStream::TWaveStream(std::vector<uint8_t> bytes) : impl_(std::make_unique<TImpl>()) {
  impl_->Bytes = std::move(bytes);
  impl_->Memory.Data = impl_->Bytes;
  SF_INFO info;
  impl_->File = OpenWave(impl_->Memory, impl_->Io, info);
  fileChannels_ = info.channels;
  channels_ = std::min(info.channels, 2);
  rate_ = info.samplerate;
  // A file with no decodable frame would loop on nothing forever.
  float probe[2 * 64];
  std::vector<float> wide;
  if (ReadFolded(impl_->File, fileChannels_, 1, probe, wide) == 0) {
    sf_close(impl_->File);
    impl_->File = nullptr;
    throw EAudioFileError("no sound in file");
  }
  sf_seek(impl_->File, 0, SEEK_SET);
}

TWaveStream::~TWaveStream() {
  if (impl_->File) sf_close(impl_->File);
}

bool TWaveStream::Reopen() {
  if (impl_->File && sf_seek(impl_->File, 0, SEEK_SET) == 0) return true;
  if (impl_->File) sf_close(impl_->File);
  impl_->File = nullptr;
  try {
    SF_INFO info;
    impl_->File = OpenWave(impl_->Memory, impl_->Io, info);
  } catch (const EAudioFileError&) {
    return false;
  }
  return true;
}

size_t TWaveStream::ReadOnce(float* out, size_t frames) {
  if (!impl_->File) return 0;
  return ReadFolded(impl_->File, fileChannels_, frames, out, wide_);
}

size_t TWaveStream::Read(float* out, size_t frames) {
  size_t done = 0;
  bool justWrapped = false;
  while (done < frames && !failed_) {
    size_t got = ReadOnce(out + done * static_cast<size_t>(channels_), frames - done);
    done += got;
    if (!playedThrough_) framesRead_ += got;
    if (got > 0) {
      justWrapped = false;
      continue;
    }
    // The end: wrap to the start. Nothing at all right after a wrap means decoding broke down.
    if (justWrapped || !Reopen()) {
      failed_ = true;
      break;
    }
    if (!playedThrough_) loopFrames_ = framesRead_;
    playedThrough_ = true;
    justWrapped = true;
  }
  return done;
}

}  // namespace kelvast
