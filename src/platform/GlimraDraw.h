// The display: the logical screen, its presentation, the drift-free frame schedule and the main routine's runner.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/GlimraSheet.h"
#include "platform/DisplayBackEnd.h"
#include "platform/PlatformEvents.h"

namespace kelvast {

// Ends the main routine silently (the program was told to terminate).
class EGlimraDrawAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "display abort"; }
};

// Restarts the main routine from its beginning (the reset key).
class EGlimraDrawReset : public std::exception {
 public:
  const char* what() const noexcept override { return "display reset"; }
};

class TGlimraDraw : public TDisplayEventSink {
 public:
  static constexpr int32_t kScreenWidth = 320;
  static constexpr int32_t kScreenHeight = 240;

  explicit TGlimraDraw(std::unique_ptr<TDisplayBackEnd> backEnd);
  ~TGlimraDraw() override;
  TGlimraDraw(const TGlimraDraw&) = delete;
  TGlimraDraw& operator=(const TGlimraDraw&) = delete;

  // The logical screen.
  TGlimraBoard Board{kScreenWidth, kScreenHeight};

  // Called by Run once per idle period; the game's main loop.
  std::function<void()> OnMain;
  // Called after every change of screen mode or zoom.
  std::function<void()> OnModeChange;

  int32_t FrameRate() const { return frameRate_; }
  // Values <= 0 are ignored.
  void SetFrameRate(int32_t frameRate);
  double FramePeriod() const { return framePeriod_; }
  int32_t MaxLag() const { return maxLag_; }
  // Values below 2 become 1.
  void SetMaxLag(int32_t maxLag);
  TScreenMode ScreenMode() const { return screenMode_; }
  void SetScreenMode(TScreenMode mode);
  bool ScreenZoom() const { return screenZoom_; }
  void SetScreenZoom(bool zoom);
  void ToggleScreenMode();

  // Shows the window in the chosen mode and starts the schedule.
  void Start();
  // Window caption and the caption of error messages (UTF-8).
  void SetTitle(const std::string& utf8Title);
  const std::string& Title() const { return title_; }

  // Milliseconds since the display was created.
  double Elapsed() const;
  // Whole frame periods the game is behind its schedule (rounded, ties to even;
  // negative while ahead).
  int32_t Lag() const;
  // Whether a frame may be drawn: Lag < MaxLag div 2.
  bool ShouldDraw() const { return Lag() < maxLag_ / 2; }
  // Blocks until the next frame slot; pauses while the window is inactive.
  void WaitFrame();
  // Starts the schedule anew from now so that time already spent is not lag.
  void ResetTiming();
  void Present();
  // Handles pending window events; throws EGlimraDrawAbort once the program
  // was told to terminate and EGlimraDrawReset for the reset key.
  void ProcessMessages();
  [[noreturn]] void SoftReset();

  // Tells the running game to end: the next ProcessMessages aborts silently.
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Calls OnMain again and again: after it returns, after a reset, until the
  // program is told to terminate. Other errors propagate to the caller.
  void Run();
  bool MainRunning() const { return mainRunning_; }

  // Error handler's part: leaves full screen, writes the message to stderr and
  // shows it in a message box captioned with the title when a window exists.
  void ShowError(const std::string& utf8Message);

  // Ticks of the 60 Hz clock: calls of WaitFrame so far. Tick N is the time up
  // to and including the N-th WaitFrame.
  int64_t TickCount() const { return tickCount_; }
  using TTickHook = std::function<void(int64_t tick)>;
  // Called as tick N's WaitFrame begins, with the board as drawn in tick N
  // (screenshots, saves, the frame limit; a hook may throw EGlimraDrawAbort).
  void AddTickEndHook(TTickHook hook) { tickEndHooks_.push_back(std::move(hook)); }
  // Called as tick N begins, that is when tick N - 1's WaitFrame returns
  // (scripted input). Tick 1 begins before any WaitFrame: see NextTick.
  void AddTickStartHook(TTickHook hook) { tickStartHooks_.push_back(std::move(hook)); }
  int64_t NextTick() const { return tickCount_ + 1; }

  // Where keys, pads, mouse and focus go (TMultiInput).
  void SetInputSink(TInputSink* sink) { inputSink_ = sink; }
  TDisplayBackEnd& BackEnd() { return *backEnd_; }

  // TDisplayEventSink: the back end reports here. Keys pass through the hot
  // keys (F4 / Alt+Enter full screen, F5 zoom, F12 reset) and on to the input.
  void KeyChanged(const TKeyEvent& event) override;
  void PadChanged(uint16_t buttons) override;
  void MouseChanged(uint16_t buttons) override;
  void ActiveChanged(bool active) override;
  void CloseRequested() override;

 private:
  void ApplyScreenMode();
  void ApplyPendingModeChanges();
  void RunTickHooks(const std::vector<TTickHook>& hooks, int64_t tick);

  std::unique_ptr<TDisplayBackEnd> backEnd_;
  TInputSink* inputSink_ = nullptr;
  std::vector<TTickHook> tickEndHooks_;
  std::vector<TTickHook> tickStartHooks_;
  std::string title_ = "Untitled";

  int32_t frameRate_ = 20;
  double framePeriod_ = 50.0;
  int32_t maxLag_ = 4;
  TScreenMode screenMode_ = TScreenMode::smFullScreen;
  bool screenZoom_ = false;
  bool started_ = false;

  double base_ = 0;
  double secondStart_ = 0;
  int32_t frameInSecond_ = 0;
  int64_t tickCount_ = 0;

  bool mainRunning_ = false;
  bool terminated_ = false;
  bool resetPending_ = false;
  bool toggleModePending_ = false;
  bool toggleZoomPending_ = false;
};

}  // namespace kelvast
