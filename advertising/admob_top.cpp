/*
 * Requests a smart banner at the top of the screen and keeps its holder alive across scene
 * changes. Awake lets the first copy survive and removes later ones; Start then creates the view
 * and loads an ad into it.
 */
#include "advertising/admob_top.h"

#include <string>

#include "game/build_settings.h"
#include "platform/object.h"

void AdmobTop::RegisterHandlers(engine::HandlerTable<AdmobTop>& t) {
  t.Add("ShowBanner", &AdmobTop::ShowBanner);
  t.Add("HideBanner", &AdmobTop::HideBanner);
  t.Add("AdTopDestroy", &AdmobTop::AdTopDestroy);
}

void AdmobTop::Awake() {
  if (Instance) {
    // Removed at once, so this copy never reaches its start and asks for no second banner.
    engine::DestroyImmediate(gameObject());
    return;
  }
  Instance = engine::Ref<AdmobTop>(*this);
  engine::DontDestroyOnLoad(gameObject());
}

void AdmobTop::Start() {
  RequestBanner();
}

void AdmobTop::RequestBanner() {
  banner =
      std::make_shared<engine::BannerView>(std::string(game::BuildSettings::kBannerUnitId),
                                           engine::AdSize::SmartBanner, engine::AdPosition::Top);
  engine::AdRequest request = engine::AdRequest::Builder().Build();
  banner->LoadAd(request);
}

void AdmobTop::ShowBanner() {
  // The view is created in Start, so a call made before that throws here instead of dereferencing
  // a null pointer.
  if (!banner) throw engine::NullReferenceException();
  banner->Show();
}
