/*
 * Builds the bouncing-ball stage into the scene it is handed.
 */
#pragma once
#include "platform/scene.h"

namespace game {

class BallStageBuilder {
 public:
  static void Build(engine::Scene& scene);
};

}  // namespace game
