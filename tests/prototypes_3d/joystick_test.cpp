/*
 * Checks an on-screen stick and the mover that reads it, both fed by real pointer events. A press
 * or drag on the pad sets the stick's two values and shifts the knob; a release puts both back to
 * zero. The mover takes only the direction from the stick, so its speed does not depend on how far
 * the knob is pushed. Distances are counted in fixed steps, which works because SetUp makes a
 * frame as long as one step.
 */
#include "prototypes_3d/joystick.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math.h"
#include "platform/transform.h"
#include "platform/ui.h"
#include "prototypes_3d/player_controller_script.h"
#include "tests/prototypes_3d/scene_fixture.h"

namespace {

using engine::RectTransform;

// The 300 x 300 pad, pivot at its lower right on screen (840, 200): it covers x 540..840 and
// y 200..500, its centre at (690, 350).
constexpr glm::vec2 kCentre{690, 350};
// Shared by SetUp and the expected distances, so the two cannot drift apart.
constexpr float kMoveSpeed = 2.0f;

class JoystickTest : public SceneFixture {
 protected:
  void SetUp() override {
    // One fixed step a frame, so each frame moves the mover by exactly one step.
    Load(
        [](engine::Scene& s) {
          auto& canvas = engine::CreateCanvas(s, "Canvas");
          auto& pad = s.CreateUIObject("JoystickPad", &canvas.transform());
          auto& padRect = static_cast<RectTransform&>(pad.transform());
          padRect.pivot = {1, 0};
          padRect.sizeDelta = {300, 300};
          // Local position counts from the canvas centre (540, 960): 540 + 300 = 840 and 960 - 760
          // = 200, the pivot's place on screen.
          padRect.SetLocalPosition({300, -760, 0});
          pad.AddComponent<engine::Image>();
          auto& stick = pad.AddComponent<Joystick>();
          auto& knob = s.CreateUIObject("JoystickKnob", &pad.transform());
          auto& knobRect = static_cast<RectTransform&>(knob.transform());
          knobRect.sizeDelta = {120, 120};
          knobRect.SetAnchoredPosition({0, 0});
          knob.AddComponent<engine::Image>();

          auto& mover = s.CreateObject("Mover");
          // With this turn the object's own axes differ from the world's, so movement along world
          // axes would fail the checks.
          mover.transform().SetRotation(engine::MathUtil::Euler(0, 90, 0));
          auto& pcs = mover.AddComponent<PlayerControllerScript>();
          pcs.joystick = stick;
          pcs.MoveSpeed = kMoveSpeed;
        },
        engine::Time::fixedDeltaTime);
  }
  Joystick& Stick() { return *Find("JoystickPad")->GetComponent<Joystick>(); }
  glm::vec2 Knob() {
    return static_cast<RectTransform&>(Find("JoystickKnob")->transform()).anchoredPosition();
  }
  PlayerControllerScript& Mover() { return *Find("Mover")->GetComponent<PlayerControllerScript>(); }
  glm::vec3 MoverAt() { return Find("Mover")->transform().position(); }
};

// One drag: the pointer's end point, then the stick values and knob offset expected there. The
// stick is the offset from the centre divided by 150, half the pad, and cut to length 1 if longer;
// the knob sits at 100 times the stick. For (840, 350) the offset 150 gives 1 and a knob at 100.
struct DragCase {
  const char* name;
  glm::vec2 to;
  glm::vec2 stick;
  glm::vec2 knob;
};

TEST_F(JoystickTest, DragMapsThePadOntoTheStickAndTheKnob) {
  // The corner gives (1, 1), of length 1.414, which is cut to 0.7071 on each axis.
  const float h = std::sqrt(0.5f);
  const DragCase cases[] = {
      {"centre", kCentre, {0, 0}, {0, 0}},
      {"right edge middle", {840, 350}, {1, 0}, {100, 0}},
      {"left edge middle", {540, 350}, {-1, 0}, {-100, 0}},
      {"top edge middle", {690, 500}, {0, 1}, {0, 100}},
      {"upper right corner", {840, 500}, {h, h}, {100 * h, 100 * h}},
      // Far outside: (4, 5.33) before it is cut to length 1.
      {"far outside", {1290, 1150}, {0.6f, 0.8f}, {60, 80}},
      {"tiny deflection", {691.5f, 350}, {0.01f, 0}, {1, 0}},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    Press(kCentre);
    MoveTo(c.to);
    EXPECT_NEAR(Stick().GetHorizontalValue(), c.stick.x, 1e-4f);
    EXPECT_NEAR(Stick().GetVerticalValue(), c.stick.y, 1e-4f);
    EXPECT_NEAR(Knob().x, c.knob.x, 1e-2f);
    EXPECT_NEAR(Knob().y, c.knob.y, 1e-2f);
    Release(c.to);
    // Compared exactly, since a release resets to zero rather than easing back, even when it
    // happens outside the pad.
    EXPECT_EQ(Stick().GetHorizontalValue(), 0.0f);
    EXPECT_EQ(Stick().GetVerticalValue(), 0.0f);
    EXPECT_EQ(Knob(), glm::vec2(0, 0));
  }
}

TEST_F(JoystickTest, PointerDownAloneSetsTheStick) {
  Press({840, 350});
  EXPECT_NEAR(Stick().GetHorizontalValue(), 1.0f, 1e-5f);
  EXPECT_NEAR(Knob().x, 100.0f, 1e-3f);
}

TEST_F(JoystickTest, MoverSlidesAlongItsOwnAxesAtFullSpeedWhateverTheDeflection) {
  Press(kCentre);
  Frames(5);
  EXPECT_EQ(Mover().moveVector(), glm::vec3(0.0f));
  EXPECT_EQ(MoverAt(), glm::vec3(0.0f));

  // A tiny deflection to the right: the object's own +x, which the 90-degree turn points along
  // world -z.
  MoveTo({691.5f, 350});
  // Sampled after the drag's own frame, so exactly ten steps are measured. The stick reads only
  // 0.01 here, yet the distance expected is that of full speed.
  glm::vec3 from = MoverAt();
  Frames(10);
  glm::vec3 moved = MoverAt() - from;
  EXPECT_NEAR(moved.z, -10 * kMoveSpeed * engine::Time::fixedDeltaTime, 1e-4f);
  EXPECT_NEAR(moved.x, 0.0f, 1e-4f);

  // Up on the stick: the object's own +z, world +x.
  MoveTo({690, 500});
  // One extra frame lets the mover pick up the new direction before the start point is taken; a
  // step along the old axis would spoil the sum.
  Frames(1);
  from = MoverAt();
  Frames(10);
  moved = MoverAt() - from;
  EXPECT_NEAR(moved.x, 10 * kMoveSpeed * engine::Time::fixedDeltaTime, 1e-4f);

  // Released: the next frame's read stops it.
  Release({100, 100});
  Frames(1);
  from = MoverAt();
  Frames(10);
  EXPECT_EQ(MoverAt(), from);
}

TEST_F(JoystickTest, MoverWithNoSpeedNeverMoves) {
  Mover().MoveSpeed = 0;
  // The corner gives a full deflection, so only the zero speed can keep the mover at the origin.
  Press({840, 500});
  Frames(20);
  EXPECT_EQ(MoverAt(), glm::vec3(0.0f));
}

}  // namespace
