/*
 * Logs contact with an object tagged "IdlePlatform" and changes nothing else.
 */
#include "stage_play/platform_ctr.h"

#include "platform/log.h"

void PlatformCtr::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (collision.gameObject->CompareTag("IdlePlatform")) engine::Debug::Log("None Platform");
}
