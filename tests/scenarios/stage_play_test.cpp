// Stage play through the game's command line: stage 1 played to its clear by the demo in
// game/demos, and the in-stage controls around it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "tests/scenarios/game_process.h"

namespace {

using GameRun = GameProcess::Result;

class StagePlayScenario : public ::testing::Test {
 protected:
  // Runs the game on this test's store; options go before the script.
  GameRun Run(const std::string& options) { return game_.Run("--headless " + options); }
  GameRun Play(const std::string& options, const std::string& script) {
    return game_.Play("--headless " + options, script);
  }
  static std::string Demo(const std::string& name) {
    return std::string(STAR_SOURCE_DIR) + "/game/demos/" + name;
  }

  GameProcess game_{"stage_play"};
};

std::vector<std::string> AllLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The log lines: neither dump nor store lines.
std::vector<std::string> LogLines(const std::string& out) {
  std::vector<std::string> log;
  for (auto& l : AllLines(out)) {
    if (l.rfind("  ", 0) == 0 || l.rfind("scene=", 0) == 0 || l == "end of dump") continue;
    if (l.rfind("StagePoint", 0) == 0 || l.rfind("StageSwich", 0) == 0) continue;
    if (l.rfind("SoundStateNumber=", 0) == 0 || l.rfind("AgreeSceneCheck=", 0) == 0) continue;
    log.push_back(l);
  }
  return log;
}

// The dump line of the named object, without its indent; empty when there is none.
std::string DumpLine(const std::string& out, const std::string& name) {
  for (auto& l : AllLines(out)) {
    size_t first = l.find_first_not_of(' ');
    if (first == std::string::npos || first == 0) continue;
    std::string rest = l.substr(first);
    if (rest == name || rest.rfind(name + " ", 0) == 0) return rest;
  }
  return "";
}

// The lines a stage writes as the player meets it: the landing on the idle slab at the start,
// then a "zz" for each frame the left button is held (each tap holds it for one).
std::vector<std::string> Touches(int heldFrames) {
  std::vector<std::string> lines = {"None Platform"};
  lines.insert(lines.end(), static_cast<size_t>(heldFrames), "zz");
  return lines;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

bool Has(const std::string& out, const std::string& text) {
  return out.find(text) != std::string::npos;
}

// The lines of a dump-store: KEY=VALUE, with no space anywhere.
std::vector<std::string> StoreLines(const std::string& out) {
  std::vector<std::string> store;
  for (auto& l : AllLines(out)) {
    if (l.find('=') != std::string::npos && l.find(' ') == std::string::npos) store.push_back(l);
  }
  return store;
}

TEST_F(StagePlayScenario, DemoClearsStageOneWithThreeStarsAndStoresTheProgress) {
  GameRun run = Run("--scene Stage1 --script " + Demo("stage1_clear.txt"));
  ASSERT_EQ(0, run.exitCode) << run.output;
  // Twelve taps on the move buttons.
  std::vector<std::string> want =
      Join({{"시작 사운드 상태 체크0"}, Touches(12), {"스테이지 클리어 포인트는?150", "1"}});
  EXPECT_EQ(want, LogLines(run.output));
  EXPECT_TRUE(Has(run.output, "scene=Stage1 index=1 time_scale=0\n"));
  EXPECT_EQ("ClearPannel {Image} rect=(0,0,1080,1920)", DumpLine(run.output, "ClearPannel"));
  EXPECT_TRUE(Has(DumpLine(run.output, "scoreText"), "text=\"150\""));
  for (const char* star : {"Star1", "Star2", "Star3"}) EXPECT_EQ("", DumpLine(run.output, star));
  EXPECT_TRUE(Has(run.output, "StagePoint1=150\n"));
  EXPECT_TRUE(Has(run.output, "StageSwich1=1\n"));
  for (int n = 2; n <= 50; ++n) {
    EXPECT_TRUE(Has(run.output, "StageSwich" + std::to_string(n) + "=0\n")) << n;
  }

  // The same play again: nothing beats the stored best, and stage 1 is no longer new.
  GameRun again = Run("--scene Stage1 --script " + Demo("stage1_clear.txt"));
  ASSERT_EQ(0, again.exitCode) << again.output;
  EXPECT_EQ(Join({{"시작 사운드 상태 체크0"}, Touches(12)}), LogLines(again.output));
  EXPECT_TRUE(Has(again.output, "StagePoint1=150\n"));
}

TEST_F(StagePlayScenario, HeadlessRunWithoutAScriptPlaysTheDemoFromTheConsentScreen) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);  // the second round starts with the consent stored
    GameRun run = Run("");
    ASSERT_EQ(0, run.exitCode) << run.output;
    EXPECT_TRUE(Has(run.output, "scene=Stage1 index=1 time_scale=0\n"));
    EXPECT_TRUE(Has(run.output, "scene=MainScenen index=51 time_scale=0\n"));
    // Cleared both times; only the first clear is a new best, and says so.
    EXPECT_EQ("ClearPannel {Image} rect=(0,0,1080,1920)", DumpLine(run.output, "ClearPannel"));
    EXPECT_EQ(round == 0, Has(run.output, "스테이지 클리어 포인트는?150\n"));
    EXPECT_FALSE(Has(run.output, "ERROR: "));
  }
}

