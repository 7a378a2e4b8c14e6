// System cursors: one fixed handle per shape, known to the presenters by its
// id; the program's cursors from its folder's cursors/ pictures; ShowCursor's
// display count.
#include "platform/gdi/GdiSurface.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiInternal.h"
#include "platform/win/Folders.h"
#include "platform/win/Resources.h"

#include <QImage>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace jxui {
namespace {

// The address of a table entry is the cursor handle given out, so the entries must stay in place
// while the program runs.
struct SystemCursor {
  int id;
};
SystemCursor g_systemCursors[] = {{32512}, {32513}, {32514}, {32515}, {32516}, {32640}, {32641}, {32642},
                                  {32643}, {32644}, {32645}, {32646}, {32648}, {32649}, {32650}, {32651}};
std::atomic<int> g_cursorCount{0};
std::mutex g_programCursorLock;

// "cursors/<name>.png" with its hot spot in the picture's text "HotSpot" ("x,y").
HCURSOR ProgramCursor(const std::string& name) {
  // A slash or ".." could lead the path out of the cursors folder, so such names get null before
  // the disk is touched.
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return nullptr;
  // Held while the picture loads, so two threads asking for one name end up with the same handle.
  std::lock_guard<std::mutex> hold(g_programCursorLock);
  static std::map<std::string, HCURSOR> cursors;
  auto found = cursors.find(name);
  if (found != cursors.end()) return found->second;
  QImage image(QString::fromStdString(JxProgramDir() + "/cursors/" + name + ".png"));
  // A missing picture is not remembered; the next request looks on disk again.
  if (image.isNull()) return nullptr;
  POINT hot{0, 0};
  const QStringList at = image.text("HotSpot").split(',');
  // "3,5" gives the point (3, 5); text without exactly one comma leaves the hot spot at (0, 0).
  if (at.size() == 2) hot = POINT{at[0].toInt(), at[1].toInt()};
  HCURSOR cursor = GdiCreateIconFromImage(image, hot, false);
  if (cursor) cursors.emplace(name, cursor);
  return cursor;
}

}  // namespace

// Compares addresses without reading through the handle, so null or a program cursor gives 0.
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
  if (name) {
    // A number that is not in the table becomes a file name: 101 looks for cursors/101.png.
    const std::string file = IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<ULONG_PTR>(name)) : std::string(name);
    if (HCURSOR cursor = jxui::ProgramCursor(file)) return cursor;
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

// Frees nothing, because later LoadCursor calls return the same table entry or cached handle.
BOOL DestroyCursor(HCURSOR) { return TRUE; }

int ShowCursor(BOOL show) {
  int n = show ? ++jxui::g_cursorCount : --jxui::g_cursorCount;
  // The presenter is told only when the count crosses between -1 and 0; going from 1 to 2 changes
  // nothing on screen.
  if ((show && n == 0) || (!show && n == -1)) JxCurrentPresenter()->WindowChanged(nullptr, jxui::kPresCursor);
  return n;
}
