#pragma once
// Device and application services: platform, system language, links, quit, screen set-up.
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform { Desktop, Android };

// The engine's fixed list of 43 device languages (42 and Unknown), in its own order.
enum class SystemLanguage {
  Afrikaans,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  ChineseSimplified,
  ChineseTraditional,
  Unknown
};
constexpr int kSystemLanguageCount = 43;

// The English name of a device language ("Chinese (Traditional)", "Unknown").
std::string_view SystemLanguageName(SystemLanguage lang);
// Parses an English name as SystemLanguageName gives it (case-insensitive); false when unknown.
bool ParseSystemLanguage(std::string_view name, SystemLanguage& out);
// The device language that a POSIX locale name such as "fr_FR.UTF-8" stands for.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

// What the simulated ad SDK does with each load (--ads).
enum class AdFill { Fill, NoFill, Fail };

struct DeviceConfig {
  RuntimePlatform platform = RuntimePlatform::Desktop;
  SystemLanguage language = SystemLanguage::Unknown;
  std::string identifier = "com.starstages.game";
  // Open links in the user's browser (the window backend); otherwise they are only reported.
  bool open_links = false;
  AdFill ads = AdFill::Fill;
};

class Application {
 public:
  static RuntimePlatform platform();
  static SystemLanguage systemLanguage();
  static std::string identifier();
  // Opens a link in the browser; never through a shell.
  static void OpenURL(std::string_view url);
  static void Quit();
};

enum SleepTimeout { NeverSleep = -1, SystemSetting = -2 };

class Screen {
 public:
  static void SetResolution(int width, int height, bool fullScreen);
  static void SetSleepTimeout(int timeout);
  static int width();
  static int height();
  static bool fullScreen();
  static int sleepTimeout();
};

}  // namespace engine
