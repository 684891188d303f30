#pragma once
// The number format in force (the --culture option): how numbers are read from and written to
// text. The CSV texts are read, and the countdown label written, by the rules below.
#include <string>
#include <string_view>

namespace engine {

class Culture {
 public:
  // Invariant: full stop decimal, comma grouping. Comma: comma decimal, full stop grouping.
  // Both share the signs "+" and "-" and the symbols "Infinity", "-Infinity" and "NaN".
  enum class Kind { Invariant, Comma };

  // Process-wide; safe to read from any thread.
  static Kind Current();
  static void SetCurrent(Kind kind);

  // Optional white space (tab, line feed, vertical tab, form feed, carriage return, space), at
  // most one sign with no space after it, one or more decimal digits, optional white space, and
  // nothing else: no group or decimal separator. The value must fit in 32 bits. On failure
  // `result` is 0 and false comes back.
  static bool TryParseInt(std::string_view text, int& result);

  // As above, plus: group separators, as many as there are, after the first digit and before
  // the decimal separator; one decimal separator, with digits before it, after it or both; and
  // an optional exponent, "e" or "E" with an optional sign and digits ("1e" fails). Only the
  // first 50 significant digits count, the rest as zeros. The number is rounded to the nearest
  // double, then to the nearest float; a number that is zero as a double reads +0 ("-0" and
  // double underflow included), while one that only the float takes to zero keeps its sign. A
  // number whose float would be infinite fails; so does a text that is no number, unless, trimmed
  // of any Unicode white space, it is exactly one of the culture's symbols for infinity, minus
  // infinity or not-a-number.
  static bool TryParseFloat(std::string_view text, float& result);

  // One digit after the culture's decimal separator, no grouping. The float is first rounded to
  // 7 significant digits (a tie to the even digit), and that decimal is then rounded half away
  // from zero to one place: 0.35f, just below 0.35, shows "0.4". A value that rounds to zero
  // shows no sign; not-a-number and the infinities show the culture's symbols.
  static std::string FormatF1(float value);
};

}  // namespace engine
