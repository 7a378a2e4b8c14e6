// Files dropped on a window from the desktop: the presenter (or a test)
// hands the paths and the screen point to JxInputDropFiles; the window under
// the point, or the nearest of its parents that accepts dropped files
// (WS_EX_ACCEPTFILES), is posted WM_DROPFILES with a drop handle. The
// receiver reads the drop with DragQueryFile and DragQueryPoint and frees it
// with DragFinish.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/User.h"

struct JxDropRecord;
typedef JxDropRecord* HDROP;

// With index 0xFFFFFFFF the number of files; otherwise the length of the
// index'th path without its terminator, copied into buffer (cut to size - 1)
// when a buffer is given. 0 for a handle that is not a drop.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
// The drop point in the client coordinates of the window it went to; TRUE
// when it lies in the client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);
// The window the drop was posted to (whose client coordinates DragQueryPoint
// gives), even when a child handed the message on to its parent.
HWND JxDragQueryWindow(HDROP drop);

// The window a drop at the screen point would go to: the window there or the
// nearest parent that accepts files, provided it and its parents are enabled;
// null when none would take it.
HWND JxDropTargetAt(POINT screen);
// The window the drop went to, or null when no window there takes files
// (the drop is then refused and nothing is posted).
HWND JxInputDropFiles(POINT screen, const std::vector<std::string>& paths);
// A drop of the paths at the client point of the window, for the program to
// post to that window itself (WM_DROPFILES, the drop as wParam); whoever
// receives it frees it with DragFinish. Null for no paths or no window.
HDROP JxMakeDropFiles(HWND target, POINT client, const std::vector<std::string>& paths);
// Drops not yet finished (for tests).
int JxPendingDropCount();
