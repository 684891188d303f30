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

// Whether the dump that starts at line `from` shows the object named `name` hidden.
bool HiddenIn(const std::vector<std::string>& lines, const std::string& name, int from) {
  for (int i = from; i >= 0 && i < static_cast<int>(lines.size()); ++i) {
    if (lines[i] == "end of dump") break;
    if (lines[i].find(" " + name + " ") != std::string::npos) {
      return lines[i].find(" [hidden]") != std::string::npos;
    }
  }
  ADD_FAILURE() << "no " << name << " in the dump at line " << from;
  return false;
}

const std::string kToTheMenu =
    "frames 2\n"
    "click agreeBtn1\n"
    "click agreeBtn2\n"
    "frames 3\n"
    "wait 1\n";  // the menu's ads load

// The interstitial of reward button 2 is a screen over the menu: the clicks on the panel's exit
// and on a stage button find their buttons but press nothing until the ad has closed by itself;
// its closed event asks for the next ad, which loads, and then the same clicks work.
TEST(AdsScenario, InterstitialTakesTheMenusTapsUntilItCloses) {
  GameProcess game("ads_test");
  const std::string script = kToTheMenu +
                             "click Reward2Btn\n"
                             "click Reward2BtnExit\n"
                             "click StageBtn1\n"
                             "frames 1\n"
                             "dump\n"
                             "wait 5\n"  // the ad closes five seconds after it opened
                             "wait 1\n"  // and the next one loads
                             "click Reward2BtnExit\n"
                             "click StageBtn1\n"
                             "frames 1\n"
                             "dump\n";
  GameProcess::Result run = game.Play("--headless --language English", script);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto lines = LinesOf(run.output);
  const int opened = Find(lines, "HandleAdOpened event received");
  const int under = Find(lines, "scene=MainScenen index=51 time_scale=1", opened);
  ASSERT_GT(under, opened) << run.output;
  EXPECT_FALSE(HiddenIn(lines, "RewardPannel2", under)) << run.output;
  const int closed = Find(lines, "HandleAdClosed event received", under);
  ASSERT_GT(closed, under) << run.output;
  const int loaded = Find(lines, "HandleAdLoaded event received", closed);
  EXPECT_GT(loaded, closed) << run.output;
  EXPECT_GT(Find(lines, "scene=Stage1 index=1 time_scale=1", loaded), loaded) << run.output;
  EXPECT_EQ(run.output.find("ERROR: "), std::string::npos) << run.output;
}

// On Android the back key under a full-screen ad closes the ad, as its close button does, and
// the menu beneath never sees it: no quit panel, and a rewarded ad closed so grants nothing.
// Once the ad is gone the back key is the menu's again.
TEST(AdsScenario, BackKeyClosesTheAdAndNeverReachesTheMenu) {
  struct Case {
    const char* button;
    const char* closedLine;
  };
  for (const Case& c : {Case{"RewardBtn", "[platform] rewarded ad closed"},
                        Case{"Reward2Btn", "[platform] interstitial ad closed"}}) {
    SCOPED_TRACE(c.button);
    GameProcess game("ads_back");
    const std::string script = kToTheMenu + "click " + c.button +
                               "\n"
                               "frames 30\n"
                               "key escape down\n"
                               "key escape up\n"
                               "dump\n"
                               "wait 6\n"  // past the time the ad would have closed by itself
                               "key escape down\n"
                               "key escape up\n"
                               "dump\n";
    GameProcess::Result run = game.Play("--headless --platform android", script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto lines = LinesOf(run.output);
    int first = -1;  // the ad's closed line, which comes once
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
      if (lines[i].rfind(c.closedLine, 0) == 0) {
        EXPECT_LT(first, 0) << "closed twice\n" << run.output;
        if (first < 0) first = i;
      }
    }
    ASSERT_GT(first, 0) << run.output;
    const int dump1 = Find(lines, "scene=MainScenen index=51 time_scale=1", first);
    ASSERT_GT(dump1, first) << run.output;
    EXPECT_TRUE(HiddenIn(lines, "MainQuitPannel", dump1)) << run.output;
    const int dump2 = Find(lines, "scene=MainScenen index=51 time_scale=1", dump1 + 1);
    ASSERT_GT(dump2, dump1) << run.output;
    EXPECT_FALSE(HiddenIn(lines, "MainQuitPannel", dump2)) << run.output;
    EXPECT_EQ(run.output.find("HandleRewardedAdRewarded"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("ERROR: "), std::string::npos) << run.output;
  }
}

}  // namespace
