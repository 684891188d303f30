#include "game/consent_scene_builder.h"

#include "game/placeholder_scene.h"

namespace game {

void ConsentSceneBuilder::Build(engine::Scene& scene) { PlaceholderScene::Build(scene); }

}  // namespace game
