// Portraits of 48 x 48 for message windows and menus: face sets of four by four faces.
#pragma once

#include "common/IndexedImage.h"

namespace kelvast::demo {

// The actors and the main speaking villagers, several expressions each.
TIndexedImage DrawHeroFaces();
// The other villagers and the animals.
TIndexedImage DrawVillagerFaces();

}  // namespace kelvast::demo
