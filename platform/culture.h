#pragma once
// The number format in force (the --culture option): how numbers are read from and written to
// text. The parses follow the C# runtime's int.TryParse and float.TryParse with their default
// styles, because the CSV texts and the countdown label were made against those.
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

  // int.TryParse: optional white space, at most one sign, decimal digits, optional white space;
  // the value must fit in 32 bits. On failure `result` is 0 and false comes back.
  static bool TryParseInt(std::string_view text, int& result);

  // float.TryParse: as above, plus group separators after the first digit and before the
  // decimal separator, a decimal separator and an exponent. The number is read as a double and
  // narrowed to float; an infinite float fails, after which the trimmed text may still name
  // infinity or not-a-number by the culture's symbols.
  static bool TryParseFloat(std::string_view text, float& result);

  // ToString("F1"): one digit after the culture's decimal separator, no grouping. A float is
  // first taken to 7 significant digits, as the runtime does, and then rounded half away from
  // zero.
  static std::string FormatF1(float value);
};

}  // namespace engine
