/*
 * Fills a scene with a canvas and a single label showing the scene's own name, so the scene can be
 * told apart on screen.
 */
#include "game/placeholder_scene.h"

#include "platform/ui.h"

namespace game {

void PlaceholderScene::Build(engine::Scene& scene) {
  auto& canvas = engine::CreateCanvas(scene, "Canvas");
  auto& title = scene.CreateUIObject("Title", &canvas.transform());
  auto& rt = static_cast<engine::RectTransform&>(title.transform());
  rt.sizeDelta = {900, 200};
  title.AddComponent<engine::Text>().text = scene.name();
}

}  // namespace game
