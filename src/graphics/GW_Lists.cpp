// The command window, the help window and the gold window.
#include "graphics/GW_Lists.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "graphics/GameFont.h"

namespace kelvast {

void TQelCommandWindow::SetupCommands(int32_t x, int32_t y, int32_t width, int32_t height, bool animate,
                                      std::vector<TWindowCommand> commands) {
  // Setup leaves ItemCount at the visible row count; SetCommands then replaces it with the command
  // count.
  Setup(x, y, width, height, animate);
  SetCommands(std::move(commands));
}

void TQelCommandWindow::SetCommands(std::vector<TWindowCommand> commands) {
  Commands = std::move(commands);
  // The count is capped at the largest int32 value.
  ItemCount = static_cast<int32_t>(std::min<size_t>(Commands.size(), 0x7FFFFFFF));
  if (IsCreated()) Refresh();
}

void TQelCommandWindow::SetCommandColor(int32_t index, int32_t color) {
  if (index < 0 || static_cast<size_t>(index) >= Commands.size()) return;
  // An unchanged colour skips the redraw.
  if (Commands[static_cast<size_t>(index)].Color == color) return;
  Commands[static_cast<size_t>(index)].Color = color;
  if (IsCreated()) Refresh();
}

void TQelCommandWindow::DrawItem(int32_t x, int32_t y, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= Commands.size()) return;
  const TWindowCommand& command = Commands[static_cast<size_t>(index)];
  // The text goes only into the text layer (compose false); Refresh's ComposeItem copies it onto
  // the image.
  DrawText(x, y, command.Text, command.Color, false);
}

void TQelHelpWindow::SetText(std::string_view text) {
  std::string gapped(text);
  for (size_t i = 0; i < gapped.size(); ++i) {
    const auto b = static_cast<uint8_t>(gapped[i]);
    if (IsGameTextLeadByte(b)) {
      // Skipping the trail byte keeps it from ever being taken for a space.
      ++i;  // a two-byte character keeps its trail byte
    } else if (b == 0x20) {
      gapped[i] = 0x01;
    }
  }
  // The comparison uses the replaced text, so setting the same line again causes no redraw.
  if (gapped == text_) return;
  text_ = std::move(gapped);
  Refresh();
}

void TQelHelpWindow::Refresh() {
  TQelWindow::Refresh();
  // With compose set, the line is copied onto the image at once.
  DrawText(8, 8, text_, 0, true);
}

void TQelHelpWindow::Release() {
  TQelWindow::Release();
  text_.clear();
}

void TQelGoldWindow::Refresh() {
  TQelWindow::Refresh();
  if (!IsOpen()) return;
  const std::string unit = CurrencyUnit ? CurrencyUnit() : std::string();
  // The unit takes 6 pixels a byte, capped at 256 bytes. The six-character number, 36 pixels wide,
  // ends where the unit begins, and the unit ends 8 pixels from the right edge.
  const int32_t unitWidth = static_cast<int32_t>(std::min<size_t>(unit.size(), 256)) * 6;
  char gold[16];
  std::snprintf(gold, sizeof gold, "%6d", Gold ? Gold() : 0);
  DrawText(Width - unitWidth - 44, 8, gold, 0, true);
  DrawText(Width - unitWidth - 8, 8, unit, 1, true);
}

void TQelGoldWindow::Update() {
  TQelWindow::Update();
  // The window refreshes whenever IsOpen changes, since Refresh skips the text while not open.
  if (IsOpen() != wasOpen_) {
    wasOpen_ = IsOpen();
    Refresh();
  }
}

}  // namespace kelvast
