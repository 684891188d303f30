/*
 * Declares the one static call that fills a given scene.
 */
#pragma once
#include "platform/scene.h"

namespace game {

class MainMenuBuilder {
 public:
  static void Build(engine::Scene& scene);
};

}  // namespace game
