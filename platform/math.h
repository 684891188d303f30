#pragma once
// Vector and rotation math with the engine's conventions: left-handed, +X right, +Y up, +Z
// forward, angles in degrees. A rotation q turns forward (0, 0, 1) into q * (0, 0, 1).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Quaternion = glm::quat;

class MathUtil {
 public:
  // Single-precision constants, so that angle conversions round as the scripts expect.
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI * 2.0f / 360.0f;
  static constexpr float Rad2Deg = 1.0f / Deg2Rad;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  // Below or at this length a vector counts as zero and normalises to the zero vector.
  static constexpr float kNormalizeEpsilon = 0.00001f;

  // Scalars. The trigonometric functions take and give radians.
  static float Sin(float f);
  static float Cos(float f);
  static float Tan(float f);
  static float Atan2(float y, float x);
  static float Sqrt(float f);
  // Below min gives min, else above max gives max (min wins when min > max).
  static float Clamp(float value, float min, float max);
  static float Clamp01(float value);
  static float Lerp(float a, float b, float t);
  static float LerpUnclamped(float a, float b, float t);
  static float MoveTowards(float current, float target, float maxDelta);
  // Equal within a relative 1e-6, or within a few denormals around zero.
  static bool Approximately(float a, float b);
  // Eases current toward target like a critically damped spring, keeping the rate of change in
  // currentVelocity between calls; never passes the target.
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float maxSpeed, float deltaTime);

  // Vectors.
  static float Magnitude(Vector2 v);
  static float Magnitude(Vector3 v);
  static float SqrMagnitude(Vector2 v);
  static float SqrMagnitude(Vector3 v);
  static float Distance(Vector2 a, Vector2 b);
  static float Distance(Vector3 a, Vector3 b);
  static Vector2 Normalize(Vector2 v);
  static Vector3 Normalize(Vector3 v);
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);
  static Vector3 Lerp(Vector3 a, Vector3 b, float t);
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);

  // Rotations. Euler applies z about forward, then x about right, then y about up.
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 euler);
  // Euler angles of q, each in [0, 360); at x = 90 or 270 the whole turn about up goes into y.
  static Vector3 EulerAngles(Quaternion q);
  // Looks along forward with up as near to upward as forward allows. A zero forward gives the
  // identity; a forward along up turns straight from +Z onto it.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3(0.0f, 1.0f, 0.0f));
  // Shortest-path spherical interpolation, t clamped to [0, 1].
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  // A zero axis gives the identity.
  static Quaternion AngleAxis(float angle, Vector3 axis);
  // The angle in degrees between two rotations, 0 to 180.
  static float Angle(Quaternion a, Quaternion b);
};

}  // namespace engine
