#pragma once
// The mobile ad SDK: start-up, a top banner, interstitial and rewarded ads, and their events.
// The SDK here is simulated. Like a real one it raises every ad event from a thread of its own;
// on the virtual clock each frame ends only once every event due by then has been delivered, so
// runs stay repeatable.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/transform.h"

namespace engine {

// An ad request. The game adds nothing to it: no keywords, extras or test devices.
class AdRequest {
 public:
  class Builder {
   public:
    AdRequest Build() const { return AdRequest(); }
  };
};

// The smart banner has no width or height of its own: the SDK fits it to the device.
enum class AdSize { SmartBanner };
// Where a banner sits; Top is the top edge of the screen, centred.
enum class AdPosition { Top, TopLeft, TopRight, Bottom };

// Arguments of the events that carry nothing the game reads.
struct AdEventArgs {};
// Arguments of the failure events.
struct AdErrorEventArgs {
  std::string Message;
};
// What a watched rewarded ad grants.
struct Reward {
  std::string Type;
  double Amount = 0.0;
};

class AdObject;

// One event of one ad object. Handlers run on the SDK's thread.
template <class Args>
class AdEvent {
 public:
  using Handler = std::function<void(const AdObject& sender, const Args& args)>;
  AdEvent& operator+=(Handler handler) {
    std::lock_guard lock(mu_);
    handlers_.push_back(std::move(handler));
    return *this;
  }
  size_t handlerCount() const {
    std::lock_guard lock(mu_);
    return handlers_.size();
  }
  void Raise(const AdObject& sender, const Args& args) const {
    std::vector<Handler> copy;
    {
      std::lock_guard lock(mu_);
      copy = handlers_;
    }
    for (auto& h : copy) h(sender, args);
  }

 private:
  mutable std::mutex mu_;
  std::vector<Handler> handlers_;
};

enum class AdKind { Banner, Interstitial, Rewarded };

// Base of the ad objects. They are shared: make them with std::make_shared, since the SDK keeps
// an ad alive while a load or a show of it is under way.
class AdObject : public std::enable_shared_from_this<AdObject> {
 public:
  virtual ~AdObject() = default;
  AdKind kind() const { return kind_; }
  const std::string& adUnitId() const { return unit_; }
  bool IsLoaded() const { return loaded_.load(); }

 protected:
  AdObject(AdKind kind, std::string unit) : kind_(kind), unit_(std::move(unit)) {}
  void LoadWith(const AdRequest& request);
  void ShowIt();

 private:
  friend class AdSdk;
  // Raised by the SDK on its own thread.
  virtual void RaiseLoaded() {}
  virtual void RaiseFailedToLoad(const std::string& message) { (void)message; }
  virtual void RaiseOpening() {}
  virtual void RaiseFailedToShow(const std::string& message) { (void)message; }
  virtual void RaiseEarnedReward(const Reward& reward) { (void)reward; }
  virtual void RaiseClosed() {}
  virtual void RaiseLeavingApplication() {}

  AdKind kind_;
  std::string unit_;
  std::atomic<bool> loaded_{false};
};

// A banner. Once loaded the SDK shows it at its position; nothing here hides it.
class BannerView : public AdObject {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position)
      : AdObject(AdKind::Banner, std::move(adUnitId)), size_(size), position_(position) {}
  void LoadAd(const AdRequest& request) { LoadWith(request); }
  void Show() { ShowIt(); }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }

 private:
  AdSize size_;
  AdPosition position_;
};

class InterstitialAd : public AdObject {
 public:
  explicit InterstitialAd(std::string adUnitId)
      : AdObject(AdKind::Interstitial, std::move(adUnitId)) {}
  AdEvent<AdEventArgs> OnAdLoaded;
  AdEvent<AdErrorEventArgs> OnAdFailedToLoad;
  AdEvent<AdEventArgs> OnAdOpening;
  AdEvent<AdEventArgs> OnAdClosed;
  AdEvent<AdEventArgs> OnAdLeavingApplication;
  void LoadAd(const AdRequest& request) { LoadWith(request); }
  void Show() { ShowIt(); }

 private:
  void RaiseLoaded() override { OnAdLoaded.Raise(*this, {}); }
  void RaiseFailedToLoad(const std::string& m) override { OnAdFailedToLoad.Raise(*this, {m}); }
  void RaiseOpening() override { OnAdOpening.Raise(*this, {}); }
  void RaiseClosed() override { OnAdClosed.Raise(*this, {}); }
  void RaiseLeavingApplication() override { OnAdLeavingApplication.Raise(*this, {}); }
};

class RewardedAd : public AdObject {
 public:
  explicit RewardedAd(std::string adUnitId) : AdObject(AdKind::Rewarded, std::move(adUnitId)) {}
  AdEvent<AdEventArgs> OnAdLoaded;
  AdEvent<AdErrorEventArgs> OnAdFailedToLoad;
  AdEvent<AdEventArgs> OnAdOpening;
  AdEvent<AdErrorEventArgs> OnAdFailedToShow;
  AdEvent<Reward> OnUserEarnedReward;
  AdEvent<AdEventArgs> OnAdClosed;
  void LoadAd(const AdRequest& request) { LoadWith(request); }
  void Show() { ShowIt(); }

 private:
  void RaiseLoaded() override { OnAdLoaded.Raise(*this, {}); }
  void RaiseFailedToLoad(const std::string& m) override { OnAdFailedToLoad.Raise(*this, {m}); }
  void RaiseOpening() override { OnAdOpening.Raise(*this, {}); }
  void RaiseFailedToShow(const std::string& m) override { OnAdFailedToShow.Raise(*this, {m}); }
  void RaiseEarnedReward(const Reward& r) override { OnUserEarnedReward.Raise(*this, r); }
  void RaiseClosed() override { OnAdClosed.Raise(*this, {}); }
};

