#include "game/ball_stage_builder.h"

#include "game/placeholder_scene.h"

namespace game {

void BallStageBuilder::Build(engine::Scene& scene) { PlaceholderScene::Build(scene); }

}  // namespace game
