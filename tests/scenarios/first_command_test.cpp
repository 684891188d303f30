// A script's first command meets the start scene already built and its components started.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenarios/game_process.h"

namespace {

TEST(FirstCommandTest, StartSceneStandsBeforeTheFirstCommand) {
  GameProcess game("first_command");
  GameProcess::Result run = game.Play("--headless", "dump\nclick agreeBtn1\ndump\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.rfind("scene=Consent index=0 time_scale=1\n", 0), 0u) << run.output;
  // The click reached the first mark: it shows in the second dump.
  size_t second = run.output.find("scene=Consent", 1);
  ASSERT_NE(second, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\n      agree1 {Image}", second), std::string::npos) << run.output;
}

TEST(FirstCommandTest, PressInTheFirstFrameFindsTheJoystickStarted) {
  GameProcess game("first_command");
  // On the joystick pad, before any other frame has run.
  GameProcess::Result run =
      game.Play("--headless --scene Prototype3D", "press 870 230\nrelease 870 230\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("ERROR: "), std::string::npos) << run.output;
}

}  // namespace
