/*
 * Counts taps in BtnScoreint, which Update compares each frame while it also shows or hides
 * RedCube by mouse button 0.
 */
#include "prototypes_3d/big_cube.h"

#include <string>

#include "platform/input.h"
#include "platform/log.h"

void BigCube::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject->CompareTag("Player")) TouchBtn->SetActive(true);
}

void BigCube::TouchBtnClick() {
  TouchBtnText1->SetActive(true);
  // Sixty taps from 0 make exactly 3000, the value Update waits for.
  BtnScoreint += 50;
  BtnScore->text = "+" + std::to_string(BtnScoreint);
}

void BigCube::TouchBtnUp() {}

void BigCube::Update() {
  // Equality on purpose: a score that steps past 3000 keeps the cube.
  if (BtnScoreint == 3000) engine::Destroy(gameObject());
  if (engine::Input::GetMouseButton(0)) {
    RedCube->SetActive(false);
    engine::Debug::Log("left mousebutton");
  }
  // Comes after the held test, so when both are true this one wins.
  if (engine::Input::GetMouseButtonDown(0)) {
    RedCube->SetActive(true);
    engine::Debug::Log("left mousebutton down");
  }
  if (engine::Input::GetMouseButtonUp(0)) {
    engine::Debug::Log("left mousebutton up");
    RedCube->SetActive(false);
  }
}
