// Scrolling a tree-list of 10,000 items (1,000 expanded folders of 9 files)
// by one page and painting it, headless, into a 640 × 480 top-level window;
// a page must take well under one 60 Hz frame (16.7 ms).
//
// Beside it, the same page scroll of the platform's own report list view
// (the plain list a user would otherwise get) with 10,000 rows in the same
// window size, and a memcpy of the list's pixels, the floor of any repaint.
// Each run scrolls one page and waits until the window image holds it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/controls/treelist/CJX_JXTLCBaseListbox.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

namespace {

constexpr int kW = 640, kH = 480;

HWND MakeTop() {
  JxUsePresenter(JxPresenterKind::Null);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "TreeListBenchTop";
  RegisterClass(&wc);
  HWND top = CreateWindowEx(0, "TreeListBenchTop", "", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr,
                            nullptr, nullptr);
  JxPumpMessages();
  return top;
}

void BM_TreeListPageScroll(benchmark::State& state) {
  HWND top = MakeTop();
  CJX_JXTLCBaseListbox box;
  box.Create(top, RECT{0, 0, kW, kH}, 100);
  CJX_JXTLCView& view = *box.GetView();
  view.SetActive(1);
  view.SetNotifyWindow(0, nullptr);  // quiet while filling
  for (int f = 0; f < 1000; ++f) {
    auto* folder = new CJX_JXTLCViewItem("Folder " + std::to_string(f), "folder");
    folder->m_bCanHaveChildren = true;
    view.AddItem(folder);
    for (int i = 0; i < 9; ++i) view.InsertItem(new CJX_JXTLCViewItem("Clip " + std::to_string(f * 9 + i) + ".avi", "clip"), folder, nullptr);
    view.ExpandItem(folder, true, false);
  }
  view.SetNotifyWindow(WM_USER, box.GetSafeHwnd());
  view.SetItemSelection(view.GetFirstItem()->m_hItem, true, false);
  HWND control = view.GetControlWindow();
  JxPumpMessages();
  int pages = 0;
  for (auto _ : state) {
    CJX_JXTLCViewItem* before = view.GetFirstVisibleItem();
    view.ScrollPageVertical(true);
    if (view.GetFirstVisibleItem() == before) view.GetControl()->EnsureVisible(view.GetFirstItem()->m_hItem);
    UpdateWindow(control);
    benchmark::DoNotOptimize(JxReadWindowPixels(top, true).constBits());
    ++pages;
  }
  state.counters["pages"] = pages;
  box.DestroyWindow();
  DestroyWindow(top);
}
BENCHMARK(BM_TreeListPageScroll)->Unit(benchmark::kMillisecond);

void BM_PlatformListViewPageScroll(benchmark::State& state) {
  HWND top = MakeTop();
  HWND list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, kW, kH, top, nullptr,
                             nullptr, nullptr);
  LVCOLUMN col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.cx = 400;
  col.pszText = const_cast<char*>("Name");
  SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
  for (int i = 0; i < 10000; ++i) {
    std::string text = "Clip " + std::to_string(i) + ".avi";
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = text.data();
    SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
  }
  JxPumpMessages();
  int page = static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
  for (auto _ : state) {
    int topIndex = static_cast<int>(SendMessage(list, LVM_GETTOPINDEX, 0, 0));
    if (topIndex + 2 * page >= 10000) SendMessage(list, LVM_ENSUREVISIBLE, 0, FALSE);
    else SendMessage(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(topIndex + 2 * page - 1), FALSE);
    UpdateWindow(list);
    benchmark::DoNotOptimize(JxReadWindowPixels(top, true).constBits());
  }
  DestroyWindow(top);
}
BENCHMARK(BM_PlatformListViewPageScroll)->Unit(benchmark::kMillisecond);

// The floor: copying the list's pixels once.
void BM_MemcpyListPixels(benchmark::State& state) {
  std::vector<uint32_t> a(static_cast<size_t>(kW) * kH, 0x00336699u), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyListPixels)->Unit(benchmark::kMillisecond);

}  // namespace
