/*
 * Lays out the stage's interface in 1080 by 1920 screen coordinates and sets up a camera to match.
 * Build creates the music source and GameManager first, since the buttons take the manager as
 * their target, then the top bar, the controls layer and the hidden panels, and at the end hands
 * the manager its references. The returned StageUi points at what a stage builder needs
 * afterwards: WirePlayer passes part of it to a PlayerCtrl, and AddMoveButtons fills the controls
 * layer. Label names matter, because StageLocalBuilder finds them by name.
 */
#include "game/stage_ui_builder.h"

#include <cmath>

#include "game/stage_local_builder.h"
#include "platform/rendering.h"
#include "stage_play/game_manager.h"
#include "stage_play/player_ctrl.h"

namespace game {

namespace {

using Box = StageUiBuilder::Box;

constexpr Box kFullScreen{0, 0, 1080, 1920};
// The dialog box every panel shows in the middle of the screen.
constexpr Box kDialog{140, 520, 800, 900};
// A panel's rows are centred on the screen: 240 + 600 / 2 = 540, half of 1080. The dialog box has
// the same centre.
constexpr float kRowX = 240, kRowW = 600, kRowH = 150;
constexpr float kIcon = 150;

// A panel: a full-screen overlay that takes the pointer, so nothing beneath it can be pressed.
engine::GameObject& Panel(engine::Scene& scene, const std::string& name,
                          engine::Transform& parent) {
  auto& panel = StageUiBuilder::Element(scene, name, parent, kFullScreen);
  auto& shade = panel.AddComponent<engine::Image>();
  shade.color = {0, 0, 0, 0.6f};
  auto& dialog = StageUiBuilder::Element(scene, name + "Box", panel.transform(), kDialog);
  dialog.AddComponent<engine::Image>().sprite = "panel";
  // Hidden only as a whole: the contents are parented to this object, so activating it brings up
  // shade, box and buttons together.
  panel.SetActive(false);
  panel.panel = true;
  return panel;
}

// A caption that fills a button or a line of a panel.
engine::Text& Caption(engine::Scene& scene, const std::string& name, engine::GameObject& on,
                      Box box) {
  return StageUiBuilder::AddLabel(scene, name, on.transform(), box);
}

// A caption over the whole of its button, never shown.
void HiddenCaption(engine::Scene& scene, const std::string& name, engine::GameObject& on) {
  // The button is already placed, so its world bounds are in the same screen coordinates that a
  // Box uses.
  auto b = static_cast<engine::RectTransform&>(on.transform()).WorldBounds();
  Caption(scene, name, on, {b.x, b.y, b.width, b.height}).gameObject().SetActive(false);
}

// Shrinks a box evenly on four sides: Row(1000) with margin 15 becomes {255, 1015, 570, 120}. A
// margin over half the shorter side would give a negative size.
Box Inside(Box b, float margin) {
  return {b.x + margin, b.y + margin, b.w - 2 * margin, b.h - 2 * margin};
}
Box Row(float y) {
  return {kRowX, y, kRowW, kRowH};
}

}  // namespace

// The box is in screen coordinates even for a nested element, because SetPosition is given the
// box's centre on the screen and not an offset from the parent. Row(1000) is centred at (540,
// 1075) whichever panel holds it.
engine::GameObject& StageUiBuilder::Element(engine::Scene& scene, const std::string& name,
                                            engine::Transform& parent, Box box) {
  auto& go = scene.CreateUIObject(name, &parent);
  auto& rt = static_cast<engine::RectTransform&>(go.transform());
  rt.sizeDelta = {box.w, box.h};
  rt.SetPosition({box.x + box.w / 2, box.y + box.h / 2, 0.0f});
  return go;
}

// The handler is given as text, so the compiler does not notice when a method is renamed and its
// string here is not.
engine::Button& StageUiBuilder::AddButton(engine::Scene& scene, const std::string& name,
                                          engine::Transform& parent, Box box,
                                          engine::Component& target, const std::string& handler,
                                          const std::string& sprite, float arg) {
  auto& go = Element(scene, name, parent, box);
  go.AddComponent<engine::Image>().sprite = sprite;
  auto& button = go.AddComponent<engine::Button>();
  button.AddListener(target, handler, arg);
  return button;
}

// The three buttons share one handler and differ in the argument: a speed of 3 sends -3, 0 and 3.
// The target therefore has to answer to "PlatformMove".
void StageUiBuilder::AddMoveButtons(engine::Scene& scene, engine::Transform& controls,
                                    engine::Component& target, const std::string& prefix,
                                    float speed) {
  AddButton(scene, prefix + "LeftButton", controls, kMoveButtons[0], target, "PlatformMove",
            "arrow_left", -speed);
  AddButton(scene, prefix + "StopButton", controls, kMoveButtons[1], target, "PlatformMove", "stop",
            0.0f);
  AddButton(scene, prefix + "RightButton", controls, kMoveButtons[2], target, "PlatformMove",
            "arrow_right", speed);
}

// The caption argument is the label's object name, not its wording. A box {460, 780, 380, 150}
// gives a margin of 18 and an icon side of 114, so the icon sits at (478, 798) and the caption
// starts at 601 with a width of 221. A box too narrow for its height leaves the caption no width.
engine::Button& StageUiBuilder::AddIconButton(engine::Scene& scene, const std::string& name,
                                              engine::Transform& parent, Box box,
                                              engine::Component& target, const std::string& handler,
                                              const std::string& face, const std::string& icon,
                                              const std::string& caption) {
  auto& button = AddButton(scene, name, parent, box, target, handler, face);
  const float margin = std::round(box.h * 0.12f);
  const float side = box.h - 2 * margin;
  auto& picture = Element(scene, name + "Icon", button.transform(),
                          {box.x + margin, box.y + margin, side, side});
  auto& image = picture.AddComponent<engine::Image>();
  image.sprite = icon;
  // The icon lies over the button, so it must let presses through to it.
  image.raycastTarget = false;
  const float left = box.x + 1.5f * margin + side;
  AddLabel(scene, caption, button.transform(),
           {left, box.y + margin, box.x + box.w - margin - left, side});
  return button;
}

engine::Text& StageUiBuilder::AddLabel(engine::Scene& scene, const std::string& name,
                                       engine::Transform& parent, Box box,
                                       const std::string& text) {
  auto& go = Element(scene, name, parent, box);
  auto& label = go.AddComponent<engine::Text>();
  label.text = text;
  // A caption never takes the pointer from the button it sits on.
  label.raycastTarget = false;
  return label;
}

// Chooses the view so that world heights bottom to top fall on the screen rows kFieldBottom to
// kFieldTop, leaving the rest of the screen to the bar and controls. It needs top above bottom, or
// the view's size is zero or negative.
StageUiBuilder::View StageUiBuilder::AddCamera(engine::Scene& scene, float bottom, float top) {
  auto& go = scene.CreateObject("MainCamera");
  go.tag = "MainCamera";
  auto& camera = go.AddComponent<engine::Camera>();
  // World units covered by one screen row.
  const float perPixel = (top - bottom) / (kFieldTop - kFieldBottom);
  View view;
  view.halfHeight = kFullScreen.h / 2 * perPixel;
  // The width follows the camera's aspect, so stage builders must read it from the returned view
  // rather than assume it.
  view.halfWidth = view.halfHeight * camera.aspect();
  // The screen's middle row, 960, lies 960 - kFieldBottom rows above the one showing the world
  // height bottom.
  view.centreY = bottom + (kFullScreen.h / 2 - kFieldBottom) * perPixel;
  camera.orthographicSize = view.halfHeight;
  go.transform().SetPosition({0.0f, view.centreY, -10.0f});
  return view;
}

// Call it on a StageUi that Build returned, since it copies the references as they are at that
// moment. The panels for clearing and failing go to the player here; the manager is not given
// them.
void StageUi::WirePlayer(PlayerCtrl& player) const {
  player.scoreText = scoreText;
  player.GameTimerText = GameTimerText;
  player.StagePlatformCountText = StagePlatformCountText;
  player.ClearPannel = ClearPannel;
  player.DeadPlatformPannel = DeadPlatformPannel;
  player.gamemanger = gameManager;
}

// The result holds plain pointers to objects made in the scene, so it is for use while the scene
// is being built and not for keeping beyond it.
StageUi StageUiBuilder::Build(engine::Scene& scene) {
  StageUi ui;
  auto& music = scene.CreateObject("audiomanager");
  auto& source = music.AddComponent<engine::AudioSource>();
  source.clip = {"StageMusic", 96.0f};
  source.loop = true;
  source.playOnAwake = true;
  ui.music = &source;

  auto& managerObj = scene.CreateObject("gamemanger");
  auto& gm = managerObj.AddComponent<GameManager>();
  ui.gameManager = &gm;

  auto& canvas = engine::CreateCanvas(scene, "Canvas");
  ui.canvas = &canvas;
  engine::Transform& root = canvas.transform();

  // The bar at the top: stage number, score, countdown, pickups, and the stage's buttons, all
  // between kBarLeft and kBarRight. The names get room for their longest translations
  // ("Puntuación", "Уровень"); the labels shrink their text to fit.
  constexpr float kNameW = 200, kValueW = 100, kButton = 136, kGap = 8;
  // Counted from the left edge, the value starts at kBarLeft + 200 and the timer at kBarLeft +
  // 308.
  constexpr float kValueX = kBarLeft + kNameW, kTimerX = kValueX + kValueW + kGap;
  // Counted back from the right edge, the pause, sound and help buttons start 136, 280 and 424
  // before kBarRight.
  constexpr float kPauseX = kBarRight - kButton, kSoundX = kPauseX - kGap - kButton,
                  kHelpX = kSoundX - kGap - kButton;
  // The timer takes what is left between both groups: the bar's width less 740. A wider button or
  // name narrows it, and the pickup count below it too.
  constexpr float kTimerW = kHelpX - kGap - kTimerX;
  AddLabel(scene, "stagenameText", root, {kBarLeft, 1660, kNameW, 70});
  ui.StageText = &AddLabel(scene, "StageText", root, {kValueX, 1660, kValueW, 70});
  AddLabel(scene, "scorenameText", root, {kBarLeft, 1585, kNameW, 70});
  ui.scoreText = &AddLabel(scene, "scoreText", root, {kValueX, 1585, kValueW, 70}, "0");
  ui.GameTimerText = &AddLabel(scene, "GameTimerText", root, {kTimerX, 1660, kTimerW, 70});
  // The coin is centred on the height of its count, at 1620, and ends 6 short of it.
  auto& coin = Element(scene, "MoneyIcon", root, {kTimerX + 8, 1595, 50, 50});
  coin.AddComponent<engine::Image>().sprite = "money";
  ui.StagePlatformCountText =
      &AddLabel(scene, "StagePlatformCountText", root, {kTimerX + 64, 1585, kTimerW - 64, 70}, "0");

  // The bar's buttons show their icons alone: a caption has no room beside them. The captions
  // stay, hidden, for the texts the stage's language gives them.
  auto& help = AddButton(scene, "HelpButton", root, {kHelpX, kBarBottom, kButton, kButton}, gm,
                         "HelpPannelBtn", "icon_help");
  HiddenCaption(scene, "HelpText", help.gameObject());
  // Both sound buttons occupy the same box, so just one may be active at a time. Each shows the
  // present state and calls the handler for the opposite one; the stage starts with the "on"
  // button showing.
  auto& soundOn = AddButton(scene, "SoundON", root, {kSoundX, kBarBottom, kButton, kButton}, gm,
                            "SoundManagerOFF", "icon_sound_on");
  HiddenCaption(scene, "SoundOnText", soundOn.gameObject());
  auto& soundOff = AddButton(scene, "SoundOFF", root, {kSoundX, kBarBottom, kButton, kButton}, gm,
                             "SoundManagerON", "icon_sound_off");
  HiddenCaption(scene, "SoundOffText", soundOff.gameObject());
  soundOff.gameObject().SetActive(false);
  AddButton(scene, "PauseButton", root, {kPauseX, kBarBottom, kButton, kButton}, gm, "STopBtn",
            "icon_pause");

  // Made before the panels so that it stays beneath them, even though a stage adds its move
  // buttons to it after Build has returned. It has no image of its own.
  auto& controls = Element(scene, "StageControls", root, kFullScreen);
  ui.controls = &controls.transform();

  // Panels, lowest first: the stage's outcome, then the pause panel that the back key can open
  // over it, then what opens from the pause panel or the top bar.
  auto& clear = Panel(scene, "ClearPannel", root);
  Caption(scene, "ClearnameText", clear, {kRowX, 1200, kRowW, 120});
  auto& next = AddButton(scene, "Next50", clear.transform(), Row(1000), gm, "NextStage", "button");
  Caption(scene, "nextstagenameText", next.gameObject(), Inside(Row(1000), 15));
  // These two share one row's width: 180 for restart, a gap of 40 and 380 for home make the usual
  // 600.
  AddButton(scene, "ClearRestartButton", clear.transform(), {kRowX, 780, 180, kRowH}, gm, "Restart",
            "icon_restart");
  AddIconButton(scene, "ClearHomeButton", clear.transform(), {kRowX + 220, 780, 380, kRowH}, gm,
                "GoHome", "button", "icon_home", "GameExitText");
  ui.ClearPannel = &clear;

  auto& dead = Panel(scene, "DeadPlatformPannel", root);
  Caption(scene, "FailednameText", dead, {kRowX, 1200, kRowW, 120});
  AddButton(scene, "DeadRestartButton", dead.transform(), Row(1000), gm, "Restart", "icon_restart");
  AddButton(scene, "DeadHomeButton", dead.transform(), Row(780), gm, "GoHome", "icon_home");
  ui.DeadPlatformPannel = &dead;

  // This panel goes to the manager alone and is not part of the returned StageUi.
  auto& end = Panel(scene, "EndPannel", root);
  Element(scene, "TimeOverIcon", end.transform(), {440, 1200, 200, 120})
      .AddComponent<engine::Image>()
      .sprite = "icon_timeover";
  AddButton(scene, "EndRestartButton", end.transform(), Row(1000), gm, "Restart", "icon_restart");
  AddButton(scene, "EndHomeButton", end.transform(), Row(780), gm, "GoHome", "icon_home");

  auto& stop = Panel(scene, "StopPannel", root);
  // Rows 150 high at steps of 200 leave gaps of 50, and the three fit in the dialog's span from
  // 520 to 1420.
  auto& cont =
      AddButton(scene, "ContinueButton", stop.transform(), Row(1150), gm, "Continue", "button");
  Caption(scene, "continuenameText", cont.gameObject(), Inside(Row(1150), 15));
  auto& again = AddButton(scene, "RestartAskButton", stop.transform(), Row(950), gm,
                          "ReStartYesNoPanel", "button");
  Caption(scene, "StartagainnameText", again.gameObject(), Inside(Row(950), 15));
  auto& menu =
      AddButton(scene, "MenuAskButton", stop.transform(), Row(750), gm, "MenuYesNoPanel", "button");
  Caption(scene, "MenuText", menu.gameObject(), Inside(Row(750), 15));

  auto& helpPanel = Panel(scene, "HelpPannel", root);
  Caption(scene, "HelpinText", helpPanel, {kRowX, 1250, kRowW, 110});
  Caption(scene, "HelpText1", helpPanel, {kRowX, 1020, kRowW, 200});
  Caption(scene, "HelpText2", helpPanel, {kRowX, 800, kRowW, 200});
  // An x of 465 centres the icon: (1080 - 150) / 2.
  AddButton(scene, "HelpCloseButton", helpPanel.transform(), {465, 600, kIcon, kIcon}, gm,
            "HelpPannelOffBtn", "icon_close");

  // The two asking panels come last so that they lie above the pause panel. Their yes buttons name
  // the same Restart and GoHome handlers as the outcome panels do.
  auto& restartAsk = Panel(scene, "YesNoRestartPanel", root);
  auto& retry = AddButton(scene, "RestartYesButton", restartAsk.transform(), Row(1050), gm,
                          "Restart", "button");
  Caption(scene, "RETRYText", retry.gameObject(), Inside(Row(1050), 15));
  AddButton(scene, "RestartNoButton", restartAsk.transform(), {465, 800, kIcon, kIcon}, gm,
            "ReStartYesNoPanelExit", "icon_close");

  auto& homeAsk = Panel(scene, "YesNoMenupanel", root);
  auto& giveUp =
      AddButton(scene, "HomeYesButton", homeAsk.transform(), Row(1050), gm, "GoHome", "button");
  Caption(scene, "GamegiveupText", giveUp.gameObject(), Inside(Row(1050), 15));
  AddButton(scene, "HomeNoButton", homeAsk.transform(), {465, 800, kIcon, kIcon}, gm,
            "MenuYesNoPanelExit", "icon_close");

  // The manager was created before these objects existed, so its references can only be filled
  // now.
  gm.StopPannel = stop;
  gm.EndPannel = end;
  gm.StageText = ui.StageText;
  gm.YesNoRestartPanel = restartAsk;
  gm.YesNoMenupanel = homeAsk;
  gm.SoundON = soundOn.gameObject();
  gm.SoundOFF = soundOff.gameObject();
  gm.HelpPannel = helpPanel;
  gm.audiomanager = music;
  gm.Next50 = next.gameObject();
  // Must stay after the last label is made, since a label missing at this point gets no reference
  // in StageLocal.
  StageLocalBuilder::Attach(scene);
  return ui;
}

}  // namespace game
