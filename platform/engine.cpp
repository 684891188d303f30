#include "platform/engine.h"

#include <algorithm>

#include "platform/settings_store.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace engine {

Engine* Engine::current_ = nullptr;

void VirtualBackend::PollInput(InputState& input) {
  for (auto& fn : pending) fn(input);
  pending.clear();
}

Engine::Engine(EngineConfig config)
    : log_(config.echo_log),
      device_(std::move(config.device)),
      store_(std::move(config.store)),
      backend_(std::move(config.backend)) {
  if (!store_) store_ = SettingsStore::InMemory();
  if (!backend_) backend_ = std::make_unique<VirtualBackend>();
  current_ = this;
}

Engine::~Engine() {
  // Scene objects go first, while the services they may call still stand.
  for (auto& o : objects_) {
    if (!o->destroyed()) DestroyNow(*o);
  }
  routines_.clear();
  modules_.clear();
  objects_.clear();
  components_.clear();
  if (store_) store_->CommitFrame();
  if (current_ == this) current_ = nullptr;
}

Engine& Engine::Current() {
  if (!current_) throw NullReferenceException("no engine is running");
  return *current_;
}

Engine* Engine::CurrentOrNull() {
  return current_;
}

void Engine::SetBuildList(std::vector<SceneDef> scenes) {
  build_list_ = std::move(scenes);
}

int Engine::BuildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < build_list_.size(); ++i) {
    if (build_list_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuild()) {
    log_.Write(LogLevel::Error, "Scene with build index " + std::to_string(buildIndex) +
                                    " couldn't be loaded because it is not in the build list");
    return;
  }
  pending_load_ = buildIndex;
}

void Engine::LoadScene(std::string_view name) {
  int index = BuildIndexOf(name);
  if (index < 0) {
    log_.Write(LogLevel::Error, "Scene '" + std::string(name) +
                                    "' couldn't be loaded because it is not in the build list");
    return;
  }
  pending_load_ = index;
}

void Engine::LogException(const Component* comp, const char* callback, const std::exception& e) {
  std::string line = ExceptionName(e) + ": " + e.what();
  if (comp) {
    line += " (" + std::string(comp->ClassName()) + "." + callback + " on " +
            comp->gameObject().name() + ")";
  } else if (callback && *callback) {
    line += std::string(" (") + callback + ")";
  }
  log_.Write(LogLevel::Error, line);
}

GameObject& Engine::CreateObject(std::string name, Transform* parent, bool ui) {
  auto obj = std::make_shared<GameObject>(std::move(name), *this);
  std::shared_ptr<Transform> t;
  if (ui) {
    t = std::make_shared<RectTransform>();
  } else {
    t = std::make_shared<Transform>();
  }
  obj->AdoptTransform(t);
  obj->scene_ = active_scene_.get();
  if (parent) {
    obj->transform_->SetParent(parent, false);
    if (IsSurvivor(parent->gameObject())) obj->scene_ = nullptr;
  }
  // A transform has no callbacks of its own, so it stays off the per-frame list.
  t->awoken_ = t->started_ = true;
  objects_.push_back(obj);
  return *obj;
}

void Engine::OnComponentAdded(Component& comp) {
  components_.push_back(std::static_pointer_cast<Component>(comp.shared_from_this()));
  if (!building_scene_ && comp.gameObject().activeInHierarchy()) AwakeComponent(comp);
}

void Engine::AwakeComponent(Component& c) {
  if (c.awoken_ || c.destroyed()) return;
  c.awoken_ = true;
  starts_pending_ = true;
  awoken_in_dispatch_ = awoken_in_dispatch_ || dispatching_;
  Guard(&c, "Awake", [&] { c.Awake(); });
}

void Engine::OnActivated(GameObject& obj) {
  if (building_scene_) return;
  std::vector<Transform*> stack{&obj.transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject& g = t->gameObject();
    if (!g.activeSelf()) continue;
    for (auto& c : std::vector<std::shared_ptr<Component>>(g.components())) AwakeComponent(*c);
    for (Transform* ch : t->children()) stack.push_back(ch);
  }
}

Ref<GameObject> Engine::Find(std::string_view name) const {
  for (auto& o : objects_) {
    if (!o->destroyed() && o->name() == name) return Ref<GameObject>(*o);
  }
  return {};
}

std::vector<GameObject*> Engine::Objects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_) {
    if (!o->destroyed()) out.push_back(o.get());
  }
  return out;
}

