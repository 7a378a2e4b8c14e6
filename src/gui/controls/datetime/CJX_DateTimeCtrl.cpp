/*
 * Dresses the platform's date and time picker in skin parts while the picker keeps its own logic.
 * Applying a template makes or takes over the window, then sets position, insets, options, font
 * and background; the options step makes the drop button and subclasses the up-down child, using a
 * part's template only when no listener took that part over. Presses on the drop button come back
 * through the listener interface and are passed on to the picker. The insets and the background
 * picture are shared by the size calculation, the frame painting and the erasing, which must agree
 * for the picture to join up.
 */
#include "gui/controls/datetime/CJX_DateTimeCtrl.h"

#include "gui/dialogs/templates/CJXSpinButtonTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "platform/mfc/Dc.h"

IMPLEMENT_DYNAMIC(CJX_DateTimeCtrl, CDateTimeCtrl)

BEGIN_MESSAGE_MAP(CJX_DateTimeCtrl, CDateTimeCtrl)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

bool CJX_DateTimeCtrlListenerAccu::FireDropButtonCreated(CJX_Sender* sender, CJX_UniButton* button,
                                                         const CJXUniButtonTemplate* description) {
  // Both events use the one mask kGuardAll on m_bBusy, so a spin broadcast started from inside a
  // drop button handler is refused as well and returns false.
  return BroadcastFirstHandler<CJX_DateTimeCtrlListener>(
      m_bBusy, kGuardAll, CJX_DateTimeCtrlListener::kDropButtonCreated,
      [&](CJX_DateTimeCtrlListener* l) { return l->OnDropButtonCreated(sender, button, description); });
}

bool CJX_DateTimeCtrlListenerAccu::FireSpinSubclassed(CJX_Sender* sender, CJX_SpinButtonCtrl* spin,
                                                      const CJXSpinButtonTemplate* description) {
  return BroadcastFirstHandler<CJX_DateTimeCtrlListener>(
      m_bBusy, kGuardAll, CJX_DateTimeCtrlListener::kSpinSubclassed,
      [&](CJX_DateTimeCtrlListener* l) { return l->OnSpinSubclassed(sender, spin, description); });
}

// The control listens to its own drop button, which is how presses reach OnButtonDown and
// OnButtonUp. The destructor removes the listener through the same cast, so the pointer matches
// the one enrolled here.
CJX_DateTimeCtrl::CJX_DateTimeCtrl() : m_Record(DefaultSkinBlitParams()) {
  m_Record.dwRop = SRCCOPY;
  m_Record.crKey = 0xFF00FF;
  m_Record.crCenter = JXDIB_NO_COLOR;
  m_DropButton.AddListener(static_cast<CJX_UniButtonListener*>(this), 0);
}

// The order matters: the listener goes first so that tearing down the button calls nothing here.
// The spin window belongs to the picker, so it is only released from its wrapper and dies with the
// picker's window. The font goes last because the picker uses it until its window is gone.
CJX_DateTimeCtrl::~CJX_DateTimeCtrl() {
  m_DropButton.RemoveListener(static_cast<CJX_UniButtonListener*>(this));
  if (m_DropButton.GetSafeHwnd()) m_DropButton.DestroyWindow();
  if (m_Spin.GetSafeHwnd()) m_Spin.UnsubclassWindow();
  if (m_hWnd) DestroyWindow();
  if (m_hFont) ::DeleteObject(m_hFont);
}

bool CJX_DateTimeCtrl::AnyInset() const {
  return m_rcInsets.left || m_rcInsets.top || m_rcInsets.right || m_rcInsets.bottom;
}

