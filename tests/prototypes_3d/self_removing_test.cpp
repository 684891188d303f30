/*
 * Checks three components that remove their own object when something with a certain tag hits it.
 * Every case in the table builds a new scene, drops a tagged sphere onto the object and then looks
 * whether the object can still be found. The rows that differ in letter case or use a trigger
 * collider expect it to stay.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/physics3d.h"
#include "platform/transform.h"
#include "prototypes_3d/ball_son.h"
#include "prototypes_3d/jump_scr_obj.h"
#include "prototypes_3d/map_scr.h"
#include "tests/prototypes_3d/scene_fixture.h"

namespace {

struct RemovalCase {
  const char* component;
  // Puts the component under test on the target, so one table can hold cases for different types.
  std::function<void(engine::GameObject&)> add;
  const char* otherTag;
  bool trigger;  // the other object's collider is a trigger
  bool removed;
};

class SelfRemovingTest : public SceneFixture {
 protected:
  // The object with the component sits at the origin; the other falls onto it.
  void Run(const RemovalCase& c) {
    Load([&c](engine::Scene& s) {
      auto& target = s.CreateObject("Target");
      target.AddComponent<engine::BoxCollider>();
      c.add(target);
      auto& other = s.CreateObject("Other");
      other.tag = c.otherTag;
      other.transform().SetPosition({0, 3, 0});
      other.AddComponent<engine::SphereCollider>().isTrigger = c.trigger;
      other.AddComponent<engine::Rigidbody>();
    });
    // 90 frames are 1.5 s, while a free fall of 3 units takes about 0.8 s at ordinary gravity.
    Frames(90);
  }
};

// Turns a component type into a plain function that fits the table's add field.
template <class T>
void Add(engine::GameObject& g) {
  g.AddComponent<T>();
}

TEST_F(SelfRemovingTest, RemovedOnlyWhenACollisionWithTheirExactTagBegins) {
  const RemovalCase cases[] = {
      {"MapScr", Add<MapScr>, "Player", false, true},
      {"MapScr", Add<MapScr>, "player", false, false},
      {"MapScr", Add<MapScr>, "", false, false},
      {"MapScr", Add<MapScr>, "Player", true, false},
      {"JumpScrObj", Add<JumpScrObj>, "Player", false, true},
      {"JumpScrObj", Add<JumpScrObj>, "PLAYER", false, false},
      {"JumpScrObj", Add<JumpScrObj>, "Player", true, false},
      {"BallSon", Add<BallSon>, "End", false, true},
      {"BallSon", Add<BallSon>, "end", false, false},
      {"BallSon", Add<BallSon>, "Player", false, false},
      {"BallSon", Add<BallSon>, "End", true, false},
  };
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(std::string(c.component) + " met by '" + c.otherTag + "'" +
                 (c.trigger ? " as a trigger" : ""));
    Run(c);
    EXPECT_EQ(Find("Target") == nullptr, c.removed);
  }
}

}  // namespace
