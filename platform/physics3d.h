#pragma once
// 3D physics: rigid bodies under gravity with impulses.
#include <glm/glm.hpp>

#include "platform/object.h"

namespace engine {

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

class Rigidbody : public Component {
 public:
  std::string_view ClassName() const override { return "Rigidbody"; }
  float mass = 1.0f;
  bool useGravity = true;
  bool isKinematic = false;
  glm::vec3 velocity{0.0f};
  // An impulse changes the velocity by force / mass at once.
  void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
};

}  // namespace engine
