#pragma once
// The input script: one command a line, '#' starts a comment.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Small on purpose: a script of a few megabytes holds close to a million commands.
struct ScriptCommand {
  enum class Kind : uint8_t {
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
  Kind kind = Kind::Frames;
  bool down = false;  // key and mouse: down or up
  int line = 0;
  std::string_view arg;  // handler, object name, key name or screenshot file, in the script's text
  double number = 0.0;   // frames or seconds
  float x = 0.0f, y = 0.0f;
};

// A parsed script: its commands, and the text their words point into.
class InputScript {
 public:
  // The most a script file may hold; a script is one short command a line.
  static constexpr size_t kMaxBytes = 4 << 20;

  // Parses a whole script; on the first bad line returns nothing with error "FILE:LINE: ...".
  static std::optional<InputScript> Parse(std::string text, const std::string& file,
                                          std::string& error);
  // Reads and parses a file; a missing file, a folder or a file past kMaxBytes is refused with a
  // message naming it. Reads no more than kMaxBytes + 1 bytes.
  static std::optional<InputScript> Load(const std::string& path, std::string& error);

  const std::vector<ScriptCommand>& commands() const { return commands_; }
  // The commands as script text, one a line, that parses back to the same commands.
  std::string Print() const;

 private:
  // Shared, so that the words' views stay valid when the script is copied or moved.
  std::shared_ptr<const std::string> text_;
  std::vector<ScriptCommand> commands_;
};

}  // namespace engine
