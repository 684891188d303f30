#include "platform/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr double kDegToRadD = kPiD / 180.0;

// Within this of looking straight up or down the turns about up and about forward act as one;
// it is about 0.001 degrees of x, and the error of folding them together stays below that.
constexpr double kGimbalLimit = 1e-5;

double Wrap360(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0.0) d += 360.0;
  return d;
}

float WrapToFloat360(double degrees) {
  float f = static_cast<float>(Wrap360(degrees));
  // A tiny negative angle wraps to just under 360, which rounds up to 360 in float.
  return f >= 360.0f ? 0.0f : f;
}

// The shortest turn from +Z onto the unit vector to.
glm::dquat FromForward(glm::dvec3 to) {
  const glm::dvec3 from(0.0, 0.0, 1.0);
  double d = glm::dot(from, to);
  if (d < -1.0 + 1e-12) return glm::dquat(0.0, 0.0, 1.0, 0.0);  // half a turn about up
  return glm::normalize(glm::dquat(1.0 + d, glm::cross(from, to)));
}

glm::dquat AxisTurn(double degrees, glm::dvec3 unitAxis) {
  double half = degrees * kDegToRadD * 0.5;
  return glm::dquat(std::cos(half), unitAxis * std::sin(half));
}

}  // namespace

// Trigonometry runs in double and rounds once to float.
float MathUtil::Sin(float f) {
  return static_cast<float>(std::sin(static_cast<double>(f)));
}
float MathUtil::Cos(float f) {
  return static_cast<float>(std::cos(static_cast<double>(f)));
}
float MathUtil::Tan(float f) {
  return static_cast<float>(std::tan(static_cast<double>(f)));
}
float MathUtil::Atan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
float MathUtil::Sqrt(float f) {
  return std::sqrt(f);
}

float MathUtil::Clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

float MathUtil::Clamp01(float value) {
  return Clamp(value, 0.0f, 1.0f);
}

float MathUtil::Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}

float MathUtil::LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}

float MathUtil::MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target - current >= 0.0f ? 1.0f : -1.0f) * maxDelta;
}

bool MathUtil::Approximately(float a, float b) {
  float scale = std::max(std::abs(a), std::abs(b));
  return std::abs(b - a) <
         std::max(0.000001f * scale, std::numeric_limits<float>::denorm_min() * 8);
}

float MathUtil::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                           float maxSpeed, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Cheap approximation of exp(-x), good for the x of a frame.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;

  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;

  float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;

  // Overshoot guard. Landing on the target means no velocity left; set it outright, since
  // dividing the zero offset by a frame time of 0 (a paused game) would give NaN.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    currentVelocity = 0.0f;
  }
  return output;
}

float MathUtil::Magnitude(Vector2 v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}
float MathUtil::Magnitude(Vector3 v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
float MathUtil::SqrMagnitude(Vector2 v) {
  return v.x * v.x + v.y * v.y;
}
float MathUtil::SqrMagnitude(Vector3 v) {
  return v.x * v.x + v.y * v.y + v.z * v.z;
}
float MathUtil::Distance(Vector2 a, Vector2 b) {
  return Magnitude(a - b);
}
float MathUtil::Distance(Vector3 a, Vector3 b) {
  return Magnitude(a - b);
}

Vector2 MathUtil::Normalize(Vector2 v) {
  float mag = Magnitude(v);
  return mag > kNormalizeEpsilon ? v / mag : Vector2(0.0f);
}

Vector3 MathUtil::Normalize(Vector3 v) {
  float mag = Magnitude(v);
  return mag > kNormalizeEpsilon ? v / mag : Vector3(0.0f);
}

Vector2 MathUtil::Lerp(Vector2 a, Vector2 b, float t) {
  return a + (b - a) * Clamp01(t);
}
Vector3 MathUtil::Lerp(Vector3 a, Vector3 b, float t) {
  return a + (b - a) * Clamp01(t);
}
Vector2 MathUtil::LerpUnclamped(Vector2 a, Vector2 b, float t) {
  return a + (b - a) * t;
}
Vector3 MathUtil::LerpUnclamped(Vector3 a, Vector3 b, float t) {
  return a + (b - a) * t;
}

namespace {
template <class V>
V MoveTowardsImpl(V current, V target, float maxDistanceDelta) {
  V to = target - current;
  float sq = MathUtil::SqrMagnitude(to);
  if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + to / std::sqrt(sq) * maxDistanceDelta;
}
}  // namespace

Vector2 MathUtil::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  return MoveTowardsImpl(current, target, maxDistanceDelta);
}

