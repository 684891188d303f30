#include "game/build_list.h"

#include <string>

#include "game/placeholder_scene.h"

namespace game {

std::vector<engine::SceneDef> BuildList::Scenes() {
  std::vector<engine::SceneDef> scenes;
  scenes.push_back({"Consent", PlaceholderScene::Build});
  for (int n = kFirstStageIndex; n <= kLastStageIndex; ++n) {
    scenes.push_back({"Stage" + std::to_string(n), PlaceholderScene::Build});
  }
  scenes.push_back({"MainScenen", PlaceholderScene::Build});
  scenes.push_back({"Prototype3D", PlaceholderScene::Build});
  return scenes;
}

}  // namespace game
