// The level objects' side of their contacts: bounce pads, stars, floors, money and debris.
#include <gtest/gtest.h>

#include <string>

#include "platform/physics2d.h"
#include "platform/transform.h"
#include "stage_play/bounce.h"
#include "stage_play/debris.h"
#include "stage_play/floor.h"
#include "stage_play/money_scr.h"
#include "stage_play/star_ctrl.h"
#include "tests/stage_play/stage_fixture.h"

namespace {

using ContactObjectsTest = stage_fixture::StageFixture;

// Makes a static box unless the caller adds a body. Friction is zero so that a contact leaves the
// sideways velocity alone, which the bounce test relies on.
engine::GameObject& Box(engine::Scene& s, const std::string& name, const std::string& tag,
                        glm::vec2 at, glm::vec2 size, bool trigger = false) {
  auto& go = s.CreateObject(name);
  go.tag = tag;
  go.transform().SetPosition({at.x, at.y, 0.0f});
  auto& box = go.AddComponent<engine::BoxCollider2D>();
  box.size = size;
  box.isTrigger = trigger;
  box.sharedMaterial.friction = 0.0f;
  return go;
}

// A floating body that starts just above a pad, moving at the given velocity: the contact
// begins in the first fixed step with exactly that velocity.
engine::Rigidbody2D& Mover(engine::Scene& s, const std::string& name, const std::string& tag,
                           glm::vec2 at, glm::vec2 velocity) {
  // Gravity is off and rotation frozen, so the velocity set here is the one the contact sees.
  auto& go = Box(s, name, tag, at, {0.8f, 0.8f});
  auto& rb = go.AddComponent<engine::Rigidbody2D>();
  rb.gravityScale = 0.0f;
  rb.freezeRotation = true;
  rb.velocity = velocity;
  return rb;
}

TEST_F(ContactObjectsTest, BounceReplacesTheVerticalVelocityOfAPlayerNotMovingUpward) {
  struct Case {
    const char* tag;
    float vy;
    float jump;  // 0: the default
    bool bounced;
  };
  // The limit is at zero: a player at 0 bounces, one rising at 0.5 keeps its speed. The sideways 2
  // must survive in all rows, and a jump of 0 in the table leaves JumpForce at its default, 3.5.
  for (Case k : {Case{"Player", -4.0f, 0, true}, Case{"Player", 0.0f, 0, true},
                 Case{"Player", 0.5f, 0, false}, Case{"Player", -4.0f, 6.0f, true},
                 Case{"Enemy", 0.0f, 0, false}}) {
    SCOPED_TRACE(testing::Message() << k.tag << " " << k.vy);
    StartAll(
        [k](engine::Scene& s) {
          auto& pad = Box(s, "Pad", "", {0, 0}, {2.0f, 0.4f});
          auto& b = pad.AddComponent<bounce>();
          if (k.jump > 0) b.JumpForce = k.jump;
          // Half heights add up to 0.2 + 0.4 = 0.6, so starting at 0.605 leaves a gap of 0.005
          // above the pad.
          Mover(s, "Ball", k.tag, {0.0f, 0.605f}, {2.0f, k.vy});
        },
        3);
    Frames(1);  // the first fixed step
    auto& rb = Get<engine::Rigidbody2D>("Ball");
    float want = k.bounced ? (k.jump > 0 ? k.jump : 3.5f) : k.vy;
    EXPECT_FLOAT_EQ(2.0f, rb.velocity.x);
    EXPECT_FLOAT_EQ(want, rb.velocity.y);
  }
}

TEST_F(ContactObjectsTest, PlayerWithoutABodyOnItsColliderIsNotBounced) {
  // The pad moves into a player that has no body at all, and into one whose body is on a parent.
  StartAll(
      [](engine::Scene& s) {
        // The player tag is on the collider's own object here, but there is no body to push. For
        // the rider below it is the other way round: body and tag are on the parent, the collider
        // on an untagged child.
        Box(s, "Statue", "Player", {-3.0f, 0.0f}, {0.8f, 0.8f});
        auto& pad1 = Mover(s, "Pad1", "", {-3.0f, 0.605f}, {0.0f, -1.0f});
        pad1.gameObject().AddComponent<bounce>();

        auto& parent = s.CreateObject("Rider");
        parent.tag = "Player";
        parent.transform().SetPosition({3.0f, 0.605f, 0.0f});
        auto& body = parent.AddComponent<engine::Rigidbody2D>();
        body.gravityScale = 0.0f;
        body.velocity = {0.0f, -1.0f};
        auto& child = Box(s, "RiderFeet", "", {3.0f, 0.605f}, {0.8f, 0.8f});
        child.transform().SetParent(&parent.transform());
        Box(s, "Pad2", "", {3.0f, 0.0f}, {2.0f, 0.4f}).AddComponent<bounce>();
      },
      3);
  Frames(1);
  // A bounce would set 3.5, so staying under 1 shows there was none while still allowing for what
  // the collision itself does to the speed.
  EXPECT_LT(Get<engine::Rigidbody2D>("Rider").velocity.y, 1.0f);
  EXPECT_LT(Get<engine::Rigidbody2D>("Pad1").velocity.y, 1.0f);
  // The missing body has to be passed over quietly, not end the handler with an error.
  EXPECT_TRUE(Logged(engine::LogLevel::Error).empty());
}

TEST_F(ContactObjectsTest, StarGoesOnlyWhenThePlayerPassesThroughIt) {
  struct Case {
    const char* tag;
    bool trigger, gone;
  };
  // Both conditions are needed: the right tag, and a star that is a trigger. The last row has a
  // solid star, which the player touches without collecting it.
  for (Case k :
       {Case{"Player", true, true}, Case{"Enemy", true, false}, Case{"Player", false, false}}) {
    SCOPED_TRACE(testing::Message() << k.tag << k.trigger);
    StartAll(
        [k](engine::Scene& s) {
          Box(s, "Star", "Star", {0, 0}, {0.6f, 0.6f}, k.trigger).AddComponent<StarCtrl>();
          // The visitor needs no speed because it starts inside the star: 0.3 + 0.4 = 0.7 is more
          // than the 0.5 between their centres.
          Mover(s, "Visitor", k.tag, {0.0f, 0.5f}, {0.0f, 0.0f});
        },
        3);
    Frames(1);
    EXPECT_EQ(k.gone, Find("Star") == nullptr);
  }
}

TEST_F(ContactObjectsTest, FloorRemovesMoneyAndEnemiesThatLandOnIt) {
  StartAll(
      [](engine::Scene& s) {
        Box(s, "Ground", "Foor", {0, 0}, {20.0f, 1.0f}).AddComponent<Floor>();
        int i = 0;
        for (const char* tag : {"Money", "Enemy", "Player", "Star"}) {
          // The tag doubles as the object's name for Find. Centres are 4 apart, at x = -6, -2, 2
          // and 6, so the 0.8 wide boxes do not touch each other. They start 0.1 above the floor
          // and at speed 2 need 0.05 s, or three frames, to land.
          Mover(s, tag, tag, {-6.0f + 4.0f * i++, 1.0f}, {0.0f, -2.0f});
        }
      },
      3);
  Frames(5);
  EXPECT_EQ(nullptr, Find("Money"));
  EXPECT_EQ(nullptr, Find("Enemy"));
  EXPECT_NE(nullptr, Find("Player"));
  EXPECT_NE(nullptr, Find("Star"));
}

TEST_F(ContactObjectsTest, MoneyRemovesItselfOnlyOnCollidingWithAFloor) {
  struct Case {
    const char* tag;
    bool trigger, gone;
  };
  // The tag has to match as spelled here, and the floor has to be solid: passing through a trigger
  // with the same tag leaves the coin alone.
  for (Case k :
       {Case{"Foor", false, true}, Case{"Foor", true, false}, Case{"Platform", false, false}}) {
    SCOPED_TRACE(testing::Message() << k.tag << k.trigger);
    StartAll(
        [k](engine::Scene& s) {
          Box(s, "Ground", k.tag, {0, 0}, {4.0f, 1.0f}, k.trigger);
          Mover(s, "Coin", "Money", {0.0f, 0.905f}, {0.0f, -1.0f})
              .gameObject()
              .AddComponent<MoneyScr>();
        },
        3);
    Frames(2);
    EXPECT_EQ(k.gone, Find("Coin") == nullptr);
  }
}

// The two waits add up to 0.73 s, which falls between the two frames compared, so the object must
// survive the first check and be gone one frame later.
TEST_F(ContactObjectsTest, DebrisIsGoneSevenTenthsAndThreeHundredthsOfASecondAfterItStarts) {
  StartAll([](engine::Scene& s) { s.CreateObject("Dust").AddComponent<Debris>(); }, 3);
  // Started in the first frame; 43 frames later 0.7167 s have passed, 44 frames 0.7333 s.
  Frames(43);
  EXPECT_NE(nullptr, Find("Dust"));
  Frames(1);
  EXPECT_EQ(nullptr, Find("Dust"));
}

}  // namespace
