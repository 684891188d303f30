/*
 * Keeps an interstitial requested ahead of time and shows it on every second AdsShow call, or
 * whenever AdsShowReward2Main finds it loaded. The component only forwards to AdState, which owns
 * the current ad and its handlers. Closing an ad requests the next one from inside the handler,
 * without going through the component. Both show methods throw when the slot holds no ad, so Start
 * has to come first.
 */
#include "advertising/google_ads_manager.h"

#include <mutex>
#include <string>
#include <utility>

#include "app_shell/main_manager.h"
#include "game/build_settings.h"
#include "platform/log.h"
#include "platform/player_prefs.h"

using engine::Debug;
using engine::PlayerPrefs;

// Lives as long as the component or an ad subscribed to it, whichever is longer. The handlers run
// on the SDK's thread; the current ad is read on the main thread.
struct GoogleAdsManager::AdState : std::enable_shared_from_this<AdState> {
  std::shared_ptr<engine::InterstitialAd> Current() { return interstitial.load(); }

  void RequestInterstitial() {
    auto ad = std::make_shared<engine::InterstitialAd>(
        std::string(game::BuildSettings::kInterstitialUnitId));
    // Stored before loading begins, so Current() can return an ad that is not ready yet; this is
    // why both show methods ask IsLoaded() first.
    interstitial.store(ad);
    // shared_from_this() needs a shared_ptr that already owns this state, which the constructor
    // provides through make_shared. The copy in each handler keeps the state valid for late
    // events.
    auto self = shared_from_this();
    ad->OnAdLoaded += [self](const engine::AdObject& s, const engine::AdEventArgs& a) {
      self->HandleOnAdLoaded(s, a);
    };
    ad->OnAdFailedToLoad += [self](const engine::AdObject& s, const engine::AdErrorEventArgs& a) {
      self->HandleOnAdFailedToLoad(s, a);
    };
    ad->OnAdOpening += [self](const engine::AdObject& s, const engine::AdEventArgs& a) {
      self->HandleOnAdOpened(s, a);
    };
    ad->OnAdClosed += [self](const engine::AdObject& s, const engine::AdEventArgs& a) {
      self->HandleOnAdClosed(s, a);
    };
    ad->OnAdLeavingApplication += [self](const engine::AdObject& s, const engine::AdEventArgs& a) {
      self->HandleOnAdLeavingApplication(s, a);
    };
    engine::AdRequest request = engine::AdRequest::Builder().Build();
    // Loading starts after all handlers are attached, so no load result can arrive unheard.
    ad->LoadAd(request);
  }

  // The component goes: its ads keep their handlers, but the current one is let go.
  void Detach() { interstitial.close(); }

  void HandleOnAdLoaded(const engine::AdObject&, const engine::AdEventArgs&) {
    Debug::Log("HandleAdLoaded event received");
  }
  void HandleOnAdFailedToLoad(const engine::AdObject&, const engine::AdErrorEventArgs& args) {
    Debug::Log("HandleFailedToReceiveAd event received with message: " + args.Message);
  }
  void HandleOnAdOpened(const engine::AdObject&, const engine::AdEventArgs&) {
    Debug::Log("HandleAdOpened event received");
  }
  void HandleOnAdClosed(const engine::AdObject&, const engine::AdEventArgs&) {
    Debug::Log("HandleAdClosed event received");
    // The closed ad has been used, so a replacement is requested at once. A failed load is not
    // retried by its handler; the next show call that finds the ad unloaded does that.
    RequestInterstitial();
  }
  void HandleOnAdLeavingApplication(const engine::AdObject&, const engine::AdEventArgs&) {
    Debug::Log("HandleAdLeavingApplication event received");
  }

  engine::AdSlot<engine::InterstitialAd> interstitial;
};

GoogleAdsManager::GoogleAdsManager() : state_(std::make_shared<AdState>()) {}

GoogleAdsManager::~GoogleAdsManager() {
  state_->Detach();
}

void GoogleAdsManager::RegisterHandlers(engine::HandlerTable<GoogleAdsManager>& t) {
  t.Add("AdsShow", &GoogleAdsManager::AdsShow);
  t.Add("AdsShowReward2Main", &GoogleAdsManager::AdsShowReward2Main);
}

void GoogleAdsManager::Start() {
  // The field's value serves as the default, and the result is written back so the key exists from
  // the first start on.
  BannerCount = PlayerPrefs::GetInt("BannerCount", BannerCount);
  PlayerPrefs::SetInt("BannerCount", BannerCount);
  engine::MobileAds::Initialize(game::BuildSettings::kAdAppId);
  RequestInterstitial();
}

void GoogleAdsManager::OnDestroy() {
  state_->Detach();
}

void GoogleAdsManager::RequestInterstitial() {
  state_->RequestInterstitial();
}

void GoogleAdsManager::AdsShow() {
  BannerCount += 1;
  PlayerPrefs::SetInt("BannerCount", BannerCount);
  // The count is stored before this test, so the rhythm carries over between runs: a stored 3
  // becomes 4 and goes on to the ad, the next call makes 5 and returns.
  if (BannerCount % 2 != 0) return;
  // The local shared_ptr keeps this ad alive even if a close handler on the SDK's thread puts a
  // new one in the slot meanwhile.
  auto ad = state_->Current();
  if (!ad) throw engine::NullReferenceException();
  if (ad->IsLoaded()) {
    ad->Show();
  } else {
    RequestInterstitial();
  }
}

void GoogleAdsManager::AdsShowReward2Main() {
  auto ad = state_->Current();
  if (!ad) throw engine::NullReferenceException();
  if (ad->IsLoaded()) {
    ad->Show();
    Debug::Log("전면광고 실행됨");
    mainmanager->RewardPannel2->SetActive(true);
    // Schedules MainManager::RewardTimes by its registered name, so renaming the handler means
    // changing this string too.
    mainmanager->Invoke("RewardTimes", 600.0f);
  } else {
    Debug::Log("전면광고 실패");
    RequestInterstitial();
  }
}
