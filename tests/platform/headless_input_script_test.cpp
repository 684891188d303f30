#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/input_script.h"

namespace {

using engine::InputScript;

// Each cap has its own message, apart from the one for a malformed number.
TEST(InputScriptTest, NumbersUpToTheirCapsAreTakenAndPastThemNameTheCap) {
  const std::string kFramesCap = "s.txt:1: frames takes at most 100000000 frames";
  const std::string kWaitCap = "s.txt:1: wait takes at most 10000000 seconds";
  struct Case {
    std::string line;
    std::string error;  // empty when the line is taken
  };
  const std::vector<Case> cases = {
      {"frames 100000000", ""},
      {"frames 000000000000100000000", ""},
      {"frames 100000001", kFramesCap},
      {"frames 1000000000000", kFramesCap},
      {"frames " + std::string(400, '9'), kFramesCap},
      {"frames 1e9", "s.txt:1: frames takes a whole number of frames in plain digits"},
      {"wait 10000000", ""},
      {"wait 10000000.000", ""},
      {"wait 10000000.001", kWaitCap},
      {"wait 1" + std::string(400, '0') + ".5", kWaitCap},
      {"wait 1e8", "s.txt:1: wait takes a number of seconds, digits with an optional fraction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string error;
    const auto parsed = InputScript::Parse(c.line + "\n", "s.txt", error);
    EXPECT_EQ(parsed.has_value(), c.error.empty()) << error;
    if (!parsed) {
      EXPECT_EQ(error, c.error);
    }
  }
}

// The commands' words point into the script's text, which must outlive every copy and move, even
// when the text is short enough to sit inside a string.
TEST(InputScriptTest, WordsOutliveCopiesAndMovesOfTheScript) {
  std::string error;
  auto parsed = InputScript::Parse("tap a\nkey up down # b\nscreenshot c.png", "s.txt", error);
  ASSERT_TRUE(parsed) << error;
  InputScript copy = *parsed;
  InputScript moved = std::move(*parsed);
  parsed.reset();
  for (const InputScript* script : {&copy, &moved}) {
    ASSERT_EQ(script->commands().size(), 3u);
    EXPECT_EQ(script->commands()[0].arg, "a");
    EXPECT_EQ(script->commands()[1].arg, "up");
    EXPECT_EQ(script->commands()[2].arg, "c.png");
    EXPECT_EQ(script->commands()[2].line, 3);
    EXPECT_EQ(script->Print(), "tap a\nkey up down\nscreenshot c.png\n");
  }
}

}  // namespace
