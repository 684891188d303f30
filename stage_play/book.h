#pragma once
// The page-curl book of the page-turning stage: two masks turned along the fold line, page
// images moved and re-parented between them and the book's panel.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "platform/ui.h"

class AutoFlip;
class PlayerCtrl;

enum class FlipMode : int { RightToLeft = 0, LeftToRight = 1 };

class Book : public engine::Script<Book> {
 public:
  static constexpr const char* kClassName = "Book";
  static void RegisterHandlers(engine::HandlerTable<Book>& t);

  engine::Ref<engine::Canvas> canvas;
  // Private to the book's logic; the scene sets it.
  engine::Ref<engine::RectTransform> BookPanel;
  std::string background;
  std::vector<std::string> bookPages;
  bool interactable = true;
  bool enableShadowEffect = true;
  engine::Ref<AutoFlip> autoflip;
  bool autokeybool = false;
  engine::Ref<PlayerCtrl> playerctrl;
  engine::Ref<engine::GameObject> LeftstartObj;
  int BookTextNumber = 0;
  int LeftBookTextNumber = 0;
  int FullBookpage = 0;
  engine::Ref<engine::Text> LeftBookText;
  engine::Ref<engine::Text> RightBookText;
  engine::Ref<engine::Text> FullBookpageText;
  engine::Ref<engine::Text> StatText;
  engine::Ref<engine::GameObject> StartTouch;
  engine::Ref<engine::GameObject> Clearpanell;
  int Stagenumberings = 0;
  int currentPage = 0;
  engine::Ref<engine::AudioSource> Bookturnover;
  engine::AudioClip Bookturnovers;
  engine::Ref<engine::Image> ClippingPlane;
  engine::Ref<engine::Image> NextPageClip;
  engine::Ref<engine::Image> Shadow;
  engine::Ref<engine::Image> ShadowLTR;
  engine::Ref<engine::Image> Left;
  engine::Ref<engine::Image> LeftNext;
  engine::Ref<engine::Image> Right;
  engine::Ref<engine::Image> RightNext;
  engine::Event OnFlip;

  void Start() override;
  void Update() override;
  void DumpState(std::string& out) const override;

  int TotalPageCount() const { return static_cast<int>(bookPages.size()); }
  // The number of the turn the last accepted drag start began, and whether that turn is still
  // being dragged: an automatic path drives the book only while its own turn is.
  int LastTurn() const { return turnSerial; }
  bool Drags(int turn) const { return pageDragging && turn == turnSerial; }
  // Brings the turn under way to its end at once, as its release and tween would, and lays the
  // spread's pages on their places. Every drag start does this first.
  void SettleTurn();
  glm::vec3 EndBottomLeft() const { return ebl; }
  glm::vec3 EndBottomRight() const { return ebr; }
  float Height() const;

  glm::vec3 transformPoint(glm::vec3 global) const;
  void UpdateSprites();
  void OnMouseDragRightPage();
  void OnMouseDragLeftPage();
  void DragRightPageToPoint(glm::vec3 point);
  void DragLeftPageToPoint(glm::vec3 point);
  void UpdateBookRTLToPoint(glm::vec3 followLocation);
  void UpdateBookLTRToPoint(glm::vec3 followLocation);
  void UpdateBook();
  glm::vec3 Calc_C_Position(glm::vec3 followLocation);
  float Calc_T0_T1_Angle(glm::vec3 c, glm::vec3 bookCorner, glm::vec3& t1) const;
  float normalizeT1X(float t1, glm::vec3 corner, glm::vec3 sb) const;
  void pageTurnText();
  void TurnoverBook();
  void PlaySound();

  void OnMouseRelease();
  void ReleasePage();
  void TweenForward();
  void TweenBack();
  engine::Routine TweenTo(glm::vec3 to, float duration, void (Book::*onFinish)());
  void Flip();
  void BookGameover();

  void AutoBtn();
  void STOPbtn();

  // The mask angles from the fold line's raw angle: each mask's local y axis then points up
  // along the fold, above or below the bottom edge alike.
  static float ForwardFoldAngle(float raw) { return raw >= -90.0f ? raw - 180.0f : raw; }
  static float BackwardFoldAngle(float raw) { return raw < 0.0f ? raw + 180.0f : raw; }

 private:
  friend class BookInspector;  // read-only view for the tests

  void StartTween(glm::vec3 to, void (Book::*onFinish)());
  void TweenBackEndRightToLeft();
  void TweenBackEndLeftToRight();
  const std::string& PageAt(int index) const;
  glm::vec3 ToWorld(glm::vec3 local) const;

  float radius1 = 0.0f;
  float radius2 = 0.0f;
  glm::vec3 sb{0.0f};
  glm::vec3 st{0.0f};
  glm::vec3 c{0.0f};
  glm::vec3 ebr{0.0f};
  glm::vec3 ebl{0.0f};
  glm::vec3 f{0.0f};
  bool pageDragging = false;
  FlipMode mode = FlipMode::RightToLeft;
  int turnSerial = 0;
  // The tween now running, if any; a settled tween's routine sees its number gone and stops.
  bool tweening = false;
  int tweenSerial = 0;
  void (Book::*tweenEnd)() = nullptr;
  // Where the spread's pages lie in the panel between turns.
  glm::vec3 leftSlot{0.0f};
  glm::vec3 rightSlot{0.0f};
};
