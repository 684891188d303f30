/*
 * Update samples the joystick each frame and FixedUpdate moves by the latest sample, with
 * _moveVector passing between them.
 */
#include "prototypes_3d/player_controller_script.h"

#include "platform/math.h"
#include "platform/time.h"
#include "platform/ui.h"

void PlayerControllerScript::Start() {
  _transform = transform();
  _moveVector = glm::vec3(0.0f);
}

void PlayerControllerScript::Update() {
  _moveVector = PoolInput();
}

void PlayerControllerScript::FixedUpdate() {
  Move();
}

void PlayerControllerScript::HandleInput() {
  _moveVector = PoolInput();
}

glm::vec3 PlayerControllerScript::PoolInput() {
  float h = joystick->GetHorizontalValue();
  float v = joystick->GetVerticalValue();
  // How far the stick is pushed is dropped: (0.3, 0) and (1, 0) both give (1, 0, 0).
  return engine::MathUtil::Normalize(glm::vec3(h, 0.0f, v));
}

void PlayerControllerScript::Move() {
  // Self space lets the object's own rotation steer the path.
  _transform->Translate(_moveVector * MoveSpeed * engine::Time::deltaTime(), engine::Space::Self);
}

void PlayerControllerScript::DumpState(std::string& out) const {
  glm::vec3 p = transform().position();
  out += " position=(" + engine::FormatDumpNumber(p.x) + "," + engine::FormatDumpNumber(p.y) + "," +
         engine::FormatDumpNumber(p.z) + ")";
}
