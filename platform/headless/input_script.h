#pragma once
// The input script: one command a line, '#' starts a comment.
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct ScriptCommand {
  enum class Kind {
    Frames,
    Wait,
    Click,
    Tap,
    Press,
    Move,
    Release,
    Key,
    Mouse,
    Dump,
    DumpStore,
    Screenshot
  };
  Kind kind;
  int line = 0;
  std::string arg;      // handler, object name, key name or screenshot file
  bool down = false;    // key and mouse: down or up
  double number = 0.0;  // frames or seconds
  float x = 0.0f, y = 0.0f;
};

class InputScript {
 public:
  // Parses a whole script; on the first bad line returns nothing with error "FILE:LINE: ...".
  static std::optional<std::vector<ScriptCommand>> Parse(const std::string& text,
                                                         const std::string& file,
                                                         std::string& error);
  // Reads and parses a file; a missing file or a folder is refused with a message naming it.
  static std::optional<std::vector<ScriptCommand>> Load(const std::string& path,
                                                        std::string& error);
  // The commands as script text, one a line, that parses back to the same commands.
  static std::string Print(const std::vector<ScriptCommand>& commands);
};

}  // namespace engine
