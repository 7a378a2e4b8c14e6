// The animation control: frames from a strip picture of the program folder,
// stepped by a timer, drawn at their size.
#include "platform/gdi/GdiSurface.h"
#include "platform/ui/AnimateControl.h"
#include "platform/ui/ControlCore.h"
#include "platform/ui/ControlsInternal.h"
#include "platform/win/Folders.h"

#include <QImage>
#include <QString>

#include <string>
#include <vector>

namespace jxctl {
namespace animate {

// Plays numbered PNG strips: opening one cuts it into square icons, playing arms a timer, and each
// tick moves the current frame and asks for a repaint. AnimateProc routes messages to these steps,
// which share one AnimateState per window. That state owns the icons, which are destroyed before
// another strip is loaded and when the window goes. Playing needs a strip opened first, and the
// parent hears ACN_START and ACN_STOP around each run.
constexpr UINT_PTR kFrameTimer = 1;

struct AnimateState : ControlCore {
  std::vector<HICON> pictures;  // one a frame
  int size = 0;
  int frames = 0;
  // Index into pictures, or -1 while nothing is open.
  int frame = -1;
  // Both ends are included, and Play keeps from <= to < frames.
  int from = 0, to = 0;
  int repeats = 0;  // left to play after this pass; -1 without end
  bool playing = false;
};

// A transparent animation shows the parent under it. Its frames are drawn
// over the last one, so for a new frame the parent paints its area under the
// control first and the control draws on that; a parent that clips its
// children cannot, and then the parent's static colour brush stands in for it.
bool OverParent(HWND h) {
  HWND parent = GetParent(h);
  return (static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & ACS_TRANSPARENT) && parent &&
         !(static_cast<DWORD>(GetWindowLong(parent, GWL_STYLE)) & WS_CLIPCHILDREN);
}

void Redraw(HWND h) {
  if (!OverParent(h)) {
    InvalidateRect(h, nullptr, TRUE);
    return;
  }
  HWND parent = GetParent(h);
  RECT r;
  GetWindowRect(h, &r);
  // Converts from screen to the parent's client coordinates, treating the RECT as its two corner
  // points.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  InvalidateRect(parent, &r, TRUE);
}

void FreePictures(AnimateState* st) {
  for (HICON icon : st->pictures) DestroyIcon(icon);
  st->pictures.clear();
  st->frames = 0;
  st->size = 0;
}

// The early return keeps ACN_STOP to one per run. The flag is cleared before the parent is told,
// so a handler that asks ACM_ISPLAYING gets FALSE. The last frame stays on show.
void Stop(HWND h, AnimateState* st) {
  if (!st->playing) return;
  KillTimer(h, kFrameTimer);
  st->playing = false;
  NotifyParent(h, ACN_STOP);
}

bool Open(HWND h, AnimateState* st, LPARAM number) {
  Stop(h, st);
  FreePictures(st);
  st->frame = -1;
  Redraw(h);
  // The previous animation is already gone here. Zero just closes it and counts as success; other
  // numbers outside 1 to 65535 fail.
  if (number <= 0 || number > 0xFFFF) return number == 0;
  const std::string file = JxProgramDir() + "/animations/" + std::to_string(number) + ".png";
  QImage strip(QString::fromStdString(file));
  if (strip.isNull() || strip.height() <= 0 || strip.width() < strip.height()) return false;
  const QImage frames = strip.convertToFormat(QImage::Format_ARGB32);
  const int size = frames.height();
  // The strip's height is the frame's edge: 200 by 48 pixels gives 4 frames, and the 8 columns
  // left over are ignored.
  for (int i = 0; i < frames.width() / size; ++i) {
    HICON icon = GdiCreateIconFromImage(frames.copy(i * size, 0, size, size), POINT{0, 0}, true);
    if (!icon) {
      FreePictures(st);
      return false;
    }
    st->pictures.push_back(icon);
  }
  st->size = size;
  st->frames = static_cast<int>(st->pictures.size());
  st->frame = 0;
  return true;
}

bool Play(HWND h, AnimateState* st, int repeats, int from, int to) {
  if (st->frames <= 0) return false;
  // With 4 frames, a last frame of -1 or 9 becomes 3. A bad first frame is refused before Stop, so
  // a running animation carries on.
  if (to < 0 || to >= st->frames) to = st->frames - 1;
  if (from < 0 || from > to) return false;
  Stop(h, st);
  st->from = from;
  st->to = to;
  // This pass is already counted: 3 leaves 2 to come, and a negative count stays at -1.
  st->repeats = repeats < 0 ? -1 : repeats - 1;
  st->frame = from;
  st->playing = true;
  Redraw(h);
  SetTimer(h, kFrameTimer, jxui::kAnimateFrameMs, nullptr);
  NotifyParent(h, ACN_START);
  return true;
}

// With frames 0 to 2 and one repeat left, the ticks show 1, 2, 0, 1, 2, and the next one stops.
// Stopping a tick late gives the last frame its full time.
void Step(HWND h, AnimateState* st) {
  // A WM_TIMER already queued can still arrive after KillTimer.
  if (!st->playing) return;
  if (st->frame < st->to) {
    ++st->frame;
  } else if (st->repeats != 0) {
    if (st->repeats > 0) --st->repeats;
    st->frame = st->from;
  } else {
    Stop(h, st);
    return;
  }
  Redraw(h);
}

void Paint(HWND h, AnimateState* st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT r;
  GetClientRect(h, &r);
  const DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
  if (!OverParent(h)) FillRect(dc, &r, AskCtlColor(h, dc, WM_CTLCOLORSTATIC));
  const int size = st->size;
  if (size > 0 && st->frame >= 0 && st->frame < st->frames) {
    int x = 0, y = 0;
    if (style & ACS_CENTER) {
      // A frame larger than the control gets a negative offset and is cropped on both sides: 48 in
      // 40 starts at -4.
      x = (r.right - size) / 2;
      y = (r.bottom - size) / 2;
    }
    DrawIconEx(dc, x, y, st->pictures[static_cast<size_t>(st->frame)], size, size, 0, nullptr, DI_NORMAL);
  }
  EndPaint(h, &ps);
}

}  // namespace animate

LRESULT AnimateProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace animate;
  AnimateState* st = StateOf<AnimateState>(h);
  if (ControlStateLife(h, msg, st)) return DefWindowProc(h, msg, wParam, lParam);
  LRESULT core = 0;
  if (ControlCoreMessage(h, *st, msg, wParam, lParam, &core)) return core;
  switch (msg) {
    case ACM_OPEN: {
      const bool opened = Open(h, st, lParam);
      // Closing with number 0 also succeeds, so the frame count is checked before the endless run
      // over all frames.
      if (opened && st->frames > 0 && (GetWindowLong(h, GWL_STYLE) & ACS_AUTOPLAY)) Play(h, st, -1, 0, -1);
      return opened ? TRUE : FALSE;
    }
    case ACM_PLAY:
      // The words are read as signed shorts so that 0xFFFF in the high word arrives as -1, meaning
      // the last frame.
      return Play(h, st, static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<short>(LOWORD(lParam)),
                  static_cast<short>(HIWORD(lParam)))
                 ? TRUE
                 : FALSE;
    case ACM_STOP:
      Stop(h, st);
      return TRUE;
    case ACM_ISPLAYING:
      return st->playing ? TRUE : FALSE;
    case WM_TIMER:
      if (wParam == kFrameTimer) Step(h, st);
      return 0;
    case WM_PAINT:
      Paint(h, st);
      return 0;
    case WM_ERASEBKGND:
      // Claims the erasing as done, because Paint fills the ground itself or draws over what the
      // parent painted.
      return 1;
    case WM_DESTROY:
      // Kills the timer directly instead of through Stop, so no ACN_STOP is sent during
      // destruction.
      if (st->playing) KillTimer(h, kFrameTimer);
      st->playing = false;
      FreePictures(st);
      return 0;
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace jxctl

namespace jxui {
// Returns a copy taken at the moment of the call; a window without state yields the default
// values.
AnimateState AnimateStateOf(HWND animation) {
  AnimateState out;
  auto* st = jxctl::StateOf<jxctl::animate::AnimateState>(animation);
  if (!st) return out;
  out.frame = st->frame;
  out.frames = st->frames;
  out.playing = st->playing;
  return out;
}
}  // namespace jxui
