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

namespace engine {
class Camera;
}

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

  // The band of the screen that the playfield has to itself: above the stage's controls along
  // the bottom edge and below the top bar.
  static constexpr float kControlsTop = 190;
  static constexpr float kBarBottom = 1580;
  static constexpr float kFieldBottom = kControlsTop + 10;
  static constexpr float kFieldTop = kBarBottom - 10;
  // The top bar's sides: clear of the walls of the ordinary stages, which leave the band from
  // about 72 to 1008 free.
  static constexpr float kBarLeft = 84;
  static constexpr float kBarRight = 996;
  // Where the three move buttons sit: left, stop, right.
  static constexpr Box kMoveButtons[3] = {
      {40, 20, 300, 170}, {390, 20, 300, 170}, {740, 20, 300, 170}};

  // What a camera made by `AddCamera` shows, in world units.
  struct View {
    float centreY, halfWidth, halfHeight;
  };
  // The stage's main camera, placed and sized so that world heights `bottom` to `top` fill the
  // playfield's band; the view reaches beyond them under the bars and at the sides.
  static View AddCamera(engine::Scene& scene, float bottom, float top);

  // Small makers the stage builders share for their own controls.
  static engine::GameObject& Element(engine::Scene& scene, const std::string& name,
                                     engine::Transform& parent, Box box);
  static engine::Button& AddButton(engine::Scene& scene, const std::string& name,
                                   engine::Transform& parent, Box box, engine::Component& target,
                                   const std::string& handler, const std::string& sprite,
                                   float arg = 0.0f);
  // The left, stop and right buttons along the bottom edge, each calling PlatformMove on
  // `target` with -speed, 0 and speed; named `prefix` + "LeftButton", "StopButton", "RightButton".
  static void AddMoveButtons(engine::Scene& scene, engine::Transform& controls,
                             engine::Component& target, const std::string& prefix, float speed);
  // A button with an icon at its left and its caption beside it; `face` is a plain button.
  static engine::Button& AddIconButton(engine::Scene& scene, const std::string& name,
                                       engine::Transform& parent, Box box,
                                       engine::Component& target, const std::string& handler,
                                       const std::string& face, const std::string& icon,
                                       const std::string& caption);
  static engine::Text& AddLabel(engine::Scene& scene, const std::string& name,
                                engine::Transform& parent, Box box, const std::string& text = "");
};

}  // namespace game
