#pragma once
// Plays an input script against the engine: each input command applies its input and runs one
// frame.
#include <functional>
#include <string>

#include "platform/headless/input_script.h"

namespace engine {

class Engine;

class ScriptRunner {
 public:
  using Output = std::function<void(const std::string&)>;
  ScriptRunner(InputScript script, Output out) : script_(std::move(script)), out_(std::move(out)) {}

  enum class Status { Finished, Quit, Failed };
  // Runs from where it stands until the script ends, the app quits, or a command cannot be
  // carried out (error() says why). After a quit it can go on with another engine.
  Status Run(Engine& engine);
  const std::string& error() const { return error_; }
  bool finished() const { return pos_ >= script_.commands().size(); }

 private:
  bool Step(Engine& engine, const ScriptCommand& c);
  void Frame(Engine& engine);
  bool PointerAt(Engine& engine, const ScriptCommand& c, bool byHandler);

  InputScript script_;
  Output out_;
  size_t pos_ = 0;
  long frames_left_ = -1;  // frames still to run of the current frames/wait command
  int click_phase_ = 0;    // 1 once the press frame of a click or tap has run
  std::string error_;
};

}  // namespace engine
