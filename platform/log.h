#pragma once
// The debug log: information and error lines, and the platform's own report lines.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error, Platform };

struct LogLine {
  LogLevel level;
  std::string text;
};

// Where log lines go. The ad SDK writes from its own thread, so every entry point locks.
class LogSink {
 public:
  // When echo is on, lines go to standard output as they come: errors prefixed "ERROR: ",
  // platform lines "[platform] ".
  explicit LogSink(bool echo = true) : echo_(echo) {}
  void Write(LogLevel level, std::string_view text);
  // Text for standard output that is no log line (the driver's dumps), kept whole.
  void WriteRaw(std::string_view text);
  std::vector<LogLine> Lines() const;
  void Clear();
  void set_echo(bool echo);

 private:
  mutable std::mutex mu_;
  bool echo_;
  std::vector<LogLine> lines_;
};

class Debug {
 public:
  static void Log(std::string_view text);
  static void LogError(std::string_view text);
};

// A line about what the platform did outside the app (a link opened, an ad shown, quit, ...).
void PlatformReport(std::string_view text);

}  // namespace engine
