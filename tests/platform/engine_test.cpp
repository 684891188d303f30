/*
 * Pins down the order in which the engine runs a frame: scene loading, creation steps, fixed and
 * normal updates, routines, delayed calls and destruction. Probe components write a log line for
 * each callback, and the tests compare those lines after running a known number of frames. Each
 * frame advances the clock by 1/60 s times the time scale, so waits can be checked to the exact
 * frame. A hook on a probe lets a test act from inside a callback. Scene loads are only requests
 * until the next frame starts, which is why tests load first and then run a frame.
 */
#include "platform/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace engine {
namespace {

using Lines = std::vector<std::string>;

// Logs "<object>.<callback>" for every callback; hook adds per-test behaviour.
class Probe : public Script<Probe> {
 public:
  // The engine puts this name into its error lines, such as "(Probe.Update on Bad)", so the
  // expected texts below depend on it.
  static constexpr const char* kClassName = "Probe";
  // Invoke finds handlers by these strings; a name not added here ends in an error line instead of
  // a call.
  static void RegisterHandlers(HandlerTable<Probe>& t) {
    t.Add("Ping", &Probe::Ping);
    t.Add("Boom", &Probe::Boom);
  }

  int value = 0;  // set by the builder, read in Awake
  // Runs after the callback's log line is written. It gets the bare callback name, without the
  // value that Awake logs.
  std::function<void(Probe&, std::string_view callback)> hook;
  // Negative until the first Update, so a probe that never updated cannot pass for one that saw a
  // delta of 0.
  float last_delta = -1.0f;

  void Awake() override { Event("Awake " + std::to_string(value)); }
  void Start() override { Event("Start"); }
  void Update() override {
    last_delta = Time::deltaTime();
    Event("Update");
  }
  void FixedUpdate() override { Event("FixedUpdate"); }
  void OnDestroy() override { Event("OnDestroy"); }
  void Ping() { Event("Ping"); }
  // Throws without logging, so the engine's error line is the only trace of the call.
  void Boom() { throw KeyNotFoundException("no such key"); }

 private:
  // The line is logged before the hook runs, so it is there even when the hook throws. The hook
  // gets the text up to the first space, "Awake 1" becoming "Awake". That view points into a
  // temporary string which ends with the call, so a hook must not keep it.
  void Event(const std::string& what) {
    Debug::Log(gameObject().name() + "." + what);
    if (hook) hook(*this, what.substr(0, what.find(' ')));
  }
};

// The text is taken by value because the routine outlives the call that made it, and its frame
// needs a copy of its own. The probe is only referenced, so it must still exist when the wait
// ends.
Routine LogAfter(Probe& p, float seconds, std::string what) {
  co_await WaitForSeconds{seconds};
  Debug::Log(p.gameObject().name() + "." + what);
}

Routine ThrowAfter(float seconds) {
  co_await WaitForSeconds{seconds};
  throw InvalidCastException("bad cast");
}

// Returns the probe so that a builder can set its value and hook before Awake runs. With no parent
// the object becomes a root.
Probe& AddProbe(Scene& s, const std::string& name, Transform* parent = nullptr) {
  return s.CreateObject(name, parent).AddComponent<Probe>();
}

EngineConfig Quiet() {
  EngineConfig c;
  c.echo_log = false;
  return c;
}

Lines Texts(Engine& e) {
  Lines out;
  for (auto& l : e.log().Lines()) out.push_back(l.text);
  return out;
}

Lines Errors(Engine& e) {
  Lines out;
  for (auto& l : e.log().Lines()) {
    if (l.level == LogLevel::Error) out.push_back(l.text);
  }
  return out;
}

// Counts whole lines only, so "A.Update" does not match a longer line that contains it.
int Count(const Lines& lines, const std::string& text) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// Loads a one-scene build and runs its first frame.
void Play(Engine& e, std::function<void(Scene&)> build) {
  // LoadScene only files a request and RunFrame carries it out. After Play the frame count is 1,
  // so hooks that wait for frame 2 act in the first frame a test runs itself.
  e.SetBuildList({{"Test", std::move(build)}});
  e.LoadScene(0);
  e.RunFrame();
}

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : eng(Quiet()) {}

