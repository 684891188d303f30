#include "platform/log.h"

#include <cstdio>

#include "platform/engine.h"

namespace engine {

void LogSink::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(mu_);
  if (!echo_) {
    lines_.push_back({level, std::string(text)});
    return;
  }
  std::string out;
  if (level == LogLevel::Error) out = "ERROR: ";
  if (level == LogLevel::Platform) out = "[platform] ";
  out.append(text);
  out.push_back('\n');
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

void LogSink::WriteRaw(std::string_view text) {
  std::lock_guard lock(mu_);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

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
