// The message window: expansion of names and variables, typing with escape codes, choices and number input.
#include "windows/MessageWindow.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "data/DataBaseObj.h"
#include "data/Errors.h"
#include "data/NameCase.h"
#include "graphics/GR_System.h"
#include "platform/MultiInput.h"
#include "world/World.h"

namespace kelvast {

namespace {

constexpr uint8_t kThinSpace = 0x01;  // a 3-pixel space

// True for the first byte of a two-byte CP932 character, which is always kept together with the
// byte after it.
bool IsLead(char c) { return IsCp932LeadByte(static_cast<uint8_t>(c)); }

// The collected text as a whole decimal integer, when it is one.
std::optional<int32_t> WholeInteger(std::string_view text) {
  // An empty text, or a lone sign as caught just below, is not a number, so a parameter like "[-"
  // keeps its earlier value.
  if (text.empty()) return std::nullopt;
  size_t at = (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (at == text.size()) return std::nullopt;
  int64_t value = 0;
  for (size_t k = at; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
    value = value * 10 + (text[k] - '0');
    // Stops once the magnitude passes INT32_MAX, so the 64-bit accumulator never overflows, since
    // each step grows at most one digit beyond that limit.
    if (value > INT32_MAX) return std::nullopt;
  }
  return static_cast<int32_t>(text[0] == '-' ? -value : value);
}

}  // namespace

TQelMessageWindow::TQelMessageWindow(const TWindowEnvironment& environment, const TWorld& world)
    : TQelWindow(environment), GoldWindow(environment), world_(world) {
  // The gold window asks for gold and currency name through these lambdas when it refreshes, so it
  // always shows the party's current values.
  GoldWindow.Gold = [this] { return world_.State.Party.Gold; };
  GoldWindow.CurrencyUnit = [this] { return world_.Services.DataBase.Vocabulary.Currency; };
}

// Returns -1 unless `at` sits on "[". The result is the last prefix of the bracket's contents that
// reads as a whole integer, so "[12]" gives 12. Without a closing "]" the read runs to the end of
// the text.
int32_t TQelMessageWindow::ReadParameter(std::string_view text, size_t& at) {
  if (at >= text.size() || text[at] != '[') return -1;
  ++at;
  std::string collected;
  int32_t value = -1;
  while (at < text.size() && text[at] != ']') {
    collected.push_back(text[at]);
    ++at;
    if (auto number = WholeInteger(collected)) value = *number;
  }
  if (at < text.size()) ++at;  // the "]"
  return value;
}

std::string TQelMessageWindow::ActorNameFor(int32_t id) const {
  // Id 0 stands for the first party member.
  if (id == 0) id = world_.State.Party.MemberId(0);
  if (const TQelgPlayerItem* actor = world_.State.Actors.FindById(id)) return actor->GetName();
  throw EKelvastError("Invalid Hero");
}

void TQelMessageWindow::AddLine(std::string_view text) {
  // Lines past kMaxLines are dropped silently.
  if (Lines.size() >= kMaxLines) return;
  // A "\$" at the very start of the message opens the gold window before any typing starts.
  if (Lines.empty() && text.substr(0, 2) == "\\$") ShowGold();
  std::string line;
  for (size_t at = 0; at < text.size();) {
    const char c = text[at];
    // A two-byte character is copied whole, so its second byte is never taken for a backslash; a
    // lead byte at the very end is copied alone.
    if (IsLead(c) && at + 1 < text.size()) {
      line.append(text.substr(at, 2));
      at += 2;
      continue;
    }
    // Ordinary bytes and a trailing lone backslash pass through unchanged.
    if (c != '\\' || at + 1 >= text.size()) {
      line.push_back(c);
      ++at;
      continue;
    }
    const char code = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at + 1])));
    // Names and variables are expanded now, not while typing; a code without "[n]" reads the
    // parameter as -1.
    if (code == 'N' || code == 'V') {
      size_t after = at + 2;
      const int32_t n = ReadParameter(text, after);
      line += code == 'N' ? ActorNameFor(n) : std::to_string(world_.State.System.Variable(n));
      at = after;
    } else if (code == '_') {
      // "\_" becomes the thin-space byte, which typing draws but moves the pen back 3 pixels for.
      line.push_back(static_cast<char>(kThinSpace));
      at += 2;
    } else if (IsLead(text[at + 1])) {
      line.push_back(c);  // a backslash before a two-byte character stays on its own
      ++at;
    } else {
      line.append(text.substr(at, 2));  // "\\" and the codes resolved while typing
      at += 2;
    }
  }
  Lines.push_back(std::move(line));
}

