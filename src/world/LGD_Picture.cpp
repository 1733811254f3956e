// The pictures' chunk table, their commands, the glide to new values frame by frame, and their drawing.
#include "world/LGD_Picture.h"

#include <algorithm>
#include <cmath>

#include "data/Errors.h"
#include "data/Project.h"
#include "data/WideMath.h"
#include "world/LGD_Screen.h"

namespace kelvast {

namespace {

using P = TQelgPictureItem;

// Truncation toward zero kept inside the 32-bit range.
int32_t TruncToInt32(double value) {
  // NaN is mapped to 0 first, because clamping NaN would give no defined integer.
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp(std::trunc(value), double{INT32_MIN}, double{INT32_MAX}));
}

// Effects the pictures know; any other value shows the picture plainly.
int32_t KnownEffect(int32_t effect) {
  // An unknown effect is shown as none, so Draw and Update only meet the three known values.
  return effect == kPictureEffectRotation || effect == kPictureEffectWave ? effect : kPictureEffectNone;
}

// One step of a glide: the distance left divided by the frames left.
void Glide(double& value, double target, double steps) { value += (target - value) / steps; }

}  // namespace

// Built once and shared by every picture. The glide targets other than position are stored as
// integers, which is why Show rounds them.
const TFieldTable& TQelgPictureItem::Fields() const {
  static const TFieldTable table(
      "TQelgPictureItem",
      {Str<&P::Name>(1, "Name", true), Double<&P::OriginX>(2, "OriginX", 0.0), Double<&P::OriginY>(3, "OriginY", 0.0),
       Double<&P::X>(4, "X", 0.0), Double<&P::Y>(5, "Y", 0.0), Flag<&P::MovesWithMap>(6, "MovesWithMap", 0),
       Double<&P::Magnification>(7, "Magnification", 100.0), Double<&P::Transparency>(8, "Transparency", 0.0),
       Flag<&P::TransparentColor>(9, "TransparentColor", 0), Double<&P::Red>(11, "Red", 100.0),
       Double<&P::Green>(12, "Green", 100.0), Double<&P::Blue>(13, "Blue", 100.0),
       Double<&P::Saturation>(14, "Saturation", 100.0), Int<&P::Effect>(15, "Effect", 0),
       Double<&P::EffectPower>(16, "EffectPower", 0.0), Double<&P::TargetX>(31, "TargetX", 0.0),
       Double<&P::TargetY>(32, "TargetY", 0.0), Int<&P::TargetMagnification>(33, "TargetMagnification", 100),
       Int<&P::TargetTransparency>(34, "TargetTransparency", 0), Int<&P::TargetRed>(41, "TargetRed", 100),
       Int<&P::TargetGreen>(42, "TargetGreen", 100), Int<&P::TargetBlue>(43, "TargetBlue", 100),
       Int<&P::TargetSaturation>(44, "TargetSaturation", 100),
       Int<&P::TargetEffectPower>(46, "TargetEffectPower", 0), Int<&P::MoveFrames>(51, "MoveFrames", 0),
       Double<&P::Angle>(52, "Angle", 0.0), Int<&P::WavePhase>(53, "WavePhase", 0)});
  return table;
}

// AutoSize is set once here; LoadImage does not touch it.
TQelgPictureItem::TQelgPictureItem(const TProject& project) : project_(project) { Sheet.AutoSize = true; }

// The old image is released before loading, and transparency is applied after the load, so the
// flag always matches the sheet now loaded.
void TQelgPictureItem::LoadImage() {
  Sheet.Release();
  Sheet.LoadFromProject(project_, Name, kPictureFolder, true);
  Sheet.Transparent = TransparentColor != 0;
}

void TQelgPictureItem::Show(const std::string& name, const TPictureLook& look, bool movesWithMap,
                            bool transparentColor) {
  Name = name;
  OriginX = X = look.X;
  OriginY = Y = look.Y;
  MovesWithMap = movesWithMap ? 1 : 0;
  TransparentColor = transparentColor ? 1 : 0;
  Magnification = look.Magnification;
  Transparency = look.Transparency;
  Red = look.Red;
  Green = look.Green;
  Blue = look.Blue;
  Saturation = look.Saturation;
  Effect = KnownEffect(look.Effect);
  // With no effect the power is zeroed, so the rotation wind-down in Update cannot start on a
  // fresh picture.
  EffectPower = Effect == kPictureEffectNone ? 0.0 : look.EffectPower;
  // Nothing glides until the picture is moved.
  TargetX = X;
  TargetY = Y;
  TargetMagnification = RoundEven(Magnification);
  TargetTransparency = RoundEven(Transparency);
  TargetRed = RoundEven(Red);
  TargetGreen = RoundEven(Green);
  TargetBlue = RoundEven(Blue);
  TargetSaturation = RoundEven(Saturation);
  TargetEffectPower = RoundEven(EffectPower);
  // With MoveFrames 0, each Update glides in one step to targets that equal the current values, so
  // nothing changes.
  MoveFrames = 0;
  Angle = 0.0;
  WavePhase = 0;
  LoadImage();
}

