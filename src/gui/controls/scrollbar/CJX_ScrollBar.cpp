#include "gui/controls/scrollbar/CJX_ScrollBar.h"

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/static/CJX_Static.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/base/GuiDlgItems.h"
#include "gui/dialogs/layers/CJXDCLayer.h"
#include "gui/dialogs/templates/CJXFaderTemplate.h"
#include "gui/dialogs/templates/CJXStaticTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CJX_ScrollBar, CScrollBar)

namespace {

// The fader bits a scroll bar's track gets: no messages of its own (with
// JXSB_FLAG_NO_JXCONTROL_MESSAGES), no jump to the default value on a double
// click (a made track).
constexpr DWORD kTrackQuiet = JXF_DISABLE_MESSAGES;
constexpr DWORD kTrackNoDefaultJump = JXF_NO_DEFAULT_VALUE_VIA_DBL_CLICK;

RECT WindowRectIn(HWND window, HWND parent) {
  RECT r{0, 0, 0, 0};
  if (!window) return r;
  ::GetWindowRect(window, &r);
  if (parent) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

HWND HwndOf(const CWnd* w) { return w ? w->GetSafeHwnd() : nullptr; }

void MoveKeepingSize(HWND window, int x, int y) {
  if (window) ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Writes the part block into the working copy of a part template.
template <class Record, class Part>
void CompleteFromBlock(Record& copy, const Part& block, CWnd* dialog, UINT* id) {
  copy.dwOptions |= 0x2 | 0x4;
  copy.dwStyle = block.dwStyle;
  copy.dwStyleEx = block.dwStyleEx;
  copy.rcWindow = block.rcPart;
  *id = static_cast<UINT>(FindFreeControlId(dialog));
}

}  // namespace

void InitStaticTemplate(CJXStaticTemplate* pTemplate) {
  if (pTemplate) *pTemplate = CJXStaticTemplate{};
}

void SkinBitmapSlot::Draw(HDC dc, const RECT& target, const RECT* pLayer) const {
  if (!pDib || pDib->IsEmpty() || !dc) return;
  const int w = target.right - target.left;
  const int h = target.bottom - target.top;
  CDC cdc;
  if (!pParams) {
    // Never more than the picture holds; bottom-up rows count from the bottom.
    const int cw = std::min(w, pDib->GetWidth());
    const int ch = std::min(h, pDib->GetHeight());
    if (cw <= 0 || ch <= 0) return;
    cdc.Attach(dc);
    pDib->DrawSection(&cdc, target.left, target.top, cw, ch, 0, pDib->IsBottomUp() ? pDib->GetHeight() - ch : 0);
    cdc.Detach();
    return;
  }
  if (!pLayer) {
    cdc.Attach(dc);
    pDib->DrawWithParams(&cdc, &target, pParams);
    cdc.Detach();
    return;
  }
  const RECT size{0, 0, pLayer->right - pLayer->left, pLayer->bottom - pLayer->top};
  CJXDCLayer layer(dc, size, false);
  if (!layer.GetDC()) return;
  cdc.Attach(layer.GetDC());
  pDib->DrawWithParams(&cdc, &size, pParams);
  cdc.Detach();
  ::BitBlt(dc, target.left, target.top, w, h, layer.GetDC(), 0, 0, SRCCOPY);
}

CJX_ScrollBar::CJX_ScrollBar() = default;

CJX_ScrollBar::~CJX_ScrollBar() { DestroyParts(0); }

bool CJX_ScrollBar::IsVertical() const {
  return m_hWnd && (::GetWindowLong(m_hWnd, GWL_STYLE) & SBS_VERT) != 0;
}

HWND CJX_ScrollBar::GetScrollOwner() const {
  if (m_hOwner && ::IsWindow(m_hOwner)) return m_hOwner;
  if (!m_hWnd) return nullptr;
  if (HWND owner = ::GetWindow(m_hWnd, GW_OWNER)) return owner;
  return ::GetParent(m_hWnd);
}

CWnd* CJX_ScrollBar::ParentOfBar() const { return m_hWnd ? CWnd::FromHandle(::GetParent(m_hWnd)) : nullptr; }

RECT CJX_ScrollBar::BarRectInParent() const { return WindowRectIn(m_hWnd, ::GetParent(m_hWnd)); }

int CJX_ScrollBar::TrackValueOf(int position) const {
  if (!m_pTrack) return position;
  return IsVertical() ? m_pTrack->GetMaximum() - position : position;
}

// ---------------------------------------------------------------- template

BOOL CJX_ScrollBar::ApplyTemplate(CWnd* pDialog, UINT nID, const CJXScrollBarTemplate* pTemplate) {
  if (!pDialog || !pTemplate) return FALSE;
  const CJXScrollBarTemplate& t = *pTemplate;
  const DWORD o = t.dwOptions;
  if (o & JXSB_OPT_SUBCLASS) {
    if (!pDialog->GetSafeHwnd() || !::GetDlgItem(pDialog->GetSafeHwnd(), static_cast<int>(nID))) return FALSE;
    if (!SubclassDlgItem(nID, pDialog)) return FALSE;
  }
  if (o & JXSB_OPT_CREATE) {
    if (!Create(t.dwStyle, t.rcWindow, pDialog, nID)) return FALSE;
  }
  if ((o & JXSB_OPT_MOVEWINDOW) && m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, t.rcWindow.left, t.rcWindow.top, t.rcWindow.right - t.rcWindow.left,
                   t.rcWindow.bottom - t.rcWindow.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (o & JXSB_OPT_INIT) SetOptions(t.dwFlags);
  PlaceParts(pDialog, t);
  return TRUE;
}

void CJX_ScrollBar::PlaceParts(CWnd* pDialog, const CJXScrollBarTemplate& t) {
  const DWORD o = t.dwOptions;
  const bool complete = (o & JXSB_OPT_CREATEJXCONTROLS) != 0;
  CWnd* parent = ParentOfBar();
  const bool place = IsSkinned() && parent;
  const bool vertical = IsVertical();
  const HWND hParent = HwndOf(parent);
  const RECT bar = place ? BarRectInParent() : RECT{0, 0, 0, 0};

  // Arrow buttons.
  for (int which = 0; which < 2; ++which) {
    const auto& block = which == 0 ? t.buttonLess : t.buttonMore;
    if (!(o & (which == 0 ? JXSB_OPT_BUTTONLESS : JXSB_OPT_BUTTONMORE))) continue;
    CJXUniButtonTemplate copy;
    if (block.pTemplate) copy = *block.pTemplate;
    UINT id = block.nControlId;
    if (complete) CompleteFromBlock(copy, block, pDialog, &id);
    if (!place) continue;
    auto* button = static_cast<CJX_UniButton*>(GetPart(which == 0 ? kFirstButton : kSecondButton, TRUE));
    if (!button) continue;
    button->ApplyControlTemplate(pDialog, id, &copy);
    if (!button->GetSafeHwnd()) continue;
    const RECT r = WindowRectIn(button->GetSafeHwnd(), hParent);
    const int w = r.right - r.left, h = r.bottom - r.top;
    int x = bar.left, y = bar.top;
    if (which == 1) {
      if (vertical)
        y = bar.bottom - h;
      else
        x = bar.right - w;
    }
    MoveKeepingSize(button->GetSafeHwnd(), x + block.rcOffset.left, y + block.rcOffset.top);
  }

  // Track between the buttons.
  if (o & JXSB_OPT_FADERSCROLL) {
    const auto& block = t.faderScroll;
    CJXFaderTemplate copy;
    if (block.pTemplate) copy = *block.pTemplate;
    UINT id = block.nControlId;
    if (complete) {
      CompleteFromBlock(copy, block, pDialog, &id);
      copy.dwFlags |= kTrackNoDefaultJump;
      copy.nMax = 100;
      copy.nDefault = 50;
      copy.nValue = 50;
    }
    if (place) {
      RECT r = bar;
      if (HWND first = HwndOf(m_pFirstButton)) {
        const RECT b = WindowRectIn(first, hParent);
        if (vertical) {
          r.left = b.left;
          r.top = b.bottom;
        } else {
          r.left = b.right;
          r.top = b.top;
        }
      }
      if (HWND second = HwndOf(m_pSecondButton)) {
        const RECT b = WindowRectIn(second, hParent);
        if (vertical) {
          r.right = b.right;
          r.bottom = b.top;
        } else {
          r.right = b.left;
          r.top = b.top;
        }
      }
      const int length = vertical ? r.bottom - r.top : r.right - r.left;
      if (length >= 1) {
        if (auto* track = static_cast<CJX_Fader*>(GetPart(kTrack, TRUE))) {
          r.left += block.rcOffset.left;
          r.top += block.rcOffset.top;
          r.right += block.rcOffset.right;
          r.bottom += block.rcOffset.bottom;
          copy.rcWindow = r;
          if (m_dwOptions & JXSB_FLAG_NO_JXCONTROL_MESSAGES) copy.dwFlags |= kTrackQuiet;
          track->ApplyControlTemplate(pDialog, static_cast<int>(id), &copy);
        }
      }
    }
  }

  // End pieces, before the first and behind the second button.
  if (o & JXSB_OPT_STATICLESS) {
    for (int which = 0; which < 2; ++which) {
      const auto& block = which == 0 ? t.staticLess : t.staticMore;
      CJXStaticTemplate copy;
      InitStaticTemplate(&copy);
      if (block.pTemplate) copy = *block.pTemplate;
      UINT id = block.nControlId;
      if (complete) CompleteFromBlock(copy, block, pDialog, &id);
      if (!place) continue;
      auto* piece = static_cast<CJX_Static*>(GetPart(which == 0 ? kLeadingPiece : kTrailingPiece, TRUE));
      if (!piece) continue;
      piece->ApplyControlTemplate(pDialog, id, &copy);
      HWND button = HwndOf(which == 0 ? m_pFirstButton : m_pSecondButton);
      if (!piece->GetSafeHwnd() || !button) continue;
      const RECT b = WindowRectIn(button, hParent);
      const RECT p = WindowRectIn(piece->GetSafeHwnd(), hParent);
      int x, y;
      if (which == 0) {
        x = vertical ? b.left : b.left - (p.right - p.left);
        y = vertical ? b.top - (p.bottom - p.top) : b.top;
      } else {
        x = vertical ? b.left : b.right;
        y = vertical ? b.bottom : b.top;
      }
      MoveKeepingSize(piece->GetSafeHwnd(), x + block.rcOffset.left, y + block.rcOffset.top);
    }
  }
}

// ---------------------------------------------------------------- parts

CWnd* CJX_ScrollBar::MakePart(int nPart) {
  switch (nPart) {
    case kFirstButton:
    case kSecondButton: {
      auto* button = new CJX_UniButton();
      button->AddListener(static_cast<CJX_UniButtonListener*>(this), 0);
      (nPart == kFirstButton ? m_pFirstButton : m_pSecondButton) = button;
      return button;
    }
    case kTrack:
      m_pTrack = new CJX_Fader();
      m_pTrack->AddListener(static_cast<CJX_FaderListener*>(this), 0);
      return m_pTrack;
    case kLeadingPiece:
      return m_pLeadingPiece = new CJX_Static();
    case kTrailingPiece:
      return m_pTrailingPiece = new CJX_Static();
    default:
      return nullptr;
  }
}

CWnd* CJX_ScrollBar::PartWindow(int nPart) const {
  switch (nPart) {
    case kFirstButton: return m_pFirstButton;
    case kSecondButton: return m_pSecondButton;
    case kTrack: return m_pTrack;
    case kLeadingPiece: return m_pLeadingPiece;
    case kTrailingPiece: return m_pTrailingPiece;
    default: return nullptr;
  }
}

CWnd* CJX_ScrollBar::GetPart(int nPart, BOOL bCreate) {
  if (nPart < kFirstButton || nPart > kTrailingPiece) return nullptr;
  CWnd* part = PartWindow(nPart);
  if (!part && bCreate) part = MakePart(nPart);
  return part;
}

void CJX_ScrollBar::DestroyParts(int nPart) {
  for (int part = kFirstButton; part <= kTrailingPiece; ++part) {
    if (nPart != 0 && nPart != part) continue;
    switch (part) {
      case kFirstButton: delete m_pFirstButton; m_pFirstButton = nullptr; break;
      case kSecondButton: delete m_pSecondButton; m_pSecondButton = nullptr; break;
      case kTrack: delete m_pTrack; m_pTrack = nullptr; break;
      case kLeadingPiece: delete m_pLeadingPiece; m_pLeadingPiece = nullptr; break;
      default: delete m_pTrailingPiece; m_pTrailingPiece = nullptr; break;
    }
  }
}

// ---------------------------------------------------------------- options

void CJX_ScrollBar::SetOptions(DWORD dwOptions) {
  m_dwOptions = dwOptions;
  if (m_hWnd) {
    if (dwOptions & JXSB_FLAG_HORIZONTAL) ModifyStyle(SBS_VERT, 0);
    if (dwOptions & JXSB_FLAG_VERTICAL) ModifyStyle(0, SBS_VERT);
  }
  if (!IsSkinned()) return;
  if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
  for (int part = kFirstButton; part <= kTrailingPiece; ++part)
    if (HWND w = HwndOf(PartWindow(part))) ::ShowWindow(w, SW_HIDE);
  DestroyParts(0);
  if (m_hWnd) {
    const RECT r = BarRectInParent();
    m_nLastX = r.left;
    m_nLastY = r.top;
  }
}

CSize CJX_ScrollBar::SetLineSteps(int nHorizontal, int nVertical) {
  const CSize previous(m_nLineStepH, m_nLineStepV);
  m_nLineStepH = nHorizontal;
  m_nLineStepV = nVertical;
  return previous;
}

// ---------------------------------------------------------------- scroll information

BOOL CJX_ScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) {
  const BOOL result = CScrollBar::GetScrollInfo(lpScrollInfo, nMask);
  if (result && IsSkinned() && m_pTrack && (nMask & SIF_TRACKPOS))
    lpScrollInfo->nTrackPos = TrackValueOf(m_pTrack->GetValue());
  return result;
}

void CJX_ScrollBar::ReadAll(SCROLLINFO* info) {
  *info = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(info, SIF_ALL);
}

BOOL CJX_ScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
  m_bSettingInfo = true;
  const BOOL result = CScrollBar::SetScrollInfo(lpScrollInfo, bRedraw);
  m_bSettingInfo = false;
  if (!IsSkinned() || !m_pTrack) return result;
  SCROLLINFO all;
  ReadAll(&all);
  const int minimum = all.nMin;
  const int maximum = std::max(minimum, all.nMax - static_cast<int>(all.nPage) + 1);
  m_pTrack->SetRange(minimum, maximum, minimum + (maximum - minimum) / 2);
  m_pTrack->SetValue(TrackValueOf(all.nPos), true, false);
  m_pTrack->RecalcGeometry();
  const long long rangeSize = static_cast<long long>(all.nMax) - all.nMin + 1;
  if (all.nPage != 0 && rangeSize != 0) {
    SetThumbSize(static_cast<float>(static_cast<double>(all.nPage) * 100.0 / static_cast<double>(rangeSize)));
    m_pTrack->SetPageSize(static_cast<int>(all.nPage));
  }
  if (m_pTrack->GetSafeHwnd()) m_pTrack->Invalidate(FALSE);
  return result;
}

int CJX_ScrollBar::SetScrollPos(int nPos, BOOL bRedraw) {
  if (!IsSkinned()) return CScrollBar::SetScrollPos(nPos, bRedraw);
  const int previous = CScrollBar::GetScrollPos();
  if (m_pTrack) m_pTrack->SetValue(TrackValueOf(nPos), true, true);
  return previous;
}

void CJX_ScrollBar::SetThumbSize(float fPercent) {
  if (!IsSkinned() || !m_pTrack) return;
  m_pTrack->SetThumbSizePercent(fPercent);
  m_pTrack->RecalcGeometry();
  if (m_dwOptions & JXSB_FLAG_DYNAMICHIDE) {
    // The track's own visibility, not whether it is seen now: in a parent
    // that is hidden the parts still follow the page, and show as they
    // should once the parent shows.
    HWND track = m_pTrack->GetSafeHwnd();
    const bool trackVisible = track && (::GetWindowLong(track, GWL_STYLE) & WS_VISIBLE);
    int command = -1;
    if (fPercent >= 100.0f && trackVisible) command = SW_HIDE;
    if (fPercent < 100.0f && !trackVisible) command = SW_SHOW;
    if (command >= 0)
      for (int part = kFirstButton; part <= kTrailingPiece; ++part)
        if (HWND w = HwndOf(PartWindow(part))) ::ShowWindow(w, command);
  }
  if (m_pTrack->GetSafeHwnd()) m_pTrack->Invalidate(FALSE);
}

// ---------------------------------------------------------------- showing

int CJX_ScrollBar::ShowCtrl(int nCmdShow) {
  if (!IsSkinned()) return m_hWnd ? ::ShowWindow(m_hWnd, nCmdShow) : 0;
  if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
  const int previous = m_nRequestedShow;
  m_nRequestedShow = nCmdShow;
  bool any = false;
  for (int part = kFirstButton; part <= kTrailingPiece; ++part) {
    HWND w = HwndOf(PartWindow(part));
    if (!w) continue;
    ::ShowWindow(w, nCmdShow);
    if (::IsWindowVisible(w)) any = true;
  }
  m_bPartsVisible = any ? 1 : 0;
  return previous;
}

BOOL CJX_ScrollBar::IsWindowVisible() const {
  if (IsSkinned()) return m_bPartsVisible;
  return m_hWnd && ::IsWindowVisible(m_hWnd);
}

// ---------------------------------------------------------------- the parts' events

void CJX_ScrollBar::SendScroll(WORD code, int position) {
  if (m_dwOptions & JXSB_FLAG_NO_MESSAGES) return;
  HWND owner = GetScrollOwner();
  if (!owner) return;
  ::SendMessage(owner, IsVertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(position)),
                reinterpret_cast<LPARAM>(m_hWnd));
}

