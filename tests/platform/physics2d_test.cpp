/*
 * Steps small 2D scenes frame by frame and checks both the contact callbacks and where the bodies
 * end up. Box gives its object a collider and a ContactProbe, and Body adds a Rigidbody2D, so a
 * box without Body stays fixed. The probes write to the engine's log, where Count later looks for
 * exact lines; the order of the lines is not tested. Load has already run the first frame, so
 * Frames(n) brings the total to n + 1.
 */
#include "platform/physics2d.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/transform.h"
#include "tests/platform/one_scene_test.h"

namespace engine {
namespace {

// Writes every contact it hears of to the log, and runs a hook on collision enter.
class ContactProbe : public Script<ContactProbe> {
 public:
  static constexpr const char* kClassName = "ContactProbe";
  std::function<void(ContactProbe&, const Collision2D&)> onEnter;
  std::vector<Collision2D> enters;
  void OnCollisionEnter2D(const Collision2D& c) override {
    // Recording and logging come before the hook because the hook may destroy the other object,
    // whose name is still needed here.
    enters.push_back(c);
    Say("CollisionEnter", c.collider->gameObject());
    if (onEnter) onEnter(*this, c);
  }
  void OnCollisionStay2D(const Collision2D& c) override {
    Say("CollisionStay", c.collider->gameObject());
  }
  void OnCollisionExit2D(const Collision2D& c) override {
    Say("CollisionExit", c.collider->gameObject());
  }
  void OnTriggerEnter2D(Collider2D& o) override { Say("TriggerEnter", o.gameObject()); }
  void OnTriggerStay2D(Collider2D& o) override { Say("TriggerStay", o.gameObject()); }
  void OnTriggerExit2D(Collider2D& o) override { Say("TriggerExit", o.gameObject()); }

