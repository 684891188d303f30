/*
 * Drives a BigCube in a small scene built in code and checks it through contacts, taps, the mouse
 * button and frames. The scene holds the cube, a canvas with a button, a text object and a score,
 * and a second cube. Objects that the tests expect to appear start inactive, yet Find still
 * returns them by name. Since input helpers run a frame themselves, an expectation placed right
 * after one sees the result of that same frame.
 */
#include "prototypes_3d/big_cube.h"

#include <gtest/gtest.h>

#include "platform/physics3d.h"
#include "platform/transform.h"
#include "platform/ui.h"
#include "tests/prototypes_3d/scene_fixture.h"

namespace {

class BigCubeTest : public SceneFixture {
 protected:
  void SetUp() override {
    Load([](engine::Scene& s) {
      auto& cube = s.CreateObject("Cube");
      cube.AddComponent<engine::BoxCollider>();
      auto& big = cube.AddComponent<BigCube>();
      auto& red = s.CreateObject("RedCube");
      red.SetActive(false);
      auto& canvas = engine::CreateCanvas(s, "Canvas");
      auto& button = s.CreateUIObject("TouchBtn", &canvas.transform());
      // Counted from the canvas centre at (540, 960), so the button lies at (540, 1260), where the
      // last tap of the sixty lands.
      button.transform().SetLocalPosition({0, 300, 0});
      button.AddComponent<engine::Image>();
      button.AddComponent<engine::Button>().AddListener(big, "TouchBtnClick");
      button.SetActive(false);
      auto& shown = s.CreateUIObject("TouchBtnText1", &canvas.transform());
      shown.SetActive(false);
      auto& score = s.CreateUIObject("BtnScore", &canvas.transform());
      big.TouchBtn = button;
      big.TouchBtnText1 = shown;
      big.BtnScore = score.AddComponent<engine::Text>();
      big.RedCube = red;
    });
  }
  BigCube& Cube() { return *Find("Cube")->GetComponent<BigCube>(); }
  // A body tagged tag that slides into the cube from its left.
  void RunIn(const std::string& tag) {
    auto& s = *const_cast<engine::Scene*>(engine_->activeScene());
    auto& p = s.CreateObject("Runner" + tag);
    p.tag = tag;
    p.transform().SetPosition({-3, 0, 0});
    p.AddComponent<engine::SphereCollider>();
    auto& body = p.AddComponent<engine::Rigidbody>();
    body.useGravity = false;
    body.velocity = {5, 0, 0};
    // 40 frames of 1/60 s at 5 units a second cover about 3.3 units, enough for the 3 units to the
    // cube's centre.
    Frames(40);
    engine::DestroyImmediate(p);
  }
};

TEST_F(BigCubeTest, OnlyThePlayerShowsTheTapButton) {
  // The tags that must not match go first: a hit by "Player" leaves the button active, and later
  // checks for a hidden one would fail.
  for (const char* tag : {"", "player", "Enemy"}) {
    RunIn(tag);
    EXPECT_FALSE(Find("TouchBtn")->activeSelf()) << tag;
  }
  RunIn("Player");
  EXPECT_TRUE(Find("TouchBtn")->activeSelf());
}

TEST_F(BigCubeTest, SixtiethTapMakesThreeThousandAndTheCubeGoes) {
  Find("TouchBtn")->SetActive(true);
  // Each tap adds 50, so 59 taps give 2950 and the cube must still be there.
  for (int i = 0; i < 59; ++i) Cube().CallHandler("TouchBtnClick");
  Frames(1);
  ASSERT_NE(Find("Cube"), nullptr);
  EXPECT_TRUE(Find("TouchBtnText1")->activeSelf());
  // The last tap goes through the button itself.
  Press({540, 1260});
  Release({540, 1260});
  EXPECT_EQ(Find("BtnScore")->GetComponent<engine::Text>()->text, "+3000");
  EXPECT_EQ(Find("Cube"), nullptr);
}

TEST_F(BigCubeTest, ScoreThatStepsPastThreeThousandKeepsTheCube) {
  // From 25 the sum goes 2975, 3025 and so on to 25 + 100 * 50 = 5025, never equal to 3000.
  Cube().BtnScoreint = 25;
  for (int i = 0; i < 100; ++i) {
    Cube().CallHandler("TouchBtnClick");
    Frames(1);
  }
  ASSERT_NE(Find("Cube"), nullptr);
  EXPECT_EQ(Find("BtnScore")->GetComponent<engine::Text>()->text, "+5025");
}

TEST_F(BigCubeTest, MouseButtonShowsAndHidesTheRedCubeWithItsLines) {
  Press({10, 10});
  EXPECT_TRUE(Find("RedCube")->activeSelf());
  Frames(1);
  EXPECT_FALSE(Find("RedCube")->activeSelf());
  Release({10, 10});
  EXPECT_FALSE(Find("RedCube")->activeSelf());
  // The press frame logs the held line before the down line, the next frame only the held line,
  // the release frame only the up line.
  EXPECT_EQ(Logged(), (std::vector<std::string>{"left mousebutton", "left mousebutton down",
                                                "left mousebutton", "left mousebutton up"}));
}

}  // namespace
