// Palettised sheets, the 16-bit 5-6-5 board, and the colour controls folded into a sheet's colour table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/GlimraBitmap.h"

namespace kelvast {

class TProject;

// Rectangles are (Left, Top, Right, Bottom), Right and Bottom exclusive.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  constexpr TRect() = default;
  constexpr TRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
      : Left(left), Top(top), Right(right), Bottom(bottom) {}
  // Taken in 64 bits and narrowed, so rectangles spanning the whole int32
  // range give a wrapped size rather than overflow; draws size them in 64 bits.
  constexpr int32_t Width() const { return static_cast<int32_t>(int64_t{Right} - Left); }
  constexpr int32_t Height() const { return static_cast<int32_t>(int64_t{Bottom} - Top); }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

// A rectangle given by its origin and size.
constexpr TRect RectOfSize(int32_t left, int32_t top, int32_t width, int32_t height) {
  return TRect(left, top, left + width, top + height);
}

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

// A 24-bit colour as the board's FillRect takes it: red in the low byte, then green, then blue.
constexpr uint32_t RgbColor(uint8_t red, uint8_t green, uint8_t blue) {
  return uint32_t{red} | (uint32_t{green} << 8) | (uint32_t{blue} << 16);
}

// A 5-6-5 board pixel from 5-bit red, 6-bit green and 5-bit blue.
constexpr uint16_t Pixel565(uint32_t r5, uint32_t g6, uint32_t b5) {
  return static_cast<uint16_t>((r5 << 11) | (g6 << 5) | b5);
}

// sin and cos of angle * pi / 128; only the low 8 bits of the angle count, so angles wrap.
double Sin256(int32_t angle);
double Cos256(int32_t angle);

class TGlimraSheet;

// Tone, saturation and flash of a sheet. Setters compare before storing so that
// callers may set the same values every frame at no cost.
class TGlimraColorControl {
 public:
  explicit TGlimraColorControl(TGlimraSheet* owner) : owner_(owner) {}
  TGlimraColorControl(const TGlimraColorControl&) = delete;
  // Copies the colour state only; the owner stays.
  TGlimraColorControl& operator=(const TGlimraColorControl& other);

  TGlimraSheet* Owner() const { return owner_; }

  // Percentages, 100 neutral.
  int32_t Red() const { return red_; }
  int32_t Green() const { return green_; }
  int32_t Blue() const { return blue_; }
  int32_t Saturation() const { return saturation_; }
  // 5-bit flash colour and its level 0..32 (32: the flash colour replaces the pixel).
  int32_t FlashRed() const { return flashRed_; }
  int32_t FlashGreen() const { return flashGreen_; }
  int32_t FlashBlue() const { return flashBlue_; }
  int32_t FlashLevel() const { return flashLevel_; }

  void SetTone(int32_t red, int32_t green, int32_t blue, int32_t saturation, bool update = true);
  void SetFlash(int32_t flashRed, int32_t flashGreen, int32_t flashBlue, int32_t flashLevel, bool update = true);
  void SetAll(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t flashRed, int32_t flashGreen,
              int32_t flashBlue, int32_t flashLevel, bool update = true);
  // Back to neutral: tone 100, saturation 100, no flash.
  void Reset(bool update = true);

 private:
  void Changed(bool update);

  TGlimraSheet* owner_;
  int32_t red_ = 100;
  int32_t green_ = 100;
  int32_t blue_ = 100;
  int32_t saturation_ = 100;
  int32_t flashRed_ = 0;
  int32_t flashGreen_ = 0;
  int32_t flashBlue_ = 0;
  int32_t flashLevel_ = 0;
};

// An 8-bit palettised image with its colour table (palette, tone, flash and
// brightness folded into 256 board pixels).
class TGlimraSheet {
 public:
  static constexpr const char* kInvalidFormatMessage = "画像フォーマットが不正です";

  TGlimraSheet();
  TGlimraSheet(const TGlimraSheet& other);
  TGlimraSheet& operator=(const TGlimraSheet& other);
  ~TGlimraSheet();

  TGlimraColorControl Color1{this};  // by convention the graphic's own tone or flash
  TGlimraColorControl Color2{this};  // by convention the screen's tone and flash
  bool Transparent = false;          // index 0 is not drawn
  int32_t Opacity = 255;             // 255 opaque; 254 and below blended
  bool AutoSize = false;             // loading resizes the sheet to the image

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  TRect BoundsRect() const { return TRect(0, 0, width_, height_); }
  uint8_t* ScanLine(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }
  const uint8_t* ScanLine(int32_t y) const {
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
  }
  std::span<uint8_t> Pixels() { return pixels_; }
  std::span<const uint8_t> Pixels() const { return pixels_; }
  const std::array<TGlimraPaletteEntry, 256>& Palette() const { return palette_; }
  const std::array<uint16_t, 256>& ColorTable() const { return colorTable_; }

  // Percentage 0..200 taken from the board on every draw; recomputes the colour
  // table only when it changes.
  int32_t Brightness() const { return brightness_; }
  void SetBrightness(int32_t brightness);

