// The display: the logical screen, its presentation, the drift-free frame schedule and the main routine's runner.
#include "platform/GlimraDraw.h"

#include <cmath>
#include <cstdio>

#include "platform/KeyCodes.h"

namespace kelvast {

// Reads the back end's clock once, so Elapsed starts from zero here; backEnd must not be null
// because it is used at once.
TGlimraDraw::TGlimraDraw(std::unique_ptr<TDisplayBackEnd> backEnd) : backEnd_(std::move(backEnd)) {
  base_ = backEnd_->Milliseconds();
}

TGlimraDraw::~TGlimraDraw() = default;

void TGlimraDraw::SetFrameRate(int32_t frameRate) {
  if (frameRate <= 0) return;
  frameRate_ = frameRate;
  // The period is not rounded: 20 frames give 50 ms, but 60 give 16.666… ms, which is why
  // WaitFrame anchors frames to the start of each second.
  framePeriod_ = 1000.0 / frameRate;
}

// With the default 4, ShouldDraw allows drawing while Lag < 2; zero, negative and 1 all become 1,
// so drawing then needs Lag < 0.
void TGlimraDraw::SetMaxLag(int32_t maxLag) { maxLag_ = maxLag < 2 ? 1 : maxLag; }

void TGlimraDraw::SetScreenMode(TScreenMode mode) {
  if (mode == screenMode_) return;
  screenMode_ = mode;
  // Before Start only the stored mode changes; Start applies it.
  if (started_) ApplyScreenMode();
}

void TGlimraDraw::SetScreenZoom(bool zoom) {
  if (zoom == screenZoom_) return;
  screenZoom_ = zoom;
  if (started_) ApplyScreenMode();
}

void TGlimraDraw::ToggleScreenMode() {
  SetScreenMode(screenMode_ == TScreenMode::smWindow ? TScreenMode::smFullScreen : TScreenMode::smWindow);
}

void TGlimraDraw::ApplyScreenMode() {
  backEnd_->ApplyScreenMode(screenMode_, screenZoom_);
  // A fresh window shows nothing until the next presentation.
  backEnd_->Present(Board);
  if (OnModeChange) OnModeChange();
  // The time a mode switch takes would otherwise count as lag.
  ResetTiming();
}

void TGlimraDraw::Start() {
  started_ = true;
  backEnd_->SetTitle(title_);
  ApplyScreenMode();
  // Tick 1's start hooks run only on the first Start, because every later tick's start hooks run
  // as WaitFrame returns.
  if (tickCount_ == 0) RunTickHooks(tickStartHooks_, 1);
}

void TGlimraDraw::SetTitle(const std::string& utf8Title) {
  title_ = utf8Title;
  backEnd_->SetTitle(title_);
}

double TGlimraDraw::Elapsed() const { return backEnd_->Milliseconds() - base_; }

int32_t TGlimraDraw::Lag() const {
  // With period 50, secondStart_ 1000, frameInSecond_ 3 and Elapsed 1260: (1260 − 1000 − 150) / 50
  // = 2.2, so Lag is 2.
  double behind = (Elapsed() - secondStart_ - frameInSecond_ * framePeriod_) / framePeriod_;
  // nearbyint rounds ties to even in the default rounding mode.
  return static_cast<int32_t>(std::nearbyint(behind));
}

void TGlimraDraw::ResetTiming() {
  secondStart_ = Elapsed();
  frameInSecond_ = 0;
}

void TGlimraDraw::WaitFrame() {
  // The count rises before the end hooks run, so they receive the number of the tick that just
  // ended.
  ++tickCount_;
  RunTickHooks(tickEndHooks_, tickCount_);
  while (true) {
    backEnd_->Sleep(1);
    // A lag past maxLag_ drops the missed slots instead of drawing them late.
    if (Lag() > maxLag_) ResetTiming();
    double start = Elapsed();
    // Frame k of each second is anchored at SecondStart + k * FramePeriod, so
    // rounding never accumulates.
    while (true) {
      try {
        ProcessMessages();
      } catch (const EGlimraDrawReset&) {
        // The tick ends here all the same; the next one begins with its own input.
        RunTickHooks(tickStartHooks_, tickCount_ + 1);
        throw;
      }
      double due = secondStart_ + frameInSecond_ * framePeriod_;
      if (Elapsed() > due) break;
      // IdleUntil takes the back end's own clock, so base_ is added back to the schedule time.
      backEnd_->IdleUntil(base_ + due);
    }
    ++frameInSecond_;
    if (frameInSecond_ >= frameRate_) {
      // After frameRate_ frames the anchor moves by exactly 1000 ms, so a fractional period's
      // rounding error is dropped every second.
      secondStart_ += 1000;
      frameInSecond_ = 0;
    }
    // The wait overran (a dragged window, a stopped process): start afresh
    // rather than rushing through catch-up frames.
    if (Elapsed() > start + 2 * framePeriod_) ResetTiming();
    if (backEnd_->IsActive()) break;
    // Paused while the window is inactive.
    backEnd_->WaitForEvent();
    // After a pause the loop sleeps and pumps events again before it returns, so input is handled
    // while inactive.
    ResetTiming();
  }
  RunTickHooks(tickStartHooks_, tickCount_ + 1);
}

void TGlimraDraw::RunTickHooks(const std::vector<TTickHook>& hooks, int64_t tick) {
  for (const auto& hook : hooks) hook(tick);
}

void TGlimraDraw::Present() { backEnd_->Present(Board); }

void TGlimraDraw::ProcessMessages() {
  backEnd_->PumpEvents(*this);
  ApplyPendingModeChanges();
  // Termination is checked before a pending reset, so a close request wins over F12 in the same
  // batch of events.
  if (terminated_) throw EGlimraDrawAbort();
  if (resetPending_) {
    resetPending_ = false;
    SoftReset();
  }
}

void TGlimraDraw::ApplyPendingModeChanges() {
  if (toggleModePending_) {
    toggleModePending_ = false;
    ToggleScreenMode();
  }
  if (toggleZoomPending_) {
    toggleZoomPending_ = false;
    SetScreenZoom(!screenZoom_);
  }
}

void TGlimraDraw::SoftReset() { throw EGlimraDrawReset(); }

void TGlimraDraw::Terminate() { terminated_ = true; }

// A reset from OnMain restarts it at once without a frame wait. Any other error clears a pending
// reset so that it cannot act later. A reset thrown by WaitFrame has already run the next tick's
// start hooks, so it is swallowed and OnMain starts again.
void TGlimraDraw::Run() {
  while (!terminated_) {
    mainRunning_ = true;
    try {
      if (OnMain) OnMain();
      mainRunning_ = false;
    } catch (const EGlimraDrawReset&) {
      mainRunning_ = false;
      continue;
    } catch (const EGlimraDrawAbort&) {
      mainRunning_ = false;
      return;
    } catch (...) {
      mainRunning_ = false;
      resetPending_ = false;
      throw;
    }
    if (terminated_) return;
    try {
      WaitFrame();
    } catch (const EGlimraDrawAbort&) {
      return;
    } catch (const EGlimraDrawReset&) {
    }
  }
}

void TGlimraDraw::ShowError(const std::string& utf8Message) {
  if (screenMode_ == TScreenMode::smFullScreen && started_) {
    screenMode_ = TScreenMode::smWindow;
    // Calls the back end directly, so neither OnModeChange nor ResetTiming runs while an error is
    // shown.
    backEnd_->ApplyScreenMode(screenMode_, screenZoom_);
  }
  std::fprintf(stderr, "%s: %s\n", title_.c_str(), utf8Message.c_str());
  std::fflush(stderr);
  if (backEnd_->HasWindow()) backEnd_->ShowMessage(title_, utf8Message);
}

void TGlimraDraw::KeyChanged(const TKeyEvent& event) {
  // Hot keys act only on a first press while OnMain runs. They only set flags, which
  // ProcessMessages acts on after PumpEvents returns. The key still reaches the input sink.
  if (event.Down && !event.Repeat && mainRunning_) {
    if ((event.Key == kKeyF4 && !event.Alt) ||
        (event.Alt && (event.Key == kKeyReturn || event.Key == kKeyKeypadEnter))) {
      toggleModePending_ = true;
    } else if (event.Key == kKeyF5) {
      toggleZoomPending_ = true;
    } else if (event.Key == kKeyF12) {
      resetPending_ = true;
    }
  }
  if (inputSink_ != nullptr) inputSink_->KeyChanged(event);
}

void TGlimraDraw::PadChanged(uint16_t buttons) {
  if (inputSink_ != nullptr) inputSink_->PadChanged(buttons);
}

void TGlimraDraw::MouseChanged(uint16_t buttons) {
  if (inputSink_ != nullptr) inputSink_->MouseChanged(buttons);
}

void TGlimraDraw::ActiveChanged(bool active) {
  if (inputSink_ != nullptr) inputSink_->ActiveChanged(active);
}

// The next ProcessMessages then throws EGlimraDrawAbort.
void TGlimraDraw::CloseRequested() { Terminate(); }

}  // namespace kelvast
