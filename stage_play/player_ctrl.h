#pragma once
// The rules of one stage on its player: countdown, score, pickups, the player's contacts, and the
// clear that stores the best score and the cleared flags.
#include <array>

#include "platform/object.h"
#include "platform/physics2d.h"
#include "platform/physics3d.h"
#include "platform/ui.h"

class GameManager;

class PlayerCtrl : public engine::Script<PlayerCtrl> {
 public:
  static constexpr const char* kClassName = "PlayerCtrl";
  static constexpr int kStageCount = 50;
  static void RegisterHandlers(engine::HandlerTable<PlayerCtrl>& t);

  // StagePoint[N - 1] and StageSwich[N - 1] hold stage N's best score and cleared flag.
  std::array<int, kStageCount> StagePoint{};
  std::array<int, kStageCount> StageSwich{};
  engine::Ref<engine::Text> scoreText;
  int score = 0;
  engine::Ref<engine::GameObject> ClearPannel;
  engine::Ref<engine::GameObject> DeadPlatformPannel;
  int StageClaerPoint = 0;
  int Stagenumbering = 0;
  float m_fForce = 350.0f;
  int PlatformCount = 0;
  engine::Ref<engine::Text> StagePlatformCountText;
  int StageClear = 0;
  engine::Ref<engine::Text> StageClearText;
  int Lastcount = 0;
  float GameTimer = 0.0f;
  engine::Ref<engine::Text> GameTimerText;
  engine::Ref<GameManager> gamemanger;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

  void AddScore();
  void Timefail();
  void StagePointData();
  void DownShiftClear();

 private:
  engine::Ref<engine::Rigidbody> rigdbody;
};
