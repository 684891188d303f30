#include "platform/headless/input_script.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

bool ParseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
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
      error = file + ":" + std::to_string(line_no) + ": " + why;
      return std::nullopt;
    };
    auto want = [&](size_t n) { return w.size() == n + 1; };
    ScriptCommand c{};
    c.line = line_no;
    const std::string& cmd = w[0];
    if (cmd == "frames") {
      double n;
      if (!want(1) || !ParseNumber(w[1], n) || n < 0 || n != std::floor(n) || n > 1e8) {
        return fail("frames takes a whole number of frames");
      }
      c.kind = ScriptCommand::Kind::Frames;
      c.number = n;
    } else if (cmd == "wait") {
      double s;
      if (!want(1) || !ParseNumber(w[1], s) || s < 0 || s > 1e7) {
        return fail("wait takes a number of seconds");
      }
      c.kind = ScriptCommand::Kind::Wait;
      c.number = s;
    } else if (cmd == "click" || cmd == "tap") {
      if (!want(1)) return fail(cmd + " takes one name");
      c.kind = cmd == "click" ? ScriptCommand::Kind::Click : ScriptCommand::Kind::Tap;
      c.arg = w[1];
    } else if (cmd == "press" || cmd == "move" || cmd == "release") {
      double x, y;
      if (!want(2) || !ParseNumber(w[1], x) || !ParseNumber(w[2], y)) {
        return fail(cmd + " takes two numbers X Y");
      }
      c.kind = cmd == "press"  ? ScriptCommand::Kind::Press
               : cmd == "move" ? ScriptCommand::Kind::Move
                               : ScriptCommand::Kind::Release;
      c.x = static_cast<float>(x);
      c.y = static_cast<float>(y);
    } else if (cmd == "key") {
      if (!want(2)) return fail("key takes a key name and down or up");
      bool known = false;
      for (const char* k : kKeys) known = known || w[1] == k;
      if (!known) return fail("unknown key '" + w[1] + "'");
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
      return fail("unknown command '" + cmd + "'");
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::optional<std::vector<ScriptCommand>> InputScript::Load(const std::string& path,
                                                            std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot read script file " + path;
    return std::nullopt;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  return Parse(ss.str(), path, error);
}

}  // namespace engine
