// The twenty pictures over the map: show, move, rotate, wave and erase, with their tones, transparency and map scrolling.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "graphics/GlimraSheet.h"

namespace kelvast {

class TProject;
class TQelgScreen;

inline constexpr int32_t kPictureEffectNone = 0;
inline constexpr int32_t kPictureEffectRotation = 1;
inline constexpr int32_t kPictureEffectWave = 2;

// What a show or move command gives a picture (the move ignores nothing else).
struct TPictureLook {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Magnification = 100;  // percent
  int32_t Transparency = 0;     // percent, 0 opaque
  int32_t Red = 100;
  int32_t Green = 100;
  int32_t Blue = 100;
  int32_t Saturation = 100;
  int32_t Effect = kPictureEffectNone;
  int32_t EffectPower = 0;      // rotation speed or wave strength
};

class TQelgPictureItem : public TCatalogItem {
  KELVAST_RECORD_IN(TQelgPictureItem, project_)
 public:
  std::string Name;
  double OriginX = 0.0;
  double OriginY = 0.0;
  double X = 0.0;
  double Y = 0.0;
  uint8_t MovesWithMap = 0;
  double Magnification = 100.0;
  double Transparency = 0.0;
  uint8_t TransparentColor = 0;
  double Red = 100.0;
  double Green = 100.0;
  double Blue = 100.0;
  double Saturation = 100.0;
  int32_t Effect = kPictureEffectNone;
  double EffectPower = 0.0;
  double TargetX = 0.0;
  double TargetY = 0.0;
  int32_t TargetMagnification = 100;
  int32_t TargetTransparency = 0;
  int32_t TargetRed = 100;
  int32_t TargetGreen = 100;
  int32_t TargetBlue = 100;
  int32_t TargetSaturation = 100;
  int32_t TargetEffectPower = 0;
  int32_t MoveFrames = 0;
  double Angle = 0.0;  // 256 = one turn
  int32_t WavePhase = 0;

  // The image; no width while nothing is shown.
  TGlimraSheet Sheet;

  // The picture is read from the project's "Picture" folder.
  explicit TQelgPictureItem(const TProject& project);

  // Loads the image from the "Picture" folder (errors raised).
  void Show(const std::string& name, const TPictureLook& look, bool movesWithMap, bool transparentColor);
  // Takes the picture to a new look over frames (below 0 counts as 0); an effect
  // is only changed between rotation and wave or ended, never started.
  void MoveTo(const TPictureLook& look, int32_t frames);
  void Erase();
  void Update();
  // Tone of its own, flash of the screen (none without one), shake of the screen.
  void Draw(TGlimraBoard& board, const TQelgScreen* screen);
  void FollowScroll(int32_t dx, int32_t dy);
  bool IsShown() const { return Sheet.Width() > 0; }

 protected:
  // Saved values outside their ranges come back inside them; a shown picture loads its image again.
  void Loaded() override;

 private:
  void LoadImage();

 private:
  const TProject& project_;
};

// Always holds pictures 1..20.
class TQelgPicture : public TCatalogIn<TQelgPictureItem, const TProject> {
 public:
  static constexpr int32_t kPictureCount = 20;

  explicit TQelgPicture(const TProject& project);

  // A new game: twenty erased pictures.
  void Reset();
  // "Assertion failure (LGD_Picture)" for an id outside 1..20.
  TQelgPictureItem& ById(int32_t id) const;
  void UpdateAll();
  void DrawAll(TGlimraBoard& board, const TQelgScreen* screen);
  void EraseAll();
  void FollowScroll(int32_t dx, int32_t dy);

  // A saved list keeps only ids 1..20 and gains the ones it lacks.
  void ReadFromStream(TByteReader& reader) override;
  void Complete();
};

}  // namespace kelvast
