/*
 * Simulates an ad SDK that answers on its own thread. Loads and shows put closures in one queue,
 * stamped with a due time or, in step mode, held for a Flush; Run takes them out one at a time and
 * raises the ad's events. The game thread moves the clock on in EndOfFrame and waits there until
 * the due events are delivered. State shared by the two threads is guarded by mu_, which is let go
 * before a handler runs because handlers may load or show ads themselves.
 */
#include "platform/ads.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace engine {
namespace {

// Set by Run on the SDK's thread and null on other threads, which is how Current tells them apart.
thread_local AdSdk* tls_sdk = nullptr;

// Due time of held events, so the clock alone cannot release them.
constexpr double kNever = std::numeric_limits<double>::infinity();

const char* PositionName(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return "at the top";
    case AdPosition::TopLeft:
      return "at the top left";
    case AdPosition::TopRight:
      return "at the top right";
    case AdPosition::Bottom:
      return "at the bottom";
  }
  return "";
}

}  // namespace

void AdObject::LoadWith(const AdRequest&) {
  AdSdk::Current().Load(shared_from_this());
}

void AdObject::ShowIt() {
  AdSdk::Current().Show(shared_from_this());
}

void MobileAds::Initialize(std::string_view appId) {
  AdSdk::Current().Initialize(std::string(appId));
}

// The thread starts in the body, once the members that Run uses have been built.
AdSdk::AdSdk(Engine& engine) : engine_(engine), log_(engine.log()), fill_(engine.device().ads) {
  thread_ = std::thread([this] { Run(); });
}

// Run checks stop_ before it picks an event, so what is still queued is dropped. The join waits
// for a handler that is already running.
AdSdk::~AdSdk() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  wake_.notify_all();
  idle_.notify_all();
  thread_.join();
}

AdSdk& AdSdk::Current() {
  if (tls_sdk) return *tls_sdk;
  return Engine::Current().GetModule<AdSdk>();
}

const char* AdSdk::KindName(AdKind kind) {
  switch (kind) {
    case AdKind::Banner:
      return "banner";
    case AdKind::Interstitial:
      return "interstitial";
    case AdKind::Rewarded:
      return "rewarded";
  }
  return "";
}

void AdSdk::SetFill(AdFill fill) {
  std::lock_guard lock(mu_);
  fill_ = fill;
}

// Events already queued keep the due times they were given.
void AdSdk::SetLatency(double loadSeconds, double showSeconds) {
  std::lock_guard lock(mu_);
  load_seconds_ = loadSeconds;
  show_seconds_ = showSeconds;
}

void AdSdk::SetReward(Reward reward) {
  std::lock_guard lock(mu_);
  reward_ = std::move(reward);
}

void AdSdk::SetStepMode(bool on) {
  std::lock_guard lock(mu_);
  step_mode_ = on;
}

AdSdk::Stats AdSdk::stats() const {
  std::lock_guard lock(mu_);
  return stats_;
}

int AdSdk::waitingLoads() const {
  std::lock_guard lock(mu_);
  return static_cast<int>(waiting_loads_.size());
}

int AdSdk::adsOnScreen() const {
  std::lock_guard lock(mu_);
  return static_cast<int>(on_screen_.size());
}

// The lock must be held. Off the SDK's thread this is the engine's clock, which may be ahead of
// published_.
double AdSdk::NowLocked() const {
  // Calls from a handler on this thread happen at the time being delivered.
  if (std::this_thread::get_id() == thread_.get_id()) return published_;
  return engine_.unscaled_time();
}

void AdSdk::QueueLocked(double due, std::function<void()> run) {
  queue_.push_back({due, next_seq_++, false, std::move(run)});
  wake_.notify_all();
}

// A timed event queued by a handler is due at once and goes out in the same Flush. A held one gets
// a number at or above released_seq_, so it waits for the next Flush.
void AdSdk::QueueNowLocked(std::function<void()> run) {
  if (!step_mode_) {
    QueueLocked(NowLocked(), std::move(run));
    return;
  }
  queue_.push_back({kNever, next_seq_++, true, std::move(run)});
}