TEST_F(StagePlayScenario, SoundSwitchedOffInOneStageIsOffInTheNext) {
  // Sound off first, then the demo's play to the clear, then on to the next stage.
  std::ifstream demo(Demo("stage1_clear.txt"));
  std::stringstream script;
  script << "frames 1\nclick SoundManagerOFF\n"
         << demo.rdbuf() << "click NextStage\nframes 2\ndump\n";
  GameRun run = Play("--scene Stage1", script.str());
  ASSERT_EQ(0, run.exitCode) << run.output;
  std::vector<std::string> want =
      Join({{"시작 사운드 상태 체크0", "None Platform", "zz", "사운드 켜기", " 사운드 상태 체크1"},
            std::vector<std::string>(12, "zz"),
            {"스테이지 클리어 포인트는?150", "1", "zz", "다음 스테이지", "시작 사운드 상태 체크1",
             "None Platform"}});
  EXPECT_EQ(want, LogLines(run.output));
  EXPECT_TRUE(Has(run.output, "scene=Stage2 index=2 time_scale=1\n"));
  EXPECT_TRUE(Has(run.output, "SoundStateNumber=1\n"));
  // The last dump is stage 2's.
  std::string stage2 = run.output.substr(run.output.rfind("scene=Stage2"));
  EXPECT_TRUE(Has(DumpLine(stage2, "audiomanager"), "muted=true"));
  EXPECT_TRUE(Has(DumpLine(stage2, "SoundON"), "[hidden]"));
  EXPECT_FALSE(Has(DumpLine(stage2, "SoundOFF"), "[hidden]"));
  EXPECT_TRUE(Has(DumpLine(stage2, "StageText"), "text=\"2\""));
}

TEST_F(StagePlayScenario, AndroidBackKeyOpensThePauseWithoutStoppingTheStage) {
  GameRun run = Play("--scene Stage3 --platform android",
                     "frames 2\n"
                     "key escape down\n"
                     "key escape up\n"
                     "dump\n"
                     "click MenuYesNoPanel\n"
                     "click GoHome\n"
                     "frames 2\n"
                     "dump\n");
  ASSERT_EQ(0, run.exitCode) << run.output;
  EXPECT_TRUE(Has(run.output, "scene=Stage3 index=3 time_scale=1\n"));
  EXPECT_EQ("StopPannel {Image} rect=(0,0,1080,1920)", DumpLine(run.output, "StopPannel"));
  EXPECT_TRUE(Has(run.output, "게임 종료\n"));
  EXPECT_TRUE(Has(run.output, "scene=MainScenen index=51 time_scale=1\n"));
}

TEST_F(StagePlayScenario, EnemyEndsTheStageAndRestartBeginsItAgain) {
  // A player who reached the stage has given the consent: the store listing shows that key,
  // and whatever the death adds.
  {
    auto store = engine::SettingsStore::OpenFile(game_.store(), nullptr);
    store->SetInt("AgreeSceneCheck", 1);
    store->Save();
  }
  // Into the pit's pad, then right on the way down: under the second pad, along the ground and
  // into the enemy by the right wall.
  GameRun run = Play("--scene Stage1",
                     "frames 1\n"
                     "tap MoveRightButton\n"
                     "frames 40\n"
                     "tap MoveStopButton\n"
                     "frames 80\n"
                     "tap MoveRightButton\n"
                     "wait 5\n"
                     "dump\n"
                     "dump-store\n"
                     "click Restart\n"
                     "frames 2\n"
                     "dump\n");
  ASSERT_EQ(0, run.exitCode) << run.output;
  EXPECT_EQ("DeadPlatformPannel {Image} rect=(0,0,1080,1920)",
            DumpLine(run.output, "DeadPlatformPannel"));
  EXPECT_TRUE(Has(run.output, "scene=Stage1 index=1 time_scale=0\n"));
  EXPECT_TRUE(Has(run.output, "scene=Stage1 index=1 time_scale=1\n"));
  // The death stores nothing: no stage is marked cleared, no score kept.
  EXPECT_EQ(std::vector<std::string>{"AgreeSceneCheck=1"}, StoreLines(run.output));
}

// The stage's small components in play: the player lands on the idle slab it starts on, and the
// left button held for a few frames writes one line each frame.
TEST_F(StagePlayScenario, IdleSlabAndTheHeldLeftButtonSpeak) {
  GameRun run = Play("--scene Stage2",
                     "frames 30\n"
                     "mouse down\n"
                     "frames 4\n"
                     "mouse up\n"
                     "frames 10\n");
  ASSERT_EQ(0, run.exitCode) << run.output;
  // The press frame and the four after it; the release frame no longer holds the button.
  EXPECT_EQ(Join({{"시작 사운드 상태 체크0"}, Touches(5)}), LogLines(run.output));
}

}  // namespace
