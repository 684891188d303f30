/*
 * Creates a StageLocal component and fills it from a table that pairs a label object's name with
 * two StageLocal fields and an English caption. The labels are looked up by name, so they must
 * exist before Attach runs; StageUiBuilder::Build calls it as its last step. The label's own text
 * is not touched here.
 */
#include "game/stage_local_builder.h"

#include <optional>
#include <string>

#include "localisation/stage_local.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace game {

void StageLocalBuilder::Attach(engine::Scene& scene) {
  engine::Engine& eng = scene.engine();
  auto& local = scene.CreateObject("stagelocal").AddComponent<StageLocal>();

  struct Caption {
    const char* label;
    engine::Ref<engine::Text> StageLocal::*labelField;
    std::optional<std::string> StageLocal::*textField;
    const char* text;
  };
  // The middle columns are pointers to members: the MenuText row sets local.MenuText to the label
  // found and local.Menu to "Menu". A new caption needs a row here and a label object with the
  // same name.
  const Caption captions[] = {
      {"stagenameText", &StageLocal::stagenameText, &StageLocal::stagename, "Stage"},
      {"scorenameText", &StageLocal::scorenameText, &StageLocal::scorename, "Score"},
      {"SoundOnText", &StageLocal::SoundOnText, &StageLocal::SoundOn, "Sound On"},
      {"SoundOffText", &StageLocal::SoundOffText, &StageLocal::SoundOff, "Sound Off"},
      {"HelpText", &StageLocal::HelpText, &StageLocal::Help, "Help"},
      {"MenuText", &StageLocal::MenuText, &StageLocal::Menu, "Menu"},
      {"StartagainnameText", &StageLocal::StartagainnameText, &StageLocal::Startagainname,
       "Restart"},
      {"continuenameText", &StageLocal::continuenameText, &StageLocal::continuename, "Continue"},
      {"GamegiveupText", &StageLocal::GamegiveupText, &StageLocal::Gamegiveup, "Give Up"},
      {"GameExitText", &StageLocal::GameExitText, &StageLocal::GameExit, "Exit"},
      {"ClearnameText", &StageLocal::ClearnameText, &StageLocal::Clearname, "Stage Clear!"},
      {"nextstagenameText", &StageLocal::nextstagenameText, &StageLocal::nextstagename,
       "Next Stage"},
      {"FailednameText", &StageLocal::FailednameText, &StageLocal::Failedname, "Failed"},
      {"RETRYText", &StageLocal::RETRYText, &StageLocal::RETRY, "Retry"},
      {"HelpText1", &StageLocal::HelpText1, &StageLocal::Help1,
       "Move with the buttons and collect the stars."},
      {"HelpText2", &StageLocal::HelpText2, &StageLocal::Help2,
       "Reach the goal before the time runs out and avoid the enemies."},
      {"HelpinText", &StageLocal::HelpinText, &StageLocal::Helpin, "Help"},
  };
  for (const Caption& c : captions) {
    // A label that is not found leaves its reference unset, while its caption below is still
    // stored.
    if (engine::Ref<engine::GameObject> go = eng.Find(c.label)) {
      local.*c.labelField = go->GetComponent<engine::Text>();
    }
    local.*c.textField = c.text;
  }
}

}  // namespace game
