// The simulated ad SDK, driven step by step and on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads.h"
#include "platform/settings_store.h"

namespace engine {
namespace {

// Runs the simulated ad SDK through loading, showing and closing ads and checks the events, log
// lines and counters that come out. Each test builds its own engine; where events matter, a
// Recorder is attached to the ad before LoadAd so that the first event is caught. Time moves in
// one of two ways. In step mode the test settles loads and closes ads itself, and calls Flush
// before it reads results, because handlers run on the SDK's thread. On the virtual clock it
// counts frames of 1/60 s instead.
constexpr const char* kUnit = "ca-app-pub-test/unit";

// The build list is set before LoadScene(0), since the index refers to it. The startup frame is
// already spent on return, so the frame counts in the tests start from a running scene.
std::unique_ptr<Engine> MakeEngine(AdFill fill = AdFill::Fill) {
  EngineConfig config;
  config.echo_log = false;
  config.device.ads = fill;
  auto eng = std::make_unique<Engine>(std::move(config));
  eng->SetBuildList({{"Empty", [](Scene&) {}}});
  eng->LoadScene(0);
  eng->RunFrame();
  return eng;
}

// Matches one level exactly and keeps the logged order, so a test can compare the whole list and
// notice an extra line as well as a missing one.
std::vector<std::string> Lines(Engine& eng, LogLevel level) {
  std::vector<std::string> out;
  for (auto& l : eng.log().Lines()) {
    if (l.level == level) out.push_back(l.text);
  }
  return out;
}

// What one ad's events delivered, and on which threads.
class Recorder {
 public:
  void Add(std::string event) {
    // Handlers add from the SDK's thread while the test reads from its own, so both containers are
    // touched only under this lock.
    std::lock_guard lock(mu_);
    events_.push_back(std::move(event));
    // A set folds repeats together: however many events arrive, one delivering thread leaves one
    // entry.
    threads_.insert(std::this_thread::get_id());
  }
  // Returns a copy made under the lock, so a comparison works on a fixed list even if another
  // event arrives meanwhile.
  std::vector<std::string> events() {
    std::lock_guard lock(mu_);
    return events_;
  }
  std::set<std::thread::id> threads() {
    std::lock_guard lock(mu_);
    return threads_;
  }

  // The handlers keep a bare pointer to this recorder, so it must outlive any event the ad can
  // still raise. Handlers added to the ad earlier come before these, which the failing handler
  // test relies on.
  void Watch(RewardedAd& ad) {
    ad.OnAdLoaded += [this](const AdObject&, const AdEventArgs&) { Add("loaded"); };
    ad.OnAdFailedToLoad +=
        [this](const AdObject&, const AdErrorEventArgs& a) { Add("failed to load: " + a.Message); };
    ad.OnAdOpening += [this](const AdObject&, const AdEventArgs&) { Add("opening"); };
    ad.OnAdFailedToShow +=
        [this](const AdObject&, const AdErrorEventArgs& a) { Add("failed to show: " + a.Message); };
    ad.OnUserEarnedReward += [this](const AdObject&, const Reward& r) {
      // The cast drops any fraction, so an amount of 10 reads "reward 10 coins"; to_string on a
      // floating value would give 10.000000.
      Add("reward " + std::to_string(static_cast<int>(r.Amount)) + " " + r.Type);
    };
    ad.OnAdClosed += [this](const AdObject&, const AdEventArgs&) { Add("closed"); };
  }
  // Records no failed show and no reward for an interstitial, so an empty list says nothing about
  // those two.
  void Watch(InterstitialAd& ad) {
    ad.OnAdLoaded += [this](const AdObject&, const AdEventArgs&) { Add("loaded"); };
    ad.OnAdFailedToLoad +=
        [this](const AdObject&, const AdErrorEventArgs& a) { Add("failed to load: " + a.Message); };
    ad.OnAdOpening += [this](const AdObject&, const AdEventArgs&) { Add("opening"); };
    ad.OnAdClosed += [this](const AdObject&, const AdEventArgs&) { Add("closed"); };
    ad.OnAdLeavingApplication +=
        [this](const AdObject&, const AdEventArgs&) { Add("leaving application"); };
  }