std::vector<GameObject*> Engine::RootObjects() const {
  std::vector<GameObject*> out;
  for (GameObject* s : survivors_) {
    if (!s->destroyed()) out.push_back(s);
  }
  for (auto& o : objects_) {
    if (!o->destroyed() && !o->transform().parent() && !IsSurvivor(*o)) out.push_back(o.get());
  }
  return out;
}

bool Engine::IsSurvivor(const GameObject& obj) const {
  const Transform* t = &obj.transform();
  while (t->parent()) t = t->parent();
  return std::find(survivors_.begin(), survivors_.end(), &t->gameObject()) != survivors_.end();
}

void Engine::MarkSurvivor(GameObject& obj) {
  Transform* t = &obj.transform();
  while (t->parent()) t = t->parent();
  GameObject& root = t->gameObject();
  if (std::find(survivors_.begin(), survivors_.end(), &root) == survivors_.end()) {
    survivors_.push_back(&root);
  }
  std::vector<Transform*> stack{t};
  while (!stack.empty()) {
    Transform* cur = stack.back();
    stack.pop_back();
    cur->gameObject().scene_ = nullptr;
    for (Transform* ch : cur->children()) stack.push_back(ch);
  }
}

void Engine::Destroy(GameObject& obj, float delay) {
  delayed_destroys_.push_back({obj.weak_from_this(), scaled_time_ + std::max(0.0f, delay)});
}

void Engine::DestroyComponent(Component& comp) {
  if (comp.destroyed()) return;
  component_destroys_.push_back(comp.weak_from_this());
}

void Engine::DestroyComponentNow(Component& comp) {
  if (comp.destroyed()) return;
  if (comp.awoken_) Guard(&comp, "OnDestroy", [&] { comp.OnDestroy(); });
  comp.destroyed_ = true;
  comp.gameObject().ForgetLookups();
  needs_compact_ = true;
}

void Engine::DestroyNow(GameObject& obj) {
  if (obj.destroyed()) return;
  // Children first, as their own OnDestroy may still look at the parent.
  for (Transform* ch : std::vector<Transform*>(obj.transform().children())) {
    DestroyNow(ch->gameObject());
  }
  for (auto& m : modules_) m->OnObjectDestroyed(obj);
  for (auto& c : std::vector<std::shared_ptr<Component>>(obj.components())) {
    if (c->destroyed()) continue;
    if (c->awoken_) Guard(c.get(), "OnDestroy", [&] { c->OnDestroy(); });
    c->destroyed_ = true;
    // The next OnDestroy that asks for this one must not be handed it from the lookups.
    obj.ForgetLookups();
  }
  obj.destroyed_ = true;
  obj.transform().Detach();
  survivors_.erase(std::remove(survivors_.begin(), survivors_.end(), &obj), survivors_.end());
  needs_compact_ = true;
}

bool Engine::StepRoutine(Component& owner, Routine& routine) {
  // A step may start or stop routines itself, so the routines stepping now form a stack.
  stepping_.push_back({&owner, false});
  bool ok = false;
  Guard(&owner, "Coroutine", [&] {
    routine.Step();
    ok = true;
  });
  // A routine that stopped its owner's routines stops itself too, at its next wait.
  bool stopped = stepping_.back().stopped;
  stepping_.pop_back();
  return ok && !stopped && !routine.done();
}

void Engine::StartRoutine(Component& owner, Routine routine) {
  auto entry =
      RoutineEntry{owner.weak_from_this(), &owner, std::make_unique<Routine>(std::move(routine))};
  // The first step runs at once, up to the first wait.
  if (StepRoutine(owner, *entry.routine)) routines_.push_back(std::move(entry));
}

void Engine::StopRoutines(Component& owner) {
  for (auto& s : stepping_) {
    if (s.owner == &owner) s.stopped = true;
  }
  for (auto& r : routines_) {
    if (r.owner_raw == &owner) r.routine.reset();
  }
}

void Engine::InvokeLater(Component& owner, std::string handler, float delay) {
  delayed_calls_.push_back(
      {owner.weak_from_this(), &owner, std::move(handler), scaled_time_ + delay, next_seq_++});
}

void Engine::CancelInvokes(Component& owner) {
  delayed_calls_.erase(std::remove_if(delayed_calls_.begin(), delayed_calls_.end(),
                                      [&](const DelayedCall& d) { return d.owner_raw == &owner; }),
                       delayed_calls_.end());
}

