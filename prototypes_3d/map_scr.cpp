/*
 * Destroys its own object once the other one's tag matches.
 */
#include "prototypes_3d/map_scr.h"

void MapScr::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject->CompareTag("Player")) engine::Destroy(gameObject());
}