  // The qualified name is needed because the member hides the free function of the same name;
  // Errors below does the same.
  void Play(std::function<void(Scene&)> build) { engine::Play(eng, std::move(build)); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) eng.RunFrame();
  }
  // The log lines written since the last call.
  Lines Take() {
    // Clearing drops error lines too, so a later call to Errors() sees only what was logged after
    // this.
    Lines out = Texts(eng);
    eng.log().Clear();
    return out;
  }
  Lines Errors() { return engine::Errors(eng); }

  Engine eng;
};

TEST_F(EngineTest, FrameRunsItsStepsInOrder) {
  eng.SetBuildList({{"Order", [](Scene& s) {
                       Probe& a = AddProbe(s, "A");
                       a.value = 1;
                       a.hook = [](Probe& p, std::string_view cb) {
                         if (cb != "Start") return;
                         // Both are asked for at 1/60 s and due 0.01 s later, at about 0.027 s, so
                         // they come due in frame 2 at 0.033 s. The delayed call is asked for
                         // first, yet the routine is expected to run first: the order comes from
                         // the frame's steps, not from the requests.
                         p.Invoke("Ping", 0.01f);
                         p.StartCoroutine(LogAfter(p, 0.01f, "Routine"));
                       };
                       Probe& b = AddProbe(s, "B");
                       b.value = 2;
                       b.hook = [](Probe&, std::string_view cb) {
                         if (cb == "Update" && Time::frameCount() == 2) {
                           Destroy(*GameObject::Find("A"));
                         }
                       };
                       Debug::Log("built");
                     }}});
  eng.LoadScene(0);
  EXPECT_EQ(eng.activeScene(), nullptr);  // nothing loads before the frame starts
  eng.RunFrame();
  ASSERT_NE(eng.activeScene(), nullptr);
  EXPECT_EQ(eng.activeScene()->name(), "Order");
  // Creation steps run once the builder is done, so they see its values; 1/60 s holds no
  // fixed step yet.
  EXPECT_EQ(Take(), (Lines{"built", "A.Awake 1", "B.Awake 2", "A.Start", "B.Start", "A.Update",
                           "B.Update"}));

  // A is destroyed during B's Update, yet its routine and delayed call still come due this
  // frame; it goes at the end of the frame.
  eng.RunFrame();
  // The clock now stands at 2/60 = 0.033 s, which holds one fixed step of 0.02 s; fixed updates of
  // all objects come before the first Update.
  EXPECT_EQ(Take(), (Lines{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.Routine",
                           "A.Ping", "A.OnDestroy"}));
  EXPECT_FALSE(eng.Find("A"));
}

// Like a joystick pad: its pointer events use what its start step looks up.
class Pad : public Script<Pad> {
 public:
  static constexpr const char* kClassName = "Pad";
  Pad() { set_pointer_events(kPointerDown); }
  // Takes the first child, so the builder must give the pad its knob before the scene starts.
  void Start() override { knob = Ref<GameObject>(transform().GetChild(0).gameObject()); }
  // Uses the reference set in Start. If the press came before Start, the empty reference would
  // throw and leave an error line.
  void OnPointerDown(PointerEventData&) override { Debug::Log("down on " + knob->name()); }
  Ref<GameObject> knob;
};

TEST_F(EngineTest, PressInASceneFirstFrameReachesAStartedComponent) {
  eng.SetBuildList({{"Pad", [](Scene& s) {
                       Transform& canvas = CreateCanvas(s, "Canvas").transform();
                       GameObject& pad = s.CreateUIObject("Pad", &canvas);
                       // The cast relies on CreateUIObject giving its objects a RectTransform. The
                       // size makes the pad large enough to lie under the press.
                       static_cast<RectTransform&>(pad.transform()).sizeDelta = {300, 300};
                       pad.AddComponent<Image>();
                       pad.AddComponent<Pad>();
                       s.CreateUIObject("Knob", &pad.transform());
                     }}});
  eng.LoadScene(0);
  // Queued before the first frame, so the press arrives in the same frame that loads the scene and
  // starts the pad.
  static_cast<VirtualBackend&>(eng.backend()).pending.push_back([](InputState& in) {
    in.pointer = {540, 960};
    in.MouseDown(0);
  });
  eng.RunFrame();
  EXPECT_EQ(Errors(), Lines{});
  EXPECT_EQ(Count(Texts(eng), "down on Knob"), 1);
}

