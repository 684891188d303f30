/*
 * Runs a stage's panels, sound switch and scene changes. Start applies the saved sound choice and
 * shows the scene's build index as the stage number; after that, work arrives through handlers
 * called by name, while Update polls the back key. Pausing and game over both freeze the time
 * scale at 0, and Continue sets it back to 1.
 */
#include "stage_play/game_manager.h"

#include <string>

#include "platform/audio.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/player_prefs.h"
#include "platform/scene.h"
#include "platform/time.h"

// Scenes find these methods by the strings, so renaming a method is harmless but changing a string
// breaks the buttons bound to it.
void GameManager::RegisterHandlers(engine::HandlerTable<GameManager>& t) {
  t.Add("ScreenOptimization", &GameManager::ScreenOptimization);
  t.Add("ReStartYesNoPanel", &GameManager::ReStartYesNoPanel);
  t.Add("ReStartYesNoPanelExit", &GameManager::ReStartYesNoPanelExit);
  t.Add("MenuYesNoPanel", &GameManager::MenuYesNoPanel);
  t.Add("MenuYesNoPanelExit", &GameManager::MenuYesNoPanelExit);
  t.Add("STopBtn", &GameManager::STopBtn);
  t.Add("StageBackBtn", &GameManager::StageBackBtn);
  t.Add("SoundManagerOFF", &GameManager::SoundManagerOFF);
  t.Add("SoundManagerON", &GameManager::SoundManagerON);
  t.Add("HelpPannelBtn", &GameManager::HelpPannelBtn);
  t.Add("HelpPannelOffBtn", &GameManager::HelpPannelOffBtn);
  t.Add("NextStage", &GameManager::NextStage);
  t.Add("Restart", &GameManager::Restart);
  t.Add("GoHome", &GameManager::GoHome);
  t.Add("Continue", &GameManager::Continue);
  t.Add("GameOver", &GameManager::GameOver);
}

void GameManager::Start() {
  Next50->SetActive(true);
  SoundStateNumber = engine::PlayerPrefs::GetInt("SoundStateNumber", 0);
  engine::Debug::Log("시작 사운드 상태 체크" + std::to_string(SoundStateNumber));
  // 0 means music on and is also the default when nothing was saved; 1 means muted. Another value
  // leaves the music and both icons as the scene set them.
  if (SoundStateNumber == 0) {
    SetMusicMuted(false);
    SoundON->SetActive(true);
    SoundOFF->SetActive(false);
  } else if (SoundStateNumber == 1) {
    SetMusicMuted(true);
    SoundON->SetActive(false);
    SoundOFF->SetActive(true);
  }
  StageTextNumber = engine::SceneManager::GetActiveScene().buildIndex;
  StageText->text = std::to_string(StageTextNumber);
  ScreenOptimization();
}

void GameManager::Update() {
  StageBackBtn();
}

// Flips only the source's mute flag, so the saved state and the two icons are left to the caller.
// The audiomanager object must carry an AudioSource.
void GameManager::SetMusicMuted(bool muted) {
  audiomanager->GetComponent<engine::AudioSource>()->mute = muted;
}

void GameManager::ScreenOptimization() {
  engine::Screen::SetResolution(1080, 1920, true);
  engine::Screen::SetSleepTimeout(engine::NeverSleep);
}

void GameManager::ReStartYesNoPanel() {
  YesNoRestartPanel->SetActive(true);
}
void GameManager::ReStartYesNoPanelExit() {
  YesNoRestartPanel->SetActive(false);
}
void GameManager::MenuYesNoPanel() {
  YesNoMenupanel->SetActive(true);
}
void GameManager::MenuYesNoPanelExit() {
  YesNoMenupanel->SetActive(false);
}

// Continue undoes both steps: it hides the panel and restores the time scale.
void GameManager::STopBtn() {
  StopPannel->SetActive(true);
  engine::Time::SetTimeScale(0.0f);
}

// Acts on the frame the key is released, so holding it does not close panel after panel. The
// confirmations are tested before help and the pause panel: with the menu confirmation open over
// the pause panel, the first press closes the confirmation and the second the pause panel.
void GameManager::StageBackBtn() {
  if (engine::Application::platform() != engine::RuntimePlatform::Android) return;
  if (!engine::Input::GetKeyUp(engine::KeyCode::Escape)) return;
  // One panel per press, and the time scale stays as it is.
  if (YesNoMenupanel->activeSelf()) {
    YesNoMenupanel->SetActive(false);
  } else if (YesNoRestartPanel->activeSelf()) {
    YesNoRestartPanel->SetActive(false);
  } else if (HelpPannel->activeSelf()) {
    HelpPannel->SetActive(false);
  } else if (!StopPannel->activeSelf()) {
    StopPannel->SetActive(true);
  } else {
    StopPannel->SetActive(false);
  }
}

void GameManager::SoundManagerOFF() {
  SoundOFF->SetActive(true);
  SoundON->SetActive(false);
  SetMusicMuted(true);
  engine::Debug::Log("사운드 켜기");
  // The field and the saved value must change together, because the next Start rebuilds the mute
  // flag and icons from the saved one.
  SoundStateNumber = 1;
  engine::PlayerPrefs::SetInt("SoundStateNumber", 1);
  engine::Debug::Log(" 사운드 상태 체크" + std::to_string(SoundStateNumber));
}

void GameManager::SoundManagerON() {
  SoundOFF->SetActive(false);
  SoundON->SetActive(true);
  SetMusicMuted(false);
  SoundStateNumber = 0;
  engine::PlayerPrefs::SetInt("SoundStateNumber", 0);
  engine::Debug::Log("사운드 끄기");
  engine::Debug::Log(" 사운드 상태 체크" + std::to_string(SoundStateNumber));
}

void GameManager::HelpPannelBtn() {
  HelpPannel->SetActive(true);
}
void GameManager::HelpPannelOffBtn() {
  HelpPannel->SetActive(false);
}

void GameManager::NextStage() {
  engine::Debug::Log("다음 스테이지");
  // Relies on stages sitting in consecutive build slots: from index 4 this loads index 5.
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex + 1);
  if (StageTextNumber == 50) Next50->SetActive(false);
}

void GameManager::Restart() {
  // Reloading runs PlayerCtrl::Start again, which puts a frozen time scale back to 1 and refills
  // the timer.
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex);
}

void GameManager::GoHome() {
  engine::SceneManager::LoadScene("MainScenen");
  engine::Debug::Log("게임 종료");
}

void GameManager::Continue() {
  StopPannel->SetActive(false);
  engine::Time::SetTimeScale(1.0f);
}

// PlayerCtrl::Timefail may call this on several updates in a row; repeats only set the same values
// again.
void GameManager::GameOver() {
  engine::Time::SetTimeScale(0.0f);
  EndPannel->SetActive(true);
}