void CJX_ScrollBar::OnButtonDown(CJX_Sender* sender, UINT, CPoint) {
  if (!sender) return;
  if (sender->IsFrom(m_pFirstButton) && m_pFirstButton)
    OnArrowButton(m_pFirstButton);
  else if (sender->IsFrom(m_pSecondButton) && m_pSecondButton)
    OnArrowButton(m_pSecondButton);
}

void CJX_ScrollBar::OnButtonDoubleClick(CJX_Sender* sender, UINT flags, CPoint point) {
  OnButtonDown(sender, flags, point);
}

void CJX_ScrollBar::OnArrowButton(CJX_UniButton* button) {
  const bool first = button == m_pFirstButton;
  const bool vertical = IsVertical();
  const bool noInternal = (m_dwOptions & JXSB_FLAG_NOINTERNALUPDATE) != 0;
  if (noInternal) {
    const bool below = !m_pTrack || m_pTrack->GetValue() < m_pTrack->GetMaximum();
    const bool above = !m_pTrack || m_pTrack->GetValue() > m_pTrack->GetMinimum();
    if (vertical) {
      if (first && below) SendScroll(SB_LINEUP, 0);
      if (!first && above) SendScroll(SB_LINEDOWN, 0);
    } else {
      if (first) SendScroll(SB_LINELEFT, 0);
      if (!first && below) SendScroll(SB_LINERIGHT, 0);
    }
  } else if (m_pTrack) {
    const int step = vertical ? m_nLineStepV : m_nLineStepH;
    // A vertical track counts upwards, so the first button raises it.
    const int delta = vertical ? (first ? step : -step) : (first ? -step : step);
    m_pTrack->SetValue(m_pTrack->GetValue() + delta, true, true);
  }
  SCROLLINFO info;
  ReadAll(&info);
  CJX_Sender self(this, GetDlgCtrlID());
  FireArrowButton(&self, info, first);
}

