#pragma once
// The game's command line.
#include <optional>
#include <string>
#include <vector>

#include "platform/culture.h"
#include "platform/device.h"

namespace engine {

struct Options {
  bool headless = false;
  std::optional<std::string> script;
  std::optional<std::string> store;
  RuntimePlatform platform = RuntimePlatform::Desktop;
  SystemLanguage language = SystemLanguage::Unknown;
  Culture::Kind culture = Culture::Kind::Invariant;
  AdFill ads = AdFill::Fill;
  std::optional<std::string> scene;
};

class CommandLine {
 public:
  // Parses argv; on a refusal returns nothing and sets error to a message naming the option.
  // lang_env is the environment's LANG (or null), for the default device language.
  static std::optional<Options> Parse(const std::vector<std::string>& args, const char* lang_env,
                                      std::string& error);
  // The store file in the user's data folder ($XDG_DATA_HOME, else ~/.local/share).
  static std::string DefaultStorePath();
  static std::string Usage();
};

}  // namespace engine
