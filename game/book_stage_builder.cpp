#include "game/book_stage_builder.h"

#include "game/placeholder_scene.h"

namespace game {

void BookStageBuilder::Build(engine::Scene& scene) { PlaceholderScene::Build(scene); }

}  // namespace game