  // Same size keeps the pixels; another size gives zeroed pixels. A negative side counts as 0.
  void SetSize(int32_t width, int32_t height);
  // Zeroes pixels, palette and colour table; the size stays.
  void Clear();
  // Frees the pixels; the size becomes 0 x 0.
  void Release();

  void UpdateColorTable();
  void SetPaletteEntry(int32_t index, uint8_t red, uint8_t green, uint8_t blue);
  // Turns the hue of palette entries 1..255 by the given degrees.
  void ShiftHue(int32_t degrees);

  // Copies an 8-bit decoded bitmap from the origin on; throws EInvalidGraphic
  // ("画像フォーマットが不正です") for any other format.
  void LoadFromBitmap(const TGlimraBitmap& bitmap, TPoint origin);
  // The loads clear the sheet first. With raiseErrors false a failure leaves the
  // sheet cleared (or partly loaded) and says nothing. An empty name loads nothing.
  void LoadFromFile(const std::string& fileName, TPoint origin, bool raiseErrors);
  void LoadFromFile(const std::string& fileName, bool raiseErrors);
  // An image of any of the three formats held in memory.
  void LoadFromBytes(std::span<const uint8_t> data, TPoint origin, bool raiseErrors);
  // Images built into the program: a Windows BMP, or a KVZ stream.
  void LoadFromBmpResource(std::span<const uint8_t> data, bool raiseErrors);
  void LoadFromKvzResource(std::span<const uint8_t> data, bool raiseErrors);
  // A picture by bare name from a media folder of the project or the runtime
  // package (FindProjectFile with the picture extensions); an empty name loads nothing.
  void LoadFromProject(const TProject& project, std::string_view name, std::string_view subFolder, bool raiseErrors);

  // Reverses every row in place.
  void Mirror();
  // Equal-sized rectangles with byte-identical pixels (true when empty); neither is clipped.
  bool SameRect(const TRect& a, const TRect& b) const;
  // Every pixel index 0 / no pixel index 0; both true for an empty rectangle; not clipped.
  bool IsRectClear(const TRect& r) const;
  bool IsRectSolid(const TRect& r) const;
  // Fills r, clipped to the sheet, with one index.
  void FillRect(const TRect& r, uint8_t index);
  // Copies indices from another sheet, clipped; index 0 skipped when the source is transparent.
  void Draw(int32_t x, int32_t y, const TGlimraSheet& source, const TRect& srcRect);

 private:
  uint8_t IndexAt(int64_t x, int64_t y) const;

  std::vector<uint8_t> pixels_;
  std::array<TGlimraPaletteEntry, 256> palette_{};
  std::array<uint16_t, 256> colorTable_{};
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t brightness_ = 100;
};

// A 16-bit 5-6-5 surface: red in bits 15..11, green 10..5, blue 4..0. Rows are
// stored top-down and back to back, so Pitch is Width * 2 bytes.
class TGlimraBoard {
 public:
  TGlimraBoard() = default;
  TGlimraBoard(int32_t width, int32_t height);

  // Percentage 0..200 applied to everything drawn afterwards (fades).
  int32_t Brightness = 100;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Signed byte distance from row y to row y + 1; 0 when the height is below 2.
  int32_t Pitch() const { return height_ >= 2 ? width_ * 2 : 0; }
  TRect BoundsRect() const { return TRect(0, 0, width_, height_); }
  uint16_t* ScanLine(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }
  const uint16_t* ScanLine(int32_t y) const {
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
  }
  std::span<uint16_t> Pixels() { return pixels_; }
  std::span<const uint16_t> Pixels() const { return pixels_; }

  // Reallocates when the size changes, then clears. A negative side counts as 0.
  void SetSize(int32_t width, int32_t height);
  // Every pixel black.
  void Clear();
  // Fills r (clipped) with a 24-bit colour (see RgbColor) after applying Brightness.
  void FillRect(const TRect& r, uint32_t color);
  // Copies 16-bit pixels from another board, clipped; no transparency.
  void CopyFrom(int32_t x, int32_t y, const TGlimraBoard& source, const TRect& srcRect);

  // Sheet drawing. Each copies the board's Brightness into the sheet first, then
  // draws blended (Opacity <= 254, index 0 skipped), transparent (index 0
  // skipped) or opaque.
  void Draw(int32_t x, int32_t y, TGlimraSheet& sheet, const TRect& srcRect);
  void StretchDraw(const TRect& destRect, TGlimraSheet& sheet, const TRect& srcRect);
  // (ox, oy) is the pivot inside the source rectangle.
  void DrawZoom(int32_t x, int32_t y, TGlimraSheet& sheet, const TRect& srcRect, int32_t ox, int32_t oy, double zoom);
  // angle in 1/256 of a turn, clockwise on screen; nothing is drawn for zoom <= 0.
  void DrawRotate(int32_t x, int32_t y, TGlimraSheet& sheet, const TRect& srcRect, int32_t ox, int32_t oy,
                  int32_t angle, double zoom);
  // Rows shifted sideways along a sine wave; nothing is drawn for period <= 0.
  void DrawWave(int32_t x, int32_t y, TGlimraSheet& sheet, const TRect& srcRect, int32_t ox, int32_t oy,
                int32_t amplitude, int32_t period, int32_t phase, double zoom);

 private:
  std::vector<uint16_t> pixels_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace kelvast
