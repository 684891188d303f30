#include "platform/culture.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {
namespace {

struct NumberFormat {
  std::string_view decimal;
  std::string_view group;
  std::string_view positive;
  std::string_view negative;
  std::string_view positive_infinity;
  std::string_view negative_infinity;
  std::string_view nan;
};

constexpr NumberFormat kInvariant{".", ",", "+", "-", "Infinity", "-Infinity", "NaN"};
constexpr NumberFormat kComma{",", ".", "+", "-", "Infinity", "-Infinity", "NaN"};

std::atomic<Culture::Kind> g_current{Culture::Kind::Invariant};

const NumberFormat& FormatOf(Culture::Kind kind) {
  return kind == Culture::Kind::Comma ? kComma : kInvariant;
}

// The white space of the number parses: tab, line feed, vertical tab, form feed, carriage
// return and space.
bool IsWhite(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Length of the UTF-8 encoded Unicode white space character at the start of `s`, or 0. The
// symbols are compared after trimming all of Unicode's white space, more than the parses skip.
size_t UnicodeWhiteAt(std::string_view s) {
  if (s.empty()) return 0;
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  if (IsWhite(s[0])) return 1;
  if (s.size() >= 2 && b(0) == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
  if (s.size() < 3) return 0;
  if (b(0) == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;  // U+1680
  if (b(0) == 0xE2 && b(1) == 0x80 &&
      ((b(2) >= 0x80 && b(2) <= 0x8A) || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF)) {
    return 3;  // U+2000..U+200A, U+2028, U+2029, U+202F
  }
  if (b(0) == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
  if (b(0) == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
  return 0;
}

std::string_view TrimUnicodeWhite(std::string_view s) {
  while (size_t n = UnicodeWhiteAt(s)) s.remove_prefix(n);
  for (bool trimmed = true; trimmed && !s.empty();) {
    trimmed = false;
    for (size_t n = 1; n <= 3 && n <= s.size(); ++n) {
      if (UnicodeWhiteAt(s.substr(s.size() - n)) == n) {
        s.remove_suffix(n);
        trimmed = true;
        break;
      }
    }
  }
  return s;
}

class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}
  bool AtEnd() const { return i_ == s_.size(); }
  char Peek() const { return AtEnd() ? '\0' : s_[i_]; }
  void Next() { ++i_; }
  size_t Pos() const { return i_; }
  void Reset(size_t pos) { i_ = pos; }
  bool Match(std::string_view t) {
    if (t.empty() || !s_.substr(i_).starts_with(t)) return false;
    i_ += t.size();
    return true;
  }
  void SkipWhite() {
    while (!AtEnd() && IsWhite(s_[i_])) ++i_;
  }
  // White space, then at most one sign; white space after the sign ends the number.
  bool LeadingSign(const NumberFormat& f) {
    SkipWhite();
    if (Match(f.positive)) return false;
    return Match(f.negative);
  }
  // Trailing white space, and nothing after it.
  bool Finish() {
    SkipWhite();
    return AtEnd();
  }

 private:
  std::string_view s_;
  size_t i_ = 0;
};

// Significant digits of a number beyond this many are read as zeros.
constexpr size_t kMaxDigits = 50;

// Reads the number part of the float style into a double. False when the text is no number or
// the double would be infinite.
bool ParseDouble(std::string_view text, const NumberFormat& f, double& out) {
  Scanner sc(text);
  const bool negative = sc.LeadingSign(f);

  std::string digits;  // significant digits, from the first non-zero one
  int64_t scale = 0;   // value = 0.digits * 10^scale
  bool any_digit = false;
  bool decimal = false;
  while (!sc.AtEnd()) {
    const char c = sc.Peek();
    if (IsDigit(c)) {
      any_digit = true;
      if (c != '0' || !digits.empty()) {
        if (digits.size() < kMaxDigits) digits.push_back(c);
        if (!decimal) ++scale;
      } else if (decimal) {
        --scale;
      }
      sc.Next();
    } else if (!decimal && sc.Match(f.decimal)) {
      decimal = true;
    } else if (any_digit && !decimal && sc.Match(f.group)) {
    } else {
      break;
    }
  }
  if (!any_digit) return false;

  if (sc.Peek() == 'e' || sc.Peek() == 'E') {
    const size_t before = sc.Pos();
    sc.Next();
    bool negative_exp = false;
    if (!sc.Match(f.positive)) negative_exp = sc.Match(f.negative);
    if (IsDigit(sc.Peek())) {
      int64_t exp = 0;
      while (IsDigit(sc.Peek())) {
        exp = exp * 10 + (sc.Peek() - '0');
        sc.Next();
        if (exp > 1000) {
          // An exponent past 1000 counts as 9999, its further digits skipped.
          exp = 9999;
          while (IsDigit(sc.Peek())) sc.Next();
        }
      }
      scale += negative_exp ? -exp : exp;
    } else {
      sc.Reset(before);  // "1e" is no exponent; the "e" then spoils the number
    }
  }
  if (!sc.Finish()) return false;

  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // Every zero is +0, "-0" and underflow of the double included.
  if (digits.empty() || scale < -400) {
    out = 0.0;
    return true;
  }
  if (scale > 400) return false;
  const auto count = static_cast<int64_t>(digits.size());
  digits += 'e';
  digits += std::to_string(scale - count);
  double d = 0.0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), d);
  if (ec == std::errc::result_out_of_range) {
    if (scale > 0) return false;
    d = 0.0;
  } else if (ec != std::errc() || ptr != digits.data() + digits.size()) {
    return false;
  }
  if (d == 0.0) {
    out = 0.0;
    return true;
  }
  out = negative ? -d : d;
  return true;
}

}  // namespace

Culture::Kind Culture::Current() {
  return g_current.load(std::memory_order_acquire);
}

void Culture::SetCurrent(Kind kind) {
  g_current.store(kind, std::memory_order_release);
}

bool Culture::TryParseInt(std::string_view text, int& result) {
  result = 0;
  const NumberFormat& f = FormatOf(Current());
  Scanner sc(text);
  const bool negative = sc.LeadingSign(f);
  int64_t value = 0;
  bool any_digit = false;
  bool too_big = false;
  while (IsDigit(sc.Peek())) {
    any_digit = true;
    if (!too_big) {
      value = value * 10 + (sc.Peek() - '0');
      too_big = value > int64_t{1} << 31;
    }
    sc.Next();
  }
  if (!any_digit || !sc.Finish() || too_big) return false;
  if (negative) value = -value;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return false;
  }
  result = static_cast<int>(value);
  return true;
}

