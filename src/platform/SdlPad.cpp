// Game controllers and raw joysticks read from SDL events into logical button bits.
#include "platform/SdlPad.h"

#include <algorithm>

#include "platform/MultiInput.h"

namespace kelvast {

// Closes every handle still open; each pad holds either a controller or a raw joystick.
TSdlPads::~TSdlPads() {
  for (auto& pad : pads_) {
    if (pad.Controller != nullptr) SDL_GameControllerClose(pad.Controller);
    if (pad.Joystick != nullptr) SDL_JoystickClose(pad.Joystick);
  }
}

// Linear search by instance id; the pointer it returns points into pads_ and is invalidated by
// push_back or erase.
TSdlPads::TPad* TSdlPads::Find(SDL_JoystickID id) {
  for (auto& pad : pads_) {
    if (pad.Id == id) return &pad;
  }
  return nullptr;
}

// An unknown id is ignored, so the removal of a device that was never opened does nothing here.
void TSdlPads::Close(SDL_JoystickID id) {
  auto found = std::find_if(pads_.begin(), pads_.end(), [id](const TPad& pad) { return pad.Id == id; });
  if (found == pads_.end()) return;
  if (found->Controller != nullptr) SDL_GameControllerClose(found->Controller);
  if (found->Joystick != nullptr) SDL_JoystickClose(found->Joystick);
  pads_.erase(found);
}

bool TSdlPads::Handle(const SDL_Event& event) {
  // ButtonsDown has 32 bits, so any button number outside 0 to 31 is dropped.
  auto setButton = [](TPad& pad, int button, bool down) {
    if (button < 0 || button >= 32) return;
    uint32_t bit = 1u << button;
    pad.ButtonsDown = down ? (pad.ButtonsDown | bit) : (pad.ButtonsDown & ~bit);
  };
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // The controller is opened by device index, but the pad is keyed by instance id, which all
      // later events carry; a second added event for the same device closes the new handle and
      // changes nothing.
      SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
      if (controller == nullptr) return false;
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      if (Find(id) != nullptr) {
        SDL_GameControllerClose(controller);
        return false;
      }
      TPad pad;
      pad.Id = id;
      pad.Controller = controller;
      pads_.push_back(pad);
      return true;
    }
    case SDL_JOYDEVICEADDED: {
      // Known controllers arrive again as controller events.
      if (SDL_IsGameController(event.jdevice.which)) return false;
      // Only joysticks that SDL does not know as controllers get here; they keep their raw button,
      // axis and hat numbers.
      SDL_Joystick* joystick = SDL_JoystickOpen(event.jdevice.which);
      if (joystick == nullptr) return false;
      SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
      if (Find(id) != nullptr) {
        SDL_JoystickClose(joystick);
        return false;
      }
      TPad pad;
      pad.Id = id;
      pad.Joystick = joystick;
      pads_.push_back(pad);
      return true;
    }
    // Removal returns true even for an unknown id, so the sink re-reads the word, which no longer
    // holds the removed pad's buttons.
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(event.cdevice.which);
      return true;
    case SDL_JOYDEVICEREMOVED:
      Close(event.jdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      TPad* pad = Find(event.cbutton.which);
      // An id must belong to a pad of the matching kind, so joystick events carrying a
      // controller's id are never counted, and controller events never touch a raw joystick.
      if (pad == nullptr || pad->Controller == nullptr) return false;
      setButton(*pad, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      TPad* pad = Find(event.caxis.which);
      if (pad == nullptr || pad->Controller == nullptr) return false;
      // Only the left stick is read; every other axis is ignored.
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad->AxisX = event.caxis.value;
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad->AxisY = event.caxis.value;
      return true;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
      TPad* pad = Find(event.jbutton.which);
      if (pad == nullptr || pad->Joystick == nullptr) return false;
      setButton(*pad, event.jbutton.button, event.type == SDL_JOYBUTTONDOWN);
      return true;
    }
    case SDL_JOYAXISMOTION: {
      TPad* pad = Find(event.jaxis.which);
      if (pad == nullptr || pad->Joystick == nullptr) return false;
      if (event.jaxis.axis == 0) pad->AxisX = event.jaxis.value;
      if (event.jaxis.axis == 1) pad->AxisY = event.jaxis.value;
      return true;
    }
    case SDL_JOYHATMOTION: {
      TPad* pad = Find(event.jhat.which);
      // Only the first hat counts; its value is a mask of SDL_HAT_ directions, so a diagonal sets
      // two bits.
      if (pad == nullptr || pad->Joystick == nullptr || event.jhat.hat != 0) return false;
      pad->Hat = event.jhat.value;
      return true;
    }
    default:
      return false;
  }
}

// With the thresholds, an axis at 8192 or more is down or right and -8193 or less is up or left,
// while -8192 to 8191 is centre. Stick and d-pad or hat are ORed, so both can give the same
// direction.
uint16_t TSdlPads::ButtonsOf(const TPad& pad) {
  uint16_t buttons = 0;
  if (pad.AxisY > kHighThreshold) buttons |= kButtonDown;
  if (pad.AxisX < kLowThreshold) buttons |= kButtonLeft;
  if (pad.AxisX > kHighThreshold) buttons |= kButtonRight;
  if (pad.AxisY < kLowThreshold) buttons |= kButtonUp;
  // Bit n of ButtonsDown is button number n as SDL reported it; for a controller that is its
  // SDL_GameControllerButton value.
  auto down = [&pad](int button) { return (pad.ButtonsDown & (1u << button)) != 0; };
  if (pad.Controller != nullptr) {
    if (down(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) buttons |= kButtonDown;
    if (down(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) buttons |= kButtonLeft;
    if (down(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) buttons |= kButtonRight;
    if (down(SDL_CONTROLLER_BUTTON_DPAD_UP)) buttons |= kButtonUp;
    if (down(SDL_CONTROLLER_BUTTON_A)) buttons |= kButtonDecision;
    if (down(SDL_CONTROLLER_BUTTON_B) || down(SDL_CONTROLLER_BUTTON_START)) buttons |= kButtonCancel;
  } else {
    if (pad.Hat & SDL_HAT_DOWN) buttons |= kButtonDown;
    if (pad.Hat & SDL_HAT_LEFT) buttons |= kButtonLeft;
    if (pad.Hat & SDL_HAT_RIGHT) buttons |= kButtonRight;
    if (pad.Hat & SDL_HAT_UP) buttons |= kButtonUp;
    // Raw joystick buttons are numbered from 0 here: buttons 0 and 2 give decision, button 1 gives
    // cancel.
    if (down(0) || down(2)) buttons |= kButtonDecision;
    if (down(1)) buttons |= kButtonCancel;
  }
  return buttons;
}

// Pads are ORed together, so a button held on any pad counts, and with no pads the word is 0.
uint16_t TSdlPads::Buttons() const {
  uint16_t buttons = 0;
  for (const auto& pad : pads_) buttons |= ButtonsOf(pad);
  return buttons;
}

}  // namespace kelvast
