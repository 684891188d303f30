// Drives the 3D prototype scene through the game's command line: the joystick and its mover,
// the walker into the cube and the tap button up to the cube's removal.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/game_process.h"

namespace {

GameProcess::Result Play(const std::string& script) {
  GameProcess game("star-proto");
  return game.Play("--headless --scene Prototype3D", script);
}

// The dumps of a run, in order.
std::vector<std::string> Dumps(const std::string& out) {
  std::vector<std::string> dumps;
  size_t at = 0;
  while ((at = out.find("scene=", at)) != std::string::npos) {
    size_t end = out.find("end of dump\n", at);
    dumps.push_back(out.substr(at, end - at));
    at = end;
  }
  return dumps;
}

// The dump line of a top-level or nested object.
std::string LineOf(const std::string& dump, const std::string& name) {
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) {
    size_t s = line.find_first_not_of(' ');
    if (s != std::string::npos && line.compare(s, name.size() + 1, name + " ") == 0) return line;
  }
  return "";
}

float MoverX(const std::string& dump) {
  std::smatch m;
  std::string line = LineOf(dump, "Mover");
  if (!std::regex_search(line, m, std::regex(R"(position=\(([-0-9.]+),)"))) return -99;
  return std::stof(m[1]);
}

TEST(PrototypeScenario, JoystickSteersTheMoverAndTheCubeGoesAtThreeThousand) {
  std::string script =
      "frames 5\n"
      "dump\n"
      // The pad covers x 720..1020, y 80..380: its centre, then the middle of its right edge.
      "press 870 230\n"
      "move 1020 230\n"
      "frames 30\n"
      "dump\n"
      "release 1020 230\n"
      "frames 5\n"
      "dump\n"
      "key up down\n"
      "wait 4\n"
      "key up up\n"
      "dump\n";
  for (int i = 0; i < 60; ++i) script += "tap TouchBtn\n";
  script += "dump\n";
  script += "key right down\nwait 4\nkey right up\ndump\n";
  GameProcess::Result r = Play(script);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto d = Dumps(r.output);
  ASSERT_EQ(d.size(), 6u) << r.output;

  // At the start: the walker has settled, the button waits hidden, the stick is at rest.
  EXPECT_NE(LineOf(d[0], "Walker").find("grounded=true"), std::string::npos) << d[0];
  EXPECT_NE(LineOf(d[0], "TouchBtn").find("[hidden]"), std::string::npos);
  EXPECT_NE(LineOf(d[0], "JoystickPad").find("input=(0,0)"), std::string::npos);
  EXPECT_NE(LineOf(d[0], "JoystickKnob").find("rect=(810,170,120,120)"), std::string::npos);
  EXPECT_NE(LineOf(d[0], "SonBall"), "");
  float startX = MoverX(d[0]);
  EXPECT_FLOAT_EQ(startX, -3.0f);

  // Dragged to the right edge: full right, the knob a third of the pad over, the mover moving.
  EXPECT_NE(LineOf(d[1], "JoystickPad").find("input=(1,0)"), std::string::npos) << d[1];
  EXPECT_NE(LineOf(d[1], "JoystickKnob").find("rect=(910,170,120,120)"), std::string::npos);
  float draggedX = MoverX(d[1]);
  EXPECT_NEAR(draggedX - startX, 1.5f * 31 / 60, 0.05f);
  // Released: the stick and the knob are back, and the mover stands.
  EXPECT_NE(LineOf(d[2], "JoystickPad").find("input=(0,0)"), std::string::npos);
  EXPECT_NE(LineOf(d[2], "JoystickKnob").find("rect=(810,170,120,120)"), std::string::npos);
  EXPECT_EQ(MoverX(d[3]), MoverX(d[2]));

  // The ball that fell onto the goal pad has removed itself; the walker ran into the cube.
  EXPECT_EQ(LineOf(d[2], "SonBall"), "");
  EXPECT_EQ(LineOf(d[3], "TouchBtn").find("[hidden]"), std::string::npos) << d[3];
  EXPECT_NE(LineOf(d[3], "Walker").find("Eat=false Run=true"), std::string::npos);

  // Sixty taps: +3000, and the cube is gone.
  EXPECT_NE(LineOf(d[4], "BtnScore").find("text=\"+3000\""), std::string::npos) << d[4];
  EXPECT_EQ(LineOf(d[4], "TouchBtnText1").find("[hidden]"), std::string::npos);
  EXPECT_EQ(LineOf(d[4], "BigCube"), "");
  EXPECT_NE(LineOf(d[3], "BigCube"), "");

  // Walking right into the map tile removes it; the jump block on the left stays.
  EXPECT_NE(LineOf(d[4], "MapTile"), "");
  EXPECT_EQ(LineOf(d[5], "MapTile"), "");
  EXPECT_NE(LineOf(d[5], "JumpBlock"), "");

  // The cube logs each press of the primary button, and the demonstration reader its rows.
  EXPECT_NE(r.output.find("left mousebutton down\n"), std::string::npos);
  EXPECT_NE(r.output.find("left mousebutton up\n"), std::string::npos);
}

}  // namespace
