#include "game/app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "game/build_list.h"
#include "platform/android_bridge.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "platform/headless/command_line.h"
#include "platform/headless/error_word.h"
#include "platform/headless/input_script.h"
#include "platform/headless/script_runner.h"
#include "platform/resources.h"
#include "platform/settings_store.h"
#include "platform/window/window_backend.h"

namespace game {
namespace {

std::optional<std::string> Demo() {
  for (int i = 0; i < engine::kEmbeddedDemosCount; ++i) {
    if (engine::kEmbeddedDemos[i].name == "demo")
      return std::string(engine::kEmbeddedDemos[i].text);
  }
  return std::nullopt;
}

// How long the last commit at the end of a run waits for another program's lock on the store.
constexpr std::chrono::seconds kStoreExitWait{3};
// The exit status of a run that ended with settings it could not save.
constexpr int kUnsavedStatus = 3;

int Refuse(const std::string& why) {
  std::fprintf(stderr, "ERROR: star-stages: %s\n", why.c_str());
  return 2;
}

}  // namespace

int App::Run(const std::vector<std::string>& args) {
  std::string error;
  auto options = engine::CommandLine::Parse(args, std::getenv("LANG"), error);
  if (!options) return Refuse(error + "\n" + engine::CommandLine::Usage());

  auto script = options->script
                    ? engine::InputScript::Load(*options->script, error)
                    : engine::InputScript::Parse(Demo().value_or(""), "game/demos/demo.txt", error);
  if (!script) return Refuse(error);

  auto scenes = BuildList::Scenes();
  int start = kConsentIndex;
  if (options->scene) {
    start = -1;
    for (size_t i = 0; i < scenes.size(); ++i) {
      if (scenes[i].name == *options->scene) start = static_cast<int>(i);
    }
    if (start < 0) {
      return Refuse("option --scene: no scene named '" + engine::ErrorWord::Shown(*options->scene) +
                    "'");
    }
  }

  // A window unless --headless; with no display, one line and the headless run instead.
  std::unique_ptr<engine::Backend> window;
  bool windowed = false;
  if (!options->headless) {
    std::string why;
    window = engine::CreateWindowBackend(why, options->script.has_value());
    windowed = window != nullptr;
    if (!windowed) std::printf("[platform] %s: playing headless\n", why.c_str());
  }
  engine::Culture::SetCurrent(options->culture);

  const std::string store_path = options->store.value_or(engine::CommandLine::DefaultStorePath());
  engine::AndroidRuntime& android = engine::AndroidRuntime::Device();
  engine::Engine* running = nullptr;
  engine::ScriptRunner runner(
      std::move(*script), [&running](const std::string& text) { running->log().WriteRaw(text); });

  // One pass per run of the app's process. An alarm booked before the process ended (the
  // relaunch after a language change) starts it again from the first scene, over the same
  // store, and the script goes on with its next command.
  // The headless demo plays on a fresh store of its own unless one is named, so it always
  // starts at the consent marks and leaves the player's progress alone.
  const bool demo_store = !options->script && !options->store && !windowed;
  bool unsaved = false;  // some pass ended with keys it could not save
  // Lost settings are the graver news, so their status wins over a failed command's; that
  // failure still has its own error line.
  auto exit_status = [&unsaved](int status) { return unsaved ? kUnsavedStatus : status; };
  for (bool relaunched = false;; relaunched = true) {
    running = nullptr;
    // Lines from opening wait for the engine's log; later ones go to it as they happen.
    std::vector<std::string> store_errors;
    auto log_error = [&](const std::string& line) {
      if (running) {
        running->log().Write(engine::LogLevel::Error, line);
      } else {
        store_errors.push_back(line);
      }
    };
    // A file the player named is never taken over: one that is not the game's is refused.
    const auto origin = options->store ? engine::SettingsStore::Origin::kNamed
                                       : engine::SettingsStore::Origin::kDefault;
    std::string refusal;
    auto store = demo_store
                     ? engine::SettingsStore::InMemory()
                     : engine::SettingsStore::OpenFile(store_path, log_error, origin, &refusal);
    if (!store) return Refuse(refusal);

    engine::EngineConfig config;
    config.device.platform = options->platform;
    config.device.language = options->language;
    config.device.ads = options->ads;
    config.store = std::move(store);
    if (windowed) {
      std::string why;
      config.backend = window ? std::move(window)
                              : engine::CreateWindowBackend(why, options->script.has_value());
      if (!config.backend) return exit_status(Refuse(why));
      config.device.open_links = true;
    }
    engine::Engine eng(std::move(config));
    running = &eng;
    if (relaunched) {
      eng.log().Write(engine::LogLevel::Platform, "relaunch " + eng.device().identifier);
    }
    for (auto& e : store_errors) eng.log().Write(engine::LogLevel::Error, e);
    eng.SetBuildList(relaunched ? BuildList::Scenes() : std::move(scenes));
    eng.LoadScene(relaunched ? kConsentIndex : start);

    engine::ScriptRunner::Status status;
    if (windowed && !options->script) {
      // A person plays until the window closes or the game quits.
      while (!eng.quit_requested()) eng.RunFrame();
      status = engine::ScriptRunner::Status::Quit;
    } else {
      status = runner.Run(eng);
    }
    if (status == engine::ScriptRunner::Status::Failed) {
      eng.log().Write(engine::LogLevel::Error, runner.error());
    }
    // The process ends here (a relaunch starts a new one): what is not saved now is lost.
    if (!eng.store().FinalCommit(kStoreExitWait).empty()) unsaved = true;
    if (status == engine::ScriptRunner::Status::Failed) return exit_status(1);
    const int done = exit_status(0);
    android.ProcessExited(eng.unscaled_time());
    if (status == engine::ScriptRunner::Status::Finished) return done;
    auto alarm = android.DeliverNextAlarm();
    if (!alarm || alarm->package != eng.device().identifier) return done;
    android.Launch();
  }
}

}  // namespace game