TEST_F(EngineTest, LateComponentsAwakeAtOnceAndStartBeforeTheirFirstUpdate) {
  Play([](Scene& s) {
    AddProbe(s, "Hidden").gameObject().SetActive(false);
    s.CreateObject("Plain");
  });
  // An object that is inactive when its scene is built gets no callback at all, not even Awake.
  EXPECT_EQ(Take(), Lines{});

  eng.Find("Hidden")->SetActive(true);
  // Awake runs inside SetActive itself, before any frame; Start waits for the next one.
  EXPECT_EQ(Take(), Lines{"Hidden.Awake 0"});
  eng.RunFrame();
  EXPECT_EQ(Take(), (Lines{"Hidden.Start", "Hidden.FixedUpdate", "Hidden.Update"}));

  eng.Find("Plain")->AddComponent<Probe>();
  EXPECT_EQ(Take(), Lines{"Plain.Awake 0"});
  eng.RunFrame();
  // The new component's Start comes before the fixed updates of every object. After that, the
  // callbacks follow the order of the objects in the scene.
  EXPECT_EQ(Take(), (Lines{"Plain.Start", "Hidden.FixedUpdate", "Plain.FixedUpdate",
                           "Hidden.Update", "Plain.Update"}));
}

TEST_F(EngineTest, ObjectShownDuringAStartStepStartsNextFrame) {
  Play([](Scene& s) {
    AddProbe(s, "Shown").gameObject().SetActive(false);
    AddProbe(s, "Shower").hook = [](Probe&, std::string_view cb) {
      if (cb == "Start") GameObject::Find("Shown")->SetActive(true);
    };
  });
  // Shown's Awake runs inside Shower's Start, but its own Start is too late for this frame. Its
  // Update is held back as well, since a component is never updated before it has started.
  EXPECT_EQ(Take(), (Lines{"Shower.Awake 0", "Shower.Start", "Shown.Awake 0", "Shower.Update"}));
  eng.RunFrame();
  EXPECT_EQ(Take(), (Lines{"Shown.Start", "Shown.FixedUpdate", "Shower.FixedUpdate", "Shown.Update",
                           "Shower.Update"}));
}

TEST_F(EngineTest, DisabledComponentStartsOnceEnabled) {
  Play([](Scene& s) { AddProbe(s, "Disabled").enabled = false; });
  Frames(5);
  // A disabled component on an active object still gets Awake; only Start and the updates wait
  // until it is enabled.
  EXPECT_EQ(Take(), Lines{"Disabled.Awake 0"});
  eng.Find("Disabled")->GetComponent<Probe>()->enabled = true;
  eng.RunFrame();
  Lines lines = Take();
  ASSERT_FALSE(lines.empty());
  // Only the first line and the number of updates are checked, so the test does not depend on how
  // many fixed steps fall into this frame.
  EXPECT_EQ(lines.front(), "Disabled.Start");
  EXPECT_EQ(Count(lines, "Disabled.Update"), 1);
}

