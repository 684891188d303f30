#pragma once
// Starts the ad SDK and keeps one interstitial requested; reward button 2 of the main menu shows
// it.
#include "platform/ads.h"
#include "platform/object.h"

class MainManager;

class GoogleAdsManager : public engine::Script<GoogleAdsManager> {
 public:
  static constexpr const char* kClassName = "GoogleAdsManager";
  static void RegisterHandlers(engine::HandlerTable<GoogleAdsManager>& t);

 private:
  engine::AdSlot<engine::InterstitialAd> interstitial;
  int BannerCount = 0;

 public:
  engine::Ref<MainManager> mainmanager;

  void Start() override;
  void OnDestroy() override;

  // Run on the SDK's thread.
  void HandleOnAdLoaded(const engine::AdObject& sender, const engine::AdEventArgs& args);
  void HandleOnAdFailedToLoad(const engine::AdObject& sender, const engine::AdErrorEventArgs& args);
  void HandleOnAdOpened(const engine::AdObject& sender, const engine::AdEventArgs& args);
  void HandleOnAdClosed(const engine::AdObject& sender, const engine::AdEventArgs& args);
  void HandleOnAdLeavingApplication(const engine::AdObject& sender,
                                    const engine::AdEventArgs& args);

  void AdsShow();
  void AdsShowReward2Main();

 private:
  void RequestInterstitial();

  engine::AdHandlerGate gate_;
};
