// kelvast-demo-music OUT GENERATED: writes every piece of the demo game's music into OUT/Music.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "music/Songs.h"

namespace fs = std::filesystem;
using namespace kelvast::demo;

// Expects exactly two arguments. It exits with 2 on a wrong count, 1 if composing or writing any
// piece throws, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PROJECT_DIR GENERATED_DIR\n", argv[0]);
    return 2;
  }
  try {
    fs::path music = fs::path(argv[1]) / "Music";
    // Creates the directory with any missing parents; a directory that already exists is not an
    // error.
    fs::create_directories(music);
    // Pieces are written one by one, so a throw stops the rest while files already written stay on
    // disk.
    WriteMidi(ComposeTitle(), music / "Title.mid");
    WriteMidi(ComposeTown(), music / "Town.mid");
    WriteMidi(ComposeField(), music / "Field.mid");
    WriteMidi(ComposeDungeon(), music / "Dungeon.mid");
    WriteMidi(ComposeBattle(), music / "Battle.mid");
    WriteMidi(ComposeVictory(), music / "Victory.mid");
    WriteMidi(ComposeInn(), music / "Inn.mid");
    WriteMidi(ComposeBoat(), music / "Boat.mid");
    WriteMidi(ComposeGameOver(), music / "GameOver.mid");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelvast-demo-music: %s\n", e.what());
    return 1;
  }
  return 0;
}
