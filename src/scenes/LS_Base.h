// The scene base: the frame step, fades, the battle flash and the twenty screen transitions.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/GlimraSheet.h"

namespace kelvast {

class TGlimraDraw;
class TMultiInput;
class TRandom;

enum class TTransitionMode { Showing, Erasing };

// Transition types as the database and the game system store them.
constexpr int32_t kTransitionFade = 0;
constexpr int32_t kTransitionRandomBlocks = 1;
constexpr int32_t kTransitionZoom = 16;
constexpr int32_t kTransitionMosaic = 17;
constexpr int32_t kTransitionWave = 18;
constexpr int32_t kTransitionInstant = 19;
// Every effect but the fade runs this many frames.
constexpr int32_t kTransitionFrames = 41;

// One effect of types 1 to 18, frame by frame: types 1..8 copy parts of the new
// picture onto the screen in every frame (so they finish on time when frames
// are skipped); types 9..18 compose the whole screen, only in presented frames.
// Other types change nothing.
class TTransitionFrames {
 public:
  // The block order of types 1..3 and the mosaic's offsets come from the
  // cosmetic random stream, so the game's own draws never shift.
  TTransitionFrames(TTransitionMode mode, int32_t type, const TGlimraBoard& oldPicture,
                    const TGlimraBoard& newPicture, TPoint zoomCentre, TRandom& random);

  void CopyParts(TGlimraBoard& screen, int32_t frame) const;
  void Compose(TGlimraBoard& screen, int32_t frame) const;
  // Types 1..3: the 4,800 block numbers in copying order.
  const std::vector<int32_t>& BlockTable() const { return blocks_; }

 private:
  void ComposeSplit(TGlimraBoard& screen, int32_t i) const;
  void ComposeZoom(TGlimraBoard& screen, int32_t i) const;

  TTransitionMode mode_;
  int32_t type_;
  const TGlimraBoard& old_;
  const TGlimraBoard& new_;
  TPoint zoomCentre_;
  TRandom& random_;
  std::vector<int32_t> blocks_;
};

// The picture in a x a squares, offset by r (0..a - 1) in both directions.
void Mosaic(TGlimraBoard& screen, const TGlimraBoard& picture, int32_t a, int32_t r);
// Rows shifted sideways along a sine wave of amplitude 2a; uncovered pixels black.
void Wave(TGlimraBoard& screen, const TGlimraBoard& picture, int32_t a);
// Frame i (0..40) of the cross-fade: the old picture exactly at 0, the new at 40.
void CrossFade(TGlimraBoard& screen, const TGlimraBoard& oldPicture, const TGlimraBoard& newPicture, int32_t i);

// The base of every scene. Effects draw into the display's board and run their
// own frame loops through PassFrame, so the main loop waits while they play.
class TQelScene {
 public:
  // Transitions take their blocks and mosaic offsets from the random stream's cosmetic side.
  TQelScene(TGlimraDraw& display, TMultiInput& input, TRandom& random);
  virtual ~TQelScene();
  TQelScene(const TQelScene&) = delete;
  TQelScene& operator=(const TQelScene&) = delete;

  TGlimraBoard OldPicture;
  TGlimraBoard NewPicture;

  // Clears both pictures; scenes extend it for the game reset.
  virtual void Reset();
  // One frame of the scene's logic (the main loop's update).
  virtual void Update() = 0;
  // Draws the whole scene into the display's board.
  virtual void Draw() = 0;

  // Draw and present unless the game lags, then wait for the next frame.
  void PassFrame();
  // Raises (lowers) the board's brightness by step per frame to 100 (0).
  void FadeInBy(double step);
  void FadeOutBy(double step);
  // Reveals the scene with a transition, from the picture on the screen.
  void ShowScreen(int32_t type);
  // Hides the scene with a transition; the screen is black afterwards.
  void EraseScreen(int32_t type);
  // The white flash before a battle: twice from brightness 200 down in steps of 10.
  void BattleFlash();
  void Transition(TTransitionMode mode, int32_t type);

  // Where the zoom transition centres: the screen's centre, unless a scene knows better.
  virtual TPoint ZoomCentre() const { return TPoint{160, 120}; }

 protected:
  TGlimraDraw& Display;
  TMultiInput& Input;
  TRandom& Random;

 private:
  void CrossFadeFrames();
};

}  // namespace kelvast
