// Scripted input for headless runs: spans of ticks during which buttons are held.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvast {

class TGlimraDraw;
class TMultiInput;

// One line per span, "FROM[-TO] BUTTON[+BUTTON...]", ticks counted from 1 and
// inclusive; buttons down left right up decision cancel shift ctrl f12; '#'
// starts a comment. A press is one held tick.
class TScriptedInput {
 public:
  struct TSpan {
    int64_t From = 0;
    int64_t To = 0;
    uint16_t Buttons = 0;  // logical button bits
    bool F12 = false;      // the reset key
  };

  // Throws EKelvastError naming the source and line of the first bad line.
  static TScriptedInput Parse(std::string_view text, const std::string& sourceName);
  static TScriptedInput LoadFile(const std::filesystem::path& file);

  const std::vector<TSpan>& Spans() const { return *spans_; }
  uint16_t ButtonsAt(int64_t tick) const;
  bool F12At(int64_t tick) const;

  // Feeds the script to the input as each tick begins, starting with the next
  // one; the F12 key goes through the display so that it resets the game.
  void Attach(TGlimraDraw& display, TMultiInput& input) const;

 private:
  std::shared_ptr<std::vector<TSpan>> spans_ = std::make_shared<std::vector<TSpan>>();
};

}  // namespace kelvast