TEST_F(EngineTest, SceneLoadWaitsForTheNextFrameAndKeepsSurvivors) {
  eng.SetBuildList({{"First",
                     [](Scene& s) {
                       AddProbe(s, "Keeper").hook = [](Probe& p, std::string_view cb) {
                         if (cb == "Awake") DontDestroyOnLoad(p.gameObject());
                       };
                       AddProbe(s, "Loader").hook = [](Probe&, std::string_view cb) {
                         if (cb == "Update" && Time::frameCount() == 2) {
                           SceneManager::LoadScene("Second");
                         }
                       };
                       // Old sits below a root of its own, which has no probe, so the test can
                       // check that the whole tree goes and not just the objects that log.
                       AddProbe(s, "Old", &s.CreateObject("OldRoot").transform());
                     }},
                    {"Second", [](Scene& s) { AddProbe(s, "New"); }}});
  eng.LoadScene(0);
  eng.RunFrame();
  // Kept across the load to show that a reference to an object of the old scene turns empty by
  // itself.
  Ref<GameObject> old = eng.Find("Old");
  Take();

  // The rest of the frame still runs on the old scene.
  eng.RunFrame();
  EXPECT_EQ(Take(), (Lines{"Keeper.FixedUpdate", "Loader.FixedUpdate", "Old.FixedUpdate",
                           "Keeper.Update", "Loader.Update", "Old.Update"}));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
  EXPECT_TRUE(old);

  eng.RunFrame();
  // The load comes first in the frame: the old scene's objects go, then the new ones are created
  // and started. Keeper gets no second Awake or Start and stays ahead of New in the update order.
  EXPECT_EQ(Take(),
            (Lines{"Loader.OnDestroy", "Old.OnDestroy", "New.Awake 0", "New.Start",
                   "Keeper.FixedUpdate", "New.FixedUpdate", "Keeper.Update", "New.Update"}));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_FALSE(old);
  EXPECT_FALSE(GameObject::Find("OldRoot"));
  EXPECT_TRUE(GameObject::Find("Keeper"));
  EXPECT_TRUE(GameObject::Find("New"));
  std::vector<std::string> roots;
  for (GameObject* g : eng.RootObjects()) roots.push_back(g->name());
  EXPECT_EQ(roots, (Lines{"Keeper", "New"}));
}

TEST_F(EngineTest, UnknownSceneLogsAnErrorAndLoadsNothing) {
  Play([](Scene& s) { s.CreateObject("Stays"); });
  // The build list holds one scene, "Test" at index 0, so both the name and the index miss. The
  // requests leave error lines and the running scene stays.
  eng.LoadScene("Nowhere");
  eng.LoadScene(7);
  eng.RunFrame();
  EXPECT_EQ(Errors(),
            (Lines{"Scene 'Nowhere' couldn't be loaded because it is not in the build list",
                   "Scene with build index 7 couldn't be loaded because it is not in the build "
                   "list"}));
  EXPECT_TRUE(eng.Find("Stays"));
}

