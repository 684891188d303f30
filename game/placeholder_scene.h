#pragma once
// A plain scene with a canvas and a title label, standing in until its own builder lands.
#include <string>

#include "platform/scene.h"

namespace game {

class PlaceholderScene {
 public:
  static void Build(engine::Scene& scene);
};

}  // namespace game