bool AdSdk::HasDueLocked() const {
  for (auto& e : queue_) {
    // The small tolerance keeps rounding in a sum such as 2.0 + 0.5 from pushing an event a frame
    // late. Run must apply the same test, or it would wake and find nothing to take.
    if (e.held ? e.seq < released_seq_ : e.due <= published_ + 1e-7) return true;
  }
  return false;
}

void AdSdk::Initialize(std::string appId) {
  std::lock_guard lock(mu_);
  ++stats_.initializeCalls;
  stats_.appId = appId;
  log_.Write(LogLevel::Platform, "ad SDK initialised: " + appId);
}

void AdSdk::Load(std::shared_ptr<AdObject> ad) {
  std::lock_guard lock(mu_);
  ++stats_.loads[static_cast<int>(ad->kind())];
  ad->loaded_ = false;
  if (step_mode_) {
    waiting_loads_.push_back(std::move(ad));
    return;
  }
  // The outcome is fixed when the load is asked for; a later SetFill does not change it. Asked at
  // 2.0 with the default latency, it settles at the end of the first frame to reach 2.5.
  bool ok = fill_ == AdFill::Fill;
  std::string message;
  if (fill_ == AdFill::NoFill) message = kNoFillMessage;
  if (fill_ == AdFill::Fail) message = kErrorMessage;
  QueueLocked(NowLocked() + load_seconds_, [this, ad, ok, message] { Settle(ad, ok, message); });
}

void AdSdk::Show(std::shared_ptr<AdObject> ad) {
  std::lock_guard lock(mu_);
  AdKind kind = ad->kind();
  ++stats_.shows[static_cast<int>(kind)];
  if (kind == AdKind::Banner) return;  // a loaded banner is on screen already
  // The exchange uses up the load, so one load serves one show. An interstitial that is not ready
  // is ignored without an event, while a rewarded ad reports a failure.
  if (!ad->loaded_.exchange(false)) {
    if (kind == AdKind::Rewarded) {
      std::string message(kNotReadyMessage);
      QueueNowLocked([this, ad, message] {
        Deliver(ad, "failed to show", [&] { ad->RaiseFailedToShow(message); });
      });
    }
    return;
  }
  if (kind == AdKind::Rewarded && fail_next_show_) {
    // Takes the message and clears it in one step, so one show fails. The load has been used up by
    // then.
    std::string message = *std::exchange(fail_next_show_, std::nullopt);
    QueueNowLocked([this, ad, message] {
      Deliver(ad, "failed to show", [&] { ad->RaiseFailedToShow(message); });
    });
    return;
  }
  long id = next_show_++;
  on_screen_.push_back({ad, id, NowLocked()});
  // Written under the lock, so the opening event cannot come before this line.
  log_.Write(LogLevel::Platform, std::string(KindName(kind)) + " ad shown: " + ad->adUnitId());
  QueueNowLocked([this, ad] { Deliver(ad, "opening", [&] { ad->RaiseOpening(); }); });
  if (step_mode_) return;
  // Watched to its end; an ad the player closed before then has gone from the screen already.
  double closes = NowLocked() + show_seconds_;
  // The reward is queued before the close with the same due time, and the lower sequence number
  // delivers it first. An ad shown at 10.0 gives both at 15.0 by default.
  if (kind == AdKind::Rewarded) {
    Reward reward = reward_;
    QueueLocked(closes, [this, ad, id, reward] {
      {
        std::lock_guard l(mu_);
        if (!OnScreenLocked(id)) return;
      }
      Deliver(ad, "reward", [&] { ad->RaiseEarnedReward(reward); });
    });
  }
  // If CloseLocked has removed the ad, its id is gone and this does nothing, so the closed event
  // is not raised twice.
  QueueLocked(closes, [this, ad, id] {
    {
      std::lock_guard l(mu_);
      auto it = std::find_if(on_screen_.begin(), on_screen_.end(),
                             [id](const Shown& s) { return s.id == id; });
      if (it == on_screen_.end()) return;
      on_screen_.erase(it);
    }
    log_.Write(LogLevel::Platform,
               std::string(KindName(ad->kind())) + " ad closed: " + ad->adUnitId());
    Deliver(ad, "closed", [&] { ad->RaiseClosed(); });
  });
}

