/*
 * Checks how a Transform turns local position, rotation and scale into world values and back, and
 * how it keeps its parent and child links. The fixture builds a fresh Engine for each test, and
 * its helpers create named objects there, so the references they return are tied to that engine.
 * Several tests hang a child under one parent that is moved, turned and doubled, so mixing up the
 * order of scale, turn and shift gives a visibly different number.
 */
#include "platform/transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"
#include "platform/settings_store.h"

namespace engine {
namespace {

// The tolerance is absolute and applies to each component by itself, so callers with large
// coordinates or long chains of arithmetic pass a wider one.
void ExpectNear(glm::vec3 expected, glm::vec3 actual, float tol = 1e-4f) {
  EXPECT_NEAR(expected.x, actual.x, tol);
  EXPECT_NEAR(expected.y, actual.y, tol);
  EXPECT_NEAR(expected.z, actual.z, tol);
}

// q and -q are the same rotation.
void ExpectSameRotation(glm::quat expected, glm::quat actual) {
  // The dot of two unit quaternions is the cosine of half the angle between them. Close to 1 that
  // curve is flat, so 1e-5 still accepts a difference of about half a degree.
  EXPECT_NEAR(1.0f, std::abs(glm::dot(expected, actual)), 1e-5f);
}

EngineConfig Quiet() {
  EngineConfig c;
  c.echo_log = false;
  return c;
}

class TransformTest : public ::testing::Test {
 protected:
  TransformTest() : eng(Quiet()) {}
  Transform& Make(const std::string& name, Transform* parent = nullptr) {
    return eng.CreateObject(name, parent, false).transform();
  }
  // At (10, 0, 0), turned 90 degrees about forward, twice the size.
  Transform& TurnedParent() {
    Transform& p = Make("Parent");
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalEulerAngles({0, 0, 90});
    p.SetLocalScale({2, 2, 2});
    return p;
  }
  static std::vector<std::string> Names(const Transform& t) {
    std::vector<std::string> out;
    for (int i = 0; i < t.childCount(); ++i) out.push_back(t.GetChild(i).gameObject().name());
    return out;
  }

  Engine eng;
};

TEST_F(TransformTest, WorldAndLocalPositionUnderTurnedScaledParent) {
  Transform& parent = TurnedParent();
  Transform& child = Make("Child", &parent);
  child.SetLocalPosition({1, 0, 0});
  // Scale comes first, then the turn, then the shift: (1, 0, 0) doubles to (2, 0, 0), turns to (0,
  // 2, 0) and moves to (10, 2, 0).
  ExpectNear({10, 2, 0}, child.position());

  child.SetPosition({10, 4, 0});
  // The same steps undone in reverse: (10, 4, 0) less the parent's position is (0, 4, 0), turned
  // back it is (4, 0, 0), and halved (2, 0, 0).
  ExpectNear({2, 0, 0}, child.localPosition());

  Transform& grandchild = Make("Grandchild", &child);
  grandchild.SetLocalPosition({0, 1, 0});
  // The child has no turn or scale of its own yet, so the root's apply: (0, 1, 0) becomes (0, 2,
  // 0), then (-2, 0, 0), added to the child's (10, 4, 0).
  ExpectNear({8, 4, 0}, grandchild.position());
  ExpectNear({2, 2, 2}, grandchild.lossyScale());

  child.SetLocalEulerAngles({0, 0, 30});
  ExpectNear({0, 0, 120}, child.eulerAngles());
  child.SetEulerAngles({0, 0, 45});
  // 45 less the parent's 90 is -45, which has to read back as 315 because the comparison does not
  // wrap angles.
  ExpectNear({0, 0, 315}, child.localEulerAngles());
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseUnlessAskedNotTo) {
  struct Case {
    bool worldPositionStays;
    glm::vec3 local;
    glm::vec3 world;
    float worldTurn;
    glm::vec3 lossyScale;
  };
  // Keeping the pose solves for local values: (5, 5, 0) less (10, 0, 0) is (-5, 5, 0), turned back
  // (5, 5, 0), halved (2.5, 2.5, 0). Otherwise the local values stay and the world moves: (5, 5,
  // 0) doubles to (10, 10, 0), turns to (-10, 10, 0) and lands on (0, 10, 0).
  const std::vector<Case> cases = {
      {true, {2.5f, 2.5f, 0}, {5, 5, 0}, 30, {1, 1, 1}},
      {false, {5, 5, 0}, {0, 10, 0}, 120, {2, 2, 2}},
  };
  for (const Case& c : cases) {
    // Failures inside the helpers are reported at the helper's own line, so the trace is what
    // tells the cases apart.
    SCOPED_TRACE(c.worldPositionStays);
    Engine e(Quiet());
    Transform& parent = e.CreateObject("Parent", nullptr, false).transform();
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 0, 90});
    parent.SetLocalScale({2, 2, 2});
    Transform& t = e.CreateObject("Moved", nullptr, false).transform();
    t.SetPosition({5, 5, 0});
    t.SetEulerAngles({0, 0, 30});

