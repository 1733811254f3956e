// Screenshots and decoded images written as PNG files through libpng.
#pragma once

#include <string>

namespace kelvast {

class TGlimraBoard;
class TGlimraBitmap;

// Writes the board as 8-bit RGB, each 5-6-5 channel widened by bit replication;
// throws EKelvastError naming the file when it cannot be written.
void WriteScreenshotPng(const TGlimraBoard& board, const std::string& path);

// Writes a decoded image as it was decoded: an indexed bitmap as an 8-bit
// indexed PNG with its own palette (padded with black up to the highest index
// used), a truecolour one as 8-bit RGB. Throws EKelvastError naming the file
// when it cannot be written.
void WriteBitmapPng(const TGlimraBitmap& bitmap, const std::string& path);

}  // namespace kelvast
