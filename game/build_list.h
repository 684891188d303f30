#pragma once
// The build list: build index -> scene.
#include <vector>

#include "platform/scene.h"

namespace game {

constexpr int kConsentIndex = 0;
constexpr int kFirstStageIndex = 1;
constexpr int kLastStageIndex = 50;
constexpr int kMainMenuIndex = 51;
constexpr int kPrototypeIndex = 52;

class BuildList {
 public:
  static std::vector<engine::SceneDef> Scenes();
};

}  // namespace game
