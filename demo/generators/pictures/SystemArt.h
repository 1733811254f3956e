// The window skin: window background and frame, cursor, arrows, icons, timer digits, airship shadow, text colours.
#pragma once

#include "common/IndexedImage.h"

namespace kelvast::demo {

// The 160 x 80 system graphic in the layout the window renderer reads.
TIndexedImage DrawSystemSkin();

}  // namespace kelvast::demo
