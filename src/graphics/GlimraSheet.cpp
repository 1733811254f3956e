// The colour controls and the palettised sheet: sizes, palette, loads and index-level operations.
#include "graphics/GlimraSheet.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "graphics/GlimraBmp.h"
#include "graphics/GlimraClip.h"
#include "graphics/GlimraKvz.h"

namespace kelvast {

// ---- TGlimraColorControl ----

TGlimraColorControl& TGlimraColorControl::operator=(const TGlimraColorControl& other) {
  // Copies the eight colour values but not owner_, so each control stays tied to its own sheet.
  // Assignment never calls Changed, so the owner's colour table is not rebuilt here.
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
  // With update false a caller can change several controls and rebuild the table once at the end;
  // a null owner skips the rebuild.
  if (update && owner_) owner_->UpdateColorTable();
}

void TGlimraColorControl::SetTone(int32_t red, int32_t green, int32_t blue, int32_t saturation, bool update) {
  // Equal values return before Changed, so setting the same tone every frame never recomputes the
  // colour table.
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
  // Compares and stores all eight values at once, so there is at most one rebuild; SetTone
  // followed by SetFlash could rebuild twice.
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

// Goes through SetAll, so resetting a control that is already neutral costs nothing.
void TGlimraColorControl::Reset(bool update) { SetAll(100, 100, 100, 100, 0, 0, 0, 0, update); }

// ---- TGlimraSheet ----

TGlimraSheet::TGlimraSheet() = default;
TGlimraSheet::~TGlimraSheet() = default;

// Color1 and Color2 cannot be copy-constructed, so they are built with this sheet as owner by
// their member initialisers. Their colour state is then assigned in the body. The colour table is
// copied as it is, not recomputed.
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

// Unchanged brightness returns early, because the board sets it on every draw.
void TGlimraSheet::SetBrightness(int32_t brightness) {
  if (brightness == brightness_) return;
  brightness_ = brightness;
  UpdateColorTable();
}

void TGlimraSheet::SetSize(int32_t width, int32_t height) {
  // A negative side becomes 0, so SetSize(-5, 3) gives 0 x 3 and no pixels.
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  // The count is taken in size_t, so 40000 x 40000 does not overflow int32 before the allocation.
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  width_ = width;
  height_ = height;
}

void TGlimraSheet::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  // The size stays, so a later load with AutoSize false copies into the existing area.
  palette_.fill(TGlimraPaletteEntry{});
  colorTable_.fill(0);
}

void TGlimraSheet::Release() {
  // The palette and colour table are kept; only the pixel memory is given back.
  pixels_.clear();
  pixels_.shrink_to_fit();
  width_ = 0;
  height_ = 0;
}

void TGlimraSheet::SetPaletteEntry(int32_t index, uint8_t red, uint8_t green, uint8_t blue) {
  // An index outside 0..255 is ignored. The colour table is not rebuilt here, so callers must call
  // UpdateColorTable afterwards.
  if (index < 0 || index > 255) return;
  palette_[static_cast<size_t>(index)] = TGlimraPaletteEntry{red, green, blue, 0};
}

void TGlimraSheet::LoadFromBitmap(const TGlimraBitmap& bitmap, TPoint origin) {
  if (bitmap.PixelFormat != TGlimraPixelFormat::Indexed8) throw EInvalidGraphic(kInvalidFormatMessage);
  // With AutoSize false the sheet keeps its size and the image is cut to it.
  if (AutoSize) SetSize(bitmap.Width, bitmap.Height);
  // A negative origin would read before a row: nothing is copied then.
  if (origin.X >= 0 && origin.Y >= 0) {
    // Sizes are taken in 64 bits so the subtraction cannot overflow. Example: a 100 x 50 bitmap,
    // origin (10, 20) and a 64 x 64 sheet give rows = min(30, 64) = 30 and columns = min(90, 64) =
    // 64. Sheet pixels outside that area keep their values.
    const int64_t rows = std::min<int64_t>(int64_t{bitmap.Height} - origin.Y, height_);
    const int64_t columns = std::min<int64_t>(int64_t{bitmap.Width} - origin.X, width_);
    if (rows > 0 && columns > 0) {
      for (int32_t k = 0; k < rows; ++k)
        std::memcpy(ScanLine(k), bitmap.ScanLine(origin.Y + k) + origin.X, static_cast<size_t>(columns));
    }
  }
  // Copies at most 256 entries. A shorter bitmap palette leaves the remaining entries as they
  // were, which is zero after the Clear done by the loads.
  const size_t entries = std::min<size_t>(bitmap.Palette.size(), palette_.size());
  std::copy_n(bitmap.Palette.begin(), entries, palette_.begin());
  // The palette and brightness are folded into board pixels here, so the sheet draws with the new
  // palette straight away.
  UpdateColorTable();
}

namespace {

// Runs one load; a failure is re-raised or, when the caller asked for silence,
// dropped with the sheet left as far as it got.
template <typename TLoad>
void LoadGuarded(bool raiseErrors, TLoad load) {
  try {
    // Only std::exception is caught; anything else passes through even when raiseErrors is false.
    load();
  } catch (const std::exception&) {
    if (raiseErrors) throw;
  }
}

}  // namespace

void TGlimraSheet::LoadFromFile(const std::string& fileName, TPoint origin, bool raiseErrors) {
  Clear();
  // An empty name leaves the sheet cleared without an error, whatever raiseErrors says.
  if (fileName.empty()) return;
  LoadGuarded(raiseErrors, [&] {
    TGlimraBitmap bitmap;
    LoadImageFile(bitmap, fileName);
    LoadFromBitmap(bitmap, origin);
  });
}

void TGlimraSheet::LoadFromFile(const std::string& fileName, bool raiseErrors) {
  LoadFromFile(fileName, TPoint{}, raiseErrors);
}

void TGlimraSheet::LoadFromBytes(std::span<const uint8_t> data, TPoint origin, bool raiseErrors) {
  Clear();
  LoadGuarded(raiseErrors, [&] {
    TGlimraBitmap bitmap;
    LoadImageBytes(bitmap, data);
    LoadFromBitmap(bitmap, origin);
  });
}

void TGlimraSheet::LoadFromBmpResource(std::span<const uint8_t> data, bool raiseErrors) {
  Clear();
  LoadGuarded(raiseErrors, [&] {
    TGlimraBitmap bitmap;
    DecodeBmp(bitmap, data);
    LoadFromBitmap(bitmap, TPoint{});
  });
}

void TGlimraSheet::LoadFromKvzResource(std::span<const uint8_t> data, bool raiseErrors) {
  Clear();
  LoadGuarded(raiseErrors, [&] {
    TGlimraBitmap bitmap;
    TByteReader reader(data);
    DecodeKvz(bitmap, reader);
    LoadFromBitmap(bitmap, TPoint{});
  });
}

void TGlimraSheet::Mirror() {
  // Each row is reversed within width_, and rows stay in their order.
  for (int32_t y = 0; y < height_; ++y) std::reverse(ScanLine(y), ScanLine(y) + width_);
}

// Outside its bounds a sheet reads as index 0, so a rectangle reaching past an
// edge is judged on what lies inside and never reads beyond the pixels.
uint8_t TGlimraSheet::IndexAt(int64_t x, int64_t y) const {
  // Coordinates are taken in 64 bits, so Left + i in SameRect cannot overflow.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

bool TGlimraSheet::SameRect(const TRect& a, const TRect& b) const {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  if (a.IsEmpty()) return true;
  const TRect inside = BoundsRect();
  auto contains = [&](const TRect& r) {
    return r.Left >= inside.Left && r.Top >= inside.Top && r.Right <= inside.Right && r.Bottom <= inside.Bottom;
  };
  // When both rectangles lie inside the sheet, each row is compared with one memcmp.
  if (contains(a) && contains(b)) {
    const size_t w = static_cast<size_t>(a.Width());
    for (int32_t k = 0; k < a.Height(); ++k)
      if (std::memcmp(ScanLine(a.Top + k) + a.Left, ScanLine(b.Top + k) + b.Left, w) != 0) return false;
    return true;
  }
  // Otherwise the comparison goes pixel by pixel through IndexAt. Example: on a 10 x 10 sheet, a =
  // (8, 0, 12, 1) against b = (0, 0, 4, 1) reads columns 10 and 11 of a as 0. The two match only
  // if b's pixels 2 and 3 are also 0.
  for (int64_t k = 0; k < a.Height(); ++k)
    for (int64_t i = 0; i < a.Width(); ++i)
      if (IndexAt(a.Left + i, a.Top + k) != IndexAt(b.Left + i, b.Top + k)) return false;
  return true;
}

bool TGlimraSheet::IsRectClear(const TRect& r) const {
  if (r.IsEmpty()) return true;
  // The part outside the sheet already reads as index 0, so only the clipped part needs scanning.
  const TRect inside = ClipToSize(r, width_, height_);
  for (int32_t y = inside.Top; y < inside.Bottom; ++y) {
    const uint8_t* row = ScanLine(y);
    for (int32_t x = inside.Left; x < inside.Right; ++x)
      if (row[x] != 0) return false;
  }
  return true;
}

bool TGlimraSheet::IsRectSolid(const TRect& r) const {
  if (r.IsEmpty()) return true;
  const TRect inside = ClipToSize(r, width_, height_);
  // Any part of r outside the sheet holds index 0, so the rectangle cannot be solid.
  if (inside != r) return false;  // the part outside reads as index 0
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    const uint8_t* row = ScanLine(y);
    for (int32_t x = r.Left; x < r.Right; ++x)
      if (row[x] == 0) return false;
  }
  return true;
}

void TGlimraSheet::FillRect(const TRect& r, uint8_t index) {
  // Clipping keeps memset inside the rows; a rectangle wholly outside the sheet does nothing.
  const TRect inside = ClipToSize(r, width_, height_);
  if (inside.IsEmpty()) return;
  for (int32_t y = inside.Top; y < inside.Bottom; ++y)
    std::memset(ScanLine(y) + inside.Left, index, static_cast<size_t>(inside.Width()));
}

void TGlimraSheet::Draw(int32_t x, int32_t y, const TGlimraSheet& source, const TRect& srcRect) {
  // The clip gives the source and destination origins and the common size, already cut to both
  // sheets.
  const TClippedCopy clip = ClipCopy(x, y, width_, height_, srcRect, source.width_, source.height_);
  if (clip.IsEmpty()) return;
  const size_t w = static_cast<size_t>(clip.Width);
  // Drawing a sheet onto itself may overlap: go through a copy of the rows read.
  std::vector<uint8_t> copied;
  const uint8_t* from = nullptr;
  size_t fromPitch = 0;
  // Without the copy, an overlapping self-draw such as one row down would read rows it had already
  // overwritten.
  if (&source == this) {
    copied.resize(w * static_cast<size_t>(clip.Height));
    for (int32_t k = 0; k < clip.Height; ++k)
      std::memcpy(copied.data() + k * w, source.ScanLine(clip.SourceY + k) + clip.SourceX, w);
    from = copied.data();
    fromPitch = w;
  } else {
    from = source.ScanLine(clip.SourceY) + clip.SourceX;
    // Source rows are width_ bytes apart, so each step moves to the same column on the next row.
    fromPitch = static_cast<size_t>(source.width_);
  }
  for (int32_t k = 0; k < clip.Height; ++k) {
    const uint8_t* src = from + static_cast<size_t>(k) * fromPitch;
    uint8_t* dst = ScanLine(clip.DestY + k) + clip.DestX;
    // The source sheet's Transparent decides this, not that of the sheet drawn on.
    if (!source.Transparent) {
      std::memcpy(dst, src, w);
    } else {
      for (size_t i = 0; i < w; ++i)
        if (src[i] != 0) dst[i] = src[i];
    }
  }
}

}  // namespace kelvast
