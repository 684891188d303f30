/*
 * Overwrites only the horizontal part of the velocity of the body cached in Awake, so a fall or
 * bounce keeps its speed; with the axis at zero Move leaves the last velocity standing.
 */
#include "stage_play/player_move.h"

#include "platform/input.h"

void PlayerMove::RegisterHandlers(engine::HandlerTable<PlayerMove>& t) {
  t.Add("PlatformMove", &PlayerMove::PlatformMove);
}

void PlayerMove::Awake() {
  mybody = gameObject().GetComponent<engine::Rigidbody2D>();
}

void PlayerMove::FixeUpdate() {
  Move();
}

void PlayerMove::Move() {
  if (engine::Input::GetAxisRaw("Horizontal") > 0.0f) {
    mybody->velocity = glm::vec2(moveSpeed, mybody->velocity.y);
  }
  if (engine::Input::GetAxisRaw("Horizontal") < 0.0f) {
    mybody->velocity = glm::vec2(-moveSpeed, mybody->velocity.y);
  }
}

void PlayerMove::PlatformMove(float x) {
  mybody->velocity = glm::vec2(x, mybody->velocity.y);
}
