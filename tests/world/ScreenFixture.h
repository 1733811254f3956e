// The world of the map tests with its screen effects, pictures and panorama, over a project folder of generated pictures.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../graphics/ImageBuilders.h"
#include "WorldFixture.h"
#include "graphics/GlimraSheet.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"

namespace kelvast::test {

// A palette whose 256 entries give 256 different board pixels: the low five
// bits of the index are red, the high three green, so a pixel names its index.
inline std::vector<uint8_t> DistinctPalette() {
  std::vector<uint8_t> rgb(768, 0);
  for (int i = 0; i < 256; ++i) {
    rgb[static_cast<size_t>(i) * 3] = static_cast<uint8_t>((i & 0x1F) << 3);
    rgb[static_cast<size_t>(i) * 3 + 1] = static_cast<uint8_t>(((i >> 5) & 7) << 5);
  }
  return rgb;
}

// The board pixel of palette index i under DistinctPalette with neutral colour controls.
inline uint16_t DistinctPixel(int i) { return Pixel565(static_cast<uint32_t>(i & 0x1F), static_cast<uint32_t>(((i >> 5) & 7) << 3), 0); }

// Writes an indexed PNG whose pixel (x, y) has index `index(x, y)`.
inline void WriteIndexedPng(const std::filesystem::path& path, uint32_t width, uint32_t height,
                            const std::function<uint8_t(uint32_t, uint32_t)>& index) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = index(x, y);
  const auto png = MakeIndexedPng(width, height, pixels, DistinctPalette());
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// The test's own folder of generated pictures, made before the game that reads
// from it. Named per process, so runs of two build trees never share a folder.
class TPictureFolder {
 protected:
  TPictureFolder()
      : folder_(std::filesystem::temp_directory_path() /
                ("kelvast_screen_" + std::to_string(getpid()) + "_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  ~TPictureFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  TPictureFolder(const TPictureFolder&) = delete;
  TPictureFolder& operator=(const TPictureFolder&) = delete;

  std::filesystem::path folder_;
};

// The world's screen effects, pictures and panorama are its own; the fixture
// names them as the tests did.
class ScreenTest : protected TPictureFolder, public kelvast::WorldTest {
 protected:
  ScreenTest() : WorldTest(folder_.string()) {}

  TQelgScreen& screen_ = world_.Screen;
  TQelgPicture& pictures_ = world_.Pictures;
  TQelgPanorama& panorama_ = world_.Panorama;

  std::filesystem::path MediaPath(const char* subFolder, const std::string& name) const {
    return folder_ / subFolder / (name + ".png");
  }
};

}  // namespace kelvast::test