 private:
  void Say(const std::string& what, GameObject& other) {
    Debug::Log(gameObject().name() + " " + what + " " + other.name());
  }
};

class Physics2DTest : public OneSceneTest {
 protected:
  // A comparison adds 0 or 1, so only whole lines equal to the text count; "Crate CollisionStay
  // Ground" adds nothing to a count of CollisionEnter lines.
  int Count(const std::string& line) {
    int k = 0;
    for (auto& l : engine_->log().Lines()) k += l.text == line;
    return k;
  }
};

GameObject& Box(Scene& s, const std::string& name, glm::vec2 at, glm::vec2 size,
                bool trigger = false) {
  auto& go = s.CreateObject(name);
  // The depth of 1.5 plays no part in the 2D simulation; the first test checks that a falling body
  // keeps it.
  go.transform().SetPosition({at.x, at.y, 1.5f});
  auto& box = go.AddComponent<BoxCollider2D>();
  box.size = size;
  box.isTrigger = trigger;
  go.AddComponent<ContactProbe>();
  return go;
}

Rigidbody2D& Body(GameObject& go, glm::vec2 velocity = {0, 0}, float gravityScale = 1.0f) {
  auto& rb = go.AddComponent<Rigidbody2D>();
  rb.velocity = velocity;
  rb.gravityScale = gravityScale;
  // With rotation frozen a box stays upright, so its resting height follows from half its size
  // alone.
  rb.freezeRotation = true;
  return rb;
}

TEST_F(Physics2DTest, FallingBodyComesToRestOnTheGroundAndItsTransformFollows) {
  Load([](Scene& s) {
    Box(s, "Ground", {0, 0}, {10, 1});
    Body(Box(s, "Crate", {0, 3}, {1, 1}));
  });
  Frames(180);
  glm::vec3 p = Find("Crate")->transform().position();
  // The ground's top is at 0 + 0.5 and the crate's half height is 0.5, so its centre rests at 1.0.
  EXPECT_NEAR(1.0f, p.y, 0.02f);
  EXPECT_FLOAT_EQ(1.5f, p.z);  // depth is the object's own
  EXPECT_NEAR(0.0f, Find("Crate")->FindComponent<Rigidbody2D>()->velocity.y, 0.01f);
  EXPECT_EQ(1, Count("Crate CollisionEnter Ground"));
  EXPECT_EQ(1, Count("Ground CollisionEnter Crate"));
  EXPECT_GT(Count("Crate CollisionStay Ground"), 10);
}

TEST_F(Physics2DTest, CollisionGivesTheOtherBodysObjectColliderAndRelativeVelocity) {
  Load([](Scene& s) {
    Box(s, "Pad", {0, 0}, {4, 0.4f});
    auto& rider = s.CreateObject("Rider");
    // The pad's top is at 0.2 and the feet end at 0.605 - 0.4 = 0.205, so they start 0.005 apart
    // and the downward speed soon closes the gap.
    rider.transform().SetPosition({0, 0.605f, 0});
    Body(rider, {1.0f, -4.0f}, 0.0f);
    auto& feet = Box(s, "Feet", {0, 0.605f}, {0.8f, 0.8f});
    feet.transform().SetParent(&rider.transform());
  });
  Frames(1);
  auto& pad = *Find("Pad")->FindComponent<ContactProbe>();
  ASSERT_EQ(1u, pad.enters.size());
  const Collision2D& c = pad.enters[0];
  EXPECT_EQ(Find("Rider"), c.gameObject.get());
  EXPECT_EQ(Find("Feet")->FindComponent<BoxCollider2D>(), c.collider.get());
  EXPECT_EQ(Find("Rider")->FindComponent<Rigidbody2D>(), c.rigidbody.get());
  EXPECT_FALSE(c.otherRigidbody);
  // Relative velocity is the other body's minus one's own, here (1, -4) - (0, 0), taken from
  // before the impact slows the rider.
  EXPECT_EQ(glm::vec2(1.0f, -4.0f), c.relativeVelocity);
  // The feet's side: the other is the pad, seen from a body moving at (1, -4).
  auto& feet = *Find("Feet")->FindComponent<ContactProbe>();
  ASSERT_EQ(1u, feet.enters.size());
  EXPECT_EQ(Find("Pad"), feet.enters[0].gameObject.get());
  EXPECT_EQ(glm::vec2(-1.0f, 4.0f), feet.enters[0].relativeVelocity);
}

TEST_F(Physics2DTest, HandlersMayDestroyWhatTheyTouch) {
  Load([](Scene& s) {
    // The hook destroys the other object inside the callback, while the contact is still being
    // delivered, so the world has to drop the body and its contact at that point.
    Box(s, "Ground", {0, 0}, {10, 1}).FindComponent<ContactProbe>()->onEnter =
        [](ContactProbe&, const Collision2D& c) { DestroyImmediate(*c.gameObject); };
    Body(Box(s, "Rock", {0, 1.0f}, {1, 1}));
    Body(Box(s, "Pebble", {3, 1.0f}, {1, 1}));
  });
  Frames(3);
  EXPECT_EQ(nullptr, Find("Rock"));
  EXPECT_EQ(nullptr, Find("Pebble"));
  // The ground is the one left, counted as a body although it has no Rigidbody2D.
  EXPECT_EQ(1, engine_->GetModule<PhysicsWorld2D>().bodyCount());
  EXPECT_EQ(0, engine_->GetModule<PhysicsWorld2D>().touchingCount());
}

TEST_F(Physics2DTest, TriggerReportsOverlapsAndCanBeSwitchedAtRunTime) {
  Load([](Scene& s) {
    Box(s, "Zone", {0, 0}, {2, 2}, true);
    Body(Box(s, "Ball", {0, 0.5f}, {0.5f, 0.5f}), {0, 0}, 0.0f);
    Box(s, "Wall", {5, 0}, {1, 4});
  });
  Frames(3);
  EXPECT_EQ(1, Count("Ball TriggerEnter Zone"));
  EXPECT_EQ(1, Count("Zone TriggerEnter Ball"));
  EXPECT_GE(Count("Ball TriggerStay Zone"), 1);
  // The ball's own collider becomes a trigger: it passes the wall instead of stopping there.
  Find("Ball")->FindComponent<BoxCollider2D>()->isTrigger = true;
  Find("Ball")->FindComponent<Rigidbody2D>()->velocity = {10.0f, 0.0f};
  Frames(40);
  EXPECT_EQ(1, Count("Ball TriggerEnter Wall"));
  // A switched collider is a new shape: its old contact ends and a trigger contact begins.
  EXPECT_EQ(2, Count("Ball TriggerEnter Zone"));
  // The first exit comes from the switch to a trigger, the second from the ball leaving the zone.
  EXPECT_EQ(2, Count("Ball TriggerExit Zone"));
  EXPECT_EQ(0, Count("Ball CollisionEnter Wall"));
  // The wall covers x from 4.5 to 5.5, so a position beyond 6 proves that the ball went through.
  EXPECT_GT(Find("Ball")->transform().position().x, 6.0f);
}

TEST_F(Physics2DTest, MovedTransformMovesItsBodyAndHiddenObjectsDoNotCollide) {
  Load([](Scene& s) {
    Box(s, "Ground", {0, 0}, {10, 1});
    Body(Box(s, "Crate", {0, 1.0f}, {1, 1}), {0, 0}, 0.0f);
    Box(s, "Ghost", {-20, 0}, {1, 1});
  });
  Frames(2);
  Find("Crate")->transform().SetPosition({-20.0f, 1.0f, 0.0f});
  Find("Ghost")->SetActive(false);
  Frames(3);
  EXPECT_EQ(0, Count("Crate CollisionEnter Ghost"));
  // The ghost's top and the crate's bottom both lie at 0.5, so showing the ghost again starts the
  // contact.
  Find("Ghost")->SetActive(true);
  Frames(3);
  EXPECT_EQ(1, Count("Crate CollisionEnter Ghost"));
  EXPECT_NEAR(-20.0f, Find("Crate")->transform().position().x, 0.01f);
}

TEST_F(Physics2DTest, ImpulseChangesTheVelocityByForceOverMass) {
  Load([](Scene& s) {
    auto& rb = Body(s.CreateObject("Puck"), {1.0f, 0.0f}, 0.0f);
    rb.mass = 2.0f;
    auto& wall = s.CreateObject("Pin");
    Body(wall).bodyType = RigidbodyType2D::Static;
  });
  auto& rb = *Find("Puck")->FindComponent<Rigidbody2D>();
  rb.AddForce({0.0f, 3.0f}, ForceMode2D::Impulse);
  // The impulse acts at once, before a frame runs: 3 / 2 = 1.5 is added to y and x stays 1.
  EXPECT_EQ(glm::vec2(1.0f, 1.5f), rb.velocity);
  auto& pin = *Find("Pin")->FindComponent<Rigidbody2D>();
  pin.AddForce({0.0f, 3.0f}, ForceMode2D::Impulse);
  EXPECT_EQ(glm::vec2(0.0f), pin.velocity);
  Frames(30);
  EXPECT_NEAR(1.0f, rb.velocity.x, 1e-4f);
  EXPECT_NEAR(1.5f, rb.velocity.y, 1e-4f);
}

}  // namespace
}  // namespace engine
