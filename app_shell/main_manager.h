/*
 * Declares the menu component together with the panels, buttons and ad managers it works on. The
 * class never assigns these references itself, and its handlers use them directly, so they must be
 * set before the handlers run.
 */
#pragma once
// The main-menu controller: back key, quit confirmation, the two reward buttons, two links and
// the settings panel's opening.
#include "platform/object.h"
#include "platform/ui.h"

// Forward declarations are enough for the references below; the ad managers' headers declare
// MainManager the same way, which keeps the headers from including each other.
class GoogleAdsManager;
class AdmobAdRewardManager;

class MainManager : public engine::Script<MainManager> {
 public:
  static constexpr const char* kClassName = "MainManager";
  static void RegisterHandlers(engine::HandlerTable<MainManager>& t);

  engine::Ref<engine::GameObject> SettingPanel;
  engine::Ref<engine::GameObject> MainLocalPannel;
  engine::Ref<engine::GameObject> MainLocalYesNoPannel;
  engine::Ref<engine::GameObject> MainQuitPannel;
  int RewardItem = 0;
  engine::Ref<engine::Text> RewardItemText;
  engine::Ref<engine::GameObject> RewardBtn1;
  engine::Ref<engine::GameObject> RewardBtn2;
  engine::Ref<engine::GameObject> RewardPannel1;
  engine::Ref<engine::GameObject> RewardPannel2;
  engine::Ref<engine::GameObject> RewardNonePannel;
  engine::Ref<engine::GameObject> MainSettings;
  engine::Ref<GoogleAdsManager> googleadsmanager;
  engine::Ref<AdmobAdRewardManager> admobadrewardmanger;
  bool MainBackCtroll = false;
  // While true, RewardBtn starts an ad; it is cleared after ShowRewardedAd returns.
  bool Rewardctrl = true;

  void Awake() override;
  void Start() override;
  void Update() override;

  void MainBackBtn();
  // Does nothing when called by name; the back key is handled in MainBackBtn.
  void BACKKEY() {}
  void ScreenOptimization();
  void MainQuitPannelButton();
  void MainQuitPannelExit();
  void MainQuitPannelOk();
  void RewardBtn();
  void Reward2Btn();
  void Reward1BtnExit();
  void Reward2BtnExit();
  void RewardNonePannelExit();
  void RewardTimes();
  void MoreGames();
  void FacebookBtn();
  void MainSetting();
  void MainSettingExit();

 private:
  void ScreenSetUp();
};
