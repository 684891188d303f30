/*
 * Keeps a stage's score, countdown and clear state. Awake loads the saved best scores and stage
 * flags, Start sets the timer from the stage number, and Update counts it down and hands over to
 * GameManager at zero. Collisions and triggers add score, end the run on an enemy, or clear the
 * stage, which saves the results.
 */
#include "stage_play/player_ctrl.h"

#include <string>

#include "platform/culture.h"
#include "platform/log.h"
#include "platform/player_prefs.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "stage_play/game_manager.h"

namespace {

// Guards the arrays: stage n lives at slot n - 1, so only 1 to kStageCount may index them.
bool IsStage(int n) {
  return n >= 1 && n <= PlayerCtrl::kStageCount;
}

}  // namespace

void PlayerCtrl::RegisterHandlers(engine::HandlerTable<PlayerCtrl>& t) {
  t.Add("AddScore", &PlayerCtrl::AddScore);
  t.Add("Timefail", &PlayerCtrl::Timefail);
  t.Add("StagePointData", &PlayerCtrl::StagePointData);
  t.Add("DownShiftClear", &PlayerCtrl::DownShiftClear);
}

void PlayerCtrl::Awake() {
  using engine::PlayerPrefs;
  for (int n = 1; n <= kStageCount; ++n) {
    StagePoint[n - 1] = PlayerPrefs::GetInt("StagePoint" + std::to_string(n), 0);
  }
  // An absent flag keeps the value the scene gave the field.
  for (int n = 1; n <= kStageCount; ++n) {
    StageSwich[n - 1] = PlayerPrefs::GetInt("StageSwich" + std::to_string(n), StageSwich[n - 1]);
  }
}

void PlayerCtrl::Start() {
  engine::Time::SetTimeScale(1.0f);
  Stagenumbering = engine::SceneManager::GetActiveScene().buildIndex;
  // Twenty seconds per build index: stage 3 gets 60. Index 0 would start at zero and time out on
  // the first update.
  GameTimer = static_cast<float>(20 * Stagenumbering);
  rigdbody = gameObject().GetComponent<engine::Rigidbody>();
}

void PlayerCtrl::Update() {
  AddScore();
  GameTimer -= engine::Time::deltaTime();
  GameTimerText->text = engine::Culture::FormatF1(GameTimer);
  Timefail();
}

void PlayerCtrl::OnCollisionEnter2D(const engine::Collision2D& collision) {
  engine::GameObject& other = *collision.gameObject;
  if (other.CompareTag("Star")) {
    score += 50;
    scoreText->text = std::to_string(score);
    PlatformCount += 1;
    engine::Destroy(other);
  } else if (other.CompareTag("Enemy")) {
    DeadPlatformPannel->SetActive(true);
    engine::Time::SetTimeScale(0.0f);
  } else if (other.CompareTag("Money")) {
    engine::Destroy(other);
    PlatformCount += 5;
    StagePlatformCountText->text = std::to_string(PlatformCount);
  }
}

void PlayerCtrl::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::GameObject& obj = other.gameObject();
  if (obj.CompareTag("Star")) {
    // The label follows at the next frame step; the star removes itself.
    score += 50;
  } else if (obj.CompareTag("YellJump")) {
    engine::Debug::Log("터치되었나요");
    rigdbody->AddForce(glm::vec3(0.0f, 1.0f, 0.0f) * m_fForce, engine::ForceMode::Impulse);
  } else if (obj.CompareTag("End")) {
    DownShiftClear();
  }
}

void PlayerCtrl::AddScore() {
  scoreText->text = std::to_string(score);
}

// Nothing latches the timeout, so GameOver is called on every update that finds the timer at or
// below zero.
void PlayerCtrl::Timefail() {
  if (GameTimer <= 0.0f) gamemanger->GameOver();
}

// Saves only a strictly better score: with 150 stored, another 150 changes nothing and 200
// replaces it.
void PlayerCtrl::StagePointData() {
  const int n = Stagenumbering;
  if (!IsStage(n) || score <= StagePoint[n - 1]) return;
  StagePoint[n - 1] = score;
  engine::PlayerPrefs::SetInt("StagePoint" + std::to_string(n), score);
  engine::Debug::Log("스테이지 클리어 포인트는?" + std::to_string(score));
}

// Reached through the "End" trigger or by handler name. The score is saved before the flags, and a
// flag that is already non-zero keeps its value.
void PlayerCtrl::DownShiftClear() {
  ClearPannel->SetActive(true);
  engine::Time::SetTimeScale(0.0f);
  StagePointData();
  const int n = Stagenumbering;
  if (IsStage(n) && StageSwich[n - 1] == 0) {
    StageSwich[n - 1] = 1;
    if (n == 1 || n == 2) engine::Debug::Log("1");
  }
  // Writes the flags of all stages, not just this one, so values that came from the scene are
  // saved too and take precedence at the next Awake.
  for (int k = 1; k <= kStageCount; ++k) {
    engine::PlayerPrefs::SetInt("StageSwich" + std::to_string(k), StageSwich[k - 1]);
  }
}
