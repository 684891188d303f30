/*
 * Reads a text script into a list of commands and prints such a list back as text. Load reads the
 * file under a size cap and hands the text to Parse, which goes over it twice: once to count the
 * commands, once to split each line into words, check them and fill the list. The words kept in
 * the commands are views into text the script owns, so that text is put in its final place before
 * a view is taken. The first bad line ends the parse, and no partial script is returned.
 */
#include "platform/headless/input_script.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/headless/error_word.h"

namespace engine {
namespace {

// Unlike std::isdigit, this does not depend on the locale and is defined for negative char values,
// which bytes above 0x7f can be.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The script's caps, far past any run a script needs.
constexpr long long kMaxFrames = 100000000;
constexpr long long kMaxWaitSeconds = 10000000;

// Malformed and too large are kept apart so that Parse can answer each with its own message.
enum class Number { kGood, kMalformed, kTooLarge };

// Plain digits, nothing else: no sign, no hex, no exponent.
Number ParseWhole(std::string_view s, long long max, double& out) {
  // The test for empty is needed because all_of is true for an empty range.
  if (s.empty() || !std::all_of(s.begin(), s.end(), IsDigit)) return Number::kMalformed;
  // Leading zeros do not count towards the length: "0000000000000005" has 16 characters but one
  // significant digit and is read as 5. A word of zeros alone finds no such digit and goes on to
  // give 0.
  size_t first = s.find_first_not_of('0');
  // More digits than the cap has cannot be below it; from_chars below would not overflow.
  if (first != std::string::npos && s.size() - first > 12) return Number::kTooLarge;
  // At most 12 significant digits are left, which fit a long long, so the result of from_chars
  // needs no check. A cap of more than 12 digits would need the limit above raised with it.
  long long n = 0;
  std::from_chars(s.data(), s.data() + s.size(), n);
  if (n > max) return Number::kTooLarge;
  out = static_cast<double>(n);
  return Number::kGood;
}

// Digits with an optional fraction ("2", "0.25", ".5", "3."): no sign, hex or exponent.
bool IsPlainDecimal(std::string_view s, size_t from) {
  // Digits on both sides of the point go into one count, so "3." and ".5" pass while "." fails.
  // "1.2.3" stops at the second point, short of the end, and fails.
  size_t i = from, digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  return digits > 0 && i == s.size();
}

// Digits with an optional fraction, as IsPlainDecimal takes them.
Number ParseSeconds(std::string_view s, long long max, double& out) {
  // This must come before from_chars, which by itself would also take "-1", "1e5", "inf" and
  // "nan".
  if (!IsPlainDecimal(s, 0)) return Number::kMalformed;
  const auto ec = std::from_chars(s.data(), s.data() + s.size(), out).ec;
  // A 1 followed by 400 zeros has its first nonzero digit before any point and is too large. "0."
  // followed by 400 zeros and a 1 has it after the point and is malformed.
  if (ec == std::errc::result_out_of_range) {
    // Past a double, or so small that it underflows: only the first is over the cap.
    return s.find_first_of("123456789") < s.find('.') ? Number::kTooLarge : Number::kMalformed;
  }
  if (ec != std::errc()) return Number::kMalformed;
  return out > static_cast<double>(max) ? Number::kTooLarge : Number::kGood;
}

// A decimal number with an optional sign and exponent, finite as the float the game uses.
bool ParseCoordinate(std::string_view s, float& out) {
  // The word must not be empty, since s[0] is read at once; Parse meets this because its words
  // hold at least one character. i is where the digits start, past a sign.
  size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
  size_t e = s.find_first_of("eE", i);
  std::string_view mantissa = s.substr(0, e);
  if (!IsPlainDecimal(mantissa, i)) return false;
  if (e != std::string::npos) {
    // d is where the exponent's digits start. In "1e-5" e is 1 and d is 3; in "1e" d is 2, the
    // length of the word, so the word is refused.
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
    // Reading the word again as a double tells the two ways out of a float's range apart: "1e-60"
    // is below 1 and becomes 0, while "1e60" is not and is refused. fabs makes this hold for
    // negative numbers too.
    auto wide = std::from_chars(begin, last, d);
    if (wide.ec != std::errc() || !(std::fabs(d) < 1.0)) return false;
    out = static_cast<float>(d);
    ec = std::errc();
  }
  return ec == std::errc() && end == last && std::isfinite(out);
}

// KeyFromName in script_runner.cpp must know these names as well: it turns a name it does not list
// into the space key, so a name added only here would press space.
const char* kKeys[] = {"escape", "left", "right", "up", "down", "space"};

// What splits words: the white space of the C locale.
constexpr std::string_view kSpace = " \t\n\v\f\r";

// Calls each(line) for each line, its comment cut off, while each returns true.
template <typename Each>
bool ForEachLine(std::string_view text, Each&& each) {
  // A last line without a newline ends at the text's size, and a final newline adds no empty line
  // after it: "a\nb" and "a\nb\n" both give two lines. Blank lines are passed on, which keeps the
  // caller's line count right.
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    // The '#' need not stand at the start of a word: "click a#b" is read as "click a".
    line = line.substr(0, line.find('#'));
    if (!each(line)) return false;
    at = end + 1;
  }
  return true;
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string text, const std::string& file,
                                              std::string& error) {
  InputScript script;
  // Views are taken from this shared string and not from the parameter: a short string can keep
  // its characters inside the string object, so moving the object would leave such views dangling.
  script.text_ = std::make_shared<const std::string>(std::move(text));
  const std::string_view all = *script.text_;
  // Room for exactly the commands there are: growing the list by doubling would hold up to
  // twice its size, and a copy of it while it moves.
  size_t count = 0;
  ForEachLine(all, [&](std::string_view line) {
    // Adds one for each line with something besides white space. This has to agree with the
    // w.empty() test below for the reserved room to be exact.
    count += line.find_first_not_of(kSpace) != std::string_view::npos;
    return true;
  });
  std::vector<ScriptCommand>& out = script.commands_;
  out.reserve(count);
  std::vector<std::string_view> w;
  int line_no = 0;
  bool good = ForEachLine(all, [&](std::string_view raw) {
    // Counted before blank lines are skipped, so that the number in an error is the line's number
    // in the file.
    ++line_no;
    w.clear();
    // Runs of white space separate words and leave no empty ones. The '\r' of a Windows line end
    // is white space too, so "key left down\r" gives three words, the last of them "down".
    for (size_t at = raw.find_first_not_of(kSpace); at != std::string_view::npos;
         at = raw.find_first_not_of(kSpace, at)) {
      const size_t end = std::min(raw.find_first_of(kSpace, at), raw.size());
      w.push_back(raw.substr(at, end - at));
      at = end;
    }
    if (w.empty()) return true;
    // The false it returns goes back through ForEachLine, which stops there, and Parse then
    // returns nothing.
    auto fail = [&](const std::string& why) {
      error = ErrorWord::ShownWhole(file) + ":" + std::to_string(line_no) + ": " + why;
      return false;
    };
    // n counts the words after the command. The test stands before each use of w[1] or w[2] and
    // short-circuits, so a missing word is not read.
    auto want = [&](size_t n) { return w.size() == n + 1; };
    ScriptCommand c{};
    c.line = line_no;
    if (w[0] == "frames") {
      double n = 0;
      // A wrong count of words is treated as a malformed number and gets the same message.
      const Number got = want(1) ? ParseWhole(w[1], kMaxFrames, n) : Number::kMalformed;
      if (got == Number::kMalformed) {
        return fail("frames takes a whole number of frames in plain digits");
      }
      if (got == Number::kTooLarge) {
        return fail("frames takes at most " + std::to_string(kMaxFrames) + " frames");
      }
      c.kind = ScriptCommand::Kind::Frames;
      c.number = n;
    } else if (w[0] == "wait") {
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
    } else if (w[0] == "click" || w[0] == "tap") {
      if (!want(1)) return fail(std::string(w[0]) + " takes one name");
      c.kind = w[0] == "click" ? ScriptCommand::Kind::Click : ScriptCommand::Kind::Tap;
      c.arg = w[1];
    } else if (w[0] == "press" || w[0] == "move" || w[0] == "release") {
      if (!want(2) || !ParseCoordinate(w[1], c.x) || !ParseCoordinate(w[2], c.y)) {
        return fail(std::string(w[0]) +
                    " takes two decimal numbers X Y within the range of a float");
      }
      c.kind = w[0] == "press"  ? ScriptCommand::Kind::Press
               : w[0] == "move" ? ScriptCommand::Kind::Move
                                : ScriptCommand::Kind::Release;
    } else if (w[0] == "key") {
      if (!want(2)) return fail("key takes a key name and down or up");
      bool known = false;
      for (const char* k : kKeys) known = known || w[1] == k;
      if (!known) return fail("unknown key '" + ErrorWord::Shown(w[1]) + "'");
      if (w[2] != "down" && w[2] != "up") return fail("key takes down or up");
      c.kind = ScriptCommand::Kind::Key;
      c.arg = w[1];
      c.down = w[2] == "down";
    } else if (w[0] == "mouse") {
      if (!want(1) || (w[1] != "down" && w[1] != "up")) return fail("mouse takes down or up");
      c.kind = ScriptCommand::Kind::Mouse;
      c.down = w[1] == "down";
    } else if (w[0] == "dump") {
      if (!want(0)) return fail("dump takes nothing");
      c.kind = ScriptCommand::Kind::Dump;
    } else if (w[0] == "screenshot") {
      if (!want(1)) return fail("screenshot takes one file name");
      c.kind = ScriptCommand::Kind::Screenshot;
      c.arg = w[1];
    } else if (w[0] == "dump-store") {
      if (!want(0)) return fail("dump-store takes nothing");
      c.kind = ScriptCommand::Kind::DumpStore;
    } else {
      return fail("unknown command '" + ErrorWord::Shown(w[0]) + "'");
    }
    out.push_back(c);
    return true;
  });
  if (!good) return std::nullopt;
  return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
  std::error_code ec;
  // Checked first because on Linux fopen can open a folder for reading and only the read fails.
  // The error_code overload does not throw; for a missing path it gives false, and fopen then
  // reports the failure.
  if (std::filesystem::is_directory(path, ec)) {
    error = "script file " + ErrorWord::ShownWhole(path) + " is a folder";
    return std::nullopt;
  }
  // A FIFO or a device is read as it comes, up to one byte past the cap: /dev/zero never ends.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) {
    error = "cannot read script file " + ErrorWord::ShownWhole(path);
    return std::nullopt;
  }
  std::string text;
  struct stat st {};
  // The size is only a hint for the reservation; the loop below decides how much is read, even if
  // the file changes meanwhile. The min keeps a huge file from reserving more than the cap allows.
  if (fstat(fileno(f.get()), &st) == 0 && S_ISREG(st.st_mode)) {
    text.reserve(std::min(static_cast<size_t>(st.st_size), kMaxBytes + 1));
  }
  char buf[1 << 16];
  // A file of exactly kMaxBytes (4194304) fills 64 buffers, then asks for one byte more, gets none
  // and is accepted. A longer file delivers that byte, which ends the loop and is refused below.
  while (text.size() <= kMaxBytes) {
    const size_t want = std::min(sizeof buf, kMaxBytes + 1 - text.size());
    const size_t got = std::fread(buf, 1, want, f.get());
    text.append(buf, got);
    if (got < want) break;
  }
  // A short read means the end or a failure, and only ferror tells them apart. Without this test a
  // script cut off by a read error would be parsed as if whole.
  if (std::ferror(f.get())) {
    error = "cannot read script file " + ErrorWord::ShownWhole(path);
    return std::nullopt;
  }
  if (text.size() > kMaxBytes) {
    error = "script file " + ErrorWord::ShownWhole(path) + " is longer than " +
            std::to_string(kMaxBytes) + " bytes (" + std::to_string(kMaxBytes >> 20) +
            " MiB), the most a script may hold";
    return std::nullopt;
  }
  return Parse(std::move(text), path, error);
}

