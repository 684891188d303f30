/*
 * Declares the component behind the stage's buttons and back key. Which panel is open is not
 * stored in a field; the panels' own active flags hold that, so code that opens or closes one
 * needs no further bookkeeping. PlayerCtrl keeps a reference to this component and calls GameOver
 * once its timer runs out.
 */
#pragma once
// The stage's controls: pause, continue, the confirmations, help, the sound switch, next stage,
// restart, home, the back key, and the time-over panel.
#include "platform/object.h"
#include "platform/ui.h"

class AdmobTop;

class GameManager : public engine::Script<GameManager> {
 public:
  static constexpr const char* kClassName = "GameManager";
  static void RegisterHandlers(engine::HandlerTable<GameManager>& t);

  engine::Ref<engine::GameObject> StopPannel;
  engine::Ref<engine::GameObject> EndPannel;
  engine::Ref<engine::Text> StageText;
  int StageTextNumber = 0;
  engine::Ref<engine::GameObject> YesNoRestartPanel;
  engine::Ref<engine::GameObject> YesNoMenupanel;
  engine::Ref<engine::GameObject> SoundON;
  engine::Ref<engine::GameObject> SoundOFF;
  engine::Ref<engine::GameObject> HelpPannel;
  bool BackCtroll = false;
  engine::Ref<AdmobTop> admobtop;
  engine::Ref<engine::GameObject> audiomanager;
  engine::Ref<engine::GameObject> Next50;
  // 0 for music on, 1 for muted; kept in the player preferences under the same name.
  int SoundStateNumber = 0;

  void Start() override;
  void Update() override;

  void ScreenOptimization();
  void ReStartYesNoPanel();
  void ReStartYesNoPanelExit();
  void MenuYesNoPanel();
  void MenuYesNoPanelExit();
  void STopBtn();
  void StageBackBtn();
  void SoundManagerOFF();
  void SoundManagerON();
  void HelpPannelBtn();
  void HelpPannelOffBtn();
  void NextStage();
  void Restart();
  void GoHome();
  void Continue();
  void GameOver();

 private:
  void SetMusicMuted(bool muted);
};
