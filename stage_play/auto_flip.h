#pragma once
// Turns a book's pages without a pointer, along a fixed arc over the spine: one turn on request
// or a timed run through the whole book.
#include "platform/object.h"
#include "platform/time.h"
#include "stage_play/book.h"

class AutoFlip : public engine::Script<AutoFlip> {
 public:
  static constexpr const char* kClassName = "AutoFlip";
  static void RegisterHandlers(engine::HandlerTable<AutoFlip>& t);

  FlipMode Mode = FlipMode::RightToLeft;
  float PageFlipTime = 1.0f;
  float TimeBetweenPages = 1.0f;
  float DelayBeforeStarting = 0.0f;
  bool AutoStartFlip = true;
  engine::Ref<Book> ControledBook;
  int AnimationFramesCount = 40;
  bool isFlipping = false;

  void Start() override;

  void StartFlipping();
  void PageFlipped();
  void FlipRightPage();
  void FlipLeftPage();
  engine::Routine FlipToEnd();
  engine::Routine FlipRTL(float xc, float xl, float h, float frameTime, float dx);
  engine::Routine FlipLTR(float xc, float xl, float h, float frameTime, float dx);

 private:
  struct Path {
    float frameTime, xc, xl, h, dx;
  };
  void PathCutOff(bool single);
  bool startingSingle = false;  // the path being started is a single turn
  // The arc's parameters from the book's bottom corners as they stand now.
  Path PathNow() const;
};
