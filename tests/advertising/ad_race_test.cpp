// Closes delivered on the SDK's thread replace the current rewarded ad while the main thread
// keeps trying to show it. Run under ThreadSanitizer, this is what shows the exchange safe.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "advertising/admob_ad_reward_manager.h"
#include "tests/app_shell/menu_game.h"

namespace {

using engine::AdKind;
using menu_test::MenuGame;

TEST(AdRaceTest, ClosesRacingShowAttemptsKeepEveryAdAccountedFor) {
  MenuGame g;
  g.LoadMenu();
  auto& sdk = g.sdk();
  auto& rewards = g.Get<AdmobAdRewardManager>("admobadrewardmanger");

  // Each round the current ad is loaded and shown; then another thread closes it, and the close
  // handler asks for the next ad on the SDK's thread while this thread keeps trying to show.
  constexpr int kRounds = 200;
  std::atomic<int> closeAsked{0};
  std::atomic<int> closed{0};
  std::atomic<bool> done{false};
  std::thread user([&] {
    while (!done.load()) {
      if (closed.load() < closeAsked.load()) {
        sdk.CloseAd();
        sdk.Flush();
        ++closed;
      } else {
        std::this_thread::yield();
      }
    }
  });
  int attempts = 0;
  for (int round = 0; round < kRounds; ++round) {
    while (sdk.FinishLoad(true)) {
    }
    sdk.Flush();
    rewards.ShowRewardedAd();
    ++attempts;
    ++closeAsked;
    while (closed.load() < closeAsked.load()) {
      rewards.ShowRewardedAd();
      ++attempts;
      std::this_thread::yield();
    }
  }
  done = true;
  user.join();
  sdk.Flush();

  const int closes = g.Count("HandleRewardedAdClosed event received");
  const int notLoaded = g.Count("NOT Loaded Interstitial");
  auto stats = sdk.stats();
  const int shows = stats.shows[static_cast<int>(AdKind::Rewarded)];
  EXPECT_EQ(shows, kRounds);
  // Every attempt either showed the current ad or found it not loaded and asked for another.
  EXPECT_EQ(shows, attempts - notLoaded);
  // Every shown ad closed, and each close asked for exactly one new ad.
  EXPECT_EQ(closes, shows);
  EXPECT_EQ(stats.loads[static_cast<int>(AdKind::Rewarded)], 1 + closes + notLoaded);
  // No ad was shown twice.
  EXPECT_EQ(g.Count("HandleRewardedAdFailedToShow event received with message: " +
                    std::string(engine::AdSdk::kNotReadyMessage)),
            0);
  EXPECT_TRUE(g.Lines(engine::LogLevel::Error).empty());
}

}  // namespace
