// The colour controls and the palettised sheet: sizes, palette, loads and index-level operations.
#include "graphics/GlimraSheet.h"

#include <algorithm>
#include <cstring>

namespace kelvast {

// ---- TGlimraColorControl ----

TGlimraColorControl& TGlimraColorControl::operator=(const TGlimraColorControl& other) {
  red_ = other.red_;
  green_ = other.green_;
  blue_ = other.blue_;
  saturation_ = other.saturation_;
  flashRed_ = other.flashRed_;
  flashGreen_ = other.flashGreen_;
  flashBlue_ = other.flashBlue_;
  flashLevel_ = other.flashLevel_;
  return *this;
}

void TGlimraColorControl::Changed(bool update) {
  if (update && owner_) owner_->UpdateColorTable();
}

void TGlimraColorControl::SetTone(int32_t red, int32_t green, int32_t blue, int32_t saturation, bool update) {
  if (red == red_ && green == green_ && blue == blue_ && saturation == saturation_) return;
  red_ = red;
  green_ = green;
  blue_ = blue;
  saturation_ = saturation;
  Changed(update);
}

void TGlimraColorControl::SetFlash(int32_t flashRed, int32_t flashGreen, int32_t flashBlue, int32_t flashLevel,
                                   bool update) {
  if (flashRed == flashRed_ && flashGreen == flashGreen_ && flashBlue == flashBlue_ && flashLevel == flashLevel_)
    return;
  flashRed_ = flashRed;
  flashGreen_ = flashGreen;
  flashBlue_ = flashBlue;
  flashLevel_ = flashLevel;
  Changed(update);
}

void TGlimraColorControl::SetAll(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t flashRed,
                                 int32_t flashGreen, int32_t flashBlue, int32_t flashLevel, bool update) {
  if (red == red_ && green == green_ && blue == blue_ && saturation == saturation_ && flashRed == flashRed_ &&
      flashGreen == flashGreen_ && flashBlue == flashBlue_ && flashLevel == flashLevel_)
    return;
  red_ = red;
  green_ = green;
  blue_ = blue;
  saturation_ = saturation;
  flashRed_ = flashRed;
  flashGreen_ = flashGreen;
  flashBlue_ = flashBlue;
  flashLevel_ = flashLevel;
  Changed(update);
}

void TGlimraColorControl::Reset(bool update) { SetAll(100, 100, 100, 100, 0, 0, 0, 0, update); }

// ---- TGlimraSheet ----

TGlimraSheet::TGlimraSheet() = default;
TGlimraSheet::~TGlimraSheet() = default;

TGlimraSheet::TGlimraSheet(const TGlimraSheet& other)
    : Transparent(other.Transparent),
      Opacity(other.Opacity),
      AutoSize(other.AutoSize),
      pixels_(other.pixels_),
      palette_(other.palette_),
      colorTable_(other.colorTable_),
      width_(other.width_),
      height_(other.height_),
      brightness_(other.brightness_) {
  Color1 = other.Color1;
  Color2 = other.Color2;
}

TGlimraSheet& TGlimraSheet::operator=(const TGlimraSheet& other) {
  if (this == &other) return *this;
  Color1 = other.Color1;
  Color2 = other.Color2;
  Transparent = other.Transparent;
  Opacity = other.Opacity;
  AutoSize = other.AutoSize;
  pixels_ = other.pixels_;
  palette_ = other.palette_;
  colorTable_ = other.colorTable_;
  width_ = other.width_;
  height_ = other.height_;
  brightness_ = other.brightness_;
  return *this;
}

void TGlimraSheet::SetBrightness(int32_t brightness) {
  if (brightness == brightness_) return;
  brightness_ = brightness;
  UpdateColorTable();
}

void TGlimraSheet::SetSize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  width_ = width;
  height_ = height;
}

void TGlimraSheet::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  palette_.fill(TGlimraPaletteEntry{});
  colorTable_.fill(0);
}

void TGlimraSheet::Release() {
  pixels_.clear();
  pixels_.shrink_to_fit();
  width_ = 0;
  height_ = 0;
}

void TGlimraSheet::SetPaletteEntry(int32_t index, uint8_t red, uint8_t green, uint8_t blue) {
  if (index < 0 || index > 255) return;
  palette_[static_cast<size_t>(index)] = TGlimraPaletteEntry{red, green, blue, 0};
}

}  // namespace kelvast
