// The settings panel in the real main menu: the sound state, its panels and its links.
#include "app_shell/main_setting.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/build_settings.h"
#include "tests/app_shell/menu_game.h"

namespace {

using menu_test::MenuGame;
using menu_test::MenuSetup;
using Lines = std::vector<std::string>;

// Works the settings panel of the built main menu through taps and checks which objects are shown,
// what is stored and what is logged. The stored SoundStateNumber is 0 for sound on and 1 for sound
// off, and each button is named for the state it shows, so tapping MainSoundOn turns the sound
// off. Buttons inside the panel can be tapped only after MainSetting has opened it. Each game has
// its own in-memory store, so no state passes from one to the next.
TEST(MainSettingTest, StartShowsTheStoredSoundState) {
  struct Case {
    std::optional<int> stored;
    bool onShown, offShown;
  };
  // The scene starts with MainSoundOn shown and MainSoundOff hidden; other values keep that.
  const Case cases[] = {
      {std::nullopt, true, false}, {0, true, false}, {1, false, true}, {2, true, false}};
  for (const Case& c : cases) {
    MenuSetup setup;
    // With no stored value the key is left out altogether, which keeps "never stored" apart from a
    // stored 0.
    if (c.stored) setup.store["SoundStateNumber"] = *c.stored;
    MenuGame g(setup);
    g.LoadMenu();
    EXPECT_EQ(g.Shown("MainSoundOn"), c.onShown) << c.stored.value_or(-1);
    EXPECT_EQ(g.Shown("MainSoundOff"), c.offShown) << c.stored.value_or(-1);
    // A missing key reads as 0, and an unknown value such as 2 is kept as it is.
    EXPECT_EQ(g.Get<MainSetting>("SettingsManager").SoundStateNumber, c.stored.value_or(0));
  }
}

TEST(MainSettingTest, SoundButtonsSwitchAndStoreTheState) {
  MenuGame g;
  g.LoadMenu();
  // Loading the menu logs lines of its own, which would break the exact comparison below.
  g.eng().log().Clear();  // only the sound lines matter here
  g.Tap("MainSetting");
  ASSERT_TRUE(g.Shown("SettingPanel"));
  g.Tap("MainSoundOn");  // sound off
  EXPECT_FALSE(g.Shown("MainSoundOn"));
  EXPECT_TRUE(g.Shown("MainSoundOff"));
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(g.store().GetInt("SoundStateNumber", -1), 1);
  // Called directly because the button is hidden by now and a tap could not reach it.
  g.Get<MainSetting>("SettingsManager").MainSoundOnBtn();  // again: same objects, stored again
  EXPECT_TRUE(g.Shown("MainSoundOff"));
  g.Tap("MainSoundOff");  // sound on
  EXPECT_TRUE(g.Shown("MainSoundOn"));
  EXPECT_FALSE(g.Shown("MainSoundOff"));
  EXPECT_EQ(g.store().GetInt("SoundStateNumber", -1), 0);
  EXPECT_EQ(g.Lines(),
            (Lines{"사운드를 OFF 했습니다", "사운드를 OFF 했습니다", "사운드를 ON 했습니다"}));

  // The store belongs to the engine and outlives the scene, so the rebuilt menu reads back the 0
  // written by the last tap.
  g.LoadMenu();  // the next start shows what was stored
  EXPECT_TRUE(g.Shown("MainSoundOn"));
}

TEST(MainSettingTest, PanelsOpenAndClose) {
  MenuGame g;
  g.LoadMenu();
  g.Tap("MainSetting");
  g.Tap("MainSettingOnBtn");
  EXPECT_TRUE(g.Shown("MainSettingOff"));
  g.Tap("MainSettingOffBtn");
  EXPECT_FALSE(g.Shown("MainSettingOff"));
  g.Tap("MainHelpLinkBtn");
  EXPECT_TRUE(g.Shown("HelpPannel"));
  g.Tap("MainHelpLinkBtnExit");
  EXPECT_FALSE(g.Shown("HelpPannel"));
  g.Tap("MainSettingExit");
  EXPECT_FALSE(g.Shown("SettingPanel"));
}

TEST(MainSettingTest, LinksOpenWithoutALogLine) {
  struct Case {
    const char* button;
    std::string_view link;
  };
  const Case cases[] = {
      {"MainfacebookBtn", game::BuildSettings::kSocialPageLink},
      {"MainYoutubeLinkBtn", game::BuildSettings::kVideoChannelLink},
      {"MainReviewBtn", game::BuildSettings::kStorePageLink},
      {"TermsofserviceBtn", game::BuildSettings::kTermsLink},
      {"PrivateSiteBtn", game::BuildSettings::kPrivacyLink},
  };
  // One game serves every link, so opening a link must also leave the panel open for the next
  // button.
  MenuGame g;
  g.LoadMenu();
  g.Tap("MainSetting");
  for (const Case& c : cases) {
    // Cleared on each pass, so the single platform line below can only come from this button.
    g.ClearLog();
    g.Tap(c.button);
    EXPECT_EQ(g.Lines(engine::LogLevel::Platform), Lines{"open link " + std::string(c.link)});
    // Reads the Info level, where the main menu's own link buttons do write a line.
    EXPECT_TRUE(g.Lines().empty());
  }
}

}  // namespace
