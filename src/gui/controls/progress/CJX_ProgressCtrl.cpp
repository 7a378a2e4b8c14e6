/*
 * Keeps range, position and step as plain integers and turns them into a meter level only when the
 * window paints. The setters store their values and force a repaint; WM_PAINT then hands the
 * distance from the lower bound to the meter, and the base class draws it. The progress bar
 * messages go through the same methods as direct calls. A separate function builds such a bar over
 * a plain one from a skin template.
 */
#include "gui/controls/progress/CJX_ProgressCtrl.h"

#include <cstdlib>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "platform/ui/ProgressBarControl.h"
#include "platform/ui/User.h"

BOOL CJX_ProgressCtrl::SetRange(short nLower, short nUpper) {
  ApplyRange(nLower, nUpper);
  return TRUE;
}

void CJX_ProgressCtrl::SetRange32(int nLower, int nUpper) { ApplyRange(nLower, nUpper); }

// Keeps two versions of the range: asking for 10 to 10 stores the bounds 10 and 11, while 10 and
// 10 remain as the asked values for the messages.
void CJX_ProgressCtrl::ApplyRange(int lower, int upper) {
  m_nAskedLower = lower;
  m_nAskedUpper = upper;
  m_nLower = lower;
  m_nUpper = upper > lower ? upper : lower + 1;
  // The level counts from the lower bound: in the range 20 to 120, position 45 is drawn as level
  // 25 on a scale of 100.
  m_nOffset = m_nLower;
  // Widened before subtracting, because the distance between two int bounds may not fit an int.
  SetScale(static_cast<float>(static_cast<long long>(upper) - lower));
  RepaintNow();
}

void CJX_ProgressCtrl::GetRange(int& nLower, int& nUpper) const {
  nLower = m_nLower;
  nUpper = m_nUpper;
}

int CJX_ProgressCtrl::SetPos(int nPos) {
  const int previous = m_nPos;
  if (nPos < m_nLower)
    m_nPos = m_nLower;
  else if (nPos > m_nUpper)
    m_nPos = m_nUpper;
  else
    m_nPos = nPos;
  RepaintNow();
  return previous;
}

int CJX_ProgressCtrl::SetStep(int nStep) {
  const int previous = m_nStep;
  m_nStep = nStep;
  return previous;
}

int CJX_ProgressCtrl::StepIt() {
  const int previous = m_nPos;
  // Summed in 64 bits so that a large step cannot wrap round into the valid range.
  const long long next = static_cast<long long>(m_nPos) + m_nStep;
  // With bounds 0 and 100 and a step of 10, position 95 stays 95.
  if (next >= m_nLower && next <= m_nUpper) m_nPos = static_cast<int>(next);
  RepaintNow();
  return previous;
}

void CJX_ProgressCtrl::RepaintNow() {
  // Before the window exists the values are only stored; its first paint picks them up.
  if (!m_hWnd) return;
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  ::UpdateWindow(m_hWnd);
}

LRESULT CJX_ProgressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      SetChannelLevel(static_cast<float>(static_cast<long long>(m_nPos) - m_nOffset), FALSE, 0, FALSE);
      break;
    case PBM_SETRANGE32: {
      // Built before SetRange32 overwrites the asked bounds. Each one is cut to 16 bits, so 70000
      // comes back as 4464.
      const LRESULT previous = MAKELRESULT(static_cast<WORD>(m_nAskedLower), static_cast<WORD>(m_nAskedUpper));
      SetRange32(static_cast<int>(wParam), static_cast<int>(lParam));
      // SetRange32 leaves the position alone, so this clamps it: 80 becomes 50 when the new range
      // is 0 to 50.
      SetPos(GetPos());
      return previous;
    }
    case PBM_SETPOS: return SetPos(static_cast<int>(lParam));
    case PBM_GETPOS: return GetPos();
    case PBM_GETRANGE:
      if (lParam) *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{m_nAskedLower, m_nAskedUpper};
      return wParam ? m_nAskedLower : m_nAskedUpper;
    default: break;
  }
  return CJX_PeakMeterCtrl::WindowProc(message, wParam, lParam);
}

std::unique_ptr<CJX_ProgressCtrl> MakeSkinProgressBar(CWnd* parent, HWND place, int id,
                                                      CJXControlTemplateCacheEntry* templates, SkinBarHeight height) {
  const auto* look = templates ? templates->FindTemplateRecord<CJXPeakMeterTemplate>("JXGUIProgressBar") : nullptr;
  HWND owner = parent ? parent->GetSafeHwnd() : nullptr;
  if (!look || !place || !owner) return nullptr;
  // Works on a copy, since the size, options and style changed below must not reach the cached
  // template.
  CJXPeakMeterTemplate t = *look;
  ::GetWindowRect(place, &t.rcWindow);
  ::MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&t.rcWindow), 2);
  RECT& r = t.rcWindow;
  if (height == SkinBarHeight::kPictures) {
    if (look->pBackgroundDib && !look->pBackgroundDib->IsEmpty()) {
      const int h = look->pBackgroundDib->GetHeight();
      // Centres the picture's height: a place from 100 to 120 and a picture 12 high give 104 to
      // 116. A taller picture sticks out evenly on both sides.
      r.top += (r.bottom - r.top - h) / 2;
      r.bottom = r.top + h;
    }
  } else {
    // A window taller than the pictures would show black under them.
    const int h = look->rcPlacement.bottom - look->rcPlacement.top;
    if (h > 0 && h < r.bottom - r.top) {
      r.top += (r.bottom - r.top - h) / 2;
      r.bottom = r.top + h;
    }
  }
  t.dwOptions |= JXPM_OPT_CREATE;
  t.dwStyle = WS_CHILD | WS_VISIBLE;
  const bool sameId = ::GetDlgCtrlID(place) == id;
  // Cleared before the new bar is made, so that looking up the id in the parent cannot find the
  // plain bar. A failed creation puts it back.
  if (sameId) ::SetWindowLongPtr(place, GWLP_ID, 0);
  auto bar = std::make_unique<CJX_ProgressCtrl>();
  if (!bar->ApplyControlTemplate(parent, id, &t)) {
    if (sameId) ::SetWindowLongPtr(place, GWLP_ID, id);
    return nullptr;
  }
  ::ShowWindow(place, SW_HIDE);
  return bar;
}
