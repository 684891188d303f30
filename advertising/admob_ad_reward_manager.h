#pragma once
// Keeps one rewarded ad requested; reward button 1 of the main menu shows it.
#include <memory>

#include "platform/ads.h"
#include "platform/object.h"

class MainManager;

class AdmobAdRewardManager : public engine::Script<AdmobAdRewardManager> {
 public:
  static constexpr const char* kClassName = "AdmobAdRewardManager";
  static void RegisterHandlers(engine::HandlerTable<AdmobAdRewardManager>& t);

  AdmobAdRewardManager();
  ~AdmobAdRewardManager() override;

 private:
  // The current rewarded ad and the event handlers, shared with every rewarded ad requested: an
  // ad dropped with the menu still reaches its handlers, which never touch the component.
  struct AdState;
  std::shared_ptr<AdState> state_;

 public:
  engine::Ref<MainManager> mainmanager;

 private:
  int BannerCounts = 0;

 public:
  void Start() override;
  void OnDestroy() override;

  void ShowRewardedAd();
  void ShowRewardGameAd();

 private:
  void RequestRewardedAd();
};
