/*
 * Declares the component whose Start restores the sound buttons and whose handlers answer the
 * settings buttons.
 */
#pragma once
// The settings panel: the stored sound state, a sub-panel, the help panel and five links.
#include "platform/object.h"

class MainSetting : public engine::Script<MainSetting> {
 public:
  static constexpr const char* kClassName = "MainSetting";
  static void RegisterHandlers(engine::HandlerTable<MainSetting>& t);

  engine::Ref<engine::GameObject> MainSettingOff;
  // After either sound handler has run, exactly one of this and MainSoundOff is active.
  engine::Ref<engine::GameObject> MainSoundOn;
  engine::Ref<engine::GameObject> MainSoundOff;
  engine::Ref<engine::GameObject> HelpPannel;
  // 0 for sound on, 1 for sound off; kept equal to the stored value by the sound handlers.
  int SoundStateNumber = 0;

  void Start() override;

  void MainSettingOnBtn();
  void MainSettingOffBtn();
  void MainSoundOnBtn();
  void MainSoundoffBtn();
  void MainHelpLinkBtn();
  void MainHelpLinkBtnExit();
  void MainfacebookBtn();
  void MainYoutubeLinkBtn();
  void MainReviewBtn();
  void TermsofserviceBtn();
  void PrivateSiteBtn();
};
