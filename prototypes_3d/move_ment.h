#pragma once
// Walks a character over the ground in the pressed direction as the main camera sees it, turns
// it toward its travel, eases its speed and sinks it while it is off the ground.
#include <string>

#include "platform/animation.h"
#include "platform/object.h"
#include "platform/physics3d.h"
#include "platform/transform.h"

class MoveMent : public engine::Script<MoveMent> {
 public:
  static constexpr const char* kClassName = "MoveMent";

  // World units per second for an input of length 1.
  float moveentSpeed = 0.3f;

  void Start() override;
  void Update() override;

  float current_speed() const { return currentSpeed; }
  void DumpState(std::string& out) const override;

 private:
  void Move();

  engine::Ref<engine::CharacterController> controller;
  engine::Ref<engine::Animator> animator;
  float currentSpeed = 0.0f;
  float speedSmoothVelocity = 0.0f;
  float speedSmoothTime = 0.5f;
  float rotationSpeed = 0.5f;
  float gravity = 3.0f;
  engine::Ref<engine::Transform> mainCameraTransform;
};
