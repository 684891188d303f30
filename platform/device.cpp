/*
 * Tells the program what it runs on and passes its requests to the engine or the desktop. Language
 * names and locale codes become SystemLanguage values through two constant tables, without
 * touching engine state. The Application and Screen methods keep nothing themselves: they go
 * through Engine::Current() to its device and screen records, so the screen getters read the
 * fields that the setters write. OpenURL does the most: it reports the link and, where the device
 * allows it, spawns xdg-open and leaves a detached thread to wait for it.
 */
#include "platform/device.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "platform/engine.h"
#include "platform/log.h"

extern char** environ;

namespace engine {
namespace {
// Indexed by the enumerator's value, so the order must be that of SystemLanguage: Afrikaans is 0
// and Unknown is 42. A name too many fails to compile, but a name too few would leave an empty one
// at the end.
constexpr std::array<std::string_view, kSystemLanguageCount> kNames = {"Afrikaans",
                                                                       "Arabic",
                                                                       "Basque",
                                                                       "Belarusian",
                                                                       "Bulgarian",
                                                                       "Catalan",
                                                                       "Chinese",
                                                                       "Czech",
                                                                       "Danish",
                                                                       "Dutch",
                                                                       "English",
                                                                       "Estonian",
                                                                       "Faroese",
                                                                       "Finnish",
                                                                       "French",
                                                                       "German",
                                                                       "Greek",
                                                                       "Hebrew",
                                                                       "Hungarian",
                                                                       "Icelandic",
                                                                       "Indonesian",
                                                                       "Italian",
                                                                       "Japanese",
                                                                       "Korean",
                                                                       "Latvian",
                                                                       "Lithuanian",
                                                                       "Norwegian",
                                                                       "Polish",
                                                                       "Portuguese",
                                                                       "Romanian",
                                                                       "Russian",
                                                                       "Serbo-Croatian",
                                                                       "Slovak",
                                                                       "Slovenian",
                                                                       "Spanish",
                                                                       "Swedish",
                                                                       "Thai",
                                                                       "Turkish",
                                                                       "Ukrainian",
                                                                       "Vietnamese",
                                                                       "Chinese (Simplified)",
                                                                       "Chinese (Traditional)",
                                                                       "Unknown"};

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower accepts only EOF and values that fit an unsigned char; a plain char above 127
           // could arrive negative, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

std::string_view SystemLanguageName(SystemLanguage lang) {
  return kNames[static_cast<size_t>(lang)];
}

// Turns the index of the matching name back into the enumerator: "czech" matches index 7, Czech.
// When nothing matches, out keeps its old value. "Unknown" is itself in the table, so that name
// returns true.
bool ParseSystemLanguage(std::string_view name, SystemLanguage& out) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (iequals(kNames[i], name)) {
      out = static_cast<SystemLanguage>(i);
      return true;
    }
  }
  return false;
}

// Cuts the locale down to its language code and looks that up, case-sensitively; a code the table
// lacks, such as "C" or an empty string, gives Unknown. Chinese is settled before the lookup,
// because its two written forms share the code zh.
SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
  struct Entry {
    std::string_view code;
    SystemLanguage lang;
  };
  // Several codes may lead to one language: nb, no and nn give Norwegian, and sh, sr and hr give
  // SerboCroatian.
  static constexpr Entry kCodes[] = {
      {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
      {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
      {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
      {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
      {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
      {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
      {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
      {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
      {"he", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},
      {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
      {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
      {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
      {"lt", SystemLanguage::Lithuanian},    {"nb", SystemLanguage::Norwegian},
      {"no", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
      {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
      {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
      {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
      {"hr", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
      {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
      {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},
      {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
      {"vi", SystemLanguage::Vietnamese}};
  // "pt_BR.UTF-8" is cut at the underscore and gives "pt". With no such mark find_first_of returns
  // npos and substr keeps the whole string, so a bare "pt" works too.
  std::string_view lang = locale.substr(0, locale.find_first_of("_.@"));
  if (lang == "zh") {
    // "zh_TW.UTF-8" and "zh_HK" give ChineseTraditional, while "zh_CN" and a bare "zh" fall to
    // ChineseSimplified. The plain Chinese value is never returned here.
    bool traditional = locale.find("TW") != std::string_view::npos ||
                       locale.find("HK") != std::string_view::npos ||
                       locale.find("Hant") != std::string_view::npos;
    return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
  }
  for (auto& e : kCodes) {
    if (e.code == lang) return e.lang;
  }
  return SystemLanguage::Unknown;
}

RuntimePlatform Application::platform() {
  return Engine::Current().device().platform;
}
SystemLanguage Application::systemLanguage() {
  return Engine::Current().device().language;
}
std::string Application::identifier() {
  return Engine::Current().device().identifier;
}

// Returns once the opener has been started, without waiting for it to finish. The caller gets no
// result: a failed start only reaches the log. The report comes before the open_links test, so
// links that are not opened are reported too.
void Application::OpenURL(std::string_view url) {
  PlatformReport("open link " + std::string(url));
  if (!Engine::Current().device().open_links) return;
  // Started directly, with the link as one argument: no shell reads it.
  std::string u(url);
  // posix_spawnp wants pointers to mutable characters, so the name and the link sit in local
  // buffers that outlive the call; the null pointer ends the list.
  char prog[] = "xdg-open";
  char* argv[] = {prog, u.data(), nullptr};
  // The opener and the browser it may start get none of the game's files or sockets beyond the
  // standard three, whatever flags they were opened with.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
  // Nor the game's ignored signals (SIGPIPE, SIGXFSZ) or blocked ones: all start at their default.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  // Without these two flags posix_spawnp would ignore the signal sets stored above.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid;
  // Looks for xdg-open along PATH. The error comes back as the return value, not in errno, so the
  // two destroy calls below cannot overwrite it.
  int err = posix_spawnp(&pid, "xdg-open", &files, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&files);
  // pid can be relied on only after a successful spawn, so a failure must return before the
  // waiting thread is made.
  if (err != 0) {
    Debug::LogError("could not open link " + u + ": xdg-open: " + std::strerror(err));
    return;
  }
  // A thread of its own waits for the child, so it leaves no zombie and the frame never waits.
  std::thread([pid] {
    // A signal can interrupt the wait with EINTR, and then it is tried again; any other result
    // ends the thread. pid is captured by value, since OpenURL may have returned by then.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

void Application::Quit() {
  PlatformReport("quit");
  Engine::Current().RequestQuit();
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
  auto& s = Engine::Current().screen();
  s.width = width;
  s.height = height;
  s.full_screen = fullScreen;
}
// The SleepTimeout constants are unscoped, so NeverSleep (-1) and SystemSetting (-2) convert to
// this int without a cast. The value is stored as given, with no range check.
void Screen::SetSleepTimeout(int timeout) {
  Engine::Current().screen().sleep_timeout = timeout;
}
int Screen::width() {
  return Engine::Current().screen().width;
}
int Screen::height() {
  return Engine::Current().screen().height;
}
bool Screen::fullScreen() {
  return Engine::Current().screen().full_screen;
}
int Screen::sleepTimeout() {
  return Engine::Current().screen().sleep_timeout;
}

}  // namespace engine
