#pragma once
// The game process: reads the command line, opens the store, and plays the build.
#include <string>
#include <vector>

namespace game {

class App {
 public:
  // Returns the process exit code: 0 done, 1 a script command failed, 2 refused before the
  // first frame, 3 some settings could not be saved (whatever else went wrong).
  static int Run(const std::vector<std::string>& args);
};

}  // namespace game
