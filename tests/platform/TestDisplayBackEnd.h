// A display back end for tests: a hand-driven millisecond clock, queued window events and recorded frames.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/GlimraSheet.h"
#include "platform/DisplayBackEnd.h"
#include "platform/GlimraDraw.h"

namespace kelvast::test {

class TTestBackEnd final : public TDisplayBackEnd {
 public:
  double Now = 0;  // milliseconds
  bool Active = true;
  bool KeepFrames = false;
  int PresentCount = 0;
  std::vector<std::vector<uint16_t>> Frames;  // each presented board, when KeepFrames
  // Delivered at the next pump, in order.
  std::vector<std::function<void(TDisplayEventSink&)>> PendingEvents;
  // Called while the display waits for an event because the window is inactive.
  std::function<void(TTestBackEnd&)> OnWaitForEvent;
  TScreenMode Mode = TScreenMode::smWindow;
  bool Zoom = false;
  int ModeChanges = 0;
  std::string Title;
  std::vector<std::string> Messages;

  double Milliseconds() override { return Now; }
  void Sleep(double milliseconds) override { Now += milliseconds; }
  // A millisecond clock read in a busy loop.
  void IdleUntil(double) override { Now = std::floor(Now) + 1; }
  void PumpEvents(TDisplayEventSink& sink) override {
    auto events = std::move(PendingEvents);
    PendingEvents.clear();
    for (auto& event : events) event(sink);
  }
  void WaitForEvent() override {
    if (OnWaitForEvent) OnWaitForEvent(*this);
  }
  bool IsActive() const override { return Active; }
  void Present(const TGlimraBoard& board) override {
    ++PresentCount;
    if (KeepFrames) Frames.emplace_back(board.Pixels().begin(), board.Pixels().end());
  }
  void ApplyScreenMode(TScreenMode mode, bool zoom) override {
    Mode = mode;
    Zoom = zoom;
    ++ModeChanges;
  }
  void SetTitle(const std::string& title) override { Title = title; }
  bool HasWindow() const override { return true; }
  void ShowMessage(const std::string& caption, const std::string& text) override {
    Messages.push_back(caption + "|" + text);
  }
};

// A display on a test back end, set up as the game sets it: 60 frames per
// second, MaxLag 20, a window, started.
struct TTestDisplay {
  TTestDisplay() {
    auto backEnd = std::make_unique<TTestBackEnd>();
    BackEnd = backEnd.get();
    Display = std::make_unique<TGlimraDraw>(std::move(backEnd));
    Display->SetFrameRate(60);
    Display->SetMaxLag(20);
    Display->SetScreenMode(TScreenMode::smWindow);
    Display->Start();
  }
  TTestBackEnd* BackEnd;
  std::unique_ptr<TGlimraDraw> Display;
};

}  // namespace kelvast::test
