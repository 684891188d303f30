// The interstitial and rewarded ad managers in the real main menu, with the SDK driven step by
// step.
#include <gtest/gtest.h>

#include "advertising/admob_ad_reward_manager.h"
#include "advertising/google_ads_manager.h"
#include "app_shell/main_manager.h"
#include "game/build_settings.h"
#include "platform/culture.h"
#include "tests/app_shell/menu_game.h"

namespace {

using engine::AdKind;
using menu_test::MenuGame;
using menu_test::MenuSetup;

// A running total of requests, not of ads ready or waiting. It goes on growing across menu loads
// and keeps failed loads, so a test compares it with the whole history of its game: 1 after the
// first menu start, 2 after one further request.
int Loads(MenuGame& g, AdKind kind) {
  return g.sdk().stats().loads[static_cast<int>(kind)];
}
int Shows(MenuGame& g, AdKind kind) {
  return g.sdk().stats().shows[static_cast<int>(kind)];
}

// Settles the menu's first loads in the order they were asked: the interstitial, the rewarded
// ad and the banner.
void LoadAll(MenuGame& g) {
  // Each call settles one waiting load, oldest first, so three calls cover one menu start. The
  // Flush after them delivers the events to the handlers.
  for (int i = 0; i < 3; ++i) g.sdk().FinishLoad(true);
  g.sdk().Flush();
}

TEST(AdManagersTest, FirstStartStoresZeroCountersAndRequestsOneAdOfEachKind) {
  MenuGame g;
  g.LoadMenu();
  EXPECT_TRUE(g.store().HasKey("BannerCount"));
  EXPECT_TRUE(g.store().HasKey("BannerCounts"));
  // The default of -1 tells a stored zero from a missing key.
  EXPECT_EQ(g.store().GetInt("BannerCount", -1), 0);
  EXPECT_EQ(g.store().GetInt("BannerCounts", -1), 0);
  auto stats = g.sdk().stats();
  EXPECT_EQ(stats.initializeCalls, 1);
  EXPECT_EQ(stats.appId, game::BuildSettings::kAdAppId);
  EXPECT_EQ(Loads(g, AdKind::Interstitial), 1);
  EXPECT_EQ(Loads(g, AdKind::Rewarded), 1);
  EXPECT_EQ(Loads(g, AdKind::Banner), 1);
}

// The stored 3 stands for earlier play, so the calls here are numbers 4, 5 and 6 and the even ones
// act. No load is ever finished, so acting shows up as a new request: 1 from the first start, 2
// after call 4, 3 after the second start, 4 after call 6.
TEST(AdManagersTest, CountersCountEveryCallAcrossMainMenuLoads) {
  MenuGame g(MenuSetup().Keys({{"BannerCount", 3}}));
  g.LoadMenu();
  auto& ads = g.Get<GoogleAdsManager>("googleadsmanager");
  ads.AdsShow();  // 4: acts; nothing is loaded, so it asks for a new interstitial
  EXPECT_EQ(g.store().GetInt("BannerCount"), 4);
  EXPECT_EQ(Loads(g, AdKind::Interstitial), 2);

  g.LoadMenu();  // every start of the menu starts the SDK again and asks for fresh ads
  EXPECT_EQ(g.sdk().stats().initializeCalls, 2);
  EXPECT_EQ(Loads(g, AdKind::Interstitial), 3);
  // The second load builds the menu's objects anew, so the manager is looked up again. The count
  // still goes from 4 to 5, because it lives in the store and not in the object.
  auto& again = g.Get<GoogleAdsManager>("googleadsmanager");
  again.AdsShow();  // 5: odd, nothing
  EXPECT_EQ(g.store().GetInt("BannerCount"), 5);
  EXPECT_EQ(Loads(g, AdKind::Interstitial), 3);
  again.AdsShow();  // 6: acts
  EXPECT_EQ(Loads(g, AdKind::Interstitial), 4);
}

TEST(AdManagersTest, AdsShowActsOnEverySecondCall) {
  MenuGame g;
  g.LoadMenu();
  LoadAll(g);
  auto& ads = g.Get<GoogleAdsManager>("googleadsmanager");
  ads.AdsShow();
  EXPECT_EQ(g.store().GetInt("BannerCount"), 1);
  EXPECT_EQ(Shows(g, AdKind::Interstitial), 0);
  ads.AdsShow();
  EXPECT_EQ(g.store().GetInt("BannerCount"), 2);
  EXPECT_EQ(Shows(g, AdKind::Interstitial), 1);
  EXPECT_FALSE(g.Shown("RewardPannel2"));
  // The ad that was shown came from the menu's first request; a new one is asked for only on
  // close, and this ad is still open.
  EXPECT_EQ(Loads(g, AdKind::Interstitial), 1);
}

// Four calls only count. The fifth acts: with an ad ready it shows it and requests nothing,
// otherwise it requests a second ad and opens the no-ad panel. Neither way opens the reward panel
// or writes the not-loaded line, which sets this path apart from ShowRewardedAd.
TEST(AdManagersTest, ShowRewardGameAdActsOnEveryFifthCall) {
  for (bool loaded : {true, false}) {
    MenuGame g;
    g.LoadMenu();
    if (loaded) LoadAll(g);
    auto& rewards = g.Get<AdmobAdRewardManager>("admobadrewardmanger");
    for (int i = 1; i <= 4; ++i) rewards.ShowRewardGameAd();
    EXPECT_EQ(g.store().GetInt("BannerCounts"), 4);
    EXPECT_EQ(Shows(g, AdKind::Rewarded), 0);
    EXPECT_EQ(Loads(g, AdKind::Rewarded), 1);
    rewards.ShowRewardGameAd();
    EXPECT_EQ(g.store().GetInt("BannerCounts"), 5);
    EXPECT_EQ(Shows(g, AdKind::Rewarded), loaded ? 1 : 0);
    EXPECT_EQ(Loads(g, AdKind::Rewarded), loaded ? 1 : 2);
    EXPECT_EQ(g.Shown("RewardNonePannel"), !loaded);
    EXPECT_FALSE(g.Shown("RewardPannel1"));
    EXPECT_EQ(g.Count("NOT Loaded Interstitial"), 0);
  }
}

TEST(AdManagersTest, ShowRewardedAdWithALoadedAdOpensThePanelAndReEnablesLater) {
  MenuGame g;
  g.LoadMenu();
  LoadAll(g);
  // Switched off by hand first, or the later check that it is on again would pass without the
  // timer doing anything.
  g.Get<engine::Button>("RewardBtn1").interactable = false;
  g.Get<AdmobAdRewardManager>("admobadrewardmanger").ShowRewardedAd();
  EXPECT_EQ(Shows(g, AdKind::Rewarded), 1);
  EXPECT_TRUE(g.Shown("RewardPannel1"));  // right after the show call
  EXPECT_EQ(Loads(g, AdKind::Rewarded), 1);
  EXPECT_EQ(g.Count("NOT Loaded Interstitial"), 0);
  // No reward earned, no close: RewardTimes comes all the same, 600 s later.
  g.Seconds(599);
  // Checked one second on either side of the limit, so a delay that is shorter or longer by a
  // second fails.
  EXPECT_FALSE(g.Interactable("RewardBtn1"));
  g.Seconds(1);
  EXPECT_TRUE(g.Interactable("RewardBtn1"));
}

TEST(AdManagersTest, ShowRewardedAdWithNothingLoadedAsksAgainAndShowsTheNoAdPanel) {
  MenuGame g;
  g.LoadMenu();
  g.Get<engine::Button>("RewardBtn1").interactable = false;
  g.Get<AdmobAdRewardManager>("admobadrewardmanger").ShowRewardedAd();
  EXPECT_EQ(g.Count("NOT Loaded Interstitial"), 1);
  EXPECT_EQ(Loads(g, AdKind::Rewarded), 2);
  EXPECT_TRUE(g.Shown("RewardNonePannel"));
  EXPECT_FALSE(g.Shown("RewardPannel1"));
  // One second past the 600 s after which a successful show would have switched the button on.
  g.Seconds(601);
  EXPECT_FALSE(g.Interactable("RewardBtn1"));  // nothing scheduled
}

TEST(AdManagersTest, AdsShowReward2Main) {
  for (bool loaded : {true, false}) {
    MenuGame g;
    g.LoadMenu();
    if (loaded) LoadAll(g);
    // Hidden by hand so that its return after 600 s can be seen; without a loaded ad it has to
    // stay hidden.
    g.Show("RewardBtn2", false);
    g.ClearLog();
    g.Get<GoogleAdsManager>("googleadsmanager").AdsShowReward2Main();
    auto expected =
        loaded ? std::vector<std::string>{"전면광고 실행됨", "HandleAdOpened event received"}
               : std::vector<std::string>{"전면광고 실패"};
    EXPECT_EQ(g.Lines(), expected);
    EXPECT_EQ(Shows(g, AdKind::Interstitial), loaded ? 1 : 0);
    EXPECT_EQ(Loads(g, AdKind::Interstitial), loaded ? 1 : 2);
    EXPECT_EQ(g.Shown("RewardPannel2"), loaded);
    // Unlike the rewarded manager, this one opens no panel when it has nothing to show.
    EXPECT_FALSE(g.Shown("RewardNonePannel"));
    g.Seconds(600);
    EXPECT_EQ(g.Shown("RewardBtn2"), loaded);
  }
}

// A close logs first and then asks for exactly one new ad of the same kind.
TEST(AdManagersTest, ClosedEventRequestsOneNewAd) {
  struct Case {
    AdKind kind;
    const char* closedLine;
    const char* show;
  };
  const Case cases[] = {
      {AdKind::Interstitial, "HandleAdClosed event received", "AdsShowReward2Main"},
      {AdKind::Rewarded, "HandleRewardedAdClosed event received", "ShowRewardedAd"},
  };
  for (const Case& c : cases) {
    MenuGame g;
    g.LoadMenu();
    LoadAll(g);
    // Each manager sits on an object of its own, and the handler is called by name on that
    // object's last component. One loop can so drive two unrelated classes, but it relies on the
    // manager being the last component added.
    auto& obj = g.Obj(c.kind == AdKind::Interstitial ? "googleadsmanager" : "admobadrewardmanger");
    obj.components().back()->CallHandler(c.show);
    ASSERT_EQ(g.sdk().adsOnScreen(), 1);
    g.ClearLog();
    g.sdk().CloseAd();
    g.sdk().Flush();
    EXPECT_EQ(g.Lines(), std::vector<std::string>{c.closedLine});
    EXPECT_EQ(Loads(g, c.kind), 2);
    // LoadAll had settled the banner too, so the one load waiting is the request made by the
    // close.
    EXPECT_EQ(g.sdk().waitingLoads(), 1);
    g.sdk().FinishLoad(true);
    g.sdk().Flush();
    EXPECT_EQ(g.Lines().back(), c.kind == AdKind::Interstitial
                                    ? "HandleAdLoaded event received"
                                    : "HandleRewardedAdLoaded event received");
  }
}

TEST(AdManagersTest, EventLinesOfBothManagers) {
  MenuGame g;
  g.LoadMenu();
  g.eng().log().Clear();  // the menu's own start lines (its texts) are not the ads'
  // The failures go to the oldest requests, first the interstitial and then the rewarded ad. The
  // banner's load stays waiting.
  g.sdk().FinishLoad(false, "No fill.");
  g.sdk().FinishLoad(false, "Internal error.");
  g.sdk().Flush();
  EXPECT_EQ(g.Lines(), (std::vector<std::string>{
                           "HandleFailedToReceiveAd event received with message: No fill.",
                           "HandleRewardedAdFailedToLoad event received with message: Internal "
                           "error."}));
  EXPECT_EQ(Loads(g, AdKind::Interstitial), 1);  // a failed load is not retried
  EXPECT_EQ(Loads(g, AdKind::Rewarded), 1);

  g.Get<GoogleAdsManager>("googleadsmanager").AdsShowReward2Main();  // asks again
  g.Get<AdmobAdRewardManager>("admobadrewardmanger").ShowRewardedAd();
  // Three loads wait here in a new order: the banner left from the menu's start, then the
  // interstitial and the rewarded ad just asked for again. Three calls still settle them all.
  LoadAll(g);
  g.ClearLog();
  g.Get<GoogleAdsManager>("googleadsmanager").AdsShowReward2Main();
  g.sdk().LeaveApplication();
  g.sdk().CloseAd();
  g.sdk().Flush();
  // Makes the next show fail although its ad is loaded, which reaches the failed-to-show handler
  // instead of the not-loaded branch.
  g.sdk().FailNextShow("Ad expired.");
  g.Get<AdmobAdRewardManager>("admobadrewardmanger").ShowRewardedAd();
  EXPECT_EQ(g.Lines(),
            (std::vector<std::string>{
                "전면광고 실행됨", "HandleAdOpened event received",
                "HandleAdLeavingApplication event received", "HandleAdClosed event received",
                "HandleRewardedAdFailedToShow event received with message: Ad "
                "expired."}));
}

// The culture changes only the decimal sign: 2.5 becomes 2,5 and 0.000015 becomes 1,5E-05. The
// pair 0.0001 and 0.00001 stands on both sides of the switch to exponent form, and 1e15 covers the
// large end.
TEST(AdManagersTest, RewardLineInTheNumberFormatInForce) {
  struct Case {
    engine::Reward reward;
    engine::Culture::Kind culture;
    std::string line;
  };
  const Case cases[] = {
      {{"coins", 10.0},
       engine::Culture::Kind::Invariant,
       "HandleRewardedAdRewarded event received for 10 coins"},
      {{"gems", 2.5},
       engine::Culture::Kind::Comma,
       "HandleRewardedAdRewarded event received for 2,5 gems"},
      // Exponent form below 1E-04.
      {{"dust", 0.0001},
       engine::Culture::Kind::Invariant,
       "HandleRewardedAdRewarded event received for 0.0001 dust"},
      {{"dust", 0.00001},
       engine::Culture::Kind::Invariant,
       "HandleRewardedAdRewarded event received for 1E-05 dust"},
      {{"dust", 0.000015},
       engine::Culture::Kind::Comma,
       "HandleRewardedAdRewarded event received for 1,5E-05 dust"},
      {{"dust", 0.000099},
       engine::Culture::Kind::Invariant,
       "HandleRewardedAdRewarded event received for 9.9E-05 dust"},
      {{"heaps", 1e15},
       engine::Culture::Kind::Invariant,
       "HandleRewardedAdRewarded event received for 1E+15 heaps"},
  };
  for (const Case& c : cases) {
    engine::Culture::SetCurrent(c.culture);
    MenuGame g;
    // Set before the menu loads, so it is in place when the first rewarded ad is requested.
    g.sdk().SetReward(c.reward);
    g.LoadMenu();
    LoadAll(g);
    g.Get<AdmobAdRewardManager>("admobadrewardmanger").ShowRewardedAd();
    // Delivers what the show itself raised, so that ClearLog removes it and only the reward's line
    // is left to compare.
    g.sdk().Flush();
    g.ClearLog();
    g.sdk().EarnReward();
    g.sdk().Flush();
    EXPECT_EQ(g.Lines(), std::vector<std::string>{c.line});
  }
  // The culture outlives the game object, so it is put back for the tests that run after this one.
  engine::Culture::SetCurrent(engine::Culture::Kind::Invariant);
}

// Each show attempt while the first request still loads makes one more ad object, and every one
// of them that loads later writes its own line.
TEST(AdManagersTest, ReplacedAdsKeepTheirHandlers) {
  MenuGame g;
  g.LoadMenu();
  auto& rewards = g.Get<AdmobAdRewardManager>("admobadrewardmanger");
  // The menu's own request has not settled, so both calls find nothing loaded and ask again,
  // making 1 + 2 = 3 rewarded ads.
  rewards.ShowRewardedAd();
  rewards.ShowRewardedAd();
  g.sdk().FinishLoad(true);  // the interstitial
  g.sdk().Flush();
  g.ClearLog();
  EXPECT_EQ(g.sdk().waitingLoads(), 4);  // three rewarded ads and the banner
  // Runs until nothing is waiting, when FinishLoad returns false.
  while (g.sdk().FinishLoad(true)) {
  }
  EXPECT_EQ(g.Count("HandleRewardedAdLoaded event received"), 3);
}

// The show comes before the manager's use of mainmanager. With that reference empty the ad still
// goes up, the panel stays closed, and the failure ends as a single error line.
TEST(AdManagersTest, EmptyMainManagerStillShowsTheAd) {
  MenuGame g;
  g.LoadMenu();
  LoadAll(g);
  auto& rewards = g.Get<AdmobAdRewardManager>("admobadrewardmanger");
  rewards.mainmanager = {};
  g.eng().Guard(&rewards, "test", [&] { rewards.ShowRewardedAd(); });
  EXPECT_EQ(Shows(g, AdKind::Rewarded), 1);
  EXPECT_FALSE(g.Shown("RewardPannel1"));
  EXPECT_EQ(g.Lines(engine::LogLevel::Error).size(), 1u);
}

// The ads of a main menu that has been left keep their handlers: both kinds' loads settling
// after the menu is gone log, and an interstitial left open closes with its line and a new
// request, with nothing of the menu alive.
TEST(AdManagersTest, AdsOfALeftMenuStillReachTheirHandlers) {
  MenuGame g;
  g.LoadMenu();
  // Leaves the menu while its three loads are still waiting, so they settle with the managers'
  // objects gone. The banner's load writes no line, hence two lines for three loads.
  g.Load(1);
  g.ClearLog();
  LoadAll(g);
  EXPECT_EQ(g.Lines(), (std::vector<std::string>{"HandleAdLoaded event received",
                                                 "HandleRewardedAdLoaded event received"}));

  g.LoadMenu();
  LoadAll(g);
  g.Get<GoogleAdsManager>("googleadsmanager").AdsShowReward2Main();
  ASSERT_EQ(g.sdk().adsOnScreen(), 1);
  g.Load(1);
  g.ClearLog();
  // Two menu starts are already in the total, so the close is measured as a difference.
  const int loadsBefore = Loads(g, AdKind::Interstitial);
  g.sdk().CloseAd();
  g.sdk().Flush();
  EXPECT_EQ(g.Lines(), std::vector<std::string>{"HandleAdClosed event received"});
  EXPECT_EQ(Loads(g, AdKind::Interstitial), loadsBefore + 1);
  g.sdk().FinishLoad(true);
  g.sdk().Flush();
  EXPECT_EQ(g.Lines().back(), "HandleAdLoaded event received");
  // LoadAll had settled the second menu's other loads, so this holds only if the close made a
  // single request.
  EXPECT_EQ(g.sdk().waitingLoads(), 0);
  EXPECT_TRUE(g.Lines(engine::LogLevel::Error).empty());
}

}  // namespace
