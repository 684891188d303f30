/*
 * Pins down the numeric behaviour of MathUtil, from scalar and vector helpers to smoothing and
 * quaternion rotations. Most tests run a table of inputs and expected results, with a trace that
 * prints the failing row. Euler angles and rotation angles are in degrees, while Atan2 gives
 * radians. Rotations are compared through ExpectSameRotation, because a quaternion and its
 * negation must both pass. SmoothDamp keeps its velocity in a variable of the caller, so the tests
 * reset it between separate cases and carry it from frame to frame within a run.
 */
#include "platform/math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace engine {
namespace {

// The axes the rotation tests rely on: a yaw of 90 takes forward (+Z) to right (+X).
const Vector3 kForward(0, 0, 1);
const Vector3 kUp(0, 1, 0);
const Vector3 kRight(1, 0, 0);

// The tolerance applies to each component separately, not to the distance between the vectors.
void ExpectNear(Vector3 expected, Vector3 actual, float tol = 1e-5f) {
  EXPECT_NEAR(expected.x, actual.x, tol);
  EXPECT_NEAR(expected.y, actual.y, tol);
  EXPECT_NEAR(expected.z, actual.z, tol);
}

// q and -q are the same rotation.
void ExpectSameRotation(Quaternion expected, Quaternion actual, float tol = 1e-5f) {
  // For unit quaternions the dot product is the cosine of half the angle between them, and abs
  // folds the two signs together. The cosine is flat near 1, so a small tolerance still admits a
  // visible angle: 1e-5 lets about 0.5 degrees through and 1e-6 about 0.16. Both arguments must
  // have unit length for this to hold.
  EXPECT_NEAR(1.0f, std::abs(glm::dot(expected, actual)), tol)
      << "expected (" << expected.w << ", " << expected.x << ", " << expected.y << ", "
      << expected.z << ") got (" << actual.w << ", " << actual.x << ", " << actual.y << ", "
      << actual.z << ")";
}

TEST(MathUtilTest, ConstantsRoundAsSinglePrecision) {
  EXPECT_EQ(57.29578f, MathUtil::Rad2Deg);
  EXPECT_FLOAT_EQ(0.017453292f, MathUtil::Deg2Rad);
}

TEST(MathUtilTest, NormalizeTreatsLengthUpToOneHundredThousandthAsZero) {
  struct Case {
    Vector3 in;
    Vector3 out;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, {0, 0, 0}},
      {{0.00001f, 0, 0}, {0, 0, 0}},  // exactly at the limit
      {{0, -0.000009f, 0}, {0, 0, 0}},
      {{0.000011f, 0, 0}, {1, 0, 0}},
      {{0, 0, -0.00002f}, {0, 0, -1}},
      {{0.01f, 0, 0}, {1, 0, 0}},  // a tiny stick deflection still gives full length
      {{3, 0, 4}, {0.6f, 0, 0.8f}},
      {{1, 0, 1}, {0.70710677f, 0, 0.70710677f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    ExpectNear(c.out, MathUtil::Normalize(c.in), 1e-6f);
    // The flat vector drops y, so a row only suits both overloads if its y is zero or its expected
    // result is zero. A row such as {1, 1, 0} would have a different length here.
    Vector2 flat = MathUtil::Normalize(Vector2(c.in.x, c.in.z));
    EXPECT_NEAR(c.out.x, flat.x, 1e-6f);
    EXPECT_NEAR(c.out.z, flat.y, 1e-6f);
  }
}

TEST(MathUtilTest, LengthsAndDistances) {
  EXPECT_FLOAT_EQ(std::sqrt(2.0f), MathUtil::Magnitude(Vector2(1, 1)));
  EXPECT_FLOAT_EQ(25.0f, MathUtil::SqrMagnitude(Vector3(3, 0, 4)));
  EXPECT_FLOAT_EQ(399.5f, MathUtil::Distance(Vector2(0, -300), Vector2(399.5f, -300)));
  EXPECT_FLOAT_EQ(5.0f, MathUtil::Distance(Vector3(1, 1, 1), Vector3(4, 1, 5)));
}

TEST(MathUtilTest, LerpClampsTButLerpUnclampedDoesNot) {
  struct Case {
    float t, clamped, unclamped;
  };
  // From 2 to 10 the unclamped value is 2 + 8t, so t = 1.5 gives 14 and t = -1 gives -6, while the
  // clamped one stays at 10 and 2.
  const std::vector<Case> cases = {
      {-1.0f, 2.0f, -6.0f}, {0.0f, 2.0f, 2.0f},   {0.25f, 4.0f, 4.0f},
      {1.0f, 10.0f, 10.0f}, {1.5f, 10.0f, 14.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_FLOAT_EQ(c.clamped, MathUtil::Lerp(2.0f, 10.0f, c.t));
    EXPECT_FLOAT_EQ(c.unclamped, MathUtil::LerpUnclamped(2.0f, 10.0f, c.t));
    ExpectNear({c.clamped, 0, -c.clamped},
               MathUtil::Lerp(Vector3(2, 0, -2), Vector3(10, 0, -10), c.t));
    EXPECT_FLOAT_EQ(c.unclamped, MathUtil::LerpUnclamped(Vector2(2, 0), Vector2(10, 0), c.t).x);
  }
}

TEST(MathUtilTest, ClampAndClamp01) {
  EXPECT_EQ(0.0f, MathUtil::Clamp01(-0.5f));
  EXPECT_EQ(0.5f, MathUtil::Clamp01(0.5f));
  EXPECT_EQ(1.0f, MathUtil::Clamp01(1.5f));  // a 0.15 s frame times 10
  EXPECT_EQ(-2.0f, MathUtil::Clamp(-3.0f, -2.0f, 2.0f));
  EXPECT_EQ(2.0f, MathUtil::Clamp(MathUtil::Infinity, -2.0f, 2.0f));
}

TEST(MathUtilTest, MoveTowardsStopsOnTarget) {
  EXPECT_FLOAT_EQ(1.5f, MathUtil::MoveTowards(1.0f, 3.0f, 0.5f));
  // The step is a size without sign; the direction comes from the target.
  EXPECT_FLOAT_EQ(0.5f, MathUtil::MoveTowards(1.0f, -3.0f, 0.5f));
  // Only 0.2 is left, less than the step of 0.5, so the result is the target and not 3.3.
  EXPECT_FLOAT_EQ(3.0f, MathUtil::MoveTowards(2.8f, 3.0f, 0.5f));
  ExpectNear({0, 0, 1}, MathUtil::MoveTowards(Vector3(0), Vector3(0, 0, 10), 1.0f));
  ExpectNear({0, 0, 10}, MathUtil::MoveTowards(Vector3(0, 0, 9.5f), Vector3(0, 0, 10), 1.0f));
  // The distance is exactly the step, 5, and the exact comparison wants the target itself, not a
  // sum that rounds near it.
  EXPECT_EQ(Vector2(3, 4), MathUtil::MoveTowards(Vector2(0, 0), Vector2(3, 4), 5.0f));
}

TEST(MathUtilTest, Approximately) {
  EXPECT_TRUE(MathUtil::Approximately(1.0f, 1.0000001f));
  EXPECT_FALSE(MathUtil::Approximately(1.0f, 1.00001f));
  EXPECT_TRUE(MathUtil::Approximately(0.0f, 0.0f));
  // The tolerance scales with the values: a gap of 0.5 passes at a million, yet 0.00001 fails at
  // 1. Next to zero almost nothing is left of it, so even 1e-30 counts as different.
  EXPECT_FALSE(MathUtil::Approximately(0.0f, 1e-30f));
  EXPECT_TRUE(MathUtil::Approximately(1e6f, 1e6f + 0.5f));
}

TEST(MathUtilTest, Atan2InDegrees) {
  struct Case {
    float y, x, degrees;
  };
  const std::vector<Case> cases = {
      {0, 1, 0},        {1, 1, 45},   {1, 0, 90}, {-100, -100, -135},
      {-100, 100, -45}, {0, -1, 180}, {0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "," << c.x);
    EXPECT_NEAR(c.degrees, MathUtil::Atan2(c.y, c.x) * MathUtil::Rad2Deg, 1e-4f);
  }
  // Tangent of a float quarter turn is huge but finite.
  float t = MathUtil::Tan(MathUtil::Atan2(1.0f, 0.0f));
  // The float nearest to a quarter turn lies slightly above it, where the tangent is negative,
  // hence the abs below.
  EXPECT_TRUE(std::isfinite(t));
  EXPECT_GT(std::abs(t), 1e6f);
}

TEST(MathUtilTest, SmoothDampSingleSteps) {
  // omega 4, x 0.4, exp 1 / 1.49184.
  float v = 0.0f;
  // The distance to the target is -1 and the velocity 0, so the value is 1 - 1.4 / 1.49184 =
  // 0.0615616 and the new velocity 1.6 / 1.49184 = 1.0725011.
  EXPECT_NEAR(0.0615616f, MathUtil::SmoothDamp(0, 1, v, 0.5f, MathUtil::Infinity, 0.1f), 1e-6f);
  EXPECT_NEAR(1.0725011f, v, 1e-6f);

  // Max speed 2 over smoothing time 1 limits the change to 2.
  v = 0.0f;
  // Here omega is 2 and x is 0.2, so exp is 1 / 1.22108. With the change held to 2, the value is 2
  // - 2.4 / 1.22108 and the velocity 0.8 / 1.22108.
  EXPECT_NEAR(0.0345268f, MathUtil::SmoothDamp(0, 10, v, 1.0f, 2.0f, 0.1f), 1e-6f);
  EXPECT_NEAR(0.6551577f, v, 1e-6f);

  // A velocity that would carry it past the target lands on it and stops.
  v = 100.0f;
  // Unchecked, this step would reach about 8.2.
  EXPECT_EQ(1.0f, MathUtil::SmoothDamp(0, 1, v, 1.0f, MathUtil::Infinity, 0.1f));
  EXPECT_EQ(0.0f, v);
}

TEST(MathUtilTest, SmoothDampConvergesWithoutOvershoot) {
  struct Case {
    float from, to, smoothTime, dt;
  };
  const std::vector<Case> cases = {
      {0.0f, 0.42426407f, 0.5f, 1.0f / 60},  // walker speed, both axes held
      {0.3f, 0.0f, 0.5f, 1.0f / 30},         // easing down after the input stops
      {-5.0f, 5.0f, 0.1f, 0.25f},            // frames longer than the smoothing time
      {10.0f, -10.0f, 2.0f, 0.02f},
      {1.0f, 2.0f, 0.0f, 0.016f},  // zero smoothing time is taken as 0.0001
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << "->" << c.to << " st " << c.smoothTime);
    float value = c.from, v = 0.0f;
    // Multiplying by the direction lets the same two assertions serve rising and falling rows.
    const float dir = c.to > c.from ? 1.0f : -1.0f;
    // Runs for eight smoothing times, or eight frames when a frame is longer than the smoothing
    // time. The first row gets about 240 frames and the 0.25 s row gets 8. This also keeps the
    // zero smoothing time from giving no frames at all.
    const int frames = static_cast<int>(std::ceil(8 * std::max(c.smoothTime, c.dt) / c.dt));
    for (int i = 0; i < frames; ++i) {
      float next = MathUtil::SmoothDamp(value, c.to, v, c.smoothTime, MathUtil::Infinity, c.dt);
      ASSERT_TRUE(std::isfinite(next) && std::isfinite(v));
      ASSERT_GE((next - value) * dir, 0.0f) << "frame " << i;  // never backs off
      ASSERT_LE((next - c.to) * dir, 0.0f) << "frame " << i;   // never passes the target
      value = next;
    }
    EXPECT_NEAR(c.to, value, 0.01f * std::abs(c.to - c.from));
  }
}

TEST(MathUtilTest, SmoothDampWithPausedTime) {
  // No time passes: the value stays and so does the velocity.
  float v = 0.5f;
  EXPECT_FLOAT_EQ(0.2f, MathUtil::SmoothDamp(0.2f, 1, v, 0.5f, MathUtil::Infinity, 0.0f));
  EXPECT_EQ(0.5f, v);
  // Resting on the target while paused must not turn the velocity into NaN.
  v = 0.0f;
  EXPECT_EQ(0.0f, MathUtil::SmoothDamp(0, 0, v, 0.5f, MathUtil::Infinity, 0.0f));
  EXPECT_EQ(0.0f, v);
  // Reuses the velocity the paused call left, so a NaN stored there would show up in this running
  // frame.
  EXPECT_EQ(0.0f, MathUtil::SmoothDamp(0, 0, v, 0.5f, MathUtil::Infinity, 0.016f));
}

TEST(MathUtilTest, EulerTurnsZThenXThenY) {
  struct Case {
    Vector3 euler, in, out;
  };
  // The row {90, 0, 90} shows the order: z first takes right to up, then x takes up to forward.
  // With x first, right would stay put and z would leave it pointing up.
  const std::vector<Case> cases = {
      {{0, 90, 0}, kForward, kRight},
      {{0, -90, 0}, kForward, -kRight},
      {{90, 0, 0}, kForward, -kUp},  // positive x pitches forward down
      {{0, 0, 90}, kRight, kUp},     // positive z turns counter-clockwise on screen
      {{0, 0, -45}, kRight, {0.70710677f, -0.70710677f, 0}},
      {{90, 90, 0}, kForward, -kUp},
      {{90, 0, 90}, kRight, kForward},
      {{0, 90, 90}, kRight, kUp},
      {{30, 45, 60}, kForward, {0.6123724f, -0.5f, 0.6123724f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    Quaternion q = MathUtil::Euler(c.euler);
    EXPECT_NEAR(1.0f, glm::length(q), 1e-6f);
    ExpectNear(c.out, q * c.in);
    ExpectSameRotation(q, MathUtil::Euler(c.euler.x, c.euler.y, c.euler.z));
  }
  // The components go in as w, x, y, z. A turn of 90 about y has the cosine and sine of 45 degrees
  // in w and y.
  ExpectSameRotation(Quaternion(0.70710677f, 0, 0.70710677f, 0), MathUtil::Euler(0, 90, 0), 1e-7f);
}

TEST(MathUtilTest, EulerAnglesRoundTrip) {
  struct Case {
    Vector3 in, out;
  };
  // The angles come back in [0, 360), so -10 reads as 350. Straight down only y - z matters and z
  // is given as 0, so 30 and 20 become 10; straight up it is y + z, which gives 50.
  const std::vector<Case> cases = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, 0, 0}, {350, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{0, 0, -45}, {0, 0, 315}},
      {{0, 0, -135}, {0, 0, 225}},
      {{80, 170, -20}, {80, 170, 340}},
      {{100, 0, 0}, {80, 180, 180}},  // past straight down flips y and z instead
      {{0, 360, 0}, {0, 0, 0}},
      {{0, 720.5f, 0}, {0, 0.5f, 0}},
      {{-0.01f, 0, 0}, {359.99f, 0, 0}},
      {{90, 30, 0}, {90, 30, 0}},  // straight down: y and z share one axis
      {{90, 30, 20}, {90, 10, 0}},
      {{-90, 30, 20}, {270, 50, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    Quaternion q = MathUtil::Euler(c.in);
    Vector3 e = MathUtil::EulerAngles(q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
    ExpectNear(c.out, e, 2e-3f);
    // Different angles can describe one rotation, so the round trip is also judged on the rotation
    // rebuilt from them.
    ExpectSameRotation(q, MathUtil::Euler(e), 1e-6f);
  }
}

TEST(MathUtilTest, EulerAnglesStayInRangeForTinyNegatives) {
  // A turn of a hair below zero must not come back as 360.
  Vector3 e = MathUtil::EulerAngles(Quaternion(1.0f, 0.0f, -1e-9f, 0.0f));
  EXPECT_EQ(0.0f, e.y);
  // A quaternion of length zero is no rotation, and it must give zero angles and not NaN.
  EXPECT_EQ(Vector3(0), MathUtil::EulerAngles(Quaternion(0, 0, 0, 0)));
}

TEST(MathUtilTest, EulerAnglesRoundTripNearStraightUpAndDown) {
  for (float x : {89.9f, 89.99f, 89.999f, 89.9999f, 90.0f, 90.0001f, 270.0f, 269.999f}) {
    for (float y : {0.0f, 30.0f, 200.0f}) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      Quaternion q = MathUtil::Euler(x, y, 40.0f);
      // Near the poles y and z almost share an axis, so tiny rounding can shift degrees from one
      // to the other. Only the rebuilt rotation is compared, not the angles.
      ExpectSameRotation(q, MathUtil::Euler(MathUtil::EulerAngles(q)), 1e-6f);
    }
  }
}

TEST(MathUtilTest, LookRotationCases) {
  struct Case {
    Vector3 forward, up, euler;
  };
  // When up is zero or parallel to forward it cannot settle the roll, and the rows then expect the
  // shortest turn from +Z onto forward: 90 about y for +X, -90 about x for straight up.
  const std::vector<Case> cases = {
      {{0, 0, 1}, kUp, {0, 0, 0}},
      {{1, 0, 0}, kUp, {0, 90, 0}},
      {{-1, 0, 0}, kUp, {0, 270, 0}},
      {{0, 0, -1}, kUp, {0, 180, 0}},
      {{3, 0, 3}, kUp, {0, 45, 0}},  // level: a turn about up alone
      {{0, -1, 1}, kUp, {45, 0, 0}},
      {{0, 0, 1}, kRight, {0, 0, 270}},
      {{1, 0, 0}, {1, 1, 0}, {0, 90, 0}},  // up need not be square to forward
      {{0, 0, 0}, kUp, {0, 0, 0}},         // nothing to look along
      {{0.000009f, 0, 0}, kUp, {0, 0, 0}},
      {{0, 1, 0}, kUp, {270, 0, 0}},  // straight up: turns from +Z onto up
      {{0, -5, 0}, kUp, {90, 0, 0}},
      {{1, 0, 0}, {0, 0, 0}, {0, 90, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.forward.x << "," << c.forward.y << "," << c.forward.z
                                    << " up " << c.up.x << "," << c.up.y << "," << c.up.z);
    Quaternion q = MathUtil::LookRotation(c.forward, c.up);
    EXPECT_NEAR(1.0f, glm::length(q), 1e-6f);
    ExpectSameRotation(MathUtil::Euler(c.euler), q);
    // A forward that normalizes to zero has no direction to compare; its row expects the identity.
    if (MathUtil::Normalize(c.forward) != Vector3(0)) {
      ExpectNear(MathUtil::Normalize(c.forward), q * kForward);
    }
  }
  ExpectSameRotation(Quaternion(0.70710677f, -0.70710677f, 0, 0), MathUtil::LookRotation(kUp));
  ExpectSameRotation(MathUtil::Euler(0, 90, 0), MathUtil::LookRotation(kRight));
}

TEST(MathUtilTest, SlerpClampsAndTakesTheShortWay) {
  const Quaternion a = MathUtil::Euler(0, 0, 0);
  const Quaternion b = MathUtil::Euler(0, 90, 0);
  struct Case {
    float t, yaw;
  };
  const std::vector<Case> cases = {{-1, 0}, {0, 0}, {0.25f, 22.5f}, {0.5f, 45}, {1, 90}, {2, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    Quaternion expected = MathUtil::Euler(0, c.yaw, 0);
    ExpectSameRotation(expected, MathUtil::Slerp(a, b, c.t));
    // -b is the same rotation as b. Blending towards it without flipping the sign would go the
    // long way round and give a yaw of -135 at the halfway point, not 45.
    ExpectSameRotation(expected, MathUtil::Slerp(a, -b, c.t));
  }
  // From 10 to 330 the short way is 40 degrees down through zero, so halfway is 350 and not 170.
  ExpectSameRotation(MathUtil::Euler(0, 350, 0),
                     MathUtil::Slerp(MathUtil::Euler(0, 10, 0), MathUtil::Euler(0, 330, 0), 0.5f));
  // Equal ends have an angle of zero between them, where the usual slerp formula would divide by a
  // sine of zero.
  ExpectSameRotation(b, MathUtil::Slerp(b, b, 0.5f));
}

TEST(MathUtilTest, AngleAxisAndAngle) {
  // The axis need not have unit length. Below, turning about a reversed axis equals a negative
  // angle, and a zero axis gives the identity.
  ExpectSameRotation(MathUtil::Euler(0, 90, 0), MathUtil::AngleAxis(90, Vector3(0, 2, 0)));
  ExpectSameRotation(MathUtil::Euler(0, 0, -30), MathUtil::AngleAxis(30, -kForward));
  ExpectSameRotation(Quaternion(1, 0, 0, 0), MathUtil::AngleAxis(90, Vector3(0)));

  const Quaternion q = MathUtil::Euler(20, 40, 60);
  EXPECT_NEAR(90.0f, MathUtil::Angle(Quaternion(1, 0, 0, 0), MathUtil::Euler(0, 90, 0)), 1e-3f);
  EXPECT_NEAR(180.0f, MathUtil::Angle(Quaternion(1, 0, 0, 0), MathUtil::Euler(0, 180, 0)), 1e-3f);
  // The extra turn is applied on top of q, so the angle between the two is that turn alone,
  // whatever q is.
  EXPECT_NEAR(25.0f, MathUtil::Angle(q, q * MathUtil::AngleAxis(25, kRight)), 1e-3f);
  // Rounding can leave the dot product of q with itself slightly off 1, yet the angle must be
  // exactly 0.
  EXPECT_EQ(0.0f, MathUtil::Angle(q, q));
  EXPECT_EQ(0.0f, MathUtil::Angle(q, -q));
}

}  // namespace
}  // namespace engine
