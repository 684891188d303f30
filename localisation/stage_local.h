/*
 * Holds each caption twice, as a label and as an optional text of matching name, along with the
 * language number that picks the column. Start goes from number to texts to labels, so a text
 * assigned after Start does not reach its label by itself.
 */
#pragma once
// A stage's seventeen captions in the language in use, set once when the stage starts.
#include <optional>
#include <string>

#include "platform/object.h"
#include "platform/ui.h"

class StageLocal : public engine::Script<StageLocal> {
 public:
  static constexpr const char* kClassName = "StageLocal";

  // Start writes through these, in the order of its own table and not of this list.
  engine::Ref<engine::Text> stagenameText;
  engine::Ref<engine::Text> scorenameText;
  engine::Ref<engine::Text> SoundOnText;
  engine::Ref<engine::Text> SoundOffText;
  engine::Ref<engine::Text> HelpText;
  engine::Ref<engine::Text> MenuText;
  engine::Ref<engine::Text> StartagainnameText;
  engine::Ref<engine::Text> continuenameText;
  engine::Ref<engine::Text> GamegiveupText;
  engine::Ref<engine::Text> GameExitText;
  engine::Ref<engine::Text> ClearnameText;
  engine::Ref<engine::Text> nextstagenameText;
  engine::Ref<engine::Text> FailednameText;
  engine::Ref<engine::Text> RETRYText;
  engine::Ref<engine::Text> HelpText1;
  engine::Ref<engine::Text> HelpText2;
  engine::Ref<engine::Text> HelpinText;

  // What the labels show when no column is read; the scene gives them their values.
  std::optional<std::string> stagename;
  // An absent text differs from an empty one: Start shows an empty string but throws on an absent
  // value.
  std::optional<std::string> scorename;
  std::optional<std::string> SoundOn;
  std::optional<std::string> SoundOff;
  std::optional<std::string> Help;
  std::optional<std::string> Menu;
  std::optional<std::string> Startagainname;
  std::optional<std::string> continuename;
  std::optional<std::string> Gamegiveup;
  std::optional<std::string> GameExit;
  std::optional<std::string> Clearname;
  std::optional<std::string> nextstagename;
  std::optional<std::string> Failedname;
  std::optional<std::string> RETRY;
  std::optional<std::string> Help1;
  std::optional<std::string> Help2;
  std::optional<std::string> Helpin;

  // Start overwrites this from the player preferences before using it.
  int LanguageStats = 0;

  void Start() override;
};
