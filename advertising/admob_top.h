#pragma once
// The banner holder: keeps one top banner for the whole run, on the object "AD".
#include <memory>

#include "platform/ads.h"
#include "platform/object.h"

class AdmobTop : public engine::Script<AdmobTop> {
 public:
  static constexpr const char* kClassName = "AdmobTop";
  static void RegisterHandlers(engine::HandlerTable<AdmobTop>& t);

  // The surviving holder; set by the first one created and never cleared.
  static inline engine::Ref<AdmobTop> Instance;

  void Awake() override;
  void Start() override;

  void ShowBanner();
  // Called by every stage button before it loads its stage; the banner stays.
  void HideBanner() {}
  void AdTopDestroy() {}

 private:
  void RequestBanner();

  std::shared_ptr<engine::BannerView> banner;
};
