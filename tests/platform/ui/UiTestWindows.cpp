/*
 * Gives UI tests windows whose procedure logs each message in one process-wide Recorder and then
 * lets a per-window reaction answer ahead of DefWindowProc. A reaction queued with ReactNext is
 * bound to the next recorder window when its WM_NCCREATE arrives, so it can already answer
 * messages sent during creation. The fixtures bring presenter, screens, clock and logs to a known
 * state and destroy the thread's windows before and after a test.
 */
#include "UiTestWindows.h"

#include "platform/ui/Presenter.h"

#include <cstdlib>

namespace uitest {

Recorder& Recorder::Get() {
  static Recorder r;
  return r;
}

// Empties the log only. Reactions stay installed, so a test can set one and then drop the creation
// messages.
void Recorder::Clear() {
  std::lock_guard<std::recursive_mutex> g(mu_);
  seen_.clear();
}

std::vector<Seen> Recorder::All() {
  std::lock_guard<std::recursive_mutex> g(mu_);
  return seen_;
}

std::vector<UINT> Recorder::Ids(HWND hwnd, const std::vector<UINT>& keep) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  std::vector<UINT> out;
  for (auto& s : seen_) {
    if (hwnd && s.hwnd != hwnd) continue;
    if (!keep.empty() && std::find(keep.begin(), keep.end(), s.msg) == keep.end()) continue;
    out.push_back(s.msg);
  }
  return out;
}

void Recorder::Add(const Seen& s) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  seen_.push_back(s);
}

void Recorder::React(HWND hwnd, Reaction r) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  if (r) reactions_[hwnd] = std::move(r);
  else reactions_.erase(hwnd);
}

bool Recorder::Run(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The reaction is copied under the lock and called after the lock is released, so it may replace
  // or remove itself through React without destroying the function that is running.
  Reaction r;
  {
    std::lock_guard<std::recursive_mutex> g(mu_);
    auto it = reactions_.find(hwnd);
    if (it == reactions_.end()) return false;
    r = it->second;
  }
  return r(hwnd, msg, wParam, lParam, result);
}

namespace {

LRESULT RecorderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Recorder& rec = Recorder::Get();
  rec.Add(Seen{hwnd, msg, wParam, lParam});
  if (msg == WM_NCCREATE)
    if (auto r = rec.TakeNext()) rec.React(hwnd, r);
  LRESULT result = 0;
  if (rec.Run(hwnd, msg, wParam, lParam, &result)) return result;
  // Drops the reaction with the window, so a later window given the same handle value does not
  // inherit it.
  if (msg == WM_NCDESTROY) rec.React(hwnd, nullptr);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

WNDPROC RecorderProcedure() { return RecorderProc; }

const char* RecorderClass() {
  static bool registered = [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RecorderProc;
    wc.lpszClassName = "UiRecorder";
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  return "UiRecorder";
}

void UiTest::SetUp() {
  JxUsePresenter(JxPresenterKind::Null);
  JxDestroyThreadWindows();
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  JxUseManualClock(false);
  JxClearMessageBoxLog();
  JxClearFileDialogLog();
  RecorderClass();
  // Cleared last, because destroying leftover windows above records messages too.
  Recorder::Get().Clear();
}

void UiTest::TearDown() {
  JxDestroyThreadWindows();
  JxUseManualClock(false);
  Recorder::Get().Clear();
}

void UiRealDisplayChild::SetUp() {
  if (!std::getenv(Mark())) GTEST_SKIP() << "runs in the child process of a test on a real X display";
  UiTest::SetUp();
  // Must follow UiTest::SetUp, which selects the Null presenter.
  JxUsePresenter(JxPresenterKind::Qt);
}

void UiRealDisplayChild::TearDown() {
  // GoogleTest runs TearDown even when SetUp skipped, so the mark is checked again here.
  if (!std::getenv(Mark())) return;
  UiTest::TearDown();
  JxUsePresenter(JxPresenterKind::Null);
}

HWND UiTest::MakeTop(DWORD style, RECT r, DWORD ex, HWND owner) {
  return CreateWindowEx(ex, RecorderClass(), "top", style, r.left, r.top, r.right - r.left, r.bottom - r.top, owner,
                        nullptr, nullptr, nullptr);
}

HWND UiTest::MakeChild(HWND parent, RECT r, DWORD style, int id, DWORD ex) {
  return CreateWindowEx(ex, RecorderClass(), "child", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                        parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

namespace {
std::vector<JxTextPaint> gRepainted;
void RecordRepainted(const JxTextPaint& p) { gRepainted.push_back(p); }
}  // namespace

std::vector<JxTextPaint> RepaintedTexts(HWND hwnd) {
  gRepainted.clear();
  const JxTextPaintObserver previous = JxSetTextPaintObserver(&RecordRepainted);
  // RDW_UPDATENOW paints before the call returns, so the previous observer can be put back right
  // after it.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  JxSetTextPaintObserver(previous);
  // A global is not moved from implicitly on return; the clear at the start makes the vector
  // usable again for the next call.
  return std::move(gRepainted);
}

}  // namespace uitest
