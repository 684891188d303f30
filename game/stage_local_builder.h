#pragma once
#include "platform/scene.h"

namespace game {

// Adds the in-stage texts script to a built stage scene: wires its seventeen labels found by
// name and gives its text fields the captions shown when the language has no column.
class StageLocalBuilder {
 public:
  static void Attach(engine::Scene& scene);
};

}  // namespace game
