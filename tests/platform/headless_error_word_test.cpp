/*
 * Checks how ErrorWord turns raw bytes into text that an error message can print. Each test walks
 * a table of inputs beside the exact output expected, under a trace that names the row. Bytes that
 * could act on a terminal, or that are not valid UTF-8, must come out as a backslash, an x and two
 * lower-case hex digits, while other text passes unchanged. Shown also cuts a long word and ends
 * it with an ellipsis; ShownWhole escapes alike but does not cut.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/error_word.h"

namespace {

using engine::ErrorWord;

TEST(ErrorWordTest, ControlBytesAreEscapedAndTextIsKept) {
  struct Case {
    const char* name;
    std::string word;
    std::string shown;
  };
  // Some literals are split because a \x escape swallows every hex digit after it: without the
  // break, the a of "ais" would join \xa7. The NUL row gives its length, since a string built from
  // a bare pointer would stop at the NUL.
  const std::vector<Case> cases = {
      {"plain word", "agreeBtn1", "agreeBtn1"},
      {"clear screen", "\x1b[2J", "\\x1b[2J"},
      {"window title ended by BEL", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"DEL", "a\x7f", "a\\x7f"},
      {"line breaks", "a\nb\rc", "a\\x0ab\\x0dc"},
      {"NUL", std::string("a\0b", 3), "a\\x00b"},
      {"UTF-8 text",
       "Fran\xc3\xa7"
       "ais \xed\x95\x9c\xea\xb5\xad\xec\x96\xb4 \xf0\x9f\x8c\x9f",
       "Fran\xc3\xa7"
       "ais \xed\x95\x9c\xea\xb5\xad\xec\x96\xb4 \xf0\x9f\x8c\x9f"},
      {"C1 control in UTF-8",
       "\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},
      {"byte that is not UTF-8", "a\xff", "a\\xff"},
      {"sequence cut short", "a\xe2\x82", "a\\xe2\\x82"},
      {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorWord::Shown(c.word), c.shown);
    EXPECT_EQ(ErrorWord::ShownWhole(c.word), c.shown);
  }
}

TEST(ErrorWordTest, ALongWordIsCutAtACharacterBoundary) {
  const std::string e_acute = "\xc3\xa9";
  const std::string ellipsis = "\xe2\x80\xa6";
  struct Case {
    const char* name;
    std::string word;
    std::string shown;
  };
  std::string acutes;
  // These 150 characters take 300 bytes, so a limit counted in bytes would keep 50 of them, not
  // 100.
  for (int i = 0; i < 150; ++i) acutes += e_acute;
  std::string hundred_acutes;
  for (int i = 0; i < 100; ++i) hundred_acutes += e_acute;
  // The limit is 100 characters and the ellipsis comes on top of it. In the row that crosses the
  // byte limit, 99 letters and one two-byte character make 100 characters in 101 bytes, so that
  // character stays whole and only "bc" goes.
  const std::vector<Case> cases = {
      {"exactly the limit", std::string(100, 'a'), std::string(100, 'a')},
      {"one past the limit", std::string(101, 'a'), std::string(100, 'a') + ellipsis},
      {"a megabyte", std::string(1 << 20, 'a'), std::string(100, 'a') + ellipsis},
      {"two-byte characters", acutes, hundred_acutes + ellipsis},
      {"a character across the byte limit", std::string(99, 'a') + e_acute + "bc",
       std::string(99, 'a') + e_acute + ellipsis},
      {"escapes count as one character each", std::string(150, '\x1b'),
       [] {
         std::string s;
         for (int i = 0; i < 100; ++i) s += "\\x1b";
         return s;
       }() +
           ellipsis},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorWord::Shown(c.word), c.shown);
  }
  // A file name is shown whole.
  const std::string path = "/tmp/" + std::string(300, 'd') + "/\x1b.txt";
  EXPECT_EQ(ErrorWord::ShownWhole(path), "/tmp/" + std::string(300, 'd') + "/\\x1b.txt");
}

// Characters that reorder or break the line on the terminal are shown by their bytes, as control
// bytes are; their neighbours are printed as they are.
TEST(ErrorWordTest, BidiControlsAndLineSeparatorsAreEscaped) {
  struct Case {
    const char* name;
    std::string word;
    std::string shown;
  };
  // The rows sit on both sides of each range's edge: U+2027 is text and U+2028 is not, U+202E is
  // escaped and U+202F is not, and likewise U+2069 and U+206A. Often only the last byte differs.
  const std::vector<Case> cases = {
      {"left-to-right embedding U+202A", "a\xe2\x80\xaa", "a\\xe2\\x80\\xaa"},
      {"right-to-left override U+202E",
       "evil\xe2\x80\xae"
       "txt.exe",
       "evil\\xe2\\x80\\xaetxt.exe"},
      {"left-to-right isolate U+2066",
       "\xe2\x81\xa6"
       "a",
       "\\xe2\\x81\\xa6a"},
      {"pop directional isolate U+2069", "\xe2\x81\xa9", "\\xe2\\x81\\xa9"},
      {"line separator U+2028",
       "a\xe2\x80\xa8"
       "b",
       "a\\xe2\\x80\\xa8b"},
      {"paragraph separator U+2029",
       "a\xe2\x80\xa9"
       "b",
       "a\\xe2\\x80\\xa9b"},
      // Their neighbours in the same block stay text.
      {"ellipsis U+2026", "a\xe2\x80\xa6", "a\xe2\x80\xa6"},
      {"narrow no-break space U+202F",
       "a\xe2\x80\xaf"
       "b",
       "a\xe2\x80\xaf"
       "b"},
      {"U+2027 and U+206A", "\xe2\x80\xa7\xe2\x81\xaa", "\xe2\x80\xa7\xe2\x81\xaa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorWord::Shown(c.word), c.shown);
    EXPECT_EQ(ErrorWord::ShownWhole(c.word), c.shown);
  }
  // An escaped character counts as one towards the cut.
  std::string overrides;
  std::string shown;
  for (int i = 0; i < 101; ++i) overrides += "\xe2\x80\xae";
  for (int i = 0; i < 100; ++i) shown += "\\xe2\\x80\\xae";
  // The ellipsis that Shown adds must itself stay unescaped, though it shares its first two bytes
  // with the overrides.
  EXPECT_EQ(ErrorWord::Shown(overrides), shown + "\xe2\x80\xa6");
}

}  // namespace
