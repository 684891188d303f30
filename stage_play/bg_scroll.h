#pragma once
// Scrolls the background's texture upward; the offset lives in the shared material.
#include "platform/object.h"
#include "platform/rendering.h"

class BGScroll : public engine::Script<BGScroll> {
 public:
  static constexpr const char* kClassName = "BGScroll";
  static void RegisterHandlers(engine::HandlerTable<BGScroll>& t);
  float scroll_Speed = 0.3f;
  void Awake() override;
  void Update() override;
  void Scroll();

 private:
  engine::Ref<engine::MeshRenderer> mesh_Renderer;
};
