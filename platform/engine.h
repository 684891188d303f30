#pragma once
// The engine: the frame loop, objects in creation order, time, input and the services.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/settings_store.h"
#include "platform/time.h"

namespace engine {

// Frame timing, input and drawing live behind this seam, so a window can replace the headless
// driver without any script changing.
class Backend {
 public:
  virtual ~Backend() = default;
  // Unscaled seconds of the frame about to run.
  virtual float FrameSeconds() = 0;
  // Fills the frame's input; the engine has already cleared last frame's edges.
  virtual void PollInput(InputState& input) = 0;
  virtual void Present(Engine& engine) { (void)engine; }
};

// A fixed 1/60 s clock and input that the caller sets between frames.
class VirtualBackend : public Backend {
 public:
  float FrameSeconds() override { return frame_seconds; }
  void PollInput(InputState& input) override;
  float frame_seconds = 1.0f / 60.0f;
  // Applied to the input at the next poll.
  std::vector<std::function<void(InputState&)>> pending;
};

// A part of the engine with work of its own in the frame (physics, the ad SDK, ...).
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void FixedStep(float dt) { (void)dt; }
  virtual void AfterFixedStep() {}
  virtual void OnObjectDestroyed(GameObject& obj) { (void)obj; }
  virtual void BeforeSceneUnload() {}
  virtual void EndOfFrame() {}
  // A module with a screen of its own over the game (a shown full-screen ad) sees the frame's
  // input before the game; true while that screen is up, and the game then gets no pointer and
  // no back key.
  virtual bool TakeInput(const InputState& input) {
    (void)input;
    return false;
  }
};

struct ScreenState {
  int width = 1080;
  int height = 1920;
  bool full_screen = true;
  int sleep_timeout = -2;
};

