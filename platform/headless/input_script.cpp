#include "platform/headless/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless/error_word.h"

namespace engine {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The script's caps, far past any run a script needs.
constexpr long long kMaxFrames = 100000000;
constexpr long long kMaxWaitSeconds = 10000000;

enum class Number { kGood, kMalformed, kTooLarge };

// Plain digits, nothing else: no sign, no hex, no exponent.
Number ParseWhole(const std::string& s, long long max, double& out) {
  if (s.empty() || !std::all_of(s.begin(), s.end(), IsDigit)) return Number::kMalformed;
  size_t first = s.find_first_not_of('0');
  // More digits than the cap has cannot be below it; from_chars below would not overflow.
  if (first != std::string::npos && s.size() - first > 12) return Number::kTooLarge;
  long long n = 0;
  std::from_chars(s.data(), s.data() + s.size(), n);
  if (n > max) return Number::kTooLarge;
  out = static_cast<double>(n);
  return Number::kGood;
}

// Digits with an optional fraction ("2", "0.25", ".5", "3."): no sign, hex or exponent.
bool IsPlainDecimal(const std::string& s, size_t from) {
  size_t i = from, digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  return digits > 0 && i == s.size();
}

// Digits with an optional fraction, as IsPlainDecimal takes them.
Number ParseSeconds(const std::string& s, long long max, double& out) {
  if (!IsPlainDecimal(s, 0)) return Number::kMalformed;
  const auto ec = std::from_chars(s.data(), s.data() + s.size(), out).ec;
  if (ec == std::errc::result_out_of_range) {
    // Past a double, or so small that it underflows: only the first is over the cap.
    return s.find_first_of("123456789") < s.find('.') ? Number::kTooLarge : Number::kMalformed;
  }
  if (ec != std::errc()) return Number::kMalformed;
  return out > static_cast<double>(max) ? Number::kTooLarge : Number::kGood;
}

// A decimal number with an optional sign and exponent, finite as the float the game uses.
bool ParseCoordinate(const std::string& s, float& out) {
  size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
  size_t e = s.find_first_of("eE", i);
  std::string mantissa = s.substr(0, e);
  if (!IsPlainDecimal(mantissa, i)) return false;
  if (e != std::string::npos) {
    size_t d = e + 1 < s.size() && (s[e + 1] == '-' || s[e + 1] == '+') ? e + 2 : e + 1;
    if (d >= s.size() || !std::all_of(s.begin() + d, s.end(), IsDigit)) return false;
  }
  // from_chars takes no leading '+'.
  const char* begin = s.data() + (s[0] == '+' ? 1 : 0);
  const char* last = s.data() + s.size();
  auto [end, ec] = std::from_chars(begin, last, out);
  if (ec == std::errc::result_out_of_range) {
    // Too small for a float is still a number: it becomes what the float makes of it.
    double d = 0;
    auto wide = std::from_chars(begin, last, d);
    if (wide.ec != std::errc() || !(std::fabs(d) < 1.0)) return false;
    out = static_cast<float>(d);
    ec = std::errc();
  }
  return ec == std::errc() && end == last && std::isfinite(out);
}

const char* kKeys[] = {"escape", "left", "right", "up", "down", "space"};

}  // namespace

