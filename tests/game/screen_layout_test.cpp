// The screens of every scene in the build list as a player sees them: captions beside their
// icons, no picture over a label, the playfield between the stage's controls and its top bar,
// the top bar between the walls, every level object drawn at its collider's size and standing
// out from what lies behind it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/build_list.h"
#include "game/stage_kinds.h"
#include "game/stage_ui_builder.h"
#include "platform/drawing/renderer_2d.h"
#include "platform/drawing/sprite_library.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/rendering.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using Rect = RectTransform::Rect;
using game::StageUiBuilder;

// The real build list, one scene at a time.
class BuiltGame {
 public:
  BuiltGame() : eng_(Config()) { eng_.SetBuildList(game::BuildList::Scenes()); }
  void Load(int index) {
    eng_.LoadScene(index);
    eng_.RunFrame();
  }
  engine::Engine& eng() { return eng_; }
  GameObject& Obj(const std::string& name) { return *eng_.Find(name).get(); }

 private:
  static engine::EngineConfig Config() {
    engine::EngineConfig c;
    c.echo_log = false;
    return c;
  }
  engine::Engine eng_;
};

Rect Bounds(const GameObject& g) {
  return static_cast<const RectTransform&>(g.transform()).WorldBounds();
}

bool Overlap(const Rect& a, const Rect& b) {
  float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0.5f && h > 0.5f;
}

bool Under(const GameObject& g, const GameObject& root) {
  return g.transform().IsChildOf(root.transform());
}

const engine::Text* ShownText(const GameObject& g) {
  auto* t = g.FindComponent<engine::Text>();
  return t && t->enabled && t->color.a > 0 && !t->text.empty() ? t : nullptr;
}

const engine::Image* ShownImage(const GameObject& g) {
  auto* i = g.FindComponent<engine::Image>();
  return i && i->enabled && i->color.a > 0 && !g.FindComponent<engine::Mask>() ? i : nullptr;
}

// Faces that paint no icon of their own, so a caption may fill them.
const std::set<std::string> kPlainFaces = {"button", "btn_wide", "btn_stage"};

// What is shown under `root` as drawn now: no label has a picture drawn over it, and a button's
// caption has a plain face and lies beside the button's icons.
void ExpectClean(BuiltGame& g, const GameObject& root, const std::string& where) {
  std::vector<GameObject*> order;
  for (GameObject* o : g.eng().GetModule<engine::EventSystem>().DrawOrder()) {
    if (Under(*o, root) && dynamic_cast<RectTransform*>(&o->transform())) order.push_back(o);
  }
  for (size_t t = 0; t < order.size(); ++t) {
    if (!ShownText(*order[t])) continue;
    for (size_t i = t + 1; i < order.size(); ++i) {
      if (ShownImage(*order[i]) && Overlap(Bounds(*order[t]), Bounds(*order[i]))) {
        ADD_FAILURE() << where << ": " << order[i]->name() << " is drawn over " << order[t]->name();
      }
    }
  }
  for (GameObject* b : order) {
    if (!b->FindComponent<engine::Button>()) continue;
    std::vector<GameObject*> captions, icons;
    for (GameObject* o : order) {
      if (o == b || !Under(*o, *b)) continue;
      if (ShownText(*o)) captions.push_back(o);
      // A picture over the whole button is its face or a shade, not an icon.
      Rect r = Bounds(*o), face = Bounds(*b);
      bool whole = std::fabs(r.width - face.width) < 1 && std::fabs(r.height - face.height) < 1;
      if (ShownImage(*o) && !whole) icons.push_back(o);
    }
    if (captions.empty()) continue;
    auto* face = ShownImage(*b);
    EXPECT_TRUE(!face || kPlainFaces.count(face->sprite))
        << where << ": " << captions[0]->name() << " lies over the icon of " << b->name() << " ("
        << face->sprite << ")";
    for (GameObject* c : captions) {
      for (GameObject* i : icons) {
        EXPECT_FALSE(Overlap(Bounds(*c), Bounds(*i)))
            << where << ": " << c->name() << " overlaps " << i->name();
      }
    }
  }
}

// Shows `g` with every hidden holder above it; hides again what it showed when destroyed.
class ShownForNow {
 public:
  explicit ShownForNow(GameObject& g) {
    for (engine::Transform* t = &g.transform(); t; t = t->parent()) {
      if (!t->gameObject().activeSelf()) {
        t->gameObject().SetActive(true);
        shown_.push_back(&t->gameObject());
      }
    }
  }
  ~ShownForNow() {
    for (GameObject* o : shown_) o->SetActive(false);
  }

