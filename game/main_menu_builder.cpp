#include "game/main_menu_builder.h"

#include "game/placeholder_scene.h"

namespace game {

void MainMenuBuilder::Build(engine::Scene& scene) { PlaceholderScene::Build(scene); }

}  // namespace game