void CJX_ScrollBar::OnFaderValueChanged(CJX_Sender* sender, int value, int) {
  if (sender && sender->IsFrom(m_pTrack)) OnTrackValueChanged(value);
}

void CJX_ScrollBar::OnTrackValueChanged(int value) {
  const int position = TrackValueOf(value);
  if (GetScrollOwner()) SendScroll(SB_THUMBPOSITION, position);
  if (m_hWnd) {
    m_bSettingInfo = true;  // the track is there already
    CScrollBar::SetScrollPos(position, TRUE);
    m_bSettingInfo = false;
  }
  SCROLLINFO info;
  ReadAll(&info);
  CJX_Sender self(this, m_hWnd ? GetDlgCtrlID() : 0);
  FirePositionChanged(&self, info);
}

bool CJX_ScrollBar::OnFaderPageStepQuery(CJX_Sender* sender, int step) {
  if (!sender || !sender->IsFrom(m_pTrack)) return true;
  return !OnTrackPageStep(step);
}

bool CJX_ScrollBar::OnTrackPageStep(int step) {
  if (!GetScrollOwner()) return false;
  if (!(m_dwOptions & JXSB_FLAG_NOINTERNALUPDATE) || (m_dwOptions & JXSB_FLAG_NO_MESSAGES)) return false;
  const bool below = !m_pTrack || m_pTrack->GetValue() < m_pTrack->GetMaximum();
  const bool above = !m_pTrack || m_pTrack->GetValue() > m_pTrack->GetMinimum();
  if (IsVertical()) {
    if (step < 1) {
      if (!above) return false;
      SendScroll(SB_PAGEDOWN, 0);
    } else {
      if (!below) return false;
      SendScroll(SB_PAGEUP, 0);
    }
    return true;
  }
  if (step < 0) {
    SendScroll(SB_PAGELEFT, 0);
    return true;
  }
  if (!below) return false;
  SendScroll(SB_PAGERIGHT, 0);
  return true;
}

