#include "platform/headless/error_word.h"

#include <algorithm>

namespace engine {
namespace {

// The length of the printable character that starts at s[i] in valid UTF-8, or 0 when the byte
// there is a control byte (C0, DEL, C1) or not part of valid UTF-8.
size_t PrintableLength(std::string_view s, size_t i) {
  auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = at(i);
  if (lead >= 0x20 && lead < 0x7f) return 1;
  // Below 0xc2: C0, DEL, a lone continuation byte or an overlong lead; above 0xf4: past U+10FFFF.
  if (lead < 0xc2 || lead > 0xf4) return 0;
  const size_t n = lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
  if (i + n > s.size()) return 0;
  // The second byte's range rules out overlong forms, surrogates and C1 controls.
  unsigned char lo = 0x80, hi = 0xbf;
  if (lead == 0xc2) lo = 0xa0;
  if (lead == 0xe0) lo = 0xa0;
  if (lead == 0xed) hi = 0x9f;
  if (lead == 0xf0) lo = 0x90;
  if (lead == 0xf4) hi = 0x8f;
  if (at(i + 1) < lo || at(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k) {
    if (at(i + k) < 0x80 || at(i + k) > 0xbf) return 0;
  }
  return n;
}

// Whether the valid character s[i, i + 3) is one that reorders the text around it on a terminal
// (the bidi embeddings, overrides and isolates, U+202A to U+202E and U+2066 to U+2069) or breaks
// the line there (U+2028, U+2029).
bool MovesText(std::string_view s, size_t i) {
  if (s[i] != '\xe2') return false;
  const unsigned char b1 = static_cast<unsigned char>(s[i + 1]);
  const unsigned char b2 = static_cast<unsigned char>(s[i + 2]);
  return (b1 == 0x80 && b2 >= 0xa8 && b2 <= 0xae) || (b1 == 0x81 && b2 >= 0xa6 && b2 <= 0xa9);
}

std::string Escaped(std::string_view s, size_t max_chars) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  size_t i = 0;
  for (size_t chars = 0; i < s.size() && chars < max_chars; ++chars) {
    const size_t n = PrintableLength(s, i);
    if (n > 0 && !(n == 3 && MovesText(s, i))) {
      out.append(s, i, n);
      i += n;
      continue;
    }
    // One character: a control or a stray byte, or the bytes of a character that moves text.
    for (const size_t end = i + std::max<size_t>(n, 1); i < end; ++i) {
      const unsigned char b = static_cast<unsigned char>(s[i]);
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xf];
    }
  }
  if (i < s.size()) out += "…";
  return out;
}

}  // namespace

std::string ErrorWord::Shown(std::string_view word) {
  return Escaped(word, kMaxChars);
}

std::string ErrorWord::ShownWhole(std::string_view text) {
  return Escaped(text, std::string_view::npos);
}

}  // namespace engine