// Comments, blank lines and spacing are not kept, so a command's line number can differ once the
// output is parsed again.
std::string InputScript::Print() const {
  using K = ScriptCommand::Kind;
  // Shortest text that reads back as the same value, never with an exponent for wait.
  auto number = [](auto v, std::chars_format format) {
    // Fixed form writes out every leading zero, and a wait can be as small as a double goes:
    // 5e-324 takes 326 characters. The buffer has room to spare for that.
    char buf[1200];
    auto end = std::to_chars(buf, buf + sizeof buf, v, format).ptr;
    return std::string(buf, end);
  };
  std::string out;
  for (const ScriptCommand& c : commands_) {
    switch (c.kind) {
      case K::Frames:
        out += "frames " + number(c.number, std::chars_format::fixed);
        break;
      case K::Wait:
        out += "wait " + number(c.number, std::chars_format::fixed);
        break;
      case K::Click:
        out += "click ";
        out += c.arg;
        break;
      case K::Tap:
        out += "tap ";
        out += c.arg;
        break;
      case K::Press:
      case K::Move:
      case K::Release:
        out += c.kind == K::Press ? "press " : c.kind == K::Move ? "move " : "release ";
        // Passed as floats, so 0.1f prints as "0.1" and not with the digits it would have as a
        // double. General form may write an exponent, which ParseCoordinate takes; frames and wait
        // would be refused with one, hence fixed above.
        out +=
            number(c.x, std::chars_format::general) + " " + number(c.y, std::chars_format::general);
        break;
      case K::Key:
        out += "key ";
        out += c.arg;
        out += c.down ? " down" : " up";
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
        out += "screenshot ";
        out += c.arg;
        break;
    }
    out += '\n';
  }
  return out;
}

}  // namespace engine