bool Culture::TryParseFloat(std::string_view text, float& result) {
  result = 0.0f;
  const NumberFormat& f = FormatOf(Current());
  double d = 0.0;
  // Halfway between FLT_MAX and 2^128: from there on the nearest float is infinite.
  constexpr double kFloatOverflow = 0x1.ffffffp+127;
  if (ParseDouble(text, f, d) && std::fabs(d) < kFloatOverflow) {
    result = static_cast<float>(d);
    return true;
  }
  const std::string_view trimmed = TrimUnicodeWhite(text);
  if (trimmed == f.positive_infinity) {
    result = std::numeric_limits<float>::infinity();
  } else if (trimmed == f.negative_infinity) {
    result = -std::numeric_limits<float>::infinity();
  } else if (trimmed == f.nan) {
    result = std::numeric_limits<float>::quiet_NaN();
  } else {
    return false;
  }
  return true;
}

std::string Culture::FormatF1(float value) {
  const NumberFormat& f = FormatOf(Current());
  if (std::isnan(value)) return std::string(f.nan);
  if (std::isinf(value)) return std::string(value > 0 ? f.positive_infinity : f.negative_infinity);

  // Seven significant digits of the float, "d.dddddde+XX".
  char buf[32];
  const auto conv = std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<double>(value)),
                                  std::chars_format::scientific, 6);
  std::string digits;
  digits += buf[0];
  digits.append(buf + 2, 6);
  int exp10 = 0;
  const char* e = std::find(buf, conv.ptr, 'e');
  std::from_chars(e + (e[1] == '+' ? 2 : 1), conv.ptr, exp10);
  int scale = exp10 + 1;  // value = 0.digits * 10^scale
  bool negative = std::signbit(value);
  while (!digits.empty() && digits.back() == '0') digits.pop_back();

  // Round half away from zero at one digit after the point.
  const int pos = scale + 1;
  if (pos < 0 || digits.empty()) {
    digits.clear();
  } else if (pos < static_cast<int>(digits.size())) {
    const bool up = digits[pos] >= '5';
    digits.resize(pos);
    if (up) {
      int k = pos;
      while (k > 0 && digits[k - 1] == '9') --k;
      digits.resize(k);
      if (k > 0) {
        ++digits[k - 1];
      } else {
        digits = "1";
        ++scale;
      }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
  }
  // A value that rounds to zero shows no sign.
  if (digits.empty()) {
    scale = 0;
    negative = false;
  }

  std::string out;
  if (negative) out += f.negative;
  auto digit_at = [&](int k) {
    return k >= 0 && k < static_cast<int>(digits.size()) ? digits[k] : '0';
  };
  if (scale > 0) {
    for (int k = 0; k < scale; ++k) out += digit_at(k);
  } else {
    out += '0';
  }
  out += f.decimal;
  out += digit_at(scale);
  return out;
}

}  // namespace engine
