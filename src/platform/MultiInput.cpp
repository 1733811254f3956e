// The input: keyboard, game pads, mouse and scripted input merged into ten logical buttons with trigger, repeat and direction.
#include "platform/MultiInput.h"

#include <algorithm>

#include "platform/KeyCodes.h"

namespace kelvast {

namespace {

// Past this the counter is wound back by whole repeat intervals so that it
// never overflows while a button stays held.
constexpr int32_t kRepeatCounterWrap = 1 << 30;

}  // namespace

TMultiInput::TMultiInput() : Keys(DefaultKeys()) {}

TMultiInput::TKeyTable TMultiInput::DefaultKeys() {
  TKeyTable keys{};
  keys[0] = {kKeyDown, kKeyKeypad2, kKeyJ};
  keys[1] = {kKeyLeft, kKeyKeypad4, kKeyH};
  keys[2] = {kKeyRight, kKeyKeypad6, kKeyL};
  keys[3] = {kKeyUp, kKeyKeypad8, kKeyK};
  keys[4] = {kKeySpace, kKeyReturn, 0, kKeyZ};
  keys[5] = {kKeyEscape, kKeyKeypad0, kKeyInsert, kKeyX, kKeyC, kKeyV, kKeyB, kKeyN};
  return keys;
}

bool TMultiInput::IsKeyDown(int32_t key) const {
  return key != 0 && std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

void TMultiInput::Poll() {
  if (!active_) {
    polled_ = 0;
    pressed_ = 0;
    Held = 0;
    Trigger = 0;
    Repeat = 0;
    return;
  }
  uint16_t buttons = padButtons_ | mouseButtons_ | scriptedButtons_;
  // With Alt held no key counts as a button, so Alt+Enter is not a decision.
  if (!IsKeyDown(kKeyLeftAlt) && !IsKeyDown(kKeyRightAlt)) {
    for (int32_t button = 0; button < kButtonCount; ++button) {
      for (int32_t key : Keys[button]) {
        if (IsKeyDown(key)) {
          buttons |= static_cast<uint16_t>(1u << button);
          break;
        }
      }
    }
  }
  if (IsKeyDown(kKeyLeftShift) || IsKeyDown(kKeyRightShift)) buttons |= kButtonShift;
  if (IsKeyDown(kKeyLeftCtrl) || IsKeyDown(kKeyRightCtrl)) buttons |= kButtonCtrl;
  uint16_t previous = polled_.exchange(buttons);
  pressed_.fetch_or(static_cast<uint16_t>(buttons & ~previous));
}

void TMultiInput::Update() {
  Held = polled_.load();
  Trigger = pressed_.exchange(0);
  StepRepeat();
  StepDirection();
}

void TMultiInput::Flush() {
  Update();
  Update();
}

void TMultiInput::StepRepeat() {
  if (Trigger != 0) {
    RepeatCounter = 1;
    for (int32_t button = kButtonCount - 1; button >= 0; --button) {
      if ((Trigger & (1u << button)) != 0) {
        RepeatButton = button;
        break;
      }
    }
  }
  Repeat = 0;
  int32_t interval = std::max(RepeatInterval, 1);
  auto bit = static_cast<uint16_t>(1u << RepeatButton);
  if (RepeatCounter <= 0) return;
  if ((Held & bit) == 0) {
    RepeatCounter = 0;  // released: the repeat stops
    return;
  }
  if (RepeatCounter == 1 || (RepeatCounter >= 6 * interval && RepeatCounter % interval == 0)) Repeat = bit;
  ++RepeatCounter;
  if (RepeatCounter >= kRepeatCounterWrap) RepeatCounter -= (kRepeatCounterWrap / interval / 2) * interval;
}

void TMultiInput::StepDirection() {
  int32_t y = ((Held & kButtonDown) ? 1 : 0) - ((Held & kButtonUp) ? 1 : 0);
  int32_t x = ((Held & kButtonRight) ? 1 : 0) - ((Held & kButtonLeft) ? 1 : 0);
  if (x != 0 && y != 0) {
    // The axis that was held alone before the other was added gives way.
    if (LastAxis == 0) {
      y = 0;
    } else {
      x = 0;
    }
  } else if (x != 0) {
    LastAxis = 1;
  } else if (y != 0) {
    LastAxis = 0;
  }
  if (y > 0) {
    Dir4 = 2;
  } else if (x < 0) {
    Dir4 = 4;
  } else if (x > 0) {
    Dir4 = 6;
  } else if (y < 0) {
    Dir4 = 8;
  } else {
    Dir4 = 0;
  }
}

void TMultiInput::SetScriptedButtons(uint16_t buttons) {
  scriptedButtons_ = buttons;
  Poll();
}

void TMultiInput::KeyChanged(const TKeyEvent& event) {
  if (!active_ || event.Key == 0) return;
  auto found = std::find(keysDown_.begin(), keysDown_.end(), event.Key);
  if (event.Down && found == keysDown_.end()) {
    keysDown_.push_back(event.Key);
  } else if (!event.Down && found != keysDown_.end()) {
    keysDown_.erase(found);
  }
  Poll();
}

void TMultiInput::PadChanged(uint16_t buttons) {
  padButtons_ = buttons;
  Poll();
}

void TMultiInput::MouseChanged(uint16_t buttons) {
  mouseButtons_ = buttons & (kButtonMouseLeft | kButtonMouseRight);
  Poll();
}

void TMultiInput::ActiveChanged(bool active) {
  active_ = active;
  // Keys released while the focus was elsewhere are never reported.
  if (!active) keysDown_.clear();
  Poll();
}

}  // namespace kelvast
