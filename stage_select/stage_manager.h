#pragma once
// The stage-select screen, built once from the progress keys when it starts, and its 50 stage
// buttons.
#include <array>

#include "platform/object.h"
#include "platform/ui.h"

class StageManager : public engine::Script<StageManager> {
 public:
  static constexpr const char* kClassName = "StageManager";
  static void RegisterHandlers(engine::HandlerTable<StageManager>& t);

  static constexpr int kStages = 50;

  // Index n - 1 holds the field numbered n: StagePoint[0] is StagePoint1, stageBtn[49] is
  // stageBtn50, StagrImg[149] is StagrImg150. The locks start at 2: stagelock[0] is stagelock2.
  std::array<int, kStages> StagePoint{};
  engine::Ref<engine::Text> StarPoint;
  int StarPointSum = 0;
  std::array<int, kStages> StageSwich{};
  std::array<engine::Ref<engine::GameObject>, kStages> stageBtn;
  std::array<engine::Ref<engine::GameObject>, 3 * kStages> StagrImg;
  std::array<engine::Ref<engine::GameObject>, kStages - 1> stagelock;

  void Start() override;

  // StageBtn1 ... StageBtn50, registered under those names.
  template <int N>
  void StageBtn() {
    OpenStage(N);
  }

 private:
  // The current stage, or 0 when "StageSwich1" holds neither 0 nor 1.
  int CurrentStage() const;
  void OpenStage(int n);
};
