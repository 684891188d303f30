#include "advertising/admob_ad_reward_manager.h"

#include <charconv>
#include <cmath>
#include <string>

#include "app_shell/main_manager.h"
#include "game/build_settings.h"
#include "platform/culture.h"
#include "platform/log.h"
#include "platform/player_prefs.h"

using engine::Debug;
using engine::PlayerPrefs;

namespace {

// A double as the runtime's default conversion writes it: the shortest text that reads back
// the same, with no decimal point for a whole amount, in the number format in force.
std::string DoubleText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  double a = std::fabs(v);
  bool plain = a == 0.0 || (a >= 1e-5 && a < 1e15);
  auto res = std::to_chars(buf, buf + sizeof buf, v,
                           plain ? std::chars_format::fixed : std::chars_format::scientific);
  std::string s(buf, res.ptr);
  if (!plain) {
    // 1.5e+20 -> 1.5E+20, 1e-07 -> 1E-07
    auto e = s.find('e');
    std::string mant = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    char sign = exp[0] == '-' ? '-' : '+';
    if (exp[0] == '+' || exp[0] == '-') exp.erase(0, 1);
    while (exp.size() > 2 && exp[0] == '0') exp.erase(0, 1);
    if (exp.size() < 2) exp.insert(0, "0");
    s = mant + "E" + sign + exp;
  }
  if (engine::Culture::Current() == engine::Culture::Kind::Comma) {
    for (char& c : s) {
      if (c == '.') c = ',';
    }
  }
  return s;
}

}  // namespace

void AdmobAdRewardManager::RegisterHandlers(engine::HandlerTable<AdmobAdRewardManager>& t) {
  t.Add("ShowRewardedAd", &AdmobAdRewardManager::ShowRewardedAd);
  t.Add("ShowRewardGameAd", &AdmobAdRewardManager::ShowRewardGameAd);
}

void AdmobAdRewardManager::Start() {
  BannerCounts = PlayerPrefs::GetInt("BannerCounts", BannerCounts);
  PlayerPrefs::SetInt("BannerCounts", BannerCounts);
  RequestRewardedAd();
}

void AdmobAdRewardManager::OnDestroy() {
  gate_.Close();
}

void AdmobAdRewardManager::RequestRewardedAd() {
  auto ad = std::make_shared<engine::RewardedAd>(std::string(game::BuildSettings::kRewardedUnitId));
  rewardedAd.store(ad);
  ad->OnAdLoaded += gate_.Bind(*this, &AdmobAdRewardManager::HandleRewardedAdLoaded);
  ad->OnAdFailedToLoad += gate_.Bind(*this, &AdmobAdRewardManager::HandleRewardedAdFailedToLoad);
  ad->OnAdOpening += gate_.Bind(*this, &AdmobAdRewardManager::HandleRewardedAdOpening);
  ad->OnAdFailedToShow += gate_.Bind(*this, &AdmobAdRewardManager::HandleRewardedAdFailedToShow);
  ad->OnUserEarnedReward += gate_.Bind(*this, &AdmobAdRewardManager::HandleUserEarnedReward);
  ad->OnAdClosed += gate_.Bind(*this, &AdmobAdRewardManager::HandleRewardedAdClosed);
  engine::AdRequest request = engine::AdRequest::Builder().Build();
  ad->LoadAd(request);
}

void AdmobAdRewardManager::HandleRewardedAdLoaded(const engine::AdObject&,
                                                  const engine::AdEventArgs&) {
  Debug::Log("HandleRewardedAdLoaded event received");
}

void AdmobAdRewardManager::HandleRewardedAdFailedToLoad(const engine::AdObject&,
                                                        const engine::AdErrorEventArgs& args) {
  Debug::Log("HandleRewardedAdFailedToLoad event received with message: " + args.Message);
}

void AdmobAdRewardManager::HandleRewardedAdOpening(const engine::AdObject&,
                                                   const engine::AdEventArgs&) {
  Debug::Log("HandleRewardedAdOpening event received");
}

void AdmobAdRewardManager::HandleRewardedAdFailedToShow(const engine::AdObject&,
                                                        const engine::AdErrorEventArgs& args) {
  Debug::Log("HandleRewardedAdFailedToShow event received with message: " + args.Message);
}

void AdmobAdRewardManager::HandleUserEarnedReward(const engine::AdObject&,
                                                  const engine::Reward& args) {
  Debug::Log("HandleRewardedAdRewarded event received for " + DoubleText(args.Amount) + " " +
             args.Type);
}

void AdmobAdRewardManager::HandleRewardedAdClosed(const engine::AdObject&,
                                                  const engine::AdEventArgs&) {
  Debug::Log("HandleRewardedAdClosed event received");
  RequestRewardedAd();
}

void AdmobAdRewardManager::ShowRewardedAd() {
  auto ad = rewardedAd.load();
  if (!ad) throw engine::NullReferenceException();
  if (ad->IsLoaded()) {
    ad->Show();
    mainmanager->RewardPannel1->SetActive(true);
    mainmanager->Invoke("RewardTimes", 600.0f);
  } else {
    Debug::Log("NOT Loaded Interstitial");
    RequestRewardedAd();
    mainmanager->RewardNonePannel->SetActive(true);
  }
}

void AdmobAdRewardManager::ShowRewardGameAd() {
  BannerCounts += 1;
  PlayerPrefs::SetInt("BannerCounts", BannerCounts);
  if (BannerCounts % 5 != 0) return;
  auto ad = rewardedAd.load();
  if (!ad) throw engine::NullReferenceException();
  if (ad->IsLoaded()) {
    ad->Show();
  } else {
    RequestRewardedAd();
    mainmanager->RewardNonePannel->SetActive(true);
  }
}
