// kelvast-demo-sounds OUT GENERATED: writes every sound effect of the demo game into OUT/Sound.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "sound/Effects.h"

namespace fs = std::filesystem;
using namespace kelvast::demo;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PROJECT_DIR GENERATED_DIR\n", argv[0]);
    // Exit code 2 marks wrong usage; 1 marks a failure while writing.
    return 2;
  }
  try {
    // Files go under PROJECT_DIR/Sound, created with any missing parents.
    fs::path sound = fs::path(argv[1]) / "Sound";
    fs::create_directories(sound);
    for (const auto& group : {SystemEffects(), BattleEffects(), FieldEffects()})
      for (const TEffect& effect : group) WriteWav(effect.Make(), sound / (effect.Name + ".wav"));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelvast-demo-sounds: %s\n", e.what());
    return 1;
  }
  return 0;
}
