// Small drawing recipes shared by the chipset's lower and upper tiles.
#pragma once

#include "common/Paint.h"
#include "common/Palette.h"
#include "pictures/Ground.h"

namespace kelvast::demo {

// Fills the whole canvas with a ground texture, aligned to the sheet.
void FillGround(TCanvas& c, EGround g);

// A block seen from above and in front: a lit top face `top` pixels high over
// a darker front face, outlined.
void ShadedBox(TCanvas& c, int x, int y, int w, int h, int top, const TRamp& ramp);

// A five-pixel flower: petals of `petals` around a golden heart.
void Flower(TCanvas& c, int x, int y, const TRamp& petals);

// A round shaded ball (stones, pots, fruit): lit from the top left.
void Ball(TCanvas& c, int x, int y, int w, int h, const TRamp& ramp, double bias = 0);

// A soft oval shadow on the ground, drawn only over the ground's own pixels.
void GroundShadow(TCanvas& c, int x, int y, int w, int h);

}  // namespace kelvast::demo
