#include "game/ordinary_stage_builder.h"

#include <algorithm>
#include <memory>
#include <string>

#include "game/stage_ui_builder.h"
#include "platform/physics2d.h"
#include "platform/physics3d.h"
#include "platform/rendering.h"
#include "platform/transform.h"
#include "stage_play/animation_ctr.h"
#include "stage_play/bg_scroll.h"
#include "stage_play/bounce.h"
#include "stage_play/debris.h"
#include "stage_play/floor.h"
#include "stage_play/money_scr.h"
#include "stage_play/moneycountctr.h"
#include "stage_play/platform_ctr.h"
#include "stage_play/platform_script.h"
#include "stage_play/player_bounds.h"
#include "stage_play/player_ctrl.h"
#include "stage_play/player_move.h"
#include "stage_play/rotationscr.h"
#include "stage_play/star_ctrl.h"

namespace game {

namespace {

// World units. The player's room lies between walls 10.8 units apart; the camera shows it from
// just under the ground's pit to the top of the last pad's throw, between the controls and the
// top bar.
constexpr float kFieldHalfWidth = 5.4f;
constexpr float kFieldBottom = -7.8f;
constexpr float kFieldTop = 8.0f;
constexpr float kPlayerSize = 0.8f;
constexpr float kPadJump = 10.0f;
constexpr float kMoveSpeed = 3.0f;
// The tops of the four bounce pads, from the one in the ground's pit up.
constexpr float kTier[4] = {-7.3f, -4.2f, -1.1f, 2.0f};
constexpr float kGroundTop = -7.0f;
constexpr float kPitBottom = -7.7f;

// What makes a stage harder than the one before it: narrower pads further apart, and more
// enemies. More money lies about too.
struct Layout {
  float padWidth;
  float leftX, rightX;  // the two columns the pads alternate between
  int enemies;
  int money;
};

Layout LayoutFor(int n) {
  n = std::clamp(n, 1, 50);
  Layout l;
  l.padWidth = 2.4f - 0.016f * static_cast<float>(n - 1);
  float spread = 3.2f + 0.02f * static_cast<float>(n - 1);
  l.leftX = -spread / 2 - 0.2f;
  l.rightX = spread / 2 - 0.2f;
  l.enemies = std::min(7, 1 + (n - 1) / 7);
  l.money = std::min(6, 2 + (n - 1) / 10);
  return l;
}

engine::GameObject& Solid(engine::Scene& scene, const std::string& name, float x, float y, float w,
                          float h, const std::string& sprite, const std::string& tag = "") {
  // Sized by its scale, as a sprite is drawn: the collider is the unit box under it.
  auto& go = scene.CreateObject(name);
  go.tag = tag;
  go.transform().SetPosition({x, y, 0.0f});
  go.transform().SetLocalScale({w, h, 1.0f});
  go.AddComponent<engine::SpriteRenderer>().sprite = sprite;
  go.AddComponent<engine::BoxCollider2D>();
  return go;
}

// A box given by its edges rather than its centre.
engine::GameObject& Block(engine::Scene& scene, const std::string& name, float left, float right,
                          float bottom, float top, const std::string& sprite,
                          const std::string& tag = "") {
  return Solid(scene, name, (left + right) / 2, (bottom + top) / 2, right - left, top - bottom,
               sprite, tag);
}

void Ground(engine::Scene& scene, const std::string& name, float left, float right, float bottom,
            float top) {
  Block(scene, name, left, right, bottom, top, "ground", "Foor").AddComponent<Floor>();
}

void Pad(engine::Scene& scene, int index, float x, float top, float width) {
  auto& pad = Block(scene, "BouncePad" + std::to_string(index), x - width / 2, x + width / 2,
                    top - 0.4f, top, "bounce_pad");
  pad.AddComponent<bounce>().JumpForce = kPadJump;
}

void Ledge(engine::Scene& scene, const std::string& name, float left, float right, float top) {
  auto& ledge = Block(scene, name, left, right, top - 0.4f, top, "platform", "Platform");
  auto& flags = ledge.AddComponent<PlatformScript>();
  flags.is_Platform = true;
  ledge.AddComponent<PlatformCtr>();
}

}  // namespace

void OrdinaryStageBuilder::Build(engine::Scene& scene) {
  const int n = scene.buildIndex();
  const Layout l = LayoutFor(n);
  StageUi ui = StageUiBuilder::Build(scene);

  const StageUiBuilder::View view = StageUiBuilder::AddCamera(scene, kFieldBottom, kFieldTop);
  const float viewBottom = view.centreY - view.halfHeight;
  const float viewTop = view.centreY + view.halfHeight;

  auto& background = scene.CreateObject("Background");
  background.transform().SetPosition({0.0f, view.centreY, 10.0f});
  background.transform().SetLocalScale({2 * view.halfWidth, 2 * view.halfHeight, 1.0f});
  background.AddComponent<engine::MeshRenderer>().SetSharedMaterial(
      std::make_shared<engine::Material>("SkyMaterial"));
  background.AddComponent<BGScroll>();

  auto& windmill = scene.CreateObject("SpinningStar");
  windmill.transform().SetPosition({3.6f, 7.0f, 1.0f});
  windmill.transform().SetLocalScale({0.9f, 0.9f, 1.0f});
  windmill.AddComponent<engine::SpriteRenderer>().sprite = "spinning_star";
  windmill.AddComponent<rotationscr>();
  windmill.AddComponent<AnimationCtr>();

  // The ground with the launch pit, and walls at the sides of the view.
  const float pitLeft = l.leftX - l.padWidth / 2;
  const float pitRight = l.leftX + l.padWidth / 2;
  Ground(scene, "GroundBase", -kFieldHalfWidth, kFieldHalfWidth, viewBottom - 1.0f, kPitBottom);
  Ground(scene, "GroundLeft", -kFieldHalfWidth, pitLeft, kPitBottom, kGroundTop);
  Ground(scene, "GroundRight", pitRight, kFieldHalfWidth, kPitBottom, kGroundTop);
  // The slab the player starts on, set flush into the ground so that walking off it is smooth.
  Block(scene, "IdlePlatform", -kFieldHalfWidth, -3.8f, kGroundTop - 0.3f, kGroundTop, "platform",
        "IdlePlatform");
  // The walls reach past the edges of the view, so nothing shows beyond them.
  const float wallOuter = std::max(view.halfWidth, kFieldHalfWidth + 0.5f);
  Block(scene, "LeftWall", -wallOuter, -kFieldHalfWidth, viewBottom - 1.0f, viewTop, "wall");
  Block(scene, "RightWall", kFieldHalfWidth, wallOuter, viewBottom - 1.0f, viewTop, "wall");

  for (int i = 0; i < 4; ++i) Pad(scene, i, i % 2 == 0 ? l.leftX : l.rightX, kTier[i], l.padWidth);

  // Ledges at the sides with the money; a player gets back down onto the pads from them.
  Ledge(scene, "MoneyLedgeRight", 3.4f, kFieldHalfWidth, kTier[2]);
  Ledge(scene, "MoneyLedgeLeft", -kFieldHalfWidth, -3.6f, kTier[3]);
  engine::GameObject* firstMoney = nullptr;
  for (int i = 0; i < l.money; ++i) {
    bool right = i < 3;
    float x =
        right ? 3.8f + 0.5f * static_cast<float>(i) : -5.0f + 0.5f * static_cast<float>(i - 3);
    float top = right ? kTier[2] : kTier[3];
    auto& money =
        Solid(scene, "Money" + std::to_string(i + 1), x, top + 0.21f, 0.4f, 0.4f, "money", "Money");
    money.AddComponent<engine::Rigidbody2D>().mass = 0.2f;
    money.AddComponent<MoneyScr>();
    if (!firstMoney) firstMoney = &money;
  }
  auto& moneyCount = ui.StagePlatformCountText->gameObject().AddComponent<moneycountctr>();
  moneyCount.MoneyObj = firstMoney;

  // A star above each of the three lower pads, a little off its middle and at a height that
  // changes from stage to stage; a bounce without steering reaches it.
  for (int k = 0; k < 3; ++k) {
    float padX = k % 2 == 0 ? l.leftX : l.rightX;
    float off = static_cast<float>((n + k) % 3 - 1) * 0.25f;
    float rise = 2.0f + static_cast<float>((n * 3 + k * 5) % 7) * 0.4f;
    auto& star = Solid(scene, "Star" + std::to_string(k + 1), padX + off,
                       kTier[k] + kPlayerSize / 2 + rise, 0.6f, 0.6f, "star", "Star");
    star.FindComponent<engine::BoxCollider2D>()->isTrigger = true;
    star.AddComponent<StarCtrl>();
  }

  // The goal hangs up and to the left of the top pad: the last throw must be steered.
  auto& goal = Solid(scene, "Goal", l.rightX - 1.8f, kTier[3] + 4.6f, 1.0f, 1.4f, "goal", "End");
  goal.FindComponent<engine::BoxCollider2D>()->isTrigger = true;

  // Enemies, in the order the stages add them: each waits where a careless throw ends.
  struct Spot {
    float x, y;
  };
  const Spot spots[7] = {{4.9f, kGroundTop + 0.25f},
                         {5.0f, kTier[1] + 1.5f},
                         {-5.0f, kTier[2] + 1.5f},
                         {5.0f, kTier[3] + 1.0f},
                         {(l.leftX + l.rightX) / 2, kTier[0] + 1.2f},
                         {3.6f, 5.4f},
                         {-5.0f, 6.8f}};
  for (int i = 0; i < l.enemies; ++i) {
    Solid(scene, "Enemy" + std::to_string(i + 1), spots[i].x, spots[i].y, 0.8f, 0.5f, "spike",
          "Enemy");
  }

  auto& player = scene.CreateObject("Player");
  player.tag = "Player";
  player.transform().SetPosition({-4.6f, kGroundTop + kPlayerSize / 2 + 0.01f, 0.0f});
  player.transform().SetLocalScale({kPlayerSize, kPlayerSize, 1.0f});
  player.AddComponent<engine::SpriteRenderer>().sprite = "hero";
  auto& body = player.AddComponent<engine::Rigidbody2D>();
  body.freezeRotation = true;
  auto& box = player.AddComponent<engine::BoxCollider2D>();
  // No friction: a speed set by the controls lasts until the next press.
  box.sharedMaterial.friction = 0.0f;
  player.AddComponent<engine::Rigidbody>();
  auto& rules = player.AddComponent<PlayerCtrl>();
  ui.WirePlayer(rules);
  auto& move = player.AddComponent<PlayerMove>();
  move.moveSpeed = kMoveSpeed;
  player.AddComponent<PlayerBounds>();
  player.AddComponent<PlatformCtr>();

  auto& dust = scene.CreateObject("StartDust");
  dust.transform().SetPosition(player.transform().position() - glm::vec3(0.0f, 0.3f, 0.0f));
  dust.transform().SetLocalScale({1.0f, 0.3f, 1.0f});
  dust.AddComponent<engine::SpriteRenderer>().sprite = "dust";
  dust.AddComponent<Debris>();

  // The controls: left, stop and right along the bottom edge.
  StageUiBuilder::AddMoveButtons(scene, *ui.controls, move, "Move", kMoveSpeed);
}

}  // namespace game
