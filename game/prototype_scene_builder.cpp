#include "game/prototype_scene_builder.h"

#include "game/placeholder_scene.h"

namespace game {

void PrototypeSceneBuilder::Build(engine::Scene& scene) { PlaceholderScene::Build(scene); }

}  // namespace game
