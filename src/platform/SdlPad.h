// Game controllers and raw joysticks read from SDL events into logical button bits.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace kelvast {

// Every connected pad counts: directions from the d-pad, the left stick (or a
// raw joystick's first two axes and first hat), decision from the south face
// button (raw buttons 1 and 3), cancel from the east face button and start
// (raw button 2). State is tracked from the events themselves so that a press
// and release delivered in one batch still shows as a press.
class TSdlPads {
 public:
  TSdlPads() = default;
  ~TSdlPads();
  TSdlPads(const TSdlPads&) = delete;
  TSdlPads& operator=(const TSdlPads&) = delete;

  // Returns true when the event was a pad's and the button word may have changed.
  bool Handle(const SDL_Event& event);
  // Buttons of all pads together.
  uint16_t Buttons() const;

  // Beyond a quarter of the half range from the centre an axis counts as a direction.
  static constexpr int32_t kLowThreshold = -8192;
  static constexpr int32_t kHighThreshold = 8191;

 private:
  struct TPad {
    SDL_JoystickID Id = -1;
    SDL_GameController* Controller = nullptr;
    SDL_Joystick* Joystick = nullptr;  // a raw joystick that is not a known controller
    uint32_t ButtonsDown = 0;          // bit n: button n
    int32_t AxisX = 0;
    int32_t AxisY = 0;
    uint8_t Hat = SDL_HAT_CENTERED;
  };

  TPad* Find(SDL_JoystickID id);
  void Close(SDL_JoystickID id);
  static uint16_t ButtonsOf(const TPad& pad);

  std::vector<TPad> pads_;
};

}  // namespace kelvast
