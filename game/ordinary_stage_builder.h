/*
 * Fills a scene with a platform stage scaled by its build index.
 */
#pragma once
#include "platform/scene.h"

namespace game {

class OrdinaryStageBuilder {
 public:
  static void Build(engine::Scene& scene);
};

}  // namespace game
