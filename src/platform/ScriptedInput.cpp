// Scripted input for headless runs: spans of ticks during which buttons are held.
#include "platform/ScriptedInput.h"

#include <array>
#include <charconv>
#include <fstream>
#include <sstream>

#include "data/Errors.h"
#include "platform/GlimraDraw.h"
#include "platform/KeyCodes.h"
#include "platform/MultiInput.h"

namespace kelvast {

namespace {

// Maps one button name of a script line to its logical button bit; f12 is not in the table because
// Attach sends it to the display as a key event, not as a button bit.
struct TButtonName {
  std::string_view Name;
  uint16_t Bit;
};

constexpr std::array<TButtonName, 8> kButtonNames = {{{"down", kButtonDown},
                                                      {"left", kButtonLeft},
                                                      {"right", kButtonRight},
                                                      {"up", kButtonUp},
                                                      {"decision", kButtonDecision},
                                                      {"cancel", kButtonCancel},
                                                      {"shift", kButtonShift},
                                                      {"ctrl", kButtonCtrl}}};

// Strips spaces, tabs and line ends from both ends; all-blank text gives an empty view, which
// Parse treats as a blank line or, for a button, as an unknown empty name.
std::string_view Trim(std::string_view text) {
  const char* space = " \t\r\n";
  size_t first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Accepts only a whole decimal number of at least 1: trailing characters, a leading minus, an
// overflowing value or zero all fail, so "0" and "5x" are bad ticks.
bool ParseTick(std::string_view text, int64_t& tick) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), tick);
  return error == std::errc() && end == text.data() + text.size() && tick >= 1;
}

}  // namespace

// The comment is cut at the first '#' before trimming, so comment lines and blank lines are
// skipped but still counted for the line number in errors. Example: "10-12 left+decision" gives
// From 10, To 12 and Buttons left|decision.
TScriptedInput TScriptedInput::Parse(std::string_view text, const std::string& sourceName) {
  TScriptedInput script;
  int lineNumber = 0;
  std::istringstream lines{std::string(text)};
  std::string rawLine;
  while (std::getline(lines, rawLine)) {
    ++lineNumber;
    std::string_view line = rawLine;
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    // fail always throws, so no later check on the same line runs after it.
    auto fail = [&](const std::string& what) {
      throw EKelvastError(sourceName + " line " + std::to_string(lineNumber) + ": " + what);
    };
    size_t space = line.find_first_of(" \t");
    if (space == std::string_view::npos) fail("expected FROM[-TO] BUTTON[+BUTTON...]");
    std::string_view range = line.substr(0, space);
    std::string_view buttons = Trim(line.substr(space));
    TSpan span;
    // Without a dash, substr(0, npos) takes the whole range, and the span covers the single tick
    // From.
    size_t dash = range.find('-');
    if (!ParseTick(range.substr(0, dash), span.From)) fail("bad tick '" + std::string(range) + "'");
    span.To = span.From;
    if (dash != std::string_view::npos) {
      if (!ParseTick(range.substr(dash + 1), span.To)) fail("bad tick '" + std::string(range) + "'");
      if (span.To < span.From) fail("span ends before it starts: '" + std::string(range) + "'");
    }
    // Splits the buttons on '+': an empty name, as in "up++down" or a trailing '+', is rejected as
    // unknown, while a repeated name only ORs the same bit again.
    while (true) {
      size_t plus = buttons.find('+');
      std::string_view name = Trim(buttons.substr(0, plus));
      if (name == "f12") {
        span.F12 = true;
      } else {
        uint16_t bit = 0;
        for (const auto& known : kButtonNames) {
          if (known.Name == name) bit = known.Bit;
        }
        if (bit == 0) {
          fail("unknown button '" + std::string(name) +
               "' (buttons: down left right up decision cancel shift ctrl f12)");
        }
        span.Buttons |= bit;
      }
      if (plus == std::string_view::npos) break;
      buttons = buttons.substr(plus + 1);
    }
    // Spans are kept in file order and may overlap; ButtonsAt and F12At look at every span that
    // covers a tick.
    script.spans_->push_back(span);
  }
  return script;
}

// The file is read in binary so its bytes reach Parse unchanged, and its name becomes the source
// name in every parse error.
TScriptedInput TScriptedInput::LoadFile(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw EKelvastError("cannot read the input script " + file.string());
  std::ostringstream text;
  text << stream.rdbuf();
  return Parse(text.str(), file.string());
}

// Linear scan over all spans; a tick of 0 or below matches nothing, since every parsed span starts
// at 1 or later.
uint16_t TScriptedInput::ButtonsAt(int64_t tick) const {
  uint16_t buttons = 0;
  for (const auto& span : *spans_) {
    if (span.From <= tick && tick <= span.To) buttons |= span.Buttons;
  }
  return buttons;
}

bool TScriptedInput::F12At(int64_t tick) const {
  for (const auto& span : *spans_) {
    if (span.F12 && span.From <= tick && tick <= span.To) return true;
  }
  return false;
}

// The lambda copies the script, which shares the span vector through the shared_ptr, so it stays
// usable after this object is gone. f12Held keeps the last F12 state so only changes are sent: a
// key-down when an F12 span starts and a key-up once it ends. The next tick is applied at once,
// then the same lambda goes to AddTickStartHook.
void TScriptedInput::Attach(TGlimraDraw& display, TMultiInput& input) const {
  auto applyTick = [script = *this, &display, &input, f12Held = false](int64_t tick) mutable {
    input.SetScriptedButtons(script.ButtonsAt(tick));
    bool f12 = script.F12At(tick);
    if (f12 != f12Held) {
      f12Held = f12;
      TKeyEvent event;
      event.Key = kKeyF12;
      event.Down = f12;
      display.KeyChanged(event);
    }
  };
  applyTick(display.NextTick());
  display.AddTickStartHook(std::move(applyTick));
}

}  // namespace kelvast

