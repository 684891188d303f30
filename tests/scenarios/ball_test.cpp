// Clears the jumping-ball stages through the game's command line, with only the stage's own
// controls.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenarios/game_process.h"

namespace {

// Runs the game on a script in a fresh store and gives what it printed.
GameProcess::Result Play(const std::string& scene, const std::string& script) {
  GameProcess game("star-ball");
  return game.Play("--headless --scene " + scene, script);
}

bool HasLine(const std::string& out, const std::string& line) {
  return out.find("\n" + line + "\n") != std::string::npos || out.rfind(line + "\n", 0) == 0;
}

// The player's road: left to the red key and up beside the first pad, onto it, then over the
// pads to the right, the left and the right again, tapping stop above each; the keys wait in the
// bounces and the goal above the last pad.
const char* kClearRoad = R"(frames 2
tap LeftButton
frames 72
tap StopButton
frames 18
tap RightButton
frames 35
tap StopButton
frames 65
tap RightButton
frames 65
tap StopButton
frames 171
tap LeftButton
frames 58
tap StopButton
frames 168
tap RightButton
frames 58
tap StopButton
frames 60
dump
dump-store
)";

TEST(BallScenario, KeysOpenTheWayAndTheGoalClearsTheStageWithThreeStars) {
  for (int stage : {4, 9}) {
    SCOPED_TRACE(stage);
    const std::string n = std::to_string(stage);
    GameProcess::Result r = Play("Stage" + n, kClearRoad);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(HasLine(r.output, "스테이지 클리어 포인트는?150")) << r.output;
    EXPECT_NE(r.output.find("scene=Stage" + n + " index=" + n + " time_scale=0\n"),
              std::string::npos);
    EXPECT_NE(r.output.find("    ClearPannel {Image}"), std::string::npos);
    EXPECT_NE(r.output.find("scoreText {Text} rect=(284,1585,100,70) text=\"150\""),
              std::string::npos);
    // Every key, its group and every star are gone; the tiles and the other level objects stay.
    for (const char* gone :
         {"RedKey", "BlueKey", "Key", "BlackKey", "RedBox", "BlueBox", "BlackBox", "SecretBox1",
          "SecretBox2", "SecretBox3", "SecretBox4", "SecretBox5", "Star1", "Star2", "Star3"}) {
      EXPECT_EQ(r.output.find(std::string("\n  ") + gone + " "), std::string::npos) << gone;
    }
    for (const char* kept : {"WhiteTile1", "WhiteTile2", "DelBox", "FlyItem", "Goal"}) {
      EXPECT_NE(r.output.find(std::string("\n  ") + kept + " "), std::string::npos) << kept;
    }
    EXPECT_TRUE(HasLine(r.output, "StagePoint" + n + "=150"));
    EXPECT_TRUE(HasLine(r.output, "StageSwich" + n + "=1"));
  }
}

TEST(BallScenario, StandingStillTheBallOnlyBouncesOnTheFloor) {
  GameProcess::Result r = Play("Stage4", "wait 5\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("scene=Stage4 index=4 time_scale=1\n"), std::string::npos);
  EXPECT_NE(r.output.find("\n  RedKey tag=RedKey "), std::string::npos);
  EXPECT_NE(r.output.find("\n  SecretBox1 "), std::string::npos);
  EXPECT_NE(r.output.find("    ClearPannel [hidden]"), std::string::npos);
}

}  // namespace
