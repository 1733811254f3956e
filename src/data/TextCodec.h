// Conversion of game text (code page 932 bytes) to UTF-8 and back.
#pragma once

#include <string>
#include <string_view>

namespace kelvast {

// Game text to UTF-8. With `escapeInvalid`, bytes that are not a character that
// converts back to the same bytes become U+F780 + (byte - 0x80) (U+F700 + byte
// for bytes below 0x80 never happens: ASCII is itself), so text always round-trips;
// without it they become U+FFFD, for display.
std::string Cp932ToUtf8(std::string_view bytes, bool escapeInvalid = true);

// UTF-8 to game text; escaped bytes come back as themselves. Throws EKelvastError
// for a character the code page cannot hold or for malformed UTF-8.
std::string Utf8ToCp932(std::string_view utf8);

}  // namespace kelvast
