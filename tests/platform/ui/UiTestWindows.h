// Test windows that record the messages they get, and a fixture that leaves
// no window behind.
#pragma once

#include "platform/gdi/TextPaintObserver.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/Handles.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace uitest {

struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// Every message to a recorder window lands here, then goes to the window's
// reaction (if any) or DefWindowProc.
class Recorder {
 public:
  static Recorder& Get();
  void Clear();
  std::vector<Seen> All();
  // The message ids seen by `hwnd` (all windows when null), only those in `keep` when it is not empty.
  std::vector<UINT> Ids(HWND hwnd = nullptr, const std::vector<UINT>& keep = {});
  void Add(const Seen& s);
  // A reaction for one window: returns true and sets *result to answer instead of DefWindowProc.
  using Reaction = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
  void React(HWND hwnd, Reaction r);
  bool Run(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
  void ReactNext(Reaction r) { next_ = std::move(r); }
  Reaction TakeNext() {
    Reaction r = std::move(next_);
    next_ = nullptr;
    return r;
  }

 private:
  std::recursive_mutex mu_;
  std::vector<Seen> seen_;
  std::map<HWND, Reaction> reactions_;
  Reaction next_;
};

// The recorder class: "UiRecorder", CS_DBLCLKS, no brush.
const char* RecorderClass();
// The recorder's window procedure, for recording classes of other looks.
WNDPROC RecorderProcedure();

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  HWND MakeTop(DWORD style = WS_OVERLAPPEDWINDOW, RECT r = RECT{100, 100, 500, 400}, DWORD ex = 0,
               HWND owner = nullptr);
  HWND MakeChild(HWND parent, RECT r, DWORD style = WS_CHILD | WS_VISIBLE, int id = 0, DWORD ex = 0);
};

// A test that runs in the child process a test on a real X display starts
// (with Mark() set in its environment; skipped elsewhere), on the Qt presenter.
class UiRealDisplayChild : public UiTest {
 protected:
  virtual const char* Mark() const = 0;
  void SetUp() override;
  void TearDown() override;
};

// The texts a window and its children write when painted anew, in the
// order written.
std::vector<JxTextPaint> RepaintedTexts(HWND hwnd);

}  // namespace uitest
