/*
 * Checks the jump ball's controller by running a small engine frame by frame and then looking at
 * what is left in the scene. The fixture builds a stage with a camera and a weightless ball. A
 * test puts tagged colliders in the ball's way, runs some frames and asks by name which objects
 * are gone. Tests that try several setups call SetUp again, which swaps in a new engine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/rendering.h"
#include "platform/settings_store.h"
#include "platform/transform.h"
#include "stage_play/jump_ball_player_ctr.h"

namespace {

using engine::GameObject;
using engine::Ref;

class JumpBallTest : public ::testing::Test {
 protected:
  // The ball at the origin under an orthographic camera 10 units behind it, in a world without
  // gravity unless the test gives the ball some.
  void SetUp() override {
    engine::EngineConfig c;
    c.echo_log = false;
    // A second SetUp in a test replaces the engine here, so references taken from the earlier one,
    // such as those from Ball() or Thing(), must not be used afterwards.
    engine_ = std::make_unique<engine::Engine>(std::move(c));
    engine_->SetBuildList({{"Stage4", [](engine::Scene& s) {
                              auto& cam = s.CreateObject("MainCamera");
                              cam.tag = "MainCamera";
                              cam.transform().SetPosition({0, 0, -10});
                              cam.AddComponent<engine::Camera>();
                              auto& ball = s.CreateObject("Ball");
                              ball.tag = "Player";
                              ball.AddComponent<engine::Rigidbody2D>().gravityScale = 0;
                              ball.AddComponent<engine::BoxCollider2D>().size = {0.5f, 0.5f};
                              ball.AddComponent<JumpBallPlayerCtr>();
                            }}});
    engine_->LoadScene(0);
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->RunFrame();
  }
  engine::Scene& Scene() { return *const_cast<engine::Scene*>(engine_->activeScene()); }
  GameObject& Ball() { return *engine_->Find("Ball"); }
  JumpBallPlayerCtr& Ctr() { return *Ball().GetComponent<JumpBallPlayerCtr>(); }
  engine::Rigidbody2D& Body() { return *Ball().GetComponent<engine::Rigidbody2D>(); }
  engine::Camera& Cam() { return *engine::Camera::main(); }
  bool Gone(const std::string& name) { return !engine_->Find(name); }

  // A plain object to put into a group.
  Ref<GameObject> Box(const std::string& name) {
    auto& g = Scene().CreateObject(name);
    // Thirty units up and with no collider, so no contact can remove a box; the tests take its
    // absence as the work of the group that lists it.
    g.transform().SetPosition({0, 30, 0});
    return g;
  }
  // A tagged collider at a place; a trigger when asked.
  GameObject& Thing(const std::string& name, const std::string& tag, glm::vec2 at,
                    bool trigger = false) {
    auto& g = Scene().CreateObject(name);
    g.tag = tag;
    g.transform().SetPosition({at, 0});
    auto& box = g.AddComponent<engine::BoxCollider2D>();
    // Same size as the ball: at one unit's distance the gap between them is 1 - 0.25 - 0.25 = 0.5,
    // which a speed of 3 closes in a sixth of a second.
    box.size = {0.5f, 0.5f};
    box.isTrigger = trigger;
    return g;
  }
  // A key dropped onto the ball, then a few frames for the contact and the removal.
  void TakeKey(const std::string& name, const std::string& tag) {
    // Laid right over the ball as a trigger, so the contact needs no movement and the ball is not
    // pushed away.
    Thing(name, tag, glm::vec2(Ball().transform().position()), true);
    Frames(3);
  }

  std::unique_ptr<engine::Engine> engine_;
};

struct ViewCase {
  const char* name;
  glm::vec2 in, out;
};

TEST_F(JumpBallTest, WrapsAcrossTheSidesAndHoldsBetweenBottomAndTop) {
  // A side is left only past 0 or 1, and then the ball appears on the opposite one: x = -0.01
  // becomes 1, while x = 0 stays. Height is clamped instead, so 1.2 becomes 1.
  const ViewCase cases[] = {
      {"just past the left edge", {-0.01f, 0.5f}, {1, 0.5f}},
      {"just past the right edge", {1.01f, 0.3f}, {0, 0.3f}},
      {"on the left edge", {0, 0.5f}, {0, 0.5f}},
      {"on the right edge", {1, 0.5f}, {1, 0.5f}},
      {"above the top", {0.5f, 1.2f}, {0.5f, 1}},
      {"below the bottom", {0.5f, -0.3f}, {0.5f, 0}},
      {"out on both axes", {-0.2f, 1.2f}, {1, 1}},
      {"inside", {0.25f, 0.75f}, {0.25f, 0.75f}},
  };
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The depth of 10 is the distance from the camera at z = -10, so the ball is placed at world z
    // = 0.
    Ball().transform().SetPosition(Cam().ViewportToWorldPoint({c.in, 10}));
    Frames(1);
    glm::vec3 v = Cam().WorldToViewportPoint(Ball().transform().position());
    EXPECT_NEAR(v.x, c.out.x, 1e-5f);
    EXPECT_NEAR(v.y, c.out.y, 1e-5f);
    EXPECT_NEAR(v.z, 10.0f, 1e-5f);
    EXPECT_NEAR(Ball().transform().position().z, 0.0f, 1e-5f);
  }
  // Wrapping moves the ball, not its speed.
  Body().velocity = {2, 0};
  Ball().transform().SetPosition(Cam().ViewportToWorldPoint({1.0f, 0.5f, 10}));
  Frames(2);
  EXPECT_LT(Cam().WorldToViewportPoint(Ball().transform().position()).x, 0.02f);
  EXPECT_EQ(Body().velocity, glm::vec2(2, 0));
}

TEST_F(JumpBallTest, FirstKeyOfAKindOpensOnlyItsOwnGroup) {
  const char* tags[] = {"Keytag", "RedKey", "BlueKey", "BlackKey"};
  auto& ctr = Ctr();
  std::vector<Ref<GameObject>>* groups[] = {&ctr.Secretboxtag, &ctr.RedSecretboxtag,
                                            &ctr.BlueSecretboxtag, &ctr.BlackSecretboxtag};
  int* counts[] = {&ctr.keyblockCount, &ctr.RedKeyCount, &ctr.BlueKeyCount, &ctr.BlackKeyCount};
  for (int k = 0; k < 4; ++k) {
    *groups[k] = {Box(std::string(tags[k]) + "BoxA"), Box(std::string(tags[k]) + "BoxB")};
  }
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(tags[k]);
    TakeKey(std::string(tags[k]) + "1", tags[k]);
    EXPECT_TRUE(Gone(std::string(tags[k]) + "1"));
    for (int j = 0; j < 4; ++j) {
      // The keys are taken in order and the scene is kept, so after key k the kinds 0 to k are
      // open: with k = 1 the Keytag and RedKey groups are gone and the other two still stand.
      bool taken = j <= k;
      EXPECT_EQ(*counts[j], taken ? 1 : 0) << tags[j];
      EXPECT_EQ(Gone(std::string(tags[j]) + "BoxA"), taken) << tags[j];
      EXPECT_EQ(Gone(std::string(tags[j]) + "BoxB"), taken) << tags[j];
    }
  }
}

TEST_F(JumpBallTest, LaterKeyOfATakenKindOnlyCountsAndGoes) {
  Ctr().RedSecretboxtag = {Box("RedBox1"), Box("RedBox2")};
  TakeKey("RedKey1", "RedKey");
  EXPECT_TRUE(Gone("RedBox1"));
  EXPECT_TRUE(Gone("RedBox2"));
  EXPECT_EQ(Ctr().RedKeyCount, 1);
  // Added after the group was opened; the second key raises the count to 2 but no longer goes
  // through the list, so this box stays.
  Ctr().RedSecretboxtag.push_back(Box("RedBox3"));
  TakeKey("RedKey2", "RedKey");
  EXPECT_EQ(Ctr().RedKeyCount, 2);
  EXPECT_TRUE(Gone("RedKey2"));
  EXPECT_FALSE(Gone("RedBox3"));
}

TEST_F(JumpBallTest, EmptyOrBrokenGroupEntriesArePassedOver) {
  TakeKey("BlueKey1", "BlueKey");
  EXPECT_EQ(Ctr().BlueKeyCount, 1);
  EXPECT_TRUE(Gone("BlueKey1"));

  Ref<GameObject> early = Box("BlackBox1");
  // A live box comes last, so it goes only if the removal carries on past the destroyed entry and
  // the empty one.
  Ctr().BlackSecretboxtag = {early, Ref<GameObject>(), Box("BlackBox2")};
  engine::DestroyImmediate(*early);
  TakeKey("BlackKey1", "BlackKey");
  EXPECT_TRUE(Gone("BlackBox2"));
  EXPECT_TRUE(Gone("BlackKey1"));
}

TEST_F(JumpBallTest, TriggerContactsWithOtherTagsDoNothing) {
  Ctr().WhiteTiletag = {Box("Tile")};
  // The first three tags do act in the other tests, but on solid contact; here they are triggers.
  // The last differs from Keytag only in its first letter, so the tag match must heed case.
  for (const char* tag : {"WhiteTile", "DelBox", "FlyItem", "Star", "keytag"}) {
    TakeKey(std::string("Thing") + tag, tag);
    EXPECT_FALSE(Gone(std::string("Thing") + tag)) << tag;
    engine::DestroyImmediate(*engine_->Find(std::string("Thing") + tag));
  }
  EXPECT_FALSE(Gone("Tile"));
  EXPECT_EQ(Body().velocity, glm::vec2(0, 0));
}

struct TileCase {
  const char* name;
  glm::vec2 tileAt;
  glm::vec2 ballVelocity;
  bool broken;
};

TEST_F(JumpBallTest, WhiteTileBreaksOnlyWhenItLiesLowerThanTheBall) {
  const TileCase cases[] = {
      {"from above", {0, -1}, {0, -3}, true},
      {"level, from the side", {1, 0}, {3, 0}, false},
      {"from below", {0, 1}, {0, 3}, false},
  };
  for (const TileCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Thing("Tile", "WhiteTile", c.tileAt);
    Body().velocity = c.ballVelocity;
    Frames(30);
    EXPECT_EQ(Gone("Tile"), c.broken);
  }
}

TEST_F(JumpBallTest, EachFlyItemContactGivesAFreshUpwardPush) {
  Thing("Fly", "FlyItem", {0, -1});
  for (int round = 0; round < 2; ++round) {
    // Set again in the second round, where the ball starts from wherever the first push carried
    // it. Both rounds end at 1, so pushes do not add up, and without gravity that speed lasts.
    Body().velocity = {0, -3};
    Frames(20);
    EXPECT_NEAR(Body().velocity.y, 1.0f, 1e-4f) << round;
    EXPECT_FALSE(Gone("Fly"));
  }
}

TEST_F(JumpBallTest, ObstaclePlatformTurnsTheBallIntoATriggerForGood) {
  Body().gravityScale = 1;
  Thing("Obstacle", "ObstaclePlatform", {0, -1});
  Thing("Tile", "WhiteTile", {0, -2});
  Thing("Fly", "FlyItem", {0, -3});
  Thing("Del", "DelBox", {0, -4});
  Ctr().WhiteTiletag = {*engine_->Find("Tile")};
  Frames(240);
  auto& box = *Ball().GetComponent<engine::BoxCollider2D>();
  EXPECT_TRUE(box.isTrigger);
  // The ball fell through all of them, held at the bottom of the view, and touched none.
  EXPECT_FALSE(Gone("Obstacle"));
  EXPECT_FALSE(Gone("Tile"));
  EXPECT_FALSE(Gone("Del"));
  // The hold at the bottom corrects the position but not the speed, so gravity keeps adding to it.
  EXPECT_LT(Body().velocity.y, -5.0f);
  EXPECT_NEAR(Cam().WorldToViewportPoint(Ball().transform().position()).y, 0.0f, 0.05f);
}

TEST_F(JumpBallTest, DeleteBoxRemovesTheListedTilesThenItself) {
  // The empty entry in the middle must not keep Tile2 from being removed.
  Ctr().WhiteTiletag = {Box("Tile1"), Ref<GameObject>(), Box("Tile2")};
  Thing("Del", "DelBox", {0, -1});
  Body().velocity = {0, -3};
  Frames(30);
  EXPECT_TRUE(Gone("Tile1"));
  EXPECT_TRUE(Gone("Tile2"));
  EXPECT_TRUE(Gone("Del"));

  SetUp();
  Thing("Del", "DelBox", {0, -1});
  Body().velocity = {0, -3};
  Frames(30);
  EXPECT_TRUE(Gone("Del"));
}

}  // namespace
