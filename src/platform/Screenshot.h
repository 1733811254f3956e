// Screenshots: a board written as a truecolour PNG.
#pragma once

#include <string>

namespace kelvast {

class TGlimraBoard;

// Writes the board as 8-bit RGB, each 5-6-5 channel widened by bit replication;
// throws EKelvastError naming the file when it cannot be written.
void WriteScreenshotPng(const TGlimraBoard& board, const std::string& path);

}  // namespace kelvast