void Engine::ApplySceneLoad() {
  if (!pending_load_) return;
  int index = *pending_load_;
  pending_load_.reset();
  for (auto& m : modules_) m->BeforeSceneUnload();
  for (auto& o : std::vector<std::shared_ptr<GameObject>>(objects_)) {
    if (!o->destroyed() && !o->transform().parent() && !IsSurvivor(*o)) DestroyNow(*o);
  }
  Compact();
  active_scene_ = std::make_unique<Scene>(build_list_[index].name, index, *this);
  size_t first_new = components_.size();
  building_scene_ = true;
  Guard(nullptr, "scene build", [&] { build_list_[index].build(*active_scene_); });
  building_scene_ = false;
  // Creation steps run in creation order once the scene's values are all set.
  for (size_t i = first_new; i < components_.size(); ++i) {
    auto c = components_[i];
    if (c->gameObject().activeInHierarchy()) AwakeComponent(*c);
  }
}

void Engine::GateInput() {
  bool covered = false;
  for (auto& m : modules_) {
    if (m->TakeInput(input_)) {
      covered = true;
      break;
    }
  }
  // A press that began under the screen, or that the screen came over, is the screen's to its
  // release: the game sees none of it, not even its end once the screen has gone.
  auto take = [covered](bool down, bool held, bool up, bool& cover) {
    if (down) {
      cover = covered;
    } else if (covered && (held || up)) {
      cover = true;
    }
    const bool hide = cover;
    if (!held) cover = false;
    return hide;
  };
  for (int b = 0; b < 3; ++b) {
    if (take(input_.mouse_down[b], input_.mouse_held[b], input_.mouse_up[b],
             gate_.cover_press[b])) {
      input_.mouse_down[b] = input_.mouse_held[b] = input_.mouse_up[b] = false;
    }
  }
  const KeyCode back = KeyCode::Escape;
  if (take(input_.keys_down.count(back) > 0, input_.keys_held.count(back) > 0,
           input_.keys_up.count(back) > 0, gate_.cover_back)) {
    input_.keys_down.erase(back);
    input_.keys_held.erase(back);
    input_.keys_up.erase(back);
  }
  // The game's pointer stays where the game last saw it.
  gate_.pointer = input_.pointer;
  if (covered) {
    input_.pointer = gate_.game_pointer;
  } else {
    gate_.game_pointer = input_.pointer;
  }
  gate_.covered = covered;
}

void Engine::UngateInput() {
  // The backend goes on from what is really held, so that a press it took keeps its release.
  for (int b = 0; b < 3; ++b) {
    if (gate_.cover_press[b]) input_.mouse_held[b] = true;
  }
  if (gate_.cover_back) input_.keys_held.insert(KeyCode::Escape);
  if (gate_.covered) input_.pointer = gate_.pointer;
}

void Engine::DispatchPointer() {
  dispatching_ = true;
  awoken_in_dispatch_ = false;
  EventSystem& events = GetModule<EventSystem>();
  // A press that a screen over the game has taken ends for the game, as under a modal screen.
  if (gate_.covered) events.CancelPress();
  events.Process(input_);
  dispatching_ = false;
}

void Engine::RunStarts() {
  // Skips the walk over every component once all awoken ones have started.
  if (!starts_pending_) return;
  starts_pending_ = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->started_ || c->destroyed() || !c->awoken_) continue;
    if (!c->isActiveAndEnabled()) {
      starts_pending_ = true;  // disabled or hidden now, may be shown later
      continue;
    }
    c->started_ = true;
    Guard(c, "Start", [&] { c->Start(); });
  }
}

void Engine::RunFixedSteps() {
  fixed_accumulator_ += static_cast<double>(delta_time_);
  // Never more than the steps of a third of a second, so a slow frame cannot snowball.
  int budget = 17;
  while (fixed_accumulator_ + 1e-9 >= Time::fixedDeltaTime && budget-- > 0) {
    fixed_accumulator_ -= Time::fixedDeltaTime;
    in_fixed_step_ = true;
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = components_[i].get();
      if (!c->started_ || c->destroyed() || !c->isActiveAndEnabled()) continue;
      Guard(c, "FixedUpdate", [&] { c->FixedUpdate(); });
    }
    for (size_t m = 0; m < modules_.size(); ++m) modules_[m]->FixedStep(Time::fixedDeltaTime);
    for (size_t m = 0; m < modules_.size(); ++m) modules_[m]->AfterFixedStep();
    in_fixed_step_ = false;
  }
  if (budget < 0) fixed_accumulator_ = 0;
}

