#pragma once
// How an error line quotes a word from outside the game (a script, the command line): control
// bytes, bytes that are not UTF-8, and the bytes of the bidi controls and of the line and
// paragraph separators are shown as \xHH, so that the line cannot drive the terminal or reorder
// or break on it, and a long word is cut so that the line stays a line.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class ErrorWord {
 public:
  // Characters shown of a long word; the rest becomes "…".
  static constexpr size_t kMaxChars = 100;

  // The word escaped, and cut after kMaxChars characters.
  static std::string Shown(std::string_view word);
  // The text escaped, never cut: a file name, which is bounded and whose every part matters.
  static std::string ShownWhole(std::string_view text);
};

}  // namespace engine
