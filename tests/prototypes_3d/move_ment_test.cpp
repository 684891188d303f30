/*
 * Walks a character with the arrow keys in front of a pitched camera and checks its speed,
 * direction, turning, sinking and animator flags. Each test first calls Build, which replaces the
 * whole engine, then runs a couple of frames so that the ground contact is known before keys are
 * pressed. Keys go through the engine's input queue, and the results are read back from the
 * walker's transform, animator and speed.
 */
#include "prototypes_3d/move_ment.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/physics3d.h"
#include "platform/rendering.h"
#include "platform/transform.h"
#include "tests/prototypes_3d/scene_fixture.h"

namespace {

using engine::KeyCode;
using engine::MathUtil;

// Must equal the default frame time of Load, which Build relies on; the distances per frame are
// worked out from it.
constexpr float kFrame = 1.0f / 60.0f;

class MoveMentTest : public SceneFixture {
 protected:
  // cameraPitch: 90 looks straight down, 0 looks level. onGround: the walker stands on a floor.
  void Build(float cameraPitch, bool onGround) {
    Load([cameraPitch, onGround](engine::Scene& s) {
      auto& cam = s.CreateObject("MainCamera");
      cam.tag = "MainCamera";
      cam.transform().SetRotation(MathUtil::Euler(cameraPitch, 0, 0));
      cam.AddComponent<engine::Camera>();
      if (onGround) {
        auto& ground = s.CreateObject("Ground");
        // The box is 1 thick and centred at -0.5, so its top lies at y = 0, where the walker
        // starts.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().size = {100, 1, 100};
      }
      auto& w = s.CreateObject("Walker");
      w.transform().SetPosition({0, onGround ? 0.0f : 50.0f, 0});
      // Raises the collider one unit above the object's origin, so the origin rests at floor
      // height.
      w.AddComponent<engine::CharacterController>().center = {0, 1, 0};
      w.AddComponent<engine::Animator>();
      w.AddComponent<MoveMent>();
    });
  }
  engine::Transform& T() { return Find("Walker")->transform(); }
  MoveMent& Walker() { return *Find("Walker")->GetComponent<MoveMent>(); }
  engine::Animator& Anim() { return *Find("Walker")->GetComponent<engine::Animator>(); }
  // Runs one frame itself, so a check straight after it already sees one frame of the new key
  // state.
  void Key(KeyCode k, bool down) {
    Input([k, down](engine::InputState& in) { down ? in.Press(k) : in.Release(k); });
  }
};

TEST_F(MoveMentTest, StandingStillLeavesTheAnimatorAndTheTurnAlone) {
  Build(60, true);
  Frames(2);
  ASSERT_TRUE(Find("Walker")->GetComponent<engine::CharacterController>()->isGrounded());
  // What the last move set stands: stopping on the ground leaves "Run" as it was.
  Anim().SetBool("Run", true);
  // Run true and Eat false are the reverse of what a frame in the air without input sets, so a
  // write while standing would show.
  Anim().SetBool("Eat", false);
  glm::quat facing = T().rotation();
  glm::vec3 at = T().position();
  Frames(30);
  EXPECT_TRUE(Anim().GetBool("Run"));
  EXPECT_FALSE(Anim().GetBool("Eat"));
  EXPECT_EQ(T().rotation(), facing);
  EXPECT_EQ(T().position(), at);
  EXPECT_EQ(Walker().current_speed(), 0.0f);
}

TEST_F(MoveMentTest, BothAxesEaseTowardTheUnclampedLengthAndReleaseStopsAtOnce) {
  Build(90, true);
  Frames(2);
  Key(KeyCode::RightArrow, true);
  Key(KeyCode::UpArrow, true);
  Frames(300);
  // Both axes at 1 make a vector of length 1.414, giving 0.3 * 1.414 = 0.424 instead of a speed
  // capped at 0.3.
  const float target = 0.3f * std::sqrt(2.0f);
  EXPECT_NEAR(Walker().current_speed(), target, 1e-4f);
  // The direction of travel has length 1: a frame covers the speed times the frame time.
  glm::vec3 before = T().position();
  Frames(1);
  EXPECT_NEAR(glm::length(T().position() - before), Walker().current_speed() * kFrame, 1e-5f);
  EXPECT_TRUE(Anim().GetBool("Run"));

  Key(KeyCode::RightArrow, false);
  Key(KeyCode::UpArrow, false);
  // Taken after the second release: during the frame of the first one the up key is still held and
  // the walker still moves.
  before = T().position();
  Frames(3);
  EXPECT_EQ(T().position(), before);
  // The speed decays over about half a second, so input that comes back soon starts from it.
  float left = Walker().current_speed();
  EXPECT_GT(left, 0.1f);
  EXPECT_LT(left, target);
  Key(KeyCode::RightArrow, true);
  EXPECT_GT(glm::length(T().position() - before), 0.0f);
  EXPECT_GT(Walker().current_speed(), 0.05f);
}

struct CameraCase {
  const char* name;
  float pitch;
  KeyCode key;
  glm::vec3 direction;  // where the key walks, zero for nowhere
};

TEST_F(MoveMentTest, AxesFollowTheCameraLaidFlat) {
  // The vertical axis follows the camera's up direction laid on the floor. Looking straight down,
  // up is world +z; at 60 degrees it still has a +z part, so the down key walks along -z; looking
  // level, it points straight up and nothing is left once flattened.
  const CameraCase cases[] = {
      {"down, vertical axis", 90, KeyCode::UpArrow, {0, 0, 1}},
      {"down, horizontal axis", 90, KeyCode::LeftArrow, {-1, 0, 0}},
      {"tilted, vertical axis", 60, KeyCode::DownArrow, {0, 0, -1}},
      {"level, vertical axis", 0, KeyCode::UpArrow, {0, 0, 0}},
      {"level, horizontal axis", 0, KeyCode::RightArrow, {1, 0, 0}},
  };
  for (const CameraCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scene for each case puts the walker back at x = z = 0 with no key held, so its
    // position is also its displacement.
    Build(c.pitch, true);
    Frames(2);
    Key(c.key, true);
    Frames(60);
    glm::vec3 moved = T().position();
    moved.y = 0.0f;
    if (c.direction == glm::vec3(0.0f)) {
      EXPECT_EQ(moved, glm::vec3(0.0f));
    } else {
      EXPECT_GT(glm::dot(moved, c.direction), 0.01f);
      // Taking away the part along the expected direction leaves the sideways drift, which must be
      // zero.
      EXPECT_NEAR(glm::length(moved - glm::dot(moved, c.direction) * c.direction), 0.0f, 1e-4f);
    }
  }
}

TEST_F(MoveMentTest, OffTheGroundItSinksAtAConstantRateAndTheLastAnimatorValuesStand) {
  Build(90, false);
  Frames(2);
  float y = T().position().y;
  Frames(1);
  // 3 units a second over 1/60 s is 0.05 a frame. The same drop in the next frame shows that the
  // fall does not accelerate.
  EXPECT_NEAR(y - T().position().y, 3.0f * kFrame, 1e-4f);
  EXPECT_FALSE(Anim().GetBool("Run"));
  EXPECT_TRUE(Anim().GetBool("Eat"));
  y = T().position().y;
  Frames(1);
  EXPECT_NEAR(y - T().position().y, 3.0f * kFrame, 1e-4f);

  Key(KeyCode::UpArrow, true);
  EXPECT_TRUE(Anim().GetBool("Run"));
  EXPECT_FALSE(Anim().GetBool("Eat"));
}

TEST_F(MoveMentTest, EachFrameTurnsHalfWayTowardTheTravel) {
  Build(90, true);
  Frames(2);
  Key(KeyCode::RightArrow, true);
  // Facing +z, travelling +x: 90 degrees to go.
  glm::quat goal = MathUtil::LookRotation({1, 0, 0});
  // The frame run by Key has already made the first half turn, 90 to 45 degrees; the next one
  // halves that to 22.5.
  EXPECT_NEAR(MathUtil::Angle(T().rotation(), goal), 45.0f, 0.01f);
  Frames(1);
  EXPECT_NEAR(MathUtil::Angle(T().rotation(), goal), 22.5f, 0.01f);
}

TEST_F(MoveMentTest, SinksOntoTheGroundAndStaysThere) {
  Build(90, true);
  // At 0.05 a frame the 0.2 drop takes about four frames; the rest of the 30 show that it does not
  // sink further.
  T().SetPosition({0, 0.2f, 0});
  Frames(30);
  EXPECT_NEAR(T().position().y, 0.0f, 1e-4f);
  EXPECT_TRUE(Find("Walker")->GetComponent<engine::CharacterController>()->isGrounded());
}

}  // namespace
