// The ordinary stage as the build makes it: what it holds, and that each one can be cleared
// with three stars through the on-screen controls alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ordinary_stage_builder.h"
#include "game/stage_kinds.h"
#include "game/stage_ui_builder.h"
#include "platform/rendering.h"
#include "stage_play/animation_ctr.h"
#include "stage_play/bg_scroll.h"
#include "stage_play/moneycountctr.h"
#include "stage_play/platform_ctr.h"
#include "stage_play/platform_script.h"
#include "stage_play/player_bounds.h"
#include "stage_play/player_ctrl.h"
#include "stage_play/player_move.h"
#include "stage_play/rotationscr.h"
#include "tests/stage_play/autopilot.h"
#include "tests/stage_play/stage_fixture.h"

namespace {

using OrdinaryStageTest = stage_fixture::StageFixture;

int Tagged(engine::Engine& e, const std::string& tag) {
  int n = 0;
  for (auto* g : e.Objects()) n += g->CompareTag(tag);
  return n;
}

// The size is fixed at 17: a label added without raising it does not compile, and one removed
// without lowering it leaves a null pointer that the loop below would pass on to Find.
const char* const kStageLabels[17] = {
    "stagenameText", "scorenameText",      "SoundOnText",      "SoundOffText",   "HelpText",
    "MenuText",      "StartagainnameText", "continuenameText", "GamegiveupText", "GameExitText",
    "ClearnameText", "nextstagenameText",  "FailednameText",   "RETRYText",      "HelpText1",
    "HelpText2",     "HelpinText"};

TEST_F(OrdinaryStageTest, StageHoldsWhatItsRulesAndControlsNeed) {
  StartAll(game::OrdinaryStageBuilder::Build, 1);
  // Stars are counted exactly because a full score is three of them at 50 points; ground, money
  // and enemies need only be present and may vary in number.
  EXPECT_EQ(3, Tagged(*engine_, "Star"));
  EXPECT_EQ(1, Tagged(*engine_, "End"));
  EXPECT_EQ(1, Tagged(*engine_, "Player"));
  EXPECT_GE(Tagged(*engine_, "Foor"), 1);
  EXPECT_GE(Tagged(*engine_, "Money"), 1);
  EXPECT_GE(Tagged(*engine_, "Enemy"), 1);
  EXPECT_TRUE(engine::Camera::main());
  EXPECT_TRUE(Find("Background")->FindComponent<BGScroll>());
  EXPECT_TRUE(Find("Background")->FindComponent<engine::MeshRenderer>());
  EXPECT_TRUE(Find("SpinningStar")->FindComponent<rotationscr>());
  // The small level components: the decoration's, the player's, the ledges' and the counter's.
  EXPECT_TRUE(Find("SpinningStar")->FindComponent<AnimationCtr>());
  EXPECT_TRUE(Find("Player")->FindComponent<PlayerMove>());
  EXPECT_TRUE(Find("Player")->FindComponent<PlayerBounds>());
  EXPECT_TRUE(Find("Player")->FindComponent<PlatformCtr>());
  EXPECT_TRUE(Find("MoneyLedgeRight")->FindComponent<PlatformScript>());
  EXPECT_EQ(1, Tagged(*engine_, "IdlePlatform"));
  auto* counter = Find("StagePlatformCountText")->FindComponent<moneycountctr>();
  ASSERT_TRUE(counter);
  // The counter has to point at a coin that is really in the scene, not merely have the component.
  EXPECT_EQ(Find("Money1"), counter->MoneyObj.get());
  for (const char* panel : {"StopPannel", "EndPannel", "YesNoRestartPanel", "YesNoMenupanel",
                            "HelpPannel", "ClearPannel", "DeadPlatformPannel"}) {
    EXPECT_FALSE(Shown(panel)) << panel;
  }
  for (const char* label : kStageLabels) {
    // Asserted, so that a missing label ends the test before its text is read.
    ASSERT_NE(nullptr, Find(label)) << label;
    EXPECT_NE("", Label(label)) << label;  // filled in the device's language
  }
  // The controls take the pointer: nothing lies over them.
  auto& events = engine_->GetModule<engine::EventSystem>();
  for (const char* control : {"MoveLeftButton", "MoveStopButton", "MoveRightButton"}) {
    // The cast is unchecked and relies on these controls carrying a RectTransform. A ray at the
    // centre of the control must return the control itself; a panel or label that takes the
    // pointer above it would be returned instead.
    auto& rt = static_cast<engine::RectTransform&>(Find(control)->transform());
    EXPECT_EQ(Find(control), events.Raycast(rt.WorldBounds().center())) << control;
  }
}

TEST_F(OrdinaryStageTest, LaterStagesHoldMoreEnemies) {
  StartAll(game::OrdinaryStageBuilder::Build, 1);
  // Kept as a plain number because the next StartAll puts another stage in place of this one.
  int first = Tagged(*engine_, "Enemy");
  StartAll(game::OrdinaryStageBuilder::Build, 50);
  EXPECT_GT(Tagged(*engine_, "Enemy"), first);
  EXPECT_EQ(3, Tagged(*engine_, "Star"));
}

TEST_F(OrdinaryStageTest, EveryOrdinaryStageCanBeClearedWithThreeStarsByTheControlsAlone) {
  for (int n = 1; n <= 50; ++n) {
    if (game::StageKinds::Of(n) != game::StageKind::Ordinary) continue;
    SCOPED_TRACE(n);
    StartAll(game::OrdinaryStageBuilder::Build, n);
    // Built anew for each stage, on the engine StartAll leaves behind. Its allowance is 20 * 60 -
    // 60 = 1140 frames, or 19 seconds, one less than stage 1 gives.
    autopilot::Autopilot pilot(*engine_);
    // Stage 1 gives 20 seconds; the climb must fit in them whatever the stage.
    ASSERT_TRUE(pilot.Play(20 * 60 - 60));
    // Exactly 150 is three stars at 50 each, so coins picked up on the way must not add to the
    // score. With no best stored beforehand, the same 150 is then saved.
    EXPECT_EQ(150, Get<PlayerCtrl>("Player").score);
    EXPECT_EQ(150, Stored("StagePoint" + std::to_string(n)));
    EXPECT_EQ(1, Stored("StageSwich" + std::to_string(n)));
    EXPECT_FALSE(Shown("DeadPlatformPannel"));
    EXPECT_FALSE(Shown("EndPannel"));
    // The whole climb shows between the controls and the top bar.
    glm::vec3 peak = engine::Camera::main()->WorldToScreenPoint({0.0f, pilot.highestTop, 0.0f});
    // Screen height grows upward, so the highest point reached must come out no higher than the
    // bar's lower edge.
    EXPECT_LE(peak.y, game::StageUiBuilder::kBarBottom);
  }
}

}  // namespace
