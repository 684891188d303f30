/*
 * Fills the main menu's labels from the "expp" table and runs the change of language. Start
 * resolves the stored number to a column, copies one cell into each label and disables the button
 * of the language in use. A language button stores its number and opens the confirm dialog;
 * confirming it saves the preferences and ends the app, with a relaunch booked first on Android.
 * The labels are written only in Start, so a new choice shows after the next one.
 */
#include "localisation/main_local.h"

#include <cstdint>
#include <string>

#include "localisation/csv_reader.h"
#include "platform/android_bridge.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/player_prefs.h"

using engine::AndroidJavaClass;
using engine::AndroidJavaObject;
using engine::PlayerPrefs;

namespace {

// Member pointers let one loop in Start fill every field and label pair. Rows count from 0 without
// the header; the highest used is 41, so "expp" needs at least 42 rows.
struct Entry {
  int row;  // in "expp"
  std::optional<std::string> MainLocal::*field;
  engine::Ref<engine::Text> MainLocal::*label;
};

// In the order the texts are read and shown.
constexpr Entry kEntries[] = {
    {24, &MainLocal::GameTitle, &MainLocal::GameTitleText},
    {11, &MainLocal::MainSettings, &MainLocal::MainSettingsText},
    {5, &MainLocal::Reviews, &MainLocal::ReviewsText},
    {12, &MainLocal::Helps, &MainLocal::HelpsText},
    {13, &MainLocal::Termsofservices, &MainLocal::TermsofservicesText},
    {14, &MainLocal::privacypolicy, &MainLocal::privacypolicyText},
    {30, &MainLocal::GameEnd, &MainLocal::GameEndText},
    {39, &MainLocal::SoundON, &MainLocal::SoundONText},
    {40, &MainLocal::SoundOFF, &MainLocal::SoundOFFText},
    {16, &MainLocal::LanguageName, &MainLocal::LanguageNameText},
    {15, &MainLocal::LanguageChoice, &MainLocal::LanguageChoiceText},
    {41, &MainLocal::Languageyesno, &MainLocal::LanguageyesnoText},
};

const std::string& ValueOf(const std::optional<std::string>& text) {
  if (!text) throw engine::NullReferenceException();
  return *text;
}

// Android's published constants.
constexpr int32_t kFlagActivitySingleTop = 0x20000000;
constexpr int32_t kFlagUpdateCurrent = 0x08000000;
// This alarm type is measured on the wall clock, so the trigger time must come from
// currentTimeMillis.
constexpr int32_t kAlarmRtc = 1;
constexpr int64_t kRelaunchDelayMillis = 1000;

}  // namespace

// The fold registers one handler per table row. N counts from 0 and language numbers from 1: N = 0
// binds "EnglishLANGUAGE" to LanguageHandler<1>, which calls ChooseLanguage(1).
template <int... N>
void MainLocal::AddLanguageHandlers(engine::HandlerTable<MainLocal>& t,
                                    std::integer_sequence<int, N...>) {
  (t.Add(std::string(LanguageColumn::kLanguages[N].handler), &MainLocal::LanguageHandler<N + 1>),
   ...);
}

void MainLocal::RegisterHandlers(engine::HandlerTable<MainLocal>& t) {
  t.Add("LANGUAGEPannelOpen", &MainLocal::LANGUAGEPannelOpen);
  t.Add("LANGUAGEPannelExit", &MainLocal::LANGUAGEPannelExit);
  AddLanguageHandlers(t, std::make_integer_sequence<int, LanguageColumn::kLanguageCount>());
  t.Add("LanguageOK", &MainLocal::LanguageOK);
  t.Add("LanguageNO", &MainLocal::LanguageNO);
  t.Add("AppRestart", &MainLocal::AppRestart);
}

