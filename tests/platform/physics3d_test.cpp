/*
 * Steps small 3D scenes and compares the contacts their objects hear with an expected list.
 * ContactLog objects append to one static list, so a test can check the order between objects as
 * well as the text. SetUp empties the list before Load, whose first frame may already add lines.
 * Only begin callbacks are recorded, so a contact that goes on adds nothing more.
 */
#include "platform/physics3d.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/settings_store.h"
#include "platform/transform.h"
#include "tests/platform/one_scene_test.h"

namespace engine {
namespace {

// Writes every 3D begin-contact it hears of as "<self> hit <other>" or "<self> enter <other>".
class ContactLog : public Script<ContactLog> {
 public:
  static constexpr const char* kClassName = "ContactLog";
  // The list outlives the objects and the test itself, so lines stay readable after a handler has
  // destroyed the object that wrote them.
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
  std::function<void(ContactLog&)> on_hit;
  void OnCollisionEnter(const Collision& c) override {
    lines().push_back(gameObject().name() + " hit " + c.gameObject->name());
    // The hook runs last since it may destroy the other object, whose name the line above needs.
    if (on_hit) on_hit(*this);
  }
  void OnTriggerEnter(Collider& other) override {
    lines().push_back(gameObject().name() + " enter " + other.gameObject().name());
  }
};

class Physics3DTest : public OneSceneTest {
 protected:
  void SetUp() override { ContactLog::lines().clear(); }

  GameObject& Get(const std::string& name) { return *engine_->Find(name); }

