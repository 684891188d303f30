// The per-frame path of a page drag in the book stage (follow the pointer, place the pieces,
// clamp the corner, find the fold line): its cost, and that it allocates nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "game/build_list.h"
#include "platform/engine.h"
#include "platform/settings_store.h"  // EngineConfig owns one
#include "stage_play/book.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Every allocation of the process passes here, so the drag path's can be counted. Kept out of
// line so that no call site pairs an inlined malloc with a free.
__attribute__((noinline)) void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new[](std::size_t size) {
  return operator new(size);
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
  std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p) noexcept {
  std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

constexpr int kBookStage = 6;

struct BookStage {
  BookStage() : eng(Config()) {
    eng.SetBuildList(game::BuildList::Scenes());
    eng.LoadScene(kBookStage);
    eng.RunFrame();
    book = eng.Find("BookPanel")->FindComponent<Book>();
  }
  static engine::EngineConfig Config() {
    engine::EngineConfig config;
    config.echo_log = false;
    return config;
  }
  // The pointer circles over the right-hand page, crossing the spine and the bottom edge.
  void MovePointer(int i) {
    glm::vec3 centre = book->BookPanel->position();
    float a = static_cast<float>(i % 360) * 0.0174533f;
    eng.input().pointer = {centre.x + 350.0f * std::cos(a),
                           centre.y - 200.0f + 300.0f * std::sin(a)};
  }
  engine::Engine eng;
  Book* book = nullptr;
};

void BM_DragFollowStep(benchmark::State& state) {
  BookStage stage;
  if (!stage.book) {
    state.SkipWithError("no book in the book stage");
    return;
  }
  Book& book = *stage.book;
  stage.MovePointer(0);
  book.OnMouseDragRightPage();
  // Warm-up: the children lists of the masks and the panel reach their size once.
  for (int i = 0; i < 720; ++i) {
    stage.MovePointer(i);
    book.UpdateBook();
  }
  long before = g_allocations.load();
  long steps = 0;
  for (auto _ : state) {
    stage.MovePointer(static_cast<int>(steps++));
    book.UpdateBook();
  }
  long allocations = g_allocations.load() - before;
  state.counters["allocations_per_step"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(steps));
  if (allocations != 0) state.SkipWithError("the drag path allocated");
}
BENCHMARK(BM_DragFollowStep)->Unit(benchmark::kNanosecond);

// A whole frame of the book stage while a page is being dragged by the pointer.
void BM_BookStageFrameWhileDragging(benchmark::State& state) {
  BookStage stage;
  if (!stage.book) {
    state.SkipWithError("no book in the book stage");
    return;
  }
  stage.MovePointer(0);
  stage.book->OnMouseDragRightPage();
  int i = 0;
  for (auto _ : state) {
    stage.MovePointer(i++);
    stage.eng.RunFrame();
  }
}
BENCHMARK(BM_BookStageFrameWhileDragging)->Unit(benchmark::kMicrosecond);

}  // namespace