// ---------------------------------------------------------------- moving and sizing

void CJX_ScrollBar::OnMoved() {
  if (!IsSkinned() || !m_hWnd) return;
  const RECT r = BarRectInParent();
  const int dx = r.left - m_nLastX, dy = r.top - m_nLastY;
  HWND parent = ::GetParent(m_hWnd);
  for (int part = kFirstButton; part <= kTrailingPiece; ++part) {
    HWND w = HwndOf(PartWindow(part));
    if (!w) continue;
    const RECT p = WindowRectIn(w, parent);
    MoveKeepingSize(w, p.left + dx, p.top + dy);
  }
  m_nLastX = r.left;
  m_nLastY = r.top;
}

void CJX_ScrollBar::OnSized() {
  if (!IsSkinned() || !m_hWnd || !m_pFirstButton || !m_pSecondButton || !m_pTrack) return;
  HWND first = m_pFirstButton->GetSafeHwnd(), second = m_pSecondButton->GetSafeHwnd(),
       track = m_pTrack->GetSafeHwnd();
  if (!first || !second || !track) return;
  HWND parent = ::GetParent(m_hWnd);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  const RECT bar = BarRectInParent();
  const RECT a = WindowRectIn(first, parent), b = WindowRectIn(second, parent), t = WindowRectIn(track, parent);
  const int bw = b.right - b.left, bh = b.bottom - b.top;
  bool resized = false;
  if (m_dwOptions & JXSB_FLAG_HORIZONTAL) {
    const int width = client.right - (a.right - a.left) - bw;
    ::SetWindowPos(track, nullptr, t.left, t.top, width, t.bottom - t.top, SWP_NOZORDER | SWP_NOACTIVATE);
    MoveKeepingSize(second, bar.left + client.right - bw, b.top);
    resized = true;
  } else if (m_dwOptions & JXSB_FLAG_VERTICAL) {
    const int height = client.bottom - (a.bottom - a.top) - bh;
    ::SetWindowPos(track, nullptr, t.left, t.top, t.right - t.left, height, SWP_NOZORDER | SWP_NOACTIVATE);
    MoveKeepingSize(second, b.left, bar.top + client.bottom - bh);
    resized = true;
  }
  if (resized && m_pTrack->GetThumbSizePercent() >= 0.0f) {
    m_pTrack->SetThumbSizePercent(m_pTrack->GetThumbSizePercent());
    m_pTrack->RecalcGeometry();
    m_pTrack->Invalidate(FALSE);
  }
}

