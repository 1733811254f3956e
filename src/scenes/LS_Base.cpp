// The scene base: the frame step, fades, the battle flash and how transitions are run.
#include "scenes/LS_Base.h"

#include <algorithm>
#include <cmath>

#include "platform/GlimraDraw.h"
#include "platform/MultiInput.h"

namespace kelvast {

// The two pictures are sized to the screen. The display, input and random stream are held by
// reference, so they must outlive the scene.
TQelScene::TQelScene(TGlimraDraw& display, TMultiInput& input, TRandom& random)
    : OldPicture(TGlimraDraw::kScreenWidth, TGlimraDraw::kScreenHeight),
      NewPicture(TGlimraDraw::kScreenWidth, TGlimraDraw::kScreenHeight),
      Display(display),
      Input(input),
      Random(random) {}

TQelScene::~TQelScene() = default;

void TQelScene::Reset() {
  OldPicture.Clear();
  NewPicture.Clear();
}

// WaitFrame runs on every call, so a lagging game skips the drawing but still keeps the frame
// timing.
void TQelScene::PassFrame() {
  if (Display.ShouldDraw()) {
    Draw();
    Display.Present();
  }
  Display.WaitFrame();
}

void TQelScene::FadeInBy(double step) {
  TGlimraBoard& board = Display.Board;
  // A step that cannot reach the target would never end the loop.
  if (!(step > 0)) board.Brightness = std::max(board.Brightness, 100);
  // The level is kept as a double so that fractional steps add up. From 0 with a step of 3 the
  // brightness goes 3, 6, ... 99, and reaches 100 on the 34th frame.
  double level = board.Brightness;
  while (board.Brightness < 100) {
    level += step;
    board.Brightness = static_cast<int32_t>(std::min(std::trunc(level), 100.0));
    PassFrame();
  }
  // One more draw and present at the final brightness, then the input is flushed.
  Draw();
  Display.Present();
  Input.Flush();
}

void TQelScene::FadeOutBy(double step) {
  TGlimraBoard& board = Display.Board;
  if (!(step > 0)) board.Brightness = std::min(board.Brightness, 0);
  double level = board.Brightness;
  while (board.Brightness > 0) {
    level -= step;
    board.Brightness = static_cast<int32_t>(std::max(std::trunc(level), 0.0));
    PassFrame();
  }
  Draw();
  Display.Present();
  Input.Flush();
}

void TQelScene::ShowScreen(int32_t type) {
  TGlimraBoard& board = Display.Board;
  // Only the fade works through brightness, so every other type starts at full brightness.
  if (type != kTransitionFade) board.Brightness = 100;
  OldPicture.CopyFrom(0, 0, board, board.BoundsRect());
  Draw();
  NewPicture.CopyFrom(0, 0, board, board.BoundsRect());
  // The board gets the old picture back, so the transition starts from what was on the screen
  // while Draw's result waits in NewPicture.
  board.CopyFrom(0, 0, OldPicture, OldPicture.BoundsRect());
  Transition(TTransitionMode::Showing, type);
  Input.Flush();
}

void TQelScene::EraseScreen(int32_t type) {
  TGlimraBoard& board = Display.Board;
  Draw();
  OldPicture.CopyFrom(0, 0, board, board.BoundsRect());
  // The target of an erase is a cleared picture.
  NewPicture.Clear();
  Transition(TTransitionMode::Erasing, type);
  // Brightness 0 after the effect leaves the scene drawn but dark.
  board.Brightness = 0;
  Draw();
  Input.Flush();
}

void TQelScene::BattleFlash() {
  TGlimraBoard& board = Display.Board;
  for (int32_t flash = 0; flash < 2; ++flash) {
    for (int32_t k = 0; k < 10; ++k) {
      // Brightness goes 200, 190, ... 110 over ten frames, twice, for twenty frames in all.
      board.Brightness = 200 - 10 * k;
      PassFrame();
    }
  }
  board.Brightness = 100;
  Draw();
  Display.Present();
  Input.Flush();
}

void TQelScene::Transition(TTransitionMode mode, int32_t type) {
  TGlimraBoard& board = Display.Board;
  // Instant copies the new picture with a single present and does not wait a frame.
  if (type == kTransitionInstant) {
    board.CopyFrom(0, 0, NewPicture, NewPicture.BoundsRect());
    Display.Present();
    return;
  }
  if (type == kTransitionFade) {
    // The fade erases by lowering brightness. It shows a dark screen by raising brightness, and
    // cross-fades when the screen is already lit.
    if (mode == TTransitionMode::Erasing) {
      FadeOutBy(3);
    } else if (board.Brightness < 100) {
      FadeInBy(3);
    } else {
      CrossFadeFrames();
    }
    return;
  }
  TTransitionFrames frames(mode, type, OldPicture, NewPicture, ZoomCentre(), Random);
  // CopyParts runs in every frame, so the partial copies of types 1 to 8 all land even when frames
  // are skipped. Compose redraws the whole screen only in presented frames.
  for (int32_t i = 0; i < kTransitionFrames; ++i) {
    frames.CopyParts(board, i);
    if (Display.ShouldDraw()) {
      frames.Compose(board, i);
      Display.Present();
    }
    Display.WaitFrame();
  }
}

void TQelScene::CrossFadeFrames() {
  for (int32_t i = 0; i < kTransitionFrames; ++i) {
    if (Display.ShouldDraw()) {
      CrossFade(Display.Board, OldPicture, NewPicture, i);
      Display.Present();
    }
    Display.WaitFrame();
  }
  Input.Flush();
}

}  // namespace kelvast
