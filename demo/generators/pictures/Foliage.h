// Leafy canopies: overlapping round clumps lit from the top left, for forests, hedges and trees.
#pragma once

#include <cstdint>

#include "common/Palette.h"

namespace kelvast::demo {

// The colour of a canopy at sheet pixel (x, y): clumps of `radius` pixels on a
// grid of `spacing` pixels (a divisor of 16, so the canopy tiles), shaded on
// `ramp`, with a dark seam where one clump overlaps the next.
uint8_t CanopyPixel(int x, int y, int spacing, double radius, const TRamp& ramp, uint32_t seed);

}  // namespace kelvast::demo