  static GameObject& Ground(Scene& s) {
    GameObject& g = s.CreateObject("Ground");
    // Centre -0.5 and height 1 put the top at y = 0, so a ball of radius 0.5 rests with its centre
    // at 0.5.
    g.transform().SetPosition({0, -0.5f, 0});
    g.AddComponent<BoxCollider>().size = {20, 1, 20};
    g.AddComponent<ContactLog>();
    return g;
  }
  static GameObject& Ball(Scene& s, glm::vec3 at) {
    GameObject& b = s.CreateObject("Ball");
    b.transform().SetPosition(at);
    b.AddComponent<SphereCollider>().radius = 0.5f;
    b.AddComponent<Rigidbody>();
    b.AddComponent<ContactLog>();
    return b;
  }
};

TEST_F(Physics3DTest, BodyFallsRestsOnTheGroundAndBothHearOneBeginContact) {
  Load([](Scene& s) {
    Ground(s);
    Ball(s, {0, 2, 0});
  });
  Frames(120);
  glm::vec3 p = Get("Ball").transform().position();
  EXPECT_NEAR(p.y, 0.5f, 1e-3f);
  EXPECT_NEAR(Get("Ball").GetComponent<Rigidbody>()->velocity.y, 0.0f, 1e-4f);
  // Resting on the ground is one contact that goes on, not a new one each step.
  EXPECT_EQ(ContactLog::lines(), (std::vector<std::string>{"Ground hit Ball", "Ball hit Ground"}));
}

TEST_F(Physics3DTest, TriggerGivesTriggerContactsAndLetsTheBodyThrough) {
  Load([](Scene& s) {
    Ground(s);
    GameObject& gate = s.CreateObject("Gate");
    gate.transform().SetPosition({0, 1.5f, 0});
    // The gate has no ContactLog, so only the ball's side of the trigger shows up in the list.
    gate.AddComponent<BoxCollider>().isTrigger = true;
    Ball(s, {0, 3, 0});
  });
  Frames(120);
  EXPECT_NEAR(Get("Ball").transform().position().y, 0.5f, 1e-3f);
  EXPECT_EQ(ContactLog::lines(),
            (std::vector<std::string>{"Ball enter Gate", "Ground hit Ball", "Ball hit Ground"}));
}

TEST_F(Physics3DTest, TouchingAgainAfterParting) {
  Load([](Scene& s) {
    Ground(s);
    // Without gravity the ball starts just touching the ground and stays there until it is given a
    // speed.
    Ball(s, {0, 0.5f, 0}).GetComponent<Rigidbody>()->useGravity = false;
  });
  Frames(2);
  auto& body = *Get("Ball").GetComponent<Rigidbody>();
  body.velocity = {0, 3, 0};
  Frames(20);
  body.velocity = {0, -3, 0};
  Frames(40);
  // Two begin contacts with two listeners each give 4 lines. The way down gets twice the frames of
  // the way up, so the ball has time to land again.
  EXPECT_EQ(ContactLog::lines().size(), 4u);
}

TEST_F(Physics3DTest, OtherObjectIsTheBodysObjectAndAHandlerMayDestroyIt) {
  Load([](Scene& s) {
    GameObject& g = Ground(s);
    g.GetComponent<ContactLog>()->on_hit = [](ContactLog& self) {
      (void)self;
      // Part is a child of Carrier and goes with it. The ground is told first, so the carrier is
      // gone before its own callback and its line never appears.
      DestroyImmediate(*GameObject::Find("Carrier"));
    };
    GameObject& carrier = s.CreateObject("Carrier");
    carrier.transform().SetPosition({0, 1, 0});
    carrier.AddComponent<Rigidbody>();
    carrier.AddComponent<ContactLog>();
    GameObject& part = s.CreateObject("Part", &carrier.transform());
    part.AddComponent<BoxCollider>();
    part.AddComponent<ContactLog>();
  });
  Frames(60);
  // The ground hears of the carrier, not of its part; its handler removes both at once.
  EXPECT_EQ(ContactLog::lines(), (std::vector<std::string>{"Ground hit Carrier"}));
  EXPECT_FALSE(engine_->Find("Part"));
}

TEST_F(Physics3DTest, BodyWithoutColliderStaysPutButTakesImpulses) {
  Load([](Scene& s) { s.CreateObject("Player").AddComponent<Rigidbody>(); });
  auto& body = *Get("Player").GetComponent<Rigidbody>();
  body.AddForce({0, 350, 0}, ForceMode::Impulse);
  Frames(30);
  // The match is exact: over 30 frames no gravity has been added, and the position has not
  // followed the velocity.
  EXPECT_EQ(body.velocity, glm::vec3(0, 350, 0));
  EXPECT_EQ(Get("Player").transform().position(), glm::vec3(0.0f));
}

TEST_F(Physics3DTest, ControllerStopsAtAWallSlidesAlongItAndStandsOnTheGround) {
  Load([](Scene& s) {
    Ground(s);
    GameObject& wall = s.CreateObject("Wall");
    wall.transform().SetPosition({0, 1, 2});
    wall.AddComponent<BoxCollider>().size = {10, 2, 1};
    wall.AddComponent<ContactLog>();
    GameObject& w = s.CreateObject("Walker");
    w.transform().SetPosition({0, 0.3f, 0});
    auto& cc = w.AddComponent<CharacterController>();
    cc.center = {0, 1, 0};
    w.AddComponent<ContactLog>();
  });
  auto& cc = *Get("Walker").GetComponent<CharacterController>();
  Transform& t = Get("Walker").transform();
  EXPECT_FALSE(cc.isGrounded());
  // From 0.3 this leaves the walker 0.2 above the ground, so the next move of -1 is cut short at y
  // = 0.
  cc.Move({0, -0.1f, 0});
  EXPECT_FALSE(cc.isGrounded());
  uint32_t flags = cc.Move({0, -1, 0});
  EXPECT_TRUE(flags & kCollidedBelow);
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_NEAR(t.position().y, 0.0f, 1e-4f);
  // Standing still keeps it on the ground.
  cc.Move({0, 0, 0});
  EXPECT_TRUE(cc.isGrounded());
  // The wall's near face is at 2 - 0.5 = 1.5 and the walker stops at z = 1, while the sideways
  // part of 1 is kept in full.
  flags = cc.Move({1, 0, 3});
  EXPECT_TRUE(flags & kCollidedSides);
  EXPECT_NEAR(t.position().z, 1.0f, 1e-3f);
  EXPECT_NEAR(t.position().x, 1.0f, 1e-3f);
  Frames(2);
  EXPECT_EQ(ContactLog::lines(), (std::vector<std::string>{"Ground hit Walker", "Walker hit Ground",
                                                           "Wall hit Walker", "Walker hit Wall"}));
}

TEST_F(Physics3DTest, StaticCollidersNeverMeet) {
  Load([](Scene& s) {
    Ground(s);
    GameObject& crate = s.CreateObject("Crate");
    // Neither object has a Rigidbody, so no contact is expected even though both carry a
    // ContactLog.
    crate.transform().SetPosition({0, 0.5f, 0});
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<ContactLog>();
  });
  Frames(10);
  EXPECT_TRUE(ContactLog::lines().empty());
}

}  // namespace
}  // namespace engine
