// The window sounds of a running game: the cursor, decision, cancel and buzzer sounds in force.
#pragma once

#include "graphics/GameWindows.h"

namespace kelvast {

class TQelgSystem;

// Plays the window sounds the game system has in force.
class TSystemWindowSounds final : public TWindowSounds {
 public:
  explicit TSystemWindowSounds(const TQelgSystem& system) : system_(system) {}

  void PlayCursorSound() override;
  void PlayDecisionSound() override;
  void PlayCancelSound() override;
  void PlayBuzzerSound() override;

 private:
  const TQelgSystem& system_;
};

}  // namespace kelvast