void MainLocal::Start() {
  LanguageStats = PlayerPrefs::GetInt("LanguageStats", 0);
  const std::vector<CSVReader::Row> data = CSVReader::Read("expp");
  const auto column = LanguageColumn::Resolve(LanguageStats);
  // Without a column the labels and buttons stay as the scene set them.
  if (!column) return;
  if (column->code == "en") engine::Debug::Log("영어");
  // Each label shows its text at once, so a refused read keeps the labels before it.
  for (const Entry& e : kEntries) {
    this->*e.field = LanguageColumn::ReadText(data, e.row, column->code);
    (this->*e.label)->text = ValueOf(this->*e.field);
  }
  // Compares with the resolved number because LanguageStats is 0 while the device decides. On a
  // Korean device that number is 3, so the button at index 2 is disabled. A text that fails to
  // read throws before this loop is reached.
  for (int n = 1; n <= LanguageColumn::kLanguageCount; ++n) {
    Laguagebuttn[static_cast<size_t>(n - 1)]->GetComponent<engine::Button>()->interactable =
        n != column->number;
  }
}

void MainLocal::LANGUAGEPannelOpen() {
  LANGUAGEPannelObj->SetActive(true);
}

void MainLocal::LANGUAGEPannelExit() {
  LANGUAGEPannelObj->SetActive(false);
}

// Reached through LanguageHandler<N>, so the number is 1 to 30; a choice never stores 0, the value
// for following the device.
void MainLocal::ChooseLanguage(int number) {
  LANGUAGEPYesorNo->SetActive(true);
  LanguageStats = number;
  // Stored now; the texts follow at the next start of a scene that shows them.
  PlayerPrefs::SetInt("LanguageStats", number);
}

void MainLocal::LanguageOK() {
  LANGUAGEPYesorNo->SetActive(false);
  // Writes out the number set by ChooseLanguage, because killing the process in AppRestart leaves
  // no orderly shutdown to do it.
  PlayerPrefs::Save();
  PlayerPrefs::SetInt("LanguageCheck", 1);
  if (engine::Application::platform() == engine::RuntimePlatform::Android) {
    AppRestart();
  } else {
    engine::Application::Quit();
  }
}

void MainLocal::LanguageNO() {
  LANGUAGEPYesorNo->SetActive(false);
}

void MainLocal::AppRestart() {
  AndroidJavaClass player{engine::kAndroidPlayerClass};
  // The player class handle is given back on every way out; a failure still reaches the caller.
  struct ReleaseOnExit {
    // Holds a reference, so player must be declared before the guard: locals are destroyed in
    // reverse order, and the handle still exists when it is released.
    AndroidJavaClass& handle;
    ~ReleaseOnExit() { handle.Release(); }
  } release{player};

  AndroidJavaObject activity = player.GetStaticObject("currentActivity");
  AndroidJavaObject packageManager = activity.CallObject("getPackageManager");
  AndroidJavaObject intent =
      packageManager.CallObject("getLaunchIntentForPackage", {engine::Application::identifier()});
  // setFlags replaces the flags the launch intent came with; it does not add to them.
  intent.CallObject("setFlags", {kFlagActivitySingleTop});
  AndroidJavaClass pendingIntentClass{"android.app.PendingIntent"};
  AndroidJavaObject pendingIntent = pendingIntentClass.CallStaticObject(
      "getActivity", {activity, int32_t{0}, intent, kFlagUpdateCurrent});
  AndroidJavaObject alarmManager = activity.CallObject("getSystemService", {"alarm"});
  AndroidJavaClass system{"java.lang.System"};
  const int64_t triggerAt = system.CallStaticLong("currentTimeMillis") + kRelaunchDelayMillis;
  // The system keeps the alarm after this process is gone, so it must be set before the calls
  // below end the app.
  alarmManager.Call("set", {kAlarmRtc, triggerAt, pendingIntent});
  engine::Debug::LogError("alarm_manager set time " + std::to_string(triggerAt));
  activity.Call("finish");
  AndroidJavaClass process{"android.os.Process"};
  // The process kills itself by its own id, so this has to remain the last step.
  const int32_t pid = process.CallStaticInt("myPid");
  process.CallStatic("killProcess", {pid});
}
