/*
 * Builds the page-turning book stage into the scene it is handed.
 */
#pragma once
#include "platform/scene.h"

namespace game {

class BookStageBuilder {
 public:
  static void Build(engine::Scene& scene);
};

}  // namespace game
