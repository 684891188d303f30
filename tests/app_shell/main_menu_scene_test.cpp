// The built main menu and consent scene: what the scripts need is there, named as the scripts'
// fields, and every button can be pressed where it shows.
#include <gtest/gtest.h>

#include "platform/animation.h"
#include "tests/app_shell/menu_game.h"

namespace {

using menu_test::MenuGame;
using menu_test::MenuSetup;

// Every shown, bound button of a screen is the topmost element under its own centre.
void ExpectButtonsReachable(MenuGame& g, const std::string& screen) {
  auto& events = g.eng().GetModule<engine::EventSystem>();
  const engine::Transform& root = g.Obj(screen).transform();
  int checked = 0;
  for (engine::GameObject* o : events.DrawOrder()) {
    auto* b = o->FindComponent<engine::Button>();
    if (!b || b->onClick.empty() || !o->activeInHierarchy()) continue;
    if (!o->transform().IsChildOf(root)) continue;
    if (o->name().rfind("stageBtn", 0) == 0 && !b->interactable) continue;  // locked stages
    auto c = static_cast<engine::RectTransform&>(o->transform()).WorldBounds().center();
    engine::GameObject* hit = events.Raycast(c);
    while (hit && !hit->FindComponent<engine::Button>()) {
      auto* p = hit->transform().parent();
      hit = p ? &p->gameObject() : nullptr;
    }
    EXPECT_EQ(hit, o) << screen << ": " << o->name() << " is covered by "
                      << (hit ? hit->name() : "nothing");
    EXPECT_GE(c.y, 0);
    EXPECT_LE(c.y, 1760) << o->name() << " lies under the banner";
    ++checked;
  }
  EXPECT_GT(checked, 0) << screen;
}

TEST(MainMenuSceneTest, EveryButtonCanBePressedOnItsScreen) {
  MenuGame g(MenuSetup().Keys({{"StageSwich1", 1}, {"StageSwich2", 1}, {"StageSwich3", 1}}));
  g.LoadMenu();
  ExpectButtonsReachable(g, "Canvas");
  for (const char* panel :
       {"SettingPanel", "MainQuitPannel", "RewardPannel1", "RewardPannel2", "RewardNonePannel"}) {
    g.Show(panel);
    ExpectButtonsReachable(g, panel);
    g.Show(panel, false);
  }
  g.Show("SettingPanel");
  for (const char* sub : {"MainSettingOff", "HelpPannel"}) {
    g.Show(sub);
    ExpectButtonsReachable(g, sub);
    g.Show(sub, false);
  }
  g.Show("MainSoundOn", false);
  g.Show("MainSoundOff");
  ExpectButtonsReachable(g, "SettingPanel");

  // The panel shown last lies on top: on Android the back key opens the quit dialog over a
  // reward panel or the no-ad panel, and its buttons take the presses.
  for (const char* panel : {"RewardPannel1", "RewardPannel2", "RewardNonePannel"}) {
    SCOPED_TRACE(panel);
    MenuGame android(MenuSetup().Android());
    android.LoadMenu();
    android.Show(panel);
    android.Back();
    ASSERT_TRUE(android.Shown("MainQuitPannel"));
    ASSERT_TRUE(android.Shown(panel));
    ExpectButtonsReachable(android, "MainQuitPannel");
    android.Tap("MainQuitPannelOk");
    EXPECT_TRUE(android.eng().quit_requested());
  }
}

TEST(MainMenuSceneTest, ObjectsTheScriptsAndTheLabelsNeed) {
  MenuGame g;
  g.LoadMenu();
  for (const char* label :
       {"GameTitleText", "MainSettingsText", "ReviewsText", "HelpsText", "TermsofservicesText",
        "privacypolicyText", "GameEndText", "SoundONText", "SoundOFFText", "LanguageNameText",
        "LanguageChoiceText", "LanguageyesnoText"}) {
    EXPECT_NE(g.Text(label), "") << label;  // filled in the device's language
  }
  EXPECT_FALSE(g.Shown("MainLocalPannel"));
  EXPECT_FALSE(g.Shown("MainLocalYesNoPannel"));
  for (int n = 1; n <= 50; ++n) {
    std::string num = std::to_string(n);
    auto& btn = g.Obj("stageBtn" + num);
    EXPECT_TRUE(btn.FindComponent<engine::Outline>()) << n;
    EXPECT_TRUE(btn.FindComponent<engine::Animation>()) << n;
    EXPECT_TRUE(g.Get<engine::Button>("stageBtn" + num).IsBoundTo("StageBtn" + num)) << n;
    if (n >= 2) {
      EXPECT_TRUE(g.eng().Find("stagelock" + num)) << n;
    }
  }
  EXPECT_FALSE(g.eng().Find("stagelock1"));
  for (int i = 1; i <= 150; ++i) EXPECT_TRUE(g.eng().Find("StagrImg" + std::to_string(i))) << i;
  for (const char* name : {"AD", "mainmanager", "googleadsmanager", "admobadrewardmanger",
                           "StageManager", "StarPoint"}) {
    EXPECT_TRUE(g.eng().Find(name)) << name;
  }
}

TEST(MainMenuSceneTest, ConsentScreenButtonsCanBePressed) {
  MenuGame g;
  g.Load(0);
  ExpectButtonsReachable(g, "Canvas");
}

}  // namespace
