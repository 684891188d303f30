#include "advertising/google_ads_manager.h"

#include <string>

#include "app_shell/main_manager.h"
#include "game/build_settings.h"
#include "platform/log.h"
#include "platform/player_prefs.h"

using engine::Debug;
using engine::PlayerPrefs;

void GoogleAdsManager::RegisterHandlers(engine::HandlerTable<GoogleAdsManager>& t) {
  t.Add("AdsShow", &GoogleAdsManager::AdsShow);
  t.Add("AdsShowReward2Main", &GoogleAdsManager::AdsShowReward2Main);
}

void GoogleAdsManager::Start() {
  BannerCount = PlayerPrefs::GetInt("BannerCount", BannerCount);
  PlayerPrefs::SetInt("BannerCount", BannerCount);
  engine::MobileAds::Initialize(game::BuildSettings::kAdAppId);
  RequestInterstitial();
}

void GoogleAdsManager::OnDestroy() {
  gate_.Close();
}

void GoogleAdsManager::RequestInterstitial() {
  auto ad = std::make_shared<engine::InterstitialAd>(
      std::string(game::BuildSettings::kInterstitialUnitId));
  interstitial.store(ad);
  ad->OnAdLoaded += gate_.Bind(*this, &GoogleAdsManager::HandleOnAdLoaded);
  ad->OnAdFailedToLoad += gate_.Bind(*this, &GoogleAdsManager::HandleOnAdFailedToLoad);
  ad->OnAdOpening += gate_.Bind(*this, &GoogleAdsManager::HandleOnAdOpened);
  ad->OnAdClosed += gate_.Bind(*this, &GoogleAdsManager::HandleOnAdClosed);
  ad->OnAdLeavingApplication += gate_.Bind(*this, &GoogleAdsManager::HandleOnAdLeavingApplication);
  engine::AdRequest request = engine::AdRequest::Builder().Build();
  ad->LoadAd(request);
}

void GoogleAdsManager::HandleOnAdLoaded(const engine::AdObject&, const engine::AdEventArgs&) {
  Debug::Log("HandleAdLoaded event received");
}

void GoogleAdsManager::HandleOnAdFailedToLoad(const engine::AdObject&,
                                              const engine::AdErrorEventArgs& args) {
  Debug::Log("HandleFailedToReceiveAd event received with message: " + args.Message);
}

void GoogleAdsManager::HandleOnAdOpened(const engine::AdObject&, const engine::AdEventArgs&) {
  Debug::Log("HandleAdOpened event received");
}

void GoogleAdsManager::HandleOnAdClosed(const engine::AdObject&, const engine::AdEventArgs&) {
  Debug::Log("HandleAdClosed event received");
  RequestInterstitial();
}

void GoogleAdsManager::HandleOnAdLeavingApplication(const engine::AdObject&,
                                                    const engine::AdEventArgs&) {
  Debug::Log("HandleAdLeavingApplication event received");
}

void GoogleAdsManager::AdsShow() {
  BannerCount += 1;
  PlayerPrefs::SetInt("BannerCount", BannerCount);
  if (BannerCount % 2 != 0) return;
  auto ad = interstitial.load();
  if (!ad) throw engine::NullReferenceException();
  if (ad->IsLoaded()) {
    ad->Show();
  } else {
    RequestInterstitial();
  }
}

void GoogleAdsManager::AdsShowReward2Main() {
  auto ad = interstitial.load();
  if (!ad) throw engine::NullReferenceException();
  if (ad->IsLoaded()) {
    ad->Show();
    Debug::Log("전면광고 실행됨");
    mainmanager->RewardPannel2->SetActive(true);
    mainmanager->Invoke("RewardTimes", 600.0f);
  } else {
    Debug::Log("전면광고 실패");
    RequestInterstitial();
  }
}