void TQelMessageWindow::AddChoice(std::string_view text) {
  if (Lines.size() >= kMaxLines) return;
  // The first choice sets the top margin below the lines added so far; with two message lines that
  // is 16 * 2 + 8 = 40.
  if (ItemCount == 0) MarginTop = 16 * LineCount() + 8;
  Lines.push_back("  " + std::string(text));
  ItemCount += 1;
}

bool TQelMessageWindow::FaceShown() const { return world_.State.System.FaceVisible(); }

// The face sits on the left only when FaceRight is 0.
bool TQelMessageWindow::FaceOnLeft() const { return FaceShown() && world_.State.System.FaceRight == 0; }

void TQelMessageWindow::Begin() {
  // Outside the field the window is always at the bottom. Setup gets false as its last argument
  // here; on the field it gets true only for the first message since the last release.
  if (!world_.State.System.InScene(TSceneId::Field)) {
    Position = 2;
    Setup(0, 160, 320, 80, false);
  } else {
    Position = std::clamp(world_.State.System.MessagePosition, 0, 2);
    if (world_.State.System.MessageAvoidParty != 0) {
      // Avoiding the party: a hero at screen y 112 or above pushes the window to the bottom, below
      // 151 to the top, and in between the chosen position stands.
      const int32_t y = world_.PartyCharacter.ScreenY();
      if (y <= 112) Position = 2;
      else if (y > 151) Position = 0;
    }
    // Position 0, 1 or 2 gives y 0, 80 or 160.
    Setup(0, 80 * Position, 320, 80, !WasOpen);
    WasOpen = true;
    if (world_.State.System.MessageTransparent == 1) {
      // Only text, face and cursor show.
      Image.FillRect(Image.BoundsRect(), uint8_t{0});
      Skin.FillRect(Skin.BoundsRect(), uint8_t{0});
      Image.Transparent = true;
    }
  }
  // Each message resets typing, choice and number state; InnPrice is left as it was and is set by
  // whoever turns on InnCheck.
  Lines.clear();
  Columns = 1;
  ItemCount = 0;
  MarginLeft = 14;
  ItemWidth = Width - 28;
  Line = LinePos = PenX = TextColor = Wait = 0;
  Speed = 1;
  WaitForKey = AutoClose = false;
  CancelValue = 0;
  ChoiceResult = nullptr;
  NumberValue = NumberDigits = NumberVariable = 0;
  InnCheck = false;
}

void TQelMessageWindow::ShowGold() {
  // The gold window appears only on the field.
  if (!world_.State.System.InScene(TSceneId::Field)) return;
  // A gold window that is already up and not closing is left alone.
  if (GoldWindow.IsCreated() && GoldWindow.ClosePhase == 0) return;
  bool justReleased = false;
  // A gold window still closing is released and rebuilt at once. The last argument then becomes
  // false.
  if (GoldWindow.IsCreated() && GoldWindow.ClosePhase == 1) {
    GoldWindow.Release();
    justReleased = true;
  }
  // The gold window sits at the bottom right when the message is at the top (y 208), otherwise at
  // the top right, so the two never overlap.
  GoldWindow.SetupAndRefresh(232, Position == 0 ? 208 : 0, 88, 32, !justReleased);
}

void TQelMessageWindow::Update() {
  if (!IsCreated()) return;
  TQelWindow::Update();
  GoldWindow.Update();
  // Rechecks IsCreated because the base update may have released the window. Nothing types or
  // answers until the opening animation has finished.
  if (!IsCreated() || OpenPhase != kOpenPhases) return;
  if (Wait > 0) {
    Wait -= 1;
    return;
  }
  const uint16_t trigger = world_.Services.Input.Trigger;
  // A pause ends on a decision or cancel press, and typing resumes in that same frame.
  if (WaitForKey) {
    if ((trigger & (kButtonDecision | kButtonCancel)) == 0) return;
    WaitForKey = false;
  }
  if (!AllTyped()) {
    UpdateTyping();
    return;
  }
  UpdateAnswer();
}

