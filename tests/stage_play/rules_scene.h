#pragma once
// A stage scene for the rules' tests: the shared stage UI and a player at the origin that floats
// (no gravity), with whatever the test puts around it.
#include <functional>
#include <string>

#include "game/stage_ui_builder.h"
#include "platform/physics2d.h"
#include "platform/physics3d.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "stage_play/player_ctrl.h"

namespace rules_scene {

using Extra = std::function<void(engine::Scene&, PlayerCtrl&)>;
using EditUi = std::function<void(game::StageUi&)>;

struct Options {
  bool rigidbody3d = true;
  // Runs after the player is made, with the scene and the player's rules.
  Extra extra;
  // Runs on the UI before the player is wired, e.g. to drop a reference.
  EditUi editUi;
};

// A box collider with a tag; a trigger when asked. Static unless given a body.
inline engine::GameObject& Thing(engine::Scene& scene, const std::string& name,
                                 const std::string& tag, glm::vec2 at, bool trigger = false,
                                 glm::vec2 size = {0.6f, 0.6f}) {
  auto& go = scene.CreateObject(name);
  go.tag = tag;
  go.transform().SetPosition({at.x, at.y, 0.0f});
  auto& box = go.AddComponent<engine::BoxCollider2D>();
  box.size = size;
  box.isTrigger = trigger;
  return go;
}

inline std::function<void(engine::Scene&)> Build(Options o) {
  return [o](engine::Scene& scene) {
    game::StageUi ui = game::StageUiBuilder::Build(scene);
    if (o.editUi) o.editUi(ui);
    auto& player = scene.CreateObject("Player");
    player.tag = "Player";
    auto& body = player.AddComponent<engine::Rigidbody2D>();
    body.gravityScale = 0.0f;
    body.freezeRotation = true;
    player.AddComponent<engine::BoxCollider2D>().size = {0.8f, 0.8f};
    if (o.rigidbody3d) player.AddComponent<engine::Rigidbody>();
    auto& rules = player.AddComponent<PlayerCtrl>();
    ui.WirePlayer(rules);
    if (o.extra) o.extra(scene, rules);
  };
}

inline std::function<void(engine::Scene&)> Build() {
  return Build(Options());
}
inline std::function<void(engine::Scene&)> With(Extra extra, bool rigidbody3d = true) {
  Options o;
  o.extra = std::move(extra);
  o.rigidbody3d = rigidbody3d;
  return Build(o);
}
inline std::function<void(engine::Scene&)> EditingUi(EditUi edit) {
  Options o;
  o.editUi = std::move(edit);
  return Build(o);
}

}  // namespace rules_scene
