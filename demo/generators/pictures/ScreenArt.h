// Full-screen pictures: the title, the game-over screen, the panorama and the event pictures.
#pragma once

#include "common/IndexedImage.h"

namespace kelvast::demo {

TIndexedImage DrawTitle();     // 320 x 240, the command window sits at its lower middle
TIndexedImage DrawGameOver();  // 320 x 240
TIndexedImage DrawSkyPanorama();  // 320 x 240, repeats left to right
TIndexedImage DrawCrystalPicture();  // a glowing crystal on index 0, shown with transparency
TIndexedImage DrawOldMapPicture();   // a parchment map of the land

}  // namespace kelvast::demo
