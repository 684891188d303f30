#include "game/book_stage_builder.h"

#include <string>

#include "game/stage_ui_builder.h"
#include "platform/transform.h"
#include "platform/ui.h"
#include "stage_play/auto_flip.h"
#include "stage_play/book.h"
#include "stage_play/book_ctr.h"
#include "stage_play/player_ctrl.h"

namespace game {

namespace {

using Box = StageUiBuilder::Box;

// The open book in the middle of the screen, between the top bar and the auto buttons.
constexpr Box kBook{40, 580, 1000, 760};
constexpr float kPageW = kBook.w / 2;
constexpr float kSpineX = kBook.x + kPageW;
// Sprites for two pages a spread, so the clear at ten spreads per stage number can be reached.
constexpr int kPagesPerStage = 20;

engine::RectTransform& Rect(engine::GameObject& go) {
  return static_cast<engine::RectTransform&>(go.transform());
}

// A page image or one of the masks: drawn, never taking the pointer from the page areas.
engine::Image& Piece(engine::Scene& scene, const std::string& name, engine::Transform& panel,
                     glm::vec2 pivot, glm::vec2 at, const std::string& sprite) {
  auto& go = scene.CreateUIObject(name, &panel);
  auto& rt = Rect(go);
  rt.sizeDelta = {kPageW, kBook.h};
  rt.pivot = pivot;
  rt.SetPosition({at.x, at.y, 0.0f});
  auto& image = go.AddComponent<engine::Image>();
  image.sprite = sprite;
  image.raycastTarget = false;
  return image;
}

// An invisible area over one page that starts a turn when dragged and ends it on release.
void PageArea(engine::Scene& scene, const std::string& name, engine::Transform& parent, Box box,
              Book& book, const std::string& dragHandler) {
  auto& area = StageUiBuilder::Element(scene, name, parent, box);
  area.AddComponent<engine::Image>().color = {1, 1, 1, 0};
  auto& trigger = area.AddComponent<engine::EventTrigger>();
  trigger.Add(engine::EventTrigger::Kind::BeginDrag, book, dragHandler);
  trigger.Add(engine::EventTrigger::Kind::PointerUp, book, "OnMouseRelease");
}

}  // namespace

void BookStageBuilder::Build(engine::Scene& scene) {
  StageUi ui = StageUiBuilder::Build(scene);
  engine::Transform& controls = *ui.controls;

  // The page-turn sound plays on the stage's music source, so the sound switch mutes it too; that
  // source carries no looping music here, which would keep the turn sound from ever starting.
  ui.music->loop = false;
  ui.music->playOnAwake = false;

  auto& player = scene.CreateObject("playerctrl");
  auto& rules = player.AddComponent<PlayerCtrl>();
  ui.WirePlayer(rules);

  // The book's left board shows once the first page is lifted.
  auto& leftBoard = StageUiBuilder::Element(
      scene, "LeftstartObj", controls, {kBook.x - 15, kBook.y - 15, kPageW + 15, kBook.h + 30});
  auto& board = leftBoard.AddComponent<engine::Image>();
  board.sprite = "book_cover";
  board.raycastTarget = false;

  auto& panelObj = StageUiBuilder::Element(scene, "BookPanel", controls, kBook);
  auto& panel = Rect(panelObj);
  panelObj.AddComponent<engine::Mask>();  // the turning page and its shadow stay in the book
  panelObj.AddComponent<BookCtr>();
  auto& book = panelObj.AddComponent<Book>();
  book.canvas = ui.canvas->GetComponent<engine::Canvas>();
  book.BookPanel = panel;
  book.background = "book_page_blank";
  const int pages = kPagesPerStage * scene.buildIndex();
  for (int i = 1; i <= pages; ++i) book.bookPages.push_back("book_page_" + std::to_string(i));
  book.playerctrl = rules;
  book.LeftstartObj = leftBoard;
  book.Bookturnover = *ui.music;
  book.Bookturnovers = {"BookPageTurn", 0.4f};

  // Page images stand on their bottom-left corners; the masks and shadows meet at the spine.
  const glm::vec2 spineBottom{kSpineX, kBook.y};
  book.LeftNext = Piece(scene, "LeftNext", panel, {0, 0}, {kBook.x, kBook.y}, "");
  book.RightNext = Piece(scene, "RightNext", panel, {0, 0}, spineBottom, "");
  book.Left = Piece(scene, "Left", panel, {0, 0}, spineBottom, "");
  book.Right = Piece(scene, "Right", panel, {0, 0}, spineBottom, "");
  book.NextPageClip = Piece(scene, "NextPageClip", panel, {0, 0.12f}, spineBottom, "");
  book.ClippingPlane = Piece(scene, "ClippingPlane", panel, {1, 0.35f}, spineBottom, "");
  // The masks only clip: their own graphic is never drawn.
  for (engine::Image* mask : {book.NextPageClip.get(), book.ClippingPlane.get()}) {
    mask->gameObject().AddComponent<engine::Mask>();
    mask->color.a = 0.0f;
  }
  // The shadows rise from the bottom edge along the fold, darkest at the fold; the forward one
  // is mirrored so that it lies on the spine side like the backward one.
  book.Shadow = Piece(scene, "Shadow", panel, {0, 0}, spineBottom, "shadow");
  book.Shadow->transform().SetLocalScale({-1, 1, 1});
  book.ShadowLTR = Piece(scene, "ShadowLTR", panel, {0, 0}, spineBottom, "shadow_ltr");
  book.Shadow->gameObject().SetActive(false);
  book.ShadowLTR->gameObject().SetActive(false);

  PageArea(scene, "LeftPageArea", controls, {kBook.x, kBook.y, kPageW, kBook.h}, book,
           "OnMouseDragLeftPage");
  PageArea(scene, "RightPageArea", controls, {kSpineX, kBook.y, kPageW, kBook.h}, book,
           "OnMouseDragRightPage");

  // Spreads turned out of spreads needed above the book; the page numbers beneath it.
  book.StatText = &StageUiBuilder::AddLabel(scene, "StatText", controls, {330, 1400, 180, 90});
  StageUiBuilder::AddLabel(scene, "BookProgressSlash", controls, {510, 1400, 60, 90}, "/");
  book.FullBookpageText =
      &StageUiBuilder::AddLabel(scene, "FullBookpageText", controls, {570, 1400, 180, 90});
  book.LeftBookText =
      &StageUiBuilder::AddLabel(scene, "LeftBookText", controls, {kBook.x, 500, 200, 70});
  book.RightBookText = &StageUiBuilder::AddLabel(scene, "RightBookText", controls,
                                                 {kBook.x + kBook.w - 200, 500, 200, 70});

  auto& turnerObj = scene.CreateObject("autoflip");
  auto& turner = turnerObj.AddComponent<AutoFlip>();
  turner.AutoStartFlip = false;  // the player starts automatic turning with the auto button
  turner.ControledBook = book;
  book.autoflip = turner;

  StageUiBuilder::AddButton(scene, "AutoBtn", controls, {160, 260, 320, 160}, book, "AutoBtn",
                            "button_auto");
  StageUiBuilder::AddButton(scene, "STOPbtn", controls, {600, 260, 320, 160}, book, "STOPbtn",
                            "button_stop");
}

}  // namespace game