Vector3 MathUtil::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  return MoveTowardsImpl(current, target, maxDistanceDelta);
}

Quaternion MathUtil::Euler(float x, float y, float z) {
  glm::dquat qx = AxisTurn(x, {1.0, 0.0, 0.0});
  glm::dquat qy = AxisTurn(y, {0.0, 1.0, 0.0});
  glm::dquat qz = AxisTurn(z, {0.0, 0.0, 1.0});
  return Quaternion(qy * qx * qz);
}

Quaternion MathUtil::Euler(Vector3 euler) {
  return Euler(euler.x, euler.y, euler.z);
}

Vector3 MathUtil::EulerAngles(Quaternion q) {
  glm::dquat d(q);
  double len = glm::length(d);
  if (!(len > 0.0)) return Vector3(0.0f);
  d = d / len;
  // With half angles a, b, c of x, y, z and q = qy * qx * qz:
  //   w + x = (cos a + sin a) cos(b - c)   y - z = (cos a + sin a) sin(b - c)
  //   w - x = (cos a - sin a) cos(b + c)   y + z = (cos a - sin a) sin(b + c)
  // Reading b - c and b + c off these stays well-conditioned right up to x = +-90 degrees,
  // where only one of the two is defined.
  double plus = std::hypot(d.w + d.x, d.y - d.z);   // cos a + sin a
  double minus = std::hypot(d.w - d.x, d.y + d.z);  // cos a - sin a
  double ex = 2.0 * std::atan2(plus, minus) - kPiD / 2.0;
  double diff = std::atan2(d.y - d.z, d.w + d.x);  // b - c
  double sum = std::atan2(d.y + d.z, d.w - d.x);   // b + c
  double ey, ez;
  if (minus < kGimbalLimit) {
    // Straight down: only y - z counts; put it all into y.
    ey = 2.0 * diff;
    ez = 0.0;
  } else if (plus < kGimbalLimit) {
    // Straight up: only y + z counts.
    ey = 2.0 * sum;
    ez = 0.0;
  } else {
    ey = sum + diff;
    ez = sum - diff;
  }
  return Vector3(WrapToFloat360(ex / kDegToRadD), WrapToFloat360(ey / kDegToRadD),
                 WrapToFloat360(ez / kDegToRadD));
}

Quaternion MathUtil::LookRotation(Vector3 forward, Vector3 up) {
  if (Magnitude(forward) <= kNormalizeEpsilon) return Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
  glm::dvec3 f = glm::normalize(glm::dvec3(forward));
  glm::dvec3 u(up);
  glm::dvec3 r = glm::cross(u, f);
  double rLen = glm::length(r);
  // An up along forward (or no up at all) leaves no plane to turn in.
  if (rLen <= 1e-6 * glm::length(u)) return Quaternion(FromForward(f));
  r /= rLen;
  glm::dvec3 trueUp = glm::cross(f, r);
  glm::dquat q = glm::quat_cast(glm::dmat3(r, trueUp, f));
  return Quaternion(glm::normalize(q));
}

Quaternion MathUtil::Slerp(Quaternion a, Quaternion b, float t) {
  return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

Quaternion MathUtil::AngleAxis(float angle, Vector3 axis) {
  Vector3 n = Normalize(axis);
  if (n == Vector3(0.0f)) return Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
  return Quaternion(AxisTurn(angle, glm::normalize(glm::dvec3(n))));
}

float MathUtil::Angle(Quaternion a, Quaternion b) {
  float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
  // Rotations this close are the same; acos near 1 would only magnify rounding.
  if (d > 1.0f - 0.000001f) return 0.0f;
  return std::acos(d) * 2.0f * Rad2Deg;
}

}  // namespace engine
