/*
 * Builds the main menu scene: the ad, menu, settings and stage scripts first, then the canvas with
 * the stage grid, the buttons and the hidden panels. MenuUi turns screen positions into placed
 * objects and binds buttons to handlers by name. As the objects are made, references to them are
 * stored in the script fields, which is how the scripts reach the UI. The language script is
 * attached at the end, because it finds its labels, panels and buttons by the names given here.
 */
#include "game/main_menu_builder.h"

#include <cmath>
#include <string>

#include "advertising/admob_ad_reward_manager.h"
#include "advertising/admob_top.h"
#include "advertising/google_ads_manager.h"
#include "app_shell/main_manager.h"
#include "app_shell/main_setting.h"
#include "game/main_local_builder.h"
#include "platform/animation.h"
#include "platform/transform.h"
#include "platform/ui.h"
#include "stage_select/stage_manager.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Ref;

// Builds the main menu's UI: every position is the centre in screen pixels.
class MenuUi {
 public:
  // Keeps a reference to the scene, so a MenuUi must not outlive it.
  explicit MenuUi(engine::Scene& scene) : scene_(scene) {}

  // The parent must be placed before its children, because the local position is the screen point
  // minus the parent's centre at this moment. The first stage button, at (140, 1430) in a grid
  // centred at (540, 868), gets (-400, 562).
  GameObject& Place(std::string name, GameObject& parent, float x, float y, float w, float h) {
    auto& go = scene_.CreateUIObject(std::move(name), &parent.transform());
    auto& rt = static_cast<engine::RectTransform&>(go.transform());
    auto centre = static_cast<engine::RectTransform&>(parent.transform()).WorldBounds().center();
    rt.sizeDelta = {w, h};
    rt.SetLocalPosition({x - centre.x, y - centre.y, 0.0f});
    return go;
  }

  // A picture lets the pointer through unless blocksPointer is set, as it is for the background
  // and for the dimming over locked stages.
  GameObject& Picture(std::string name, GameObject& parent, float x, float y, float w, float h,
                      std::string sprite, bool blocksPointer = false) {
    auto& go = Place(std::move(name), parent, x, y, w, h);
    auto& img = go.AddComponent<engine::Image>();
    img.sprite = std::move(sprite);
    img.raycastTarget = blocksPointer;
    return go;
  }

  // The text does not take the pointer, so a label laid over a button leaves the press to the
  // button.
  GameObject& Label(std::string name, GameObject& parent, float x, float y, float w, float h,
                    std::string text = {}, int size = 48) {
    auto& go = Place(std::move(name), parent, x, y, w, h);
    auto& t = go.AddComponent<engine::Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.raycastTarget = false;
    return go;
  }

  // A button bound to a handler; an empty handler leaves the binding to a later builder.
  GameObject& Press(std::string name, GameObject& parent, float x, float y, float w, float h,
                    std::string sprite, engine::Component* target, std::string handler) {
    auto& go = Place(std::move(name), parent, x, y, w, h);
    go.AddComponent<engine::Image>().sprite = std::move(sprite);
    auto& b = go.AddComponent<engine::Button>();
    // It is the null target that leaves a button unbound. The two language buttons are made that
    // way, and MainLocalBuilder binds them afterwards.
    if (target) b.AddListener(*target, std::move(handler));
    return go;
  }

  // A button with an icon at its left and its caption beside it; `face` is a plain button.
  GameObject& IconPress(std::string name, GameObject& parent, float x, float y, float w, float h,
                        std::string face, std::string icon, std::string caption,
                        engine::Component* target, std::string handler, int size = 48,
                        std::string text = {}) {
    // The name is copied here, not moved, because the icon's name is built from it below.
    auto& go = Press(name, parent, x, y, w, h, std::move(face), target, std::move(handler));
    // The icon is a square as high as the button less a margin above and below, and the caption
    // takes the width that remains. For the language button, 400 by 120 at x 410, the margin is 14
    // and the side 92, so the icon is centred at x 270 and the caption runs from 323 to 596.
    const float margin = std::round(h * 0.12f), side = h - 2 * margin;
    const float left = x - w / 2, iconX = left + margin + side / 2;
    Picture(name + "Icon", go, iconX, y, side, side, std::move(icon));
    const float textLeft = iconX + side / 2 + margin / 2, textRight = x + w / 2 - margin;
    Label(std::move(caption), go, (textLeft + textRight) / 2, y, textRight - textLeft, side,
          std::move(text), size);
    return go;
  }

