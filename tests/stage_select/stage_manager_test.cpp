// The stage-select screen in the real main menu, built from the progress keys, and its buttons.
#include "stage_select/stage_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>

#include "advertising/admob_top.h"
#include "platform/animation.h"
#include "tests/app_shell/menu_game.h"

namespace {

using menu_test::MenuGame;
using menu_test::MenuSetup;

// Builds the progress keys for stages first to last, both included: Cleared(1, 2) gives
// StageSwich1 and StageSwich2, each set to value. Stages outside the range get no key at all.
std::map<std::string, int> Cleared(int first, int last, int value = 1) {
  std::map<std::string, int> keys;
  for (int n = first; n <= last; ++n) keys["StageSwich" + std::to_string(n)] = value;
  return keys;
}

// The real main menu, changed after it is built and before it starts.
void PatchMenu(MenuGame& g, std::function<void(engine::Engine&)> patch) {
  // The patch looks up objects of the menu, so it is chained behind the scene's own build step
  // instead of being run here. Call this before LoadMenu, since only a later build goes through
  // the wrapped step.
  auto scenes = game::BuildList::Scenes();
  auto build = scenes[game::kMainMenuIndex].build;
  // Both functions are captured by value, because the step runs when the menu loads, after this
  // function's locals are gone.
  scenes[game::kMainMenuIndex].build = [build, patch](engine::Scene& s) {
    build(s);
    patch(s.engine());
  };
  g.eng().SetBuildList(std::move(scenes));
}

// What the screen shows for each of the 50 buttons, against the current stage k.
void ExpectCurrentStage(MenuGame& g, int k, const std::string& what) {
  // With k = 3, buttons 1 to 3 can be pressed, only button 3 has the wide outline and the running
  // animation, and locks 4 to 50 show.
  for (int n = 1; n <= 50; ++n) {
    std::string num = std::to_string(n);
    auto& btn = g.Obj("stageBtn" + num);
    glm::vec2 outline = btn.FindComponent<engine::Outline>()->effectDistance;
    EXPECT_EQ(outline, n == k ? glm::vec2(10, -10) : glm::vec2(1, -1)) << what << " " << n;
    EXPECT_EQ(btn.FindComponent<engine::Animation>()->isPlaying(), n == k) << what << " " << n;
    EXPECT_EQ(g.Interactable("stageBtn" + num), n <= k) << what << " " << n;
    if (n >= 2) {
      EXPECT_EQ(g.Shown("stagelock" + num), n > k) << what << " " << n;
    }
  }
}

// The current stage in these cases is the first one whose flag is not 1, or stage 50 when every
// flag is 1. Flags after that first one do not count, so stage 50 cleared alone still leaves stage
// 1 current.
TEST(StageManagerTest, CurrentStageFromTheClearedFlags) {
  struct Case {
    std::string what;
    std::map<std::string, int> store;
    int current;
  };
  auto gap = Cleared(1, 1);
  gap["StageSwich3"] = 1;
  // Flag 5 holds 2, which does not count as cleared, so stage 5 is current even though 6 and 7 are
  // set to 1.
  auto two = Cleared(1, 4);
  two["StageSwich5"] = 2;
  two["StageSwich6"] = 1;
  two["StageSwich7"] = 1;
  const Case cases[] = {
      {"no progress", {}, 1},
      {"stages 1 and 2", Cleared(1, 2), 3},
      {"stages 1 to 49", Cleared(1, 49), 50},
      {"all 50", Cleared(1, 50), 50},
      {"only stage 50", Cleared(50, 50), 1},
      {"a gap", gap, 2},
      {"a flag of 2", two, 5},
  };
  for (const Case& c : cases) {
    MenuGame g(MenuSetup().Keys(c.store));
    g.LoadMenu();
    ExpectCurrentStage(g, c.current, c.what);
  }
}

// A first flag other than 0 and 1 leaves buttons and locks as the scene built them; the stars
// and the total are still set.
TEST(StageManagerTest, NoCurrentStageWhenTheFirstFlagIsNeitherZeroNorOne) {
  // Stages 2 to 5 are set as cleared, so a search that merely skipped the odd first flag would
  // arrive at stage 6 and mark it.
  for (int first : {2, -1}) {
    auto store = Cleared(2, 5);
    store["StageSwich1"] = first;
    store["StagePoint2"] = 100;
    MenuGame g(MenuSetup().Keys(store));
    g.LoadMenu();
    for (int n = 1; n <= 50; ++n) {
      std::string num = std::to_string(n);
      auto& btn = g.Obj("stageBtn" + num);
      EXPECT_EQ(btn.FindComponent<engine::Outline>()->effectDistance, glm::vec2(1, -1));
      EXPECT_FALSE(btn.FindComponent<engine::Animation>()->isPlaying());
      EXPECT_TRUE(g.Interactable("stageBtn" + num));
      if (n >= 2) {
        EXPECT_TRUE(g.Shown("stagelock" + num));
      }
    }
    // The only score is 100, and 100 / 50 = 2. StagrImg5 is the second of stage 2's images, 4 to
    // 6.
    EXPECT_EQ(g.Text("StarPoint"), "2");
    EXPECT_TRUE(g.Shown("StagrImg5"));
  }
}

// Stage n owns images 3n - 2 to 3n, so stage 7 has 19, 20 and 21. Stars show for exactly 50, 100
// and 150; 75 and 200 show none rather than counting as the step below.
TEST(StageManagerTest, StarImagesFromTheBestScore) {
  struct Case {
    int best;
    bool first, second, third;
  };
  // The scene starts with the first image shown and the other two hidden.
  const Case cases[] = {{0, false, false, false},  {50, true, false, false},
                        {75, false, false, false}, {100, true, true, false},
                        {150, true, true, true},   {200, false, false, false},
                        {-50, false, false, false}};
  for (const Case& c : cases) {
    MenuGame g(MenuSetup().Keys({{"StagePoint7", c.best}}));
    g.LoadMenu();
    EXPECT_EQ(g.Shown("StagrImg19"), c.first) << c.best;
    EXPECT_EQ(g.Shown("StagrImg20"), c.second) << c.best;
    EXPECT_EQ(g.Shown("StagrImg21"), c.third) << c.best;
  }
}

// 50 and 100 leave the remaining images as the scene had them.
TEST(StageManagerTest, FiftyAndHundredLeaveTheOtherImagesAlone) {
  // Images 2 and 3 are the stars stage 1 lacks at 50, and image 6 is the one stage 2 lacks at 100.
  // They are switched on first, because an image hidden from the start could not tell being left
  // alone from being switched off.
  MenuGame g(MenuSetup().Keys({{"StagePoint1", 50}, {"StagePoint2", 100}}));
  PatchMenu(g, [](engine::Engine& e) {
    for (const char* name : {"StagrImg2", "StagrImg3", "StagrImg6"}) e.Find(name)->SetActive(true);
  });
  g.LoadMenu();
  EXPECT_TRUE(g.Shown("StagrImg1"));
  EXPECT_TRUE(g.Shown("StagrImg2"));
  EXPECT_TRUE(g.Shown("StagrImg3"));
  EXPECT_TRUE(g.Shown("StagrImg6"));
}

// The scores are added first and the sum is then divided, dropping the fraction toward zero: 4000
// + 325 = 4325 gives 86, and -100 + 25 = -75 gives -1. Dividing each score before adding would
// give -2 there.
TEST(StageManagerTest, StarTotalIsTheSumDividedByFifty) {
  struct Case {
    std::map<std::string, int> store;
    std::string shown;
  };
  std::map<std::string, int> full;
  for (int n = 1; n <= 50; ++n) full["StagePoint" + std::to_string(n)] = 150;
  const Case cases[] = {
      {{}, "0"},
      {{{"StagePoint1", 49}}, "0"},
      {{{"StagePoint1", 99}}, "1"},
      {{{"StagePoint1", 4000}, {"StagePoint9", 325}}, "86"},
      {{{"StagePoint1", 200}}, "4"},  // counted although the stage shows no star
      {{{"StagePoint1", -100}, {"StagePoint2", 25}}, "-1"},
      {full, "150"},
      // A 32-bit sum wraps: INT_MAX + 1 is INT_MIN.
      {{{"StagePoint1", INT_MAX}, {"StagePoint2", 1}}, std::to_string(INT_MIN / 50)},
  };
  for (const Case& c : cases) {
    MenuGame g(MenuSetup().Keys(c.store));
    g.LoadMenu();
    EXPECT_EQ(g.Text("StarPoint"), c.shown);
  }
}

// The sum is stored before the text is written, so StarPointSum still reaches 150. The null
// reference then ends the work before the images, which is why StagrImg2 stays hidden although a
// score of 150 would show it.
TEST(StageManagerTest, MissingStarPointStopsBeforeTheImages) {
  MenuGame g(MenuSetup().Keys({{"StagePoint1", 150}}));
  PatchMenu(g, [](engine::Engine& e) {
    e.Find("StageManager")->GetComponent<StageManager>()->StarPoint = {};
  });
  g.LoadMenu();
  EXPECT_EQ(g.Get<StageManager>("StageManager").StarPointSum, 150);
  EXPECT_FALSE(g.Shown("StagrImg2"));  // images untouched
  auto errors = g.Lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("NullReferenceException"), std::string::npos);
}

