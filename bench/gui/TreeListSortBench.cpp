// Sorting a tree-list list box of 10,000 root rows by its name column and
// repainting the visible page, headless, in a 640 × 480 window. Each run
// turns the direction round, so every run re-links all 10,000 items.
//
// The limit beside it: std::stable_sort of the same 10,000 item pointers with
// the same comparison (the box's CompareItems, case-insensitive text) from the
// same starting orders, with no tree to re-link and nothing to paint. The ratio is what the tree and the
// repaint cost on top of the bare sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "gui/controls/treelist/CJX_JXTLCBaseListboxBase.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

namespace {

constexpr int kW = 640, kH = 480, kRows = 10000;

std::vector<std::string> RowTexts() {
  std::mt19937 random(7);
  std::vector<std::string> texts;
  texts.reserve(kRows);
  for (int i = 0; i < kRows; ++i) texts.push_back("Clip " + std::to_string(random() % 100000) + ".avi");
  return texts;
}

HWND MakeTop() {
  JxUsePresenter(JxPresenterKind::Null);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "TreeListSortBenchTop";
  RegisterClass(&wc);
  HWND top = CreateWindowEx(0, "TreeListSortBenchTop", "", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr,
                            nullptr, nullptr);
  JxPumpMessages();
  return top;
}

void BM_TreeListSortAndRedraw10k(benchmark::State& state) {
  HWND top = MakeTop();
  CJX_JXTLCBaseListboxBase box;
  box.Create(top, RECT{0, 0, kW, kH}, 100);
  CJX_JXTLCView& view = *box.GetView();
  view.SetActive(1);
  for (const std::string& t : RowTexts()) view.AddItem(new CJX_JXTLCViewItem(t));
  HWND control = view.GetControlWindow();
  JxPumpMessages();
  int direction = 0;
  for (auto _ : state) {
    box.SortBy(1, direction);
    direction ^= 1;
    UpdateWindow(control);
    benchmark::DoNotOptimize(JxReadWindowPixels(top, true).constBits());
  }
  state.counters["rows"] = kRows;
  box.DestroyWindow();
  DestroyWindow(top);
}
BENCHMARK(BM_TreeListSortAndRedraw10k)->Unit(benchmark::kMillisecond);

void BM_StableSort10kSameRows(benchmark::State& state) {
  CJX_JXTLCBaseListboxBase box;  // only for its comparison
  std::vector<CJX_JXTLCViewItem*> rows;
  for (const std::string& t : RowTexts()) rows.push_back(new CJX_JXTLCViewItem(t));
  // Like the box, each run sorts the previous run's order the other way round.
  std::vector<CJX_JXTLCViewItem*> work = rows;
  int direction = 0;
  for (auto _ : state) {
    const int before = direction == 0 ? 1 : -1;
    std::stable_sort(work.begin(), work.end(), [&](CJX_JXTLCViewItem* a, CJX_JXTLCViewItem* b) {
      return box.CompareItems(a, b, 1, direction) == before;
    });
    direction ^= 1;
    benchmark::DoNotOptimize(work.data());
  }
  for (CJX_JXTLCViewItem* r : rows) delete r;
}
BENCHMARK(BM_StableSort10kSameRows)->Unit(benchmark::kMillisecond);

}  // namespace