struct EngineConfig {
  DeviceConfig device;
  std::unique_ptr<SettingsStore> store;  // in memory when left empty
  std::unique_ptr<Backend> backend;      // a VirtualBackend when left empty
  bool echo_log = true;  // off for a test: its log keeps the lines for it to read instead
};

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine the scripts talk to; throws when none is running.
  static Engine& Current();
  static Engine* CurrentOrNull();

  // Build list.
  void SetBuildList(std::vector<SceneDef> scenes);
  int BuildIndexOf(std::string_view name) const;
  int sceneCountInBuild() const { return static_cast<int>(build_list_.size()); }
  // Deferred to the start of the next frame. An unknown scene logs an error and loads nothing.
  void LoadScene(int buildIndex);
  void LoadScene(std::string_view name);
  const Scene* activeScene() const { return active_scene_.get(); }

  // One frame in the order the scripts rely on.
  void RunFrame();
  // Builds a requested scene now, as the next frame would first; a driver calls it so that the
  // start scene stands before its first command.
  void ApplySceneLoad();

  // Objects.
  GameObject& CreateObject(std::string name, Transform* parent, bool ui);
  Ref<GameObject> Find(std::string_view name) const;
  // Every live object in creation order (survivors included).
  std::vector<GameObject*> Objects() const;
  // Top-level objects: survivors first, then the active scene's, each in creation order.
  std::vector<GameObject*> RootObjects() const;
  void Destroy(GameObject& obj, float delay);
  // Deferred to the end of the frame, like an object's destroy.
  void DestroyComponent(Component& comp);
  void DestroyComponentNow(Component& comp);
  void DestroyNow(GameObject& obj);
  void MarkSurvivor(GameObject& obj);
  bool IsSurvivor(const GameObject& obj) const;
  void OnActivated(GameObject& obj);
  void OnComponentAdded(Component& comp);

  // Time.
  // Inside a fixed step this is the step's length, as the scripts expect there.
  float delta_time() const { return in_fixed_step_ ? Time::fixedDeltaTime : delta_time_; }
  float unscaled_delta_time() const { return unscaled_delta_; }
  float time_scale() const { return time_scale_; }
  void set_time_scale(float s) { time_scale_ = s < 0 ? 0 : s; }
  double scaled_time() const { return scaled_time_; }
  double unscaled_time() const { return unscaled_time_; }
  long frame_count() const { return frame_count_; }

  // Routines and delayed calls.
  void StartRoutine(Component& owner, Routine routine);
  void StopRoutines(Component& owner);
  void InvokeLater(Component& owner, std::string handler, float delay);
  void CancelInvokes(Component& owner);

  // Runs fn, containing any exception to this one callback: it is logged at error level.
  template <class Fn>
  void Guard(const Component* comp, const char* callback, Fn&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      LogException(comp, callback, e);
    } catch (...) {
      LogException(comp, callback, std::runtime_error("unknown exception"));
    }
  }
  void LogException(const Component* comp, const char* callback, const std::exception& e);

  // Services.
  LogSink& log() { return log_; }
  SettingsStore& store() { return *store_; }
  const DeviceConfig& device() const { return device_; }
  DeviceConfig& mutable_device() { return device_; }
  ScreenState& screen() { return screen_; }
  InputState& input() { return input_; }
  const InputState& input() const { return input_; }
  Backend& backend() { return *backend_; }
  void RequestQuit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  template <class M>
  M& GetModule() {
    auto it = module_index_.find(std::type_index(typeid(M)));
    if (it != module_index_.end()) return static_cast<M&>(*modules_[it->second]);
    modules_.push_back(std::make_unique<M>(*this));
    module_index_[std::type_index(typeid(M))] = modules_.size() - 1;
    return static_cast<M&>(*modules_.back());
  }
  template <class M>
  M* FindModule() {
    auto it = module_index_.find(std::type_index(typeid(M)));
    return it == module_index_.end() ? nullptr : static_cast<M*>(modules_[it->second].get());
  }

 private:
  struct RoutineEntry {
    std::weak_ptr<Object> owner;
    Component* owner_raw;
    std::unique_ptr<Routine> routine;
  };
  struct DelayedCall {
    std::weak_ptr<Object> owner;
    Component* owner_raw;
    std::string handler;
    double due;
    long seq;
  };
  struct DelayedDestroy {
    std::weak_ptr<Object> target;
    double due;
  };

  // What the game sees of the polled input while a module's screen lies over it, and back.
  void GateInput();
  void UngateInput();
  void DispatchPointer();
  void RunStarts();
  void RunFixedSteps();
  void RunUpdates();
  void RunRoutinesAndCalls();
  // One step of a routine, any throw contained; false once it is over.
  bool StepRoutine(Component& owner, Routine& routine);
  void EndOfFrame();
  void Compact();
  void AwakeComponent(Component& c);

  static Engine* current_;
  LogSink log_;
  DeviceConfig device_;
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<Backend> backend_;
  ScreenState screen_;
  // As the game sees it; from UngateInput to GateInput, as the backend keeps it.
  InputState input_;
  struct InputGate {
    bool cover_press[3] = {false, false, false};  // held, but the screen's, not the game's
    bool cover_back = false;
    bool covered = false;          // this frame
    glm::vec2 pointer{0.0f};       // where the pointer is, while the game's stays put
    glm::vec2 game_pointer{0.0f};  // where the game last saw it
  } gate_;

  std::vector<SceneDef> build_list_;
  std::unique_ptr<Scene> active_scene_;
  std::optional<int> pending_load_;
  bool building_scene_ = false;
  bool starts_pending_ = false;  // some awoken component may still need its start step
  bool dispatching_ = false;
  bool awoken_in_dispatch_ = false;

  std::vector<std::shared_ptr<GameObject>> objects_;
  std::vector<std::shared_ptr<Component>> components_;
  std::vector<GameObject*> survivors_;
  bool needs_compact_ = false;

  std::vector<RoutineEntry> routines_;
  std::vector<DelayedCall> delayed_calls_;
  std::vector<DelayedDestroy> delayed_destroys_;
  std::vector<std::weak_ptr<Object>> component_destroys_;
  long next_seq_ = 0;
  struct Stepping {
    Component* owner;
    bool stopped;
  };
  std::vector<Stepping> stepping_;  // the routines taking their step now, innermost last

  float time_scale_ = 1.0f;
  float delta_time_ = 0.0f;
  float unscaled_delta_ = 0.0f;
  double scaled_time_ = 0.0;
  double unscaled_time_ = 0.0;
  double fixed_accumulator_ = 0.0;
  long frame_count_ = 0;
  bool in_fixed_step_ = false;
  bool quit_requested_ = false;

  std::vector<std::unique_ptr<EngineModule>> modules_;
  std::map<std::type_index, size_t> module_index_;
};

}  // namespace engine