void TQelgPictureItem::MoveTo(const TPictureLook& look, int32_t frames) {
  if (MovesWithMap) {
    // The target keeps what map scrolling added since the picture was shown.
    TargetX = look.X + TargetX - OriginX;
    TargetY = look.Y + TargetY - OriginY;
  } else {
    TargetX = look.X;
    TargetY = look.Y;
  }
  TargetMagnification = look.Magnification;
  TargetTransparency = look.Transparency;
  TargetRed = look.Red;
  TargetGreen = look.Green;
  TargetBlue = look.Blue;
  TargetSaturation = look.Saturation;
  // The same effect glides its power. Wave to none keeps the wave but glides its power to 0.
  // Rotation to none drops the effect while keeping the power for the wind-down. Wave and rotation
  // swap at once at the new power. Any other pair, such as none to an effect, leaves Effect and
  // the power target as they are.
  const int32_t from = Effect;
  const int32_t to = look.Effect;
  if (to == from && to != kPictureEffectNone) {
    TargetEffectPower = look.EffectPower;
  } else if (from == kPictureEffectWave && to == kPictureEffectNone) {
    TargetEffectPower = 0;  // the wave calms down over the move
  } else if (from == kPictureEffectRotation && to == kPictureEffectNone) {
    Effect = kPictureEffectNone;  // turns on until upright (Update)
  } else if ((from == kPictureEffectWave && to == kPictureEffectRotation) ||
             (from == kPictureEffectRotation && to == kPictureEffectWave)) {
    Effect = to;
    EffectPower = look.EffectPower;
    TargetEffectPower = look.EffectPower;
  }
  // A negative frame count would make the glide divide by zero or go backwards.
  MoveFrames = std::max(frames, 0);
}

void TQelgPictureItem::Erase() {
  Name.clear();
  Sheet.Release();
}

void TQelgPictureItem::Update() {
  // The counter drops first, so the divisor falls 3, 2, 1 over a 3-frame move: 0 → 33.3 → 66.7 →
  // 100. The last frame reaches the target exactly, and later frames keep snapping to it.
  if (MoveFrames > 0) --MoveFrames;
  const double steps = static_cast<double>(MoveFrames) + 1.0;
  Glide(X, TargetX, steps);
  Glide(Y, TargetY, steps);
  Glide(Magnification, TargetMagnification, steps);
  Glide(Transparency, TargetTransparency, steps);
  Glide(Red, TargetRed, steps);
  Glide(Green, TargetGreen, steps);
  Glide(Blue, TargetBlue, steps);
  Glide(Saturation, TargetSaturation, steps);
  // For example, at power 8 a turn takes 32 frames. The picture keeps turning while more than 32
  // frames are left, or while a turn is under way. Once at most 32 frames remain and the angle
  // reaches 256, it is reset to 0 and stays upright.
  if (Effect == kPictureEffectNone) {
    // The end of a rotation: keep turning while more than a turn's worth of
    // frames is left, then finish the turn in progress and stay upright.
    const int32_t power = TruncToInt32(EffectPower);
    if (power >= 1) {
      const int32_t turnFrames = 256 / power;
      if (turnFrames < MoveFrames || Angle > 0) {
        // The whole turns are removed before adding, so the angle stays below one turn plus one
        // step.
        Angle -= std::trunc(Angle / 256.0) * 256.0;
        Angle += EffectPower;
      }
      if (turnFrames >= MoveFrames && Angle >= 256.0) Angle = 0.0;
    }
  } else if (Effect == kPictureEffectRotation) {
    Glide(EffectPower, TargetEffectPower, steps);
    // The angle grows without bound here; Draw folds it into one turn.
    Angle += EffectPower;
  } else if (Effect == kPictureEffectWave) {
    Glide(EffectPower, TargetEffectPower, steps);
    // Only the low eight bits of the phase count, so wrapping by 2^30 changes nothing drawn.
    WavePhase = static_cast<int32_t>((int64_t{WavePhase} + 8) % (int64_t{1} << 30));
  }
}