void Engine::RunUpdates() {
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i].get();
    if (!c->started_ || c->destroyed() || !c->isActiveAndEnabled()) continue;
    Guard(c, "Update", [&] { c->Update(); });
  }
}

void Engine::RunRoutinesAndCalls() {
  const double now = scaled_time_ + 1e-7;
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    auto& e = routines_[i];
    if (!e.routine || e.routine->done()) continue;
    auto owner = e.owner.lock();
    if (!owner || owner->destroyed()) {
      e.routine.reset();
      continue;
    }
    if (e.routine->resume_at() > now || e.routine->wait_frame() >= frame_count_) continue;
    if (!e.owner_raw->gameObject().activeInHierarchy()) {
      e.routine.reset();  // a hidden object's routines end, as they would in the engine
      continue;
    }
    // The step may start further routines, which may grow the vector: step a moved-out copy.
    std::unique_ptr<Routine> r = std::move(e.routine);
    if (StepRoutine(*e.owner_raw, *r)) routines_[i].routine = std::move(r);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const RoutineEntry& e) { return !e.routine; }),
                  routines_.end());

  // Delayed calls due now, earliest first; calls they schedule wait for the next pass.
  std::vector<DelayedCall> due;
  for (auto it = delayed_calls_.begin(); it != delayed_calls_.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = delayed_calls_.erase(it);
    } else {
      ++it;
    }
  }
  std::stable_sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& d : due) {
    auto owner = d.owner.lock();
    if (!owner || owner->destroyed()) continue;
    Component* c = d.owner_raw;
    Guard(c, "Invoke", [&] {
      if (!c->CallHandler(d.handler)) {
        log_.Write(LogLevel::Error, "Trying to Invoke method: " + std::string(c->ClassName()) +
                                        "." + d.handler + " couldn't be called.");
      }
    });
  }
}

void Engine::EndOfFrame() {
  const double now = scaled_time_ + 1e-7;
  std::vector<std::weak_ptr<Object>> due;
  for (auto it = delayed_destroys_.begin(); it != delayed_destroys_.end();) {
    if (it->due <= now) {
      due.push_back(it->target);
      it = delayed_destroys_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& w : due) {
    if (auto o = w.lock()) DestroyNow(static_cast<GameObject&>(*o));
  }
  auto comps = std::move(component_destroys_);
  component_destroys_.clear();
  for (auto& w : comps) {
    if (auto c = w.lock()) DestroyComponentNow(static_cast<Component&>(*c));
  }
  for (auto& m : modules_) m->EndOfFrame();
  Compact();
  Guard(nullptr, "settings store commit", [&] { store_->CommitFrame(); });
  backend_->Present(*this);
}

void Engine::Compact() {
  if (!needs_compact_) return;
  needs_compact_ = false;
  components_.erase(std::remove_if(components_.begin(), components_.end(),
                                   [](const auto& c) { return c->destroyed(); }),
                    components_.end());
  for (auto& o : objects_) {
    if (o->destroyed()) continue;  // freed whole just below
    auto& cs = o->components_;
    cs.erase(std::remove_if(cs.begin(), cs.end(), [](const auto& c) { return c->destroyed(); }),
             cs.end());
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [](const auto& o) { return o->destroyed(); }),
                 objects_.end());
}

void Engine::RunFrame() {
  ApplySceneLoad();
  unscaled_delta_ = backend_->FrameSeconds();
  delta_time_ = unscaled_delta_ * time_scale_;
  unscaled_time_ += unscaled_delta_;
  scaled_time_ += delta_time_;
  ++frame_count_;
  // Last frame's presses and releases are over before anything of this frame looks.
  input_.NextFrame();
  // A component starts before its first event, so a press in a scene's first frame finds it
  // ready.
  RunStarts();
  UngateInput();
  backend_->PollInput(input_);
  // One rule for the headless driver and the window alike: a screen over the game takes its input.
  GateInput();
  DispatchPointer();
  // What an event showed (a panel opened by a click) starts before its first step this frame.
  if (awoken_in_dispatch_) RunStarts();
  RunFixedSteps();
  RunUpdates();
  RunRoutinesAndCalls();
  EndOfFrame();
}

}  // namespace engine