void TQelMessageWindow::UpdateTyping() {
  // Fast-forward works only in test play while Shift is held.
  auto fastKey = [this] { return world_.Services.Flags.TestPlayMode && (world_.Services.Input.Held & kButtonShift) != 0; };
  bool instant = fastKey();
  while (Line < LineCount()) {
    const std::string& text = Lines[static_cast<size_t>(Line)];
    // Instant mode is reset to the fast key at the start of each line, so a "\>" lasts only until
    // its line ends.
    if (LinePos == 0) instant = fastKey();
    const auto size = static_cast<int32_t>(text.size());
    // Escape codes before the next character.
    bool frameEnds = false;
    while (LinePos < size && text[static_cast<size_t>(LinePos)] == '\\') {
      const char next = LinePos + 1 < size ? text[static_cast<size_t>(LinePos) + 1] : '\0';
      const char code = static_cast<char>(std::toupper(static_cast<unsigned char>(next)));
      // "\C[n]" accepts only colors 0 to 19. "\S[n]" clamps speed to 1..20, so a missing parameter
      // (-1) gives speed 1.
      if (code == 'C' || code == 'S') {
        size_t at = static_cast<size_t>(LinePos) + 2;
        const int32_t n = ReadParameter(text, at);
        LinePos = static_cast<int32_t>(at);
        if (code == 'C') {
          if (n >= 0 && n <= 19) TextColor = n;
        } else {
          Speed = std::clamp(n, 1, 20);
        }
        continue;
      }
      // For "\\" only the first backslash is skipped; the second is then typed below as an
      // ordinary character.
      if (next == '\\') {
        LinePos += 1;  // the second backslash is typed as a character
        break;
      }
      switch (next) {
        case '!': WaitForKey = true; break;
        case '$': ShowGold(); break;
        case '.': if (!instant) Wait = 15; break;
        case '|': if (!instant) Wait = 60; break;
        case '>': instant = true; break;
        case '<': instant = false; break;
        case '^': AutoClose = true; break;
        default: break;
      }
      if (WaitForKey) FrameCount = 0;  // the pause arrow starts visible
      // Capped at the line's size so a backslash at the end of a line cannot run past it.
      LinePos = std::min(LinePos + 2, size);
      // Outside instant mode each code ends the frame. For example, "\." at speed 5 leaves Wait at
      // max(15, 4) = 15.
      if (!instant) {
        Wait = std::max(Wait, Speed - 1);
        frameEnds = true;
        break;
      }
    }
    if (frameEnds) return;

    // One typing step: one character, or two one-byte characters at speed 1.
    std::string_view s = std::string_view(text).substr(static_cast<size_t>(std::min(LinePos, size)), 2);
    // A step takes one byte instead of two when the second byte starts a two-byte character, is a
    // backslash, or is a "$" outside "$$". At speeds above 1 a step also takes one byte, except
    // for "$$" and "$" followed by a letter.
    if (s.size() == 2 && !IsLead(s[0])) {
      const char second = s[1];
      if (IsLead(second) || second == '\\' || (second == '$' && s != "$$")) {
        s = s.substr(0, 1);
      } else if (Speed > 1 && s != "$$" && !(s[0] == '$' && std::isalpha(static_cast<unsigned char>(second)))) {
        s = s.substr(0, 1);
      }
    }
    // Text past the right edge (226 with a face, 298 without) is still consumed but not drawn.
    if (!s.empty() && PenX <= (FaceShown() ? 226 : 298)) {
      DrawText(FaceOnLeft() ? PenX + 80 : PenX + 8, 16 * Line + 8, s, TextColor, true);
    }
    const auto length = static_cast<int32_t>(s.size());
    LinePos += length;
    // The pen moves 6 pixels per byte, but only 6 for "$$" and 3 for a thin space.
    PenX += 6 * length;
    if (s == "$$") PenX -= 6;
    for (char c : s) {
      if (static_cast<uint8_t>(c) == kThinSpace) PenX -= 3;
    }
    if (LinePos >= size) {
      LinePos = 0;
      PenX = 0;
      Line += 1;
    }
    // When everything is typed, any choices become active; a face narrows them by 100 pixels and,
    // on the left, moves them to x 86.
    if (AllTyped()) {
      FrameCount = 0;
      if (ItemCount > 0) {
        if (FaceShown()) {
          ItemWidth = Width - 100;
          MarginLeft = FaceOnLeft() ? 86 : 14;
        }
        SetActive(true);
      }
      // One frame passes before answering starts.
      Wait = 1;
      return;
    }
    if (instant) continue;
    // Speed 1 types one step per frame. Higher speeds wait length * Speed / 2 frames, so one byte
    // at speed 4 waits 2.
    if (Speed > 1) Wait = std::max(Wait, length * Speed / 2);
    return;
  }
}

