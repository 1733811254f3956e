// Windows shared by several scenes that need no party state: a command list, the help line, the gold window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/GameWindows.h"

namespace kelvast {

// One entry of a command window: its text and text colour.
struct TWindowCommand {
  std::string Text;
  int32_t Color = 0;
};

// A list of fixed texts, one per item, drawn at the item's text position: the
// title's, menu's and battle's command windows and any other plain choice list.
class TQelCommandWindow : public TQelWindow {
 public:
  using TQelWindow::TQelWindow;

  std::vector<TWindowCommand> Commands;

  // Setup, then one item per command, drawn.
  void SetupCommands(int32_t x, int32_t y, int32_t width, int32_t height, bool animate,
                     std::vector<TWindowCommand> commands);
  // Replaces the commands; a created window shows them at once.
  void SetCommands(std::vector<TWindowCommand> commands);
  // Recolours one command (greyed out or back); out-of-range indexes are ignored.
  void SetCommandColor(int32_t index, int32_t color);

  void DrawItem(int32_t x, int32_t y, int32_t index) override;
};

// One line of help text across the top of a scene.
class TQelHelpWindow : public TQelWindow {
 public:
  using TQelWindow::TQelWindow;

  // Spaces become half-width gaps (outside two-byte characters); the window
  // is redrawn only when the resulting text differs.
  void SetText(std::string_view text);
  const std::string& Text() const { return text_; }

  void Refresh() override;
  void Release() override;

 private:
  std::string text_;
};

// The party's gold and the currency unit, right-aligned. The two sources are
// set by the owner of the party state.
class TQelGoldWindow : public TQelWindow {
 public:
  using TQelWindow::TQelWindow;

  std::function<int32_t()> Gold;
  std::function<std::string()> CurrencyUnit;

  // The text is only drawn while open, so it appears once the opening ends.
  void Refresh() override;
  void Update() override;

 private:
  bool wasOpen_ = false;
};

}  // namespace kelvast
