// System cursors: one fixed handle per shape, known to the presenters by its
// id; ShowCursor's display count.
#include "platform/ui/Presenter.h"
#include "platform/ui/UiInternal.h"
#include "platform/win/Resources.h"

#include <atomic>

namespace jxui {
namespace {

struct SystemCursor {
  int id;
};
SystemCursor g_systemCursors[] = {{32512}, {32513}, {32514}, {32515}, {32516}, {32640}, {32641}, {32642},
                                  {32643}, {32644}, {32645}, {32646}, {32648}, {32649}, {32650}, {32651}};
std::atomic<int> g_cursorCount{0};

}  // namespace

int SystemCursorId(HCURSOR cursor) {
  for (SystemCursor& c : g_systemCursors)
    if (reinterpret_cast<HCURSOR>(&c) == cursor) return c.id;
  return 0;
}

int CursorDisplayCount() { return g_cursorCount.load(); }

}  // namespace jxui

HCURSOR LoadCursor(HINSTANCE instance, LPCTSTR name) {
  if (!instance && name && IS_INTRESOURCE(name)) {
    int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    for (jxui::SystemCursor& c : jxui::g_systemCursors)
      if (c.id == id) return reinterpret_cast<HCURSOR>(&c);
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

BOOL DestroyCursor(HCURSOR) { return TRUE; }

int ShowCursor(BOOL show) {
  int n = show ? ++jxui::g_cursorCount : --jxui::g_cursorCount;
  if ((show && n == 0) || (!show && n == -1)) JxCurrentPresenter()->WindowChanged(nullptr, jxui::kPresCursor);
  return n;
}
