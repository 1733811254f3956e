// The ten logical buttons of the input as bits of a word: the windows read them, the input sets them.
#pragma once

#include <cstdint>

namespace kelvast {

constexpr uint16_t kButtonDown = 1;
constexpr uint16_t kButtonLeft = 2;
constexpr uint16_t kButtonRight = 4;
constexpr uint16_t kButtonUp = 8;
constexpr uint16_t kButtonDecision = 16;
constexpr uint16_t kButtonCancel = 32;
constexpr uint16_t kButtonMouseLeft = 64;
constexpr uint16_t kButtonMouseRight = 128;
constexpr uint16_t kButtonShift = 256;
constexpr uint16_t kButtonCtrl = 512;

}  // namespace kelvast