// Once a window exists, the create and subclass flags are passed over and the rest is applied to
// that window. Only a failed creation or subclassing returns FALSE after the null checks; the
// results of the later steps are not looked at.
BOOL CJX_DateTimeCtrl::ApplyControlTemplate(CWnd* pDialog, UINT nID, const CJXDateTimeTemplate* pTemplate) {
  if (!pDialog || !pTemplate) return FALSE;
  const CJXDateTimeTemplate& t = *pTemplate;
  if (!m_hWnd) {
    if (t.dwOptions & JXDTC_OPTION_CREATE) {
      if (!CreateEx(t.dwStyleEx, DATETIMEPICK_CLASS, nullptr, t.dwStyle, t.rcWindow, pDialog, nID)) return FALSE;
    }
    if (t.dwOptions & JXDTC_OPTION_SUBCLASS) {
      if (!pDialog->GetSafeHwnd() || !::GetDlgItem(pDialog->GetSafeHwnd(), static_cast<int>(nID))) return FALSE;
      if (!SubclassDlgItem(nID, pDialog)) return FALSE;
    }
  }
  if ((t.dwOptions & JXDTC_OPTION_MOVEWINDOW) && m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, t.rcWindow.left, t.rcWindow.top, t.rcWindow.right - t.rcWindow.left,
                   t.rcWindow.bottom - t.rcWindow.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (t.dwOptions & JXDTC_OPTION_NONCLIENTEDGE) SetFrameInsets(t.rcNonClientEdge);
  if (t.dwOptions & JXDTC_OPTION_INIT) {
    // The template pointer is cast only when its kind tag says what it points to. With another
    // kind the button is still created, just without a description.
    const auto* button = t.dropDownKind == JXTemplateKind::UniButton
                             ? static_cast<const CJXUniButtonTemplate*>(t.pDropDownTemplate)
                             : nullptr;
    SetOptions(t.dwFlags, button, t.pSpinTemplate);
  }
  if (t.dwOptions & JXDTC_OPTION_SETFONT) SetFont(&t.lfFont, FALSE);
  if (t.dwOptions & JXDTC_OPTION_BACKGROUND) SetBackground(t.pBackgroundDib, &t.bpBackground);
  return TRUE;
}

// Stores the new options and acts on the flags that are set. Clearing a flag in a later call does
// not remove a button or a spin wrapper made earlier.
BOOL CJX_DateTimeCtrl::SetOptions(DWORD dwOptions, const CJXUniButtonTemplate* pButton,
                                  const CJXSpinButtonTemplate* pSpin) {
  m_dwOptions = dwOptions;
  if (dwOptions & JXDTC_FLAG_CUSTOMDROPDOWN) CreateDropButton(pButton);
  if (dwOptions & JXDTC_FLAG_CUSTOMSPIN) SubclassSpin(pSpin);
  return TRUE;
}

RECT CJX_DateTimeCtrl::GetDropButtonRect() const {
  RECT r{0, 0, 0, 0};
  if (!m_hWnd) return r;
  ::GetClientRect(m_hWnd, &r);
  // The strip is as wide as a vertical scroll bar: in a client area 200 wide with a scroll bar of
  // 17 it runs from 183 to 200 over the full height.
  r.left = r.right - ::GetSystemMetrics(SM_CXVSCROLL);
  return r;
}

// A button that already exists is kept, so a repeated call only asks the listeners again and
// dresses it anew.
BOOL CJX_DateTimeCtrl::CreateDropButton(const CJXUniButtonTemplate* pDescription) {
  if (!m_hWnd) return FALSE;
  if (!m_DropButton.GetSafeHwnd()) {
    DWORD style = WS_CHILD | WS_VISIBLE | 0x100;
    // WM_ENABLE passes on later changes only, so a picker that is already disabled must hand its
    // state to the new button here.
    if (GetStyle() & WS_DISABLED) style |= WS_DISABLED;
    if (!m_DropButton.Create("", style, GetDropButtonRect(), this, kDropButtonId)) return FALSE;
  }
  CJX_Sender self(this, GetDlgCtrlID());
  if (!FireDropButtonCreated(&self, &m_DropButton, pDescription) && pDescription) {
    // The window is there already: the description only dresses it.
    CJXUniButtonTemplate t = *pDescription;
    // With these flags left in, the template would try to make or take over a window a second
    // time. The change is made on a copy, as the caller's template is const.
    t.dwOptions &= ~(JXB_OPT_SUBCLASS | JXB_OPT_CREATE);
    m_DropButton.ApplyControlTemplate(this, kDropButtonId, &t);
  }
  // Keeps the picker's own painting out of the button's area; without it the picker would draw
  // over the button.
  ModifyStyle(0, WS_CLIPCHILDREN);
  return TRUE;
}

BOOL CJX_DateTimeCtrl::SubclassSpin(const CJXSpinButtonTemplate* pDescription) {
  if (!m_hWnd) return FALSE;
  // The picker's own child (its up-down control), not the drop button.
  HWND child = ::GetWindow(m_hWnd, GW_CHILD);
  while (child && child == m_DropButton.GetSafeHwnd()) child = ::GetWindow(child, GW_HWNDNEXT);
  // Without a child of its own the picker has nothing to subclass, and the listeners are not
  // asked.
  if (!child) return FALSE;
  if (!m_Spin.GetSafeHwnd() && !m_Spin.SubclassWindow(child)) return FALSE;
  CJX_Sender self(this, GetDlgCtrlID());
  if (!FireSpinSubclassed(&self, &m_Spin, pDescription) && pDescription) {
    CJXSpinButtonTemplate t = *pDescription;
    t.dwOptions &= ~(JXSP_OPT_SUBCLASS | JXSP_OPT_CREATE);
    m_Spin.ApplyTemplate(this, static_cast<UINT>(m_Spin.GetDlgCtrlID()), &t);
  }
  return TRUE;
}

// WM_SETFONT does not hand over ownership, so the font is kept in m_hFont and must live as long as
// the window uses it.
void CJX_DateTimeCtrl::SetFont(const LOGFONT* pFont, BOOL bRedraw) {
  if (!pFont) return;
  if (m_hFont) ::DeleteObject(m_hFont);
  m_hFont = ::CreateFontIndirect(pFont);
  if (m_hWnd) ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), bRedraw);
}

