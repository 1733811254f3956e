// Shared helpers of the demo media tests: where the built project is and how to look at its files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/GlimraBitmap.h"

namespace kelvast::demotest {

// The project folder the build generates.
inline std::filesystem::path ProjectDir() { return std::filesystem::path(KELVAST_BINARY_DIR) / "demo" / "project"; }
inline std::filesystem::path GeneratedDir() {
  return std::filesystem::path(KELVAST_BINARY_DIR) / "demo" / "generated";
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);

// A picture decoded with the player's own decoder.
TGlimraBitmap LoadPicture(const std::string& folder, const std::string& name);

// Rough colour families, enough to tell grass from water from earth.
enum class EHue { Dark, Green, Blue, Brown, Grey, Other };
EHue HueAt(const TGlimraBitmap& bitmap, int x, int y);
uint8_t IndexAt(const TGlimraBitmap& bitmap, int x, int y);

// Counts of pixels in a rectangle: index 0, and differing between two rectangles.
int CountIndex(const TGlimraBitmap& bitmap, int x, int y, int w, int h, uint8_t index);
int CountDifferent(const TGlimraBitmap& bitmap, int x0, int y0, int x1, int y1, int w, int h);

}  // namespace kelvast::demotest
