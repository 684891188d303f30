#pragma once
// Settings of the build: outside links and ad identifiers, in one place.
#include <string_view>

namespace game {

struct BuildSettings {
  static constexpr std::string_view kStorePageLink =
      "https://play.google.com/store/apps/details?id=com.starstages.game";
  static constexpr std::string_view kMoreGamesLink =
      "https://play.google.com/store/apps/developer?id=Star+Stages";
  static constexpr std::string_view kSocialPageLink = "https://www.facebook.com/starstagesgame";
  static constexpr std::string_view kVideoChannelLink = "https://www.youtube.com/@starstagesgame";
  static constexpr std::string_view kTermsLink = "https://starstages.example/terms";
  static constexpr std::string_view kPrivacyLink = "https://starstages.example/privacy";
  static constexpr std::string_view kHelpLink = "https://starstages.example/help";

  // Ad identifiers (the ad SDK's published test identifiers until the store release).
  static constexpr std::string_view kAdAppId = "ca-app-pub-3940256099942544~3347511713";
  static constexpr std::string_view kBannerUnitId = "ca-app-pub-3940256099942544/6300978111";
  static constexpr std::string_view kInterstitialUnitId = "ca-app-pub-3940256099942544/1033173712";
  static constexpr std::string_view kRewardedUnitId = "ca-app-pub-3940256099942544/5224354917";
};

}  // namespace game