 private:
  std::vector<GameObject*> shown_;
};

TEST(ScreenLayoutTest, CaptionsLieBesideTheirIconsAndNoPictureCoversALabel) {
  BuiltGame g;
  for (int index = 0; index < g.eng().sceneCountInBuild(); ++index) {
    g.Load(index);
    const std::string scene = g.eng().activeScene()->name();
    SCOPED_TRACE(scene);
    GameObject& canvas = g.Obj("Canvas");
    ExpectClean(g, canvas, scene);
    // Each hidden panel and each other state of a button, alone over the screen.
    std::vector<GameObject*> hidden;
    for (GameObject* o : g.eng().Objects()) {
      if (o->activeSelf() || !Under(*o, canvas)) continue;
      Rect r = Bounds(*o);
      bool panel = r.width >= 1080 && r.height >= 1920;
      if (panel || o->FindComponent<engine::Button>()) hidden.push_back(o);
    }
    for (GameObject* o : hidden) {
      ShownForNow shown(*o);
      ExpectClean(g, *o, scene + " " + o->name());
    }
  }
}

// The language buttons lie on the inside of the language panel's card, clear of its frame: all
// round each button the panel's picture, painted at the panel's size, shows the card's fill.
TEST(ScreenLayoutTest, EveryLanguageButtonLiesInsideTheFrameOfItsPanel) {
  BuiltGame g;
  g.Load(game::kMainMenuIndex);
  GameObject& panel = g.Obj("MainLocalPannel");
  const Rect area = Bounds(panel);
  engine::TextRenderer text;
  engine::SpriteLibrary sprites(text);
  const engine::Bitmap picture =
      sprites.Paint(panel.GetComponent<engine::Image>()->sprite, static_cast<int>(area.width),
                    static_cast<int>(area.height));
  // The picture's rows run from the top; the screen's from the bottom.
  auto at = [&](float x, float y) {
    int column = static_cast<int>(std::floor(x - area.x));
    int row = static_cast<int>(std::floor(area.y + area.height - y));
    column = std::clamp(column, 0, picture.width() - 1);
    row = std::clamp(row, 0, picture.height() - 1);
    return picture.at(column, row);
  };
  const uint32_t card = at(area.x + area.width / 2, area.y + area.height / 2);
  for (int n = 1; n <= 30; ++n) {
    const std::string name = "Laguagebuttn" + std::to_string(n);
    Rect r = Bounds(g.Obj(name));
    ASSERT_TRUE(Under(g.Obj(name), panel)) << name;
    int outside = 0;
    for (float x = r.x; x <= r.x + r.width; x += 1) {
      outside += at(x, r.y) != card;
      outside += at(x, r.y + r.height) != card;
    }
    for (float y = r.y; y <= r.y + r.height; y += 1) {
      outside += at(r.x, y) != card;
      outside += at(r.x + r.width, y) != card;
    }
    EXPECT_EQ(outside, 0) << name << " runs over the panel's frame";
  }
}

