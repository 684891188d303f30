/*
 * Drives UI buttons through whole engine frames and checks which presses reach a handler, how a
 * canvas scale maps rectangles to pixels, and how dump numbers are printed. Play builds a scene
 * holding a press counter and a canvas, Pointer queues one input event and runs a frame, and
 * Presses reads the counter back. The counter has to exist before any button is added, because
 * AddButton looks it up by name to attach its listener.
 */
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/settings_store.h"

namespace engine {
namespace {

// Counts the presses that reach it by handler name.
class PressTarget : public Script<PressTarget> {
 public:
  static constexpr const char* kClassName = "PressTarget";
  static void RegisterHandlers(HandlerTable<PressTarget>& t) {
    // AddButton passes this same string to AddListener, so the two have to change together.
    t.Add("OnPress", &PressTarget::OnPress);
  }
  void OnPress() { ++presses; }
  int presses = 0;
};

EngineConfig Quiet() {
  EngineConfig c;
  c.echo_log = false;
  return c;
}

RectTransform& Rect(GameObject& g) {
  // The cast is unchecked, so g must carry a RectTransform, as the objects made by CreateUIObject
  // and CreateCanvas do here.
  return static_cast<RectTransform&>(g.transform());
}

// A UI element: its centre at pos in its parent's space (a canvas's centre is the screen's).
GameObject& AddElement(Scene& s, const std::string& name, Transform& parent, glm::vec2 pos,
                       glm::vec2 size) {
  GameObject& g = s.CreateUIObject(name, &parent);
  Rect(g).SetLocalPosition({pos, 0});
  Rect(g).sizeDelta = size;
  g.AddComponent<Image>();
  return g;
}

GameObject& AddButton(Scene& s, const std::string& name, Transform& parent, glm::vec2 pos,
                      glm::vec2 size) {
  GameObject& g = AddElement(s, name, parent, pos, size);
  Button& b = g.AddComponent<Button>();
  // The lookup result is dereferenced without a test, so this works just inside a scene that
  // already has Target, which Play creates before calling build.
  b.AddListener(*GameObject::Find("Target")->GetComponent<PressTarget>(), "OnPress");
  return g;
}

// Pointer down or up at a screen point, then one frame.
void Pointer(Engine& e, glm::vec2 at, bool down) {
  // The event is stored and runs later, so it captures its values by copy. The position is set
  // before the button change, so the press or release belongs to the new point.
  static_cast<VirtualBackend&>(e.backend()).pending.push_back([at, down](InputState& in) {
    in.pointer = at;
    if (down) {
      in.MouseDown(0);
    } else {
      in.MouseUp(0);
    }
  });
  e.RunFrame();
}

// A scene with the press target and a canvas; build adds the elements.
void Play(Engine& e, std::function<void(Scene&, Transform& canvas)> build,
          float scaleFactor = 1.0f) {
  // The build list keeps this function after Play returns, hence the captures by value. The list
  // has one entry, which is why index 0 is loaded below.
  e.SetBuildList({{"Ui", [build, scaleFactor](Scene& s) {
                     s.CreateObject("Target").AddComponent<PressTarget>();
                     build(s, CreateCanvas(s, "Canvas", scaleFactor).transform());
                   }}});
  e.LoadScene(0);
  // One frame passes before any input, so pointer events meet a scene that has already run.
  e.RunFrame();
}

int Presses(Engine& e) {
  return e.Find("Target")->GetComponent<PressTarget>()->presses;
}

class UiTest : public ::testing::Test {
 protected:
  UiTest() : eng(Quiet()) {}
  void Click(glm::vec2 at) {
    Pointer(eng, at, true);
    // Press and release fall in separate frames, since each Pointer call runs its own.
    Pointer(eng, at, false);
  }
  Engine eng;
};

// Half of the 1080 by 1920 screen, and so the point where an element at (0, 0) on the canvas is
// centred.
const glm::vec2 kCentre{540, 960};

TEST(UiRulesTest, ButtonPressReachesItsHandlerOnlyWhenNothingStopsIt) {
  struct Case {
    const char* name;
    std::function<void(Scene&, Transform&)> build;
    glm::vec2 press, release;
    int presses;
  };
  auto button = [](Scene& s, Transform& canvas) {
    AddButton(s, "Btn", canvas, {0, 0}, {200, 100});
  };
  // A 200 by 100 button at the centre spans x 440 to 640 and y 910 to 1010. The corner case
  // presses and releases one pixel inside opposite corners, so the two points need not match,
  // while (540, 1020) is ten pixels beyond the edge. In the panel cases the order of creation sets
  // the sibling order, and the later sibling takes the pointer.
  const std::vector<Case> cases = {
      {"plain", button, kCentre, kCentre, 1},
      {"inside near the corner", button, {441, 911}, {639, 1009}, 1},
      {"outside", button, {540, 1020}, {540, 1020}, 0},
      {"released off the button", button, kCentre, {900, 1500}, 0},
      {"not interactable",
       [](Scene& s, Transform& canvas) {
         AddButton(s, "Btn", canvas, {0, 0}, {200, 100}).GetComponent<Button>()->interactable =
             false;
       },
       kCentre, kCentre, 0},
      {"covered by a later panel",
       [](Scene& s, Transform& canvas) {
         AddButton(s, "Btn", canvas, {0, 0}, {200, 100});
         AddElement(s, "Panel", canvas, {0, 0}, {1080, 1920});
       },
       kCentre, kCentre, 0},
      {"panel earlier in sibling order lies beneath",
       [](Scene& s, Transform& canvas) {
         AddElement(s, "Panel", canvas, {0, 0}, {1080, 1920});
         AddButton(s, "Btn", canvas, {0, 0}, {200, 100});
       },
       kCentre, kCentre, 1},
      {"hidden parent",
       [](Scene& s, Transform& canvas) {
         GameObject& group = s.CreateUIObject("Group", &canvas);
         AddButton(s, "Btn", group.transform(), {0, 0}, {200, 100});
         group.SetActive(false);
       },
       kCentre, kCentre, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e(Quiet());
    Play(e, c.build);
    Pointer(e, c.press, true);
    Pointer(e, c.release, false);
    EXPECT_EQ(Presses(e), c.presses);
    // The lookup has to find the button even when its parent is inactive.
    EXPECT_TRUE(e.Find("Btn")->activeSelf());  // a hidden parent leaves the child's own flag
  }
}

TEST_F(UiTest, ButtonShownAgainTakesPresses) {
  Play(eng, [](Scene& s, Transform& canvas) {
    GameObject& group = s.CreateUIObject("Group", &canvas);
    AddButton(s, "Btn", group.transform(), {0, 0}, {200, 100});
    group.SetActive(false);
  });
  Click(kCentre);
  EXPECT_EQ(Presses(eng), 0);
  // Find must also return an inactive object, or the group could not be switched back on by name.
  eng.Find("Group")->SetActive(true);
  Click(kCentre);
  EXPECT_EQ(Presses(eng), 1);
}

TEST_F(UiTest, CanvasScaleFactorMapsRectsToScreenPixels) {
  Play(
      eng,
      [](Scene& s, Transform& canvas) {
        AddButton(s, "Btn", canvas, {100, 50}, {100, 50});
      },
      2.0f);
  // The canvas still covers the same 1080 by 1920 pixels at scale 2; the factor shows in its
  // children instead.
  RectTransform::Rect canvas = Rect(*eng.Find("Canvas")).WorldBounds();
  EXPECT_FLOAT_EQ(canvas.x, 0);
  EXPECT_FLOAT_EQ(canvas.y, 0);
  EXPECT_FLOAT_EQ(canvas.width, 1080);
  EXPECT_FLOAT_EQ(canvas.height, 1920);

  // Offset and size both double: the centre is (540 + 200, 960 + 100) = (740, 1060) and the size
  // 200 by 100, so the lower corner is (640, 1010).
  RectTransform::Rect r = Rect(*eng.Find("Btn")).WorldBounds();
  EXPECT_FLOAT_EQ(r.x, 640);
  EXPECT_FLOAT_EQ(r.y, 1010);
  EXPECT_FLOAT_EQ(r.width, 200);
  EXPECT_FLOAT_EQ(r.height, 100);

  Click({620, 1000});  // inside where the button would be at scale 1, outside it at scale 2
  EXPECT_EQ(Presses(eng), 0);
  // Inside the scaled button, which reaches (840, 1110), but outside its scale 1 area, which would
  // end at (690, 1035).
  Click({830, 1100});
  EXPECT_EQ(Presses(eng), 1);
}

}  // namespace
}  // namespace engine

namespace {

// The dump's numbers: two decimals at most, no trailing zeros or bare point, no negative zero.
TEST(DumpNumberTest, TwoDecimalsWithoutTrailingZerosOrSignedZero) {
  // Rounding works on the stored float, not the decimal as written: 0.005f and 2.995f both lie
  // slightly below those values, so they go to 0 and 2.99. A small negative such as -0.004 rounds
  // to zero and must lose its sign. Zeros are dropped just after the point, so 1080 and -300 keep
  // theirs.
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0"},        {-0.0f, "0"},        {0.004f, "0"},     {-0.004f, "0"},
      {0.005f, "0"},      {-0.005f, "0"},      {0.006f, "0.01"},  {-0.006f, "-0.01"},
      {0.5f, "0.5"},      {-12.25f, "-12.25"}, {1.004f, "1"},     {2.996f, "3"},
      {-2.995f, "-2.99"}, {1080.0f, "1080"},   {-300.0f, "-300"}, {1372.5f, "1372.5"},
  };
  for (auto [v, text] : cases) EXPECT_EQ(engine::FormatDumpNumber(v), text) << v;
}

}  // namespace
