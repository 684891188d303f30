/*
 * Builds a scene holding one fully wired book inside a fresh engine on a virtual backend, then
 * lets tests step frames, move the pointer and read the outcome. Load has to come first: it makes
 * the engine, lists scenes up to the wanted build index, runs a frame and caches the book that the
 * other helpers dereference. BuildBook creates the canvas, page images, labels, audio, player
 * rules and automatic turner and links them to the book, together with a counter that listens to
 * its flip event. Private geometry and drag state come out through static readers, so looking at
 * them changes nothing.
 */
#pragma once
// A book alone on a canvas, laid out as the book stage lays it out, for the book's tests.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/settings_store.h"
#include "platform/transform.h"
#include "platform/ui.h"
#include "stage_play/auto_flip.h"
#include "stage_play/book.h"
#include "stage_play/player_ctrl.h"

// Read-only view of the book's private state.
class BookInspector {
 public:
  static glm::vec3 sb(const Book& b) { return b.sb; }
  static glm::vec3 st(const Book& b) { return b.st; }
  static glm::vec3 c(const Book& b) { return b.c; }
  static glm::vec3 f(const Book& b) { return b.f; }
  static float radius1(const Book& b) { return b.radius1; }
  static float radius2(const Book& b) { return b.radius2; }
  static bool dragging(const Book& b) { return b.pageDragging; }
  static FlipMode mode(const Book& b) { return b.mode; }
};