  // A hidden overlay over the whole screen that takes every press beneath it.
  GameObject& Panel(std::string name, GameObject& parent) {
    auto& go = Place(std::move(name), parent, 540, 960, 1080, 1920);
    go.AddComponent<engine::Image>().sprite = "panel";
    // The panel is already inactive when its children are added, so Place must be able to read the
    // bounds of an inactive parent.
    go.SetActive(false);
    go.panel = true;
    return go;
  }

 private:
  engine::Scene& scene_;
};

// The stage-select grid: five buttons a row, stage 1 at the top left.
void BuildStageGrid(MenuUi& ui, GameObject& canvas, StageManager& stages) {
  auto& grid = ui.Place("StageSelect", canvas, 540, 868, 1040, 1300);
  for (int n = 1; n <= StageManager::kStages; ++n) {
    // Both use integer steps from stage 1 at (140, 1430): stage 7 is in the second column of the
    // second row, at (340, 1305). Rows are 125 apart and buttons 115 high, which leaves a gap of
    // 10.
    float x = 140.0f + 200.0f * ((n - 1) % 5);
    float y = 1430.0f - 125.0f * ((n - 1) / 5);
    std::string num = std::to_string(n);
    // The handler name carries the stage number, so stage 7 calls StageBtn7 on the stage script.
    auto& btn =
        ui.Press("stageBtn" + num, grid, x, y, 180, 115, "btn_stage", &stages, "StageBtn" + num);
    btn.AddComponent<engine::Outline>();
    btn.AddComponent<engine::Animation>();
    // Stage numbers start at 1 and the array at 0.
    stages.stageBtn[n - 1] = Ref<GameObject>(btn);
    // A locked stage is dimmed, with a small padlock in its corner; its number stays on top.
    if (n >= 2) {
      // The dimming has the size of the button and takes the pointer, so a press on a locked stage
      // lands on it and not on the button below.
      auto& lock = ui.Picture("stagelock" + num, btn, x, y, 180, 115, "btn_stage", true);
      lock.GetComponent<engine::Image>()->color = {0.0f, 0.0f, 0.0f, 0.45f};
      ui.Picture("padlock" + num, lock, x + 64, y - 32, 44, 44, "lock");
      // Stage 1 has no lock, so the array begins with stage 2: its lock is at index 0.
      stages.stagelock[n - 2] = Ref<GameObject>(lock);
    }
    // Made after the lock, so that the number is drawn over the dimming.
    ui.Label("stageNumber" + num, btn, x, y - 20, 84, 60, num, 44);
    for (int s = 0; s < 3; ++s) {
      // Star pictures are numbered from 1 through all stages, three to each: stage 1 has 1 to 3,
      // stage 2 has 4 to 6. The name uses this number and the array slot is one less.
      int index = 3 * n - 2 + s;
      auto& star = ui.Picture("StagrImg" + std::to_string(index), btn, x - 45.0f + 45.0f * s,
                              y + 33, 40, 40, "star");
      // Only the first of the three stars starts out shown.
      if (s > 0) star.SetActive(false);
      stages.StagrImg[index - 1] = Ref<GameObject>(star);
    }
  }
}

}  // namespace

