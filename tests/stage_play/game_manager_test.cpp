/*
 * Drives the stage's menus as a player would, by tapping named buttons or pressing the back key,
 * and checks which panels show, the time scale, the stored sound state, the log and the scene that
 * follows. StartAll builds the scene at a given stage number, and values put in stored_ beforehand
 * are what the start-up reads. Panels and time scale are checked apart because several controls
 * change one without the other. Scene changes show after a further frame, so tests run one before
 * asking for the scene's name.
 */
#include "stage_play/game_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/audio.h"
#include "platform/device.h"
#include "tests/stage_play/rules_scene.h"
#include "tests/stage_play/stage_fixture.h"

namespace {

using engine::RuntimePlatform;
using rules_scene::Build;
using rules_scene::EditingUi;
using GameManagerTest = stage_fixture::StageFixture;

bool Muted(GameManagerTest&, engine::Engine& e) {
  return e.Find("audiomanager")->FindComponent<engine::AudioSource>()->mute;
}

TEST_F(GameManagerTest, StartAppliesTheStoredSoundStateAndShowsTheStageNumber) {
  struct Case {
    int stored;  // -1: absent
    bool muted, on, off;
  };
  // Only the value 1 mutes. An absent value reads as 0, and a value outside both states, such as
  // 7, leaves the music on and the same icon showing as 0 does.
  for (Case k : {Case{-1, false, true, false}, Case{0, false, true, false},
                 Case{1, true, false, true}, Case{7, false, true, false}}) {
    SCOPED_TRACE(k.stored);
    // The store must be filled before StartAll, since the state is read during start-up; clearing
    // it keeps one row's value from reaching the next.
    stored_.clear();
    if (k.stored >= 0) stored_["SoundStateNumber"] = k.stored;
    StartAll(Build(), 12);
    EXPECT_EQ(1, Count("시작 사운드 상태 체크" + std::to_string(std::max(0, k.stored))));
    EXPECT_EQ(k.muted, Muted(*this, *engine_));
    EXPECT_EQ(k.on, Shown("SoundON"));
    EXPECT_EQ(k.off, Shown("SoundOFF"));
    EXPECT_EQ("12", Label("StageText"));
    EXPECT_TRUE(Shown("Next50"));
    EXPECT_EQ(engine::NeverSleep, engine::Screen::sleepTimeout());
    EXPECT_TRUE(Get<engine::AudioSource>("audiomanager").isPlaying());
  }
}

TEST_F(GameManagerTest, SoundButtonsSwitchTheMusicAndStoreTheState) {
  StartAll(Build(), 2);
  // The icon names the state being shown, so tapping SoundON mutes the music and swaps the icon
  // for SoundOFF.
  Tap("SoundON");
  EXPECT_TRUE(Muted(*this, *engine_));
  EXPECT_TRUE(Shown("SoundOFF"));
  EXPECT_FALSE(Shown("SoundON"));
  EXPECT_EQ(1, Stored("SoundStateNumber"));
  Tap("SoundOFF");
  EXPECT_FALSE(Muted(*this, *engine_));
  EXPECT_EQ(0, Stored("SoundStateNumber"));
  std::vector<std::string> want = {"사운드 켜기", " 사운드 상태 체크1", "사운드 끄기",
                                   " 사운드 상태 체크0"};
  auto lines = Logged();
  // Start-up writes lines of its own, so just the last four are compared, two for each tap.
  EXPECT_EQ(want, std::vector<std::string>(lines.end() - 4, lines.end()));
}

TEST_F(GameManagerTest, SoundSwitchedOffCarriesIntoTheNextStage) {
  StartAll(Build(), 1);
  Tap("SoundON");
  Get<GameManager>("gamemanger").NextStage();
  // The new stage has its own music object; the mute reaches it through the stored value that its
  // start-up reads and logs.
  Frames(1);
  EXPECT_EQ("Stage2", SceneName());
  EXPECT_TRUE(Muted(*this, *engine_));
  EXPECT_TRUE(Shown("SoundOFF"));
  EXPECT_FALSE(Shown("SoundON"));
  EXPECT_EQ(1, Count("시작 사운드 상태 체크1"));
}

TEST_F(GameManagerTest, PauseAndContinueSetTheTimeScaleAndThePanelCoversTheStage) {
  StartAll(Build(), 3);
  Tap("PauseButton");
  EXPECT_TRUE(Shown("StopPannel"));
  EXPECT_EQ(0.0f, TimeScale());
  // The panel lies over the top bar: pressing where the help button is does nothing.
  Tap("HelpButton");
  EXPECT_FALSE(Shown("HelpPannel"));
  Tap("ContinueButton");
  EXPECT_FALSE(Shown("StopPannel"));
  EXPECT_EQ(1.0f, TimeScale());
}

// Time is 0 under the pause panel and 1 after Continue, and opening or closing the other panels
// must leave it at whichever value it had.
TEST_F(GameManagerTest, ConfirmationsAndHelpOpenAndCloseWithoutTouchingTime) {
  StartAll(Build(), 3);
  Tap("PauseButton");
  Tap("RestartAskButton");
  EXPECT_TRUE(Shown("YesNoRestartPanel"));
  Tap("RestartNoButton");
  EXPECT_FALSE(Shown("YesNoRestartPanel"));
  Tap("MenuAskButton");
  EXPECT_TRUE(Shown("YesNoMenupanel"));
  Tap("HomeNoButton");
  EXPECT_FALSE(Shown("YesNoMenupanel"));
  EXPECT_EQ(0.0f, TimeScale());
  Tap("ContinueButton");
  Tap("HelpButton");
  EXPECT_TRUE(Shown("HelpPannel"));
  Tap("HelpCloseButton");
  EXPECT_FALSE(Shown("HelpPannel"));
  EXPECT_EQ(1.0f, TimeScale());
}

TEST_F(GameManagerTest, BackKeyClosesOnePanelPerPressInOrderThenTogglesPause) {
  StartAll(Build(), 3, RuntimePlatform::Android);
  auto& gm = Get<GameManager>("gamemanger");
  // Three panels are open at once so that the order of closing shows: menu confirmation, then
  // restart confirmation, then help, one for each press.
  gm.HelpPannelBtn();
  gm.ReStartYesNoPanel();
  gm.MenuYesNoPanel();
  BackKey();
  EXPECT_FALSE(Shown("YesNoMenupanel"));
  EXPECT_TRUE(Shown("YesNoRestartPanel"));
  BackKey();
  EXPECT_FALSE(Shown("YesNoRestartPanel"));
  EXPECT_TRUE(Shown("HelpPannel"));
  BackKey();
  EXPECT_FALSE(Shown("HelpPannel"));
  EXPECT_FALSE(Shown("StopPannel"));
  // The fourth press opens the pause panel, and the stage runs on behind it.
  float before = Get<PlayerCtrl>("Player").GameTimer;
  BackKey();
  EXPECT_TRUE(Shown("StopPannel"));
  EXPECT_EQ(1.0f, TimeScale());
  Frames(5);
  EXPECT_LT(Get<PlayerCtrl>("Player").GameTimer, before);
  BackKey();
  EXPECT_FALSE(Shown("StopPannel"));
}

// The back key switches the panel's visibility and leaves the time scale alone. After a real pause
// the stage therefore stays at 0, however often the key is pressed, until Continue sets it to 1.
TEST_F(GameManagerTest, BackKeyAfterPauseLeavesTheStageFrozen) {
  StartAll(Build(), 3, RuntimePlatform::Android);
  Tap("PauseButton");
  BackKey();
  EXPECT_FALSE(Shown("StopPannel"));
  EXPECT_EQ(0.0f, TimeScale());
  BackKey();
  EXPECT_TRUE(Shown("StopPannel"));
  Tap("ContinueButton");
  EXPECT_EQ(1.0f, TimeScale());
}

TEST_F(GameManagerTest, BackKeyOpensThePauseOverTheClearPanelAndContinueThawsIt) {
  StartAll(Build(), 3, RuntimePlatform::Android);
  Get<PlayerCtrl>("Player").DownShiftClear();
  BackKey();
  EXPECT_TRUE(Shown("StopPannel"));
  EXPECT_TRUE(Shown("ClearPannel"));
  Tap("ContinueButton");
  // Continue sets the scale to 1 whatever had stopped time, here the clear, and does not hide the
  // clear panel.
  EXPECT_EQ(1.0f, TimeScale());
  EXPECT_TRUE(Shown("ClearPannel"));
}

TEST_F(GameManagerTest, BackKeyDoesNothingOffAndroid) {
  StartAll(Build(), 3, RuntimePlatform::Desktop);
  BackKey();
  EXPECT_FALSE(Shown("StopPannel"));
}

// Stage 49 leads on to 50 as usual, while 50 is the last stage and leads to the main scene
// instead.
TEST_F(GameManagerTest, NextStageOnFortyNineAndFifty) {
  StartAll(Build(), 49);
  Get<PlayerCtrl>("Player").DownShiftClear();
  Tap("Next50");
  Frames(1);
  EXPECT_EQ("Stage50", SceneName());
  EXPECT_EQ(1, Count("다음 스테이지"));
  Get<PlayerCtrl>("Player").DownShiftClear();
  Tap("Next50");
  // The request is made first; the control is hidden right after it.
  EXPECT_FALSE(Shown("Next50"));
  Frames(1);
  EXPECT_EQ("MainScenen", SceneName());
  // The clear's time scale of 0 outlives the scene change on this route.
  EXPECT_EQ(0.0f, TimeScale());
}

TEST_F(GameManagerTest, RestartReloadsTheStageAndHomeLeavesTheScaleAsItWas) {
  StartAll(Build(), 8);
  Get<PlayerCtrl>("Player").score = 100;
  Tap("PauseButton");
  Tap("RestartAskButton");
  Tap("RestartYesButton");
  Frames(1);
  EXPECT_EQ("Stage8", SceneName());
  // The score set above belongs to the old player object; the reload builds a new one that starts
  // from 0, with time running again.
  EXPECT_EQ(0, Get<PlayerCtrl>("Player").score);
  EXPECT_EQ(1.0f, TimeScale());
  // Four ways of stopping the stage, each with its own home button. All of them leave for the main
  // scene with the scale still at 0, unlike the restart.
  for (const char* ending : {"pause", "death", "time", "clear"}) {
    SCOPED_TRACE(ending);
    StartAll(Build(), 8);
    auto& gm = Get<GameManager>("gamemanger");
    std::string home = "DeadHomeButton";
    if (std::string(ending) == "pause") {
      gm.STopBtn();
      gm.MenuYesNoPanel();
      home = "HomeYesButton";
    } else if (std::string(ending) == "death") {
      Find("DeadPlatformPannel")->SetActive(true);
      engine::Time::SetTimeScale(0.0f);
    } else if (std::string(ending) == "time") {
      gm.GameOver();
      home = "EndHomeButton";
    } else {
      Get<PlayerCtrl>("Player").DownShiftClear();
      home = "ClearHomeButton";
    }
    Tap(home);
    EXPECT_EQ(1, Count("게임 종료"));
    Frames(1);
    EXPECT_EQ("MainScenen", SceneName());
    EXPECT_EQ(0.0f, TimeScale());
  }
}

TEST_F(GameManagerTest, MissingReferencesEndTheSetUpWhereTheyAreFirstUsed) {
  // No next-stage control: the sound state is never read.
  StartAll(EditingUi([](game::StageUi& ui) { ui.gameManager->Next50 = nullptr; }), 3);
  EXPECT_EQ(0, Count("시작 사운드 상태 체크0"));
  ASSERT_EQ(1u, Logged(engine::LogLevel::Error).size());
  EXPECT_EQ("", Label("StageText"));
  // No music: the state is logged, then the icons and the stage label stay as the scene made them.
  StartAll(EditingUi([](game::StageUi& ui) { ui.gameManager->audiomanager = nullptr; }), 3);
  EXPECT_EQ(1, Count("시작 사운드 상태 체크0"));
  EXPECT_EQ("", Label("StageText"));
  // A state that is neither on nor off never reaches the music, so a missing one does no harm.
  stored_ = {{"SoundStateNumber", 4}};
  StartAll(EditingUi([](game::StageUi& ui) { ui.gameManager->audiomanager = nullptr; }), 3);
  EXPECT_EQ("3", Label("StageText"));
  EXPECT_TRUE(Logged(engine::LogLevel::Error).empty());
}

}  // namespace
