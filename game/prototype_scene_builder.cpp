#include "game/prototype_scene_builder.h"

#include <memory>
#include <string>

#include "localisation/main.h"
#include "platform/animation.h"
#include "platform/math.h"
#include "platform/physics3d.h"
#include "platform/rendering.h"
#include "platform/transform.h"
#include "platform/ui.h"
#include "prototypes_3d/ball_son.h"
#include "prototypes_3d/big_cube.h"
#include "prototypes_3d/joystick.h"
#include "prototypes_3d/jump_scr_obj.h"
#include "prototypes_3d/map_scr.h"
#include "prototypes_3d/move_ment.h"
#include "prototypes_3d/player_controller_script.h"

namespace game {
namespace {

using engine::RectTransform;

// A box drawn with a picture of the catalogue. Sized by its scale, as a box mesh is, so that
// the drawing and the unit collider under it agree.
engine::GameObject& Block(engine::Scene& scene, const std::string& name, glm::vec3 at,
                          glm::vec3 size, const std::string& picture) {
  auto& go = scene.CreateObject(name);
  go.transform().SetPosition(at);
  go.transform().SetLocalScale(size);
  go.AddComponent<engine::BoxCollider>().size = {1.0f, 1.0f, 1.0f};
  go.AddComponent<engine::MeshRenderer>().SetSharedMaterial(
      std::make_shared<engine::Material>(picture));
  return go;
}

// A picture lying flat on the ground (its top towards +z), drawn under what stands on it.
engine::GameObject& Flat(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                         glm::vec3 at, glm::vec2 size, const std::string& picture, int order) {
  auto& go = scene.CreateObject(name);
  if (parent) go.transform().SetParent(parent);
  go.transform().SetLocalPosition(at);
  go.transform().SetLocalRotation(engine::MathUtil::Euler(90.0f, 0.0f, 0.0f));
  go.transform().SetLocalScale({size.x, size.y, 1.0f});
  auto& r = go.AddComponent<engine::MeshRenderer>();
  r.SetSharedMaterial(std::make_shared<engine::Material>(picture));
  r.sortingOrder = order;
  return go;
}

// A UI element by its screen rectangle (x, y, width, height), origin bottom left.
engine::GameObject& Element(engine::Scene& scene, const std::string& name,
                            engine::Transform& parent, glm::vec4 box) {
  auto& go = scene.CreateUIObject(name, &parent);
  auto& rt = static_cast<RectTransform&>(go.transform());
  rt.sizeDelta = {box.z, box.w};
  rt.SetPosition({box.x + box.z / 2, box.y + box.w / 2, 0.0f});
  return go;
}

}  // namespace

void PrototypeSceneBuilder::Build(engine::Scene& scene) {
  // The camera looks down on the ground at 60 degrees from behind, so up on the screen is +z.
  auto& cam = scene.CreateObject("MainCamera");
  cam.tag = "MainCamera";
  cam.transform().SetPosition({0.0f, 6.0f, -3.5f});
  cam.transform().SetRotation(engine::MathUtil::Euler(60.0f, 0.0f, 0.0f));
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.orthographic = false;

  // The ground's collider, and its grass drawn on its top face, tile by tile.
  auto& ground = scene.CreateObject("Ground");
  ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
  ground.AddComponent<engine::BoxCollider>().size = {12.0f, 1.0f, 12.0f};
  Flat(scene, "GroundSurface", nullptr, {0.0f, 0.0f, 0.0f}, {12.0f, 12.0f}, "ground_tile", -2);

  // The walker starts a little above the ground and settles onto it.
  auto& walker = scene.CreateObject("Walker");
  walker.tag = "Player";
  walker.transform().SetPosition({0.0f, 0.25f, 0.0f});
  auto& controller = walker.AddComponent<engine::CharacterController>();
  controller.center = {0.0f, 1.0f, 0.0f};
  walker.AddComponent<engine::Animator>();
  walker.AddComponent<MoveMent>();
  // Seen from above, so that it shows whichever way it turns.
  Flat(scene, "WalkerBody", &walker.transform(), {0.0f, 0.02f, 0.0f}, {0.9f, 0.9f}, "walker", -1);

  // Ahead of the walker the cube, to its right a map tile, to its left a jump block.
  auto& cube = Block(scene, "BigCube", {0.0f, 0.5f, 1.6f}, {1.0f, 1.0f, 1.0f}, "cube");
  auto& big = cube.AddComponent<BigCube>();
  auto& red = Block(scene, "RedCube", {-2.0f, 0.5f, 3.0f}, {1.0f, 1.0f, 1.0f}, "cube_red");
  red.SetActive(false);
  Block(scene, "MapTile", {1.6f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, "map_tile")
      .AddComponent<MapScr>();
  Block(scene, "JumpBlock", {-1.6f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, "jump_block")
      .AddComponent<JumpScrObj>();

  // A ball dropped onto the goal pad, where it removes itself.
  Block(scene, "GoalPad", {3.0f, 0.1f, 3.0f}, {1.0f, 0.2f, 1.0f}, "goal_pad").tag = "End";
  auto& son = scene.CreateObject("SonBall");
  son.transform().SetPosition({3.0f, 2.5f, 3.0f});
  // A unit sphere scaled to 0.6 across: a radius of 0.3.
  son.transform().SetLocalScale({0.6f, 0.6f, 0.6f});
  son.AddComponent<engine::SphereCollider>().radius = 0.5f;
  son.AddComponent<engine::Rigidbody>();
  son.AddComponent<engine::MeshRenderer>().SetSharedMaterial(
      std::make_shared<engine::Material>("son_ball"));
  son.AddComponent<BallSon>();

  // The joystick's mover, away from the walker's ground.
  auto& mover = Block(scene, "Mover", {-3.0f, 0.5f, -3.0f}, {1.0f, 1.0f, 1.0f}, "mover");
  auto& steer = mover.AddComponent<PlayerControllerScript>();
  steer.MoveSpeed = 1.5f;

  scene.CreateObject("CsvExample").AddComponent<Main>();

  auto& canvas = engine::CreateCanvas(scene, "Canvas");
  engine::Transform& root = canvas.transform();

  auto& touch = Element(scene, "TouchBtn", root, {290, 1150, 500, 220});
  touch.AddComponent<engine::Image>().sprite = "button";
  touch.AddComponent<engine::Button>().AddListener(big, "TouchBtnClick");
  touch.SetActive(false);
  auto& touchText = Element(scene, "TouchBtnText1", root, {290, 1420, 500, 120});
  auto& tapLabel = touchText.AddComponent<engine::Text>();
  tapLabel.text = "TAP!";
  tapLabel.raycastTarget = false;
  touchText.SetActive(false);
  auto& score = Element(scene, "BtnScore", root, {290, 1580, 500, 120});
  auto& scoreLabel = score.AddComponent<engine::Text>();
  scoreLabel.text = "+0";
  scoreLabel.raycastTarget = false;

  // The pad pivots at its lower right corner, so its centre reads as a stick of (0, 0).
  auto& pad = scene.CreateUIObject("JoystickPad", &root);
  auto& padRect = static_cast<RectTransform&>(pad.transform());
  padRect.pivot = {1.0f, 0.0f};
  padRect.sizeDelta = {300.0f, 300.0f};
  padRect.SetPosition({1020.0f, 80.0f, 0.0f});
  pad.AddComponent<engine::Image>().sprite = "joystick_pad";
  auto& joystick = pad.AddComponent<Joystick>();
  auto& knob = scene.CreateUIObject("JoystickKnob", &pad.transform());
  auto& knobRect = static_cast<RectTransform&>(knob.transform());
  knobRect.sizeDelta = {120.0f, 120.0f};
  knobRect.SetAnchoredPosition({0.0f, 0.0f});
  knob.AddComponent<engine::Image>().sprite = "joystick_knob";
  steer.joystick = joystick;

  big.TouchBtn = touch;
  big.TouchBtnText1 = touchText;
  big.BtnScore = scoreLabel;
  big.RedCube = red;
}

}  // namespace game