    t.SetParent(&parent, c.worldPositionStays);
    EXPECT_EQ(t.parent(), &parent);
    ExpectNear(c.local, t.localPosition());
    ExpectNear(c.world, t.position());
    ExpectSameRotation(MathUtil::Euler(0, 0, c.worldTurn), t.rotation());
    ExpectNear(c.lossyScale, t.lossyScale());

    // Back to the top level, where local and world agree.
    glm::vec3 world = t.position();
    t.SetParent(nullptr);
    EXPECT_EQ(t.parent(), nullptr);
    EXPECT_EQ(parent.childCount(), 0);
    ExpectNear(world, t.localPosition());
  }
}

TEST_F(TransformTest, SetParentRefusesToMakeALoop) {
  Transform& a = Make("A");
  Transform& b = Make("B", &a);
  // Both calls must leave the hierarchy as it was: the first would put A under its own child, the
  // second under itself.
  a.SetParent(&b);
  a.SetParent(&a);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
}

TEST_F(TransformTest, ChildrenKeepTheirSiblingOrder) {
  Transform& root = Make("Root");
  Make("A", &root);
  Transform& b = Make("B", &root);
  Transform& c = Make("C", &root);
  EXPECT_EQ(Names(root), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(c.GetSiblingIndex(), 2);

  c.SetAsFirstSibling();
  EXPECT_EQ(Names(root), (std::vector<std::string>{"C", "A", "B"}));
  c.SetAsLastSibling();
  EXPECT_EQ(Names(root), (std::vector<std::string>{"A", "B", "C"}));
  b.SetSiblingIndex(0);
  EXPECT_EQ(Names(root), (std::vector<std::string>{"B", "A", "C"}));
  b.SetSiblingIndex(99);  // past the end goes last
  EXPECT_EQ(Names(root), (std::vector<std::string>{"A", "C", "B"}));

  Make("D", &root);  // a new child goes last
  // The order before this is A, C, B, D. The child list must close the gap at once, with no frame
  // run in between, which moves B from index 2 to 1.
  DestroyImmediate(c.gameObject());
  EXPECT_EQ(Names(root), (std::vector<std::string>{"A", "B", "D"}));
  EXPECT_EQ(b.GetSiblingIndex(), 1);
}

TEST_F(TransformTest, GetChildOutOfRangeThrows) {
  Transform& root = Make("Root");
  Make("Only", &root);
  // With one child, 1 is the first index past the end, and -1 covers the lower bound.
  for (int index : {-1, 1, 5}) {
    SCOPED_TRACE(index);
    EXPECT_THROW(root.GetChild(index), ArgumentOutOfRangeException);
  }
  EXPECT_EQ(root.GetChild(0).gameObject().name(), "Only");
}

TEST_F(TransformTest, RotateTurnsAboutOwnAxesInSelfSpace) {
  struct Case {
    Space space;
    glm::vec3 forward;
    glm::vec3 up;
  };
  // Turned 90 degrees about forward, then 90 about x: own x is world up, so the two differ.
  const std::vector<Case> cases = {
      {Space::Self, {1, 0, 0}, {0, 0, 1}},
      {Space::World, {0, -1, 0}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.space == Space::Self ? "self" : "world");
    Transform& t = Make("Turned");
    t.SetLocalEulerAngles({0, 0, 90});
    // In self space the new turn acts before the standing one: forward (0, 0, 1) goes to (0, -1,
    // 0), then to (1, 0, 0). In world space it acts last, and since the turn about z leaves
    // forward alone, the result is (0, -1, 0).
    t.Rotate({90, 0, 0}, c.space);
    ExpectNear(c.forward, t.forward());
    ExpectNear(c.up, t.up());
  }
}

TEST_F(TransformTest, RotateInSelfSpaceIgnoresTheParentsTurn) {
  Transform& parent = TurnedParent();
  Transform& child = Make("Child", &parent);
  child.Rotate({0, 0, 30});
  // A second equal step shows that turns add up locally, 30 + 30 = 60, with the parent's 90
  // entering just the world angle, 150.
  child.Rotate({0, 0, 30});
  ExpectNear({0, 0, 60}, child.localEulerAngles());
  ExpectNear({0, 0, 150}, child.eulerAngles());
}

TEST_F(TransformTest, TransformPointAndItsInverseRoundTrip) {
  Transform& parent = TurnedParent();
  Transform& child = Make("Child", &parent);
  child.SetLocalPosition({-3, 1.5f, 4});
  child.SetLocalEulerAngles({20, -35, 10});
  child.SetLocalScale({0.5f, 3, 1});
  ExpectNear({10, 2, 0}, parent.TransformPoint({1, 0, 0}));
  ExpectNear({1, 0, 0}, parent.InverseTransformPoint({10, 2, 0}));
  // Both directions are tried because each could hide a fault in the other's order of steps. The
  // uneven child scale matters here, since scale and turn no longer commute.
  for (glm::vec3 p : {glm::vec3(0), glm::vec3(1, 2, 3), glm::vec3(-7, 0.25f, 100)}) {
    ExpectNear(p, child.InverseTransformPoint(child.TransformPoint(p)), 1e-3f);
    ExpectNear(p, child.TransformPoint(child.InverseTransformPoint(p)), 1e-3f);
  }
  ExpectNear(child.position(), child.TransformPoint({0, 0, 0}));
}

}  // namespace
}  // namespace engine
