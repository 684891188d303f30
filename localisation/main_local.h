#pragma once
// The main menu's texts in the language in use, the language panel with its 30 language
// buttons and confirm dialog, and the relaunch after a confirmed change.
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "localisation/language_column.h"
#include "platform/object.h"
#include "platform/ui.h"

class MainLocal : public engine::Script<MainLocal> {
 public:
  static constexpr const char* kClassName = "MainLocal";
  static void RegisterHandlers(engine::HandlerTable<MainLocal>& t);

  engine::Ref<engine::Text> GameTitleText;
  std::optional<std::string> GameTitle;
  std::optional<std::string> MainSettings;
  std::optional<std::string> Reviews;
  std::optional<std::string> Helps;
  std::optional<std::string> Termsofservices;
  std::optional<std::string> privacypolicy;
  engine::Ref<engine::Text> MainSettingsText;
  engine::Ref<engine::Text> ReviewsText;
  engine::Ref<engine::Text> HelpsText;
  engine::Ref<engine::Text> TermsofservicesText;
  engine::Ref<engine::Text> privacypolicyText;
  std::optional<std::string> GameEnd;
  engine::Ref<engine::Text> GameEndText;
  std::optional<std::string> SoundON;
  std::optional<std::string> SoundOFF;
  std::optional<std::string> LanguageName;
  std::optional<std::string> LanguageChoice;
  std::optional<std::string> Languageyesno;
  engine::Ref<engine::Text> SoundONText;
  engine::Ref<engine::Text> SoundOFFText;
  engine::Ref<engine::Text> LanguageNameText;
  engine::Ref<engine::Text> LanguageChoiceText;
  engine::Ref<engine::Text> LanguageyesnoText;
  engine::Ref<engine::GameObject> LANGUAGEPannelObj;
  engine::Ref<engine::GameObject> LANGUAGEPYesorNo;
  int LanguageStats = 0;
  // Laguagebuttn1 to Laguagebuttn30: button N, at N - 1, stands for language number N.
  std::array<engine::Ref<engine::GameObject>, LanguageColumn::kLanguageCount> Laguagebuttn;

  void Start() override;

  void LANGUAGEPannelOpen();
  void LANGUAGEPannelExit();
  // The handler of language number N, registered under its name (EnglishLANGUAGE, ...).
  template <int N>
  void LanguageHandler() {
    ChooseLanguage(N);
  }
  void LanguageOK();
  void LanguageNO();
  // Android only: books the app's launch a second from now, then ends the process.
  void AppRestart();

 private:
  void ChooseLanguage(int number);
  template <int... N>
  static void AddLanguageHandlers(engine::HandlerTable<MainLocal>& t,
                                  std::integer_sequence<int, N...>);
};