bool AdSdk::OnScreenLocked(long id) const {
  return std::any_of(on_screen_.begin(), on_screen_.end(),
                     [id](const Shown& s) { return s.id == id; });
}

// The ad is copied before the erase invalidates the iterator. Erasing now, not at delivery, also
// stops the timed reward and close of this show.
void AdSdk::CloseLocked(std::deque<Shown>::iterator it) {
  auto ad = it->ad;
  on_screen_.erase(it);
  QueueNowLocked([this, ad] {
    log_.Write(LogLevel::Platform,
               std::string(KindName(ad->kind())) + " ad closed: " + ad->adUnitId());
    Deliver(ad, "closed", [&] { ad->RaiseClosed(); });
  });
}

// Leaves a margin of 40 pixels: on a 1080 by 1920 screen the button spans x 910 to 1040 and y 1750
// to 1880.
RectTransform::Rect AdSdk::CloseButton(int w, int h) {
  return {static_cast<float>(w) - 170.0f, static_cast<float>(h) - 170.0f, 130.0f, 130.0f};
}

double AdSdk::SecondsLeftOnTop() const {
  std::lock_guard lock(mu_);
  if (on_screen_.empty()) return -1.0;
  return std::max(0.0, on_screen_.back().opened + show_seconds_ - engine_.unscaled_time());
}

// Runs on the SDK's thread without the lock. loaded_ is set before the loaded event, so a handler
// can show the ad straight away.
void AdSdk::Settle(const std::shared_ptr<AdObject>& ad, bool success, const std::string& message) {
  std::string kind = KindName(ad->kind());
  if (!success) {
    log_.Write(LogLevel::Platform, kind + " ad failed to load: " + message);
    Deliver(ad, "failed to load", [&] { ad->RaiseFailedToLoad(message); });
    return;
  }
  ad->loaded_ = true;
  // A banner goes on screen as soon as it loads and raises no loaded event.
  if (auto* banner = dynamic_cast<BannerView*>(ad.get())) {
    {
      std::lock_guard lock(mu_);
      ++stats_.bannersOnScreen;
    }
    log_.Write(LogLevel::Platform, std::string("smart banner shown ") +
                                       PositionName(banner->position()) + ": " + ad->adUnitId());
    return;
  }
  log_.Write(LogLevel::Platform, kind + " ad loaded: " + ad->adUnitId());
  Deliver(ad, "loaded", [&] { ad->RaiseLoaded(); });
}

// An exception leaving the thread's function would end the program. One that is caught here still
// skips the later handlers of the same event.
void AdSdk::Deliver(const std::shared_ptr<AdObject>& ad, const char* what,
                    const std::function<void()>& raise) {
  // A failing handler is logged like any other callback and the SDK goes on.
  try {
    raise();
  } catch (const std::exception& e) {
    log_.Write(LogLevel::Error, ExceptionName(e) + ": " + e.what() + " (" + KindName(ad->kind()) +
                                    " ad " + what + " event)");
  } catch (...) {
    log_.Write(LogLevel::Error, std::string("Exception: unknown exception (") +
                                    KindName(ad->kind()) + " ad " + what + " event)");
  }
}

bool AdSdk::FinishLoad(bool success, std::string message) {
  std::lock_guard lock(mu_);
  if (waiting_loads_.empty()) return false;
  auto ad = waiting_loads_.front();
  waiting_loads_.pop_front();
  QueueNowLocked([this, ad, success, message] { Settle(ad, success, message); });
  return true;
}