void TQelMessageWindow::UpdateAnswer() {
  const uint16_t trigger = world_.Services.Input.Trigger;
  TWindowSounds* sounds = Environment().Sounds;
  // Number input starts on the first answering frame, with one 12-pixel column per digit.
  if (!Active && NumberDigits > 0) {
    Columns = ItemCount = NumberDigits;
    MarginLeft = FaceOnLeft() ? 92 : 20;
    MarginTop = 16 * LineCount() + 8;
    ItemWidth = 6;
    ColumnWidth = 12;
    SetActive(true);
  }
  if (Active && NumberDigits > 0) {
    const uint16_t repeat = RepeatButtons();
    // Only the digit under the cursor changes. With 3 digits, value 209 and cursor 1, place is 10
    // and digit 0; Down makes it 9, giving 209 + 90 = 299.
    if ((repeat & (kButtonDown | kButtonUp)) != 0 && Cursor >= 0 && Cursor < NumberDigits) {
      // The digit under the cursor wraps between 9 and 0; the others stay.
      int64_t place = 1;
      for (int32_t k = Cursor + 1; k < NumberDigits; ++k) place *= 10;
      const int64_t digit = (NumberValue / place) % 10;
      const int64_t changed = (repeat & kButtonDown) != 0 ? (digit + 9) % 10 : (digit + 1) % 10;
      NumberValue = static_cast<int32_t>(NumberValue + (changed - digit) * place);
      PlayCursorSound();
    }
    // Number input has no cancel; a decision stores the value in NumberVariable.
    if ((trigger & kButtonDecision) != 0) {
      if (sounds != nullptr) sounds->PlayDecisionSound();
      world_.State.System.SetVariable(NumberVariable, NumberValue);
      Close();
    }
    return;
  }
  if (Active) {
    if ((trigger & kButtonDecision) != 0) {
      // At an inn, the first choice is refused with the buzzer while gold is below InnPrice, and
      // the window stays open.
      if (InnCheck && Cursor == 0 && world_.State.Party.Gold < InnPrice) {
        if (sounds != nullptr) sounds->PlayBuzzerSound();
      } else {
        if (sounds != nullptr) sounds->PlayDecisionSound();
        if (ChoiceResult != nullptr) *ChoiceResult = static_cast<uint8_t>(Cursor);
        Close();
      }
    }
    // IsCreated and Active are checked again because a decision in this frame may already have
    // closed the window. Cancel works only when CancelValue is nonzero.
    if (IsCreated() && Active && (trigger & kButtonCancel) != 0 && CancelValue != 0) {
      if (sounds != nullptr) sounds->PlayCancelSound();
      if (ChoiceResult != nullptr) *ChoiceResult = static_cast<uint8_t>(CancelValue - 1);
      Close();
    }
    return;
  }
  // A plain message closes on any decision or cancel press, or at once after "\^".
  if (AutoClose || (trigger & (kButtonDecision | kButtonCancel)) != 0) Close();
}

void TQelMessageWindow::Draw() {
  if (!IsCreated()) return;
  if (Active && NumberDigits > 0 && Environment().SystemGraphic != nullptr) {
    ComposeItem(Cursor, true);
    const std::string text = std::to_string(NumberValue);
    const auto width = static_cast<size_t>(NumberDigits);
    // Pads with zeros to the digit count, so 7 with 3 digits shows "007".
    std::string padded = text.size() < width ? std::string(width - text.size(), '0') + text : text;
    for (int32_t i = 0; i < NumberDigits && i < static_cast<int32_t>(padded.size()); ++i) {
      Environment().SystemGraphic->DrawText(Image, MarginLeft + 12 * i, 16 * LineCount() + 8,
                                            std::string_view(padded).substr(static_cast<size_t>(i), 1), 0);
    }
  }
  TQelWindow::Draw();
  TGlimraBoard* screen = Environment().Screen;
  // The face and the pause arrow show only while the window is fully open and not closing.
  if (screen != nullptr && OpenPhase == kOpenPhases && ClosePhase == 0) {
    if (FaceShown()) {
      const int32_t x = FaceOnLeft() ? Left + 16 : Left + 256;
      screen->Draw(x, Top + 16, world_.State.System.FaceSheet, world_.State.System.FaceSheet.BoundsRect());
    }
    const bool waiting = WaitForKey || AllTyped();
    // The arrow blinks 20 frames on and 20 off. It is not shown for choices, number input or
    // auto-closing messages.
    if (!Active && NumberDigits == 0 && (FrameCount / 20) % 2 == 0 && waiting && !AutoClose &&
        Environment().SystemGraphic != nullptr) {
      Environment().SystemGraphic->DrawDownArrow(*screen, Left + 152, Top + 72);
    }
  }
  GoldWindow.Draw();
}

void TQelMessageWindow::Close() {
  GoldWindow.Close();
  TQelWindow::Close();
  // In battle the window is released right after closing.
  if (world_.State.System.InScene(TSceneId::Battle)) TQelWindow::Release();
}

void TQelMessageWindow::Release() {
  Lines.clear();
  GoldWindow.Release();
  // Clearing WasOpen makes the next field message pass true to Setup again.
  WasOpen = false;
  TQelWindow::Release();
}

std::string TQelMessagePool::Pop() {
  // An empty pool yields "", the same value that ends a page.
  if (lines_.empty()) return {};
  std::string first = std::move(lines_.front());
  lines_.pop_front();
  return first;
}

}  // namespace kelvast
