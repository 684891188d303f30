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
// The game's sink echoes each line to standard output as it comes (errors prefixed "ERROR: ",
// platform lines "[platform] ") and keeps nothing, so a long run's memory stays flat. A test's
// sink (echo off) keeps every line for the test to read instead. Once standard output is closed
// (its reader has gone), the run goes on: error lines go to standard error, the rest nowhere.
class LogSink {
 public:
  explicit LogSink(bool echo = true) : echo_(echo) {}
  void Write(LogLevel level, std::string_view text);
  // Text for standard output that is no log line (the driver's dumps), kept whole.
  void WriteRaw(std::string_view text);
  // The lines kept since the last Clear(); always empty for an echoing sink.
  std::vector<LogLine> Lines() const;
  void Clear();

 private:
  void Echo(LogLevel level, std::string_view text);

  mutable std::mutex mu_;
  const bool echo_;
  bool stdout_closed_ = false;
  std::vector<LogLine> lines_;
};

class Debug {
 public:
  static void Log(std::string_view text);
  static void LogError(std::string_view text);
};

// An error line from code that may also run with no engine (drawing in a benchmark, or before the
// first frame): the running engine's log, else standard error with the same prefix.
void ReportError(std::string_view text);

// A line about what the platform did outside the app (a link opened, an ad shown, quit, ...).
void PlatformReport(std::string_view text);

}  // namespace engine
