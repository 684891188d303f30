/*
 * Builds the agreement screen: a canvas with background, title and text, then two rows of tick
 * box, mark and caption. The privateScr component is made before the rows, because each row binds
 * its button to a handler on it and stores its mark in one of its fields.
 */
#include "game/consent_scene_builder.h"

#include <string>

#include "app_shell/private_scr.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace game {
namespace {

// A UI object centred at screen point (x, y); its parent is already placed.
engine::GameObject& Place(engine::Scene& scene, std::string name, engine::GameObject& parent,
                          float x, float y, float w, float h) {
  auto& go = scene.CreateUIObject(std::move(name), &parent.transform());
  auto& rt = static_cast<engine::RectTransform&>(go.transform());
  // Screen points become offsets from the parent's centre: the first mark, at (200, 960) in a box
  // centred there, gets (0, 0).
  auto centre = static_cast<engine::RectTransform&>(parent.transform()).WorldBounds().center();
  rt.sizeDelta = {w, h};
  rt.SetLocalPosition({x - centre.x, y - centre.y, 0.0f});
  return go;
}

engine::Text& Label(engine::GameObject& go, std::string text, int size) {
  auto& t = go.AddComponent<engine::Text>();
  t.text = std::move(text);
  t.fontSize = size;
  t.raycastTarget = false;
  return t;
}

}  // namespace

void ConsentSceneBuilder::Build(engine::Scene& scene) {
  auto& canvas = engine::CreateCanvas(scene, "Canvas");
  Place(scene, "Background", canvas, 540, 960, 1080, 1920).AddComponent<engine::Image>().sprite =
      "bg_consent";
  Label(Place(scene, "ConsentTitle", canvas, 540, 1560, 900, 160), "Before you play", 72);
  Label(Place(scene, "ConsentText", canvas, 540, 1260, 900, 300),
        "Please read and agree to both to start the game.", 44);

  auto& gate = scene.CreateObject("ConsentGate").AddComponent<privateScr>();

  // Each consent row: a tick box bound to its handler with its mark on it, and its caption.
  struct Row {
    const char* button;
    const char* mark;
    const char* caption;
    float y;
    // A pointer to member lets one loop fill agree1 from the first row and agree2 from the second.
    engine::Ref<engine::GameObject> privateScr::*field;
  };
  const Row rows[] = {
      {"agreeBtn1", "agree1", "I agree to the Terms of Service", 960, &privateScr::agree1},
      {"agreeBtn2", "agree2", "I agree to the Privacy Policy", 720, &privateScr::agree2}};
  for (const Row& r : rows) {
    auto& box = Place(scene, r.button, canvas, 200, r.y, 160, 160);
    box.AddComponent<engine::Image>().sprite = "checkbox";
    // The button's object name doubles as its handler name, so renaming one renames the other.
    box.AddComponent<engine::Button>().AddListener(gate, r.button);
    auto& mark = Place(scene, r.mark, box, 200, r.y, 120, 120);
    auto& img = mark.AddComponent<engine::Image>();
    img.sprite = "checkmark";
    // The mark covers the middle of the box and must leave the pointer to the button.
    img.raycastTarget = false;
    mark.SetActive(false);
    Label(Place(scene, std::string(r.button) + "Caption", canvas, 630, r.y, 680, 160), r.caption,
          44);
    gate.*r.field = engine::Ref<engine::GameObject>(mark);
  }
}

}  // namespace game
