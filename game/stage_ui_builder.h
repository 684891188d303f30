#pragma once
// The part every stage scene shares: the canvas, the stage's controls and panels with their
// `GameManager`, the music, the labels the rules write, and the label objects of the in-stage
// texts. The ordinary, book and ball stage builders all start with it.
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/ui.h"

class GameManager;
class PlayerCtrl;

namespace game {

struct StageUi {
  engine::GameObject* canvas = nullptr;
  // The stage's own controls go under this full-screen holder: beneath every panel.
  engine::Transform* controls = nullptr;
  GameManager* gameManager = nullptr;
  engine::AudioSource* music = nullptr;
  engine::Text* scoreText = nullptr;
  engine::Text* GameTimerText = nullptr;
  engine::Text* StagePlatformCountText = nullptr;
  engine::Text* StageText = nullptr;
  engine::GameObject* ClearPannel = nullptr;
  engine::GameObject* DeadPlatformPannel = nullptr;

  // Gives the stage rules their labels, panels and the game manager.
  void WirePlayer(PlayerCtrl& player) const;
};

class StageUiBuilder {
 public:
  // Screen rectangles are in pixels, origin bottom left (x, y, width, height).
  struct Box {
    float x, y, w, h;
  };
  static StageUi Build(engine::Scene& scene);

  // Small makers the stage builders share for their own controls.
  static engine::GameObject& Element(engine::Scene& scene, const std::string& name,
                                     engine::Transform& parent, Box box);
  static engine::Button& AddButton(engine::Scene& scene, const std::string& name,
                                   engine::Transform& parent, Box box, engine::Component& target,
                                   const std::string& handler, const std::string& sprite,
                                   float arg = 0.0f);
  static engine::Text& AddLabel(engine::Scene& scene, const std::string& name,
                                engine::Transform& parent, Box box, const std::string& text = "");
};

}  // namespace game
