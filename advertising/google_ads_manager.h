#pragma once
// Starts the ad SDK and keeps one interstitial requested; reward button 2 of the main menu shows
// it.
#include <memory>

#include "platform/ads.h"
#include "platform/object.h"

class MainManager;

class GoogleAdsManager : public engine::Script<GoogleAdsManager> {
 public:
  static constexpr const char* kClassName = "GoogleAdsManager";
  static void RegisterHandlers(engine::HandlerTable<GoogleAdsManager>& t);

  GoogleAdsManager();
  ~GoogleAdsManager() override;

 private:
  // The current interstitial and the event handlers, shared with every interstitial requested:
  // an ad dropped with the menu still reaches its handlers, which never touch the component.
  struct AdState;
  std::shared_ptr<AdState> state_;
  int BannerCount = 0;

 public:
  engine::Ref<MainManager> mainmanager;

  void Start() override;
  void OnDestroy() override;

  void AdsShow();
  void AdsShowReward2Main();

 private:
  void RequestInterstitial();
};
