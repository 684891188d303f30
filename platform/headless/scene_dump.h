#pragma once
// The driver's text views of the loaded objects and of the store.
#include <string>

namespace engine {

class Engine;

class SceneDump {
 public:
  static std::string Objects(Engine& engine);
  static std::string Store(Engine& engine);
};

}  // namespace engine
