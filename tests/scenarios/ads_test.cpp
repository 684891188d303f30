// The menu's ads as the player meets them through the command line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/game_process.h"

namespace {

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Index of the first line equal to `line` at or after `from`, or -1.
int Find(const std::vector<std::string>& lines, const std::string& line, int from = 0) {
  for (int i = from; i < static_cast<int>(lines.size()); ++i) {
    if (lines[i] == line) return i;
  }
  return -1;
}

// The interstitial of reward button 2 is still open when the player leaves for stage 1; it closes
// there with its line and a new request, which loads and logs too.
TEST(AdsScenario, InterstitialLeftOpenClosesAfterTheMenuIsGone) {
  GameProcess game("ads_test");
  const std::string script =
      "frames 2\n"
      "click agreeBtn1\n"
      "click agreeBtn2\n"
      "frames 3\n"
      "wait 1\n"  // the menu's ads load
      "click Reward2Btn\n"
      "click Reward2BtnExit\n"
      "click StageBtn1\n"
      "frames 1\n"
      "dump\n"
      "wait 6\n";  // the ad closes five seconds after it opened
  GameProcess::Result run = game.Play("--headless --language English", script);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto lines = LinesOf(run.output);
  const int stage = Find(lines, "scene=Stage1 index=1 time_scale=1");
  ASSERT_GE(stage, 0) << run.output;
  ASSERT_GE(Find(lines, "HandleAdOpened event received"), 0) << run.output;
  EXPECT_LT(Find(lines, "HandleAdOpened event received"), stage);
  const int closed = Find(lines, "HandleAdClosed event received", stage);
  ASSERT_GT(closed, stage) << run.output;
  EXPECT_GT(Find(lines, "HandleAdLoaded event received", closed), closed) << run.output;
  EXPECT_EQ(run.output.find("ERROR: "), std::string::npos) << run.output;
}

}  // namespace
