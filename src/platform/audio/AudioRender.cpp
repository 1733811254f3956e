// Rendering music and sound effects offline through the engine, into samples or a 16-bit WAV file.
#include "platform/audio/AudioRender.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "data/Errors.h"
#include "data/Stream.h"
#include "platform/audio/AudioLevels.h"
#include "platform/audio/Sonell.h"

namespace kelvast {
namespace {

// Rendering until the music loops looks at the flag this often (under 1.5 ms).
constexpr size_t kLoopCheckFrames = 64;

// A growing file in memory for libsndfile to write into (it seeks back to fill in
// the header's sizes); the bytes then reach the disk through the one safe writer.
struct TMemoryOutput {
  // Pos may lie past the end after a seek. The next write then grows Bytes, and the gap is filled
  // with zeros.
  std::vector<uint8_t> Bytes;
  sf_count_t Pos = 0;
};

sf_count_t OutputLength(void* user) { return static_cast<sf_count_t>(static_cast<TMemoryOutput*>(user)->Bytes.size()); }

sf_count_t OutputSeek(sf_count_t offset, int whence, void* user) {
  auto* out = static_cast<TMemoryOutput*>(user);
  sf_count_t base = whence == SEEK_CUR ? out->Pos : whence == SEEK_END ? static_cast<sf_count_t>(out->Bytes.size()) : 0;
  // A negative result is clamped to 0. SEEK_SET and any other whence count from the start.
  out->Pos = std::max<sf_count_t>(0, base + offset);
  return out->Pos;
}

sf_count_t OutputRead(void* ptr, sf_count_t count, void* user) {
  auto* out = static_cast<TMemoryOutput*>(user);
  // Reading at or past the end returns 0.
  sf_count_t n = std::min(count, static_cast<sf_count_t>(out->Bytes.size()) - out->Pos);
  if (n <= 0) return 0;
  std::memcpy(ptr, out->Bytes.data() + out->Pos, static_cast<size_t>(n));
  out->Pos += n;
  return n;
}

sf_count_t OutputWrite(const void* ptr, sf_count_t count, void* user) {
  auto* out = static_cast<TMemoryOutput*>(user);
  if (count <= 0) return 0;
  const size_t end = static_cast<size_t>(out->Pos) + static_cast<size_t>(count);
  if (end > out->Bytes.size()) out->Bytes.resize(end);
  std::memcpy(out->Bytes.data() + out->Pos, ptr, static_cast<size_t>(count));
  out->Pos += count;
  return count;
}

sf_count_t OutputTell(void* user) { return static_cast<TMemoryOutput*>(user)->Pos; }

}  // namespace

TRenderedAudio RenderAudio(const TAudioRenderOptions& options) {
  // !(Seconds > 0.0) also rejects NaN. The 600-second cap is checked even when UntilLooped ignores
  // Seconds.
  if (!options.UntilLooped && !(options.Seconds > 0.0)) throw EKelvastError("give a length in seconds or --until-looped");
  if (options.UntilLooped && options.Music.empty()) throw EKelvastError("--until-looped needs a music file");
  if (options.Seconds > kMaxRenderSeconds) throw EKelvastError("at most 600 seconds can be rendered");

  TSonellSettings settings;
  settings.Output = EAudioOutput::Offline;
  settings.SoundFont = options.SoundFont;
  settings.ReportFileProblems = true;
  TSonell engine(settings);
  engine.Create();
  engine.InitMidi();
  engine.InitWave();

  if (!options.Music.empty()) {
    engine.PlayMusic(options.Music);
    engine.FadeInMusic(options.FadeInMs);
    engine.SetMusicVolume(options.Volume);
    engine.SetMusicSpeed(options.Tempo);
    engine.SetMusicPanpot(options.Balance);
    // A music that does not play could never loop, so this fails now instead of rendering 600
    // silent seconds first.
    if (options.UntilLooped && !engine.GetMusicPlaying()) throw EKelvastError("the music does not play: " + options.Music);
  }
  for (const std::string& sound : options.Sounds) {
    engine.PlaySoundEx(sound, options.Volume, options.Tempo, options.Balance);
  }

  TRenderedAudio audio;
  audio.Rate = kMixRate;
  double seconds = options.UntilLooped ? kMaxRenderSeconds : options.Seconds;
  // With UntilLooped this is the 600-second ceiling: 26,460,000 frames.
  size_t total = static_cast<size_t>(std::llround(seconds * kMixRate));
  int64_t fadeOutFrame = options.FadeOutAtMs ? MillisecondsToFrames(*options.FadeOutAtMs) : -1;
  // For UntilLooped the reserve is a one-minute guess; resize grows the buffer beyond it.
  audio.Samples.reserve(options.UntilLooped ? size_t{kMixRate} * 60 * 2 : total * 2);
  size_t done = 0;
  while (done < total) {
    size_t step = options.UntilLooped ? kLoopCheckFrames : total - done;
    // Stop at the fade-out's start so it begins on its exact frame.
    if (fadeOutFrame >= static_cast<int64_t>(done)) {
      // The step is cut at the fade-out frame. For example, FadeOutAtMs 1000 gives frame 44100;
      // when done reaches it, the next pass starts the fade and renders nothing. A fade frame past
      // the end never fires.
      step = std::min<size_t>(step, static_cast<size_t>(fadeOutFrame) - done);
    }
    step = std::min(step, total - done);
    if (fadeOutFrame == static_cast<int64_t>(done)) {
      engine.FadeOutMusic(options.FadeOutMs);
      fadeOutFrame = -1;
      continue;
    }
    audio.Samples.resize((done + step) * 2);
    engine.Render(audio.Samples.data() + done * 2, step);
    done += step;
    // Checked after every step. With a fixed length the loop is only recorded and rendering goes
    // on.
    if (engine.GetMusicLooping()) {
      audio.Looped = true;
      if (options.UntilLooped) break;
    }
  }
  if (options.UntilLooped && !audio.Looped) {
    throw EKelvastError("the music did not play through within 600 seconds");
  }
  return audio;
}

void WriteWav16(const std::string& path, const TRenderedAudio& audio) {
  SF_INFO info{};
  info.samplerate = audio.Rate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SF_VIRTUAL_IO io{OutputLength, OutputSeek, OutputRead, OutputWrite, OutputTell};
  TMemoryOutput output;
  SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &output);
  if (!file) throw EKelvastError("cannot write " + path + ": " + sf_strerror(nullptr));
  // Float samples beyond -1..1 are clamped when converted to 16-bit instead of wrapping around.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  sf_count_t frames = static_cast<sf_count_t>(audio.Frames());
  sf_count_t written = sf_writef_float(file, audio.Samples.data(), frames);
  // sf_close writes the header's final sizes through the seek and write callbacks, so the bytes
  // are complete only after it.
  int closed = sf_close(file);
  if (written != frames || closed != 0) throw EKelvastError("cannot write " + path);
  // Nothing reaches the disk unless every frame was written and the close succeeded.
  WriteWholeFile(path, output.Bytes);
}

}  // namespace kelvast