class MobileAds {
 public:
  // Starts the SDK; nothing waits for it or asks how it went.
  static void Initialize(std::string_view appId);
};

// A component's current ad object, read on the main thread and replaced from the SDK's thread.
// Once closed it lets go of its ad and keeps no new one: nothing can show them any more, and an
// ad kept by the state its own handlers hold would keep both alive.
template <class T>
class AdSlot {
 public:
  std::shared_ptr<T> load() const {
    std::lock_guard lock(mu_);
    return ad_;
  }
  void store(std::shared_ptr<T> ad) {
    std::shared_ptr<T> old;  // released outside the lock
    std::lock_guard lock(mu_);
    if (open_) old = std::exchange(ad_, std::move(ad));
  }
  void close() {
    std::shared_ptr<T> old;
    std::lock_guard lock(mu_);
    open_ = false;
    old = std::exchange(ad_, nullptr);
  }

 private:
  mutable std::mutex mu_;
  std::shared_ptr<T> ad_;
  bool open_ = true;
};

// The simulated SDK, one per engine. By default a load settles load_seconds after it is asked
// (by the fill setting) and a shown ad closes show_seconds after it opens, on the engine's
// unscaled clock. In step mode loads and shown ads wait for the test's calls instead, and events
// are delivered (still on the SDK's thread) at the next Flush.
class AdSdk : public EngineModule {
 public:
  explicit AdSdk(Engine& engine);
  ~AdSdk() override;
  // On the SDK's thread its own SDK, elsewhere the running engine's.
  static AdSdk& Current();

  static constexpr std::string_view kNoFillMessage = "No fill.";
  static constexpr std::string_view kErrorMessage =
      "Internal error: the ad server could not be reached.";
  static constexpr std::string_view kNotReadyMessage = "The ad has not been loaded.";

  void SetFill(AdFill fill);
  void SetLatency(double loadSeconds, double showSeconds);
  void SetReward(Reward reward);
  void SetStepMode(bool on);

  // Step mode. Each call queues its events, which the SDK's thread delivers at the next Flush
  // or end of frame; false when there is nothing to act on.
  bool FinishLoad(bool success, std::string message = {});  // the oldest load waiting
  bool EarnReward();                                        // the oldest rewarded ad on screen
  bool CloseAd();                                           // the oldest ad on screen
  bool LeaveApplication();  // the user follows the oldest interstitial on screen
  // The next show of a loaded rewarded ad fails with this message instead of opening.
  void FailNextShow(std::string message);
  // Hands every event queued so far to the SDK's thread and waits until it has delivered them
  // and all that the clock has made due.
  void Flush();

  struct Stats {
    int initializeCalls = 0;
    std::string appId;
    int loads[3] = {0, 0, 0};  // asked, by AdKind
    int shows[3] = {0, 0, 0};  // asked, by AdKind
    int bannersOnScreen = 0;
  };
  Stats stats() const;
  int waitingLoads() const;
  int adsOnScreen() const;

  // The close button each full-screen ad shows at the top right, in screen pixels (origin
  // bottom left).
  static RectTransform::Rect CloseButton(int screenWidth, int screenHeight);
  // Seconds until the ad on top closes by itself; negative with no ad on screen.
  double SecondsLeftOnTop() const;
  std::thread::id threadId() const { return thread_.get_id(); }

  // Called by the ad objects, from any thread.
  void Initialize(std::string appId);
  void Load(std::shared_ptr<AdObject> ad);
  void Show(std::shared_ptr<AdObject> ad);

  // While a full-screen ad is up it takes the frame's input, as its own screen over the game.
  // Its close button acts as a button does: a press and a release both on it close the ad on
  // top there and then, as the player's close in a real SDK does (a rewarded ad closed before
  // its end grants nothing). On Android the back key closes it too.
  bool TakeInput(const InputState& input) override;
  void EndOfFrame() override;

 private:
  struct Event {
    double due;
    long seq;
    bool held;  // step mode: waits for the next Flush instead of the clock
    std::function<void()> run;
  };
  void Run();
  bool HasDueLocked() const;
  double NowLocked() const;
  void QueueLocked(double due, std::function<void()> run);
  // Due now on the clock, or at the next Flush in step mode.
  void QueueNowLocked(std::function<void()> run);
  void Settle(const std::shared_ptr<AdObject>& ad, bool success, const std::string& message);
  void Deliver(const std::shared_ptr<AdObject>& ad, const char* what,
               const std::function<void()>& raise);
  static const char* KindName(AdKind kind);
  struct Shown {
    std::shared_ptr<AdObject> ad;
    long id;
    double opened;
  };
  bool OnScreenLocked(long id) const;
  // Takes a shown ad off the screen and queues its closed event.
  void CloseLocked(std::deque<Shown>::iterator it);

  Engine& engine_;
  LogSink& log_;
  mutable std::mutex mu_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::vector<Event> queue_;
  std::deque<std::shared_ptr<AdObject>> waiting_loads_;  // step mode
  std::deque<Shown> on_screen_;                          // oldest first
  long next_show_ = 0;
  long next_seq_ = 0;
  long released_seq_ = 0;   // held events queued before this are due
  double published_ = 0.0;  // the clock up to which events may be delivered
  bool delivering_ = false;
  bool stop_ = false;
  AdFill fill_;
  double load_seconds_ = 0.5;
  double show_seconds_ = 5.0;
  Reward reward_{"coins", 10.0};
  bool step_mode_ = false;
  std::optional<std::string> fail_next_show_;
  std::optional<long> close_pressed_;  // the ad whose close button the pointer went down on
  Stats stats_;
  std::thread thread_;
};

}  // namespace engine