// The ad stays on screen; CloseAd is a separate step.
bool AdSdk::EarnReward() {
  std::lock_guard lock(mu_);
  for (auto& shown : on_screen_) {
    auto ad = shown.ad;
    if (ad->kind() != AdKind::Rewarded) continue;
    Reward reward = reward_;
    QueueNowLocked(
        [this, ad, reward] { Deliver(ad, "reward", [&] { ad->RaiseEarnedReward(reward); }); });
    return true;
  }
  return false;
}

bool AdSdk::CloseAd() {
  std::lock_guard lock(mu_);
  if (on_screen_.empty()) return false;
  CloseLocked(on_screen_.begin());
  return true;
}

bool AdSdk::LeaveApplication() {
  std::lock_guard lock(mu_);
  for (auto& shown : on_screen_) {
    auto ad = shown.ad;
    if (ad->kind() != AdKind::Interstitial) continue;
    QueueNowLocked(
        [this, ad] { Deliver(ad, "leaving application", [&] { ad->RaiseLeavingApplication(); }); });
    return true;
  }
  return false;
}

void AdSdk::FailNextShow(std::string message) {
  std::lock_guard lock(mu_);
  fail_next_show_ = std::move(message);
}

// Not for use inside a handler: delivering_ is true while one runs, so the wait could not end.
void AdSdk::Flush() {
  std::unique_lock lock(mu_);
  released_seq_ = next_seq_;
  wake_.notify_all();
  idle_.wait(lock, [&] { return stop_ || (!delivering_ && !HasDueLocked()); });
}

bool AdSdk::TakeInput(const InputState& in) {
  std::lock_guard lock(mu_);
  if (on_screen_.empty()) {
    close_pressed_.reset();
    return false;
  }
  const ScreenState& screen = engine_.screen();
  const bool on_button = CloseButton(screen.width, screen.height).Contains(in.pointer);
  const long top = on_screen_.back().id;
  // The press remembers which ad it was on. If another ad is on top by the time of the release,
  // that one stays open. A press and release in the same frame still count, as the press is
  // handled first.
  if (in.mouse_down[0]) close_pressed_ = on_button ? std::optional(top) : std::nullopt;
  bool close = false;
  if (in.mouse_up[0]) {
    close = on_button && close_pressed_ == top;
    close_pressed_.reset();
  }
  const bool back = in.keys_up.count(KeyCode::Escape) > 0 &&
                    engine_.device().platform == RuntimePlatform::Android;
  if (back || close) CloseLocked(std::prev(on_screen_.end()));
  return true;
}

void AdSdk::EndOfFrame() {
  {
    std::lock_guard lock(mu_);
    // The maximum keeps the published time from going back.
    published_ = std::max(published_, engine_.unscaled_time());
  }
  Flush();
}

void AdSdk::Run() {
  tls_sdk = this;
  std::unique_lock lock(mu_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || HasDueLocked(); });
    if (stop_) break;
    // The earliest of the events that are due; released held events come first.
    auto next = queue_.end();
    // Held events sort at minus infinity, ahead of timed ones; ties go to the lower sequence
    // number, the order of queueing.
    auto key = [](const Event& e) { return std::pair(e.held ? -kNever : e.due, e.seq); };
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
      bool due = it->held ? it->seq < released_seq_ : it->due <= published_ + 1e-7;
      if (due && (next == queue_.end() || key(*it) < key(*next))) next = it;
    }
    std::function<void()> run = std::move(next->run);
    queue_.erase(next);
    // Set before the lock is let go, or Flush could see no due event and return while the handler
    // is still running.
    delivering_ = true;
    lock.unlock();
    run();
    run = nullptr;  // lets go of the ad outside the lock
    lock.lock();
    delivering_ = false;
    idle_.notify_all();
  }
}

}  // namespace engine
