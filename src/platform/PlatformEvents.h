// What the display's back end reports while it pumps window events: keys, pads, mouse, focus, close.
#pragma once

#include <cstdint>

namespace kelvast {

struct TKeyEvent {
  int32_t Key = 0;      // see KeyCodes.h
  bool Down = false;
  bool Repeat = false;  // the keyboard's own auto-repeat of a held key
  bool Alt = false;     // an Alt key was held when the event came
};

// The input side of the events: what TMultiInput listens to.
class TInputSink {
 public:
  virtual ~TInputSink() = default;
  virtual void KeyChanged(const TKeyEvent& event) = 0;
  // Logical button bits from game pads (directions, decision, cancel).
  virtual void PadChanged(uint16_t buttons) = 0;
  // Bits 6 and 7: the left and right mouse buttons.
  virtual void MouseChanged(uint16_t buttons) = 0;
  // The window gained or lost the focus.
  virtual void ActiveChanged(bool active) = 0;
};

// Everything a back end reports: the input events plus the request to close.
class TDisplayEventSink : public TInputSink {
 public:
  virtual void CloseRequested() = 0;
};

}  // namespace kelvast