TEST(EngineRulesTest, DestroyTakesEffectWhenItsKindSays) {
  struct Case {
    const char* kind;
    std::function<void(GameObject&)> destroy;
    // Frames that must run after the request before the object is gone; 0 means it is gone when
    // the call returns.
    int frames_until_gone;
  };
  const std::vector<Case> cases = {
      {"end of frame", [](GameObject& g) { Destroy(g); }, 1},
      {"immediate", [](GameObject& g) { DestroyImmediate(g); }, 0},
      // Requested at 1/60 s, due at 1/60 + 1 s of scaled time.
      {"after one second", [](GameObject& g) { Destroy(g, 1.0f); }, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Engine e(Quiet());
    Play(e, [](Scene& s) {
      Probe& target = AddProbe(s, "Target");
      AddProbe(s, "Child", &target.transform());
    });
    // References are taken while all three still exist, so the checks below show them turning
    // empty rather than never having been set.
    Ref<GameObject> target = e.Find("Target");
    Ref<Probe> probe = target->GetComponent<Probe>();
    Ref<GameObject> child = e.Find("Child");
    e.log().Clear();

    c.destroy(*target);
    for (int i = 0; i < c.frames_until_gone; ++i) {
      // Checked before each frame, so an object that goes too early fails here, and one that goes
      // too late fails after the loop.
      EXPECT_TRUE(target) << "frame " << i;
      e.RunFrame();
    }
    EXPECT_FALSE(target);
    EXPECT_FALSE(probe);
    EXPECT_FALSE(child);
    EXPECT_FALSE(e.Find("Target"));
    EXPECT_THROW((void)target->name(), NullReferenceException);
    EXPECT_THROW((void)probe->value, NullReferenceException);
    Lines lines = Texts(e);
    // The child was never named in the request; it goes with its parent, and each of the two hears
    // of it exactly once.
    EXPECT_EQ(Count(lines, "Child.OnDestroy"), 1);
    EXPECT_EQ(Count(lines, "Target.OnDestroy"), 1);
  }
}

TEST(EngineRulesTest, ExceptionInOneCallbackIsLoggedAndTheSceneRunsOn) {
  struct Case {
    const char* callback;
    std::function<void(Probe&, std::string_view)> hook;
    // The full log line: exception type, message, then class, callback and object.
    std::string error;
  };
  const std::vector<Case> cases = {
      {"Awake",
       [](Probe&, std::string_view cb) {
         if (cb == "Awake") throw InvalidCastException("bad cast");
       },
       "InvalidCastException: bad cast (Probe.Awake on Bad)"},
      {"Start",
       [](Probe& p, std::string_view cb) {
         // The object has no children, so index 3 makes the engine's own call throw inside the
         // callback.
         if (cb == "Start") p.transform().GetChild(3);
       },
       "ArgumentOutOfRangeException: Transform child out of bounds (Probe.Start on Bad)"},
      {"Update",
       [](Probe&, std::string_view cb) {
         Ref<GameObject> unset;
         if (cb == "Update") unset->SetActive(true);
       },
       "NullReferenceException: Object reference not set to an instance of an object "
       "(Probe.Update on Bad)"},
      {"FixedUpdate",
       [](Probe&, std::string_view cb) {
         // An exception that is not one of the engine's own types is logged under the plain name
         // "Exception".
         if (cb == "FixedUpdate") throw std::runtime_error("plain");
       },
       "Exception: plain (Probe.FixedUpdate on Bad)"},
      {"delayed call",
       [](Probe& p, std::string_view cb) {
         if (cb == "Start") p.Invoke("Boom", 0.0f);
       },
       "KeyNotFoundException: no such key (Probe.Invoke on Bad)"},
      {"routine step",
       [](Probe& p, std::string_view cb) {
         if (cb == "Start") p.StartCoroutine(ThrowAfter(0.01f));
       },
       "InvalidCastException: bad cast (Probe.Coroutine on Bad)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.callback);
    Engine e(Quiet());
    e.SetBuildList({{"Test", [&c](Scene& s) {
                       AddProbe(s, "Bad").hook = c.hook;
                       AddProbe(s, "Good");
                     }}});
    e.LoadScene(0);
    // Three frames are enough for every case: the first fixed step falls in frame 2, and so does
    // the end of the 0.01 s wait.
    for (int i = 0; i < 3; ++i) e.RunFrame();

    Lines errors = Errors(e), all = Texts(e);
    // Must stop the test here, since front() on an empty list is undefined.
    ASSERT_FALSE(errors.empty());
    // Only the first error is compared, because a hook that throws in Update does so in every
    // frame and repeats its line.
    EXPECT_EQ(errors.front(), c.error);
    EXPECT_EQ(Count(all, "Good.Awake 0"), 1);
    EXPECT_EQ(Count(all, "Good.Update"), 3);
    EXPECT_EQ(Count(all, "Bad.Update"), 3);  // the broken component itself goes on too
    EXPECT_EQ(e.frame_count(), 3);
  }
}

TEST(EngineRulesTest, TimeScaleSetsDeltaTimeAndFixedSteps) {
  struct Case {
    float scale;
    float delta;
    int fixed_steps_in_60_frames;
  };
  // Sixty frames are one second. At scale 1 it holds 1 / 0.02 = 50 fixed steps; at scale 2 it
  // holds 100, so some frames must run more than one. At scale 0 no fixed step comes due.
  const std::vector<Case> cases = {
      {1.0f, 1.0f / 60.0f, 50}, {0.0f, 0.0f, 0}, {2.0f, 2.0f / 60.0f, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    Engine e(Quiet());
    // Set before the load, so that the first frame already runs at this scale and all sixty count.
    e.set_time_scale(c.scale);
    e.SetBuildList({{"Test", [](Scene& s) { AddProbe(s, "P"); }}});
    e.LoadScene(0);
    for (int i = 0; i < 60; ++i) e.RunFrame();
    EXPECT_EQ(Count(Texts(e), "P.FixedUpdate"), c.fixed_steps_in_60_frames);
    EXPECT_FLOAT_EQ(e.Find("P")->GetComponent<Probe>()->last_delta, c.delta);
    EXPECT_FLOAT_EQ(e.unscaled_delta_time(), 1.0f / 60.0f);
  }
}

TEST_F(EngineTest, TimeScaleZeroHoldsScaledWaitsUntilTimeRunsAgain) {
  Play([](Scene& s) {
    AddProbe(s, "Doomed");
    AddProbe(s, "Waiter").hook = [](Probe& p, std::string_view cb) {
      if (cb != "Start") return;
      // Three kinds of wait, a routine, a delayed call and a delayed destroy, all start in the
      // same callback with the same length, so they have to come due in the same frame.
      p.StartCoroutine(LogAfter(p, 0.5f, "Waited"));
      p.Invoke("Ping", 0.5f);
      Destroy(*GameObject::Find("Doomed"), 0.5f);
    };
  });
  Take();
  Time::SetTimeScale(0.0f);
  Frames(120);
  Lines frozen = Take();
  // Updates go on while time stands, but with a delta of 0. The 120 frames are two seconds of
  // unscaled time, four times the wait, so a wait on the wrong clock would have ended here.
  EXPECT_EQ(Count(frozen, "Waiter.Update"), 120);
  EXPECT_EQ(Count(frozen, "Waiter.FixedUpdate"), 0);
  EXPECT_EQ(Count(frozen, "Waiter.Waited"), 0);
  EXPECT_EQ(Count(frozen, "Waiter.Ping"), 0);
  EXPECT_EQ(Count(frozen, "Doomed.OnDestroy"), 0);
  EXPECT_EQ(eng.Find("Waiter")->GetComponent<Probe>()->last_delta, 0.0f);

  // Half a second of scaled time is 30 frames once the scale is back at 1.
  Time::SetTimeScale(1.0f);
  Frames(29);
  Lines running = Take();
  // Neither count can be negative, so a sum of 0 means that neither has happened.
  EXPECT_EQ(Count(running, "Waiter.Waited") + Count(running, "Waiter.Ping"), 0);
  EXPECT_TRUE(eng.Find("Doomed"));
  eng.RunFrame();
  Lines due = Take();
  EXPECT_EQ(Count(due, "Waiter.Waited"), 1);
  EXPECT_EQ(Count(due, "Waiter.Ping"), 1);
  EXPECT_EQ(Count(due, "Doomed.OnDestroy"), 1);
  EXPECT_FALSE(eng.Find("Doomed"));
}

TEST_F(EngineTest, DelayedCallReachesItsHandlerByName) {
  Play([](Scene& s) {
    AddProbe(s, "A").hook = [](Probe& p, std::string_view cb) {
      // Asked for in frame 1 with a delay of 60 frames: the 59 frames run below must stay silent
      // and the next one makes the call.
      if (cb == "Start") p.Invoke("Ping", 1.0f);
    };
  });
  Take();
  Frames(59);
  EXPECT_EQ(Count(Take(), "A.Ping"), 0);
  eng.RunFrame();
  EXPECT_EQ(Count(Take(), "A.Ping"), 1);
  Frames(60);
  EXPECT_EQ(Count(Take(), "A.Ping"), 0);  // once only
  EXPECT_EQ(Errors(), Lines{});
}

TEST_F(EngineTest, DelayedCallOfUnknownHandlerIsLoggedAsError) {
  Play([](Scene& s) {
    AddProbe(s, "A").hook = [](Probe& p, std::string_view cb) {
      if (cb == "Start") p.Invoke("Nope", 0.0f);
    };
  });
  // The missing name does not throw into the caller. It becomes an error line, already there at
  // the end of the frame that asked.
  EXPECT_EQ(Errors(), Lines{"Trying to Invoke method: Probe.Nope couldn't be called."});
}

TEST_F(EngineTest, DelayedCallOfDestroyedObjectNeverRuns) {
  Play([](Scene& s) {
    AddProbe(s, "A").hook = [](Probe& p, std::string_view cb) {
      if (cb == "Start") p.Invoke("Ping", 0.1f);
    };
  });
  // The call was due after 0.1 s, six frames on. The object goes before that, and the 30 frames
  // below run well past the due time to show that the call is dropped without an error.
  DestroyImmediate(*eng.Find("A"));
  Frames(30);
  Lines lines = Take();
  EXPECT_EQ(Count(lines, "A.Ping"), 0);
  EXPECT_EQ(Errors(), Lines{});
}

Routine NextFrameThenLog(Probe& p) {
  co_await WaitForNextFrame{};
  Debug::Log(p.gameObject().name() + ".AfterNextFrame");
  co_await WaitForSeconds{0.0f};
  Debug::Log(p.gameObject().name() + ".AfterZeroWait");
}

Routine StopsItself(Probe& p) {
  co_await WaitForSeconds{0.0f};
  Debug::Log("stopping");
  // Stopping does not cut the routine off at this line. It runs on to its next wait and is not
  // resumed from there, so the last log line must never appear.
  p.StopAllCoroutines();
  co_await WaitForSeconds{0.0f};
  Debug::Log("still running");
}

TEST_F(EngineTest, WaitsNeverEndInTheFrameTheyBegan) {
  Play([](Scene& s) {
    AddProbe(s, "A").hook = [](Probe& p, std::string_view cb) {
      if (cb == "Start") p.StartCoroutine(NextFrameThenLog(p));
    };
  });
  // The routine started in frame 1. Its first wait ends in frame 2, and the wait of zero seconds
  // that begins there ends only in frame 3.
  EXPECT_EQ(Count(Take(), "A.AfterNextFrame"), 0);
  Frames(1);
  Lines second = Take();
  EXPECT_EQ(Count(second, "A.AfterNextFrame"), 1);
  EXPECT_EQ(Count(second, "A.AfterZeroWait"), 0);
  Frames(1);
  EXPECT_EQ(Count(Take(), "A.AfterZeroWait"), 1);
}

Routine StopsInItsFirstStep(Probe& p) {
  Debug::Log("stopping");
  // Stops before the routine has reached any wait, a different case from stopping in a step that
  // was resumed.
  p.StopAllCoroutines();
  co_await WaitForSeconds{0.0f};
  Debug::Log("still running");
}

// Not derived from std::exception, so it carries no message and only a catch-all handler can take
// it.
struct NotAnException {};

Routine ThrowsNonException(bool at_once) {
  // The co_await makes the function a coroutine whichever way the test goes, so even the immediate
  // throw happens inside the routine's body and not in a plain call.
  if (!at_once) co_await WaitForSeconds{0.0f};
  throw NotAnException{};
}

// Starts another routine of the same owner in its step, which stops them both.
Routine StartsOneThatStops(Probe& p) {
  // This wait moves the inner start into a later step, when the outer routine is itself being
  // resumed while all routines of its owner are stopped.
  co_await WaitForSeconds{0.0f};
  p.StartCoroutine(StopsInItsFirstStep(p));
  co_await WaitForSeconds{0.0f};
  Debug::Log("outer still running");
}

TEST(EngineRulesTest, RoutineEndsWhereItStopsOrThrows) {
  struct Case {
    const char* name;
    // Makes the routine for the probe when its Start runs, so each case gets a fresh one.
    std::function<Routine(Probe&)> routine;
    Lines logged;  // besides the probes' own callbacks
    Lines errors;
  };
  const std::string thrown = "Exception: unknown exception (Probe.Coroutine on A)";
  const std::vector<Case> cases = {
      {"stop in a later step", [](Probe& p) { return StopsItself(p); }, {"stopping"}, {}},
      {"stop in the first step", [](Probe& p) { return StopsInItsFirstStep(p); }, {"stopping"}, {}},
      {"stop from a routine it started",
       [](Probe& p) { return StartsOneThatStops(p); },
       {"stopping"},
       {}},
      {"non-exception thrown in the first step",
       [](Probe&) { return ThrowsNonException(true); },
       {},
       {thrown}},
      {"non-exception thrown in a later step",
       [](Probe&) { return ThrowsNonException(false); },
       {},
       {thrown}},
      {"exception thrown in a later step",
       [](Probe&) { return ThrowAfter(0.0f); },
       {},
       {"InvalidCastException: bad cast (Probe.Coroutine on A)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e(Quiet());
    Play(e, [&c](Scene& s) {
      AddProbe(s, "A").hook = [&c](Probe& p, std::string_view cb) {
        if (cb == "Start") p.StartCoroutine(c.routine(p));
      };
    });
    for (int i = 0; i < 5; ++i) e.RunFrame();
    Lines own;
    for (const std::string& line : Texts(e)) {
      bool error = std::find(c.errors.begin(), c.errors.end(), line) != c.errors.end();
      // rfind with position 0 matches only at the start of the line. This leaves out the probe's
      // own callbacks and the expected errors, so an unexpected line of either sort still shows up
      // in one of the two comparisons.
      if (line.rfind("A.", 0) != 0 && !error) own.push_back(line);
    }
    EXPECT_EQ(own, c.logged);
    EXPECT_EQ(Errors(e), c.errors);
    // One frame from Play and five from the loop.
    EXPECT_EQ(Count(Texts(e), "A.Update"), 6);  // the owner runs on
  }
}

TEST_F(EngineTest, DestroyedComponentGoesAtTheEndOfTheFrame) {
  Play([](Scene& s) {
    AddProbe(s, "A");
    AddProbe(s, "B").hook = [](Probe&, std::string_view cb) {
      if (cb == "Update" && Time::frameCount() == 2) {
        // Destroys only the component. Object A itself stays, so the lookups of A after this still
        // find it.
        Destroy(*GameObject::Find("A")->GetComponent<Probe>());
      }
    };
  });
  Take();
  Frames(1);
  Lines lines = Take();
  // B destroys A's probe after A's Update: it is still there for the rest of the frame.
  EXPECT_EQ(Count(lines, "A.Update"), 1);
  EXPECT_EQ(Count(lines, "A.OnDestroy"), 1);
  // Asks through the live object, so the answer is an empty reference and not an exception.
  EXPECT_FALSE(GameObject::Find("A")->GetComponent<Probe>());
  Frames(1);
  EXPECT_EQ(Count(Take(), "A.Update"), 0);
}

// Asks, as it goes, for the probe beside it on its object.
class Sibling : public Script<Sibling> {
 public:
  static constexpr const char* kClassName = "Sibling";
  // Asks in both ways, by plain pointer and by reference, since each could return a sibling that
  // is already gone.
  void OnDestroy() override {
    found_on_destroy = gameObject().FindComponent<Probe>() != nullptr;
    referenced_on_destroy = static_cast<bool>(gameObject().GetComponent<Probe>());
  }
  // Both flags start as true, so the test also fails if OnDestroy is never called.
  bool found_on_destroy = true;
  bool referenced_on_destroy = true;
};

// Two types asked of one object each get their own answer, the second time from the lookups too.
TEST_F(EngineTest, EachComponentTypeHasItsOwnLookup) {
  Play([](Scene& s) { s.CreateObject("Both").AddComponent<Sibling>(); });
  GameObject& both = *GameObject::Find("Both");
  Probe& probe = both.AddComponent<Probe>();
  Sibling& sibling = *both.FindComponent<Sibling>();
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(both.FindComponent<Probe>(), &probe);
    EXPECT_EQ(both.FindComponent<Sibling>(), &sibling);
  }
  // The address of this per-type object tells the types apart. If two types shared one address, a
  // lookup for one could return the component of the other.
  EXPECT_NE(static_cast<const void*>(&kLookupKey<Probe>), &kLookupKey<Sibling>);
}

// An OnDestroy that asks for a sibling destroyed before it gets none, though it was asked for
// before the destroy began.
TEST_F(EngineTest, OnDestroyGetsNoDestroyedSibling) {
  Play([](Scene& s) {
    GameObject& g = s.CreateObject("Pair");
    // The probe is added ahead of the sibling so that it is destroyed first and already gone when
    // the sibling's OnDestroy asks for it.
    g.AddComponent<Probe>();
    g.AddComponent<Sibling>();
  });
  GameObject& pair = *GameObject::Find("Pair");
  // Besides checking the setup, this asks for the probe once while it is alive, so a remembered
  // answer would be there to go stale.
  ASSERT_NE(pair.FindComponent<Probe>(), nullptr);
  Sibling& sibling = *pair.FindComponent<Sibling>();
  DestroyImmediate(pair);
  EXPECT_FALSE(sibling.found_on_destroy);
  EXPECT_FALSE(sibling.referenced_on_destroy);
}

}  // namespace
}  // namespace engine
