/*
 * Once a frame, raw axes become a ground direction built from the camera's axes; animator flags,
 * rotation and speed follow from it, and the controller is moved along the ground and then down.
 * Start must have found the controller, the animator and the main camera, and throws without a
 * camera.
 */
#include "prototypes_3d/move_ment.h"

#include "platform/input.h"
#include "platform/math.h"
#include "platform/rendering.h"
#include "platform/time.h"
#include "platform/ui.h"

using engine::MathUtil;

void MoveMent::Start() {
  controller = gameObject().GetComponent<engine::CharacterController>();
  animator = gameObject().GetComponent<engine::Animator>();
  auto camera = engine::Camera::main();
  if (!camera) throw engine::NullReferenceException();
  mainCameraTransform = camera->transform();
}

void MoveMent::Update() {
  Move();
}

void MoveMent::Move() {
  glm::vec2 input(engine::Input::GetAxisRaw("Horizontal"), engine::Input::GetAxisRaw("Vertical"));

  // For a camera looking straight down, the up axis lies along the ground, while the forward axis
  // would flatten to nothing.
  glm::vec3 forward = mainCameraTransform->up();
  forward.y = 0.0f;
  forward = MathUtil::Normalize(forward);
  glm::vec3 right = mainCameraTransform->right();
  right.y = 0.0f;
  right = MathUtil::Normalize(right);

  glm::vec3 desiredMoveDirection = MathUtil::Normalize(forward * input.y + right * input.x);
  glm::vec3 fall(0.0f);

  // Grounded as the previous frame's moves left it.
  if (!controller->isGrounded()) {
    animator->SetBool("Run", false);
    animator->SetBool("Eat", true);
    fall.y = 0.0f - gravity;
  }
  // Runs after the airborne flags and overrides them, so a pressed direction shows Run even in the
  // air.
  if (desiredMoveDirection != glm::vec3(0.0f)) {
    animator->SetBool("Run", true);
    animator->SetBool("Eat", false);
    engine::Transform& t = transform();
    // Each frame turns half of the angle that is left: 90 degrees become 45, then 22.5.
    t.SetRotation(MathUtil::Slerp(
        t.rotation(), MathUtil::LookRotation(desiredMoveDirection, glm::vec3(0.0f, 1.0f, 0.0f)),
        rotationSpeed));
  }

  // Not clamped: both axes at full deflection give sqrt(2) times the speed.
  float targetSpeed = moveentSpeed * MathUtil::Magnitude(input);
  currentSpeed =
      MathUtil::SmoothDamp(currentSpeed, targetSpeed, speedSmoothVelocity, speedSmoothTime,
                           MathUtil::Infinity, engine::Time::deltaTime());

  // Without input the direction is zero, so travel stops at once while currentSpeed still eases
  // down.
  controller->Move(desiredMoveDirection * currentSpeed * engine::Time::deltaTime());
  controller->Move(fall * engine::Time::deltaTime());
}

void MoveMent::DumpState(std::string& out) const {
  glm::vec3 p = transform().position();
  out += " position=(" + engine::FormatDumpNumber(p.x) + "," + engine::FormatDumpNumber(p.y) + "," +
         engine::FormatDumpNumber(p.z) + ")";
}