namespace book_fixture {

// Counts the book's completed turns.
class FlipCounter : public engine::Script<FlipCounter> {
 public:
  static constexpr const char* kClassName = "FlipCounter";
  static void RegisterHandlers(engine::HandlerTable<FlipCounter>& t) {
    // The flip event finds its target by this string, so it has to match the name BuildBook passes
    // to AddListener.
    t.Add("Count", &FlipCounter::Count);
  }
  void Count() { ++flips; }
  int flips = 0;
};

// The defaults give ten pages on an unscaled 800 by 600 panel. stage is a build index: Load fills
// the indices below it with empty scenes, so stage 50 makes 51 entries.
struct BookSetup {
  float canvasScale = 1.0f;
  glm::vec2 panel{800.0f, 600.0f};
  int pages = 10;
  int currentPage = 0;
  int stage = 3;
  bool autoStart = false;
  FlipMode autoMode = FlipMode::RightToLeft;
  float timeBetweenPages = 1.0f;
};

// The cast is unchecked, so the component must sit on an object whose transform really is a
// RectTransform, such as one made by CreateUIObject.
inline engine::RectTransform& Rect(engine::Component& c) {
  return static_cast<engine::RectTransform&>(c.transform());
}

// pos is where the pivot lands in the parent's local space, so pivot {0, 0} at x = -400 puts the
// lower left corner there. Raycasts are off so that the picture takes no pointer input.
inline engine::Image& AddImage(engine::Scene& s, const std::string& name, engine::Transform& parent,
                               glm::vec2 size, glm::vec2 pivot, glm::vec3 pos) {
  engine::GameObject& g = s.CreateUIObject(name, &parent);
  auto& rt = static_cast<engine::RectTransform&>(g.transform());
  rt.sizeDelta = size;
  rt.pivot = pivot;
  rt.SetLocalPosition(pos);
  engine::Image& img = g.AddComponent<engine::Image>();
  img.raycastTarget = false;
  return img;
}

inline engine::Text& AddLabel(engine::Scene& s, const std::string& name,
                              engine::Transform& parent) {
  return s.CreateUIObject(name, &parent).AddComponent<engine::Text>();
}

inline void BuildBook(engine::Scene& s, const BookSetup& setup) {
  engine::GameObject& canvas = engine::CreateCanvas(s, "Canvas", setup.canvasScale);
  engine::GameObject& panelObj = s.CreateUIObject("BookPanel", &canvas.transform());
  auto& panel = static_cast<engine::RectTransform&>(panelObj.transform());
  panel.sizeDelta = setup.panel;
  Book& book = panelObj.AddComponent<Book>();
  book.canvas = canvas.GetComponent<engine::Canvas>();
  book.BookPanel = panel;
  // A page is half the panel: 800 by 600 gives 400 by 600, with the bottom edge at y = -300.
  // LeftNext starts at x = -400 and the other images start at the spine, x = 0.
  glm::vec2 page{setup.panel.x / 2, setup.panel.y};
  float bottom = -setup.panel.y / 2;
  book.LeftNext = AddImage(s, "LeftNext", panel, page, {0, 0}, {-page.x, bottom, 0});
  book.RightNext = AddImage(s, "RightNext", panel, page, {0, 0}, {0, bottom, 0});
  book.Left = AddImage(s, "Left", panel, page, {0, 0}, {0, bottom, 0});
  book.Right = AddImage(s, "Right", panel, page, {0, 0}, {0, bottom, 0});
  book.NextPageClip = AddImage(s, "NextPageClip", panel, page, {0, 0.12f}, {0, bottom, 0});
  book.NextPageClip->gameObject().AddComponent<engine::Mask>();
  book.ClippingPlane = AddImage(s, "ClippingPlane", panel, page, {1, 0.35f}, {0, bottom, 0});
  book.ClippingPlane->gameObject().AddComponent<engine::Mask>();
  book.Shadow = AddImage(s, "Shadow", panel, page, {1, 0.35f}, {0, bottom, 0});
  book.ShadowLTR = AddImage(s, "ShadowLTR", panel, page, {0, 0.35f}, {0, bottom, 0});
  book.Shadow->gameObject().SetActive(false);
  book.ShadowLTR->gameObject().SetActive(false);
  book.LeftBookText = AddLabel(s, "LeftBookText", canvas.transform());
  book.RightBookText = AddLabel(s, "RightBookText", canvas.transform());
  book.FullBookpageText = AddLabel(s, "FullBookpageText", canvas.transform());
  book.StatText = AddLabel(s, "StatText", canvas.transform());
  book.LeftstartObj = s.CreateUIObject("LeftstartObj", &canvas.transform());
  engine::GameObject& music = s.CreateObject("audiomanager");
  book.Bookturnover = music.AddComponent<engine::AudioSource>();
  book.Bookturnovers = engine::AudioClip{"page_turn", 0.5f};
  book.background = "background";
  // Sprite names carry their list index, so a test can tell from a sprite which entry the book
  // picked.
  for (int i = 0; i < setup.pages; ++i) book.bookPages.push_back("page" + std::to_string(i));
  book.currentPage = setup.currentPage;
  auto& counter = panelObj.AddComponent<FlipCounter>();
  book.OnFlip.AddListener(counter, "Count");
  engine::GameObject& player = s.CreateObject("Player");
  PlayerCtrl& rules = player.AddComponent<PlayerCtrl>();
  rules.scoreText = AddLabel(s, "scoreText", canvas.transform());
  rules.GameTimerText = AddLabel(s, "GameTimerText", canvas.transform());
  engine::GameObject& clear = s.CreateUIObject("ClearPannel", &canvas.transform());
  // Hidden at the start, so a test that finds it active knows the stage was cleared.
  clear.SetActive(false);
  rules.ClearPannel = clear;
  book.playerctrl = rules;
  AutoFlip& autoFlip = panelObj.AddComponent<AutoFlip>();
  autoFlip.AutoStartFlip = setup.autoStart;
  autoFlip.Mode = setup.autoMode;
  autoFlip.TimeBetweenPages = setup.timeBetweenPages;
  book.autoflip = autoFlip;
}

class BookFixture : public ::testing::Test {
 protected:
  // Loads the book at the setup's build index and runs its first frame.
  void Load(const BookSetup& setup, float frameSeconds = 1.0f / 60.0f) {
    // The old engine goes first, so a test may call Load once per table row. References taken from
    // the earlier book are dead from here on.
    engine_.reset();
    engine::EngineConfig config;
    config.echo_log = false;
    auto backend = std::make_unique<engine::VirtualBackend>();
    backend->frame_seconds = frameSeconds;
    config.backend = std::move(backend);
    engine_ = std::make_unique<engine::Engine>(std::move(config));
    std::vector<engine::SceneDef> scenes;
    for (int i = 0; i <= setup.stage; ++i) {
      // setup is captured by value because the builder outlives this loop and is run later by the
      // engine. With stage 3, indices 0 to 2 stay empty and index 3 builds the book.
      scenes.push_back({"Stage" + std::to_string(i), [setup, i](engine::Scene& s) {
                          if (i == setup.stage) BuildBook(s, setup);
                        }});
    }
    engine_->SetBuildList(std::move(scenes));
    engine_->LoadScene(setup.stage);
    engine_->RunFrame();
    book_ = engine_->Find("BookPanel")->FindComponent<Book>();
    ASSERT_NE(book_, nullptr);
  }
  Book& book() { return *book_; }
  AutoFlip& autoFlip() { return *book_->gameObject().FindComponent<AutoFlip>(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->RunFrame();
  }
  void PointerAt(glm::vec2 p) { engine_->input().pointer = p; }
  int flips() { return book_->gameObject().FindComponent<FlipCounter>()->flips; }
  float RotationZ(engine::Component& c) { return Normalised(c.transform().eulerAngles().z); }
  // Brings an angle into (-180, 180] so that equal directions compare equal. fmod keeps the sign,
  // hence the two corrections: 270 becomes -90, -270 becomes 90 and -180 becomes 180.
  static float Normalised(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
  }
  // A panel-local point of the book as a screen point.
  glm::vec2 Screen(glm::vec3 local) { return glm::vec2(book().BookPanel->TransformPoint(local)); }

  std::unique_ptr<engine::Engine> engine_;
  // Owned by the scene inside engine_ and valid until the next Load.
  Book* book_ = nullptr;
};

inline void ExpectVec(glm::vec3 expected, glm::vec3 actual, float tol = 1e-3f) {
  EXPECT_NEAR(expected.x, actual.x, tol);
  EXPECT_NEAR(expected.y, actual.y, tol);
  EXPECT_NEAR(expected.z, actual.z, tol);
}

}  // namespace book_fixture
