#pragma once
// Slides its object along its own x and z axes in the joystick's direction at a fixed speed.
#include <glm/glm.hpp>
#include <string>

#include "platform/object.h"
#include "platform/transform.h"
#include "prototypes_3d/joystick.h"

class PlayerControllerScript : public engine::Script<PlayerControllerScript> {
 public:
  static constexpr const char* kClassName = "PlayerControllerScript";
  static void RegisterHandlers(engine::HandlerTable<PlayerControllerScript>& t) {
    t.Add("HandleInput", &PlayerControllerScript::HandleInput);
    t.Add("Move", &PlayerControllerScript::Move);
  }

  engine::Ref<Joystick> joystick;
  float MoveSpeed = 0.0f;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  void HandleInput();
  // The stick's direction on the ground, of length 1 or 0.
  glm::vec3 PoolInput();
  void Move();

  glm::vec3 moveVector() const { return _moveVector; }
  void DumpState(std::string& out) const override;

 private:
  glm::vec3 _moveVector{0.0f};
  engine::Ref<engine::Transform> _transform;
};
