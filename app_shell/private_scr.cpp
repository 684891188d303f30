/*
 * Leads to the main scene once consent is given. Start looks for a stored consent and loads the
 * scene directly if there is one; Update keeps checking the two marks and, when both are active,
 * stores consent and loads the same scene.
 */
#include "app_shell/private_scr.h"

#include "platform/device.h"
#include "platform/log.h"
#include "platform/player_prefs.h"
#include "platform/scene.h"

using engine::Debug;
using engine::PlayerPrefs;

void privateScr::RegisterHandlers(engine::HandlerTable<privateScr>& t) {
  t.Add("Koreanpeople", &privateScr::Koreanpeople);
  t.Add("NextScene", &privateScr::NextScene);
  t.Add("agreeBtn1", &privateScr::agreeBtn1);
  t.Add("agreeBtn2", &privateScr::agreeBtn2);
  t.Add("ScreenOptimization", &privateScr::ScreenOptimization);
}

void privateScr::Start() {
  Koreanpeople();
  ScreenOptimization();
}

void privateScr::Update() {
  NextScene();
}

void privateScr::Koreanpeople() {
  // Any nonzero value counts as consent. Without it, the system language decides only whether a
  // line is logged.
  if (PlayerPrefs::GetInt("AgreeSceneCheck") != 0) {
    Debug::Log("동의를 했습니다.");
    engine::SceneManager::LoadScene("MainScenen");
  } else if (engine::Application::systemLanguage() == engine::SystemLanguage::Korean) {
    Debug::Log("동의하지 않았습니다");
  }
}

void privateScr::NextScene() {
  // Checked every frame, so the marks may be ticked in either order.
  if (!agree2->activeSelf()) return;
  if (!agree1->activeSelf()) return;
  Debug::Log("동의완료 다음 씬 넘어가기");
  PlayerPrefs::SetInt("AgreeSceneCheck", 1);
  // Saved before the scene change, so consent does not depend on a later save.
  PlayerPrefs::Save();
  Debug::Log("동의가 저장되었습니다");
  engine::SceneManager::LoadScene("MainScenen");
}

void privateScr::agreeBtn1() {
  agree1->SetActive(!agree1->activeSelf());
}

void privateScr::agreeBtn2() {
  agree2->SetActive(!agree2->activeSelf());
}

void privateScr::ScreenOptimization() {
  engine::Screen::SetResolution(1080, 1920, true);
  engine::Screen::SetSleepTimeout(engine::NeverSleep);
}
