#include "game/ball_stage_builder.h"

#include <string>
#include <vector>

#include "game/stage_ui_builder.h"
#include "platform/physics2d.h"
#include "platform/rendering.h"
#include "platform/transform.h"
#include "stage_play/bounce.h"
#include "stage_play/jump_ball_player_ctr.h"
#include "stage_play/player_ctrl.h"
#include "stage_play/player_move.h"
#include "stage_play/star_ctrl.h"

namespace game {
namespace {

// The ball climbs from the bouncing floor over four pads to the goal in its cage at the top.
// Each key waits in the ball's bounce under a lid or the cage and opens it. The camera shows
// the stage from under the floor to over the cage, between the controls and the top bar; the
// floor reaches across the whole view, since the ball wraps at the view's sides.
constexpr float kFieldBottom = -4.85f;
constexpr float kFieldTop = 5.5f;
constexpr float kPadJump = 7.0f;  // about 2.5 units of rise
constexpr float kSideSpeed = 2.0f;

struct LevelBox {
  const char* name;
  const char* tag;
  float x, y, w, h;
  const char* sprite;
};

// Sized by its scale, as a sprite is drawn: the collider is the unit box under it.
engine::GameObject& Place(engine::Scene& scene, const LevelBox& p, bool trigger) {
  auto& go = scene.CreateObject(p.name);
  go.tag = p.tag;
  go.transform().SetPosition({p.x, p.y, 0.0f});
  go.transform().SetLocalScale({p.w, p.h, 1.0f});
  go.AddComponent<engine::BoxCollider2D>().isTrigger = trigger;
  go.AddComponent<engine::SpriteRenderer>().sprite = p.sprite;
  return go;
}

engine::GameObject& Pad(engine::Scene& scene, const LevelBox& p) {
  auto& go = Place(scene, p, false);
  go.AddComponent<bounce>().JumpForce = kPadJump;
  return go;
}

std::vector<engine::Ref<engine::GameObject>> Group(engine::Scene& scene,
                                                   const std::vector<LevelBox>& boxes) {
  std::vector<engine::Ref<engine::GameObject>> out;
  for (const LevelBox& p : boxes) out.emplace_back(Place(scene, p, false));
  return out;
}

}  // namespace

void BallStageBuilder::Build(engine::Scene& scene) {
  StageUi ui = StageUiBuilder::Build(scene);
  const int stage = scene.buildIndex();

  const StageUiBuilder::View view = StageUiBuilder::AddCamera(scene, kFieldBottom, kFieldTop);

  Pad(scene, {"BounceFloor", "", 0.0f, -4.6f, 2 * view.halfWidth + 0.2f, 0.3f, "floor"});
  Pad(scene, {"PadA", "", -1.2f, -2.7f, 1.4f, 0.25f, "pad"});
  Pad(scene, {"PadB", "", 1.0f, -1.0f, 1.4f, 0.25f, "pad"});
  Pad(scene, {"PadC", "", -1.0f, 0.8f, 1.4f, 0.25f, "pad"});
  Pad(scene, {"PadD", "", 1.0f, 2.6f, 1.4f, 0.25f, "pad"});

  // White tiles: stepping stones off the main road that break under the ball, all of them at
  // once when the ball touches the delete box.
  std::vector<engine::Ref<engine::GameObject>> whiteTiles;
  for (const LevelBox& p :
       {LevelBox{"WhiteTile1", "WhiteTile", 2.2f, -2.8f, 0.8f, 0.2f, "tile_white"},
        LevelBox{"WhiteTile2", "WhiteTile", -2.3f, -0.9f, 0.8f, 0.2f, "tile_white"}}) {
    whiteTiles.emplace_back(Pad(scene, p));
  }
  Place(scene, {"DelBox", "DelBox", 2.55f, -4.1f, 0.25f, 0.25f, "box_delete"}, false);
  Place(scene, {"FlyItem", "FlyItem", 0.6f, -3.3f, 0.3f, 0.3f, "fly"}, false);
  Place(scene, {"ObstaclePlatform1", "ObstaclePlatform", -2.5f, 1.8f, 0.5f, 0.2f, "obstacle"},
        false);
  if (stage >= 9) {
    Place(scene, {"ObstaclePlatform2", "ObstaclePlatform", 2.5f, 0.9f, 0.5f, 0.2f, "obstacle"},
          false);
  }

  // A lid over each pad but the last, and the cage around the goal; the first key of a kind
  // opens its group.
  auto red = Group(scene, {{"RedBox", "", -1.2f, -1.5f, 1.4f, 0.2f, "box_red"}});
  auto blue = Group(scene, {{"BlueBox", "", 1.0f, 0.2f, 1.4f, 0.2f, "box_blue"}});
  auto black = Group(scene, {{"BlackBox", "", -1.0f, 2.2f, 1.4f, 0.2f, "box_black"}});
  auto cage = Group(scene, {{"SecretBox1", "", 0.3f, 3.6f, 0.7f, 0.3f, "box_secret"},
                            {"SecretBox2", "", 1.0f, 3.6f, 0.7f, 0.3f, "box_secret"},
                            {"SecretBox3", "", 1.7f, 3.6f, 0.7f, 0.3f, "box_secret"},
                            {"SecretBox4", "", -0.15f, 4.45f, 0.2f, 1.9f, "box_secret"},
                            {"SecretBox5", "", 2.15f, 4.45f, 0.2f, 1.9f, "box_secret"}});

  Place(scene, {"RedKey", "RedKey", -1.2f, -3.6f, 0.3f, 0.3f, "key_red"}, true);
  Place(scene, {"BlueKey", "BlueKey", -1.2f, -1.75f, 0.3f, 0.3f, "key_blue"}, true);
  Place(scene, {"Key", "Keytag", 1.0f, 0.6f, 0.3f, 0.3f, "key"}, true);
  Place(scene, {"BlackKey", "BlackKey", -1.0f, 1.6f, 0.3f, 0.3f, "key_black"}, true);

  for (const LevelBox& p : {LevelBox{"Star1", "Star", -1.2f, -2.1f, 0.4f, 0.4f, "star"},
                            LevelBox{"Star2", "Star", 1.0f, -0.35f, 0.4f, 0.4f, "star"},
                            LevelBox{"Star3", "Star", -1.0f, 2.7f, 0.4f, 0.4f, "star"}}) {
    Place(scene, p, true).AddComponent<StarCtrl>();
  }
  Place(scene, {"Goal", "End", 1.0f, 4.4f, 0.6f, 0.6f, "goal"}, true);

  auto& ball = scene.CreateObject("Ball");
  ball.tag = "Player";
  ball.transform().SetPosition({0.0f, -3.9f, 0.0f});
  auto& body = ball.AddComponent<engine::Rigidbody2D>();
  body.freezeRotation = true;
  ball.transform().SetLocalScale({0.4f, 0.4f, 1.0f});
  auto& box = ball.AddComponent<engine::BoxCollider2D>();
  // No friction, so the sideways speed the controls give lasts through every bounce.
  box.sharedMaterial.friction = 0.0f;
  ball.AddComponent<engine::SpriteRenderer>().sprite = "ball";
  auto& player = ball.AddComponent<PlayerCtrl>();
  ui.WirePlayer(player);
  auto& mover = ball.AddComponent<PlayerMove>();
  auto& ctr = ball.AddComponent<JumpBallPlayerCtr>();
  ctr.Secretboxtag = cage;
  ctr.RedSecretboxtag = red;
  ctr.BlueSecretboxtag = blue;
  ctr.BlackSecretboxtag = black;
  ctr.WhiteTiletag = whiteTiles;

  StageUiBuilder::AddMoveButtons(scene, *ui.controls, mover, "", kSideSpeed);
}

}  // namespace game
