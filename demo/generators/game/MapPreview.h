// A still picture of a whole map, for looking at a layout while it is being written: the
// chipset's tiles composed as the player composes them (frame 0), the events' sprites, and
// the tiles drawn above characters on top.
#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

namespace kelvast::demo {

// map: the built map JSON ("TQelMap" with layers and events); chipset: the chipset record
// (UpperPassability and LowerPassability decide what is drawn above characters).
void WriteMapPreview(const nlohmann::ordered_json& map, const nlohmann::json& chipset,
                     const std::filesystem::path& project, const std::filesystem::path& out,
                     int partyX = -1, int partyY = -1);

}  // namespace kelvast::demo
