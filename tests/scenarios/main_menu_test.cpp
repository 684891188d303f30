// The typical road through the game's command line: launch with consent stored, the main menu
// and its stage-select screen with stages 1 and 2 cleared, stage 3 played to its first clear with
// the on-screen controls, and home to the menu, which now shows stage 4 as current.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/build_settings.h"
#include "platform/settings_store.h"
#include "tests/scenarios/game_process.h"

namespace {

// One "dump": its header and its object lines by name (the first of each name).
struct Dump {
  std::string header;
  std::map<std::string, std::string> objects;
  int count(const std::string& name) const { return counts.count(name) ? counts.at(name) : 0; }
  const std::string& at(const std::string& name) const {
    static const std::string none = "<missing>";
    auto it = objects.find(name);
    return it == objects.end() ? none : it->second;
  }
  bool has(const std::string& name, const std::string& part) const {
    return at(name).find(part) != std::string::npos;
  }
  bool hidden(const std::string& name) const { return has(name, " [hidden]"); }
  // Whether any object carries a component of that class.
  bool carries(const std::string& cls) const {
    for (auto& [name, line] : objects) {
      auto open = line.find('{');
      if (open == std::string::npos) continue;
      std::string list = "," + line.substr(open + 1, line.find('}') - open - 1) + ",";
      if (list.find("," + cls + ",") != std::string::npos) return true;
    }
    return false;
  }
  std::map<std::string, int> counts;
};

// Splits the output into the dumps, the store listing and the log lines around them.
struct Output {
  std::vector<Dump> dumps;
  std::map<std::string, int> store;
  std::vector<std::string> log;
};

Output Parse(const std::string& text) {
  Output out;
  Dump* dump = nullptr;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("scene=", 0) == 0) {
      out.dumps.push_back({line, {}, {}});
      dump = &out.dumps.back();
      continue;
    }
    if (dump) {
      if (line == "end of dump") {
        dump = nullptr;
        continue;
      }
      std::string trimmed = line.substr(line.find_first_not_of(' '));
      std::string name = trimmed.substr(0, trimmed.find(' '));
      dump->objects.emplace(name, trimmed);
      ++dump->counts[name];
      continue;
    }
    auto eq = line.find('=');
    if (eq != std::string::npos && line.find(' ') == std::string::npos) {
      out.store[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
      continue;
    }
    out.log.push_back(line);
  }
  return out;
}

// The stage-select screen against the current stage k, and its stars and total.
void ExpectSelectScreen(const Dump& d, int k, const std::map<int, int>& stars,
                        const std::string& total) {
  for (int n = 1; n <= 50; ++n) {
    std::string btn = "stageBtn" + std::to_string(n);
    EXPECT_TRUE(d.has(btn, n <= k ? "interactable=true" : "interactable=false")) << d.at(btn);
    EXPECT_TRUE(d.has(btn, n == k ? "outline=(10,-10)" : "outline=(1,-1)")) << d.at(btn);
    EXPECT_TRUE(d.has(btn, n == k ? "anim=playing" : "anim=stopped")) << d.at(btn);
    if (n >= 2) {
      std::string lock = "stagelock" + std::to_string(n);
      EXPECT_EQ(d.hidden(lock), n <= k) << d.at(lock);
    }
    int shown = stars.count(n) ? stars.at(n) : 0;
    for (int s = 1; s <= 3; ++s) {
      std::string img = "StagrImg" + std::to_string(3 * n - 3 + s);
      EXPECT_EQ(d.hidden(img), s > shown) << d.at(img);
    }
  }
  EXPECT_TRUE(d.has("StarPoint", "text=\"" + total + "\"")) << d.at("StarPoint");
}

// Stage 3 from its start: walk into the pit, then steer the throws of the four bounce pads
// past the three stars up to the goal. Each pair is the frame of the stage (0 = the frame that
// builds it) at which a control is pressed; it is released on the next frame.
const std::vector<std::pair<int, std::string>> kStage3Clear = {
    {49, "MoveRightButton"}, {115, "MoveLeftButton"},  {140, "MoveRightButton"},
    {213, "MoveStopButton"}, {337, "MoveLeftButton"},  {387, "MoveStopButton"},
    {486, "MoveStopButton"}, {582, "MoveRightButton"}, {651, "MoveLeftButton"},
};

std::string Script() {
  std::string s =
      "frames 2\n"  // the consent scene finds the consent and loads the main menu
      "wait 1\n"    // the menu's ads load
      "dump\n"
      "click StageBtn3\n";
  int frame = 0;
  for (auto& [at, control] : kStage3Clear) {
    if (at > frame) s += "frames " + std::to_string(at - frame) + "\n";
    s += "tap " + control + "\n";
    frame = at + 2;
  }
  s += "frames 40\n"  // the last throw reaches the goal
       "dump\n"
       "click GoHome\n"
       "frames 1\n"
       "dump\n"
       "dump-store\n";
  return s;
}

