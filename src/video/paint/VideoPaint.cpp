#include "video/paint/VideoPaint.h"

#include <mutex>

#include "core/log/Locks.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramSettings.h"
#include "model/insert/ImportMedia.h"
#include "records/Projekt.h"
#include "platform/gdi/DrawDib.h"
#include "platform/win/Handles.h"
#include "video/bitmaps/LpbiDraw.h"
#include "video/engine/PerfStage.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/dib/GlobalDrawLock.h"
#include "video/geometry/PreviewServices.h"

namespace {

// Media of these kinds are drawn through the project's second handle.
constexpr uint32_t kSpecialDrawKinds = 0x16000;
constexpr UINT kSpecialDrawFlag = 512;

std::mutex& HandleMutex() {
  static std::mutex m;
  return m;
}

// The project's handle for its media kind, opened on first use; the
// project's media code closes it when the project goes.
HDRAWDIB ProjectDrawDib(ProjektInfo* project, bool special) {
  std::lock_guard<std::mutex> lock(HandleMutex());
  if (!project) {
    // Kept for the process: closing it at exit would run after the drawing
    // layer's own statics are gone.
    static HDRAWDIB loose = nullptr;
    if (!loose) loose = DrawDibOpen();
    return loose;
  }
  void*& slot = special ? project->pi_ddBitmap : project->pi_ddVideo;
  if (!slot) slot = DrawDibOpen();
  return static_cast<HDRAWDIB>(slot);
}

bool IsSpecialDrawKind(const ProjektInfo* project) {
  return project && (MediaKindOf(project) & kSpecialDrawKinds) != 0;
}

}  // namespace

bool IsMonitorSizedRect(const RECT* rect) {
  const VideoPreviewServices& s = GetVideoPreviewServices();
  RECT monitor{};
  if (!rect || !s.getVideoMonitorRect || !s.getVideoMonitorRect(&monitor)) return false;
  return rect->right - rect->left == monitor.right - monitor.left &&
         rect->bottom - rect->top == monitor.bottom - monitor.top;
}

void MarkColouredBar(BITMAPINFOHEADER* frame) {
  LpbiGeometry g;
  if (!frame || !GetLpbiGeometryOf(frame, 24, &g)) return;
  const LONG rows = (g.height & ~7) > 152 ? 20 : g.height / 8;
  for (LONG y = 0; y < rows; ++y) DrawHLineLpbi24(frame, 0, g.width - 1, y, VIDEO_MARK_BAR_COLOUR);
}

void ReleaseProjectDrawDib(ProjektInfo* project) {
  if (!project) return;
  std::lock_guard<std::mutex> lock(HandleMutex());
  for (void** slot : {&project->pi_ddVideo, &project->pi_ddBitmap}) {
    if (*slot) DrawDibClose(static_cast<HDRAWDIB>(*slot));
    *slot = nullptr;
  }
}

void PaintVideoWithDrawDib(ProjektInfo* project, HDC dc, const RECT* destination, BITMAPINFOHEADER* frame,
                           const RECT* source, int flags) {
  if (!destination) return;
  const int dw = destination->right - destination->left, dh = destination->bottom - destination->top;
  if (!frame) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(DKGRAY_BRUSH));
    PatBlt(dc, destination->left, destination->top, dw, dh, PATCOPY);
    SelectObject(dc, old);
    return;
  }
  EnterCriticalSectionCounted(&GlobalDrawLock, "avi_project", __LINE__, 0);
  const bool special = IsSpecialDrawKind(project);
  HDRAWDIB handle = ProjectDrawDib(project, special);
  if ((ProgramSettings.DebugMarkFrames & 2) && IsMonitorSizedRect(destination)) MarkColouredBar(frame);
  // No display here has a vertical blank to wait for: the wait returns at
  // once, and is timed where the settings ask for it, as a monitor shows it.
  if (flags && ProgramSettings.UseVBIWaitForVideoPlayback) {
    PerfStage vbi(&PT_VBIWait);
  }
  RECT whole{0, 0, frame->biWidth, static_cast<LONG>(LpbiAbsHeight(frame->biHeight))};
  const RECT& s = source ? *source : whole;
  const BOOL drawn = handle && DrawDibDraw(handle, dc, destination->left, destination->top, dw, dh, frame, nullptr,
                                          s.left, s.top, s.right - s.left, s.bottom - s.top,
                                          special ? kSpecialDrawFlag : 0);
  LeaveCriticalSectionCounted(&GlobalDrawLock, "avi_project", __LINE__);
  if (!drawn)
    TraceLog("%s(%ld): -  Help me! PaintVideo failed, dest rect: %ld,%ld,%ld,%ld, source rect: %ld,%ld,%ld,%ld, "
             "GetLastError returned %ld\n",
             "avi_project", static_cast<long>(__LINE__), static_cast<long>(destination->left),
             static_cast<long>(destination->top), static_cast<long>(destination->right),
             static_cast<long>(destination->bottom), static_cast<long>(s.left), static_cast<long>(s.top),
             static_cast<long>(s.right), static_cast<long>(s.bottom), static_cast<long>(GetLastError()));
}
