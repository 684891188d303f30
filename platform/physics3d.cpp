#include "platform/physics3d.h"

#include "platform/time.h"

namespace engine {

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
  if (isKinematic) return;
  float m = mass > 0 ? mass : 1.0f;
  switch (mode) {
    case ForceMode::Impulse:
      velocity += force / m;
      break;
    case ForceMode::VelocityChange:
      velocity += force;
      break;
    case ForceMode::Force:
      velocity += force / m * Time::fixedDeltaTime;
      break;
    case ForceMode::Acceleration:
      velocity += force * Time::fixedDeltaTime;
      break;
  }
}

}  // namespace engine
