/*
 * Sends log text to the current engine's sink, which either stores each line or prints it at once.
 * Write and WriteRaw take the lock and hand finished text to Echo, so lines from several threads
 * do not mix. ReportError alone also works with no engine.
 */
#include "platform/log.h"

#include <cerrno>
#include <cstdio>

#include "platform/engine.h"

namespace engine {

void LogSink::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(mu_);
  // Kept lines carry their level separately, so they get no prefix or newline.
  if (!echo_) {
    lines_.push_back({level, std::string(text)});
    return;
  }
  std::string out;
  if (level == LogLevel::Error) out = "ERROR: ";
  if (level == LogLevel::Platform) out = "[platform] ";
  out.append(text);
  out.push_back('\n');
  Echo(level, out);
}

void LogSink::WriteRaw(std::string_view text) {
  std::lock_guard lock(mu_);
  Echo(LogLevel::Info, text);
}

// The caller must hold mu_; it is not recursive, so locking it here again would deadlock.
void LogSink::Echo(LogLevel level, std::string_view text) {
  if (!stdout_closed_) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (std::fflush(stdout) == 0 && written) return;
    // SIGPIPE is ignored, so a reader that has gone shows here as EPIPE.
    if (errno != EPIPE) return;
    // No return here: the error line that finds the pipe closed still goes on to standard error.
    stdout_closed_ = true;
  }
  if (level == LogLevel::Error) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
}

// Returns a copy, so the caller can read it without the lock while other threads write.
std::vector<LogLine> LogSink::Lines() const {
  std::lock_guard lock(mu_);
  return lines_;
}

void LogSink::Clear() {
  std::lock_guard lock(mu_);
  lines_.clear();
}

void Debug::Log(std::string_view text) {
  Engine::Current().log().Write(LogLevel::Info, text);
}

void Debug::LogError(std::string_view text) {
  Engine::Current().log().Write(LogLevel::Error, text);
}

void ReportError(std::string_view text) {
  if (Engine* engine = Engine::CurrentOrNull()) {
    engine->log().Write(LogLevel::Error, text);
    return;
  }
  std::fprintf(stderr, "ERROR: %.*s\n", static_cast<int>(text.size()), text.data());
}

void PlatformReport(std::string_view text) {
  Engine::Current().log().Write(LogLevel::Platform, text);
}

}  // namespace engine
