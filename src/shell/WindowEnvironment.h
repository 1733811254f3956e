// The one window environment of a running game: skin renderer, input repeat word, screen and system sounds.
#pragma once

#include "graphics/GameWindows.h"

namespace kelvast {

// Plays the window sounds in force through the game system.
class TSystemWindowSounds final : public TWindowSounds {
 public:
  void PlayCursorSound() override;
  void PlayDecisionSound() override;
  void PlayCancelSound() override;
  void PlayBuzzerSound() override;
};

// Made by the program at start-up (tests set up their own); every window of the game uses it.
extern TWindowEnvironment GameWindowEnvironment;

}  // namespace kelvast
