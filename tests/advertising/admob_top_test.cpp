// The banner holder on "AD": one holder and one banner for the whole run.
#include "advertising/admob_top.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/build_settings.h"
#include "tests/app_shell/menu_game.h"

namespace {

using engine::AdKind;
using menu_test::MenuGame;
using menu_test::MenuSetup;

// Checks that the AdmobTop holder on "AD" stays the same object across scene loads and asks for
// its banner once. The tests compare the holder's address before and after a reload and read the
// SDK's counters for loads, shows and banners on screen. Objects are counted by name over the
// whole engine, because a lookup by name returns one match and would not reveal a duplicate
// holder.
int CountNamed(engine::Engine& eng, const std::string& name) {
  int n = 0;
  for (auto* o : eng.Objects()) n += o->name() == name;
  return n;
}

// Counts requests, not successes: a load that ends in no fill still counts as one.
int BannerLoads(MenuGame& g) {
  return g.sdk().stats().loads[static_cast<int>(AdKind::Banner)];
}

TEST(AdmobTopTest, OneHolderAndOneBannerAcrossSceneLoads) {
  MenuGame g(MenuSetup().ClockAds());
  g.LoadMenu();
  AdmobTop* first = AdmobTop::Instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(&g.Get<AdmobTop>("AD"), first);
  g.Frames(30);
  EXPECT_EQ(
      g.Count("smart banner shown at the top: " + std::string(game::BuildSettings::kBannerUnitId),
              engine::LogLevel::Platform),
      1);

  g.Tap("stageBtn1");  // calls HideBanner, then loads the stage
  g.Frames(1);
  EXPECT_EQ(g.Scene(), "Stage1");
  EXPECT_EQ(CountNamed(g.eng(), "AD"), 1);
  EXPECT_EQ(g.sdk().stats().bannersOnScreen, 1);  // still on screen above the stage

  g.LoadMenu();
  // 40 frames are more than the 30 a load needs to settle, so a second request from the rebuilt
  // menu would have had time to show.
  g.Frames(40);
  EXPECT_EQ(CountNamed(g.eng(), "AD"), 1);
  EXPECT_EQ(AdmobTop::Instance.get(), first);
  EXPECT_EQ(&g.Get<AdmobTop>("AD"), first);
  EXPECT_EQ(BannerLoads(g), 1);
  EXPECT_EQ(g.sdk().stats().bannersOnScreen, 1);
}

TEST(AdmobTopTest, ShowBannerBeforeTheRequestFailsAndAfterItCreatesNothing) {
  MenuGame g;
  // Replaces the real build list with one scene whose holder is inactive, so the test can act
  // before the holder has started and made its request.
  g.eng().SetBuildList({{"Holder", [](engine::Scene& s) {
                           auto& ad = s.CreateObject("AD");
                           ad.AddComponent<AdmobTop>();
                           ad.SetActive(false);  // created, not yet started
                         }}});
  g.Load(0);
  auto& top = g.Get<AdmobTop>("AD");
  EXPECT_THROW(top.ShowBanner(), engine::NullReferenceException);
  // The exception comes before the SDK is reached, so no show is counted.
  EXPECT_EQ(g.sdk().stats().shows[static_cast<int>(AdKind::Banner)], 0);

  g.Show("AD");
  g.Frames(1);
  EXPECT_EQ(BannerLoads(g), 1);
  top.ShowBanner();
  top.HideBanner();
  top.AdTopDestroy();
  auto stats = g.sdk().stats();
  // Only ShowBanner adds a show, and none of the three calls adds a load or removes the holder.
  EXPECT_EQ(stats.shows[static_cast<int>(AdKind::Banner)], 1);
  EXPECT_EQ(stats.loads[static_cast<int>(AdKind::Banner)], 1);
  EXPECT_TRUE(g.eng().Find("AD"));
  EXPECT_EQ(AdmobTop::Instance.get(), &top);
}

TEST(AdmobTopTest, FailedBannerLoadIsNeitherLoggedNorRetried) {
  MenuGame g(MenuSetup().Fill(engine::AdFill::NoFill).ClockAds());
  g.LoadMenu();
  g.Frames(40);
  EXPECT_EQ(BannerLoads(g), 1);
  EXPECT_EQ(g.sdk().stats().bannersOnScreen, 0);
  // The game's own lines: the full-screen ads' failures only, none for the banner.
  std::vector<std::string> lines = g.Lines();
  // Sorting makes the check independent of the order in which the lines were logged. Strings
  // compare by unsigned byte, so the Korean line comes after the ASCII ones.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "HandleFailedToReceiveAd event received with message: No fill.",
                "HandleRewardedAdFailedToLoad event received with message: No fill.", "영어"}));
}

}  // namespace
