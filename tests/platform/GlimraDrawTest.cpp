// The display's frame schedule, lag, pause, hot keys, reset and tick hooks, on a hand-driven clock.
#include <gtest/gtest.h>

#include "platform/GlimraDraw.h"
#include "platform/KeyCodes.h"
#include "platform/TestDisplayBackEnd.h"

namespace kelvast {
namespace {

using test::TTestBackEnd;
using test::TTestDisplay;

TKeyEvent Key(int32_t key, bool down, bool alt = false) {
  TKeyEvent event;
  event.Key = key;
  event.Down = down;
  event.Alt = alt;
  return event;
}

void QueueKey(TTestBackEnd& backEnd, TKeyEvent event) {
  backEnd.PendingEvents.push_back([event](TDisplayEventSink& sink) { sink.KeyChanged(event); });
}

TEST(GlimraDrawTest, PropertiesKeepTheirBounds) {
  TGlimraDraw display(std::make_unique<TTestBackEnd>());
  EXPECT_EQ(display.FrameRate(), 20);
  EXPECT_EQ(display.MaxLag(), 4);
  EXPECT_EQ(display.ScreenMode(), TScreenMode::smFullScreen);
  EXPECT_FALSE(display.ScreenZoom());
  display.SetFrameRate(0);
  display.SetFrameRate(-60);
  EXPECT_EQ(display.FrameRate(), 20);
  display.SetFrameRate(60);
  EXPECT_DOUBLE_EQ(display.FramePeriod(), 1000.0 / 60);
  for (auto [given, kept] : {std::pair{20, 20}, {2, 2}, {1, 1}, {0, 1}, {-7, 1}}) {
    display.SetMaxLag(given);
    EXPECT_EQ(display.MaxLag(), kept) << given;
  }
  EXPECT_EQ(display.Board.Width(), 320);
  EXPECT_EQ(display.Board.Height(), 240);
}

TEST(GlimraDrawTest, FramesAreAnchoredToTheSecondWithoutDrift) {
  TTestDisplay t;
  std::vector<double> returns;
  for (int frame = 0; frame < 601; ++frame) {
    t.Display->WaitFrame();
    returns.push_back(t.BackEnd->Now);
  }
  // Slot k of a second is due at k * 16.67 ms; a millisecond clock sees it pass
  // at the next whole millisecond.
  EXPECT_EQ(returns[0], 1);      // slot 0
  EXPECT_EQ(returns[1], 17);     // slot 1: 16.67 ms
  EXPECT_EQ(returns[59], 984);   // slot 59: 983.3 ms
  EXPECT_EQ(returns[60], 1001);  // the next second, 1000 ms after the first
  EXPECT_EQ(returns[600], 10001);
  EXPECT_EQ(t.Display->TickCount(), 601);
}

TEST(GlimraDrawTest, LagOfHalfMaxLagStopsDrawing) {
  TTestDisplay t;
  t.Display->WaitFrame();
  t.Display->WaitFrame();  // slot 1, due at 16.67 ms; the next is due at 33.3 ms
  double nextDue = 2 * 1000.0 / 60;
  struct TCase {
    double behind;  // frame periods past the next slot
    int32_t lag;
    bool draws;
  };
  for (TCase c : {TCase{0, 0, true}, {9, 9, true}, {9.4, 9, true}, {9.6, 10, false}, {10, 10, false},
                  {15, 15, false}, {-0.9, -1, true}}) {
    t.BackEnd->Now = nextDue + c.behind * 1000.0 / 60;
    EXPECT_EQ(t.Display->Lag(), c.lag) << c.behind;
    EXPECT_EQ(t.Display->ShouldDraw(), c.draws) << c.behind;
  }
}

TEST(GlimraDrawTest, LongStallResetsTheSchedule) {
  TTestDisplay t;
  for (int i = 0; i < 5; ++i) t.Display->WaitFrame();
  t.BackEnd->Now += 500;  // a scene update that takes half a second
  // Counted against the next slot, which is one period after the last.
  EXPECT_EQ(t.Display->Lag(), 29);
  EXPECT_FALSE(t.Display->ShouldDraw());
  t.Display->WaitFrame();
  // 30 > MaxLag: the schedule starts afresh, so no frame after it is skipped
  // and no catch-up burst follows.
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(t.Display->ShouldDraw()) << i;
    double before = t.BackEnd->Now;
    t.Display->WaitFrame();
    if (i > 0) {
      EXPECT_GE(t.BackEnd->Now - before, 16) << i;
    }
  }
}

TEST(GlimraDrawTest, ModerateStallCatchesUpWithoutDrawing) {
  TTestDisplay t;
  for (int i = 0; i < 5; ++i) t.Display->WaitFrame();
  t.BackEnd->Now += 250;
  EXPECT_EQ(t.Display->Lag(), 14);
  // The schedule is kept: frames follow at once until the game is on time,
  // and drawing resumes once the lag is below 10.
  int skipped = 0;
  int waits = 0;
  while (!t.Display->ShouldDraw()) {
    ++skipped;
    t.Display->WaitFrame();
    ++waits;
    ASSERT_LT(waits, 20);
  }
  EXPECT_EQ(skipped, 5);  // at lags 14, 13, 12, 11 and 10
  EXPECT_LT(t.BackEnd->Now, 5 * 1000.0 / 60 + 250 + 20);
}

TEST(GlimraDrawTest, OverrunWaitResetsTheSchedule) {
  TTestDisplay t;
  t.Display->WaitFrame();
  // The window was dragged: the wait itself took 100 ms.
  int pumps = 0;
  t.BackEnd->PendingEvents.push_back([&](TDisplayEventSink&) {
    ++pumps;
    t.BackEnd->Now += 100;
  });
  t.Display->WaitFrame();
  EXPECT_EQ(pumps, 1);
  EXPECT_EQ(t.Display->Lag(), 0);
}

TEST(GlimraDrawTest, InactiveWindowPausesWithoutCatchUp) {
  TTestDisplay t;
  t.Display->WaitFrame();
  t.Display->WaitFrame();
  t.BackEnd->Active = false;
  int waits = 0;
  t.BackEnd->OnWaitForEvent = [&waits](TTestBackEnd& backEnd) {
    backEnd.Now += 1000;
    if (++waits == 3) backEnd.Active = true;
  };
  t.Display->WaitFrame();
  EXPECT_EQ(waits, 3);
  EXPECT_LE(t.Display->Lag(), 0);
  double before = t.BackEnd->Now;
  t.Display->WaitFrame();
  EXPECT_GE(t.BackEnd->Now - before, 16);
  EXPECT_EQ(t.Display->TickCount(), 4);
}

TEST(GlimraDrawTest, HotKeysActOnlyWhileTheMainRoutineRuns) {
  TTestDisplay t;
  int resets = 0;
  int mains = 0;
  QueueKey(*t.BackEnd, Key(kKeyF12, true));
  t.Display->WaitFrame();  // not inside the main routine: ignored
  t.Display->OnMain = [&] {
    ++mains;
    if (mains == 1) {
      QueueKey(*t.BackEnd, Key(kKeyF12, false));
      QueueKey(*t.BackEnd, Key(kKeyF12, true));
      try {
        t.Display->WaitFrame();
      } catch (const EGlimraDrawReset&) {
        ++resets;
        throw;
      }
      ADD_FAILURE() << "F12 did not reset";
    }
    if (mains == 2) {
      QueueKey(*t.BackEnd, Key(kKeyF4, true));
      t.Display->WaitFrame();
      EXPECT_EQ(t.Display->ScreenMode(), TScreenMode::smFullScreen);
      QueueKey(*t.BackEnd, Key(kKeyF4, false));
      QueueKey(*t.BackEnd, Key(kKeyF4, true, true));  // Alt+F4 is not the toggle
      t.Display->WaitFrame();
      EXPECT_EQ(t.Display->ScreenMode(), TScreenMode::smFullScreen);
      QueueKey(*t.BackEnd, Key(kKeyReturn, true, true));
      t.Display->WaitFrame();
      EXPECT_EQ(t.Display->ScreenMode(), TScreenMode::smWindow);
      QueueKey(*t.BackEnd, Key(kKeyF5, true));
      t.Display->WaitFrame();
      EXPECT_TRUE(t.Display->ScreenZoom());
      EXPECT_TRUE(t.BackEnd->Zoom);
      t.BackEnd->PendingEvents.push_back([](TDisplayEventSink& sink) { sink.CloseRequested(); });
      t.Display->WaitFrame();
      ADD_FAILURE() << "closing did not abort";
    }
  };
  t.Display->Run();
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(mains, 2);
  EXPECT_TRUE(t.Display->Terminated());
}

TEST(GlimraDrawTest, ModeChangeResetsTimingAndCallsBack) {
  TTestDisplay t;
  int changes = 0;
  t.Display->OnModeChange = [&] { ++changes; };
  t.Display->WaitFrame();
  t.BackEnd->Now += 300;
  int presentsBefore = t.BackEnd->PresentCount;
  t.Display->ToggleScreenMode();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(t.BackEnd->Mode, TScreenMode::smFullScreen);
  EXPECT_EQ(t.Display->Lag(), 0);
  EXPECT_EQ(t.BackEnd->PresentCount, presentsBefore + 1);
  t.Display->SetScreenMode(TScreenMode::smFullScreen);  // unchanged: nothing happens
  EXPECT_EQ(changes, 1);
}

TEST(GlimraDrawTest, OnMainReturningRunsAgainUntilTerminated) {
  TTestDisplay t;
  int mains = 0;
  t.Display->OnMain = [&] {
    if (++mains == 3) t.Display->Terminate();
  };
  t.Display->Run();
  EXPECT_EQ(mains, 3);
  EXPECT_EQ(t.Display->TickCount(), 2);
}

TEST(GlimraDrawTest, OtherErrorsLeaveRunForTheErrorHandler) {
  TTestDisplay t;
  t.Display->SetTitle("Game");
  t.Display->SetScreenMode(TScreenMode::smFullScreen);
  t.Display->OnMain = [] { throw std::runtime_error("Invalid Map"); };
  EXPECT_THROW(t.Display->Run(), std::runtime_error);
  EXPECT_FALSE(t.Display->MainRunning());
  t.Display->ShowError("Invalid Map");
  EXPECT_EQ(t.Display->ScreenMode(), TScreenMode::smWindow);
  EXPECT_EQ(t.BackEnd->Mode, TScreenMode::smWindow);
  ASSERT_EQ(t.BackEnd->Messages.size(), 1u);
  EXPECT_EQ(t.BackEnd->Messages[0], "Game|Invalid Map");
  EXPECT_EQ(t.BackEnd->Title, "Game");
}

TEST(GlimraDrawTest, TickHooksSeeEveryTick) {
  TTestDisplay t;  // already started: tick 1 began before any hook existed
  std::vector<int64_t> ends;
  std::vector<int64_t> starts;
  t.Display->AddTickEndHook([&](int64_t tick) { ends.push_back(tick); });
  t.Display->AddTickStartHook([&](int64_t tick) { starts.push_back(tick); });
  for (int i = 0; i < 3; ++i) t.Display->WaitFrame();
  EXPECT_EQ(ends, (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(starts, (std::vector<int64_t>{2, 3, 4}));
  // A frame limit: the hook ends the run at the end of tick 5, even inside a nested loop.
  t.Display->AddTickEndHook([](int64_t tick) {
    if (tick == 5) throw EGlimraDrawAbort();
  });
  t.Display->OnMain = [&] {
    while (true) t.Display->WaitFrame();
  };
  t.Display->Run();
  EXPECT_EQ(t.Display->TickCount(), 5);
  EXPECT_EQ(ends.back(), 5);
}

TEST(GlimraDrawTest, HeadlessClockNeverLags) {
  TGlimraDraw display(CreateHeadlessBackEnd());
  display.SetFrameRate(60);
  display.SetMaxLag(20);
  display.Start();
  for (int i = 0; i < 600; ++i) {
    ASSERT_TRUE(display.ShouldDraw()) << i;
    ASSERT_LE(display.Lag(), 0) << i;
    display.WaitFrame();
  }
  // Tick 600 ends at slot 599 of ten seconds, 9983.3 ms.
  EXPECT_EQ(display.Elapsed(), 9984);
}

}  // namespace
}  // namespace kelvast
