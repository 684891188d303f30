/*
 * Adds language choice to a main menu that is already built. Attach creates the MainLocal script,
 * then looks up the menu's labels, panels and buttons by object name and hands them to it. Into
 * the two panels it puts new buttons whose presses call handlers on that same script. A name that
 * is not found is passed over, so the rest is still wired.
 */
#include "game/main_local_builder.h"

#include <string>

#include "localisation/language_column.h"
#include "localisation/main_local.h"
#include "platform/engine.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Ref;

// A UI object centred at screen point (x, y) under an already placed parent.
GameObject& Place(engine::Scene& scene, std::string name, GameObject& parent, float x, float y,
                  float w, float h) {
  auto& go = scene.CreateUIObject(std::move(name), &parent.transform());
  auto& rt = static_cast<engine::RectTransform&>(go.transform());
  // The parent's centre is read now, so the parent must already stand in its final place. A button
  // at (340, 850) in a panel centred at (540, 960) gets the local position (-200, -110).
  auto centre = static_cast<engine::RectTransform&>(parent.transform()).WorldBounds().center();
  rt.sizeDelta = {w, h};
  rt.SetLocalPosition({x - centre.x, y - centre.y, 0.0f});
  return go;
}

// The handler is passed as a name, which has to match one that MainLocal answers to.
GameObject& PressButton(engine::Scene& scene, std::string name, GameObject& parent, float x,
                        float y, float w, float h, std::string sprite, MainLocal& local,
                        std::string handler) {
  auto& go = Place(scene, std::move(name), parent, x, y, w, h);
  go.AddComponent<engine::Image>().sprite = std::move(sprite);
  go.AddComponent<engine::Button>().AddListener(local, std::move(handler));
  return go;
}

// Each language button shows the language's own name.
constexpr const char* kNativeNames[LanguageColumn::kLanguageCount] = {
    "English",  "日本語",           "한국어",     "العربية",    "Čeština", "Dansk",  "Deutsch",
    "Ελληνικά", "Español",          "Suomi",      "Français",   "עברית",   "हिन्दी",  "Hrvatski",
    "Magyar",   "Bahasa Indonesia", "Italiano",   "Nederlands", "Norsk",   "Polski", "Português",
    "Română",   "Русский",          "Slovenčina", "Svenska",    "ไทย",     "Türkçe", "Tiếng Việt",
    "简体中文", "繁體中文"};

// Binds a button that the menu left without a listener. The object's name is also the handler's
// name, and a button already bound to that handler is left alone, so it does not get the same
// listener twice.
void BindExisting(engine::Engine& eng, const char* objectName, MainLocal& local) {
  Ref<GameObject> go = eng.Find(objectName);
  if (!go) return;
  Ref<engine::Button> button = go->GetComponent<engine::Button>();
  if (button && !button->IsBoundTo(objectName)) button->AddListener(local, objectName);
}

}  // namespace

void MainLocalBuilder::Attach(engine::Scene& scene) {
  engine::Engine& eng = scene.engine();
  auto& local = scene.CreateObject("mainlocal").AddComponent<MainLocal>();

  struct Label {
    const char* name;
    // Pointer to member: the table pairs an object name with the field that receives its text.
    Ref<engine::Text> MainLocal::*field;
  };
  const Label labels[] = {
      {"GameTitleText", &MainLocal::GameTitleText},
      {"MainSettingsText", &MainLocal::MainSettingsText},
      {"ReviewsText", &MainLocal::ReviewsText},
      {"HelpsText", &MainLocal::HelpsText},
      {"TermsofservicesText", &MainLocal::TermsofservicesText},
      {"privacypolicyText", &MainLocal::privacypolicyText},
      {"GameEndText", &MainLocal::GameEndText},
      {"SoundONText", &MainLocal::SoundONText},
      {"SoundOFFText", &MainLocal::SoundOFFText},
      {"LanguageNameText", &MainLocal::LanguageNameText},
      {"LanguageChoiceText", &MainLocal::LanguageChoiceText},
      {"LanguageyesnoText", &MainLocal::LanguageyesnoText},
  };
  for (const Label& l : labels) {
    // A missing label leaves its field as it was, and the loop goes on to the next.
    if (Ref<GameObject> go = eng.Find(l.name)) local.*l.field = go->GetComponent<engine::Text>();
  }

  // The same two objects that the main menu's back key closes.
  Ref<GameObject> panel = eng.Find("MainLocalPannel");
  Ref<GameObject> confirm = eng.Find("MainLocalYesNoPannel");
  local.LANGUAGEPannelObj = panel;
  local.LANGUAGEPYesorNo = confirm;
  BindExisting(eng, "LANGUAGEPannelOpen", local);
  BindExisting(eng, "LANGUAGEPannelExit", local);

  // Three columns of ten between the panel's title and its exit button.
  if (panel) {
    for (int n = 1; n <= LanguageColumn::kLanguageCount; ++n) {
      // Inside the frame of the panel's card, which runs from 43 to 52 pixels in from the
      // screen's sides, with room to spare.
      const float x = 540.0f + 319.0f * static_cast<float>((n - 1) % 3 - 1);
      // Integer division fills the grid row by row: n = 5 falls in the middle column of the second
      // row, at (540, 1430), and n = 30 in the right column of the last row, at (859, 390).
      const float y = 1560.0f - 130.0f * static_cast<float>((n - 1) / 3);
      const std::string name = "Laguagebuttn" + std::to_string(n);
      auto& button =
          PressButton(scene, name, *panel, x, y, 290, 110, "button", local,
                      std::string(LanguageColumn::kLanguages[static_cast<size_t>(n - 1)].handler));
      auto& caption = Place(scene, name + "Caption", button, x, y, 270, 90);
      auto& text = caption.AddComponent<engine::Text>();
      // The same n - 1 picks the handler, the shown name and the slot in Laguagebuttn, so
      // kNativeNames must keep the order of LanguageColumn::kLanguages. Moving a name in one table
      // alone would make its button choose another language.
      text.text = kNativeNames[n - 1];
      text.fontSize = 40;
      text.raycastTarget = false;
      local.Laguagebuttn[static_cast<size_t>(n - 1)] = Ref<GameObject>(button);
    }
  }
  // The confirm panel is handled apart from the language panel, so either one can be absent
  // without stopping the other from getting its buttons.
  if (confirm) {
    PressButton(scene, "LanguageOK", *confirm, 340, 850, 300, 140, "btn_ok", local, "LanguageOK");
    PressButton(scene, "LanguageNO", *confirm, 740, 850, 300, 140, "btn_cancel", local,
                "LanguageNO");
  }
}

}  // namespace game
