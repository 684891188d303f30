/*
 * Destroys its own object when a collider tagged Player enters.
 */
#include "stage_play/star_ctrl.h"

void StarCtrl::OnTriggerEnter2D(engine::Collider2D& other) {
  if (other.gameObject().CompareTag("Player")) engine::Destroy(gameObject());
}
