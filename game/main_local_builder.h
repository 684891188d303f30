#pragma once
#include "platform/scene.h"

namespace game {

// Adds the main menu's language script to a built "MainScenen": wires its twelve labels and the
// two language panels found by name, binds the panel's open and exit buttons, and adds the 30
// language buttons to the language panel and the OK and NO buttons to its confirm panel.
class MainLocalBuilder {
 public:
  static void Attach(engine::Scene& scene);
};

}  // namespace game