std::optional<std::vector<ScriptCommand>> InputScript::Parse(const std::string& text,
                                                             const std::string& file,
                                                             std::string& error) {
  std::vector<ScriptCommand> out;
  std::istringstream in(text);
  std::string raw;
  int line_no = 0;
  while (std::getline(in, raw)) {
    ++line_no;
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = ErrorWord::ShownWhole(file) + ":" + std::to_string(line_no) + ": " + why;
      return std::nullopt;
    };
    auto want = [&](size_t n) { return w.size() == n + 1; };
    ScriptCommand c{};
    c.line = line_no;
    const std::string& cmd = w[0];
    if (cmd == "frames") {
      double n = 0;
      const Number got = want(1) ? ParseWhole(w[1], kMaxFrames, n) : Number::kMalformed;
      if (got == Number::kMalformed) {
        return fail("frames takes a whole number of frames in plain digits");
      }
      if (got == Number::kTooLarge) {
        return fail("frames takes at most " + std::to_string(kMaxFrames) + " frames");
      }
      c.kind = ScriptCommand::Kind::Frames;
      c.number = n;
    } else if (cmd == "wait") {
      double s = 0;
      const Number got = want(1) ? ParseSeconds(w[1], kMaxWaitSeconds, s) : Number::kMalformed;
      if (got == Number::kMalformed) {
        return fail("wait takes a number of seconds, digits with an optional fraction");
      }
      if (got == Number::kTooLarge) {
        return fail("wait takes at most " + std::to_string(kMaxWaitSeconds) + " seconds");
      }
      c.kind = ScriptCommand::Kind::Wait;
      c.number = s;
    } else if (cmd == "click" || cmd == "tap") {
      if (!want(1)) return fail(cmd + " takes one name");
      c.kind = cmd == "click" ? ScriptCommand::Kind::Click : ScriptCommand::Kind::Tap;
      c.arg = w[1];
    } else if (cmd == "press" || cmd == "move" || cmd == "release") {
      if (!want(2) || !ParseCoordinate(w[1], c.x) || !ParseCoordinate(w[2], c.y)) {
        return fail(cmd + " takes two decimal numbers X Y within the range of a float");
      }
      c.kind = cmd == "press"  ? ScriptCommand::Kind::Press
               : cmd == "move" ? ScriptCommand::Kind::Move
                               : ScriptCommand::Kind::Release;
    } else if (cmd == "key") {
      if (!want(2)) return fail("key takes a key name and down or up");
      bool known = false;
      for (const char* k : kKeys) known = known || w[1] == k;
      if (!known) return fail("unknown key '" + ErrorWord::Shown(w[1]) + "'");
      if (w[2] != "down" && w[2] != "up") return fail("key takes down or up");
      c.kind = ScriptCommand::Kind::Key;
      c.arg = w[1];
      c.down = w[2] == "down";
    } else if (cmd == "mouse") {
      if (!want(1) || (w[1] != "down" && w[1] != "up")) return fail("mouse takes down or up");
      c.kind = ScriptCommand::Kind::Mouse;
      c.down = w[1] == "down";
    } else if (cmd == "dump") {
      if (!want(0)) return fail("dump takes nothing");
      c.kind = ScriptCommand::Kind::Dump;
    } else if (cmd == "screenshot") {
      if (!want(1)) return fail("screenshot takes one file name");
      c.kind = ScriptCommand::Kind::Screenshot;
      c.arg = w[1];
    } else if (cmd == "dump-store") {
      if (!want(0)) return fail("dump-store takes nothing");
      c.kind = ScriptCommand::Kind::DumpStore;
    } else {
      return fail("unknown command '" + ErrorWord::Shown(cmd) + "'");
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::optional<std::vector<ScriptCommand>> InputScript::Load(const std::string& path,
                                                            std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = "script file " + ErrorWord::ShownWhole(path) + " is a folder";
    return std::nullopt;
  }
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  if (f) ss << f.rdbuf();
  if (!f || f.bad()) {
    error = "cannot read script file " + ErrorWord::ShownWhole(path);
    return std::nullopt;
  }
  return Parse(ss.str(), path, error);
}

std::string InputScript::Print(const std::vector<ScriptCommand>& commands) {
  using K = ScriptCommand::Kind;
  // Shortest text that reads back as the same value, never with an exponent for wait.
  auto number = [](auto v, std::chars_format format) {
    char buf[1200];
    auto end = std::to_chars(buf, buf + sizeof buf, v, format).ptr;
    return std::string(buf, end);
  };
  std::string out;
  for (const ScriptCommand& c : commands) {
    switch (c.kind) {
      case K::Frames:
        out += "frames " + number(c.number, std::chars_format::fixed);
        break;
      case K::Wait:
        out += "wait " + number(c.number, std::chars_format::fixed);
        break;
      case K::Click:
        out += "click " + c.arg;
        break;
      case K::Tap:
        out += "tap " + c.arg;
        break;
      case K::Press:
      case K::Move:
      case K::Release:
        out += c.kind == K::Press ? "press " : c.kind == K::Move ? "move " : "release ";
        out +=
            number(c.x, std::chars_format::general) + " " + number(c.y, std::chars_format::general);
        break;
      case K::Key:
        out += "key " + c.arg + (c.down ? " down" : " up");
        break;
      case K::Mouse:
        out += c.down ? "mouse down" : "mouse up";
        break;
      case K::Dump:
        out += "dump";
        break;
      case K::DumpStore:
        out += "dump-store";
        break;
      case K::Screenshot:
        out += "screenshot " + c.arg;
        break;
    }
    out += '\n';
  }
  return out;
}

}  // namespace engine
