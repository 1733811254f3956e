// Large outlined lettering for the title and game-over pictures.
#pragma once

#include <functional>
#include <string_view>

#include "common/Paint.h"

namespace kelvast::demo {

// Draws text in the 5 x 7 font enlarged `scale` times with its top-left at
// (x, y): fill(px, py) colours each pixel (py counts from the text's top), a
// rim of `rim` pixels in `outline` surrounds the letters and a shadow of the
// same colour falls `shadow` pixels down and right.
void BigText(TCanvas& c, std::string_view text, int x, int y, int scale,
             const std::function<uint8_t(int px, int py)>& fill, uint8_t outline, int rim, int shadow);

// Width of BigText's letters (without rim) at a scale.
int BigTextWidth(std::string_view text, int scale);

}  // namespace kelvast::demo
