/*
 * Draws the list's rows into a layer and hands that layer to listeners, with separate scroll bar
 * controls in place of the native ones. InitSkin comes first, since SetSkinBackground needs the
 * skinned flag; SetSkinBackground then prepares the pictures and the layer shared with the header.
 * RedrawVisibleItems calls DrawItem for the visible rows, repaints the header and broadcasts.
 * UpdateScrollBars copies the native scroll state to the bars and sizes the list against m_Home.
 * m_bDrawingRange, m_bInLayout and m_bKeyboardGuard keep these paths from setting each other off.
 */
#include "gui/controls/list/CJX_ListCtrl.h"

#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/dialogs/base/GuiDlgItems.h"
#include "platform/ui/CommCtrl.h"

namespace {

// Selected state seen at an item's pre-paint, shared by every list: the
// post-paint stage puts it back.
bool g_bCustomDrawSelected = false;

RECT RectInParent(HWND h) {
  RECT r{};
  ::GetWindowRect(h, &r);
  HWND parent = ::GetParent(h);
  if (parent) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// A section of the picture whose (x, y) count from its top line, drawn unscaled.
void DrawPictureSection(const CJX_DIB& dib, CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY) {
  int memoryY = dib.IsBottomUp() ? dib.GetHeight() - sourceY - height : sourceY;
  dib.DrawSection(dc, x, y, width, height, sourceX, memoryY);
}

}  // namespace

CJX_ListCtrl::CJX_ListCtrl() = default;

// A set kOwn flag means that the caller owns the bar; InitSkin clears it when no bar was given, so
// that the bar it made is deleted here.
CJX_ListCtrl::~CJX_ListCtrl() {
  // Bars the caller supplied stay the caller's.
  if (!(m_nSkinFlags & kOwnVerticalBar)) delete m_pVScroll;
  if (!(m_nSkinFlags & kOwnHorizontalBar)) delete m_pHScroll;
  m_pVScroll = m_pHScroll = nullptr;
}

// Can run again: bars already present are kept unless the caller supplies others. Without a window
// it stores the flags and returns TRUE with no further setup.
BOOL CJX_ListCtrl::InitSkin(int nFlags, CJX_ScrollBar* pVertical, CJX_ScrollBar* pHorizontal) {
  const int previous = m_nSkinFlags;
  m_nSkinFlags = nFlags;
  if (!m_hWnd) return TRUE;
  if (nFlags & kSkinned) {
    DWORD style = GetStyle();
    // The second test is needed because the LVS_LIST value contains the LVS_REPORT bit and would
    // pass the first.
    if ((style & (LVS_OWNERDRAWFIXED | LVS_REPORT)) != (LVS_OWNERDRAWFIXED | LVS_REPORT) ||
        (style & LVS_TYPEMASK) != LVS_REPORT)
      ModifyStyle(LVS_EDITLABELS | LVS_TYPEMASK, LVS_OWNERDRAWFIXED | LVS_REPORT);
    HWND header = reinterpret_cast<HWND>(::SendMessage(m_hWnd, LVM_GETHEADER, 0, 0));
    if (header && !m_Header.m_hWnd) m_Header.SubclassWindow(header);
  }
  const DWORD style = GetStyle();
  m_bHasHeader = !(style & LVS_NOCOLUMNHEADER);
  m_bIconView = (style & LVS_TYPEMASK) == LVS_ICON || (style & LVS_TYPEMASK) == LVS_SMALLICON;

  InitializeFlatSB(m_hWnd);
  FlatSB_EnableScrollBar(m_hWnd, SB_BOTH, ESB_DISABLE_BOTH);

  const RECT r = RectInParent(m_hWnd);
  const RECT vStrip{r.right, r.top, r.right + kBarStrip, r.bottom};
  const RECT hStrip{r.left, r.bottom, r.right, r.bottom + kBarStrip};
  CWnd* parent = GetParent();
  // Without a parent the bar object exists but has no window, which is why later code tests m_hWnd
  // and not just the pointer.
  auto make = [&](CJX_ScrollBar*& slot, DWORD kind, const RECT& strip) {
    if (slot) return;
    slot = new CJX_ScrollBar();
    if (parent) slot->Create(WS_CHILD | WS_VISIBLE | kind, strip, parent, static_cast<UINT>(FindFreeControlId(parent)));
    slot->SetOptions(JXSB_FLAG_USEJXCONTROLS);
  };
  make(m_pVScroll, SBS_VERT, vStrip);
  make(m_pHScroll, SBS_HORZ, hStrip);
  // Swaps in the caller's bar. The old one is deleted only if the previous flags did not mark it
  // as the caller's; the same pointer given again is left alone, since deleting it would destroy
  // the bar in use.
  auto take = [&](CJX_ScrollBar*& slot, CJX_ScrollBar* given, bool ownedBefore, const RECT& strip) {
    if (!given || slot == given) return;
    if (ownedBefore) delete slot;
    slot = given;
    if (slot->m_hWnd)
      ::SetWindowPos(slot->m_hWnd, nullptr, strip.left, strip.top, Width(strip), Height(strip),
                     SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  if (nFlags & kOwnHorizontalBar) take(m_pHScroll, pHorizontal, !(previous & kOwnHorizontalBar), hStrip);
  if (nFlags & kOwnVerticalBar) take(m_pVScroll, pVertical, !(previous & kOwnVerticalBar), vStrip);
  // A bar the caller was to supply but did not is the one made here: the
  // list owns it, and frees it with itself.
  if ((nFlags & kOwnVerticalBar) && !pVertical) m_nSkinFlags &= ~kOwnVerticalBar;
  if ((nFlags & kOwnHorizontalBar) && !pHorizontal) m_nSkinFlags &= ~kOwnHorizontalBar;
  m_pVScroll->SetOwner(this);
  m_pHScroll->SetOwner(this);

  // Taken before UpdateScrollBars narrows the list: layouts are computed from this rectangle, so
  // repeated ones do not shrink the list further each time.
  m_Home = WINDOWPLACEMENT{};
  m_Home.length = sizeof m_Home;
  ::GetWindowPlacement(m_hWnd, &m_Home);
  UpdateScrollBars();
  return TRUE;
}

// Makes the layer at the client size of the moment; one that already has a bitmap is kept.
void CJX_ListCtrl::EnsureLayer() {
  if (m_Layer.GetBitmap() || !m_hWnd) return;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  HDC dc = ::GetWindowDC(m_hWnd);
  m_Layer.Recreate(dc, client, 255, false);
  ::ReleaseDC(m_hWnd, dc);
}

// Part 0 is the list body and part 1 the header; other numbers give FALSE. m_bBackgroundReady, set
// for part 0, is what lets DrawItem and the erase paint.
BOOL CJX_ListCtrl::SetSkinBackground(int nPart, const CJX_DIB* pSource, const RECT* pPlacement,
                                     const RECT* pMargins) {
  if (!(m_nSkinFlags & kSkinned) || !pSource || !pPlacement || !pMargins || !m_hWnd) return FALSE;
  if (nPart == 1) {
    if (!m_Header.m_hWnd || !m_Header.SetSkinBackground(pSource, pPlacement, pMargins)) return FALSE;
    EnsureLayer();
    // Comes after SetSkinBackground, as the header refuses a layer while it is not skinned.
    if (m_Layer.GetBitmap()) m_Header.SetDrawLayer(&m_Layer);
    return TRUE;
  }
  if (nPart == 0) {
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (!m_Background.StretchWithBorders(pSource, pPlacement, pMargins->left, pMargins->top, pMargins->right,
                                         pMargins->bottom, client.right, client.bottom, 1, nullptr, 1))
      return FALSE;
    m_bBackgroundReady = true;
    EnsureLayer();
    return TRUE;
  }
  return FALSE;
}

void CJX_ListCtrl::SetHeaderTextOffset(const POINT* pOffset) {
  if (m_bHasHeader) m_Header.SetTextOffset(pOffset);
}

void CJX_ListCtrl::SetListTextOffset(const POINT* pOffset) {
  if (pOffset) m_ptListTextOffset = *pOffset;
}

void CJX_ListCtrl::SetHeaderTextColor(COLORREF colour) {
  if (m_bHasHeader) m_Header.SetColor(colour);
}

int CJX_ListCtrl::HeaderHeight() const {
  if (!m_bHasHeader || !m_Header.m_hWnd) return 0;
  RECT r;
  ::GetClientRect(m_Header.m_hWnd, &r);
  return r.bottom;
}

// m_bInLayout stays set throughout, so a WM_VSCROLL that arrives during the resizing gets just the
// default handling.
void CJX_ListCtrl::UpdateScrollBars() {
  if (!m_hWnd) return;
  m_bInLayout = true;
  const bool vBar = m_pVScroll && m_pVScroll->m_hWnd;
  const bool hBar = m_pHScroll && m_pHScroll->m_hWnd;
  const int count = GetItemCount();
  RECT item{};
  if (count > 0) {
    GetItemRect(0, &item, LVIR_BOUNDS);
    if (m_bIconView && vBar) m_pVScroll->SetLineSteps(1, Height(item));
    if (hBar) m_pHScroll->SetLineSteps(Width(item), 1);
  }
  // The list's own scroll information goes on to a bar when its range is not empty.
  auto pass = [this](int which, bool barThere, CJX_ScrollBar* bar, int& lastPos) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ::GetScrollInfo(m_hWnd, which, &si);
    // An empty range leaves the bar and the last position as they were.
    if (!barThere || si.nMax == si.nMin) return;
    bar->SetScrollInfo(&si, FALSE);
    lastPos = si.nPos;
  };
  pass(SB_VERT, vBar, m_pVScroll, m_nLastVPos);
  pass(SB_HORZ, hBar, m_pHScroll, m_nLastHPos);
  if (vBar && hBar) m_pHScroll->ShowCtrl(SW_HIDE);

  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // 20 rows of 17 pixels need 340; a client of 300 with a header of 24 offers 276, so the vertical
  // bar is shown. An empty list leaves item zeroed and needs 0.
  const int needed = count * Height(item);
  const int available = client.bottom - HeaderHeight();
  const RECT home = m_Home.rcNormalPosition;
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (needed > available) {
    // The bar takes its width from the list: with home from 200 to 500 and a bar 16 wide, the list
    // ends at 484 and the bar starts there.
    if (vBar && hBar) {
      RECT bar{};
      ::GetWindowRect(m_pVScroll->m_hWnd, &bar);
      const int w = Width(bar);
      ::SetWindowPos(m_hWnd, nullptr, home.left, home.top, Width(home) - w, Height(home), flags);
      ::SetWindowPos(m_pVScroll->m_hWnd, nullptr, home.right - w, home.top, w, Height(home), flags);
      m_pVScroll->ShowCtrl(SW_SHOW);
    }
  } else {
    ::SetWindowPos(m_hWnd, nullptr, home.left, home.top, Width(home), Height(home), flags);
    if (vBar) m_pVScroll->ShowCtrl(SW_HIDE);
  }
  m_bInLayout = false;
}

void CJX_ListCtrl::Broadcast() {
  CJX_Sender sender(this, m_hWnd ? GetDlgCtrlID() : 0);
  FireListCtrlDrawn(&sender, &m_Layer);
}

// m_bDrawingRange makes DrawItem paint the one row it is given; without it DrawItem would call
// back here endlessly. The range goes one row past a full page, stopped at the last item: 50
// items, top 10 and 8 per page give 10 to 18. An empty list draws no rows but still repaints the
// header and broadcasts.
void CJX_ListCtrl::RedrawVisibleItems() {
  if (!m_hWnd) return;
  const int count = GetItemCount();
  const int first = GetTopIndex();
  const int per = GetCountPerPage();
  const int last = first + per < count ? first + per : count - 1;
  m_bDrawingRange = true;
  const UINT id = static_cast<UINT>(GetDlgCtrlID());
  for (int i = first; i <= last; ++i) {
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_LISTVIEW;
    di.CtlID = id;
    di.itemID = static_cast<UINT>(i);
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = GetItemState(i, LVIS_FOCUSED);
    di.hwndItem = m_hWnd;
    DrawItem(&di);
  }
  // Done before Broadcast, and at once, so the layer already holds the header when listeners get
  // it.
  if (m_bHasHeader && m_Header.m_hWnd)
    ::RedrawWindow(m_Header.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Broadcast();
  m_bDrawingRange = false;
}

// Source and target coordinates are the same, so the picture stays still while the rows scroll
// over it.
void CJX_ListCtrl::RestoreBackground(CDC* dc, const RECT& cell) const {
  DrawPictureSection(m_Background, dc, cell.left, cell.top, Width(cell), Height(cell), cell.left, cell.top);
}

void CJX_ListCtrl::DrawCellText(HDC dc, const char* text, RECT cell, COLORREF colour) {
  ::OffsetRect(&cell, m_ptListTextOffset.x, m_ptListTextOffset.y);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, colour);
  // An empty font object leaves the layer's font in place.
  HGDIOBJ old = m_Font.m_hObject ? ::SelectObject(dc, m_Font.m_hObject) : nullptr;
  ::DrawText(dc, text, -1, &cell, DT_LEFT | DT_TOP);
  if (old) ::SelectObject(dc, old);
}

// A request from outside RedrawVisibleItems is turned into a redraw of the visible range.
// Otherwise one row is painted cell by cell into the layer, and if it is newly selected, the row
// highlighted before is repainted in its unselected look.
void CJX_ListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (!lpDrawItemStruct || !m_hWnd) return;
  if (!m_bDrawingRange) {
    RedrawVisibleItems();
    return;
  }
  if (!m_bBackgroundReady) return;
  const int item = static_cast<int>(lpDrawItemStruct->itemID);
  if (lpDrawItemStruct->CtlType != ODT_LISTVIEW || item < 0 || !m_bHasHeader || !m_Header.m_hWnd) return;
  HDC dc = m_Layer.GetDC();
  if (!dc) return;
  CDC* cdc = CDC::FromHandle(dc);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  const int columns = m_Header.GetItemCount();
  const bool selected = GetItemState(item, LVIS_SELECTED) != 0;
  bool becameHighlighted = false;
  for (int c = 0; c < columns; ++c) {
    char text[256] = {};
    char highlightedText[256] = {};
    CellText(item, c, text, sizeof text);
    RECT cell{}, highlightedCell{};
    GetSubItemRect(item, c, LVIR_BOUNDS, &cell);
    if (m_nHighlighted >= 0) {
      CellText(m_nHighlighted, c, highlightedText, sizeof highlightedText);
      GetSubItemRect(m_nHighlighted, c, LVIR_BOUNDS, &highlightedCell);
    }
    // Rows cut by the lower edge are left out.
    if (cell.bottom > client.bottom) continue;
    RestoreBackground(cdc, cell);
    if (!selected) {
      DrawCellText(dc, text, cell, kItemTextColor);
      continue;
    }
    HBRUSH fill = ::CreateSolidBrush(m_crForeground);
    ::FillRect(dc, &cell, fill);
    ::DeleteObject(fill);
    DrawCellText(dc, text, cell, m_crBackground);
    if (item != m_nHighlighted) {
      becameHighlighted = true;
      if (m_nHighlighted >= 0) {
        RestoreBackground(cdc, highlightedCell);
        DrawCellText(dc, highlightedText, highlightedCell, m_crForeground);
      }
    }
  }
  // Updated after the loop, because each column still needs the old row to repaint its cell.
  if (becameHighlighted) m_nHighlighted = item;
  // Counts drawn rows over several calls; after a page's worth the header is invalidated and
  // listeners get the layer.
  if (++m_nPageCounter >= GetCountPerPage()) {
    ::InvalidateRect(m_Header.m_hWnd, nullptr, TRUE);
    Broadcast();
    m_nPageCounter = 0;
  }
}

void CJX_ListCtrl::CellText(int item, int column, char* buffer, int size) const {
  LVITEM it{};
  it.iSubItem = column;
  it.pszText = buffer;
  it.cchTextMax = size;
  ::SendMessage(m_hWnd, LVM_GETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
}

// The position a scroll message carries: its own for thumb moves, else the
// sending bar's, else the list's own bar's.
int CJX_ListCtrl::ScrollMessagePosition(WPARAM wParam, LPARAM lParam, int bar) const {
  const int code = LOWORD(wParam);
  if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) return static_cast<short>(HIWORD(wParam));
  if (lParam) return ::GetScrollPos(reinterpret_cast<HWND>(lParam), SB_CTL);
  return ::GetScrollPos(m_hWnd, bar);
}

// Scroll takes the change in position and the header the absolute shift: going from 2 to 5 scrolls
// by 3 units and sets the header to -5 units. A refused move to the right leaves m_nLastHPos
// alone. The total width compared here is that of the header's last paint into the layer.
void CJX_ListCtrl::OnHScroll(WPARAM wParam, LPARAM lParam) {
  const int pos = ScrollMessagePosition(wParam, lParam, SB_HORZ);
  if (pos == m_nLastHPos || !m_Header.m_hWnd) return;
  if (pos > m_nLastHPos) {
    // Right only while the columns reach past the header.
    RECT header;
    ::GetClientRect(m_Header.m_hWnd, &header);
    if (header.right >= m_Header.GetTotalWidth()) return;
  }
  Scroll(CSize((pos - m_nLastHPos) * kHScrollUnit, 0));
  m_nLastHPos = pos;
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  m_Header.SetScrollOffset(-kHScrollUnit * pos);
  Broadcast();
}

// Handles notifications reflected back to the list. TRUE ends the handling here, FALSE lets the
// parent have them as well.
BOOL CJX_ListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_NOTIFY || !lParam) return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  switch (hdr->code) {
    case NM_CUSTOMDRAW: {
      if (!(m_nSkinFlags & kSkinned)) return FALSE;
      LRESULT r = OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
      if (pResult) *pResult = r;
      return TRUE;
    }
    case NM_CLICK: {
      const int item = reinterpret_cast<NMLISTVIEW*>(lParam)->iItem;
      if (item >= 0) SetItemState(item, LVIS_FOCUSED, LVIS_FOCUSED);
      UpdateScrollBars();
      RedrawVisibleItems();
      return FALSE;  // the parent hears the click too
    }
    case LVN_INSERTITEM:
    case LVN_DELETEITEM:
    case LVN_DELETEALLITEMS:
      UpdateScrollBars();
      RedrawVisibleItems();
      if (pResult) *pResult = 0;
      return TRUE;
    default:
      return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
  }
}

