/*
 * Draws a stretch of a media's first channel as one vertical line per pixel column, then lets the
 * owner draw over it through m_drawOver. Mouse messages go to the owner's m_mouse first and reach
 * the static control if it declines them. The column peaks are cached, so a repaint that changes
 * just the overlay does not read the samples again.
 */
#include "dsp/bpm/TempoWaveDisplay.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/samples/SamplePages.h"
#include "dsp/bpm/BpmDialogState.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "records/Sample.h"

LRESULT CTempoWaveDisplay::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    Paint();
    return 0;
  }
  // Paint fills the whole client area itself, so erasing first would just cause flicker.
  if (message == WM_ERASEBKGND) return 1;
  const bool mouse = message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE || message == WM_LBUTTONUP ||
                     message == WM_RBUTTONDOWN || message == WM_SETCURSOR;
  if (mouse && m_mouse) {
    // The casts to short keep coordinates negative when a captured mouse is left of or above the
    // window.
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    // This message carries no position in lParam, so the cursor is asked for its own.
    if (message == WM_SETCURSOR) {
      ::GetCursorPos(&at);
      ::ScreenToClient(m_hWnd, &at);
    }
    if (m_mouse(message, at.x, at.y)) return message == WM_SETCURSOR ? TRUE : 0;
  }
  return CStatic::WindowProc(message, wParam, lParam);
}

void CTempoWaveDisplay::Paint() {
  CPaintDC paint(this);
  HDC dc = paint.GetSafeHdc();
  RECT c{};
  ::GetClientRect(m_hWnd, &c);
  const BPMDialogState& state = GetBPMDialogState();
  HBRUSH back = ::CreateSolidBrush(state.bs_ColoursInEffect[1]);
  ::FillRect(dc, &c, back);
  ::DeleteObject(back);
  const int w = c.right, h = c.bottom;
  if (w <= 0 || h <= 0) return;
  const std::vector<int>& peaks = ColumnPeaks(w);
  if (!peaks.empty()) {
    // The peak of each column's frames, the first channel.
    HPEN wave = ::CreatePen(PS_SOLID, 1, state.bs_ColoursInEffect[0]);
    HGDIOBJ old = ::SelectObject(dc, wave);
    for (int x = 0; x < w && x < static_cast<int>(peaks.size()); ++x) {
      // At height 100 a peak of 32768 gives 49 pixels each way. LineTo leaves out its end point,
      // hence the + 1 below, which also makes silence show as a one-pixel line.
      const int half = peaks[static_cast<size_t>(x)] * (h / 2 - 1) / 32768;
      ::MoveToEx(dc, x, h / 2 - half, nullptr);
      ::LineTo(dc, x, h / 2 + half + 1);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(wave);
  }
  if (m_drawOver) m_drawOver(dc, w, h);
}

// The returned reference is to the cache and its contents change with the next call that has
// another track, range, length or width. The key is stored before the checks, so an empty result
// is remembered too.
const std::vector<int>& CTempoWaveDisplay::ColumnPeaks(int width) {
  const int64_t from = m_nFrom, span = std::max<int64_t>(1, m_nSpan);
  auto* track = m_pMedia ? reinterpret_cast<SampleInfo*>(m_pMedia->pi_SampleInfoList.mlh_Head) : nullptr;
  const int64_t length = track ? track->si_Length : -1;
  if (track == m_peaksTrack && from == m_peaksFrom && span == m_peaksSpan && length == m_peaksLength &&
      width == m_peaksWidth)
    return m_peaks;
  m_peaksTrack = track;
  m_peaksFrom = from;
  m_peaksSpan = span;
  m_peaksLength = length;
  m_peaksWidth = width;
  m_peaks.clear();
  if (!track || track->si_BytesPerElement != 2 || track->si_Length <= 0 || width <= 0) return m_peaks;
  const int32_t channels = std::max(1, track->si_Channels);
  const int64_t end = std::min<int64_t>(track->si_Length / channels, from + span);
  std::vector<int16_t> values(static_cast<size_t>(std::max<int64_t>(0, end - from)));
  if (values.empty()) return m_peaks;
  // If no pointer can be had, the values stay zero and the wave is drawn as a flat line.
  if (VPointer* p = CreateShortPointer(track, static_cast<int32_t>(from * channels), VP_READ, __FILE__, __LINE__)) {
    for (int16_t& v : values) {
      v = *VPointerData<int16_t>(p);
      for (int32_t k = 0; k < channels; ++k) VPointerAdvance(p);
    }
    FreeVPointer(p, __FILE__, __LINE__);
  }
  m_peaks.assign(static_cast<size_t>(width), 0);
  for (int x = 0; x < width; ++x) {
    const size_t a = std::min(values.size(), static_cast<size_t>(static_cast<int64_t>(x) * span / width));
    // The extra 1 gives each column at least one frame when there are fewer frames than pixels:
    // with span 100 and width 400, column 0 covers frames 0 to 1 exclusive. Columns past the
    // track's end get an empty range and peak 0.
    const size_t b = std::min(values.size(), static_cast<size_t>(static_cast<int64_t>(x + 1) * span / width) + 1);
    int peak = 0;
    for (size_t i = a; i < b; ++i) peak = std::max(peak, std::abs(static_cast<int>(values[i])));
    m_peaks[static_cast<size_t>(x)] = peak;
  }
  return m_peaks;
}

// Gives the child's rectangle in the dialog's client coordinates, or an all-zero one if there is
// no such child.
RECT DialogChildRect(CWnd* dialog, int id) {
  RECT r{};
  if (CWnd* child = dialog->GetDlgItem(id)) {
    child->GetWindowRect(&r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ::ScreenToClient(dialog->m_hWnd, &a);
    ::ScreenToClient(dialog->m_hWnd, &b);
    r = RECT{a.x, a.y, b.x, b.y};
  }
  return r;
}

void PlaceTempoWaveDisplay(CWnd* dialog, CTempoWaveDisplay* display, int id) {
  // The place has to be measured before the placeholder is destroyed. The display then takes over
  // its id, so later lookups by that id find the display.
  const RECT place = DialogChildRect(dialog, id);
  if (CWnd* placeholder = dialog->GetDlgItem(id)) placeholder->DestroyWindow();
  display->Create("", WS_CHILD | WS_VISIBLE, place, dialog, static_cast<UINT>(id));
}
