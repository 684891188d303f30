#include "advertising/admob_ad_reward_manager.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <string>
#include <utility>

#include "app_shell/main_manager.h"
#include "game/build_settings.h"
#include "platform/culture.h"
#include "platform/log.h"
#include "platform/player_prefs.h"

using engine::Debug;
using engine::PlayerPrefs;

namespace {

// A reward amount as its log line shows it: the fewest digits that read back as the same double,
// with no decimal point for a whole amount and the decimal separator of the number format in
// force; "NaN", "Infinity" and "-Infinity" by name.
std::string DoubleText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  double a = std::fabs(v);
  // Plain digits for zero and from 1E-04 up to below 1E+15; otherwise "E", the exponent's sign
  // and at least two digits: 0.00001 is "1E-05".
  bool plain = a == 0.0 || (a >= 1e-4 && a < 1e15);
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

// Lives as long as the component or an ad subscribed to it, whichever is longer. The handlers run
// on the SDK's thread; the current ad is read on the main thread.
struct AdmobAdRewardManager::AdState : std::enable_shared_from_this<AdState> {
  std::shared_ptr<engine::RewardedAd> Current() { return rewardedAd.load(); }

  void RequestRewardedAd() {
    auto ad =
        std::make_shared<engine::RewardedAd>(std::string(game::BuildSettings::kRewardedUnitId));
    rewardedAd.store(ad);
    auto self = shared_from_this();
    ad->OnAdLoaded += [self](const engine::AdObject& s, const engine::AdEventArgs& a) {
      self->HandleRewardedAdLoaded(s, a);
    };
    ad->OnAdFailedToLoad += [self](const engine::AdObject& s, const engine::AdErrorEventArgs& a) {
      self->HandleRewardedAdFailedToLoad(s, a);
    };
    ad->OnAdOpening += [self](const engine::AdObject& s, const engine::AdEventArgs& a) {
      self->HandleRewardedAdOpening(s, a);
    };
    ad->OnAdFailedToShow += [self](const engine::AdObject& s, const engine::AdErrorEventArgs& a) {
      self->HandleRewardedAdFailedToShow(s, a);
    };
    ad->OnUserEarnedReward += [self](const engine::AdObject& s, const engine::Reward& a) {
      self->HandleUserEarnedReward(s, a);
    };
    ad->OnAdClosed += [self](const engine::AdObject& s, const engine::AdEventArgs& a) {
      self->HandleRewardedAdClosed(s, a);
    };
    engine::AdRequest request = engine::AdRequest::Builder().Build();
    ad->LoadAd(request);
  }

  // The component goes: its ads keep their handlers, but the current one is let go.
  void Detach() { rewardedAd.close(); }

  void HandleRewardedAdLoaded(const engine::AdObject&, const engine::AdEventArgs&) {
    Debug::Log("HandleRewardedAdLoaded event received");
  }
  void HandleRewardedAdFailedToLoad(const engine::AdObject&, const engine::AdErrorEventArgs& args) {
    Debug::Log("HandleRewardedAdFailedToLoad event received with message: " + args.Message);
  }
  void HandleRewardedAdOpening(const engine::AdObject&, const engine::AdEventArgs&) {
    Debug::Log("HandleRewardedAdOpening event received");
  }
  void HandleRewardedAdFailedToShow(const engine::AdObject&, const engine::AdErrorEventArgs& args) {
    Debug::Log("HandleRewardedAdFailedToShow event received with message: " + args.Message);
  }
  void HandleUserEarnedReward(const engine::AdObject&, const engine::Reward& args) {
    Debug::Log("HandleRewardedAdRewarded event received for " + DoubleText(args.Amount) + " " +
               args.Type);
  }
  void HandleRewardedAdClosed(const engine::AdObject&, const engine::AdEventArgs&) {
    Debug::Log("HandleRewardedAdClosed event received");
    RequestRewardedAd();
  }

  engine::AdSlot<engine::RewardedAd> rewardedAd;
};

AdmobAdRewardManager::AdmobAdRewardManager() : state_(std::make_shared<AdState>()) {}

AdmobAdRewardManager::~AdmobAdRewardManager() {
  state_->Detach();
}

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
  state_->Detach();
}

void AdmobAdRewardManager::RequestRewardedAd() {
  state_->RequestRewardedAd();
}

void AdmobAdRewardManager::ShowRewardedAd() {
  auto ad = state_->Current();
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
  auto ad = state_->Current();
  if (!ad) throw engine::NullReferenceException();
  if (ad->IsLoaded()) {
    ad->Show();
  } else {
    RequestRewardedAd();
    mainmanager->RewardNonePannel->SetActive(true);
  }
}
