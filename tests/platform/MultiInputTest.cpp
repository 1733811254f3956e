// The input's trigger, repeat and direction rules, Alt handling, inactivity and the press hand-over.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/GlimraDraw.h"
#include "platform/KeyCodes.h"
#include "platform/MultiInput.h"
#include "platform/TestDisplayBackEnd.h"

namespace kelvast {
namespace {

// Feeds a key event straight to the input, as the display would. Nothing counts until the next
// Update.
void Press(TMultiInput& input, int32_t key, bool down = true) {
  TKeyEvent event;
  event.Key = key;
  event.Down = down;
  input.KeyChanged(event);
}

void Release(TMultiInput& input, int32_t key) { Press(input, key, false); }

TEST(MultiInputTest, DefaultKeysMapToTheirButtons) {
  struct TCase {
    int32_t key;
    uint16_t button;
  };
  for (TCase c : {TCase{kKeyDown, kButtonDown}, {kKeyKeypad2, kButtonDown}, {kKeyJ, kButtonDown},
                  {kKeyLeft, kButtonLeft}, {kKeyH, kButtonLeft}, {kKeyRight, kButtonRight}, {kKeyL, kButtonRight},
                  {kKeyUp, kButtonUp}, {kKeyKeypad8, kButtonUp}, {kKeyK, kButtonUp}, {kKeySpace, kButtonDecision},
                  {kKeyReturn, kButtonDecision}, {kKeyZ, kButtonDecision}, {kKeyEscape, kButtonCancel},
                  {kKeyKeypad0, kButtonCancel}, {kKeyInsert, kButtonCancel}, {kKeyX, kButtonCancel},
                  {kKeyN, kButtonCancel}, {kKeyLeftShift, kButtonShift}, {kKeyRightCtrl, kButtonCtrl},
                  {kKeyF9, 0}}) {
    // A fresh input for each case, so no earlier press lingers.
    TMultiInput input;
    Press(input, c.key);
    input.Update();
    EXPECT_EQ(input.Held, c.button) << c.key;
    EXPECT_EQ(input.Trigger, c.button) << c.key;
    // Raw key state is kept for every key, so F9 counts as down even though it has no button.
    EXPECT_TRUE(input.IsKeyDown(c.key));
  }
}

TEST(MultiInputTest, PressAndReleaseBetweenFramesTriggersOnce) {
  TMultiInput input;
  // A press and release before one Update still trigger once. Held and Repeat see only the state
  // at the Update, when the key is up.
  Press(input, kKeyZ);
  Release(input, kKeyZ);
  input.Update();
  EXPECT_EQ(input.Trigger, kButtonDecision);
  EXPECT_EQ(input.Held, 0);
  EXPECT_EQ(input.Repeat, 0);  // not held at the frame: no repeat
  // A trigger lasts one Update.
  input.Update();
  EXPECT_EQ(input.Trigger, 0);
  // Two presses of one button between frames still make one trigger.
  Press(input, kKeyZ);
  Release(input, kKeyZ);
  Press(input, kKeyZ);
  input.Update();
  EXPECT_EQ(input.Trigger, kButtonDecision);
  EXPECT_EQ(input.Held, kButtonDecision);
}

TEST(MultiInputTest, HeldButtonRepeatsOnPressThenAfter23FramesThenEvery4) {
  TMultiInput input;
  Press(input, kKeyDown);
  std::vector<int> repeats;
  for (int frame = 1; frame <= 40; ++frame) {
    input.Update();
    // Down repeats on the press frame, then at frame 24 after 23 more frames, then every 4 frames:
    // 28, 32, 36, 40. Trigger fires only at frame 1.
    if (input.Repeat == kButtonDown) repeats.push_back(frame);
    EXPECT_EQ(input.Trigger, frame == 1 ? kButtonDown : 0) << frame;
  }
  EXPECT_EQ(repeats, (std::vector<int>{1, 24, 28, 32, 36, 40}));
  // Releasing stops the repeat for good, even if a later frame finds it held
  // without a fresh press.
  Release(input, kKeyDown);
  input.Update();
  EXPECT_EQ(input.Repeat, 0);
  EXPECT_EQ(input.RepeatCounter, 0);
}

TEST(MultiInputTest, OnlyTheHighestNewlyPressedButtonRepeats) {
  TMultiInput input;
  Press(input, kKeyDown);
  input.Update();
  EXPECT_EQ(input.Repeat, kButtonDown);
  // A newly pressed higher button takes over the repeat, and RepeatButton holds its bit number.
  // Decision was pressed at frame 2, so its 24th frame is frame 25. It repeats there, while down,
  // still held, no longer repeats.
  Press(input, kKeyZ);  // decision is bit 4, above down
  input.Update();
  EXPECT_EQ(input.Repeat, kButtonDecision);
  EXPECT_EQ(input.RepeatButton, 4);
  for (int frame = 3; frame <= 25; ++frame) input.Update();
  EXPECT_EQ(input.Repeat, kButtonDecision);  // frame 24 of the decision press
  EXPECT_EQ(input.Held, kButtonDown | kButtonDecision);
}

// Dir4 uses keypad numbers: 2 down, 4 left, 6 right, 8 up. With both axes held, the one pressed
// last wins, and releasing it gives the other back.
TEST(MultiInputTest, DirectionPrefersTheAxisAddedLast) {
  TMultiInput input;
  Press(input, kKeyRight);
  input.Update();
  EXPECT_EQ(input.Dir4, 6);
  EXPECT_EQ(input.LastAxis, 1);
  Press(input, kKeyDown);
  input.Update();
  EXPECT_EQ(input.Dir4, 2);
  Release(input, kKeyDown);
  input.Update();
  EXPECT_EQ(input.Dir4, 6);
  // The other way round: up held, then left added.
  Release(input, kKeyRight);
  Press(input, kKeyUp);
  input.Update();
  EXPECT_EQ(input.Dir4, 8);
  Press(input, kKeyLeft);
  input.Update();
  EXPECT_EQ(input.Dir4, 4);
  // Opposite directions cancel.
  Release(input, kKeyUp);
  Press(input, kKeyRight);
  input.Update();
  EXPECT_EQ(input.Dir4, 0);
  Press(input, kKeyDown);
  input.Update();
  EXPECT_EQ(input.Dir4, 2);
}

TEST(MultiInputTest, AltEnterIsNoDecisionButTogglesFullScreen) {
  // Events go through the display here, because the display acts on Alt+Enter itself.
  test::TTestDisplay t;
  TMultiInput input;
  t.Display->SetInputSink(&input);
  auto key = [](int32_t code, bool down, bool alt) {
    TKeyEvent event;
    event.Key = code;
    event.Down = down;
    event.Alt = alt;
    return event;
  };
  t.Display->OnMain = [&] {
    // Queued inside OnMain, so WaitFrame pumps them while the main routine runs and passes them on
    // to the input sink set above.
    t.BackEnd->PendingEvents.push_back([&](TDisplayEventSink& sink) {
      sink.KeyChanged(key(kKeyLeftAlt, true, true));
      sink.KeyChanged(key(kKeyReturn, true, true));
      sink.KeyChanged(key(kKeyLeftShift, true, true));
    });
    t.Display->WaitFrame();
    input.Update();
    // Return pressed under Alt is not a decision, while Shift under Alt still counts.
    EXPECT_EQ(input.Held & kButtonDecision, 0);
    EXPECT_EQ(input.Trigger & kButtonDecision, 0);
    EXPECT_EQ(input.Held, kButtonShift);  // Shift and Ctrl still count under Alt
    EXPECT_EQ(t.Display->ScreenMode(), TScreenMode::smFullScreen);
    // Alt let go while Enter stays down: now Enter is a decision.
    t.BackEnd->PendingEvents.push_back([&](TDisplayEventSink& sink) { sink.KeyChanged(key(kKeyLeftAlt, false, false)); });
    t.Display->WaitFrame();
    input.Update();
    // Once Alt is released with Return still down, Return becomes a decision and triggers.
    EXPECT_EQ(input.Trigger & kButtonDecision, kButtonDecision);
    // Run returns once OnMain ends after Terminate.
    t.Display->Terminate();
  };
  t.Display->Run();
}

TEST(MultiInputTest, PadMouseAndKeysMerge) {
  TMultiInput input;
  input.PadChanged(kButtonLeft | kButtonDecision);
  input.MouseChanged(kButtonMouseRight | kButtonDown);  // only the mouse bits count
  Press(input, kKeyLeftCtrl);
  input.Update();
  // Pad, mouse and keyboard states are ORed into Held.
  EXPECT_EQ(input.Held, kButtonLeft | kButtonDecision | kButtonMouseRight | kButtonCtrl);
  input.PadChanged(kButtonCancel);
  // Cancel pressed and released on the pad between frames still triggers once. Afterwards Held
  // keeps only the mouse and key bits.
  input.PadChanged(0);
  input.Update();
  EXPECT_EQ(input.Trigger, kButtonCancel);
  EXPECT_EQ(input.Held, kButtonMouseRight | kButtonCtrl);
}

TEST(MultiInputTest, InactiveApplicationSeesNothing) {
  TMultiInput input;
  Press(input, kKeyDown);
  input.Update();
  EXPECT_EQ(input.Held, kButtonDown);
  // Deactivation clears Held, Trigger and Repeat at once, without an Update.
  input.ActiveChanged(false);
  EXPECT_EQ(input.Held, 0);
  EXPECT_EQ(input.Trigger, 0);
  EXPECT_EQ(input.Repeat, 0);
  Press(input, kKeyZ);  // ignored while inactive
  input.PadChanged(kButtonUp);
  input.Update();
  EXPECT_EQ(input.Held, 0);
  EXPECT_EQ(input.Trigger, 0);
  input.ActiveChanged(true);
  input.Update();
  // The keyboard starts afresh; the pad reports its state as it is.
  EXPECT_EQ(input.Held, kButtonUp);
  EXPECT_FALSE(input.IsKeyDown(kKeyDown));
}

TEST(MultiInputTest, FlushSwallowsPressesMadeDuringATransition) {
  TMultiInput input;
  Press(input, kKeyZ);
  // Flush keeps the held state but drops the trigger and repeat, so a press made before it does
  // not act as a new one.
  input.Flush();
  EXPECT_EQ(input.Trigger, 0);
  EXPECT_EQ(input.Held, kButtonDecision);
  EXPECT_EQ(input.Repeat, 0);
}

TEST(MultiInputTest, RebindingReplacesTheKeyTable) {
  TMultiInput input;
  // Assigning a slot replaces that button's whole key list. K keeps its default up binding as
  // well.
  input.Keys[4] = {kKeyK};
  Press(input, kKeyK);
  input.Update();
  EXPECT_EQ(input.Held, kButtonUp | kButtonDecision);  // K is still up as well
  Press(input, kKeySpace);
  input.Update();
  // Space is no longer bound to decision, so pressing it triggers nothing.
  EXPECT_EQ(input.Trigger, 0);
}

TEST(MultiInputTest, PressesFromAnotherThreadAreNeverLost) {
  TMultiInput input;
  constexpr int kPresses = 3000;
  std::atomic<int> updates{0};
  std::atomic<bool> done{false};
  std::thread poller([&] {
    // After each pad press and release, the poller waits until the update counter has grown by 2.
    // That way at least one whole Update began and ended after the press.
    for (int i = 0; i < kPresses; ++i) {
      input.PadChanged(kButtonDecision);
      input.PadChanged(0);
      // Wait until an Update has begun and ended after this press.
      int seen = updates.load();
      while (updates.load() < seen + 2) std::this_thread::yield();
    }
    done = true;
  });
  int triggers = 0;
  // The main thread counts decision triggers, and the final Update after join collects a press
  // still pending. A total of exactly kPresses means no press was lost or counted twice.
  while (!done.load()) {
    input.Update();
    if (input.Trigger & kButtonDecision) ++triggers;
    updates.fetch_add(1);
  }
  poller.join();
  input.Update();
  if (input.Trigger & kButtonDecision) ++triggers;
  EXPECT_EQ(triggers, kPresses);
}

}  // namespace
}  // namespace kelvast
