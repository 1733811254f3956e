// The render-audio subcommand: music and sound effects rendered offline through the player's engine to a WAV file.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "ToolCommand.h"
#include "data/Errors.h"
#include "platform/audio/AudioRender.h"

namespace kelvast::tool {
namespace {

// The fade-out is held as text because it packs two numbers. It is parsed in the callback, after
// the option parser ran.
struct TRenderAudioArgs {
  TAudioRenderOptions Options;
  std::string FadeOutAt;
  std::string Output;
};

// "MS:LEN": when the fade-out starts and how long it lasts, both in milliseconds.
void ParseFadeOut(const std::string& text, TAudioRenderOptions& options) {
  // Both numbers must exist, be whole and be non-negative. For example, "2000:500" sets
  // FadeOutAtMs 2000 and FadeOutMs 500.
  size_t colon = text.find(':');
  try {
    if (colon == std::string::npos) throw std::invalid_argument(text);
    size_t used = 0;
    int at = std::stoi(text.substr(0, colon), &used);
    // stoi stops at the first non-digit. Comparing the consumed count with the colon's position
    // refuses text such as "20x:5".
    if (used != colon) throw std::invalid_argument(text);
    std::string rest = text.substr(colon + 1);
    int length = std::stoi(rest, &used);
    // The same check on the second half refuses trailing text such as "20:5ms".
    if (used != rest.size() || at < 0 || length < 0) throw std::invalid_argument(text);
    options.FadeOutAtMs = at;
    options.FadeOutMs = length;
  } catch (const std::exception&) {
    // A missing colon, non-numeric or out-of-range text and negative values all end in this one
    // message.
    throw EKelvastError("--fade-out-at wants MS:LEN in milliseconds, not \"" + text + "\"");
  }
}

TToolCommandRegistration reg([](CLI::App& app) {
  auto args = std::make_shared<TRenderAudioArgs>();
  auto* sub = app.add_subcommand("render-audio", "Render music and sound effects offline to a 44.1 kHz stereo WAV");
  TAudioRenderOptions& o = args->Options;
  sub->add_option("--music", o.Music, "Music file (MIDI or WAV), looping");
  sub->add_option("--sound", o.Sounds, "Sound effect started at time 0 (repeatable)");
  sub->add_option("--volume", o.Volume, "Volume 0..100")->check(CLI::Range(0, 100));
  sub->add_option("--tempo", o.Tempo, "Tempo in percent")->check(CLI::Range(10, 1000));
  sub->add_option("--balance", o.Balance, "Balance 0..100, 50 centre")->check(CLI::Range(0, 100));
  sub->add_option("--fade-in", o.FadeInMs, "Fade-in of the music in milliseconds")->check(CLI::NonNegativeNumber);
  sub->add_option("--fade-out-at", args->FadeOutAt, "MS:LEN: fade the music out over LEN ms from MS ms on");
  auto* seconds = sub->add_option("--seconds", o.Seconds, "Length in seconds")->check(CLI::Range(0.001, 600.0));
  auto* looped = sub->add_flag("--until-looped", o.UntilLooped, "Stop when the music has played through once");
  // A fixed length and "stop once the music played through" are two ways to end the render, so the
  // parser refuses both together.
  seconds->excludes(looped);
  sub->add_option("--soundfont", o.SoundFont, "General MIDI SoundFont (default: the system's)");
  sub->add_option("OUT", args->Output, "The WAV file to write")->required();
  sub->callback([args] {
    // Left empty when --fade-out-at is not given, so the render keeps its default fade settings.
    if (!args->FadeOutAt.empty()) ParseFadeOut(args->FadeOutAt, args->Options);
    TRenderedAudio audio = RenderAudio(args->Options);
    WriteWav16(args->Output, audio);
    // The length is frames over sample rate; for example, 88200 frames at 44100 Hz print "2.000
    // s".
    std::printf("%s: %.3f s%s\n", args->Output.c_str(), static_cast<double>(audio.Frames()) / audio.Rate,
                audio.Looped ? ", played through" : "");
  });
});

}  // namespace
}  // namespace kelvast::tool
