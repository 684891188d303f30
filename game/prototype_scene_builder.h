/*
 * Fills a scene with a small 3D playground and its touch controls.
 */
#pragma once
#include "platform/scene.h"

namespace game {

class PrototypeSceneBuilder {
 public:
  static void Build(engine::Scene& scene);
};

}  // namespace game
