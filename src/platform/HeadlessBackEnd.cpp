// The display back end without a window: a virtual clock that moves only while the display waits.
#include <cmath>

#include "platform/DisplayBackEnd.h"

namespace kelvast {

namespace {

class THeadlessBackEnd final : public TDisplayBackEnd {
 public:
  double Milliseconds() override { return now_; }
  void Sleep(double milliseconds) override { now_ += milliseconds; }
  // Jumps to the first whole millisecond past the slot, as a millisecond clock
  // would read it: the game is never behind.
  void IdleUntil(double milliseconds) override {
    if (now_ <= milliseconds) now_ = std::floor(milliseconds) + 1;
  }
  void PumpEvents(TDisplayEventSink&) override {}
  void WaitForEvent() override {}
  bool IsActive() const override { return true; }
  void Present(const TGlimraBoard&) override {}
  void ApplyScreenMode(TScreenMode, bool) override {}
  void SetTitle(const std::string&) override {}
  bool HasWindow() const override { return false; }
  void ShowMessage(const std::string&, const std::string&) override {}

 private:
  double now_ = 0;
};

}  // namespace

std::unique_ptr<TDisplayBackEnd> CreateHeadlessBackEnd() { return std::make_unique<THeadlessBackEnd>(); }

}  // namespace kelvast
