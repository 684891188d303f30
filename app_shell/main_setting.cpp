/*
 * Restores the sound buttons from the stored setting, rewrites that setting when one is pressed,
 * and opens panels and links. The two sound objects, SoundStateNumber and the stored value change
 * together in each sound handler. This class only records the choice and does not touch any audio
 * itself.
 */
#include "app_shell/main_setting.h"

#include "game/build_settings.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/player_prefs.h"

using engine::Application;
using engine::Debug;
using engine::PlayerPrefs;

void MainSetting::RegisterHandlers(engine::HandlerTable<MainSetting>& t) {
  t.Add("MainSettingOnBtn", &MainSetting::MainSettingOnBtn);
  t.Add("MainSettingOffBtn", &MainSetting::MainSettingOffBtn);
  t.Add("MainSoundOnBtn", &MainSetting::MainSoundOnBtn);
  t.Add("MainSoundoffBtn", &MainSetting::MainSoundoffBtn);
  t.Add("MainHelpLinkBtn", &MainSetting::MainHelpLinkBtn);
  t.Add("MainHelpLinkBtnExit", &MainSetting::MainHelpLinkBtnExit);
  t.Add("MainfacebookBtn", &MainSetting::MainfacebookBtn);
  t.Add("MainYoutubeLinkBtn", &MainSetting::MainYoutubeLinkBtn);
  t.Add("MainReviewBtn", &MainSetting::MainReviewBtn);
  t.Add("TermsofserviceBtn", &MainSetting::TermsofserviceBtn);
  t.Add("PrivateSiteBtn", &MainSetting::PrivateSiteBtn);
}

void MainSetting::Start() {
  SoundStateNumber = PlayerPrefs::GetInt("SoundStateNumber");
  // 1 means sound off and 0 means sound on. Any other stored value leaves both objects as the
  // scene set them.
  if (SoundStateNumber == 1) {
    MainSoundOn->SetActive(false);
    MainSoundOff->SetActive(true);
  } else if (SoundStateNumber == 0) {
    MainSoundOn->SetActive(true);
    MainSoundOff->SetActive(false);
  }
}

void MainSetting::MainSettingOnBtn() {
  // Despite the object's name, active means the sub-panel is open.
  MainSettingOff->SetActive(true);
}

void MainSetting::MainSettingOffBtn() {
  MainSettingOff->SetActive(false);
}

// Named after the state the button shows, not the one it leads to: pressing it while sound is on
// turns sound off and stores 1.
void MainSetting::MainSoundOnBtn() {
  MainSoundOn->SetActive(false);
  MainSoundOff->SetActive(true);
  Debug::Log("사운드를 OFF 했습니다");
  SoundStateNumber = 1;
  PlayerPrefs::SetInt("SoundStateNumber", 1);
}

// The reverse step: pressed while sound is off, it brings the other button back and stores 0.
void MainSetting::MainSoundoffBtn() {
  MainSoundOn->SetActive(true);
  MainSoundOff->SetActive(false);
  Debug::Log("사운드를 ON 했습니다");
  SoundStateNumber = 0;
  PlayerPrefs::SetInt("SoundStateNumber", 0);
}

void MainSetting::MainHelpLinkBtn() {
  HelpPannel->SetActive(true);
}

void MainSetting::MainHelpLinkBtnExit() {
  HelpPannel->SetActive(false);
}

void MainSetting::MainfacebookBtn() {
  // Uses the same link constant as MainManager::FacebookBtn, so changing the constant affects both
  // buttons.
  Application::OpenURL(game::BuildSettings::kSocialPageLink);
}

void MainSetting::MainYoutubeLinkBtn() {
  Application::OpenURL(game::BuildSettings::kVideoChannelLink);
}

void MainSetting::MainReviewBtn() {
  Application::OpenURL(game::BuildSettings::kStorePageLink);
}

void MainSetting::TermsofserviceBtn() {
  Application::OpenURL(game::BuildSettings::kTermsLink);
}

void MainSetting::PrivateSiteBtn() {
  Application::OpenURL(game::BuildSettings::kPrivacyLink);
}
