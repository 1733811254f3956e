// The render-audio tool: offline WAV files of music and effects with the tool's options.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "AudioFixtures.h"
#include "platform/audio/AudioRender.h"

namespace kelvast {
namespace {

using test::Ms;
using test::Rms;
using test::TTempFolder;

std::string ToolPath() {
  // The KELVAST_TOOL environment variable, when set, overrides the path to the built binary.
  if (const char* tool = std::getenv("KELVAST_TOOL")) return tool;
  return KELVAST_BINARY_DIR "/apps/kelvast-tool";
}

struct TRun {
  int Status;
  std::string Output;
};

TRun RunTool(const std::string& arguments) {
  // The command goes through the shell, with the tool path and the test's paths in single quotes.
  // 2>&1 folds error messages into Output.
  std::string command = "'" + ToolPath() + "' render-audio " + arguments + " 2>&1";
  TRun run{-1, ""};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 256> buffer;
  while (std::fgets(buffer.data(), buffer.size(), pipe)) run.Output += buffer.data();
  int status = ::pclose(pipe);
  // Status is -1 when popen fails or the tool did not exit normally; otherwise it is the tool's
  // exit code.
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

struct TWavFile {
  SF_INFO Info{};
  std::vector<float> Samples;
};

TWavFile ReadWav(const std::filesystem::path& path) {
  TWavFile wav;
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &wav.Info);
  // A file that cannot be opened gives a zeroed Info and no samples, so the size checks below fail
  // instead of crashing.
  if (!file) return wav;
  wav.Samples.resize(static_cast<size_t>(wav.Info.frames * wav.Info.channels));
  sf_readf_float(file, wav.Samples.data(), wav.Info.frames);
  sf_close(file);
  return wav;
}

class RenderAudioTool : public testing::Test {
 protected:
  void SetUp() override {
    // Without the binary, every test in this fixture is skipped rather than failed.
    if (!std::filesystem::exists(ToolPath())) GTEST_SKIP() << "kelvast-tool is not built";
    test::WriteBytes(song, test::PianoSong(4));
    test::WriteWave(tone, test::Sine(300, 0.5, 22050, 22050, 1), 1, 22050, SF_FORMAT_PCM_16);
  }
  // The folder is declared first, because members are set up in declaration order and the three
  // paths below are built from it.
  TTempFolder folder;
  std::string song = (folder / "song.mid").string();
  std::string tone = (folder / "tone.wav").string();
  std::string out = (folder / "out.wav").string();
};

TEST_F(RenderAudioTool, UntilLoopedWritesOnePassAs16BitStereo) {
  TRun run = RunTool("--music '" + song + "' --until-looped --tempo 200 '" + out + "'");
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_THAT(run.Output, testing::HasSubstr("played through"));
  TWavFile wav = ReadWav(out);
  EXPECT_EQ(44100, wav.Info.samplerate);
  EXPECT_EQ(2, wav.Info.channels);
  EXPECT_EQ(SF_FORMAT_WAV | SF_FORMAT_PCM_16, wav.Info.format);
  // Traced: four quarters at 0.5 s each make 2 s of song, and tempo 200 halves that to one second,
  // 44100 frames. The 100 frames of slack allow for the end landing mid-step.
  EXPECT_NEAR(44100.0, static_cast<double>(wav.Info.frames), 100.0);  // two seconds at double tempo
  EXPECT_GT(Rms(wav.Samples, 0, 0, Ms(1000)), 0.02);
}

TEST_F(RenderAudioTool, BalanceFadesAndEffects) {
  TRun run = RunTool("--music '" + tone + "' --sound '" + tone + "' --balance 0 --fade-in 200 --fade-out-at 400:300 "
                     "--seconds 1 '" + out + "'");
  ASSERT_EQ(0, run.Status) << run.Output;
  TWavFile wav = ReadWav(out);
  EXPECT_EQ(44100, wav.Info.frames);
  // With balance 0 the right channel must be exactly silent, even after the conversion to 16 bits.
  EXPECT_EQ(0.0, test::Peak(wav.Samples, 1));
  // The effect (full level from the start) plus the music rising: louder at 300 ms than at 10 ms.
  EXPECT_GT(Rms(wav.Samples, 0, Ms(290), Ms(20)), 1.5 * Rms(wav.Samples, 0, Ms(5), Ms(10)));
  // The effect lasts one second; the music is gone after 700 ms.
  TAudioRenderOptions effectOnly;
  effectOnly.Sounds = {tone};
  effectOnly.Balance = 0;
  effectOnly.Seconds = 1.0;
  // The same effect rendered in process, with no music, serves as the reference. Between 720 and
  // 920 ms the tool's output must match it to within 16-bit rounding, which shows the faded music
  // adds nothing there.
  TRenderedAudio reference = RenderAudio(effectOnly);
  EXPECT_NEAR(Rms(reference.Samples, 0, Ms(720), Ms(200)), Rms(wav.Samples, 0, Ms(720), Ms(200)), 1e-4);
}

TEST_F(RenderAudioTool, BadRequestsFailWithAMessage) {
  const char* cases[][2] = {
      {"--fade-out-at 5 --seconds 1", "--fade-out-at wants MS:LEN"},
      {"--until-looped", "--until-looped needs a music file"},
      {"--music /nonexistent.mid --until-looped", "the music does not play"},
  };
  for (const auto& c : cases) {
    TRun run = RunTool(std::string(c[0]) + " '" + out + "'");
    EXPECT_EQ(1, run.Status) << c[0];
    EXPECT_THAT(run.Output, testing::HasSubstr(c[1]));
  }
  // Only a missing music file with a fixed length is a warning with exit 0. With --until-looped,
  // above, it is an error, since the music can never play through.
  TRun missing = RunTool("--music /nonexistent.mid --seconds 0.1 '" + out + "'");
  EXPECT_EQ(0, missing.Status);
  EXPECT_THAT(missing.Output, testing::HasSubstr("cannot play \"/nonexistent.mid\": file not found"));
}

}  // namespace
}  // namespace kelvast
