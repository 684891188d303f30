/*
 * Builds the agreement screen with its two tick boxes.
 */
#pragma once
#include "platform/scene.h"

namespace game {

class ConsentSceneBuilder {
 public:
  static void Build(engine::Scene& scene);
};

}  // namespace game
