// The message window that types out script text, with faces, escape codes, choices
// and number input; and the message pool that queues lines for it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/GW_Lists.h"
#include "graphics/GameWindows.h"

namespace kelvast {

class TMultiInput;

class TWorld;

class TQelMessageWindow : public TQelWindow {
 public:
  static constexpr size_t kMaxLines = 4;

  // The window shows the game's state and places itself away from the party.
  TQelMessageWindow(const TWindowEnvironment& environment, const TWorld& world);

  TQelGoldWindow GoldWindow;

  std::vector<std::string> Lines;
  int32_t Line = 0;
  int32_t LinePos = 0;
  int32_t PenX = 0;
  int32_t Position = 2;  // 0 top, 1 middle, 2 bottom
  int32_t TextColor = 0;
  int32_t Speed = 1;
  int32_t Wait = 0;
  bool WaitForKey = false;
  bool AutoClose = false;
  int32_t CancelValue = 0;             // 0: cancel not allowed; else cancel gives CancelValue - 1
  uint8_t* ChoiceResult = nullptr;     // receives the chosen index
  int32_t NumberValue = 0;
  int32_t NumberDigits = 0;            // 0: no number input
  int32_t NumberVariable = 0;
  bool InnCheck = false;
  int32_t InnPrice = 0;
  bool WasOpen = false;

  // Prepares a new message; keeps an open window open.
  void Begin();
  // Expands and appends one line; a fifth line is dropped.
  void AddLine(std::string_view text);
  void AddChoice(std::string_view text);
  int32_t LineCount() const { return static_cast<int32_t>(Lines.size()); }
  void ShowGold();
  // Every line typed and nothing left to wait for but the reader.
  bool AllTyped() const { return Line >= LineCount(); }

  void Update() override;
  void Draw() override;
  void Close() override;
  void Release() override;

 private:
  bool FaceShown() const;
  bool FaceOnLeft() const;
  void UpdateTyping();
  void UpdateAnswer();
  // Reads an escape code's parameter at `at` ("[n]" or nothing); moves `at` past it.
  static int32_t ReadParameter(std::string_view text, size_t& at);
  std::string ActorNameFor(int32_t id) const;

  const TWorld& world_;
};

// Lines waiting to be shown, first in first out; an empty line ends a page.
class TQelMessagePool {
 public:
  int32_t Count() const { return static_cast<int32_t>(lines_.size()); }
  void Clear() { lines_.clear(); }
  void Add(std::string text) { lines_.push_back(std::move(text)); }
  // Removes and returns the first line ("" when empty).
  std::string Pop();

 private:
  std::deque<std::string> lines_;
};

}  // namespace kelvast
