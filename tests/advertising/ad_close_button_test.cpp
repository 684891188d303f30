// The full-screen test ad's close button through the game's command line: a tap on it closes the
// rewarded ad early, the managers hear one closed event and ask for the next ad, and no reward
// comes, then or when the ad's time would have run out.
#include <gtest/gtest.h>

#include <string>

#include "platform/ads.h"
#include "platform/settings_store.h"
#include "tests/scenarios/game_process.h"

namespace {

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

TEST(AdCloseButton, ClosesTheRewardedAdEarlyWithoutReward) {
  GameProcess game("ad_close");
  {
    auto store = engine::SettingsStore::OpenFile(game.store(), [](const std::string&) {});
    store->SetInt("AgreeSceneCheck", 1);
    store->Save();
  }
  auto button = engine::AdSdk::CloseButton(1080, 1920);
  std::string at = std::to_string(button.center().x) + " " + std::to_string(button.center().y);
  std::string out = game.Play("--headless --scene MainScenen",
                              "frames 60\nclick RewardBtn\n" + std::string("frames 60\n") +
                                  "press " + at + "\nrelease " + at + "\nframes 400\n")
                        .output;
  EXPECT_EQ(Count(out, "rewarded ad shown"), 1) << out;
  EXPECT_EQ(Count(out, "rewarded ad closed"), 1) << out;
  EXPECT_EQ(Count(out, "HandleRewardedAdClosed event received"), 1) << out;
  EXPECT_EQ(Count(out, "HandleRewardedAdRewarded"), 0) << out;
  // The closed handler asked for the next ad, which loaded.
  EXPECT_EQ(Count(out, "HandleRewardedAdLoaded event received"), 2) << out;
}

}  // namespace
