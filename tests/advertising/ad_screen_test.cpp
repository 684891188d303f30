// A shown full-screen ad is a screen of its own over the game: while it is up the game gets no
// pointer and no back key, a tap on its close button closes it and so, on Android, does the back
// key. The rule sits in the engine's frame, so the headless driver and the window share it.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

#include "platform/ads.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace engine {
namespace {

// What reaches the game: presses of the button under the ad, and what a script reads of the
// pointer and the back key.
class Watcher : public Script<Watcher> {
 public:
  static constexpr const char* kClassName = "Watcher";
  static void RegisterHandlers(HandlerTable<Watcher>& t) {
    t.Add("OnPress", &Watcher::OnPress);
    t.Add("OnUp", &Watcher::OnUp);
    t.Add("OnEndDrag", &Watcher::OnEndDrag);
  }
  void OnPress() { ++presses; }
  void OnUp() { ++ups; }
  void OnEndDrag() { ++drag_ends; }
  void Update() override {
    pointer += Input::GetMouseButtonDown(0) + Input::GetMouseButton(0) + Input::GetMouseButtonUp(0);
    backs += Input::GetKeyDown(KeyCode::Escape) + Input::GetKey(KeyCode::Escape) +
             Input::GetKeyUp(KeyCode::Escape);
  }
  int presses = 0;
  int ups = 0;        // pointer-ups of the button
  int drag_ends = 0;  // ends of a drag on it
  int pointer = 0;    // frames with the pointer down, held or up
  int backs = 0;      // the same for the back key
};

// A menu whose one button fills the screen, under ads on the virtual clock.
class AdScreen {
 public:
  explicit AdScreen(RuntimePlatform platform = RuntimePlatform::Android) {
    EngineConfig c;
    c.echo_log = false;
    c.device.platform = platform;
    eng_ = std::make_unique<Engine>(std::move(c));
    eng_->SetBuildList({{"Menu", [](Scene& s) {
                           auto& w = s.CreateObject("Watcher").AddComponent<Watcher>();
                           GameObject& g =
                               s.CreateUIObject("Under", &CreateCanvas(s, "Canvas").transform());
                           static_cast<RectTransform&>(g.transform()).sizeDelta = {1080, 1920};
                           g.AddComponent<Image>();
                           g.AddComponent<Button>().AddListener(w, "OnPress");
                           auto& events = g.AddComponent<EventTrigger>();
                           events.Add(EventTrigger::Kind::PointerUp, w, "OnUp");
                           events.Add(EventTrigger::Kind::EndDrag, w, "OnEndDrag");
                         }}});
    eng_->LoadScene(0);
    eng_->RunFrame();
  }

  AdSdk& sdk() { return eng_->GetModule<AdSdk>(); }
  Watcher& game() { return *eng_->Find("Watcher")->FindComponent<Watcher>(); }

  // Loads a full-screen ad of that kind; its events are counted.
  void Load(AdKind kind) {
    auto onClosed = [this](const AdObject&, const AdEventArgs&) { ++closed; };
    if (kind == AdKind::Rewarded) {
      auto ad = std::make_shared<RewardedAd>("rewarded");
      ad->OnAdClosed += onClosed;
      ad->OnUserEarnedReward += [this](const AdObject&, const Reward&) { ++rewards; };
      ad->LoadAd(AdRequest::Builder().Build());
      show_ = [ad] { ad->Show(); };
    } else {
      auto ad = std::make_shared<InterstitialAd>("interstitial");
      ad->OnAdClosed += onClosed;
      ad->LoadAd(AdRequest::Builder().Build());
      show_ = [ad] { ad->Show(); };
    }
    Seconds(1);
  }
  // Shows the loaded ad, then runs a frame.
  void Show() {
    show_();
    eng_->RunFrame();
    ASSERT_EQ(sdk().adsOnScreen(), 1);
  }
  void ShowAd(AdKind kind) {
    Load(kind);
    Show();
  }

  // Input applied before one frame.
  void Apply(std::function<void(InputState&)> fn) {
    static_cast<VirtualBackend&>(eng_->backend()).pending.push_back(std::move(fn));
    eng_->RunFrame();
  }
  void Pointer(glm::vec2 at, bool down) {
    Apply([at, down](InputState& in) {
      in.pointer = at;
      if (down) {
        in.MouseDown(0);
      } else {
        in.MouseUp(0);
      }
    });
  }
  // The held pointer moves.
  void Move(glm::vec2 to) {
    Apply([to](InputState& in) { in.pointer = to; });
  }
  void Tap(glm::vec2 at) {
    Pointer(at, true);
    Pointer(at, false);
  }
  void BackKey(bool down) {
    Apply([down](InputState& in) {
      if (down) {
        in.Press(KeyCode::Escape);
      } else {
        in.Release(KeyCode::Escape);
      }
    });
  }
  void Back() {
    BackKey(true);
    BackKey(false);
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) eng_->RunFrame();
  }

  std::atomic<int> closed{0};
  std::atomic<int> rewards{0};

 private:
  std::unique_ptr<Engine> eng_;
  std::function<void()> show_;
};

const glm::vec2 kMiddle{540.0f, 960.0f};
const glm::vec2 kCross = AdSdk::CloseButton(1080, 1920).center();