 private:
  std::mutex mu_;
  std::vector<std::string> events_;
  std::set<std::thread::id> threads_;
};

using Events = std::vector<std::string>;

TEST(AdSdkTest, RewardedAdStepByStepFromLoadToClose) {
  auto eng = MakeEngine();
  auto& sdk = eng->GetModule<AdSdk>();
  // Set before LoadAd, so that the load waits for FinishLoad instead of settling by the clock.
  sdk.SetStepMode(true);
  Recorder rec;
  auto ad = std::make_shared<RewardedAd>(kUnit);
  rec.Watch(*ad);

  ad->LoadAd(AdRequest::Builder().Build());
  EXPECT_EQ(sdk.waitingLoads(), 1);
  ASSERT_TRUE(sdk.FinishLoad(true));
  // Waits for the SDK's thread to deliver what is queued; without it the checks below could run
  // before the handler has.
  sdk.Flush();
  EXPECT_TRUE(ad->IsLoaded());
  EXPECT_EQ(rec.events(), Events{"loaded"});

  ad->Show();
  sdk.Flush();
  EXPECT_FALSE(ad->IsLoaded());  // an ad is shown once
  EXPECT_EQ(sdk.adsOnScreen(), 1);
  ASSERT_TRUE(sdk.EarnReward());
  ASSERT_TRUE(sdk.CloseAd());
  sdk.Flush();
  EXPECT_EQ(rec.events(), (Events{"loaded", "opening", "reward 10 coins", "closed"}));
  EXPECT_EQ(sdk.adsOnScreen(), 0);
  // With no ad left on screen, closing reports false.
  EXPECT_FALSE(sdk.CloseAd());

  // Raised from the SDK's own thread, never the caller's.
  EXPECT_EQ(rec.threads(), std::set<std::thread::id>{sdk.threadId()});
  // Needed beside the check above, which would also pass if the SDK delivered on the test's own
  // thread.
  EXPECT_NE(sdk.threadId(), std::this_thread::get_id());
  EXPECT_EQ(Lines(*eng, LogLevel::Platform), (Events{"rewarded ad loaded: ca-app-pub-test/unit",
                                                     "rewarded ad shown: ca-app-pub-test/unit",
                                                     "rewarded ad closed: ca-app-pub-test/unit"}));
}

TEST(AdSdkTest, FailedLoadAndShowsThatFindNothingLoaded) {
  auto eng = MakeEngine();
  auto& sdk = eng->GetModule<AdSdk>();
  sdk.SetStepMode(true);
  Recorder rewardedRec, interstitialRec;
  auto rewarded = std::make_shared<RewardedAd>(kUnit);
  auto interstitial = std::make_shared<InterstitialAd>(kUnit);
  rewardedRec.Watch(*rewarded);
  interstitialRec.Watch(*interstitial);

  rewarded->LoadAd(AdRequest::Builder().Build());
  // The message given here reaches the handler unchanged as the error's Message.
  ASSERT_TRUE(sdk.FinishLoad(false, "No fill."));
  sdk.Flush();
  EXPECT_FALSE(rewarded->IsLoaded());

  // Neither ad is ready, for different reasons: the rewarded ad's load failed, and the
  // interstitial was never asked to load.
  rewarded->Show();
  interstitial->Show();
  sdk.Flush();
  EXPECT_EQ(rewardedRec.events(),
            (Events{"failed to load: No fill.",
                    "failed to show: " + std::string(AdSdk::kNotReadyMessage)}));
  EXPECT_TRUE(interstitialRec.events().empty());
  EXPECT_EQ(sdk.adsOnScreen(), 0);

  // A loaded rewarded ad can also fail when it is shown.
  rewarded->LoadAd(AdRequest::Builder().Build());
  // The same ad object loads again after its earlier failure, so a failed load does not use it up.
  sdk.FinishLoad(true);
  sdk.Flush();
  // Must come before Show, as it arms the failure for the next show.
  sdk.FailNextShow("The ad has expired.");
  rewarded->Show();
  sdk.Flush();
  // The list still holds the two failures from above and this load's "loaded", so only the last
  // entry is compared.
  EXPECT_EQ(rewardedRec.events().back(), "failed to show: The ad has expired.");
  EXPECT_EQ(sdk.adsOnScreen(), 0);
}

TEST(AdSdkTest, InterstitialLeavingTheApplication) {
  auto eng = MakeEngine();
  auto& sdk = eng->GetModule<AdSdk>();
  sdk.SetStepMode(true);
  Recorder rec;
  auto ad = std::make_shared<InterstitialAd>(kUnit);
  rec.Watch(*ad);
  ad->LoadAd(AdRequest::Builder().Build());
  sdk.FinishLoad(true);
  sdk.Flush();
  ad->Show();
  ASSERT_TRUE(sdk.LeaveApplication());
  sdk.CloseAd();
  // One Flush covers the show, the leaving and the closing, so the check below also proves that
  // the three are delivered in the order they were caused.
  sdk.Flush();
  EXPECT_EQ(rec.events(), (Events{"loaded", "opening", "leaving application", "closed"}));
}

// On the virtual clock a load settles 0.5 s after it is asked, by the fill setting, within the
// frame that reaches that time.
TEST(AdSdkTest, LoadsSettleHalfASecondLaterByTheFill) {
  struct Case {
    AdFill fill;
    std::string outcome;
  };
  const Case cases[] = {
      {AdFill::Fill, "loaded"},
      {AdFill::NoFill, "failed to load: " + std::string(AdSdk::kNoFillMessage)},
      {AdFill::Fail, "failed to load: " + std::string(AdSdk::kErrorMessage)},
  };
  for (const Case& c : cases) {
    // The fill is part of the engine's configuration, so each case needs a new engine.
    auto eng = MakeEngine(c.fill);
    Recorder rec;
    auto ad = std::make_shared<InterstitialAd>(kUnit);
    rec.Watch(*ad);
    ad->LoadAd(AdRequest::Builder().Build());
    // 29 frames make 29/60 s, about 0.483 s, just short of the half second, so nothing may have
    // arrived yet.
    for (int i = 0; i < 29; ++i) eng->RunFrame();
    EXPECT_TRUE(rec.events().empty());
    eng->RunFrame();  // 30 frames of 1/60 s
    // Read straight after RunFrame with no Flush: the frame itself must have delivered the event
    // before it returned.
    EXPECT_EQ(rec.events(), Events{c.outcome});
    EXPECT_EQ(ad->IsLoaded(), c.fill == AdFill::Fill);
  }
}

// A shown ad opens at the end of its frame and closes 5 s later; a rewarded ad grants its
// reward just before it closes. The clock is unscaled: a frozen game still gets its ads.
TEST(AdSdkTest, ShownAdClosesFiveSecondsAfterItOpens) {
  auto eng = MakeEngine();
  eng->set_time_scale(0.0f);
  auto& sdk = eng->GetModule<AdSdk>();
  Recorder rec;
  auto ad = std::make_shared<RewardedAd>(kUnit);
  rec.Watch(*ad);
  ad->LoadAd(AdRequest::Builder().Build());
  for (int i = 0; i < 30; ++i) eng->RunFrame();
  ASSERT_TRUE(ad->IsLoaded());

  ad->Show();
  eng->RunFrame();
  EXPECT_EQ(rec.events(), (Events{"loaded", "opening"}));
  // The frame after Show and these 298 make 299 frames, about 4.983 s, so the ad is still up. The
  // next frame is the 300th, 300/60 = 5 s, and brings the reward and the close together.
  for (int i = 0; i < 298; ++i) eng->RunFrame();
  EXPECT_EQ(sdk.adsOnScreen(), 1);
  eng->RunFrame();
  EXPECT_EQ(rec.events(), (Events{"loaded", "opening", "reward 10 coins", "closed"}));
  EXPECT_EQ(sdk.adsOnScreen(), 0);
}

// A press and a release at one point, a frame each.
void Tap(Engine& eng, glm::vec2 at) {
  // The cast is unchecked, so this works only for an engine that runs on the virtual backend.
  auto& input = static_cast<VirtualBackend&>(eng.backend()).pending;
  // The point is captured by value because the change is queued here and applied later, inside
  // RunFrame.
  input.push_back([at](InputState& in) {
    in.pointer = at;
    in.MouseDown(0);
  });
  eng.RunFrame();
  input.push_back([](InputState& in) { in.MouseUp(0); });
  eng.RunFrame();
}

// The player's close button, tapped mid-show, closes the ad on top there and then: one closed
// event, no reward for an ad closed before its end, and nothing more when its time would have
// run out. A tap beside the button does nothing.
TEST(AdSdkTest, CloseButtonEndsTheShowEarlyWithoutReward) {
  const auto button = AdSdk::CloseButton(1080, 1920);
  // The second point keeps the button's height and moves 20 to the left of button.x, so it misses
  // by its x alone.
  const glm::vec2 on = button.center(), beside{button.x - 20, button.center().y};
  struct Case {
    const char* name;
    AdKind kind;
    Events events;
  };
  for (const Case& c :
       {Case{"rewarded", AdKind::Rewarded, {"loaded", "opening", "closed"}},
        Case{"interstitial", AdKind::Interstitial, {"loaded", "opening", "closed"}}}) {
    SCOPED_TRACE(c.name);
    auto eng = MakeEngine();
    auto& sdk = eng->GetModule<AdSdk>();
    Recorder rec;
    std::shared_ptr<AdObject> keep;
    // Wraps the typed ad so that one sequence of steps below serves both kinds. The capture and
    // keep share ownership, which holds the ad alive through the whole case.
    std::function<void()> show;
    if (c.kind == AdKind::Rewarded) {
      auto ad = std::make_shared<RewardedAd>(kUnit);
      rec.Watch(*ad);
      ad->LoadAd(AdRequest::Builder().Build());
      show = [ad] { ad->Show(); };
      keep = ad;
    } else {
      auto ad = std::make_shared<InterstitialAd>(kUnit);
      rec.Watch(*ad);
      ad->LoadAd(AdRequest::Builder().Build());
      show = [ad] { ad->Show(); };
      keep = ad;
    }
    for (int i = 0; i < 30; ++i) eng->RunFrame();
    show();
    for (int i = 0; i < 120; ++i) eng->RunFrame();
    // 120 frames are 2 s of the 5 s show, which leaves 3. The tolerance of 0.02 is a little more
    // than one frame (about 0.0167 s), to allow for the frame in which the ad opens.
    EXPECT_NEAR(sdk.SecondsLeftOnTop(), 3.0, 0.02);
    Tap(*eng, beside);
    EXPECT_EQ(sdk.adsOnScreen(), 1);
    Tap(*eng, on);
    EXPECT_EQ(sdk.adsOnScreen(), 0);
    // A negative value means that no ad is on top.
    EXPECT_LT(sdk.SecondsLeftOnTop(), 0.0);
    eng->RunFrame();
    EXPECT_EQ(rec.events(), c.events);
    // Another 5 s runs well past the show's original end, so a timer left behind by the early
    // close would appear as a reward or a second "closed".
    for (int i = 0; i < 300; ++i) eng->RunFrame();
    EXPECT_EQ(rec.events(), c.events);
  }
}

TEST(AdSdkTest, BannerShowsItselfOnceLoaded) {
  for (AdFill fill : {AdFill::Fill, AdFill::NoFill}) {
    auto eng = MakeEngine(fill);
    auto& sdk = eng->GetModule<AdSdk>();
    auto banner = std::make_shared<BannerView>(kUnit, AdSize::SmartBanner, AdPosition::Top);
    banner->LoadAd(AdRequest::Builder().Build());
    // 30 frames reach the 0.5 s at which a load settles. Show is never called, so a banner on
    // screen comes from the load alone.
    for (int i = 0; i < 30; ++i) eng->RunFrame();
    auto platform = Lines(*eng, LogLevel::Platform);
    if (fill == AdFill::Fill) {
      EXPECT_EQ(sdk.stats().bannersOnScreen, 1);
      EXPECT_EQ(platform, Events{"smart banner shown at the top: ca-app-pub-test/unit"});
    } else {
      EXPECT_EQ(sdk.stats().bannersOnScreen, 0);
      EXPECT_EQ(platform, Events{"banner ad failed to load: No fill."});
    }
  }
}

TEST(AdSdkTest, FailingHandlerIsLoggedAndLaterEventsStillCome) {
  auto eng = MakeEngine();
  auto& sdk = eng->GetModule<AdSdk>();
  sdk.SetStepMode(true);
  Recorder rec;
  auto ad = std::make_shared<RewardedAd>(kUnit);
  // Added before the recorder's handlers, so it runs first, and its exception ends the delivery of
  // this event: "loaded" never reaches the recorder, while "opening" later does.
  ad->OnAdLoaded += [](const AdObject&, const AdEventArgs&) { throw NullReferenceException(); };
  rec.Watch(*ad);
  ad->LoadAd(AdRequest::Builder().Build());
  sdk.FinishLoad(true);
  sdk.Flush();
  ad->Show();
  sdk.Flush();
  EXPECT_EQ(rec.events(), Events{"opening"});
  auto errors = Lines(*eng, LogLevel::Error);
  // One throw leaves exactly one error line, which names both the exception and the event being
  // raised.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("NullReferenceException"), std::string::npos);
  EXPECT_NE(errors[0].find("rewarded ad loaded event"), std::string::npos);
}

TEST(AdSdkTest, InitializeIsCountedAndReported) {
  auto eng = MakeEngine();
  // Takes no engine argument, so an engine has to exist first; the call is then counted in that
  // engine's AdSdk.
  MobileAds::Initialize("ca-app-pub-test~app");
  auto stats = eng->GetModule<AdSdk>().stats();
  EXPECT_EQ(stats.initializeCalls, 1);
  EXPECT_EQ(stats.appId, "ca-app-pub-test~app");
  EXPECT_EQ(Lines(*eng, LogLevel::Platform), Events{"ad SDK initialised: ca-app-pub-test~app"});
}

}  // namespace
}  // namespace engine
