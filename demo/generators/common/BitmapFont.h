// A small 5 x 7 capital-letter font and 6 x 12 digits drawn for the demo's own pictures.
#pragma once

#include <functional>
#include <string_view>

namespace kelvast::demo {

// Calls ink(x, y) for every set pixel of text in the 5 x 7 font, each glyph
// 6 pixels apart; characters without a glyph leave a gap.
void ForEachFontPixel(std::string_view text, const std::function<void(int x, int y)>& ink);

// Width in pixels of text in the 5 x 7 font.
int FontWidth(std::string_view text);

// Calls ink(x, y) for every set pixel of digit d (0..9) in the 6 x 12 digits;
// d = 10 is the colon.
void ForEachDigitPixel(int d, const std::function<void(int x, int y)>& ink);

}  // namespace kelvast::demo
