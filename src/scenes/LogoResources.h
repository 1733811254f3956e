// The start-up logos carried by the program, as KVZ data.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kelvast {

// "LOGO1", "LOGO2" or "LOGO3"; empty for any other name.
std::span<const uint8_t> LogoResource(std::string_view name);

}  // namespace kelvast
