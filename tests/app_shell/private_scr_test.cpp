// The consent gate of the consent scene, through the real scene and the event system.
#include "app_shell/private_scr.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/app_shell/menu_game.h"

namespace {

using engine::SystemLanguage;
using menu_test::MenuGame;
using menu_test::MenuSetup;
using Lines = std::vector<std::string>;

// Any non-zero value counts as consent; only Korean devices log the missing consent.
TEST(PrivateScrTest, StoredConsentPassesAtOnce) {
  struct Case {
    std::optional<int> stored;
    SystemLanguage language;
    bool passes;
    Lines log;
  };
  const Case cases[] = {
      {std::nullopt, SystemLanguage::Korean, false, {"동의하지 않았습니다"}},
      {std::nullopt, SystemLanguage::English, false, {}},
      {0, SystemLanguage::Korean, false, {"동의하지 않았습니다"}},
      {1, SystemLanguage::Korean, true, {"동의를 했습니다."}},
      {2, SystemLanguage::English, true, {"동의를 했습니다."}},
      {-1, SystemLanguage::Unknown, true, {"동의를 했습니다."}},
  };
  for (const Case& c : cases) {
    MenuSetup setup;
    setup.language = c.language;
    if (c.stored) setup.store["AgreeSceneCheck"] = *c.stored;
    MenuGame g(setup);
    g.Load(0);
    EXPECT_EQ(g.Lines(), c.log) << c.stored.value_or(99);
    // The screen set-up comes in both cases.
    EXPECT_EQ(g.eng().screen().width, 1080);
    EXPECT_EQ(g.eng().screen().height, 1920);
    EXPECT_TRUE(g.eng().screen().full_screen);
    EXPECT_EQ(g.eng().screen().sleep_timeout, engine::NeverSleep);
    g.Frames(3);
    EXPECT_EQ(g.Scene(), c.passes ? "MainScenen" : "Consent");
    EXPECT_EQ(g.store().GetInt("AgreeSceneCheck", 99), c.stored.value_or(99));
  }
}

// The gate passes in the first frame with both marks shown, whichever was ticked first; a mark
// ticked and unticked does not count.
TEST(PrivateScrTest, BothMarksInEitherOrder) {
  const std::vector<Lines> orders = {
      {"agreeBtn1", "agreeBtn2"},
      {"agreeBtn2", "agreeBtn1"},
      {"agreeBtn1", "agreeBtn1", "agreeBtn2", "agreeBtn1"},
  };
  for (const Lines& taps : orders) {
    MenuGame g;
    g.Load(0);
    EXPECT_FALSE(g.Shown("agree1"));
    EXPECT_FALSE(g.Shown("agree2"));
    for (size_t i = 0; i + 1 < taps.size(); ++i) {
      g.Tap(taps[i]);
      EXPECT_EQ(g.Scene(), "Consent");
      EXPECT_FALSE(g.store().HasKey("AgreeSceneCheck"));
    }
    g.Tap(taps.back());  // its release frame is the first with both marks shown
    EXPECT_EQ(g.store().GetInt("AgreeSceneCheck"), 1);
    EXPECT_EQ(g.Lines(), (Lines{"동의완료 다음 씬 넘어가기", "동의가 저장되었습니다"}));
    g.Frames(1);
    EXPECT_EQ(g.Scene(), "MainScenen");
  }
}

TEST(PrivateScrTest, FirstMarkTickedAndUntickedThenSecondStaysClosed) {
  MenuGame g;
  g.Load(0);
  g.Tap("agreeBtn1");
  g.Tap("agreeBtn1");
  g.Tap("agreeBtn2");
  g.Frames(5);
  EXPECT_EQ(g.Scene(), "Consent");
  EXPECT_TRUE(g.Shown("agree2"));
  EXPECT_FALSE(g.Shown("agree1"));
  EXPECT_TRUE(g.Lines().empty());
}

}  // namespace
