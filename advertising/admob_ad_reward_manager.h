#pragma once
// Keeps one rewarded ad requested; reward button 1 of the main menu shows it.
#include "platform/ads.h"
#include "platform/object.h"

class MainManager;

class AdmobAdRewardManager : public engine::Script<AdmobAdRewardManager> {
 public:
  static constexpr const char* kClassName = "AdmobAdRewardManager";
  static void RegisterHandlers(engine::HandlerTable<AdmobAdRewardManager>& t);

 private:
  engine::AdSlot<engine::RewardedAd> rewardedAd;

 public:
  engine::Ref<MainManager> mainmanager;

 private:
  int BannerCounts = 0;

 public:
  void Start() override;
  void OnDestroy() override;

  // Run on the SDK's thread.
  void HandleRewardedAdLoaded(const engine::AdObject& sender, const engine::AdEventArgs& args);
  void HandleRewardedAdFailedToLoad(const engine::AdObject& sender,
                                    const engine::AdErrorEventArgs& args);
  void HandleRewardedAdOpening(const engine::AdObject& sender, const engine::AdEventArgs& args);
  void HandleRewardedAdFailedToShow(const engine::AdObject& sender,
                                    const engine::AdErrorEventArgs& args);
  void HandleUserEarnedReward(const engine::AdObject& sender, const engine::Reward& args);
  void HandleRewardedAdClosed(const engine::AdObject& sender, const engine::AdEventArgs& args);

  void ShowRewardedAd();
  void ShowRewardGameAd();

 private:
  void RequestRewardedAd();

  engine::AdHandlerGate gate_;
};
