// What the BPM dialogs' tests give and read as the audio output, the mouse
// and the screen would: seconds of the tempo preview played through the
// tracker, the share of a control's pixels in a colour, clicks and rests of
// the pointer on a control and the tip shown, and what a dialog's status
// line painted.
#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "dsp/bpm/PlaybackBeatTracker.h"
#include "gui/legacy/WR_Status.h"
#include "platform/gdi/TextPaintObserver.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/ToolTips.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/Deadline.h"
#include "support/ProgramPump.h"

namespace bpmtest {

// What the status line showed each time it painted.
struct StatusPaint {
  std::string text;
  int position, maximum;
};
inline std::vector<StatusPaint>& StatusPaints() {
  static std::vector<StatusPaint> paints;
  return paints;
}
inline WR_Status*& WatchedStatus() {
  static WR_Status* line = nullptr;
  return line;
}
inline WNDPROC& StatusProcBefore() {
  static WNDPROC before = nullptr;
  return before;
}
// Escape goes down at the first paint of the analysis.
inline bool& EscapeAtAnalysis() {
  static bool escape = false;
  return escape;
}
inline LRESULT RecordStatusPaint(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT && WatchedStatus()) {
    char text[256] = {};
    ::GetWindowText(hwnd, text, sizeof text);
    StatusPaints().push_back({text, WatchedStatus()->GetPos(), WatchedStatus()->GetMax()});
    if (EscapeAtAnalysis() && std::string(text) == "Analysing") {
      EscapeAtAnalysis() = false;
      JxInputKey(VK_ESCAPE, true);
    }
  }
  return ::CallWindowProc(StatusProcBefore(), hwnd, message, wParam, lParam);
}

// Records the line's paints from here on.
inline void WatchStatusLine(WR_Status* line) {
  WatchedStatus() = line;
  StatusProcBefore() = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(line->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordStatusPaint)));
}
// The paints while the analysis ran.
inline std::vector<StatusPaint> AnalysisPaints() {
  std::vector<StatusPaint> analysing;
  for (const StatusPaint& p : StatusPaints())
    if (p.text == "Analysing") analysing.push_back(p);
  return analysing;
}

// False when the tracker had no preview to play.
inline bool FeedPreview(double seconds) {
  std::vector<int16_t> buffer(2 * 4096);
  for (int32_t i = 0; i < seconds * 44100 / 4096; ++i) {
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    if (!GetPlaybackBeatTracker().FillBuffer(buffer.data(), 4096)) return false;
  }
  return true;
}

// The share of the control's pixels in the colour (0x00BBGGRR).
inline double ColourShare(CWnd* control, uint32_t colour) {
  const QImage image = JxReadWindowPixels(control->GetSafeHwnd(), true);
  const QRgb want = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  int64_t n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
  return image.isNull() ? 0.0 : static_cast<double>(n) / (image.width() * image.height());
}

// The share of column `x` (-1: the last) of the control in the colour.
inline double ColumnShare(CWnd* control, int x, uint32_t colour) {
  const QImage image = JxReadWindowPixels(control->GetSafeHwnd(), true);
  if (image.isNull() || image.height() == 0) return 0.0;
  if (x < 0) x = image.width() - 1;
  const QRgb want = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  int64_t n = 0;
  for (int y = 0; y < image.height(); ++y) n += (image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
  return static_cast<double>(n) / image.height();
}

// The share of the pixels of `box` (client coordinates) in the colour.
inline double BoxShare(CWnd* control, RECT box, uint32_t colour) {
  const QImage image = JxReadWindowPixels(control->GetSafeHwnd(), true);
  const QRgb want = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  int64_t n = 0, all = 0;
  for (int y = std::max<int>(0, box.top); y < std::min<int>(image.height(), box.bottom); ++y)
    for (int x = std::max<int>(0, box.left); x < std::min<int>(image.width(), box.right); ++x, ++all)
      n += (image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
  return all ? static_cast<double>(n) / all : 0.0;
}

// The width of the control's client area.
inline int ClientWidth(CWnd* control) {
  RECT r{};
  ::GetClientRect(control->GetSafeHwnd(), &r);
  return r.right - r.left;
}

// A click in the middle of the dialog's control, as the mouse gives it.
inline void ClickControl(CWnd& dialog, int id) {
  CWnd* control = dialog.GetDlgItem(id);
  RECT r{};
  ::GetClientRect(control->GetSafeHwnd(), &r);
  JxClickClient(control->GetSafeHwnd(), POINT{r.right / 2, r.bottom / 2});
  JxPumpMessages();
}

// The text of the tip window shown now ("" none).
inline std::string ShownTip() {
  char text[256] = {};
  HWND tip = ::FindWindow(JX_TIP_CLASS, nullptr);
  if (tip && ::IsWindowVisible(tip)) ::GetWindowText(tip, text, sizeof text);
  return text;
}

// The pointer rests on the dialog's control (coming from off it) until the
// tip `text` shows.
inline ::testing::AssertionResult TipShownOn(CWnd& dialog, int id, const std::string& text) {
  JxInputMouseMove(POINT{2, 2});
  JxPumpMessages();
  RECT r{};
  dialog.GetDlgItem(id)->GetWindowRect(&r);
  JxInputMouseMove(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  return jxtest::WaitFor(
      "the tip \"" + text + "\"", [&] { return ShownTip() == text; }, [] { return "tip: " + ShownTip(); },
      [] { JxPumpMessages(); });
}

// Where a line of its dialog painted its own text (or the text's first row)
// at the next full paint:
// the columns between the line's left edge and its first letter, and between
// its last letter and its right edge (-1, -1 when the text was not painted
// inside the line).
struct LineTextPlace {
  int left = -1, right = -1;
};
inline std::vector<JxTextPaint>& LinePaints() {
  static std::vector<JxTextPaint> paints;
  return paints;
}
inline void RecordLinePaint(const JxTextPaint& paint) { LinePaints().push_back(paint); }
inline LineTextPlace PaintedTextPlace(HWND line) {
  const HWND top = ::GetAncestor(line, GA_ROOT);
  char text[256] = {};
  ::GetWindowText(line, text, sizeof text);
  RECT topPlace, field;
  ::GetWindowRect(top, &topPlace);
  ::GetWindowRect(line, &field);
  ::OffsetRect(&field, -topPlace.left, -topPlace.top);
  LinePaints().clear();
  const JxTextPaintObserver previous = JxSetTextPaintObserver(&RecordLinePaint);
  ::RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  jxtest::PumpAsTheProgram();
  JxSetTextPaintObserver(previous);
  LineTextPlace place;
  for (const JxTextPaint& paint : LinePaints())
    if (paint.picture == JxWindowPicture(top) && paint.text.size() >= 6 && std::string(text).rfind(paint.text, 0) == 0 &&
        paint.cell.left >= field.left &&
        paint.cell.right <= field.right && paint.cell.top >= field.top && paint.cell.top < field.bottom)
      place = {paint.cell.left - field.left, field.right - paint.cell.right};
  return place;
}

}  // namespace bpmtest
