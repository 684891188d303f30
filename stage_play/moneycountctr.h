#pragma once
// Writes a line to the log for every frame the left mouse button is held.
#include "platform/object.h"

class moneycountctr : public engine::Script<moneycountctr> {
 public:
  static constexpr const char* kClassName = "moneycountctr";
  static void RegisterHandlers(engine::HandlerTable<moneycountctr>& t);
  engine::Ref<engine::GameObject> MoneyObj;
  void Update() override;
  void OnmoneyTouch();
};
