/*
 * Checks the left mouse button from Update and logs while it is down; the same check is also
 * reachable by handler name.
 */
#include "stage_play/moneycountctr.h"

#include "platform/input.h"
#include "platform/log.h"

void moneycountctr::RegisterHandlers(engine::HandlerTable<moneycountctr>& t) {
  t.Add("OnmoneyTouch", &moneycountctr::OnmoneyTouch);
}

void moneycountctr::Update() {
  OnmoneyTouch();
}

void moneycountctr::OnmoneyTouch() {
  if (engine::Input::GetMouseButton(0)) engine::Debug::Log("zz");
}
