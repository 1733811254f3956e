// The player: picks the game, makes the start-up checks and runs it.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "data/Project.h"
#include "platform/PlatformMessage.h"
#include "shell/CommandLine.h"
#include "shell/GameMain.h"

#ifndef KELVAST_DEMO_PROJECT_DIR
#define KELVAST_DEMO_PROJECT_DIR ""
#endif

namespace {

// "F:VALUE" of --screenshot and --save-at.
template <typename T>
std::pair<int64_t, T> ParseFramePair(const std::string& text, const char* option) {
  // Splits at the first colon, so a PATH may itself contain colons. An empty frame part is
  // refused.
  auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0) throw CLI::ValidationError(option, "expected FRAME:VALUE");
  // Non-numeric text makes stoll or stoi throw. main reports that as a general error with exit
  // code 2.
  int64_t frame = std::stoll(text.substr(0, colon));
  // "0:shot.png" is refused.
  if (frame < 1) throw CLI::ValidationError(option, "frames count from 1");
  // For example, "120:shot.png" gives {120, "shot.png"}, and for --save-at "300:3" gives {300, 3}.
  if constexpr (std::is_same_v<T, std::string>) return {frame, text.substr(colon + 1)};
  else return {frame, static_cast<T>(std::stoi(text.substr(colon + 1)))};
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kelvast;
  CLI::App app{"kelvast: plays a game made with the Kelvast construction kit"};
  TPlayerOptions options;
  std::vector<std::string> words, screenshots, saveAt;
  // Copied into the options only when --seed was given, so an explicit --seed 0 is still applied
  // and no seed keeps the options' default.
  uint64_t seed = 0;
  app.add_option("--project", options.Project, "the game's folder");
  app.add_flag("--headless", options.Headless, "no window and no audio device; a virtual 60 Hz clock");
  app.add_option("--frames", options.Frames, "stop after N frames")->check(CLI::NonNegativeNumber);
  app.add_option("--input", options.InputScript, "scripted input file")->check(CLI::ExistingFile);
  // Each --screenshot takes one value, and repeats accumulate, so several frames can be captured
  // in one run.
  app.add_option("--screenshot", screenshots, "F:PATH  write the screen of frame F as PNG")
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--dump-state", options.DumpState, "write the game state as JSON at exit");
  auto* seedOption = app.add_option("--seed", seed, "seed the random generator");
  app.add_flag("--bench", options.Bench, "print frames per second at exit");
  app.add_option("--save-at", saveAt, "F:SLOT  save the game to SLOT at the end of frame F")
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--load-slot", options.LoadSlot, "start from save slot SLOT")->check(CLI::Range(1, 99));
  // At most four positional words. They fill CommandLine.Words in order, and missing ones are left
  // as they are.
  app.add_option("words", words, "BattleTest|TestPlay HideTitle Window TROOP")->expected(0, 4);
  try {
    app.parse(argc, argv);
    // Parsed after app.parse inside the same try, so a ValidationError from ParseFramePair is
    // reported through app.exit like any other parse error.
    for (const auto& s : screenshots) options.Screenshots.push_back(ParseFramePair<std::string>(s, "--screenshot"));
    for (const auto& s : saveAt) options.SaveAt.push_back(ParseFramePair<int32_t>(s, "--save-at"));
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelvast: %s\n", e.what());
    // Exit code 2 marks a bad command line. A missing runtime package below returns 1.
    return 2;
  }
  if (*seedOption) options.Seed = seed;
  for (size_t k = 0; k < words.size() && k < 4; ++k) options.CommandLine.Words[k] = words[k];

  std::string project = ChooseProjectFolder(options.Project, KELVAST_DEMO_PROJECT_DIR);
  // Reached when neither --project nor the fallback gave a folder.
  if (project.empty()) {
    std::fprintf(stderr,
                 "kelvast: no game here. Name one with --project DIR (a folder holding Kelvast.qdb), "
                 "or start kelvast inside a game's folder.\n");
    return 2;
  }
  options.Project = project;
  // A game that does not carry all its files needs the shared runtime package.
  const TProject game(project);
  // A game that carries all its files runs without the runtime package. Otherwise a package path
  // must be found.
  if (!game.FullPackageFlag() && game.RuntimePackagePath().empty()) {
    // The third argument is false under --headless.
    ShowPlatformMessage("Kelvast", "Kelvast Runtime Package Setup", !options.Headless);
    return 1;
  }
  // The options are moved into the player and not read again here.
  TQelGameMain player(std::move(options));
  return player.Run();
}
