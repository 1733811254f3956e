// The small interface behind the display: a clock, window events and presentation of the board.
#pragma once

#include <memory>
#include <string>

#include "platform/PlatformEvents.h"

namespace kelvast {

class TGlimraBoard;

enum class TScreenMode { smWindow, smFullScreen };

class TDisplayBackEnd {
 public:
  virtual ~TDisplayBackEnd() = default;

  // A monotonic clock in milliseconds.
  virtual double Milliseconds() = 0;
  virtual void Sleep(double milliseconds) = 0;
  // Lets time pass while the display waits for a frame slot at the given clock
  // value; may return before it (the caller checks the clock again).
  virtual void IdleUntil(double milliseconds) = 0;
  // Delivers every pending window event to the sink.
  virtual void PumpEvents(TDisplayEventSink& sink) = 0;
  // Blocks until some window event is pending (or a short time passed); delivers nothing.
  virtual void WaitForEvent() = 0;
  // The window has the focus (a back end without a window is always active).
  virtual bool IsActive() const = 0;

  virtual void Present(const TGlimraBoard& board) = 0;
  virtual void ApplyScreenMode(TScreenMode mode, bool zoom) = 0;
  virtual void SetTitle(const std::string& utf8Title) = 0;
  // Whether a message box can be shown.
  virtual bool HasWindow() const = 0;
  virtual void ShowMessage(const std::string& utf8Caption, const std::string& utf8Text) = 0;
};

// No window: a virtual 60 Hz clock that only moves while the display waits, so
// the game never lags and runs as fast as the machine allows.
std::unique_ptr<TDisplayBackEnd> CreateHeadlessBackEnd();

// An SDL2 window (throws EKelvastError when no video device can be opened).
std::unique_ptr<TDisplayBackEnd> CreateSdlBackEnd();

}  // namespace kelvast