BOOL CJX_DateTimeCtrl::SetBackground(const CJX_DIB* pSkin, const JXSkinBlitParams* pRecord) {
  if (!pSkin || !pRecord) return FALSE;
  m_Record = *pRecord;
  m_Background.Free();
  // Only the rcSource part of the skin is copied, so from here on source rectangles count from the
  // top left of m_Background and no longer from that of the skin.
  m_Background.CreateFromRect(pSkin, &m_Record.rcSource);
  return TRUE;
}

RECT CJX_DateTimeCtrl::SetFrameInsets(const RECT& insets) {
  const RECT previous = m_rcInsets;
  m_rcInsets = insets;
  if (!m_hWnd) return previous;
  // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again, where WindowProc applies the new
  // insets. Without it the client area would keep its old size.
  const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
  if (GetExStyle() & WS_EX_CLIENTEDGE)
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  else if (!::EqualRect(&previous, &insets))
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags);
  return previous;
}

BOOL CJX_DateTimeCtrl::DrawBackground(HDC dc, const RECT& dest, const RECT& sourceInsets) {
  if (m_Background.IsEmpty() || !dc) return FALSE;
  // The insets are cut off the source: a picture of 100 by 40 with insets of 2 gives (2, 2) to
  // (98, 38). The client area thus continues the picture that PaintFrame draws over the whole
  // window.
  const RECT source{sourceInsets.left, sourceInsets.top, m_Background.GetWidth() - sourceInsets.right,
                    m_Background.GetHeight() - sourceInsets.bottom};
  const RECT& inner = m_Record.rcInner;
  const bool withInner = inner.left || inner.top || inner.right || inner.bottom;
  CDC cdc;
  cdc.Attach(dc);
  m_Background.DrawEx(&cdc, &dest, &source, &m_Record.rcBorders, m_Record.wCenterMode, nullptr,
                      withInner ? &inner : nullptr, JXDIB_NO_COLOR);
  // The DC belongs to the caller; left attached, it would be deleted by the CDC destructor.
  cdc.Detach();
  return TRUE;
}

