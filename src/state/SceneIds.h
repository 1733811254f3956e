// The nine scenes by the index the game system stores (and saves) for the scene in force.
#pragma once

#include <cstdint>

namespace kelvast {

enum class TSceneId : uint8_t {
  Field = 0,
  Menu = 1,
  Battle = 2,
  Shop = 3,
  Name = 4,
  SaveFile = 5,
  Title = 6,
  GameOver = 7,
  Debug = 8,
};
inline constexpr int kSceneCount = 9;

constexpr uint8_t SceneIndex(TSceneId scene) { return static_cast<uint8_t>(scene); }

}  // namespace kelvast