// Return values ask for the next stage: CDRF_NOTIFYITEMDRAW brings the item pre-paint, and
// CDRF_NOTIFYPOSTPAINT the post-paint that uses g_bCustomDrawSelected.
LRESULT CJX_ListCtrl::OnCustomDraw(NMLVCUSTOMDRAW* cd) {
  switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const int item = static_cast<int>(cd->nmcd.dwItemSpec);
      g_bCustomDrawSelected = GetItemState(item, LVIS_SELECTED) != 0;
      if (g_bCustomDrawSelected) {
        cd->clrText = m_crSelText;
        cd->clrTextBk = m_crSelBk;
      }
      return CDRF_NOTIFYPOSTPAINT;
    }
    case CDDS_ITEMPOSTPAINT:
      if (g_bCustomDrawSelected)
        SetItemState(static_cast<int>(cd->nmcd.dwItemSpec), LVIS_SELECTED, LVIS_SELECTED);
      return 0;
    default:
      return 0;
  }
}

LRESULT CJX_ListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCALCSIZE:
      // No non-client area: the native bars are never shown.
      return 0;
    case WM_ERASEBKGND: {
      if (!(m_nSkinFlags & kSkinned) || !m_bBackgroundReady) break;
      if (HDC dc = m_Layer.GetDC()) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        const int hh = HeaderHeight();
        DrawPictureSection(m_Background, CDC::FromHandle(dc), 0, hh, client.right, client.bottom - hh, 0, 0);
      }
      if (m_bHasHeader && m_Header.m_hWnd)
        ::RedrawWindow(m_Header.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      // An empty list has no row whose drawing would lead to a broadcast, so one is sent here.
      if (GetItemCount() == 0) Broadcast();
      return TRUE;
    }
    case WM_VSCROLL: {
      CListCtrl::WindowProc(message, wParam, lParam);
      // After a key press that changed the position or selection, one scroll message gets just the
      // default handling, as WM_KEYDOWN has already redrawn and stored the position.
      if (m_bKeyboardGuard || m_bInLayout) {
        m_bKeyboardGuard = false;
        return 0;
      }
      const int pos = ScrollMessagePosition(wParam, lParam, SB_VERT);
      if (pos == m_nLastVPos) return 0;
      // From position 3 to 5 with rows 17 high this scrolls 34 pixels; in icon view the difference
      // is used unscaled.
      int delta = pos - m_nLastVPos;
      if (!m_bIconView) {
        RECT item{};
        if (GetItemCount() > 0) GetItemRect(0, &item, LVIR_BOUNDS);
        delta *= Height(item);
      }
      Scroll(CSize(0, delta));
      RedrawVisibleItems();
      m_nLastVPos = pos;
      return 0;
    }
    case WM_HSCROLL:
      OnHScroll(wParam, lParam);
      return 0;
    case WM_KEYDOWN: {
      LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
      const int pos = ::GetScrollPos(m_hWnd, SB_VERT);
      const int sel = GetNextItem(-1, LVNI_SELECTED);
      if (pos != m_nLastVPos || sel != m_nLastSelected) {
        m_bKeyboardGuard = true;
        RedrawVisibleItems();
        UpdateScrollBars();
        m_nLastVPos = pos;
        m_nLastSelected = sel;
      }
      return r;
    }
    case WM_MOUSEWHEEL: {
      LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
      UpdateScrollBars();
      RedrawVisibleItems();
      return r;
    }
    default:
      break;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}
