#pragma once
// Sets the player's horizontal speed; the stage's controls call PlatformMove.
#include "platform/object.h"
#include "platform/physics2d.h"

class PlayerMove : public engine::Script<PlayerMove> {
 public:
  static constexpr const char* kClassName = "PlayerMove";
  static void RegisterHandlers(engine::HandlerTable<PlayerMove>& t);
  float moveSpeed = 2.0f;
  void Awake() override;
  // The horizontal velocity becomes x; the vertical one stays.
  void PlatformMove(float x);

 private:
  // The engine never calls a step of this name, so the axis movement does not run.
  void FixeUpdate();
  void Move();

  engine::Ref<engine::Rigidbody2D> mybody;
};
