// Audio sources and clips, the main camera, and renderers' shared materials.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/rendering.h"
#include "platform/settings_store.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "tests/platform/one_scene_test.h"

namespace engine {
namespace {

// Checks sound sources, cameras and shared materials by building a small scene in code, running
// frames and asking the live components what they report. Each test hands a builder to Load and
// then looks its objects up again by name, since the builder's own references are local to it. The
// sound tests count frames, the camera tests check which camera is current and how points convert,
// and the material test writes through one renderer and reads through another.
class AudioRenderingTest : public OneSceneTest {
 protected:
};

TEST_F(AudioRenderingTest, OneShotPlaysForTheClipsLengthEvenWhileTimeStands) {
  Load([](Scene& s) { s.CreateObject("Speaker").AddComponent<AudioSource>(); });
  auto& src = *Find("Speaker")->FindComponent<AudioSource>();
  EXPECT_FALSE(src.isPlaying());
  src.mute = true;  // a muted source still plays
  src.PlayOneShot({"page", 0.5f});
  EXPECT_TRUE(src.isPlaying());
  EXPECT_EQ("page", src.lastPlayed());
  // The clip's 0.5 s are 30 frames of 1/60 s in unscaled time: after 29 frames it still plays,
  // after 31 it has ended. A source timed by scaled time would never stop here.
  Time::SetTimeScale(0.0f);
  Frames(29);
  EXPECT_TRUE(src.isPlaying());
  Frames(2);
  EXPECT_FALSE(src.isPlaying());
  std::string dump;
  src.DumpState(dump);
  EXPECT_EQ(" muted=true", dump);
}

TEST_F(AudioRenderingTest, LoopingMusicStartsOnAwakeAndPlaysUntilStopped) {
  Load([](Scene& s) {
    auto& src = s.CreateObject("Music").AddComponent<AudioSource>();
    src.clip = {"tune", 0.1f};
    src.loop = true;
    src.playOnAwake = true;
  });
  auto& src = *Find("Music")->FindComponent<AudioSource>();
  // One second is ten times the clip's length, so without looping the source would have ended long
  // before.
  Frames(60);
  EXPECT_TRUE(src.isPlaying());
  src.Stop();
  EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioRenderingTest, MainCameraIsTheShownOneTaggedMainCamera) {
  Load([](Scene& s) {
    // Both decoys are created first, so picking the first camera, or the first tagged one even if
    // inactive, would give the wrong answer.
    s.CreateObject("Spare").AddComponent<Camera>();
    auto& hidden = s.CreateObject("Hidden");
    hidden.tag = "MainCamera";
    hidden.AddComponent<Camera>();
    hidden.SetActive(false);
    auto& main = s.CreateObject("Eye");
    main.tag = "MainCamera";
    main.AddComponent<Camera>();
  });
  EXPECT_EQ(Find("Eye")->FindComponent<Camera>(), Camera::main().get());
  DestroyImmediate(*Find("Eye"));
  EXPECT_FALSE(Camera::main());
  // main() hands back an empty reference, and using it throws rather than reaching a destroyed
  // camera.
  EXPECT_THROW(Camera::main()->WorldToViewportPoint({0, 0, 0}), NullReferenceException);
}

// A camera leaves the engine's list when its component or its object goes, so that reloads
// keep no trace of the cameras of scenes gone, even when nothing asks for the main camera.
TEST_F(AudioRenderingTest, ReloadsKeepOnlyTheCamerasStillThere) {
  Load([](Scene& s) {
    auto& eye = s.CreateObject("Eye");
    eye.tag = "MainCamera";
    eye.AddComponent<Camera>();
    s.CreateObject("Spare").AddComponent<Camera>();
    // The builder runs again on each load. Keeper survives the loads, so without this check every
    // reload would add one more lasting camera.
    if (!GameObject::Find("Keeper")) {
      auto& keeper = s.CreateObject("Keeper");
      keeper.AddComponent<Camera>();
      DontDestroyOnLoad(keeper);
    }
  });
  for (int i = 0; i < 200; ++i) {
    engine_->LoadScene(0);
    Frames(1);
  }
  EXPECT_EQ(Camera::trackedCount(), 3);
  EXPECT_EQ(Find("Eye")->FindComponent<Camera>(), Camera::main().get());

  // Destroy takes effect at the end of a frame, so one has to run before the count;
  // DestroyImmediate below needs none.
  Destroy(*Find("Spare")->FindComponent<Camera>());
  Frames(1);
  EXPECT_EQ(Camera::trackedCount(), 2);
  DestroyImmediate(*Find("Keeper"));
  EXPECT_EQ(Camera::trackedCount(), 1);
  DestroyImmediate(*Find("Eye"));
  EXPECT_EQ(Camera::trackedCount(), 0);
  EXPECT_FALSE(Camera::main());
}

TEST_F(AudioRenderingTest, OrthographicCameraConvertsBothWaysKeepingDepth) {
  Load([](Scene& s) {
    auto& eye = s.CreateObject("Eye");
    eye.transform().SetPosition({1.0f, 2.0f, -10.0f});
    eye.AddComponent<Camera>().orthographicSize = 9.6f;
  });
  auto& cam = *Find("Eye")->FindComponent<Camera>();
  // 1080 x 1920: the view is 10.8 wide and 19.2 high around the camera.
  struct Case {
    glm::vec3 world, viewport;
  };
  // The left edge is 1 - 5.4 = -4.4 and the bottom 2 - 9.6 = -7.6, which map to viewport 0, 0.
  // Depth is measured from the camera at z = -10, so z = 5 gives 15. The last point lies 0.54
  // outside the left edge: -0.54 / 10.8 = -0.05, not clamped to 0.
  for (Case k : {Case{{1, 2, 0}, {0.5f, 0.5f, 10}}, Case{{-4.4f, -7.6f, 0}, {0, 0, 10}},
                 Case{{6.4f, 11.6f, 5}, {1, 1, 15}}, Case{{-4.94f, 2, 0}, {-0.05f, 0.5f, 10}}}) {
    glm::vec3 v = cam.WorldToViewportPoint(k.world);
    EXPECT_NEAR(k.viewport.x, v.x, 1e-5f);
    EXPECT_NEAR(k.viewport.y, v.y, 1e-5f);
    EXPECT_NEAR(k.viewport.z, v.z, 1e-5f);
    glm::vec3 back = cam.ViewportToWorldPoint(v);
    EXPECT_NEAR(k.world.x, back.x, 1e-4f);
    EXPECT_NEAR(k.world.y, back.y, 1e-4f);
    EXPECT_NEAR(k.world.z, back.z, 1e-4f);
  }
  glm::vec3 px = cam.WorldToScreenPoint({-4.4f, 2.0f, 0.0f});
  EXPECT_NEAR(0.0f, px.x, 1e-3f);
  EXPECT_NEAR(960.0f, px.y, 1e-3f);
  glm::vec3 w = cam.ScreenToWorldPoint({1080.0f, 1920.0f, 10.0f});
  EXPECT_NEAR(6.4f, w.x, 1e-4f);
  EXPECT_NEAR(11.6f, w.y, 1e-4f);
}

TEST_F(AudioRenderingTest, SharedMaterialOffsetShowsOnEveryRendererThatHasIt) {
  auto mat = std::make_shared<Material>("Sky");
  Load([&](Scene& s) {
    s.CreateObject("A").AddComponent<MeshRenderer>().SetSharedMaterial(mat);
    s.CreateObject("B").AddComponent<SpriteRenderer>().SetSharedMaterial(mat);
    s.CreateObject("C").AddComponent<MeshRenderer>();
  });
  EXPECT_EQ(glm::vec2(0.0f), mat->GetTextureOffset("_MainTex"));
  Find("A")->FindComponent<MeshRenderer>()->sharedMaterial().SetTextureOffset("_MainTex", {0, 2});
  EXPECT_EQ(
      glm::vec2(0, 2),
      Find("B")->FindComponent<SpriteRenderer>()->sharedMaterial().GetTextureOffset("_MainTex"));
  EXPECT_EQ(glm::vec2(0.0f), mat->GetTextureOffset("_BumpMap"));
  EXPECT_THROW(Find("C")->FindComponent<MeshRenderer>()->sharedMaterial(), NullReferenceException);
}

}  // namespace
}  // namespace engine