TEST(MainMenuScenario, FirstClearOfStageThreeFromTheMenuAndBack) {
  GameProcess game("main_menu_test");
  {
    auto s = engine::SettingsStore::OpenFile(game.store(), [](const std::string&) {});
    s->SetInt("AgreeSceneCheck", 1);
    s->SetInt("StageSwich1", 1);
    s->SetInt("StageSwich2", 1);
    s->SetInt("StagePoint1", 150);
    s->SetInt("StagePoint2", 100);
    s->Save();
  }
  GameProcess::Result run = game.Play("--headless --language English", Script());
  ASSERT_EQ(run.exitCode, 0);
  Output out = Parse(run.output);
  ASSERT_EQ(out.dumps.size(), 3u);
  const Dump& menu = out.dumps[0];
  const Dump& stage = out.dumps[1];
  const Dump& back = out.dumps[2];

  // 1. The consent is stored: straight on to the main menu.
  ASSERT_FALSE(out.log.empty());
  EXPECT_EQ(out.log[0], "동의를 했습니다.");
  EXPECT_EQ(menu.header, "scene=MainScenen index=51 time_scale=1");
  auto logged = [&](const std::string& line) {
    return std::count(out.log.begin(), out.log.end(), line);
  };
  EXPECT_EQ(logged("[platform] ad SDK initialised: " + std::string(game::BuildSettings::kAdAppId)),
            2);
  EXPECT_EQ(logged("HandleAdLoaded event received"), 1);
  EXPECT_EQ(logged("HandleRewardedAdLoaded event received"), 1);
  EXPECT_EQ(logged("[platform] smart banner shown at the top: " +
                   std::string(game::BuildSettings::kBannerUnitId)),
            1);

  // 2. The menu texts.
  {
    EXPECT_TRUE(menu.carries("MainLocal"));
    EXPECT_EQ(logged("영어"), 2);  // at both starts of the menu, as the SDK's start
    EXPECT_FALSE(menu.has("GameTitleText", "text=\"\""));
  }

  // 3. Stages 1 and 2 cleared: stage 3 is current; 150 + 100 points make 5 stars.
  ExpectSelectScreen(menu, 3, {{1, 3}, {2, 2}}, "5");
  EXPECT_EQ(menu.count("AD"), 1);
  EXPECT_TRUE(menu.has("AD", "{AdmobTop}"));

  // 4 to 7. Stage 3 is loaded by name and played to the goal: three stars, the clear panel,
  // the time scale at 0, the new best stored, the banner holder still there.
  EXPECT_EQ(stage.header, "scene=Stage3 index=3 time_scale=0");
  EXPECT_FALSE(stage.hidden("ClearPannel")) << stage.at("ClearPannel");
  EXPECT_TRUE(stage.has("GameTimerText", "text=\"")) << stage.at("GameTimerText");
  EXPECT_TRUE(stage.has("scoreText", "text=\"150\"")) << stage.at("scoreText");
  EXPECT_EQ(stage.count("AD"), 1);
  EXPECT_EQ(logged("스테이지 클리어 포인트는?150"), 1);

  // 8. Home: the menu at the time scale the stage left, with stage 4 now current.
  EXPECT_EQ(back.header, "scene=MainScenen index=51 time_scale=0");
  ExpectSelectScreen(back, 4, {{1, 3}, {2, 2}, {3, 3}}, "8");
  EXPECT_EQ(back.count("AD"), 1);

  EXPECT_EQ(out.store["StagePoint3"], 150);
  EXPECT_EQ(out.store["StageSwich3"], 1);
  for (int n = 1; n <= 50; ++n) {
    std::string key = "StageSwich" + std::to_string(n);
    ASSERT_TRUE(out.store.count(key)) << key;
    EXPECT_EQ(out.store[key], n <= 3 ? 1 : 0) << key;
  }
  EXPECT_EQ(out.store["BannerCount"], 0);
  EXPECT_EQ(out.store["BannerCounts"], 0);
  for (const std::string& line : out.log)
    EXPECT_EQ(line.rfind("ERROR", 0), std::string::npos) << line;
}

// On Android the back key opens the quit dialog over the reward panel it was pressed on, and the
// dialog's OK is what the press reaches.
TEST(MainMenuScenario, BackKeyOverARewardPanelOpensAQuitDialogThatTakesThePress) {
  GameProcess game("main_menu_quit");
  const std::string script =
      "frames 2\n"
      "click agreeBtn1\n"
      "click agreeBtn2\n"
      "frames 3\n"
      "wait 1\n"
      "click RewardBtn\n"  // the rewarded ad and reward panel 1
      "wait 5.5\n"         // the ad takes the back key until it closes
      "key escape down\n"
      "key escape up\n"
      "click MainQuitPannelOk\n"
      "frames 2\n";
  GameProcess::Result run = game.Play("--headless --platform android", script);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const size_t shown = run.output.find("[platform] rewarded ad shown");
  ASSERT_NE(shown, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[platform] quit\n", shown), std::string::npos) << run.output;
}

}  // namespace
