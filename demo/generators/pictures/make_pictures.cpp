// kelvast-demo-pictures OUT GENERATED: writes every picture of the demo game into the project folder OUT.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "common/IndexedImage.h"
#include "pictures/CharSetParts.h"
#include "pictures/ChipSetParts.h"
#include "pictures/FaceArt.h"
#include "pictures/ScreenArt.h"
#include "pictures/SystemArt.h"

namespace fs = std::filesystem;
using namespace kelvast::demo;

// Exactly two arguments are required. A wrong count exits with 2, which keeps usage errors apart
// from exit 1 for failures during drawing or writing.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PROJECT_DIR GENERATED_DIR\n", argv[0]);
    return 2;
  }
  try {
    fs::path project = argv[1], generated = argv[2];
    // All eight project subfolders are created before any drawing, so every WritePng below has an
    // existing target. create_directories leaves folders that already exist untouched.
    for (const char* folder : {"ChipSet", "CharSet", "FaceSet", "System", "Title", "GameOver",
                               "Panorama", "Picture"})
      fs::create_directories(project / folder);
    fs::create_directories(generated);

    // The same table goes to DrawChipSet and then to ChipSetRecordJson, so the JSON written next
    // describes the chipset drawn just before. Its output goes to the generated folder, not the
    // project.
    TChipSetTable table;
    WritePng(DrawChipSet(table), project / "ChipSet" / "World.png");
    std::ofstream(generated / "ChipSetWorld.json") << ChipSetRecordJson(table, "World");

    WritePng(DrawHeroSheet(), project / "CharSet" / "People.png");
    WritePng(DrawVillagerSheet(), project / "CharSet" / "Villagers.png");
    WritePng(DrawObjectSheet(), project / "CharSet" / "Objects.png");
    WritePng(DrawVehicleSheet(), project / "CharSet" / "Vehicles.png");

    WritePng(DrawHeroFaces(), project / "FaceSet" / "Heroes.png");
    WritePng(DrawVillagerFaces(), project / "FaceSet" / "Villagers.png");

    WritePng(DrawSystemSkin(), project / "System" / "Blue.png");

    WritePng(DrawTitle(), project / "Title" / "Title.png");
    WritePng(DrawGameOver(), project / "GameOver" / "GameOver.png");
    WritePng(DrawSkyPanorama(), project / "Panorama" / "Sky.png");
    WritePng(DrawCrystalPicture(), project / "Picture" / "Crystal.png");
    WritePng(DrawOldMapPicture(), project / "Picture" / "OldMap.png");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelvast-demo-pictures: %s\n", e.what());
    return 1;
  }
  return 0;
}
