// Rendering music and sound effects offline through the engine, into samples or a 16-bit WAV file.
#include "platform/audio/AudioRender.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "data/Errors.h"
#include "platform/audio/AudioLevels.h"
#include "platform/audio/Sonell.h"

namespace kelvast {
namespace {

// Rendering until the music loops looks at the flag this often (under 1.5 ms).
constexpr size_t kLoopCheckFrames = 64;

}  // namespace

TRenderedAudio RenderAudio(const TAudioRenderOptions& options) {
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
    if (options.UntilLooped && !engine.GetMusicPlaying()) throw EKelvastError("the music does not play: " + options.Music);
  }
  for (const std::string& sound : options.Sounds) {
    engine.PlaySoundEx(sound, options.Volume, options.Tempo, options.Balance);
  }

  TRenderedAudio audio;
  audio.Rate = kMixRate;
  double seconds = options.UntilLooped ? kMaxRenderSeconds : options.Seconds;
  size_t total = static_cast<size_t>(std::llround(seconds * kMixRate));
  int64_t fadeOutFrame = options.FadeOutAtMs ? MillisecondsToFrames(*options.FadeOutAtMs) : -1;
  audio.Samples.reserve(options.UntilLooped ? size_t{kMixRate} * 60 * 2 : total * 2);
  size_t done = 0;
  while (done < total) {
    size_t step = options.UntilLooped ? kLoopCheckFrames : total - done;
    // Stop at the fade-out's start so it begins on its exact frame.
    if (fadeOutFrame >= static_cast<int64_t>(done)) {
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
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) throw EKelvastError("cannot write " + path + ": " + sf_strerror(nullptr));
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  sf_count_t frames = static_cast<sf_count_t>(audio.Frames());
  sf_count_t written = sf_writef_float(file, audio.Samples.data(), frames);
  int closed = sf_close(file);
  if (written != frames || closed != 0) throw EKelvastError("cannot write " + path);
}

}  // namespace kelvast
