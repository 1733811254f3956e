// Key codes of the keyboard as the platform layer reports them (the values of SDL key codes).
#pragma once

#include <cstdint>

namespace kelvast {

// Keys that carry a character are their lower-case character; the others are
// their scan code with bit 30 set. The SDL back end checks that these agree.
constexpr int32_t KeyOfScanCode(int32_t scanCode) { return scanCode | (1 << 30); }

constexpr int32_t kKeyReturn = '\r';
constexpr int32_t kKeyEscape = 0x1B;
constexpr int32_t kKeySpace = ' ';
constexpr int32_t kKeyComma = ',';
constexpr int32_t kKeyB = 'b';
constexpr int32_t kKeyC = 'c';
constexpr int32_t kKeyH = 'h';
constexpr int32_t kKeyJ = 'j';
constexpr int32_t kKeyK = 'k';
constexpr int32_t kKeyL = 'l';
constexpr int32_t kKeyN = 'n';
constexpr int32_t kKeyV = 'v';
constexpr int32_t kKeyX = 'x';
constexpr int32_t kKeyZ = 'z';
constexpr int32_t kKeyF4 = KeyOfScanCode(61);
constexpr int32_t kKeyF5 = KeyOfScanCode(62);
constexpr int32_t kKeyF9 = KeyOfScanCode(66);
constexpr int32_t kKeyF10 = KeyOfScanCode(67);
constexpr int32_t kKeyF12 = KeyOfScanCode(69);
constexpr int32_t kKeyInsert = KeyOfScanCode(73);
constexpr int32_t kKeyRight = KeyOfScanCode(79);
constexpr int32_t kKeyLeft = KeyOfScanCode(80);
constexpr int32_t kKeyDown = KeyOfScanCode(81);
constexpr int32_t kKeyUp = KeyOfScanCode(82);
constexpr int32_t kKeyKeypadEnter = KeyOfScanCode(88);
constexpr int32_t kKeyKeypad2 = KeyOfScanCode(90);
constexpr int32_t kKeyKeypad4 = KeyOfScanCode(92);
constexpr int32_t kKeyKeypad6 = KeyOfScanCode(94);
constexpr int32_t kKeyKeypad8 = KeyOfScanCode(96);
constexpr int32_t kKeyKeypad0 = KeyOfScanCode(98);
constexpr int32_t kKeyLeftCtrl = KeyOfScanCode(224);
constexpr int32_t kKeyLeftShift = KeyOfScanCode(225);
constexpr int32_t kKeyLeftAlt = KeyOfScanCode(226);
constexpr int32_t kKeyRightCtrl = KeyOfScanCode(228);
constexpr int32_t kKeyRightShift = KeyOfScanCode(229);
constexpr int32_t kKeyRightAlt = KeyOfScanCode(230);

}  // namespace kelvast