// Where a world box is drawn through the main camera, in screen pixels.
Rect OnScreen(const engine::Camera& camera, glm::vec3 centre, glm::vec2 size) {
  glm::vec3 lo = camera.WorldToScreenPoint(centre - glm::vec3(size / 2.0f, 0.0f));
  glm::vec3 hi = camera.WorldToScreenPoint(centre + glm::vec3(size / 2.0f, 0.0f));
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

TEST(ScreenLayoutTest, EveryStagesPlayfieldLiesBetweenItsControlsAndItsTopBar) {
  BuiltGame g;
  for (int n = game::kFirstStageIndex; n <= game::kLastStageIndex; ++n) {
    g.Load(n);
    SCOPED_TRACE(n);
    engine::Ref<engine::Camera> camera = engine::Camera::main();
    // The top bar above the playfield's band, the controls below it; the bar between the walls
    // where the stage has them.
    float left = 0, right = 1080;
    if (g.eng().Find("LeftWall")) {
      ASSERT_TRUE(camera);
      for (const char* name : {"LeftWall", "RightWall"}) {
        auto& wall = g.Obj(name).transform();
        Rect r = OnScreen(*camera, wall.position(), glm::vec2(wall.lossyScale()));
        if (r.x < 540) left = r.x + r.width;
        if (r.x > 540) right = r.x;
      }
      EXPECT_GT(left, 20.0f);
      EXPECT_LT(right, 1060.0f);
    }
    for (const char* bar :
         {"stagenameText", "StageText", "scorenameText", "scoreText", "GameTimerText", "MoneyIcon",
          "StagePlatformCountText", "HelpButton", "SoundON", "SoundOFF", "PauseButton"}) {
      Rect r = Bounds(g.Obj(bar));
      EXPECT_GE(r.y, StageUiBuilder::kBarBottom) << bar;
      EXPECT_GE(r.x, left) << bar << " lies over the left wall";
      EXPECT_LE(r.x + r.width, right) << bar << " lies over the right wall";
    }
    if (game::StageKinds::Of(n) == game::StageKind::Book) {
      Rect book = Bounds(g.Obj("BookPanel"));
      EXPECT_GE(book.y, StageUiBuilder::kControlsTop);
      EXPECT_LE(book.y + book.height, StageUiBuilder::kBarBottom);
      continue;
    }
    ASSERT_TRUE(camera);
    for (const char* control : {"LeftButton", "StopButton", "RightButton", "MoveLeftButton",
                                "MoveStopButton", "MoveRightButton"}) {
      if (g.eng().Find(control)) {
        Rect r = Bounds(g.Obj(control));
        EXPECT_LE(r.y + r.height, StageUiBuilder::kControlsTop) << control;
      }
    }
    int checked = 0;
    for (GameObject* o : g.eng().Objects()) {
      if (!o->FindComponent<engine::SpriteRenderer>()) continue;
      // The walls stand beside the playfield from under the controls to the top of the view.
      if (o->name() == "LeftWall" || o->name() == "RightWall") continue;
      Rect r = OnScreen(*camera, o->transform().position(), glm::vec2(o->transform().lossyScale()));
      float top = r.y + r.height;
      EXPECT_LE(top, StageUiBuilder::kBarBottom) << o->name() << " lies under the top bar";
      EXPECT_GE(top, StageUiBuilder::kControlsTop) << o->name() << " lies under the controls";
      EXPECT_GE(r.x + r.width, 0.0f) << o->name();
      EXPECT_LE(r.x, 1080.0f) << o->name();
      ++checked;
    }
    EXPECT_GT(checked, 10);
  }
}

TEST(ScreenLayoutTest, EveryLevelObjectIsDrawnAtItsCollidersSize) {
  BuiltGame g;
  for (int n : {1, 4, 9, 50}) {
    g.Load(n);
    SCOPED_TRACE(n);
    int checked = 0;
    for (GameObject* o : g.eng().Objects()) {
      auto* box = o->FindComponent<engine::BoxCollider2D>();
      if (!box || !o->FindComponent<engine::SpriteRenderer>()) continue;
      // A sprite is drawn as the unit square under the object's scale.
      glm::vec2 drawn = glm::abs(glm::vec2(o->transform().lossyScale()));
      glm::vec2 collider = box->size * drawn;
      EXPECT_NEAR(drawn.x, collider.x, 1e-4f) << o->name();
      EXPECT_NEAR(drawn.y, collider.y, 1e-4f) << o->name();
      ++checked;
    }
    EXPECT_GT(checked, 15);
  }
  // The ball's collider is the 0.4-unit square it is drawn as.
  g.Load(4);
  EXPECT_NEAR(g.Obj("Ball").transform().lossyScale().x, 0.4f, 1e-6f);
}

TEST(ScreenLayoutTest, TheBallIsDrawnAtItsCollidersSizeOnScreen) {
  BuiltGame g;
  g.Load(4);
  for (int i = 0; i < 5; ++i) g.eng().RunFrame();
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(frame, nullptr);
  engine::Renderer2D renderer;
  renderer.Draw(g.eng(), *frame);
  GameObject& ball = g.Obj("Ball");
  glm::vec2 size =
      ball.FindComponent<engine::BoxCollider2D>()->size * glm::vec2(ball.transform().lossyScale());
  Rect box = OnScreen(*engine::Camera::main(), ball.transform().position(), size);
  // The ball's face within a collider's width around its box: no other red thing is that near.
  int left = 1080, right = -1, bottom = 1920, top = -1;
  const auto* pixels = static_cast<const uint32_t*>(frame->pixels);
  for (int y = static_cast<int>(box.y - box.height); y < box.y + 2 * box.height; ++y) {
    for (int x = static_cast<int>(box.x - box.width); x < box.x + 2 * box.width; ++x) {
      if (x < 0 || y < 0 || x >= 1080 || y >= 1920) continue;
      uint32_t rgb = pixels[static_cast<size_t>(1919 - y) * (frame->pitch / 4) + x] & 0xffffff;
      bool face = true;
      for (int shift : {0, 8, 16}) {
        int d = static_cast<int>((rgb >> shift) & 0xff) -
                static_cast<int>((engine::SpriteLibrary::kBallColour >> shift) & 0xff);
        face = face && std::abs(d) <= 10;
      }
      if (!face) continue;
      left = std::min(left, x), right = std::max(right, x);
      bottom = std::min(bottom, y), top = std::max(top, y);
    }
  }
  SDL_FreeSurface(frame);
  ASSERT_GE(right, left) << "no ball drawn near its collider";
  // The face is a disc a little inside the ball's outline.
  EXPECT_NEAR(right - left + 1, 0.88f * box.width, 0.08f * box.width);
  EXPECT_NEAR(top - bottom + 1, 0.88f * box.height, 0.08f * box.height);
}

// A frame as the window shows it, in screen pixels (origin bottom left).
class Frame {
 public:
  explicit Frame(engine::Engine& eng)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888)) {
    engine::Renderer2D renderer;
    if (surface_) renderer.Draw(eng, *surface_);
  }
  ~Frame() { SDL_FreeSurface(surface_); }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  bool ok() const { return surface_ != nullptr; }
  uint32_t At(int x, int y) const {
    const auto* pixels = static_cast<const uint32_t*>(surface_->pixels);
    return pixels[static_cast<size_t>(1919 - y) * (surface_->pitch / 4) + x] & 0xffffff;
  }

 private:
  SDL_Surface* surface_;
};