void TQelgPictureItem::Draw(TGlimraBoard& board, const TQelgScreen* screen) {
  // A picture with no loaded image draws nothing.
  if (Sheet.Width() <= 0) return;
  // The picture's own tone; of the screen only the flash.
  Sheet.Color2.SetAll(RoundEven(Red), RoundEven(Green), RoundEven(Blue), RoundEven(Saturation),
                      screen ? screen->FlashRed : 0, screen ? screen->FlashGreen : 0,
                      screen ? screen->FlashBlue : 0, screen ? screen->FlashLevelNow() : 0);
  // Transparency 0 gives opacity 255 and 100 gives 0. Values outside 0..100 are caught by the
  // clamp.
  Sheet.Opacity = std::clamp(RoundEven(255.0 - Transparency * 255.0 / 100.0), 0, 255);
  const int32_t shakeX = screen ? screen->ShakeX : 0;
  const int32_t shakeY = screen ? screen->ShakeY : 0;
  // The shake is added in 64 bits before clamping, so a large position cannot overflow.
  const int32_t x = ClampToInt32(int64_t{RoundEven(X)} + shakeX);
  const int32_t y = ClampToInt32(int64_t{RoundEven(Y)} + shakeY);
  // The pivot is the image centre, so X and Y place the picture's centre.
  const int32_t pivotX = Sheet.Width() / 2;
  const int32_t pivotY = Sheet.Height() / 2;
  const TRect whole = Sheet.BoundsRect();
  const double zoom = Magnification / 100.0;
  // A non-finite angle draws upright.
  const int32_t angle = static_cast<int32_t>(std::fmod(std::nearbyint(FiniteOr(Angle, 0.0)), 256.0));
  switch (Effect) {
    case kPictureEffectNone:
      // A picture that is still winding down from a rotation keeps being drawn rotated until its
      // angle returns to 0.
      if (angle == 0) board.DrawZoom(x, y, Sheet, whole, pivotX, pivotY, zoom);
      else board.DrawRotate(x, y, Sheet, whole, pivotX, pivotY, angle, zoom);
      break;
    case kPictureEffectRotation: board.DrawRotate(x, y, Sheet, whole, pivotX, pivotY, angle, zoom); break;
    case kPictureEffectWave:
      // The wave amplitude is four times the power, rounded; the phase comes from Update.
      board.DrawWave(x, y, Sheet, whole, pivotX, pivotY, RoundEven(EffectPower * 4.0), 32, WavePhase, zoom);
      break;
    default: break;
  }
}

// dx and dy are divided by 16, so they arrive in 1/16 pixel. Shifting both the position and the
// target lets a glide in progress continue unchanged.
void TQelgPictureItem::FollowScroll(int32_t dx, int32_t dy) {
  if (!MovesWithMap) return;
  // The origin stays: a later move measures the scrolling from it.
  X -= dx / 16.0;
  TargetX -= dx / 16.0;
  Y -= dy / 16.0;
  TargetY -= dy / 16.0;
}

void TQelgPictureItem::Loaded() {
  // Every non-finite loaded value falls back to its chunk default, and a named picture reloads its
  // image.
  OriginX = FiniteOr(OriginX, 0.0);
  OriginY = FiniteOr(OriginY, 0.0);
  X = FiniteOr(X, 0.0);
  Y = FiniteOr(Y, 0.0);
  TargetX = FiniteOr(TargetX, 0.0);
  TargetY = FiniteOr(TargetY, 0.0);
  Magnification = FiniteOr(Magnification, 100.0);
  Transparency = FiniteOr(Transparency, 0.0);
  Red = FiniteOr(Red, 100.0);
  Green = FiniteOr(Green, 100.0);
  Blue = FiniteOr(Blue, 100.0);
  Saturation = FiniteOr(Saturation, 100.0);
  EffectPower = FiniteOr(EffectPower, 0.0);
  Angle = FiniteOr(Angle, 0.0);
  Effect = KnownEffect(Effect);
  MoveFrames = std::max(MoveFrames, 0);
  if (Name.empty()) Sheet.Release();
  else LoadImage();
}

// ---- The list ----

TQelgPicture::TQelgPicture(const TProject& project) : TCatalogIn(project) { Reset(); }

// Clear empties the list, and Complete then restores all twenty pictures.
void TQelgPicture::Reset() {
  Clear();
  Complete();
}

void TQelgPicture::Complete() {
  // Ids outside 1..20 are dropped: no command can reach them.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const int32_t id = Items(i)->Id;
    if (id < 1 || id > kPictureCount) items_.erase(items_.begin() + i);
  }
  for (int32_t id = 1; id <= kPictureCount; ++id) Obtain(id);
}

void TQelgPicture::ReadFromStream(TByteReader& reader) {
  // On a failed read the list is completed before the error is passed on.
  try {
    TCatalog::ReadFromStream(reader);
  } catch (...) {
    // Even a failed read leaves twenty pictures to address.
    Complete();
    throw;
  }
  Complete();
}

TQelgPictureItem& TQelgPicture::ById(int32_t id) const {
  // An id out of range or not found throws instead of returning null.
  TQelgPictureItem* item = id >= 1 && id <= kPictureCount ? FindById(id) : nullptr;
  if (!item) throw EKelvastError("Assertion failure (LGD_Picture)");
  return *item;
}

void TQelgPicture::UpdateAll() {
  for (int32_t id = 1; id <= kPictureCount; ++id) ById(id).Update();
}

// Pictures are drawn in ascending id order, so a higher id is drawn after a lower one.
void TQelgPicture::DrawAll(TGlimraBoard& board, const TQelgScreen* screen) {
  for (int32_t id = 1; id <= kPictureCount; ++id) ById(id).Draw(board, screen);
}

void TQelgPicture::EraseAll() {
  for (int32_t id = 1; id <= kPictureCount; ++id) ById(id).Erase();
}

void TQelgPicture::FollowScroll(int32_t dx, int32_t dy) {
  for (int32_t id = 1; id <= kPictureCount; ++id) ById(id).FollowScroll(dx, dy);
}

}  // namespace kelvast