LRESULT CJX_ScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOVE: {
      const LRESULT result = CScrollBar::WindowProc(message, wParam, lParam);
      OnMoved();
      return result;
    }
    case WM_SIZE:
      OnSized();
      return CScrollBar::WindowProc(message, wParam, lParam);
    case SBM_SETSCROLLINFO:
      // A user that knows only the platform's protocol reaches the parts too.
      if (IsSkinned() && !m_bSettingInfo && lParam) {
        SCROLLINFO info = *reinterpret_cast<const SCROLLINFO*>(lParam);
        SetScrollInfo(&info, static_cast<BOOL>(wParam));
        return CScrollBar::GetScrollPos();
      }
      return CScrollBar::WindowProc(message, wParam, lParam);
    default:
      return CScrollBar::WindowProc(message, wParam, lParam);
  }
}

// ---------------------------------------------------------------- services

void GrowWindowByFrame(HWND hWnd, int x, int y) {
  if (!hWnd || (!x && !y)) return;
  RECT window, client;
  ::GetWindowRect(hWnd, &window);
  ::GetClientRect(hWnd, &client);
  int width = window.right - window.left, height = window.bottom - window.top;
  if (x) width = 2 * width - client.right - x;
  if (y) height = 2 * height - client.bottom - y;
  ::SetWindowPos(hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ClipWindowToClient(HWND hWnd, int nMode, const RECT* pInsets) {
  if (!hWnd) return;
  RECT client;
  ::GetClientRect(hWnd, &client);
  RECT r = client;
  if (pInsets) {
    r.left -= pInsets->left;
    r.top -= pInsets->top;
    r.right += pInsets->right;
    r.bottom += pInsets->bottom;
  }
  if (nMode == 0 || nMode == 3) r.bottom = client.bottom;
  if (nMode == 1 || nMode == 3) r.right = client.right;
  ::OffsetRect(&r, -r.left, -r.top);
  ::SetWindowRgn(hWnd, ::CreateRectRgnIndirect(&r), TRUE);
}