// How far apart two colours look: their distance in CIE Lab (delta E, 1976). About 2 is the
// least a person notices; things that stand out differ by tens.
double ColourDistance(uint32_t a, uint32_t b) {
  auto lab = [](uint32_t rgb) {
    double c[3];
    for (int i = 0; i < 3; ++i) {
      double v = ((rgb >> (16 - 8 * i)) & 0xff) / 255.0;
      c[i] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    // Linear sRGB to XYZ (D65), relative to the white point.
    double x = (0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2]) / 0.95047;
    double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    double z = (0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return glm::dvec3(116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z)));
  };
  return glm::distance(lab(a), lab(b));
}

// Everything the player meets in a stage, what to find and what to avoid, stands out from what
// lies behind it: at least a fifth of its picture looks plainly unlike the frame drawn without
// it (a dark key on the dark ball stages has its light outline).
TEST(ScreenLayoutTest, EverythingThePlayerMeetsStandsOutFromWhatLiesBehindIt) {
  constexpr double kStandsOut = 25;
  BuiltGame g;
  for (int n : {1, 4, 9, 50}) {
    g.Load(n);
    g.eng().RunFrame();
    SCOPED_TRACE(n);
    Frame with(g.eng());
    ASSERT_TRUE(with.ok());
    const engine::Camera& camera = *engine::Camera::main();
    int checked = 0;
    for (GameObject* o : g.eng().Objects()) {
      if (!o->activeSelf() || !o->FindComponent<engine::SpriteRenderer>() ||
          !o->FindComponent<engine::BoxCollider2D>()) {
        continue;
      }
      Rect r = OnScreen(camera, o->transform().position(), glm::vec2(o->transform().lossyScale()));
      o->SetActive(false);
      Frame without(g.eng());
      o->SetActive(true);
      int drawn = 0, distinct = 0;
      for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(1920.0f, r.y + r.height); ++y) {
        for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(1080.0f, r.x + r.width);
             ++x) {
          if (with.At(x, y) == without.At(x, y)) continue;
          ++drawn;
          if (ColourDistance(with.At(x, y), without.At(x, y)) >= kStandsOut) ++distinct;
        }
      }
      if (drawn == 0) continue;
      EXPECT_GE(distinct * 5, drawn)
          << o->name() << ": only " << distinct << " of its " << drawn << " pixels stand out";
      ++checked;
    }
    EXPECT_GT(checked, 10);
  }
}

}  // namespace
