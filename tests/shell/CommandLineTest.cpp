// The game's four command-line words.
#include <gtest/gtest.h>

#include "shell/CommandLine.h"

namespace kelvast {
namespace {

// Each case gives four words; the first decides BattleTest and TestPlay, the second HideTitle and
// the third Windowed. The first row shows that "BattleTest" turns TestPlay on as well, and its
// fourth word "3" changes none of the four answers.
TEST(CommandLineTest, WordsAreComparedWholeAndCaseSensitively) {
  struct TCase {
    std::array<std::string, 4> words;
    bool battleTest, testPlay, hideTitle, windowed;
  };
  // The last four rows show that only exact, case-sensitive matches count. Lower case, all
  // capitals, an extra letter, a trailing space or "Windowed" for "Window" turn every flag off, as
  // does an all-empty line.
  const TCase cases[] = {
      {{"BattleTest", "HideTitle", "Window", "3"}, true, true, true, true},
      {{"TestPlay", "HideTitle", "Window", ""}, false, true, true, true},
      {{"TestPlay", "", "", ""}, false, true, false, false},  // no third word: full screen
      {{"testplay", "hidetitle", "window", ""}, false, false, false, false},
      {{"BATTLETEST", "", "", ""}, false, false, false, false},
      {{"TestPlayX", "HideTitle ", "Windowed", ""}, false, false, false, false},
      {{"", "", "", ""}, false, false, false, false},
  };
  for (const auto& c : cases) {
    TCommandLine line{c.words};
    // The trace names the first three words only, because none of the four flags depends on the
    // fourth.
    SCOPED_TRACE(c.words[0] + " " + c.words[1] + " " + c.words[2]);
    EXPECT_EQ(line.BattleTest(), c.battleTest);
    EXPECT_EQ(line.TestPlay(), c.testPlay);
    EXPECT_EQ(line.HideTitle(), c.hideTitle);
    EXPECT_EQ(line.Windowed(), c.windowed);
  }
}

}  // namespace
}  // namespace kelvast
