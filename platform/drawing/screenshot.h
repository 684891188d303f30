#pragma once
// A PNG of the frame as the window shows it, drawn whole offscreen at the screen's size, so that
// a run gives the same picture in the window and headless.
#include <string>

namespace engine {

class Engine;

class Screenshot {
 public:
  // False with a reason when the file cannot be written.
  static bool Save(Engine& engine, const std::string& path, std::string& error);
};

}  // namespace engine
