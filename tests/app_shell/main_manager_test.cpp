// The main-menu controller in the real main menu: back key, quit, reward buttons and links.
#include "app_shell/main_manager.h"

#include <gtest/gtest.h>

#include "game/build_settings.h"
#include "tests/app_shell/menu_game.h"

namespace {

using menu_test::MenuGame;
using menu_test::MenuSetup;
using Lines = std::vector<std::string>;

// Loaded interstitial, rewarded ad and banner, in the order the menu asked for them.
void LoadAds(MenuGame& g) {
  for (int i = 0; i < 3; ++i) g.sdk().FinishLoad(true);
  g.sdk().Flush();
}

TEST(MainManagerTest, BackKeyClosesOnePanelPerRelease) {
  MenuGame g(MenuSetup().Android());
  g.LoadMenu();
  g.Show("MainLocalPannel");
  g.Show("MainLocalYesNoPannel");
  g.Show("SettingPanel");
  auto& menu = g.Get<MainManager>("mainmanager");
  struct Step {
    bool confirm, language, settings, quit, backCtrl;
  };
  const Step steps[] = {
      {false, true, true, false, false},    // the confirm panel first
      {false, false, true, false, false},   // then the language panel
      {false, false, false, false, false},  // then the settings panel
      {false, false, false, true, true},    // then the quit panel opens
      {false, false, false, false, false},  // and closes
  };
  for (const Step& s : steps) {
    g.Back();
    EXPECT_EQ(g.Shown("MainLocalYesNoPannel"), s.confirm);
    EXPECT_EQ(g.Shown("MainLocalPannel"), s.language);
    EXPECT_EQ(g.Shown("SettingPanel"), s.settings);
    EXPECT_EQ(g.Shown("MainQuitPannel"), s.quit);
    EXPECT_EQ(menu.MainBackCtroll, s.backCtrl);
  }
}

TEST(MainManagerTest, BackKeyDoesNothingOffAndroid) {
  MenuGame g;
  g.LoadMenu();
  g.Show("SettingPanel");
  g.Back();
  g.Back();
  EXPECT_TRUE(g.Shown("SettingPanel"));
  EXPECT_FALSE(g.Shown("MainQuitPannel"));
}

TEST(MainManagerTest, BackKeyLeavesOtherPanelsAndTogglesTheQuitPanel) {
  for (const char* panel : {"RewardPannel1", "HelpPannel", "MainSettingOff"}) {
    MenuGame g(MenuSetup().Android());
    g.LoadMenu();
    g.Show(panel);
    g.Back();
    EXPECT_TRUE(g.Shown(panel)) << panel;
    EXPECT_TRUE(g.Shown("MainQuitPannel")) << panel;
  }
}

TEST(MainManagerTest, QuitPanelAndQuit) {
  MenuGame g;
  g.LoadMenu();
  g.Tap("MainQuitPannelButton");
  EXPECT_TRUE(g.Shown("MainQuitPannel"));
  g.Tap("MainQuitPannelExit");
  EXPECT_FALSE(g.Shown("MainQuitPannel"));
  EXPECT_FALSE(g.Get<MainManager>("mainmanager").MainBackCtroll);  // only the back key sets it
  g.Tap("MainQuitPannelButton");
  g.ClearLog();
  g.Tap("MainQuitPannelOk");
  EXPECT_TRUE(g.eng().quit_requested());
  EXPECT_EQ(g.Lines(engine::LogLevel::Platform), Lines{"quit"});
  EXPECT_EQ(g.Lines(), Lines{"게임 종료"});
}

TEST(MainManagerTest, LinksOpenThenLog) {
  MenuGame g;
  g.LoadMenu();
  g.ClearLog();
  g.Tap("MoreGames");
  g.Tap("FacebookBtn");
  EXPECT_EQ(g.Lines(engine::LogLevel::Platform),
            (Lines{"open link " + std::string(game::BuildSettings::kMoreGamesLink),
                   "open link " + std::string(game::BuildSettings::kSocialPageLink)}));
  EXPECT_EQ(g.Lines(), (Lines{"모어게임즈", "페이스북"}));
}

// Reward button 1: ready, used, re-enabled by the shown ad's RewardTimes, used again for nothing.
TEST(MainManagerTest, RewardButtonOneWithALoadedAd) {
  MenuGame g;
  g.LoadMenu();
  LoadAds(g);
  g.Get<engine::Text>("RewardItemText").text = "scene text";
  EXPECT_TRUE(g.Interactable("RewardBtn1"));
  g.Tap("RewardBtn1");
  EXPECT_FALSE(g.Interactable("RewardBtn1"));
  EXPECT_TRUE(g.Shown("RewardPannel1"));
  EXPECT_EQ(g.Text("RewardItemText"), "300");
  EXPECT_FALSE(g.Get<MainManager>("mainmanager").Rewardctrl);
  ASSERT_TRUE(g.sdk().CloseAd());  // the ad takes every tap while it is up
  g.Tap("Reward1BtnExit");
  EXPECT_FALSE(g.Shown("RewardPannel1"));

  g.Seconds(600);
  EXPECT_TRUE(g.Interactable("RewardBtn1"));
  g.Get<engine::Text>("RewardItemText").text = "kept";
  int shows = g.sdk().stats().shows[static_cast<int>(engine::AdKind::Rewarded)];
  g.Tap("RewardBtn1");
  EXPECT_FALSE(g.Interactable("RewardBtn1"));
  EXPECT_EQ(g.Text("RewardItemText"), "kept");
  EXPECT_EQ(g.sdk().stats().shows[static_cast<int>(engine::AdKind::Rewarded)], shows);
}

TEST(MainManagerTest, RewardButtonOneWithNoAdStaysUsedUntilTheMenuLoadsAgain) {
  MenuGame g;
  g.LoadMenu();
  g.Tap("RewardBtn1");
  EXPECT_TRUE(g.Shown("RewardNonePannel"));
  EXPECT_FALSE(g.Interactable("RewardBtn1"));
  EXPECT_EQ(g.Text("RewardItemText"), "300");
  g.Tap("RewardNonePannelExit");
  EXPECT_FALSE(g.Shown("RewardNonePannel"));
  g.Get<engine::Button>("RewardBtn1").interactable = true;
  g.Tap("RewardBtn1");  // the gate is closed: no second ad, no panel
  EXPECT_FALSE(g.Shown("RewardNonePannel"));
  EXPECT_EQ(g.Count("NOT Loaded Interstitial"), 1);
  g.Seconds(601);
  EXPECT_FALSE(g.Interactable("RewardBtn1"));

  g.LoadMenu();
  EXPECT_TRUE(g.Get<MainManager>("mainmanager").Rewardctrl);
  EXPECT_TRUE(g.Interactable("RewardBtn1"));
}

TEST(MainManagerTest, RewardButtonTwoHiddenAndRestoredByButtonOnesAd) {
  MenuGame g;
  g.LoadMenu();
  g.Tap("RewardBtn2");  // no interstitial loaded: hidden, nothing scheduled
  EXPECT_FALSE(g.Shown("RewardBtn2"));
  EXPECT_FALSE(g.Shown("RewardPannel2"));
  EXPECT_EQ(g.Text("RewardItemText"), "300");
  g.Seconds(601);
  EXPECT_FALSE(g.Shown("RewardBtn2"));

  LoadAds(g);
  g.sdk().FinishLoad(true);  // the interstitial that button 2 asked for
  g.Tap("RewardBtn1");
  g.Seconds(600);
  EXPECT_TRUE(g.Shown("RewardBtn2"));
  EXPECT_TRUE(g.Interactable("RewardBtn1"));
}

// Both buttons' ads each schedule one RewardTimes, and each call restores both buttons.
TEST(MainManagerTest, EveryRewardTimesRestoresBothButtons) {
  MenuGame g;
  g.LoadMenu();
  LoadAds(g);
  g.Tap("RewardBtn2");  // interstitial shown: RewardTimes due 600 s after this
  EXPECT_TRUE(g.Shown("RewardPannel2"));
  ASSERT_TRUE(g.sdk().CloseAd());  // the ad takes every tap while it is up
  g.Tap("Reward2BtnExit");
  g.Seconds(100);
  g.Tap("RewardBtn1");  // rewarded ad shown: RewardTimes due 600 s after this
  g.Seconds(500);
  EXPECT_TRUE(g.Interactable("RewardBtn1"));
  EXPECT_TRUE(g.Shown("RewardBtn2"));

  g.Get<engine::Button>("RewardBtn1").interactable = false;
  g.Show("RewardBtn2", false);
  g.Seconds(100);
  EXPECT_TRUE(g.Interactable("RewardBtn1"));
  EXPECT_TRUE(g.Shown("RewardBtn2"));
}

}  // namespace
