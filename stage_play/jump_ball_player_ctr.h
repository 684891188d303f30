#pragma once
// The ball of the jumping-ball stages: kept in the camera's view, opening secret boxes with keys,
// breaking white tiles, and reacting to obstacle platforms and fly items.
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/physics2d.h"

class JumpBallPlayerCtr : public engine::Script<JumpBallPlayerCtr> {
 public:
  static constexpr const char* kClassName = "JumpBallPlayerCtr";

  int keyblockCount = 0;
  int RedKeyCount = 0;
  int BlueKeyCount = 0;
  int BlackKeyCount = 0;
  std::vector<engine::Ref<engine::GameObject>> Secretboxtag;
  std::vector<engine::Ref<engine::GameObject>> RedSecretboxtag;
  std::vector<engine::Ref<engine::GameObject>> BlueSecretboxtag;
  std::vector<engine::Ref<engine::GameObject>> BlackSecretboxtag;
  std::vector<engine::Ref<engine::GameObject>> WhiteTiletag;
  int InStageStarCount = 0;

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  // Wraps the ball across the side edges of the camera's view and holds it between the bottom
  // and the top.
  void Incamera();

  engine::Ref<engine::Rigidbody2D> rb2d;
  engine::Ref<engine::BoxCollider2D> box2d;
  [[maybe_unused]] float dirX = 0.0f;  // declared by the game, read by nobody
};
