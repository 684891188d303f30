#pragma once
// A PNG of the frame as the window shows it: the window's own last frame when there is one,
// else the same drawing done offscreen, so that headless runs can be looked at too.
#include <string>

namespace engine {

class Engine;

class Screenshot {
 public:
  // False with a reason when the file cannot be written.
  static bool Save(Engine& engine, const std::string& path, std::string& error);
};

}  // namespace engine
