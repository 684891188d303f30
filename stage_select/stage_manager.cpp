/*
 * Reads the cleared flags, derives from them the one stage to play next, then outlines and
 * animates its button, opens the earlier ones and locks the later ones. The best scores follow,
 * giving the star total and the star images. Start does this once; afterwards a button only goes
 * through OpenStage, which hides the banner before the scene changes.
 */
#include "stage_select/stage_manager.h"

#include <string>
#include <utility>

#include "advertising/admob_top.h"
#include "platform/animation.h"
#include "platform/player_prefs.h"
#include "platform/scene.h"

using engine::PlayerPrefs;

namespace {

template <int... I>
void AddStageButtons(engine::HandlerTable<StageManager>& t, std::integer_sequence<int, I...>) {
  (t.Add("StageBtn" + std::to_string(I + 1), &StageManager::StageBtn<I + 1>), ...);
}

}  // namespace

void StageManager::RegisterHandlers(engine::HandlerTable<StageManager>& t) {
  AddStageButtons(t, std::make_integer_sequence<int, kStages>{});
}

int StageManager::CurrentStage() const {
  if (StageSwich[0] == 0) return 1;
  if (StageSwich[0] != 1) return 0;
  // Only stages 1 to 49 count, so the last stage's flag never moves the current stage.
  int k = 1;
  // Counts the unbroken run from stage 1: flags 1, 1, 0, 1 give 3, and the later 1 is ignored. The
  // result tops out at 50.
  for (int n = 1; n <= kStages - 1 && StageSwich[n - 1] == 1; ++n) ++k;
  return k;
}

void StageManager::Start() {
  for (int n = 1; n <= kStages; ++n) {
    StageSwich[n - 1] = PlayerPrefs::GetInt("StageSwich" + std::to_string(n));
  }

  // On 0 the buttons and locks keep the state the scene gave them.
  if (int k = CurrentStage(); k > 0) {
    stageBtn[k - 1]->GetComponent<engine::Outline>()->effectDistance = {10.0f, -10.0f};
    for (int n = 1; n <= kStages; ++n) {
      auto anim = stageBtn[n - 1]->GetComponent<engine::Animation>();
      if (n == k) {
        anim->Play();
      } else {
        anim->Stop();
      }
    }
    for (int n = 1; n <= kStages; ++n) {
      stageBtn[n - 1]->GetComponent<engine::Button>()->interactable = n <= k;
    }
    for (int n = 2; n <= kStages; ++n) stagelock[n - 2]->SetActive(n > k);
  }

  for (int n = 1; n <= kStages; ++n) {
    StagePoint[n - 1] = PlayerPrefs::GetInt("StagePoint" + std::to_string(n));
  }

  StarPointSum = 0;
  for (int v : StagePoint) StarPointSum += v;  // a 32-bit sum: past the range it wraps (-fwrapv)
  // Integer division: scores of 50, 100 and 150 make 6 stars.
  StarPoint->text = std::to_string(StarPointSum / 50);

  for (int n = 1; n <= kStages; ++n) {
    int v = StagePoint[n - 1];
    auto& a = StagrImg[3 * n - 3];
    auto& b = StagrImg[3 * n - 2];
    auto& c = StagrImg[3 * n - 1];
    // Exact matches only: 0 or 120 hides all three images.
    if (v == 50) {
      a->SetActive(true);
    } else if (v == 100) {
      a->SetActive(true);
      b->SetActive(true);
    } else if (v == 150) {
      a->SetActive(true);
      b->SetActive(true);
      c->SetActive(true);
    } else {
      a->SetActive(false);
      b->SetActive(false);
      c->SetActive(false);
    }
  }
}

void StageManager::OpenStage(int n) {
  engine::GameObject::Find("AD")->GetComponent<AdmobTop>()->HideBanner();
  engine::SceneManager::LoadScene("Stage" + std::to_string(n));
}
