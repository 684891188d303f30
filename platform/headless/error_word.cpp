#include "platform/headless/error_word.h"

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

std::string Escaped(std::string_view s, size_t max_chars) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  size_t i = 0;
  for (size_t chars = 0; i < s.size() && chars < max_chars; ++chars) {
    if (size_t n = PrintableLength(s, i)) {
      out.append(s, i, n);
      i += n;
    } else {
      const unsigned char b = static_cast<unsigned char>(s[i++]);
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
