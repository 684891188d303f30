/*
 * Tests the stage rules kept by PlayerCtrl: the countdown, pickups, death, and what a clear writes
 * to the store. With changes the rules scene or the player's fields before the start; StartAll
 * then loads the scene as a given stage number and runs the first frame. From there a test runs
 * frames so that contacts and the clock do their work, or calls DownShiftClear directly. Values
 * meant to be in the store beforehand go into stored_ before StartAll.
 */
#include "stage_play/player_ctrl.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/culture.h"
#include "platform/physics3d.h"
#include "stage_play/game_manager.h"
#include "stage_play/star_ctrl.h"
#include "tests/stage_play/rules_scene.h"
#include "tests/stage_play/stage_fixture.h"

namespace {

using rules_scene::Build;
using rules_scene::Thing;
using rules_scene::With;
using PlayerCtrlTest = stage_fixture::StageFixture;

TEST_F(PlayerCtrlTest, CountdownIsTwentySecondsPerStageNumber) {
  for (int n : {1, 3, 50}) {
    SCOPED_TRACE(n);
    StartAll(Build(), n);
    auto& rules = Get<PlayerCtrl>("Player");
    EXPECT_EQ(n, rules.Stagenumbering);
    // The first frame step has already taken one frame off.
    EXPECT_FLOAT_EQ(20.0f * n - 1.0f / 60, rules.GameTimer);
    EXPECT_EQ(engine::Culture::FormatF1(rules.GameTimer), Label("GameTimerText"));
    EXPECT_EQ(1.0f, TimeScale());
  }
}

TEST_F(PlayerCtrlTest, CountdownStandsWhileFrozen) {
  StartAll(Build(), 3);
  Frames(30);
  // Stage 3 starts at 60; 31 frames, the first included, leave 60 - 31/60 = 59.483, shown as 59.5.
  EXPECT_EQ("59.5", Label("GameTimerText"));
  Tap("PauseButton");
  // Read after the tap, so that frames run by the tap itself do not count. A further 60 would
  // lower the label by a full second if the clock still ran.
  std::string frozen = Label("GameTimerText");
  Frames(60);
  EXPECT_EQ(frozen, Label("GameTimerText"));
  EXPECT_EQ(0.0f, TimeScale());
}

TEST_F(PlayerCtrlTest, TimeOutOpensTheTimeOverPanelInTheSameFrameAndKeepsFreezing) {
  StartAll(Build(), 1);
  auto& rules = Get<PlayerCtrl>("Player");
  // Less than one frame's 1/60, so the next step takes it below zero, to about -0.007.
  rules.GameTimer = 0.01f;
  Frames(1);
  EXPECT_LE(rules.GameTimer, 0.0f);
  EXPECT_EQ(engine::Culture::FormatF1(rules.GameTimer), Label("GameTimerText"));
  EXPECT_TRUE(Shown("EndPannel"));
  EXPECT_EQ(0.0f, TimeScale());
  // Continue (reached through the back key's pause panel) thaws only until the next frame step.
  Get<GameManager>("gamemanger").Continue();
  EXPECT_EQ(1.0f, TimeScale());
  Frames(1);
  EXPECT_EQ(0.0f, TimeScale());
  EXPECT_FALSE(HasKey("StageSwich1"));
}

TEST_F(PlayerCtrlTest, BestScoreIsStoredOnlyWhenStrictlyHigher) {
  struct Case {
    int stored, score;
    bool stores;
  };
  // An equal score is not stored and writes no line; the panel and the freeze come in all three
  // cases.
  for (Case k : {Case{100, 100, false}, Case{100, 101, true}, Case{150, 50, false}}) {
    SCOPED_TRACE(k.score);
    stored_ = {{"StagePoint3", k.stored}};
    StartAll(Build(), 3);
    auto& rules = Get<PlayerCtrl>("Player");
    rules.score = k.score;
    rules.DownShiftClear();
    std::string line = "스테이지 클리어 포인트는?" + std::to_string(k.score);
    EXPECT_EQ(k.stores ? k.score : k.stored, Stored("StagePoint3"));
    EXPECT_EQ(k.stores ? 1 : 0, Count(line));
    EXPECT_TRUE(Shown("ClearPannel"));
    EXPECT_EQ(0.0f, TimeScale());
  }
}

// An absent best counts as 0, and a score of 0 is not higher than that, so the key is never
// written. The cleared flag does not depend on points.
TEST_F(PlayerCtrlTest, FirstClearWithNoPointsLeavesTheBestAbsentAndSetsTheFlag) {
  StartAll(Build(), 7);
  Get<PlayerCtrl>("Player").DownShiftClear();
  EXPECT_FALSE(HasKey("StagePoint7"));
  EXPECT_EQ(1, Stored("StageSwich7"));
}

TEST_F(PlayerCtrlTest, OnlyTheFirstClearOfStageOneOrTwoLogsOne) {
  struct Case {
    int stage, flagBefore, ones;
  };
  for (Case k : {Case{1, 0, 1}, Case{2, 0, 1}, Case{3, 0, 0}, Case{1, 1, 0}, Case{2, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << k.stage << " " << k.flagBefore);
    stored_ = {{"StageSwich" + std::to_string(k.stage), k.flagBefore}};
    StartAll(Build(), k.stage);
    Get<PlayerCtrl>("Player").DownShiftClear();
    EXPECT_EQ(k.ones, Count("1"));
    EXPECT_EQ(1, Stored("StageSwich" + std::to_string(k.stage)));
  }
}

TEST_F(PlayerCtrlTest, EveryClearWritesAllFiftyFlagsBackUnchangedButTheStagesOwn) {
  stored_ = {{"StageSwich7", 2}, {"StageSwich3", 0}};
  // A flag key that is absent takes the scene's value of its field.
  StartAll(With([](engine::Scene&, PlayerCtrl& p) { p.StageSwich[9] = 5; }), 3);
  Get<PlayerCtrl>("Player").DownShiftClear();
  for (int n = 1; n <= 50; ++n) {
    SCOPED_TRACE(n);
    // StageSwich counts from 0, so element 9 belongs to stage 10 and its 5 is written out there.
    // Stage 3's own flag becomes 1, the stored 2 of stage 7 is kept, and the rest are written as
    // 0.
    int want = n == 3 ? 1 : n == 7 ? 2 : n == 10 ? 5 : 0;
    EXPECT_EQ(want, Stored("StageSwich" + std::to_string(n)));
  }
  // Cleared again: nothing new, the same fifty keys.
  Get<PlayerCtrl>("Player").DownShiftClear();
  EXPECT_EQ(1, Stored("StageSwich3"));
  EXPECT_EQ(2, Stored("StageSwich7"));
}

TEST_F(PlayerCtrlTest, ClearOutsideTheStagesStoresNoProgressButWritesTheFlags) {
  std::map<int, stage_fixture::Builder> at;
  at[51] = Build();
  Start(at, 51);
  auto& rules = Get<PlayerCtrl>("Player");
  // High enough to be a new best, so the missing key is due to the stage number alone.
  rules.score = 150;
  rules.DownShiftClear();
  for (int n = 1; n <= 50; ++n) EXPECT_EQ(0, Stored("StageSwich" + std::to_string(n)));
  EXPECT_FALSE(HasKey("StagePoint51"));
  EXPECT_EQ(0, Count("스테이지 클리어 포인트는?150"));
}

TEST_F(PlayerCtrlTest, StarsByCollisionCountButOnlyMoneyRefreshesThePickupLabel) {
  StartAll(With([](engine::Scene& s, PlayerCtrl&) {
             for (int i = 0; i < 3; ++i) {
               Thing(s, "Star" + std::to_string(i), "Star", {-0.5f + 0.5f * i, 0.5f});
             }
             Thing(s, "Coin", "Money", {10, 10});
           }),
           3);
  Frames(2);
  auto& rules = Get<PlayerCtrl>("Player");
  EXPECT_EQ(150, rules.score);
  EXPECT_EQ("150", Label("scoreText"));
  // Each star adds 50 points and 1 to PlatformCount, but the label still says 0: it is redrawn
  // when Money is taken. The coin then adds 5, and 3 + 5 = 8 appears.
  EXPECT_EQ(3, rules.PlatformCount);
  EXPECT_EQ("0", Label("StagePlatformCountText"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(nullptr, Find("Star" + std::to_string(i)));
  // A moved transform moves its collider: the coin now touches the player.
  Find("Coin")->transform().SetPosition({0.0f, -0.5f, 0.0f});
  Frames(2);
  EXPECT_EQ(8, rules.PlatformCount);
  EXPECT_EQ("8", Label("StagePlatformCountText"));
  EXPECT_EQ(nullptr, Find("Coin"));
}

TEST_F(PlayerCtrlTest, StarByTriggerAddsPointsOnlyAndRemovesItself) {
  StartAll(With([](engine::Scene& s, PlayerCtrl&) {
             Thing(s, "Star", "Star", {0.3f, 0.3f}, true).AddComponent<StarCtrl>();
           }),
           3);
  auto& rules = Get<PlayerCtrl>("Player");
  // The fixed step that finds the star comes before the frame step that shows the score.
  Frames(1);
  EXPECT_EQ(50, rules.score);
  EXPECT_EQ("50", Label("scoreText"));
  EXPECT_EQ(0, rules.PlatformCount);
  EXPECT_EQ(nullptr, Find("Star"));
}

TEST_F(PlayerCtrlTest, EnemyFreezesTheStageBehindTheDeathPanelAndStoresNothing) {
  StartAll(With([](engine::Scene& s, PlayerCtrl&) {
             Thing(s, "Spike", "Enemy", {0.0f, 0.6f});
           }),
           3);
  EXPECT_FALSE(Shown("DeadPlatformPannel"));
  Frames(1);
  EXPECT_TRUE(Shown("DeadPlatformPannel"));
  EXPECT_EQ(0.0f, TimeScale());
  // Not even the fifty flags are written, which a clear would do.
  EXPECT_TRUE(engine_->store().All().empty());
}

TEST_F(PlayerCtrlTest, GoalClearsTheStage) {
  StartAll(With([](engine::Scene& s, PlayerCtrl&) {
             Thing(s, "Goal", "End", {0.2f, 0.0f}, true);
           }),
           5);
  Frames(1);
  EXPECT_TRUE(Shown("ClearPannel"));
  EXPECT_EQ(1, Stored("StageSwich5"));
}

TEST_F(PlayerCtrlTest, YellJumpPushesTheThreeDimensionalBodyUp) {
  for (bool has3d : {true, false}) {
    SCOPED_TRACE(has3d);
    StartAll(With(
                 [](engine::Scene& s, PlayerCtrl& p) {
                   p.m_fForce = 7.0f;
                   Thing(s, "Spring", "YellJump", {0.0f, 0.2f}, true);
                 },
                 has3d),
             3);
    Frames(1);
    // The line is logged with or without a 3D body, so it must come before the body is used; the
    // missing body then ends the handler as one logged error.
    EXPECT_EQ(1, Count("터치되었나요"));
    if (has3d) {
      EXPECT_FLOAT_EQ(7.0f, Get<engine::Rigidbody>("Player").velocity.y);
      EXPECT_TRUE(Logged(engine::LogLevel::Error).empty());
    } else {
      ASSERT_EQ(1u, Logged(engine::LogLevel::Error).size());
      EXPECT_NE(std::string::npos,
                Logged(engine::LogLevel::Error)[0].find("NullReferenceException"));
    }
  }
}

TEST_F(PlayerCtrlTest, MissingLabelsStopTheFrameStepWhereTheyAreFirstUsed) {
  // No score label: the countdown never moves.
  StartAll(With([](engine::Scene&, PlayerCtrl& p) { p.scoreText = nullptr; }), 2);
  Frames(10);
  // Stage 2 starts at 20 * 2 = 40 and not even the first frame is taken off, so the score label is
  // used before the countdown is lowered.
  EXPECT_FLOAT_EQ(40.0f, Get<PlayerCtrl>("Player").GameTimer);
  // No countdown label: the countdown falls but nothing times out.
  StartAll(With([](engine::Scene&, PlayerCtrl& p) { p.GameTimerText = nullptr; }), 1);
  Get<PlayerCtrl>("Player").GameTimer = 0.01f;
  Frames(3);
  EXPECT_LT(Get<PlayerCtrl>("Player").GameTimer, 0.0f);
  // The step lowers the countdown, then stops at its missing label, so the check for time out
  // after it is not reached.
  EXPECT_FALSE(Shown("EndPannel"));
  EXPECT_EQ(1.0f, TimeScale());
}

TEST_F(PlayerCtrlTest, MissingClearPanelStoresNothing) {
  StartAll(With([](engine::Scene&, PlayerCtrl& p) { p.ClearPannel = nullptr; }), 3);
  auto& rules = Get<PlayerCtrl>("Player");
  rules.score = 100;
  // Called directly, so the exception reaches the test. The panel is used before anything is
  // stored or frozen: with a score of 100 due to be saved, the store stays empty and time runs on.
  EXPECT_THROW(rules.DownShiftClear(), engine::NullReferenceException);
  EXPECT_TRUE(engine_->store().All().empty());
  EXPECT_EQ(1.0f, TimeScale());
}

}  // namespace