TEST(AdScreenTest, TapsUnderTheAdReachNothingAndItsCloseButtonClosesIt) {
  for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded}) {
    SCOPED_TRACE(kind == AdKind::Rewarded ? "rewarded" : "interstitial");
    AdScreen s;
    s.Pointer({100.0f, 100.0f}, false);  // where the game last saw the pointer
    s.ShowAd(kind);
    s.Tap(kMiddle);
    EXPECT_EQ(s.sdk().adsOnScreen(), 1);
    s.Tap(kCross);  // over the game's button too
    EXPECT_EQ(s.sdk().adsOnScreen(), 0);
    EXPECT_EQ(s.game().presses, 0);
    EXPECT_EQ(s.game().pointer, 0);
    EXPECT_EQ(Input::mousePosition(), glm::vec3(100.0f, 100.0f, 0.0f));
    s.Seconds(6);  // past the end the ad would have had: closed once, no reward
    EXPECT_EQ(s.closed, 1);
    EXPECT_EQ(s.rewards, 0);
    s.Tap(kMiddle);  // the taps are the game's again
    EXPECT_EQ(s.game().presses, 1);
  }
}

// The back key closes the ad as its close button does (a rewarded ad closed so grants nothing)
// on Android, where the back key is; elsewhere the ad keeps it until it ends by itself. Either
// way the game never sees it until the ad has gone.
TEST(AdScreenTest, BackKeyClosesTheAdOnAndroidAndNeverReachesTheGame) {
  struct Case {
    RuntimePlatform platform;
    int onScreen;  // after the back key
    int rewards;   // once the ad's time is over
  };
  for (const Case& c :
       {Case{RuntimePlatform::Android, 0, 0}, Case{RuntimePlatform::Desktop, 1, 1}}) {
    SCOPED_TRACE(c.platform == RuntimePlatform::Android ? "android" : "desktop");
    AdScreen s(c.platform);
    s.ShowAd(AdKind::Rewarded);
    s.Back();
    EXPECT_EQ(s.sdk().adsOnScreen(), c.onScreen);
    EXPECT_EQ(s.game().backs, 0);
    s.Seconds(6);
    EXPECT_EQ(s.closed, 1);
    EXPECT_EQ(s.rewards, c.rewards);
    EXPECT_EQ(s.game().backs, 0);
    s.Back();
    EXPECT_EQ(s.game().backs, 3);  // down and held, then up
  }
}

// A press or back key the ad came over, or that began on the ad, stays the ad's to its release,
// even once the ad has gone: the game sees no more of it, and no click.
TEST(AdScreenTest, APressTheAdTookStaysItsUntilReleased) {
  for (bool pressFirst : {true, false}) {
    SCOPED_TRACE(pressFirst ? "pressed before the ad" : "pressed on the ad");
    AdScreen s;
    s.Load(AdKind::Interstitial);
    if (!pressFirst) s.Show();
    s.Pointer(kMiddle, true);
    s.BackKey(true);
    const int pointer = s.game().pointer, backs = s.game().backs;
    EXPECT_EQ(pointer > 0, pressFirst);
    if (pressFirst) s.Show();
    s.Seconds(5.5f);  // the ad closes by itself
    ASSERT_EQ(s.sdk().adsOnScreen(), 0);
    s.Pointer(kMiddle, false);
    s.BackKey(false);
    EXPECT_EQ(s.game().presses, 0);
    EXPECT_EQ(s.game().pointer, pointer);
    EXPECT_EQ(s.game().backs, backs);
    s.Tap(kMiddle);
    EXPECT_EQ(s.game().presses, 1);
  }
}

// The close button acts as a button does: only a press and a release both on it close the ad.
// A rewarded ad that stays up grants its reward at its end.
TEST(AdScreenTest, CloseButtonNeedsThePressAndTheReleaseOnIt) {
  struct Case {
    const char* name;
    glm::vec2 press, release;
    bool pressedBeforeTheAd;
    int onScreen;  // after the release
  };
  for (const Case& c : {Case{"pressed beside it, released on it", kMiddle, kCross, false, 1},
                        Case{"pressed on it, released beside it", kCross, kMiddle, false, 1},
                        Case{"pressed before the ad came", kCross, kCross, true, 1},
                        Case{"pressed and released on it", kCross, kCross, false, 0}}) {
    SCOPED_TRACE(c.name);
    AdScreen s;
    s.Load(AdKind::Rewarded);
    if (!c.pressedBeforeTheAd) s.Show();
    s.Pointer(c.press, true);
    if (c.pressedBeforeTheAd) s.Show();
    s.Move(c.release);
    s.Pointer(c.release, false);
    EXPECT_EQ(s.sdk().adsOnScreen(), c.onScreen);
    s.Seconds(6);
    EXPECT_EQ(s.closed, 1);
    EXPECT_EQ(s.rewards, c.onScreen);
    EXPECT_EQ(s.game().presses, 0);
  }
}

// A press that the ad comes over ends for the game there and then: the pressed element gets its
// pointer-up, and its end of drag when dragged, but no click, then or at the release.
TEST(AdScreenTest, APressTheAdComesOverIsCancelledForTheGame) {
  for (bool dragged : {false, true}) {
    SCOPED_TRACE(dragged ? "dragged" : "held");
    AdScreen s;
    s.Load(AdKind::Interstitial);
    s.Pointer(kMiddle, true);
    if (dragged) s.Move(kMiddle + glm::vec2(40.0f, 0.0f));
    EXPECT_EQ(s.game().ups, 0);
    s.Show();
    EXPECT_EQ(s.game().ups, 1);
    EXPECT_EQ(s.game().drag_ends, dragged ? 1 : 0);
    s.Seconds(5.5f);  // the ad closes by itself
    ASSERT_EQ(s.sdk().adsOnScreen(), 0);
    s.Pointer(kMiddle, false);
    EXPECT_EQ(s.game().ups, 1);
    EXPECT_EQ(s.game().drag_ends, dragged ? 1 : 0);
    EXPECT_EQ(s.game().presses, 0);
    s.Tap(kMiddle);  // the next press is the game's whole
    EXPECT_EQ(s.game().ups, 2);
    EXPECT_EQ(s.game().presses, 1);
  }
}

}  // namespace
}  // namespace engine
