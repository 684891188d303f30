/*
 * Lists the game's scenes in build-index order, pairing each scene's name with the function that
 * fills it.
 */
#include "game/build_list.h"

#include <string>

#include "game/ball_stage_builder.h"
#include "game/book_stage_builder.h"
#include "game/consent_scene_builder.h"
#include "game/main_menu_builder.h"
#include "game/ordinary_stage_builder.h"
#include "game/prototype_scene_builder.h"
#include "game/stage_kinds.h"

namespace game {

std::vector<engine::SceneDef> BuildList::Scenes() {
  std::vector<engine::SceneDef> scenes;
  // A scene's place in the vector is its build index, so the pushes must keep step with the
  // constants in the header: Consent at 0, stages at 1 to 50, MainScenen at 51, Prototype3D at 52.
  scenes.push_back({"Consent", ConsentSceneBuilder::Build});
  for (int n = kFirstStageIndex; n <= kLastStageIndex; ++n) {
    void (*build)(engine::Scene&) = OrdinaryStageBuilder::Build;
    switch (StageKinds::Of(n)) {
      case StageKind::JumpingBall:
        build = BallStageBuilder::Build;
        break;
      case StageKind::Book:
        build = BookStageBuilder::Build;
        break;
      case StageKind::Ordinary:
        break;
    }
    scenes.push_back({"Stage" + std::to_string(n), build});
  }
  scenes.push_back({"MainScenen", MainMenuBuilder::Build});
  scenes.push_back({"Prototype3D", PrototypeSceneBuilder::Build});
  return scenes;
}

}  // namespace game