void CJX_DateTimeCtrl::PaintFrame() {
  HDC dc = ::GetWindowDC(m_hWnd);
  if (!dc) return;
  RECT window;
  ::GetWindowRect(m_hWnd, &window);
  ::OffsetRect(&window, -window.left, -window.top);
  // A window DC has its origin at the window's top left corner, so both rectangles are kept
  // relative to that corner.
  RECT inner = window;
  inner.left += m_rcInsets.left;
  inner.top += m_rcInsets.top;
  inner.right -= m_rcInsets.right;
  inner.bottom -= m_rcInsets.bottom;
  // Only the frame ring may be painted.
  HRGN ring = ::CreateRectRgnIndirect(&window);
  HRGN hole = ::CreateRectRgnIndirect(&inner);
  ::CombineRgn(ring, ring, hole, RGN_DIFF);
  ::SelectClipRgn(dc, ring);
  DrawBackground(dc, window, RECT{0, 0, 0, 0});
  ::SelectClipRgn(dc, nullptr);
  ::DeleteObject(hole);
  ::DeleteObject(ring);
  ::ReleaseDC(m_hWnd, dc);
}

// The point is relative to the button and must be moved into the picker's client area. With the
// strip starting at 183, a press at (5, 8) becomes (188, 8).
void CJX_DateTimeCtrl::ForwardButton(UINT message, UINT flags, CPoint point) {
  const RECT drop = GetDropButtonRect();
  ::SendMessage(m_hWnd, message, flags, MAKELPARAM(point.x + drop.left, point.y + drop.top));
}

void CJX_DateTimeCtrl::OnButtonDown(CJX_Sender* sender, UINT flags, CPoint point) {
  if (sender && sender->IsFrom(&m_DropButton)) ForwardButton(WM_LBUTTONDOWN, flags, point);
}

void CJX_DateTimeCtrl::OnButtonUp(CJX_Sender* sender, UINT flags, CPoint point) {
  if (sender && sender->IsFrom(&m_DropButton)) ForwardButton(WM_LBUTTONUP, flags, point);
}

// In MFC a null brush from a reflected handler leaves the choice to the parent's own colour
// handling.
HBRUSH CJX_DateTimeCtrl::CtlColor(CDC*, UINT) { return nullptr; }

LRESULT CJX_DateTimeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCALCSIZE:
      // The insets come off before the picker's own handling, which then works on the reduced
      // rectangle. A window 200 wide with 2 on each side offers 196.
      if (AnyInset() && lParam) {
        RECT* r = reinterpret_cast<RECT*>(lParam);  // the proposed client rectangle comes first either way
        r->left += m_rcInsets.left;
        r->top += m_rcInsets.top;
        r->right -= m_rcInsets.right;
        r->bottom -= m_rcInsets.bottom;
      }
      break;
    case WM_NCPAINT:
      if (!m_Background.IsEmpty() && AnyInset()) PaintFrame();
      break;
    case WM_ERASEBKGND:
      if (!m_Background.IsEmpty()) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        DrawBackground(reinterpret_cast<HDC>(wParam), client, m_rcInsets);
        // TRUE reports the ground as erased and skips the picker's handling, which would paint
        // over the picture.
        return TRUE;
      }
      break;
    case WM_ENABLE: {
      // The picker changes state first, then the button follows it, since disabling a parent does
      // not change the look of its children.
      const LRESULT result = CDateTimeCtrl::WindowProc(message, wParam, lParam);
      if ((m_dwOptions & JXDTC_FLAG_CUSTOMDROPDOWN) && m_DropButton.GetSafeHwnd())
        m_DropButton.EnableWindow(static_cast<BOOL>(wParam));
      return result;
    }
    default:
      break;
  }
  return CDateTimeCtrl::WindowProc(message, wParam, lParam);
}
