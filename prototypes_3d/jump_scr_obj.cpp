/*
 * The tag tested is the other object's; a match destroys this one.
 */
#include "prototypes_3d/jump_scr_obj.h"

void JumpScrObj::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject->CompareTag("Player")) engine::Destroy(gameObject());
}
