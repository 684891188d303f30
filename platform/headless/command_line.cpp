/*
 * Turns the program's arguments into an Options value, or into one error message when an argument
 * is refused. Parse walks the list once from left to right; an option with a value consumes the
 * next argument too, and a repeated option overwrites the earlier one. Options that are absent
 * keep the struct's defaults, except that the language may first come from the environment. The
 * default store path is worked out separately: Parse does not call for it, so without --store the
 * field stays empty.
 */
#include "platform/headless/command_line.h"

#include <cstdlib>

#include "platform/headless/error_word.h"

namespace engine {

std::string CommandLine::Usage() {
  return "usage: star-stages [--headless] [--script FILE] [--store FILE] "
         "[--platform desktop|android] [--language NAME] [--culture invariant|comma] "
         "[--ads fill|nofill|fail] [--scene NAME]";
}

std::string CommandLine::DefaultStorePath() {
  std::string base;
  // A variable that is set but empty counts as unset: with XDG_DATA_HOME="" and HOME=/home/u the
  // result is /home/u/.local/share/star-stages/store.db. With neither, the path is relative to the
  // working directory. Only the string is built here; no folder is created.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = std::string(h) + "/.local/share";
  } else {
    base = ".";
  }
  return base + "/star-stages/store.db";
}

std::optional<Options> CommandLine::Parse(const std::vector<std::string>& args,
                                          const char* lang_env, std::string& error) {
  Options o;
  // Done before the loop, so that --language wins over the environment wherever it stands among
  // the arguments.
  if (lang_env && *lang_env) o.language = SystemLanguageFromLocale(lang_env);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves the loop's own i onto the value, so the loop's ++i then steps past it. The value is
    // taken as it is, even when it looks like an option: "--script --headless" names a script
    // called "--headless".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--script") {
      if (!value(v)) return std::nullopt;
      o.script = v;
    } else if (a == "--store") {
      if (!value(v)) return std::nullopt;
      // An empty name opens no file: every change would be lost without a word at the end.
      if (v.empty()) {
        error = "option --store: the file name is empty";
        return std::nullopt;
      }
      o.store = v;
    } else if (a == "--platform") {
      if (!value(v)) return std::nullopt;
      if (v == "desktop") {
        o.platform = RuntimePlatform::Desktop;
      } else if (v == "android") {
        o.platform = RuntimePlatform::Android;
      } else {
        error = "option --platform: unknown platform '" + ErrorWord::Shown(v) +
                "' (desktop or android)";
        return std::nullopt;
      }
    } else if (a == "--language") {
      if (!value(v)) return std::nullopt;
      if (!ParseSystemLanguage(v, o.language)) {
        error = "option --language: unknown language '" + ErrorWord::Shown(v) + "'";
        return std::nullopt;
      }
    } else if (a == "--culture") {
      if (!value(v)) return std::nullopt;
      if (v == "invariant") {
        o.culture = Culture::Kind::Invariant;
      } else if (v == "comma") {
        o.culture = Culture::Kind::Comma;
      } else {
        error =
            "option --culture: unknown culture '" + ErrorWord::Shown(v) + "' (invariant or comma)";
        return std::nullopt;
      }
    } else if (a == "--ads") {
      if (!value(v)) return std::nullopt;
      if (v == "fill") {
        o.ads = AdFill::Fill;
      } else if (v == "nofill") {
        o.ads = AdFill::NoFill;
      } else if (v == "fail") {
        o.ads = AdFill::Fail;
      } else {
        error = "option --ads: unknown value '" + ErrorWord::Shown(v) + "' (fill, nofill or fail)";
        return std::nullopt;
      }
    } else if (a == "--scene") {
      if (!value(v)) return std::nullopt;
      o.scene = v;
    } else {
      error = "unknown option " + ErrorWord::Shown(a);
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace engine
