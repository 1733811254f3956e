// The input: keyboard, game pads, mouse and scripted input merged into ten logical buttons with trigger, repeat and direction.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "graphics/Buttons.h"
#include "platform/PlatformEvents.h"

namespace kelvast {

class TMultiInput : public TInputSink {
 public:
  static constexpr int32_t kButtonCount = 10;
  static constexpr int32_t kKeysPerButton = 8;
  using TKeyTable = std::array<std::array<int32_t, kKeysPerButton>, kButtonCount>;

  TMultiInput();

  int32_t JoystickId = 0;
  // Frames between repeats once a held button repeats.
  int32_t RepeatInterval = 4;
  // Up to eight key codes per logical button; empty slots hold 0.
  TKeyTable Keys{};

  // Published once per frame by Update.
  uint16_t Held = 0;     // buttons down
  uint16_t Trigger = 0;  // buttons pressed since the previous Update
  uint16_t Repeat = 0;   // menu auto-repeat: the press, 23 frames later, then every RepeatInterval
  int32_t RepeatButton = 0;
  int32_t RepeatCounter = 0;
  int32_t LastAxis = 0;  // 0 vertical, 1 horizontal: the axis held alone last
  int32_t Dir4 = 0;      // 0 none, 2 down, 4 left, 6 right, 8 up

  static TKeyTable DefaultKeys();

  // Once per frame: takes the buttons polled and the presses gathered since the
  // previous Update, then steps the repeat and the direction.
  void Update();
  // Update twice, so that presses made during a transition do not act.
  void Flush();

  // The raw poll state (what the next Update will publish).
  uint16_t Polled() const { return polled_.load(); }
  uint16_t Pressed() const { return pressed_.load(); }
  // The asynchronous state of one key (F9, F10, F12, Shift ... in test play and reset).
  bool IsKeyDown(int32_t key) const;
  bool IsActive() const { return active_; }

  // Buttons held by an input script in this tick.
  void SetScriptedButtons(uint16_t buttons);

  // TInputSink.
  void KeyChanged(const TKeyEvent& event) override;
  void PadChanged(uint16_t buttons) override;
  void MouseChanged(uint16_t buttons) override;
  void ActiveChanged(bool active) override;

 private:
  void Poll();
  void StepRepeat();
  void StepDirection();

  std::vector<int32_t> keysDown_;
  uint16_t padButtons_ = 0;
  uint16_t mouseButtons_ = 0;
  uint16_t scriptedButtons_ = 0;
  bool active_ = true;
  // Written by the poll, taken by Update; atomic so that a poll on another
  // thread can never lose a press in the hand-over.
  std::atomic<uint16_t> polled_{0};
  std::atomic<uint16_t> pressed_{0};
};

}  // namespace kelvast