void MainMenuBuilder::Build(engine::Scene& scene) {
  // The scripts first, so the buttons can be bound to them. The interstitial manager comes
  // first: its start starts the ad SDK before the other requests.
  auto& interstitials = scene.CreateObject("googleadsmanager").AddComponent<GoogleAdsManager>();
  auto& rewarded = scene.CreateObject("admobadrewardmanger").AddComponent<AdmobAdRewardManager>();
  scene.CreateObject("AD").AddComponent<AdmobTop>();
  auto& menu = scene.CreateObject("mainmanager").AddComponent<MainManager>();
  auto& settings = scene.CreateObject("SettingsManager").AddComponent<MainSetting>();
  auto& stages = scene.CreateObject("StageManager").AddComponent<StageManager>();

  // The menu and the two ad managers refer to each other, so they can be linked only once all
  // three exist.
  interstitials.mainmanager = Ref<MainManager>(menu);
  rewarded.mainmanager = Ref<MainManager>(menu);
  menu.googleadsmanager = Ref<GoogleAdsManager>(interstitials);
  menu.admobadrewardmanger = Ref<AdmobAdRewardManager>(rewarded);

  MenuUi ui(scene);
  auto& canvas = engine::CreateCanvas(scene, "Canvas");
  ui.Picture("Background", canvas, 540, 960, 1080, 1920, "bg_main", true);
  // The top 160 pixels stay free for the banner.
  ui.Label("GameTitleText", canvas, 540, 1700, 900, 110, "Star Stages", 72);

  ui.Press("MainSetting", canvas, 110, 1580, 160, 120, "icon_settings", &menu, "MainSetting");
  // MainLocalBuilder looks up this button and its caption by these names. Renaming either here
  // without changing it there would leave the button without a handler or the caption out of the
  // script's reach.
  ui.IconPress("LANGUAGEPannelOpen", canvas, 410, 1580, 400, 120, "button", "btn_language",
               "LanguageNameText", nullptr, {}, 40, "English");
  ui.Picture("StarIcon", canvas, 665, 1580, 80, 80, "star");
  auto& starPoint = ui.Label("StarPoint", canvas, 785, 1580, 150, 100, "0", 56);
  // The stage script gets the text itself, not the object that carries it.
  stages.StarPoint = starPoint.GetComponent<engine::Text>();
  ui.Press("MainQuitPannelButton", canvas, 970, 1580, 160, 120, "icon_quit", &menu,
           "MainQuitPannelButton");

  BuildStageGrid(ui, canvas, stages);

  // Handler names differ from object names here: RewardBtn1 calls RewardBtn, and RewardBtn2 calls
  // Reward2Btn.
  auto& reward1 =
      ui.Press("RewardBtn1", canvas, 140, 130, 220, 160, "btn_reward", &menu, "RewardBtn");
  auto& reward2 =
      ui.Press("RewardBtn2", canvas, 400, 130, 220, 160, "btn_reward2", &menu, "Reward2Btn");
  ui.Press("MoreGames", canvas, 680, 130, 220, 160, "btn_moregames", &menu, "MoreGames");
  ui.Press("FacebookBtn", canvas, 940, 130, 200, 160, "btn_facebook", &menu, "FacebookBtn");
  menu.RewardBtn1 = Ref<GameObject>(reward1);
  menu.RewardBtn2 = Ref<GameObject>(reward2);

  // The settings panel, with its sub-panel and the help panel over it.
  auto& settingPanel = ui.Panel("SettingPanel", canvas);
  ui.Label("MainSettingsText", settingPanel, 540, 1560, 800, 110, "Settings", 64);
  auto& soundOn =
      ui.IconPress("MainSoundOn", settingPanel, 540, 1380, 600, 140, "btn_wide", "btn_sound_on",
                   "SoundONText", &settings, "MainSoundOnBtn", 48, "Sound On");
  auto& soundOff =
      ui.IconPress("MainSoundOff", settingPanel, 540, 1380, 600, 140, "btn_wide", "btn_sound_off",
                   "SoundOFFText", &settings, "MainSoundoffBtn", 48, "Sound Off");
  // The two sound buttons share one spot, so only one of them may be active at a time; the menu
  // starts with Sound On showing.
  soundOff.SetActive(false);
  ui.Press("MainSettingOnBtn", settingPanel, 540, 1220, 600, 120, "btn_more", &settings,
           "MainSettingOnBtn");
  auto& help = ui.Press("MainHelpLinkBtn", settingPanel, 540, 1070, 600, 120, "btn_wide", &settings,
                        "MainHelpLinkBtn");
  ui.Label("HelpsText", help, 540, 1070, 560, 100, "Help");
  auto& review = ui.Press("MainReviewBtn", settingPanel, 540, 920, 600, 120, "btn_wide", &settings,
                          "MainReviewBtn");
  ui.Label("ReviewsText", review, 540, 920, 560, 100, "Reviews");
  auto& terms = ui.Press("TermsofserviceBtn", settingPanel, 540, 770, 600, 120, "btn_wide",
                         &settings, "TermsofserviceBtn");
  ui.Label("TermsofservicesText", terms, 540, 770, 560, 100, "Terms of Service");
  auto& privacy = ui.Press("PrivateSiteBtn", settingPanel, 540, 620, 600, 120, "btn_wide",
                           &settings, "PrivateSiteBtn");
  ui.Label("privacypolicyText", privacy, 540, 620, 560, 100, "Privacy Policy");
  ui.Press("MainfacebookBtn", settingPanel, 390, 460, 240, 120, "icon_facebook", &settings,
           "MainfacebookBtn");
  ui.Press("MainYoutubeLinkBtn", settingPanel, 690, 460, 240, 120, "icon_youtube", &settings,
           "MainYoutubeLinkBtn");
  ui.Press("MainSettingExit", settingPanel, 540, 280, 400, 120, "btn_close", &menu,
           "MainSettingExit");
  // A child of the settings panel, so it can be seen only while that panel is shown. Its close
  // button has the same place and size as the panel's own, but goes to the settings script instead
  // of the menu script.
  auto& settingOff = ui.Panel("MainSettingOff", settingPanel);
  ui.Press("MainSettingOffBtn", settingOff, 540, 280, 400, 120, "btn_close", &settings,
           "MainSettingOffBtn");
  auto& helpPanel = ui.Panel("HelpPannel", settingPanel);
  ui.Label("HelpText", helpPanel, 540, 1100, 900, 900,
           "Pick a stage, steer the player with the buttons at the bottom, collect the three "
           "stars and reach the goal before the time runs out.",
           44);
  ui.Press("MainHelpLinkBtnExit", helpPanel, 540, 280, 400, 120, "btn_close", &settings,
           "MainHelpLinkBtnExit");
  // The settings script gets the overlays and sound buttons that its handlers are bound around;
  // the settings panel itself goes to the menu script below.
  settings.MainSettingOff = Ref<GameObject>(settingOff);
  settings.MainSoundOn = Ref<GameObject>(soundOn);
  settings.MainSoundOff = Ref<GameObject>(soundOff);
  settings.HelpPannel = Ref<GameObject>(helpPanel);
  // The back key closes the same panel the settings button opens.
  menu.SettingPanel = Ref<GameObject>(settingPanel);
  menu.MainSettings = Ref<GameObject>(settingPanel);

  auto& quitPanel = ui.Panel("MainQuitPannel", canvas);
  ui.Label("GameEndText", quitPanel, 540, 1100, 900, 140, "Quit the game?", 64);
  ui.Press("MainQuitPannelOk", quitPanel, 340, 850, 300, 140, "btn_ok", &menu, "MainQuitPannelOk");
  ui.Press("MainQuitPannelExit", quitPanel, 740, 850, 300, 140, "btn_cancel", &menu,
           "MainQuitPannelExit");
  menu.MainQuitPannel = Ref<GameObject>(quitPanel);

  auto& rewardPanel1 = ui.Panel("RewardPannel1", canvas);
  // Made without words, unlike the text of the other panels; the menu script receives it through
  // RewardItemText.
  auto& rewardText = ui.Label("RewardItemText", rewardPanel1, 540, 1060, 600, 140, {}, 72);
  ui.Press("Reward1BtnExit", rewardPanel1, 540, 760, 400, 140, "btn_ok", &menu, "Reward1BtnExit");
  auto& rewardPanel2 = ui.Panel("RewardPannel2", canvas);
  ui.Press("Reward2BtnExit", rewardPanel2, 540, 760, 400, 140, "btn_ok", &menu, "Reward2BtnExit");
  auto& noAdPanel = ui.Panel("RewardNonePannel", canvas);
  ui.Label("NoAdText", noAdPanel, 540, 1060, 900, 200, "No ad is ready yet. Please try later.", 48);
  ui.Press("RewardNonePannelExit", noAdPanel, 540, 760, 400, 140, "btn_ok", &menu,
           "RewardNonePannelExit");
  menu.RewardItemText = rewardText.GetComponent<engine::Text>();
  menu.RewardPannel1 = Ref<GameObject>(rewardPanel1);
  menu.RewardPannel2 = Ref<GameObject>(rewardPanel2);
  menu.RewardNonePannel = Ref<GameObject>(noAdPanel);

  // The language panel and its confirm panel; the language script adds its buttons and binds
  // the panel's open and exit buttons.
  auto& languagePanel = ui.Panel("MainLocalPannel", canvas);
  ui.Label("LanguageChoiceText", languagePanel, 540, 1700, 900, 110, "Choose a language", 64);
  // Has no listener yet: the object name must stay equal to the handler name, since the later
  // binding uses one string for both.
  ui.Press("LANGUAGEPannelExit", languagePanel, 540, 150, 400, 120, "btn_close", nullptr, {});
  auto& confirmPanel = ui.Panel("MainLocalYesNoPannel", canvas);
  ui.Label("LanguageyesnoText", confirmPanel, 540, 1100, 900, 160,
           "Change the language? The game will restart.", 56);
  // The menu script and the language script share these two panels: the menu gets them here, and
  // the language script finds the same objects by name.
  menu.MainLocalPannel = Ref<GameObject>(languagePanel);
  menu.MainLocalYesNoPannel = Ref<GameObject>(confirmPanel);
  // Must stay last, because it searches for objects by name and would miss a label, button or
  // panel made after it.
  MainLocalBuilder::Attach(scene);
}

}  // namespace game
