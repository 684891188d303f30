/*
 * Drives the language panel of the main menu and checks which panels are shown, what is stored and
 * what reaches the platform. A language button stores its number and shows the dialog; OK then
 * stores LanguageCheck and quits or relaunches, while No only hides the dialog. Click sends
 * pointer input through the engine, whereas CallHandler runs a handler by name and skips the
 * button. A menu must be built with Open or Run first, since the helpers work on the engine that
 * this creates.
 */
#include <gtest/gtest.h>

#include <string>

#include "local_fixture.h"
#include "localisation/main_local.h"
#include "platform/resources.h"

namespace {

using engine::LogLevel;
using engine::RuntimePlatform;
using engine::SystemLanguage;

class LanguagePanelTest : public LocalFixture {
 protected:
  void SetUp() override {
    LocalFixture::SetUp();
    // The menu reads rows up to 41, so 42 rows are the fewest that let its start step finish and
    // set the buttons.
    engine::Resources::Override("expp", MakeTable(42));
  }
  void Open(RuntimePlatform platform = RuntimePlatform::Desktop,
            std::map<std::string, int> stored = {}) {
    Run(Menu(), Device(SystemLanguage::English, platform), stored);
  }
  // A press and release at the centre of a shown object, one frame each, as a finger would.
  void Click(const std::string& name) {
    // The centre is taken now and copied into the press step, which runs later, inside RunFrame.
    // The object should be shown and uncovered, because the input carries only a position and not
    // the name.
    auto centre = static_cast<engine::RectTransform&>(Obj(name).transform()).WorldBounds().center();
    auto& vb = static_cast<engine::VirtualBackend&>(engine_->backend());
    vb.pending.push_back([centre](engine::InputState& in) {
      in.pointer = centre;
      in.MouseDown(0);
    });
    engine_->RunFrame();
    vb.pending.push_back([](engine::InputState& in) { in.MouseUp(0); });
    engine_->RunFrame();
  }
  bool Shown(const std::string& name) { return Obj(name).activeSelf(); }
};

TEST_F(LanguagePanelTest, PanelOpensAndCloses) {
  Open();
  Click("LANGUAGEPannelOpen");
  EXPECT_TRUE(Shown("MainLocalPannel"));
  EXPECT_FALSE(Shown("MainLocalYesNoPannel"));
  Click("LANGUAGEPannelExit");
  EXPECT_FALSE(Shown("MainLocalPannel"));
  // -999 is what Stored gives for a key that is not in the store, so opening and closing wrote no
  // language.
  EXPECT_EQ(Stored("LanguageStats"), -999);
}

TEST_F(LanguagePanelTest, LanguageButtonStoresAtOnceAndAsks) {
  Open();
  Click("LANGUAGEPannelOpen");
  Click("Laguagebuttn11");
  EXPECT_TRUE(Shown("MainLocalYesNoPannel"));
  EXPECT_TRUE(Shown("MainLocalPannel"));
  // The number is already in the store and in the script before the dialog is answered.
  EXPECT_EQ(Stored("LanguageStats"), 11);
  EXPECT_EQ(Script<MainLocal>().LanguageStats, 11);
  // Nothing shown changes until the menu starts again.
  EXPECT_EQ(TextOf("GameTitleText"), "en:24");
  // The buttons still mark English as the language in use, so the button just pressed stays
  // pressable.
  EXPECT_FALSE(Interactable(1));
  EXPECT_TRUE(Interactable(11));
}

TEST_F(LanguagePanelTest, EveryButtonStoresItsOwnNumberAndTheLastWins) {
  Open();
  for (int n = 1; n <= 30; ++n) {
    // Calling the handler directly also reaches number 1, whose button cannot be pressed while
    // English is in use.
    ASSERT_TRUE(Script<MainLocal>().CallHandler(LanguageColumn::kLanguages[n - 1].handler));
    EXPECT_EQ(Stored("LanguageStats"), n);
  }
  // The handlers leave the dialog shown, and it fills the screen, so it is closed before a click
  // has to reach the open button.
  ASSERT_TRUE(Script<MainLocal>().CallHandler("LanguageNO"));
  Click("LANGUAGEPannelOpen");
  Click("Laguagebuttn7");
  Click("LanguageNO");
  Click("Laguagebuttn20");
  EXPECT_EQ(Stored("LanguageStats"), 20);
}

TEST_F(LanguagePanelTest, ButtonOfTheLanguageInUseCannotBePressed) {
  // With 11 stored, the start step makes button 11 the one that cannot be pressed.
  Open(RuntimePlatform::Desktop, {{"LanguageStats", 11}});
  Click("LANGUAGEPannelOpen");
  Click("Laguagebuttn11");
  EXPECT_FALSE(Shown("MainLocalYesNoPannel"));
  // After another choice is declined, French still shows and still cannot be chosen back.
  Click("Laguagebuttn2");
  Click("LanguageNO");
  Click("Laguagebuttn11");
  EXPECT_FALSE(Shown("MainLocalYesNoPannel"));
  // Declining does not restore 11: the 2 was written when its button was pressed, and the later
  // click on button 11 writes nothing.
  EXPECT_EQ(Stored("LanguageStats"), 2);
}

TEST_F(LanguagePanelTest, NoOnlyClosesTheDialog) {
  // The Android device is booted once in SetUp and not between the passes, so its empty call list
  // covers both of them.
  for (auto platform : {RuntimePlatform::Desktop, RuntimePlatform::Android}) {
    Open(platform);
    Click("LANGUAGEPannelOpen");
    Click("Laguagebuttn11");
    Click("LanguageNO");
    EXPECT_FALSE(Shown("MainLocalYesNoPannel"));
    EXPECT_TRUE(Shown("MainLocalPannel"));
    EXPECT_EQ(Stored("LanguageStats"), 11);
    // LanguageCheck stays unset here; the OK tests below expect it to be 1.
    EXPECT_EQ(Stored("LanguageCheck"), -999);
    EXPECT_FALSE(engine_->quit_requested());
    EXPECT_TRUE(engine::AndroidRuntime::Device().calls().empty());
  }
}

TEST_F(LanguagePanelTest, OkOnDesktopSavesAndQuits) {
  Open();
  Click("LANGUAGEPannelOpen");
  Click("Laguagebuttn11");
  Click("LanguageOK");
  EXPECT_FALSE(Shown("MainLocalYesNoPannel"));
  EXPECT_EQ(Stored("LanguageStats"), 11);
  EXPECT_EQ(Stored("LanguageCheck"), 1);
  EXPECT_TRUE(engine_->quit_requested());
  // The whole platform log is compared, so a second quit or another platform line would fail too.
  EXPECT_EQ(Lines(LogLevel::Platform), std::vector<std::string>{"quit"});
  EXPECT_TRUE(engine::AndroidRuntime::Device().calls().empty());
  EXPECT_TRUE(engine::AndroidRuntime::Device().alarms().empty());
}

TEST_F(LanguagePanelTest, OkOnAndroidRelaunches) {
  Open(RuntimePlatform::Android);
  Click("LANGUAGEPannelOpen");
  Click("Laguagebuttn11");
  Click("LanguageOK");
  auto& android = engine::AndroidRuntime::Device();
  EXPECT_FALSE(Shown("MainLocalYesNoPannel"));
  EXPECT_EQ(Stored("LanguageCheck"), 1);
  EXPECT_TRUE(engine_->quit_requested());
  // Android is left by ending the process, with one alarm set beforehand or alongside it to start
  // the package again.
  EXPECT_FALSE(android.processAlive());
  // Asserted rather than expected, because the next check reads the first alarm.
  ASSERT_EQ(android.alarms().size(), 1u);
  EXPECT_EQ(android.alarms()[0].package, "com.starstages.game");
  // A quit is requested on Android as well, but the plain "quit" line of the desktop path must not
  // be logged.
  for (auto& l : Lines(LogLevel::Platform)) EXPECT_NE(l, "quit");
}

// Each handler must fail on the missing dialog before its other effects: no number in the field or
// the store, no LanguageCheck, no quit and no Android call.
TEST_F(LanguagePanelTest, UnsetDialogStopsEveryHandlerBeforeItActs) {
  for (auto platform : {RuntimePlatform::Desktop, RuntimePlatform::Android}) {
    // The reset runs after the builder has wired the script, otherwise the builder would set the
    // reference again.
    Run(Menu([](engine::Scene& scene) {
          scene.engine().Find("mainlocal")->FindComponent<MainLocal>()->LANGUAGEPYesorNo.reset();
        }),
        Device(SystemLanguage::English, platform));
    auto& local = Script<MainLocal>();
    EXPECT_THROW(local.CallHandler("FRENCHLANGUAGE"), engine::NullReferenceException);
    EXPECT_EQ(local.LanguageStats, 0);
    EXPECT_EQ(Stored("LanguageStats"), -999);
    EXPECT_THROW(local.CallHandler("LanguageOK"), engine::NullReferenceException);
    EXPECT_THROW(local.CallHandler("LanguageNO"), engine::NullReferenceException);
    EXPECT_EQ(Stored("LanguageCheck"), -999);
    EXPECT_FALSE(engine_->quit_requested());
    EXPECT_TRUE(engine::AndroidRuntime::Device().calls().empty());
  }
}

TEST_F(LanguagePanelTest, UnsetPanelStopsOpenAndExit) {
  Run(Menu([](engine::Scene& scene) {
    scene.engine().Find("mainlocal")->FindComponent<MainLocal>()->LANGUAGEPannelObj.reset();
  }));
  auto& local = Script<MainLocal>();
  EXPECT_THROW(local.CallHandler("LANGUAGEPannelOpen"), engine::NullReferenceException);
  EXPECT_THROW(local.CallHandler("LANGUAGEPannelExit"), engine::NullReferenceException);
  // The panel object is still in the scene and can be found by name; only the script's reference
  // to it is gone.
  EXPECT_FALSE(Shown("MainLocalPannel"));
}

}  // namespace
