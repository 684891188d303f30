/*
 * Runs the main menu. Update polls the back key each frame, which closes one open panel or opens
 * the quit question, while the button handlers switch panels, open links and start the reward ads.
 * The ad managers call back into this object: they open its reward panels and schedule
 * RewardTimes, which enables the first reward button and shows the second again.
 */
#include "app_shell/main_manager.h"

#include <string>

#include "advertising/admob_ad_reward_manager.h"
#include "advertising/google_ads_manager.h"
#include "game/build_settings.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"

using engine::Application;
using engine::Debug;

void MainManager::RegisterHandlers(engine::HandlerTable<MainManager>& t) {
  t.Add("MainBackBtn", &MainManager::MainBackBtn);
  t.Add("BACKKEY", &MainManager::BACKKEY);
  t.Add("ScreenOptimization", &MainManager::ScreenOptimization);
  t.Add("MainQuitPannelButton", &MainManager::MainQuitPannelButton);
  t.Add("MainQuitPannelExit", &MainManager::MainQuitPannelExit);
  t.Add("MainQuitPannelOk", &MainManager::MainQuitPannelOk);
  t.Add("RewardBtn", &MainManager::RewardBtn);
  t.Add("Reward2Btn", &MainManager::Reward2Btn);
  t.Add("Reward1BtnExit", &MainManager::Reward1BtnExit);
  t.Add("Reward2BtnExit", &MainManager::Reward2BtnExit);
  t.Add("RewardNonePannelExit", &MainManager::RewardNonePannelExit);
  t.Add("RewardTimes", &MainManager::RewardTimes);
  t.Add("MoreGames", &MainManager::MoreGames);
  t.Add("FacebookBtn", &MainManager::FacebookBtn);
  t.Add("MainSetting", &MainManager::MainSetting);
  t.Add("MainSettingExit", &MainManager::MainSettingExit);
}

void MainManager::Awake() {
  MainBackCtroll = false;
  Rewardctrl = true;
}

void MainManager::Start() {
  // Overrides the field's earlier value, so the reward text reads 300 whatever the field held
  // before Start.
  RewardItem = 300;
  MainBackCtroll = false;
  Rewardctrl = true;
  ScreenSetUp();
}

void MainManager::Update() {
  MainBackBtn();
}

void MainManager::ScreenSetUp() {
  engine::Screen::SetResolution(1080, 1920, true);
  engine::Screen::SetSleepTimeout(engine::NeverSleep);
}

void MainManager::ScreenOptimization() {
  MainBackCtroll = false;
  Rewardctrl = true;
  ScreenSetUp();
}

void MainManager::MainBackBtn() {
  // On other platforms the Escape key is ignored, and quitting goes through the on-screen button.
  if (Application::platform() != engine::RuntimePlatform::Android) return;
  if (!engine::Input::GetKeyUp(engine::KeyCode::Escape)) return;
  // One key release closes at most one panel, in this fixed order. With both MainLocalYesNoPannel
  // and MainLocalPannel open, the first release closes the yes/no question and the second closes
  // the panel. A new panel needs its place in this chain, or the key opens the quit question while
  // it is showing.
  if (MainLocalYesNoPannel->activeSelf()) {
    MainLocalYesNoPannel->SetActive(false);
  } else if (MainLocalPannel->activeSelf()) {
    MainLocalPannel->SetActive(false);
  } else if (MainSettings->activeSelf()) {
    MainSettings->SetActive(false);
  } else if (MainQuitPannel->activeSelf()) {
    MainQuitPannel->SetActive(false);
    MainBackCtroll = false;
  } else {
    // With none of the four panels open, the key asks about quitting; a second release takes the
    // branch above and withdraws the question.
    MainQuitPannel->SetActive(true);
    MainBackCtroll = true;
  }
}

void MainManager::MainQuitPannelButton() {
  MainQuitPannel->SetActive(true);
}

void MainManager::MainQuitPannelExit() {
  MainQuitPannel->SetActive(false);
}

void MainManager::MainQuitPannelOk() {
  Application::Quit();
  Debug::Log("게임 종료");
}

void MainManager::RewardBtn() {
  if (Rewardctrl) {
    // The text is filled in before the ad call, because ShowRewardedAd itself opens the reward
    // panel when the ad is loaded.
    RewardItemText->text = std::to_string(RewardItem);
    RewardBtn1->GetComponent<engine::Button>()->interactable = false;
    // Ends with RewardPannel1 open if the ad was loaded, or RewardNonePannel if it was not.
    admobadrewardmanger->ShowRewardedAd();
    Rewardctrl = false;
  } else {
    RewardBtn1->GetComponent<engine::Button>()->interactable = false;
  }
}

void MainManager::Reward2Btn() {
  RewardItemText->text = std::to_string(RewardItem);
  // This button is hidden, while the first one is only made non-interactable; RewardTimes
  // therefore undoes each in its own way.
  RewardBtn2->SetActive(false);
  googleadsmanager->AdsShowReward2Main();
}

void MainManager::Reward1BtnExit() {
  RewardPannel1->SetActive(false);
}

void MainManager::Reward2BtnExit() {
  RewardPannel2->SetActive(false);
}

void MainManager::RewardNonePannelExit() {
  RewardNonePannel->SetActive(false);
}

void MainManager::RewardTimes() {
  // Restores both buttons whichever ad manager scheduled the call.
  RewardBtn1->GetComponent<engine::Button>()->interactable = true;
  RewardBtn2->SetActive(true);
}

void MainManager::MoreGames() {
  Application::OpenURL(game::BuildSettings::kMoreGamesLink);
  Debug::Log("모어게임즈");
}

void MainManager::FacebookBtn() {
  Application::OpenURL(game::BuildSettings::kSocialPageLink);
  Debug::Log("페이스북");
}

void MainManager::MainSetting() {
  SettingPanel->SetActive(true);
}

void MainManager::MainSettingExit() {
  SettingPanel->SetActive(false);
}
