#include "game/ordinary_stage_builder.h"

#include "game/placeholder_scene.h"

namespace game {

void OrdinaryStageBuilder::Build(engine::Scene& scene) { PlaceholderScene::Build(scene); }

}  // namespace game
