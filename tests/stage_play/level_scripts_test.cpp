// The scrolling, turning and inert level scripts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/animation.h"
#include "platform/math.h"
#include "platform/physics2d.h"
#include "platform/rendering.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "stage_play/bg_scroll.h"
#include "stage_play/moneycountctr.h"
#include "stage_play/platform_ctr.h"
#include "stage_play/platform_script.h"
#include "stage_play/player_move.h"
#include "stage_play/rotationscr.h"
#include "tests/stage_play/stage_fixture.h"

namespace {

using LevelScriptsTest = stage_fixture::StageFixture;

// Each scroller adds 0.3 a second to the offset of the one material they share, so after a second
// one of them has moved it by 0.3 and two of them by 0.6.
TEST_F(LevelScriptsTest, BackgroundScrollsItsSharedMaterialUpwardByFrameTime) {
  auto material = std::make_shared<engine::Material>("Sky");
  material->SetTextureOffset("_MainTex", {0.25f, 0.0f});
  for (int scrollers : {1, 2}) {
    SCOPED_TRACE(scrollers);
    // The material outlives the scene of the first round, so its offset has to be put back by
    // hand.
    material->SetTextureOffset("_MainTex", {0.25f, 0.0f});
    StartAll(
        [&, scrollers](engine::Scene& s) {
          for (int i = 0; i < scrollers; ++i) {
            auto& bg = s.CreateObject("Background" + std::to_string(i));
            bg.AddComponent<engine::MeshRenderer>().SetSharedMaterial(material);
            bg.AddComponent<BGScroll>();
          }
        },
        3);
    Frames(59);  // one second of frame time with the first frame
    glm::vec2 off = material->GetTextureOffset("_MainTex");
    EXPECT_NEAR(0.3f * scrollers, off.y, 1e-4f);
    EXPECT_FLOAT_EQ(0.25f, off.x);
    // Frames still run at time scale 0, but they carry no frame time, so the offset must stay
    // exactly as it was.
    engine::Time::SetTimeScale(0.0f);
    Frames(30);
    EXPECT_EQ(off, material->GetTextureOffset("_MainTex"));
  }
}

// Three errors come from three frames: the one StartAll has run and the two here. A failure
// therefore ends only that frame's step, and the script is run again in the next one.
TEST_F(LevelScriptsTest, BackgroundWithoutAMaterialFailsEachFrameAlone) {
  StartAll(
      [](engine::Scene& s) {
        auto& bg = s.CreateObject("Background");
        bg.AddComponent<engine::MeshRenderer>();
        bg.AddComponent<BGScroll>();
      },
      3);
  Frames(2);
  EXPECT_EQ(3u, Logged(engine::LogLevel::Error).size());
}

TEST_F(LevelScriptsTest, DecorationTurnsEightyDegreesPerSecondAboutItsOwnUp) {
  // Lying on its side, the object has its own up along world -x, so a turn about the world's up
  // would give a different result.
  const glm::quat tilt = engine::MathUtil::Euler(0.0f, 0.0f, 90.0f);
  StartAll(
      [&](engine::Scene& s) {
        auto& deco = s.CreateObject("Windmill");
        deco.transform().SetRotation(tilt);
        deco.AddComponent<rotationscr>();
      },
      3);
  // Start sets the speed before the first frame step, so the first frame turns it too.
  Frames(29);  // half a second in all
  // Multiplying on the right turns about the object's own axis. The angle is 80 degrees a second
  // for 30 frames of 1/60 second, which makes 40.
  glm::quat want = tilt * engine::MathUtil::AngleAxis(40.0f, {0, 1, 0});
  EXPECT_LT(engine::MathUtil::Angle(want, Find("Windmill")->transform().rotation()), 0.05f);
  engine::Time::SetTimeScale(0.0f);
  glm::quat frozen = Find("Windmill")->transform().rotation();
  Frames(10);
  EXPECT_EQ(frozen, Find("Windmill")->transform().rotation());
}

TEST_F(LevelScriptsTest, PlatformMoveSetsOnlyTheHorizontalSpeed) {
  StartAll(
      [](engine::Scene& s) {
        auto& p = s.CreateObject("Player");
        auto& rb = p.AddComponent<engine::Rigidbody2D>();
        rb.gravityScale = 0.0f;
        rb.velocity = {1.0f, 5.0f};
        p.AddComponent<PlayerMove>();
      },
      3);
  auto& move = Get<PlayerMove>("Player");
  ASSERT_TRUE(move.CallHandler("PlatformMove", -2.0f));
  // The horizontal speed is replaced, not added to: 1 becomes -2, where a sum would give -1. The
  // vertical 5 is kept.
  EXPECT_EQ(glm::vec2(-2.0f, 5.0f), Get<engine::Rigidbody2D>("Player").velocity);
  // The axis movement is never run by the engine.
  Input([](engine::InputState& in) { in.Press(engine::KeyCode::RightArrow); });
  Frames(5);
  EXPECT_FLOAT_EQ(-2.0f, Get<engine::Rigidbody2D>("Player").velocity.x);
}

TEST_F(LevelScriptsTest, BreakablePlatformTakesItsAnimator) {
  struct Case {
    bool breakable, hasAnimator, taken;
  };
  for (Case k : {Case{false, true, false}, Case{true, true, true}, Case{true, false, false}}) {
    SCOPED_TRACE(testing::Message() << k.breakable << k.hasAnimator);
    StartAll(
        [k](engine::Scene& s) {
          auto& p = s.CreateObject("Platform");
          if (k.hasAnimator) p.AddComponent<engine::Animator>();
          // The flag is set after AddComponent has returned, so the cases hold only if the script
          // reads it later than that. Breakable without an Animator leaves the reference empty.
          p.AddComponent<PlatformScript>().is_Breakable = k.breakable;
        },
        3);
    EXPECT_EQ(k.taken, static_cast<bool>(Get<PlatformScript>("Platform").animator()));
  }
}

TEST_F(LevelScriptsTest, PlatformCanBeHiddenByName) {
  StartAll([](engine::Scene& s) { s.CreateObject("Platform").AddComponent<PlatformScript>(); }, 3);
  ASSERT_TRUE(Get<PlatformScript>("Platform").CallHandler("DeactivateGameObject"));
  EXPECT_FALSE(Shown("Platform"));
}

TEST_F(LevelScriptsTest, IdlePlatformContactWritesOneLinePerContact) {
  for (const char* tag : {"IdlePlatform", "Platform"}) {
    SCOPED_TRACE(tag);
    StartAll(
        [tag](engine::Scene& s) {
          auto& ctr = s.CreateObject("Checker");
          ctr.AddComponent<engine::BoxCollider2D>();
          ctr.AddComponent<PlatformCtr>();
          auto& other = s.CreateObject("Other");
          other.tag = tag;
          other.transform().SetPosition({0.0f, 0.9f, 0.0f});
          other.AddComponent<engine::BoxCollider2D>();
          other.AddComponent<engine::Rigidbody2D>().gravityScale = 0.0f;
        },
        3);
    Frames(20);
    // Twenty more frames do not add lines, as the line belongs to the start of a contact. The
    // second tag expects 0 right after the first wrote a line, so the count has to begin anew with
    // each StartAll.
    EXPECT_EQ(std::string(tag) == "IdlePlatform" ? 1 : 0, Count("None Platform"));
  }
}

TEST_F(LevelScriptsTest, HeldMouseButtonWritesOneLinePerFrame) {
  StartAll([](engine::Scene& s) { s.CreateObject("Counter").AddComponent<moneycountctr>(); }, 3);
  Input([](engine::InputState& in) { in.MouseDown(0); });
  Frames(2);
  // Input runs a frame of its own after the change, so the press frame and the two after it make
  // three lines; the frame of the release writes none.
  EXPECT_EQ(3, Count("zz"));
  Input([](engine::InputState& in) { in.MouseUp(0); });
  Frames(3);
  EXPECT_EQ(3, Count("zz"));
}

}  // namespace
