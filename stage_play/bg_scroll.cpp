#include "stage_play/bg_scroll.h"

#include "platform/time.h"

void BGScroll::RegisterHandlers(engine::HandlerTable<BGScroll>& t) {
  t.Add("Scroll", &BGScroll::Scroll);
}

void BGScroll::Awake() {
  mesh_Renderer = gameObject().GetComponent<engine::MeshRenderer>();
}

void BGScroll::Update() {
  Scroll();
}

void BGScroll::Scroll() {
  // Never wrapped: the texture repeats, so the offset may grow for the whole scene.
  engine::Material& material = mesh_Renderer->sharedMaterial();
  glm::vec2 offset = material.GetTextureOffset("_MainTex");
  offset.y += engine::Time::deltaTime() * scroll_Speed;
  material.SetTextureOffset("_MainTex", offset);
}
