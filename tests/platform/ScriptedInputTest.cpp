// The input script format, its errors, and its replay through the display's ticks.
#include <gtest/gtest.h>

#include "data/Errors.h"
#include "platform/GlimraDraw.h"
#include "platform/MultiInput.h"
#include "platform/ScriptedInput.h"

namespace kelvast {
namespace {

// The script text allows '#' comments, blank lines and leading spaces. Each remaining line gives
// one span, which is a single tick or an inclusive FROM-TO range, plus buttons joined by '+'. Here
// that is four spans. Where spans overlap their buttons are combined, so at tick 5 "3-5 down" and
// "5 decision+shift" together give down, decision and shift.
TEST(ScriptedInputTest, SpansHoldTheirButtonsInclusively) {
  auto script = TScriptedInput::Parse(
      "# walk down, then open the menu\n"
      "3-5 down\n"
      "  5 decision+shift   # overlapping spans add up\n"
      "\n"
      "9 cancel+ctrl+left+right+up\n"
      "12-12 f12\n",
      "walk.txt");
  ASSERT_EQ(script.Spans().size(), 4u);
  struct TCase {
    int64_t tick;
    uint16_t buttons;
    bool f12;
  };
  // Ticks 1 and 2 come before any span, and tick 6 comes after "3-5" ends. "12-12" holds for
  // exactly one tick. F12 is reported apart from the button mask, so tick 12 has no buttons but
  // F12At is true there.
  for (TCase c : {TCase{1, 0, false}, {2, 0, false}, {3, kButtonDown, false}, {4, kButtonDown, false},
                  {5, kButtonDown | kButtonDecision | kButtonShift, false}, {6, 0, false},
                  {9, kButtonCancel | kButtonCtrl | kButtonLeft | kButtonRight | kButtonUp, false},
                  {12, 0, true}, {13, 0, false}}) {
    EXPECT_EQ(script.ButtonsAt(c.tick), c.buttons) << c.tick;
    EXPECT_EQ(script.F12At(c.tick), c.f12) << c.tick;
  }
}

TEST(ScriptedInputTest, BadLinesAreReportedWithTheirPlace) {
  struct TCase {
    const char* text;
    const char* message;
  };
  // Each message starts with the file name and the 1-based line number. Ticks start at 1, so 0 is
  // rejected. A tick too large for its integer type is reported as a bad tick. A trailing '+'
  // names an empty button, and button names are case-sensitive.
  for (TCase c : {TCase{"1 down\n2 jump\n", "moves.txt line 2: unknown button 'jump'"},
                  {"down\n", "moves.txt line 1: expected FROM[-TO] BUTTON[+BUTTON...]"},
                  {"0 down\n", "moves.txt line 1: bad tick '0'"},
                  {"5-3 down\n", "moves.txt line 1: span ends before it starts: '5-3'"},
                  {"x-3 down\n", "moves.txt line 1: bad tick 'x-3'"},
                  {"99999999999999999999 up\n", "moves.txt line 1: bad tick '99999999999999999999'"},
                  {"4 down+\n", "moves.txt line 1: unknown button ''"},
                  {"4 Down\n", "moves.txt line 1: unknown button 'Down'"}}) {
    try {
      TScriptedInput::Parse(c.text, "moves.txt");
      ADD_FAILURE() << c.text;
    } catch (const EKelvastError& error) {
      // Only the expected prefix is compared, so the message may go on after it.
      EXPECT_EQ(std::string(error.what()).substr(0, std::string(c.message).size()), c.message) << c.text;
    }
  }
  // A file that cannot be read raises the same error type as bad text.
  EXPECT_THROW(TScriptedInput::LoadFile("/nonexistent/input.txt"), EKelvastError);
}

TEST(ScriptedInputTest, ReplaysTickByTickOnTheHeadlessDisplay) {
  TGlimraDraw display(CreateHeadlessBackEnd());
  display.SetFrameRate(60);
  display.SetMaxLag(20);
  TMultiInput input;
  display.SetInputSink(&input);
  display.Start();
  // The script is attached after Start and feeds the shared input on each tick.
  TScriptedInput::Parse("1 decision\n3-4 down\n6 f12\n", "script").Attach(display, input);
  std::vector<uint16_t> triggers;
  std::vector<uint16_t> held;
  int mains = 0;
  display.OnMain = [&] {
    ++mains;
    // When F12 resets the main routine, OnMain runs again, making mains 2. The loop then picks up
    // at tick 7, so exactly eight ticks are recorded in total.
    while (display.NextTick() <= 8) {
      input.Update();  // the main loop reads the input before the scene's update
      triggers.push_back(input.Trigger);
      held.push_back(input.Held);
      display.WaitFrame();
    }
    display.Terminate();
  };
  display.Run();
  // F12 pressed in tick 6 resets the main routine at the end of that tick; the
  // key stays down in the input's key state only while the script holds it.
  EXPECT_EQ(mains, 2);
  // Trigger is set only on the first tick a button goes down: "3-4 down" triggers at 3 and is held
  // at 3 and 4. F12 never appears in either mask.
  EXPECT_EQ(triggers, (std::vector<uint16_t>{kButtonDecision, 0, kButtonDown, 0, 0, 0, 0, 0}));
  EXPECT_EQ(held, (std::vector<uint16_t>{kButtonDecision, 0, kButtonDown, kButtonDown, 0, 0, 0, 0}));
  EXPECT_EQ(display.TickCount(), 8);
}

}  // namespace
}  // namespace kelvast
