// Sorting of a tree-list list box: by the key of a header column, in one of
// two directions, level by level, re-linking the existing items; a header
// click picks the key, an expansion sorts the opened level.
#include "gui/controls/treelist/CJX_JXTLCBaseListboxBase.h"

#include "outside/jxtlc/JXTreeListCtrl.h"
#include "platform/mfc/Menu.h"
#include "platform/ui/HeaderControl.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

namespace {
// Shows the wait cursor while it lives.
class WaitCursor {
 public:
  // SetCursor hands back the cursor that was showing, and the destructor puts that one back, so
  // nested scopes unwind in order.
  WaitCursor() : m_hOld(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(m_hOld); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR m_hOld;
};
}  // namespace

// Compares the two texts byte by byte without regard to case. A null item counts as empty text,
// and a text that is the beginning of the other comes first: "abc" against "ABCD" gives -1, "abc"
// against "ABC" gives 0.
int CJX_JXTLCBaseListboxBase::CompareItems(CJX_JXTLCViewItem* a, CJX_JXTLCViewItem* b, int, int) {
  const std::string ta = a ? a->GetText() : std::string(), tb = b ? b->GetText() : std::string();
  const size_t n = std::min(ta.size(), tb.size());
  for (size_t i = 0; i < n; ++i) {
    const int ca = std::tolower(static_cast<unsigned char>(ta[i])), cb = std::tolower(static_cast<unsigned char>(tb[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return ta.size() == tb.size() ? 0 : (ta.size() < tb.size() ? -1 : 1);
}

void CJX_JXTLCBaseListboxBase::SortBy(int key, int direction) { SetSortOrder(key, direction, false); }

void CJX_JXTLCBaseListboxBase::SetSortOrder(int key, int direction, bool temporary) {
  // The same key and direction need no new sort, unless a temporary sort has left the rows in
  // another order than these members say.
  if (key == m_nSortKey && direction == m_nSortDirection && !m_bTemporarySort) return;
  const int oldKey = m_nSortKey, oldDirection = m_nSortDirection;
  // Must be cleared before SortChildItems runs: with the flag still set, that method would call
  // SortBy again and the two would recurse without end.
  m_bTemporarySort = false;
  m_nSortKey = key;
  m_nSortDirection = direction;
  {
    WaitCursor wait;
    SortChildItems(nullptr);
  }
  // Direction 0 shows mark 2, any other direction mark 1.
  UpdateSortMark(m_nSortKey, m_nSortDirection == 0 ? 2 : 1, 0);
  if (m_pView && m_pView->GetControlWindow())
    if (CJX_JXTLCViewItem* first = m_pView->GetFirstSelectedItem()) m_pView->GetControl()->EnsureVisible(first->m_hItem);
  // The rows stay in the temporary order while the members go back to the lasting key. The flag
  // makes the next SortChildItems sort the whole list by that key again.
  if (temporary) {
    m_nSortKey = oldKey;
    m_nSortDirection = oldDirection;
    m_bTemporarySort = true;
  }
}

void CJX_JXTLCBaseListboxBase::SortChildItems(CJX_JXTLCViewItem* item) {
  // After a temporary sort the rows of all shown levels are out of order, so sorting one level is
  // not enough: SortBy starts over from the top, whichever item was asked for.
  if (m_bTemporarySort) {
    SortBy(m_nSortKey, m_nSortDirection);
    return;
  }
  BeginSort();
  CJX_JXTLCView* v = m_pView;
  CJXTreeListBaseV1_13* control = v ? v->GetControl() : nullptr;
  // More than one item in the whole control.
  if (control && control->GetRootItem() &&
      (control->GetNextSiblingItem(control->GetRootItem()) || control->GetChildItem(control->GetRootItem()))) {
    // The redraw state is remembered, so a caller that had already switched it off finds it still
    // off afterwards.
    const int redraw = v->IsRedrawOn();
    v->EnableRedraw(0);
    // The rows go out and back in their new order; meanwhile the list's bars
    // follow the fewer rows and would pull the list back to its top.
    auto* tree = dynamic_cast<JXTreeListCtrl*>(control);
    const POINT scrolled = tree ? POINT{tree->GetScrollX(), tree->GetScrollY()} : POINT{0, 0};
    SortLevel(item);
    if (tree) tree->ScrollTo(scrolled.x, scrolled.y);
    v->EnableRedraw(redraw ? 1 : 0);
  }
  EndSort();
}

// Sorts one level and, through recursion, the open levels beneath it. It gathers the children
// first and moves them afterwards, because the walk follows the very sibling links that removal
// and insertion change.
void CJX_JXTLCBaseListboxBase::SortLevel(CJX_JXTLCViewItem* item) {
  CJX_JXTLCView* v = m_pView;
  std::vector<CJX_JXTLCViewItem*> children;
  for (CJX_JXTLCViewItem* c = v->GetFirstItem(item); c; c = v->GetNextSiblingItem(c)) {
    children.push_back(c);
    // Closed levels are left as they are; OnItemExpanded sorts them when they open.
    if (IsExpandedWithChildren(c)) SortLevel(c);
  }
  if (children.empty()) return;
  const int key = m_nSortKey, direction = m_nSortDirection;
  // With direction 0 an item goes first when CompareItems returns 1, so "Beta" stands above
  // "Alpha"; other directions turn this round. Equal items return 0 and match neither value, which
  // keeps the strict ordering std::sort demands, though their relative order may change.
  const int before = direction == 0 ? 1 : -1;
  std::sort(children.begin(), children.end(), [&](CJX_JXTLCViewItem* a, CJX_JXTLCViewItem* b) {
    return CompareItems(a, b, key, direction) == before;
  });
  // Read before the rows are taken out, so that the same item can be selected again once they are
  // back.
  CJX_JXTLCViewItem* caret = GetCaretItem();
  for (CJX_JXTLCViewItem* c : children) v->RemoveItem(c, true);
  CJX_JXTLCViewItem* previous = nullptr;
  for (CJX_JXTLCViewItem* c : children) {
    // Each item goes in behind the one placed just before it, which carries the sorted order over;
    // the first has no predecessor and passes null.
    v->InsertItemAfter(c, item, previous);
    previous = c;
  }
  if (caret) SelectItemEx(caret, true, true);
}

void CJX_JXTLCBaseListboxBase::UpdateSortMark(int key, int mark, int value) {
  if (!m_pView) return;
  const int n = m_pView->GetColumnCount();
  for (int i = 0; i < n; ++i) {
    HDITEM hi{};
    hi.mask = HDI_LPARAM | HDI_ORDER;
    if (!m_pView->GetColumn(i, &hi)) continue;
    if (hi.lParam == key) {
      m_pView->SetSortColumn(i, mark, value);
      return;
    }
  }
  if (n == 0) {
    // No header while the list shows tiles or a plain list: the key's column
    // is found among the columns the view keeps for the header's return, so
    // the header shows the arrow there when it comes back.
    std::string ids;
    m_pView->GetColumnStrings(&ids, nullptr, nullptr);
    int index = 0;
    // A missing comma is clipped to the end of the string, so the last field is read too and the
    // loop then stops. With "3,7,12" and key 7, the second field starts at 2, ends at 3 and gives
    // index 1.
    for (size_t at = 0; !ids.empty() && at <= ids.size(); ++index) {
      const size_t comma = std::min(ids.find(',', at), ids.size());
      if (std::atol(ids.substr(at, comma - at).c_str()) == key) {
        m_pView->SetSortColumn(index, mark, value);
        return;
      }
      at = comma + 1;
    }
  }
  // No column carries the key, so column 0 is given mark 0.
  m_pView->SetSortColumn(0, 0, 0);
}

void CJX_JXTLCBaseListboxBase::OnHeaderClick(int column) {
  if (!m_pView) return;
  HDITEM hi{};
  hi.mask = HDI_LPARAM;
  if (!m_pView->GetColumn(column, &hi)) return;
  const int value = static_cast<int>(hi.lParam);
  // A second click on the sorted column flips the direction; another column starts at direction 0.
  if (value == m_nSortKey) SortBy(value, m_nSortDirection == 0 ? 1 : 0);
  else SortBy(value, 0);
}

void CJX_JXTLCBaseListboxBase::OnItemExpanded(CJX_JXTLCViewItem* item) {
  if (m_bNoSortOnExpand || !m_pView) return;
  WaitCursor wait;
  // Notifications go to no window while the items are taken out and put back, and are pointed at
  // the box again after the sort.
  m_pView->SetNotifyWindow(0, nullptr);
  SortChildItems(item);
  m_pView->SetNotifyWindow(WM_USER, m_hWnd);
}

// ---------------------------------------------------------------- column menu

int CJX_JXTLCBaseListboxBase::OnHeaderContextMenu(int x, int y) {
  if (!m_pView || m_pView->HitTestPart(POINT{x, y}) != JXTLP_HEADER) return 0;
  m_ColumnMenuIds.clear();
  m_pColumnMenu.reset();
  HWND control = m_pView->GetControlWindow();
  if (!control) return 0;
  POINT p{x, y};
  ::ScreenToClient(control, &p);
  // Moves the point from the control's client area to the header's. With the control at screen x
  // 100 and the header at 102, a client x of 50 becomes 48.
  const RECT rc = m_pView->GetControlWindowRect(), rh = m_pView->GetHeaderWindowRect();
  if (!IsRectEmpty(&rc) && !IsRectEmpty(&rh)) {
    p.x += rc.left - rh.left;
    p.y += rc.top - rh.top;
  }
  m_ptColumnMenu = p;
  CMenu* menu = CreateColumnMenu();
  if (!menu) return 0;
  // The menu must outlive this call: the chosen command arrives as a later message, and
  // OnColumnMenuCommand reads the entry's text from it.
  m_pColumnMenu.reset(menu);
  HMENU h = menu->GetSafeHmenu();
  const int count = ::GetMenuItemCount(h);
  if (count <= 0) return 0;
  m_ColumnMenuIds.resize(static_cast<size_t>(count));
  for (int pos = 0; pos < count; ++pos) {
    const UINT id = ::GetMenuItemID(h, pos);
    // Indexed by menu position, so the original id can be found again after the entry below gets a
    // number of its own.
    m_ColumnMenuIds[static_cast<size_t>(pos)] = id;
    const UINT state = ::GetMenuState(h, static_cast<UINT>(pos), MF_BYPOSITION);
    // Owner-drawn entries carry data the box cannot copy; they keep their ids.
    if (state == static_cast<UINT>(-1) || (state & (MF_OWNERDRAW | MF_POPUP | MF_SEPARATOR))) continue;
    char text[128] = {};
    ::GetMenuString(h, static_cast<UINT>(pos), text, sizeof text, MF_BYPOSITION);
    ::DeleteMenu(h, static_cast<UINT>(pos), MF_BYPOSITION);
    ::InsertMenu(h, static_cast<UINT>(pos), MF_BYPOSITION | (state & (MF_GRAYED | MF_DISABLED)),
                 JXTLC_COLUMNMENU_FIRST + static_cast<UINT>(pos), text);
  }
  const int columns = m_pView->GetColumnCount();
  // Columns 0 and 1 get no check mark, in step with OnColumnMenuCommand, which does not delete
  // them.
  for (int c = 2; c < columns; ++c) {
    HDITEM hi{};
    hi.mask = HDI_LPARAM | HDI_ORDER;
    if (!m_pView->GetColumn(c, &hi)) continue;
    for (int pos = 0; pos < count; ++pos)
      if (static_cast<LPARAM>(m_ColumnMenuIds[static_cast<size_t>(pos)]) == hi.lParam)
        ::CheckMenuItem(h, static_cast<UINT>(pos), MF_BYPOSITION | MF_CHECKED);
  }
  ::TrackPopupMenu(h, 0, x, y, 0, m_hWnd, nullptr);
  return 1;
}

// Toggles a column: one that is present is deleted, one that is absent is added at the end. The id
// is turned back into a menu position, so JXTLC_COLUMNMENU_FIRST + 3 looks up m_ColumnMenuIds[3].
void CJX_JXTLCBaseListboxBase::OnColumnMenuCommand(UINT id) {
  if (!m_pView || !m_pColumnMenu || m_ColumnMenuIds.empty()) return;
  const int pos = static_cast<int>(id) - static_cast<int>(JXTLC_COLUMNMENU_FIRST);
  if (pos < 0 || pos >= static_cast<int>(m_ColumnMenuIds.size())) return;
  const UINT original = m_ColumnMenuIds[static_cast<size_t>(pos)];
  const int columns = m_pView->GetColumnCount();
  for (int c = 0; c < columns; ++c) {
    HDITEM hi{};
    hi.mask = HDI_LPARAM;
    if (!m_pView->GetColumn(c, &hi) || hi.lParam != static_cast<LPARAM>(original)) continue;
    if (c >= 2) m_pView->DeleteColumn(c);
    return;
  }
  char text[256] = {};
  if (::GetMenuString(m_pColumnMenu->GetSafeHmenu(), id, text, sizeof text, MF_BYCOMMAND) <= 0) return;
  HDITEM hi{};
  hi.mask = HDI_WIDTH | HDI_TEXT | HDI_LPARAM;
  hi.cxy = JXTLC_ADDED_COLUMN_WIDTH;
  hi.pszText = text;
  hi.cchTextMax = sizeof text;
  // The original menu id becomes the column's lParam, which is what the sort key and the check
  // marks are matched against.
  hi.lParam = static_cast<LPARAM>(original);
  m_pView->InsertColumn(columns, &hi);
}