// The handlers are called by name because, with no progress stored, stage 1's button is the only
// one that can be pressed. The menu is loaded again after each stage so that the next handler has
// a StageManager to run on.
TEST(StageManagerTest, EachButtonLoadsItsOwnStage) {
  MenuGame g;
  g.LoadMenu();
  for (int n = 1; n <= 50; ++n) {
    EXPECT_TRUE(g.Get<StageManager>("StageManager").CallHandler("StageBtn" + std::to_string(n)));
    g.Frames(1);
    EXPECT_EQ(g.Scene(), "Stage" + std::to_string(n));
    g.LoadMenu();
  }
}

// Only the button keeps a locked stage shut. With no progress stage 1 is current, so a tap on
// button 9 does nothing, while the handler itself does not check progress and loads Stage9.
TEST(StageManagerTest, LockedStageButtonStillLoadsWhenItsHandlerRuns) {
  MenuGame g;
  g.LoadMenu();
  EXPECT_FALSE(g.Interactable("stageBtn9"));
  g.Tap("stageBtn9");  // not pressable: nothing
  EXPECT_EQ(g.Scene(), "MainScenen");
  g.Get<StageManager>("StageManager").CallHandler("StageBtn9");
  g.Frames(1);
  EXPECT_EQ(g.Scene(), "Stage9");
}

// Without the banner holder found as "AD" a press loads nothing and changes nothing.
TEST(StageManagerTest, NoBannerHolderLoadsNothing) {
  // The holder is lost in two ways: the whole AD object goes, or the object stays and only its
  // AdmobTop component goes. Both must end in the same single error.
  for (bool keepObject : {false, true}) {
    MenuGame g;
    g.LoadMenu();
    auto& ad = g.Obj("AD");
    if (keepObject) {
      engine::Destroy(*ad.GetComponent<AdmobTop>());
    } else {
      engine::DestroyImmediate(ad);
    }
    // A frame is run and the log cleared before the tap, so that the one error counted below comes
    // from the press and not from the removal.
    g.Frames(1);
    g.ClearLog();
    g.Tap("stageBtn1");
    g.Frames(1);
    EXPECT_EQ(g.Scene(), "MainScenen");
    auto errors = g.Lines(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NullReferenceException"), std::string::npos);
    g.Get<engine::Button>("stageBtn1");  // the screen is still there
  }
}

}  // namespace
