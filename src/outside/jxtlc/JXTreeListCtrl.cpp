// The tree-list control. Items live in one vector indexed by handle − 1 (freed
// slots are reused); the visible order (items whose ancestors are all
// expanded) and the rows' tops are rebuilt only after the tree changed, so
// scrolling and painting cost only the rows on screen.
#include "outside/jxtlc/JXTreeListCtrl.h"

#include "platform/ui/CommCtrl.h"

#include "outside/jxtlc/JXTreeListHeaderObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/HeaderControl.h"
#include "platform/ui/ScrollBarControl.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>

namespace {

const char kClassName[] = "JXTreeListCtrl";
// Shortest thumb length in pixels. ThumbRect caps it at the track's own length, so a track shorter
// than this gets a thumb that fills it.
constexpr int kMinThumb = 12;

// Maps a part number to its index in m_parts, or -1 for a number outside the array. JXTLP_LISTAREA
// lies outside the 0 to 17 range and is stored in slot 3, so callers must go through here instead
// of indexing m_parts with the part itself.
int PartSlot(int part) {
  if (part == JXTLP_LISTAREA) return 3;
  return part >= 0 && part < 18 ? part : -1;
}

// Counts inverted rectangles as empty too, so a part that was given swapped edges is neither drawn
// nor placed.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The left and top edges belong to the rectangle, the right and bottom edges do not. Two parts
// that share an edge therefore can't both claim a point on it.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Blends the three channels separately in integer arithmetic, percentB being the share of the
// second colour. A channel of 0 in a and 200 in b at 15 percent gives (0 * 85 + 200 * 15) / 100 =
// 30.
COLORREF Mix(COLORREF a, COLORREF b, int percentB) {
  auto ch = [&](int shift) {
    int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    return static_cast<COLORREF>((ca * (100 - percentB) + cb * percentB) / 100) << shift;
  };
  return ch(0) | ch(8) | ch(16);
}

void Fill(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// A picture over a rectangle with its top and bottom rows kept at their own
// height (shared out evenly when the rectangle is shorter), its middle rows
// stretched over the rest; the width is stretched throughout. A picture
// squeezed narrower keeps the colours of its columns: the columns left out
// are dropped, not merged into the ones kept.
void DrawPicture(HDC dc, HBITMAP picture, const RECT& r, int top = 0, int bottom = 0) {
  BITMAP bm{};
  if (!picture || !GetObject(picture, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0 || Empty(r)) return;
  // The borders are cut to the picture's real height, the top one first, so together they can't
  // ask for more rows than the picture has.
  top = std::clamp(top, 0, static_cast<int>(bm.bmHeight));
  bottom = std::clamp(bottom, 0, static_cast<int>(bm.bmHeight) - top);
  const int w = r.right - r.left, h = r.bottom - r.top;
  int t = top, b = bottom;
  if (t + b > h) {
    // Too low for both borders: they share the height in proportion. With h = 10, top = 8 and
    // bottom = 12, t becomes 10 * 8 / 20 = 4 and b the remaining 6. The divisor can't be zero
    // here, because h is at least 1 and the borders together exceed it.
    t = static_cast<int>(static_cast<long long>(h) * top / (top + bottom));
    b = h - t;
  }
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, picture);
  const int mode = SetStretchBltMode(dc, COLORONCOLOR);
  if (t > 0) StretchBlt(dc, r.left, r.top, w, t, source, 0, 0, bm.bmWidth, t, SRCCOPY);
  const int middle = bm.bmHeight - top - bottom;
  if (h - t - b > 0 && middle > 0)
    StretchBlt(dc, r.left, r.top + t, w, h - t - b, source, 0, top, bm.bmWidth, middle, SRCCOPY);
  // The source rows are counted from the picture's foot, so a shortened bottom border keeps its
  // outermost rows.
  if (b > 0) StretchBlt(dc, r.left, r.bottom - b, w, b, source, 0, bm.bmHeight - b, bm.bmWidth, b, SRCCOPY);
  if (mode) SetStretchBltMode(dc, mode);
  SelectObject(source, old);
  DeleteDC(source);
}

}  // namespace

JXTreeListCtrl::JXTreeListCtrl() = default;

JXTreeListCtrl::~JXTreeListCtrl() {
  if (m_edit && IsWindow(m_edit)) DestroyWindow(m_edit);
  // The header object goes while the control's window still exists, since its own window sits
  // inside this one.
  m_header.reset();
  if (m_hwnd && IsWindow(m_hwnd)) {
    // With the pointer cleared, WindowProc hands the messages of the destruction to DefWindowProc,
    // and none of them reaches an object that is being torn down.
    SetWindowLongPtr(m_hwnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hwnd);
  }
  if (m_font) DeleteObject(m_font);
  if (m_headerFont) DeleteObject(m_headerFont);
}

bool JXTreeListCtrl::Create(HWND parent, const RECT& rect) {
  static std::once_flag once;
  // The window class is registered once per process, however many controls are created.
  std::call_once(once, [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &JXTreeListCtrl::WindowProc;
    wc.lpszClassName = kClassName;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClass(&wc);
  });
  if (!parent || !IsWindow(parent)) return false;
  m_parent = parent;
  // The last argument carries this object to WM_NCCREATE, where WindowProc stores it. Messages
  // that arrive before CreateWindowEx returns already reach the object, while m_hwnd is still
  // null, so code run by them has to cope with that.
  m_hwnd = CreateWindowEx(0, kClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP, rect.left,
                          rect.top, rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, nullptr, this);
  if (!m_hwnd) return false;
  m_whole = rect;
  m_parts[JXTLP_WHOLE] = rect;
  m_parts[3] = rect;
  // m_list is in the control's client coordinates, while m_parts and m_whole keep the parent's
  // coordinates in which they were given. ClientPart converts between the two.
  m_list = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  m_header = std::make_unique<JXTreeListHeaderObject>(this);
  PlaceHeader();
  return true;
}

// ------------------------------------------------------------------ item store

JXTreeListCtrl::Node* JXTreeListCtrl::N(HJXTLITEM h) {
  // Handle 0 means no item, and a number past the vector, such as the root marker, yields null as
  // well. The pointer returned points into m_nodes, so it must be fetched again after anything
  // that may insert an item, including a notification to the owner.
  if (h == 0 || h > m_nodes.size()) return nullptr;
  Node& n = m_nodes[h - 1];
  return n.used ? &n : nullptr;
}

HJXTLITEM JXTreeListCtrl::Alloc() {
  if (!m_free.empty()) {
    HJXTLITEM h = m_free.back();
    m_free.pop_back();
    // A reused slot starts from a fresh Node, so nothing of the former item shows through. The
    // handle number does come back, which is why stored handles have to be dropped when an item is
    // deleted.
    m_nodes[h - 1] = Node{};
    m_nodes[h - 1].used = true;
    return h;
  }
  // Stops while the next handle, size + 1, is still below JXTLI_ROOT, so that no real item can be
  // mistaken for the root marker. The caller gets 0 instead.
  if (m_nodes.size() >= JXTLI_ROOT - 1) return 0;
  m_nodes.push_back(Node{});
  m_nodes.back().used = true;
  return static_cast<HJXTLITEM>(m_nodes.size());
}

// Hooks an item that is not linked at the moment into a sibling list. Both JXTLI_ROOT and 0 as
// parent mean the top level, whose list ends are m_firstRoot and m_lastRoot. The caller must have
// detached the item first, because its old neighbours are not repaired here.
void JXTreeListCtrl::Link(HJXTLITEM item, HJXTLITEM parent, HJXTLITEM after) {
  Node* n = N(item);
  Node* p = (parent == JXTLI_ROOT) ? nullptr : N(parent);
  if (!p) parent = 0;
  HJXTLITEM& first = p ? p->first : m_firstRoot;
  HJXTLITEM& last = p ? p->last : m_lastRoot;
  HJXTLITEM prev = 0;
  if (after == JXTLI_FIRST) prev = 0;
  else if (after == JXTLI_LAST || after == 0) prev = last;
  else if (Node* a = N(after); a && a->linked && a->parent == parent) prev = after;
  else prev = last;  // not a sibling there: at the end
  n->parent = parent;
  n->prev = prev;
  // The successor is read before the neighbours are rewritten. With siblings A and C and the new
  // item B placed after A, B takes C from A, then A points to B and C points back to B.
  n->next = prev ? N(prev)->next : first;
  if (prev) N(prev)->next = item;
  else first = item;
  if (n->next) N(n->next)->prev = item;
  else last = item;
  n->linked = true;
}

// Takes the item out of its sibling list and clears its own links, but leaves its children
// attached. The subtree stays whole and can be linked elsewhere or freed. On an item that is not
// linked it does nothing.
void JXTreeListCtrl::Detach(HJXTLITEM item) {
  Node* n = N(item);
  if (!n || !n->linked) return;
  Node* p = N(n->parent);
  HJXTLITEM& first = p ? p->first : m_firstRoot;
  HJXTLITEM& last = p ? p->last : m_lastRoot;
  if (n->prev) N(n->prev)->next = n->next;
  else first = n->next;
  if (n->next) N(n->next)->prev = n->prev;
  else last = n->prev;
  n->prev = n->next = n->parent = 0;
  n->linked = false;
}

void JXTreeListCtrl::FreeSubtree(HJXTLITEM item) {
  // Iteratively, so that deep trees cannot exhaust the stack.
  std::vector<HJXTLITEM> stack{item};
  while (!stack.empty()) {
    HJXTLITEM h = stack.back();
    stack.pop_back();
    Node* n = N(h);
    if (!n) continue;
    // The children are collected before the slot is reset, since the reset wipes the link to them.
    for (HJXTLITEM c = n->first; c; c = N(c)->next) stack.push_back(c);
    if (m_caret == h) m_caret = 0;
    if (m_anchor == h) m_anchor = 0;
    // If the label editor stands on an item that goes with its ancestor, it stays open without an
    // item, and EndEdit then sends no label notification.
    if (m_editItem == h) m_editItem = 0;
    *n = Node{};
    // The handle may still stand in m_visible until the next Layout, which skips handles that no
    // longer name a used slot.
    m_free.push_back(h);
  }
}

// Walks in the order the rows show: first child, else next sibling, else the next sibling of the
// nearest ancestor that has one. For A with children B and C, followed by D, it gives A, B, C, D.
// With onlyExpanded a collapsed A leads straight to D. Inside an unlinked subtree the walk ends
// with that subtree, as its top has neither parent nor sibling.
HJXTLITEM JXTreeListCtrl::NextInTree(HJXTLITEM item, bool onlyExpanded) {
  Node* n = N(item);
  if (!n) return 0;
  if (n->first && (!onlyExpanded || (n->state & JXTLIS_EXPANDED))) return n->first;
  for (HJXTLITEM h = item; h; h = N(h)->parent) {
    if (N(h)->next) return N(h)->next;
  }
  return 0;
}

// Counts the ancestors: 0 for a top-level item, 1 for its child.
int JXTreeListCtrl::Level(HJXTLITEM item) {
  int level = 0;
  for (Node* n = N(item); n && n->parent; n = N(n->parent)) ++level;
  return level;
}

HJXTLITEM JXTreeListCtrl::InsertItem(const char* text, LPARAM data, HJXTLITEM parent, HJXTLITEM after) {
  // An unknown parent is refused before a slot is taken. Link alone would treat it as the top
  // level.
  if (parent != JXTLI_ROOT && parent != 0 && !N(parent)) return 0;
  HJXTLITEM h = Alloc();
  if (!h) return 0;
  Node* n = N(h);
  n->text = text ? text : "";
  n->data = data;
  Link(h, parent, after);
  Changed();
  return h;
}

BOOL JXTreeListCtrl::DeleteItem(HJXTLITEM item) {
  if (!N(item)) return FALSE;
  // The editor is closed as cancelled while the item still exists, so the owner's label
  // notification carries a valid handle.
  if (m_editItem == item) EndEdit(false);
  m_hoverItem = 0;  // its handle may come back for another item
  Detach(item);
  FreeSubtree(item);
  Changed();
  return TRUE;
}

// Empties the store in one go. The handles start again from 1 afterwards, so each handle, caret,
// anchor and hover item from before loses its meaning and is reset here.
BOOL JXTreeListCtrl::DeleteAllItems() {
  if (m_edit) EndEdit(false);
  m_nodes.clear();
  m_free.clear();
  m_firstRoot = m_lastRoot = 0;
  m_caret = m_anchor = 0;
  m_hoverItem = 0;
  m_scrollX = m_scrollY = 0;
  Changed();
  return TRUE;
}

// Hides an item with its subtree without freeing it. The handle, its data and its children stay
// valid, and RelinkItem can bring it back at another place.
BOOL JXTreeListCtrl::UnlinkItem(HJXTLITEM item) {
  Node* n = N(item);
  if (!n || !n->linked) return FALSE;
  Detach(item);
  Changed();
  return TRUE;
}

BOOL JXTreeListCtrl::RelinkItem(HJXTLITEM item, HJXTLITEM parent, HJXTLITEM after) {
  Node* n = N(item);
  if (!n) return FALSE;
  if (parent != JXTLI_ROOT && parent != 0) {
    if (!N(parent)) return FALSE;
    // Climbs from the new parent to its topmost ancestor. Meeting the item on the way means it
    // would become its own descendant, and the tree walks would then go round in a ring.
    for (HJXTLITEM a = parent; a; a = N(a)->parent)
      if (a == item) return FALSE;  // not under itself
  }
  // Detaching comes first, so an item named as its own predecessor no longer counts as linked, and
  // Link puts it at the end.
  Detach(item);
  Link(item, parent, after);
  Changed();
  return TRUE;
}

HJXTLITEM JXTreeListCtrl::GetChildItem(HJXTLITEM item) {
  if (item == JXTLI_ROOT || item == 0) return m_firstRoot;
  Node* n = N(item);
  return n ? n->first : 0;
}
HJXTLITEM JXTreeListCtrl::GetNextSiblingItem(HJXTLITEM item) {
  Node* n = N(item);
  return n && n->linked ? n->next : 0;
}
HJXTLITEM JXTreeListCtrl::GetPrevSiblingItem(HJXTLITEM item) {
  Node* n = N(item);
  return n && n->linked ? n->prev : 0;
}
HJXTLITEM JXTreeListCtrl::GetParentItem(HJXTLITEM item) {
  Node* n = N(item);
  return n ? n->parent : 0;
}
LPARAM JXTreeListCtrl::GetItemData(HJXTLITEM item) {
  Node* n = N(item);
  return n ? n->data : 0;
}
BOOL JXTreeListCtrl::SetItemData(HJXTLITEM item, LPARAM data) {
  Node* n = N(item);
  if (!n) return FALSE;
  n->data = data;
  return TRUE;
}
BOOL JXTreeListCtrl::ItemHasChildren(HJXTLITEM item) {
  Node* n = N(item);
  return n && n->first ? TRUE : FALSE;
}

UINT JXTreeListCtrl::GetItemState(HJXTLITEM item) {
  Node* n = N(item);
  if (!n) return 0;
  // JXTLIS_HASCHILDREN is worked out from the child list on each call. SetItemState strips the
  // bit, so callers can't store a value that disagrees with the tree.
  return n->first ? (n->state | JXTLIS_HASCHILDREN) : (n->state & ~JXTLIS_HASCHILDREN);
}

BOOL JXTreeListCtrl::SetItemState(HJXTLITEM item, UINT set, UINT clear) {
  Node* n = N(item);
  if (!n) return FALSE;
  UINT before = n->state;
  // Bits are cleared first and set afterwards, so a bit named in both masks ends up set.
  n->state = ((n->state & ~clear) | set) & ~JXTLIS_HASCHILDREN;
  // A change of the expanded bit alters which rows show and needs a new layout. Other bits need at
  // most a repaint of the row. Unlike Expand, this path sends the owner no notification.
  if ((before ^ n->state) & JXTLIS_EXPANDED) Changed();
  else if (before != n->state) RedrawItem(item);
  return TRUE;
}

// Searches the linked tree including collapsed branches, so a selected item may be found although
// no row shows it.
HJXTLITEM JXTreeListCtrl::GetFirstSelectedItem() {
  for (HJXTLITEM h = m_firstRoot; h; h = NextInTree(h, false))
    if (N(h)->state & JXTLIS_SELECTED) return h;
  return 0;
}

HJXTLITEM JXTreeListCtrl::GetNextSelectedItem(HJXTLITEM item) {
  if (!N(item)) return 0;
  for (HJXTLITEM h = NextInTree(item, false); h; h = NextInTree(h, false))
    if (N(h)->state & JXTLIS_SELECTED) return h;
  return 0;
}

void JXTreeListCtrl::ClearSelection() {
  // Goes through the slots instead of the tree, so that unlinked items lose their selection too.
  for (Node& n : m_nodes)
    if (n.used && (n.state & JXTLIS_SELECTED)) n.state &= ~JXTLIS_SELECTED;
}

void JXTreeListCtrl::NotifyMouseMove(POINT client) {
  if (!Listens()) return;
  POINT screen = client;
  ClientToScreen(m_hwnd, &screen);
  Notify(JXTLCN_MOUSEMOVE, reinterpret_cast<LPARAM>(&screen));
  // The owner may have destroyed the window while handling the move, so it is checked before the
  // hit test.
  if (IsWindow(m_hwnd)) NotifyHover(HitTest(client.x, client.y, 0));
}

void JXTreeListCtrl::NotifyHover(HJXTLITEM item) {
  if (item == m_hoverItem) return;
  // Remembered even when nobody listens. The notification goes out when the item under the pointer
  // changes, with 0 for none, and not for each mouse move.
  m_hoverItem = item;
  if (!Listens()) return;
  Notify(JXTLCN_HOVER, static_cast<LPARAM>(item));
}

BOOL JXTreeListCtrl::SelectItem(HJXTLITEM item) {
  Node* n = N(item);
  ClearSelection();
  Invalidate();
  // Handle 0 clears the selection and succeeds. An unknown handle also clears the selection and
  // the caret, but reports failure. The anchor is kept in both cases.
  if (!n) {
    m_caret = 0;
    return item == 0;
  }
  n->state |= JXTLIS_SELECTED;
  m_caret = m_anchor = item;
  return TRUE;
}

void JXTreeListCtrl::SelectRange(HJXTLITEM from, HJXTLITEM to) {
  // The row numbers used below are valid only after a layout. Items inside collapsed branches have
  // row -1, and a range that starts or ends on one leaves the selection as it is.
  Layout();
  Node *a = N(from), *b = N(to);
  if (!a || !b || a->row < 0 || b->row < 0) return;
  // The range works in both directions: from row 7 to row 3 selects rows 3 to 7. Caret and anchor
  // are left to the caller, so further ranges can grow from the same anchor.
  int lo = std::min(a->row, b->row), hi = std::max(a->row, b->row);
  ClearSelection();
  for (int r = lo; r <= hi; ++r) N(m_visible[static_cast<size_t>(r)])->state |= JXTLIS_SELECTED;
  Invalidate();
}

// Code 1 collapses, 2 expands and 3 toggles. Another code changes nothing on a single item and
// still returns TRUE.
BOOL JXTreeListCtrl::Expand(HJXTLITEM item, int code, BOOL flag) {
  auto apply = [&](Node* n) {
    if (code == 1) n->state &= ~JXTLIS_EXPANDED;
    else if (code == 2) n->state |= JXTLIS_EXPANDED;
    else if (code == 3) n->state ^= JXTLIS_EXPANDED;
  };
  if (item == JXTLI_ROOT) {
    // The root marker with the flag applies the code to the whole tree.
    if (!flag) return FALSE;
    // The walk takes collapsed branches along, and no notification is sent for the items changed
    // this way.
    for (HJXTLITEM h = m_firstRoot; h; h = NextInTree(h, false)) apply(N(h));
    Changed();
    return TRUE;
  }
  Node* n = N(item);
  if (!n) return FALSE;
  UINT before = n->state;
  UINT after = before;
  if (code == 1) after &= ~JXTLIS_EXPANDED;
  else if (code == 2) after |= JXTLIS_EXPANDED;
  else if (code == 3) after ^= JXTLIS_EXPANDED;
  if (before == after) return TRUE;
  const bool opens = (after & JXTLIS_EXPANDED) != 0;
  // Opening is told before and after; the owner may fill the item's children in between.
  JXTLItemRecord record;
  record.action = 1;
  record.item = &item;
  if (opens) {
    Notify(JXTLCN_EXPANDING, reinterpret_cast<LPARAM>(&record));
    // The owner may have inserted children, which can move the vector, or deleted the item, so the
    // pointer is fetched again.
    n = N(item);
    if (!n) return FALSE;
  }
  // Takes over nothing but the expanded bit, so that other state changes the owner made during the
  // notification survive.
  n->state = (n->state & ~JXTLIS_EXPANDED) | (after & JXTLIS_EXPANDED);
  // Once opened, an item without children counts as really empty, and CanToggle no longer asks the
  // owner about it.
  if (opens) n->known = true;
  Changed();
  if (opens) Notify(JXTLCN_EXPANDED, reinterpret_cast<LPARAM>(&record));
  return TRUE;
}

bool JXTreeListCtrl::CanToggle(HJXTLITEM item) {
  Node* n = N(item);
  if (!n) return false;
  // An expanded item without children can still be toggled, as otherwise it could never be closed
  // again.
  if (n->first || (n->state & JXTLIS_EXPANDED)) return true;
  // An item never opened may have children the owner has not inserted yet, so the owner is asked.
  // Without an owner Notify gives -1, which counts as no.
  return !n->known && Notify(JXTLCN_HASCHILDREN, static_cast<LPARAM>(item)) > 0;
}

// ------------------------------------------------------------------ layout

void JXTreeListCtrl::Invalidate() {
  // The background is not erased, because Paint covers the whole client area itself.
  if (m_hwnd) InvalidateRect(m_hwnd, nullptr, FALSE);
  SyncScrollBarWindows();
}

// The vertical bar counts lines, so that long lists stay within the 16 bits a
// scroll message carries; the horizontal bar counts pixels.
int JXTreeListCtrl::ScrollLine(bool vertical) const {
  if (!vertical) return 1;
  // At least 1, because the scroll bar code divides by it.
  return std::max(1, Tiled() ? CellHeight() : m_itemHeight);
}

void JXTreeListCtrl::SyncScrollBarWindows() {
  // Reading the scroll limits can trigger a layout, which scrolls, invalidates and comes back
  // here. The flag ends that circle.
  if (m_syncingBars || (!m_bars[0] && !m_bars[1])) return;
  m_syncingBars = true;
  for (int vertical = 0; vertical < 2; ++vertical) {
    HWND bar = m_bars[vertical];
    if (!bar || !IsWindow(bar)) continue;
    RECT r = ClientPart(vertical ? JXTLP_VSCROLL : JXTLP_HSCROLL);
    RECT now;
    GetWindowRect(bar, &now);
    // Two points are mapped, the corners of the rectangle, from screen to client coordinates, so
    // the bar is moved only when its place really differs.
    MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&now), 2);
    if (!EqualRect(&now, &r))
      SetWindowPos(bar, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    const int line = ScrollLine(vertical != 0);
    const int view = vertical ? static_cast<int>(m_list.bottom - m_list.top) : static_cast<int>(m_list.right - m_list.left);
    const int maxScroll = vertical ? MaxScrollY() : MaxScrollX();
    // The range is counted from how far the list scrolls: a page of the lines
    // in sight, and beyond it as many lines as reach the last row, so that a
    // list whose rows all show has nothing to scroll, whatever is left over
    // of its height, and the bar's last position shows the last row.
    const int page = std::max(1, view / line);
    // Rounded up so that the bar's last position reaches the scroll limit. With 12 rows of 20 in a
    // list 110 high, MaxScrollY is 140, page is 5 and beyond is 7. nMax is then 11, and the last
    // position a page of 5 allows is 11 - 5 + 1 = 7, which stands for 140 pixels.
    const int beyond = (maxScroll + line - 1) / line;
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    si.nMax = page + beyond - 1;
    si.nPage = static_cast<UINT>(page);
    const int at = vertical ? m_scrollY : m_scrollX;
    si.nPos = (at + line - 1) / line;
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
  }
  m_syncingBars = false;
}

void JXTreeListCtrl::OnScrollBarMessage(bool vertical, WORD code, WORD position) {
  const int line = ScrollLine(vertical);
  const int lineStep = vertical ? line : (Tiled() ? CellWidth() : m_indent);
  const int page = std::max(1, vertical ? static_cast<int>(m_list.bottom - m_list.top)
                                        : static_cast<int>(m_list.right - m_list.left));
  int at = vertical ? m_scrollY : m_scrollX;
  switch (code) {
    case SB_LINEUP: at -= lineStep; break;
    case SB_LINEDOWN: at += lineStep; break;
    // The added line - 1 rounds up to a row's top. With rows of 20, a page of 110 and the top at
    // 140, the target is 49, which gives row top 40. The five whole rows from 40 to 140 are then
    // in sight, and none is skipped.
    case SB_PAGEUP: at = vertical ? PageRowTop(at, RowTopAtOrAbove(at - page + line - 1), false) : at - page; break;
    // The row cut off at the foot becomes the top row: from 0 with rows of 20 and a page of 110,
    // the target 110 falls back to row top 100.
    case SB_PAGEDOWN: at = vertical ? PageRowTop(at, RowTopAtOrAbove(at + page), true) : at + page; break;
    case SB_TOP: at = 0; break;
    case SB_BOTTOM: at = vertical ? MaxScrollY() : MaxScrollX(); break;
    case SB_THUMBTRACK:
    // Turns the bar's position back into pixels, the reverse of nPos in SyncScrollBarWindows.
    // Values past the end are clamped by ScrollTo, as with the other codes.
    case SB_THUMBPOSITION: at = position * line; break;
    default: return;
  }
  if (vertical)
    ScrollTo(m_scrollX, at);
  else
    ScrollTo(at, m_scrollY);
  // ScrollTo returns early when the position stays the same. The bar is then brought back to the
  // real position here.
  SyncScrollBarWindows();
}

// Marks the layout as out of date and asks for a repaint. The rows are rebuilt at the next call of
// Layout, so a run of inserts normally costs one rebuild. If a scroll bar window exists, reading
// its range triggers that rebuild at once.
void JXTreeListCtrl::Changed() {
  m_dirty = true;
  Invalidate();
}

void JXTreeListCtrl::MeasureAll() {
  for (HJXTLITEM h : m_visible) {
    Node* n = N(h);
    // A height above 0 is a measured one and is kept. The setters that affect the size reset it to
    // 0 to have the owner asked again.
    if (n->height > 0) continue;
    JXTLMeasureRecord note;
    note.item = h;
    note.width = 0;
    note.height = m_itemHeight;
    if (Listens() && Notify(JXTLCN_MEASUREITEM, reinterpret_cast<LPARAM>(&note)) == 0) {
      n->width = note.width;
      // At least 1, since 0 would mean not measured yet, and a row without height could not be
      // hit.
      n->height = std::max(1, static_cast<int>(note.height));
    } else {
      n->width = 0;
      n->height = m_itemHeight;
    }
  }
}

void JXTreeListCtrl::Layout() {
  if (!m_dirty) return;
  // Cleared before the work, because ScrollTo at the end reads the scroll limits, which call
  // Layout again. With the flag still set this would recurse without end.
  m_dirty = false;
  // Rows of the former layout lose their number, so that items now hidden or unlinked are
  // recognised by row -1. Handles freed meanwhile are skipped.
  for (HJXTLITEM h : m_visible)
    if (Node* n = N(h)) n->row = -1;
  m_visible.clear();
  for (HJXTLITEM h = m_firstRoot; h; h = NextInTree(h, true)) {
    N(h)->row = static_cast<int>(m_visible.size());
    m_visible.push_back(h);
  }
  bool variable = (m_style & JXTLS_VARIABLEHEIGHT) && !Tiled();
  if (variable) MeasureAll();
  // One entry more than there are rows: entry i is the top of row i and the last entry is the
  // content height. Heights 20 and 30 give 0, 20, 50. RowRect relies on the extra entry for the
  // foot of the last row.
  m_rowTop.assign(m_visible.size() + 1, 0);
  for (size_t i = 0; i < m_visible.size(); ++i) {
    int hgt = variable ? N(m_visible[i])->height : m_itemHeight;
    m_rowTop[i + 1] = m_rowTop[i] + hgt;
  }
  // The content may have shrunk, so the old position is clamped to the new limits.
  ScrollTo(m_scrollX, m_scrollY);
}

int JXTreeListCtrl::CellWidth() const { return std::max(1, m_spacing.cx); }
int JXTreeListCtrl::CellHeight() const { return std::max(1, m_spacing.cy); }

// Tiles per row (arrangement by rows) or per column (by columns).
int JXTreeListCtrl::ColumnsOrRows() {
  // Arrangements 2 and 4 fill one column after the other and scroll sideways. A list 100 high with
  // cells of 30 holds 3 tiles per column. The result is at least 1, as callers divide by it.
  if (m_arrangement == 2 || m_arrangement == 4) return std::max(1, static_cast<int>((m_list.bottom - m_list.top) / CellHeight()));
  return std::max(1, static_cast<int>((m_list.right - m_list.left) / CellWidth()));
}

int JXTreeListCtrl::GetContentHeight() {
  Layout();
  if (!Tiled()) return m_rowTop.empty() ? 0 : m_rowTop.back();
  // Columns are cut to the list's height, so in these arrangements there is nothing to scroll
  // vertically.
  if (m_arrangement == 2 || m_arrangement == 4) return static_cast<int>(m_list.bottom - m_list.top);
  int per = ColumnsOrRows();
  // Rounds up to whole rows of tiles: 10 tiles at 4 per row take 3 rows.
  return static_cast<int>((m_visible.size() + per - 1) / per) * CellHeight();
}

int JXTreeListCtrl::MaxScrollY() {
  const int beyond = GetContentHeight() - static_cast<int>(m_list.bottom - m_list.top);
  if (beyond <= 0) return 0;
  if (Tiled()) return beyond;
  // Rows scroll by whole rows: at the end the top row still starts at a row's
  // top, and what is left over of the list's height stays below the last row.
  // A last row taller than the list (or a list with no height yet, smaller
  // than its header) would leave nothing in sight there: such a list scrolls
  // until the last row's foot stands at the list's foot.
  const int lastTop = m_rowTop.size() > 1 ? m_rowTop[m_rowTop.size() - 2] : 0;
  // With rows of 20, 20 and 200 in a list 100 high, beyond is 140 and the last row starts at 40.
  // The next row boundary would be 240, behind the whole content, so the limit stays 140.
  if (beyond > lastTop) return beyond;
  // With 12 rows of 20 in a list 110 high, beyond is 130 and the next row top is 140. The last
  // five rows then show whole, with 10 pixels left over below them.
  return *std::lower_bound(m_rowTop.begin(), m_rowTop.end(), beyond);
}

// Gives the top of the row that holds content position y. A negative y comes back unchanged and is
// left to the clamping in ScrollTo, and tiles have no row tops to snap to.
int JXTreeListCtrl::RowTopAtOrAbove(int y) {
  if (Tiled() || m_rowTop.empty()) return y;
  auto it = std::upper_bound(m_rowTop.begin(), m_rowTop.end(), y);
  return it == m_rowTop.begin() ? y : *(it - 1);
}

int JXTreeListCtrl::PageRowTop(int at, int target, bool down) {
  if (Tiled() || m_rowTop.empty() || (down ? target > at : target < at)) return target;
  // A row taller than the page: the page goes on to the next row's top (or
  // back to the previous one), so that the list still moves.
  if (down) {
    // With row tops 0, 20 and 220, a page of 100 and the list standing at 20, the target snaps
    // back to 20. The next top, 220, is taken instead.
    const auto next = std::upper_bound(m_rowTop.begin(), m_rowTop.end(), at);
    return next == m_rowTop.end() ? target : *next;
  }
  const auto here = std::lower_bound(m_rowTop.begin(), m_rowTop.end(), at);
  return here == m_rowTop.begin() ? target : *(here - 1);
}

// How far the list scrolls sideways. Columns of tiles count by cell width. Rows take the header's
// total width if the header style is set, else the width from SetScrollWidth, else the widest
// width the owner gave when measuring. Tiles arranged by rows leave the content at 0 and so do not
// scroll sideways.
int JXTreeListCtrl::MaxScrollX() {
  Layout();
  int content = 0;
  if (Tiled()) {
    if (m_arrangement == 2 || m_arrangement == 4) {
      int per = ColumnsOrRows();
      content = static_cast<int>((m_visible.size() + per - 1) / per) * CellWidth();
    }
  } else if (m_header && (m_style & JXTLS_HEADER)) {
    content = m_header->TotalWidth();
  } else if (m_scrollWidth >= 0) {
    content = m_scrollWidth;
  } else {
    for (HJXTLITEM h : m_visible) content = std::max(content, N(h)->width);
  }
  return std::max(0, content - static_cast<int>(m_list.right - m_list.left));
}

// A negative width goes back to the widest measured row.
void JXTreeListCtrl::SetScrollWidth(int width) {
  if (width == m_scrollWidth) return;
  m_scrollWidth = width;
  Changed();
}

// The common way to move the list. Out-of-range positions are clamped, so callers may simply add
// or subtract a step. Must be used instead of setting the fields when the header, the bars and the
// owner are to follow.
void JXTreeListCtrl::ScrollTo(int x, int y) {
  if (m_dirty) Layout();  // clamps the current position on the way
  x = std::clamp(x, 0, MaxScrollX());
  y = std::clamp(y, 0, MaxScrollY());
  if (x == m_scrollX && y == m_scrollY) return;
  HJXTLITEM firstBefore = GetFirstVisibleItem();
  bool xChanged = x != m_scrollX;
  m_scrollX = x;
  m_scrollY = y;
  if (xChanged) PlaceHeader();
  Invalidate();
  // The owner hears of a scroll when another item becomes the first one, not for each pixel moved.
  if (GetFirstVisibleItem() != firstBefore) Notify(JXTLCN_SCROLLED, 0);
}

// Gives a row's rectangle in client coordinates with the scroll position taken off, so it may lie
// outside the list area. It reads m_visible and m_rowTop as they stand, so Layout must have run.
// An unknown row gives an empty rectangle.
RECT JXTreeListCtrl::RowRect(int row) {
  RECT r{0, 0, 0, 0};
  if (row < 0 || row >= static_cast<int>(m_visible.size())) return r;
  if (Tiled()) {
    int per = ColumnsOrRows();
    int col, line;
    if (m_arrangement == 2 || m_arrangement == 4) {
      line = row % per;
      col = row / per;
    } else {
      col = row % per;
      line = row / per;
    }
    r.left = m_list.left + col * CellWidth() - m_scrollX;
    r.top = m_list.top + line * CellHeight() - m_scrollY;
    // The cell size sets the distance from tile to tile, the item size the tile itself. A smaller
    // item leaves a gap and a larger one overlaps its neighbour.
    r.right = r.left + std::max(1, m_itemSize.cx);
    r.bottom = r.top + std::max(1, m_itemSize.cy);
    return r;
  }
  r.left = m_list.left - m_scrollX;
  // The left edge moves with the scroll position, while the right edge stays at the list's edge,
  // so the row fills the area in sight.
  r.right = m_list.right;
  r.top = m_list.top + m_rowTop[static_cast<size_t>(row)] - m_scrollY;
  r.bottom = m_list.top + m_rowTop[static_cast<size_t>(row) + 1] - m_scrollY;
  return r;
}

// Finds the first top greater than y and steps one back. With tops 0, 20 and 50, y = 20 gives row
// 1, while y = 50 lies past the last row and gives -1, as does a negative y.
int JXTreeListCtrl::RowAt(int y) {
  // The row whose span holds content position y.
  auto it = std::upper_bound(m_rowTop.begin(), m_rowTop.end(), y);
  if (it == m_rowTop.begin()) return -1;
  int row = static_cast<int>(it - m_rowTop.begin()) - 1;
  return row < static_cast<int>(m_visible.size()) ? row : -1;
}

// The item at the scroll position, perhaps partly scrolled off. For tiles it is the first tile of
// the first column or line in sight. Painting and tile hit tests start here, so their cost does
// not grow with the rows above.
HJXTLITEM JXTreeListCtrl::GetFirstVisibleItem() {
  Layout();
  if (m_visible.empty()) return 0;
  if (Tiled()) {
    int per = ColumnsOrRows();
    size_t row = (m_arrangement == 2 || m_arrangement == 4) ? static_cast<size_t>(m_scrollX / CellWidth()) * per
                                                            : static_cast<size_t>(m_scrollY / CellHeight()) * per;
    return row < m_visible.size() ? m_visible[row] : m_visible.back();
  }
  int row = RowAt(m_scrollY);
  return row >= 0 ? m_visible[static_cast<size_t>(row)] : 0;
}

// Visible here means that the ancestors are expanded, not that the row is on screen. Loops over
// the screen have to stop by themselves at the edge of the list area.
HJXTLITEM JXTreeListCtrl::GetNextVisibleItem(HJXTLITEM item) {
  Layout();
  Node* n = N(item);
  if (!n || n->row < 0 || n->row + 1 >= static_cast<int>(m_visible.size())) return 0;
  return m_visible[static_cast<size_t>(n->row) + 1];
}

HJXTLITEM JXTreeListCtrl::GetPrevVisibleItem(HJXTLITEM item) {
  Layout();
  Node* n = N(item);
  if (!n || n->row <= 0) return 0;
  return m_visible[static_cast<size_t>(n->row) - 1];
}

BOOL JXTreeListCtrl::GetItemRect(HJXTLITEM item, RECT* out, int) {
  if (!out) return FALSE;
  Layout();
  Node* n = N(item);
  if (!n || n->row < 0) return FALSE;
  RECT r = RowRect(n->row);
  // The result is relative to the list area's corner, whereas HitTest takes points relative to the
  // control's client area.
  OffsetRect(&r, -m_list.left, -m_list.top);
  *out = r;
  return TRUE;
}

HJXTLITEM JXTreeListCtrl::HitTest(int x, int y, int) {
  Layout();
  POINT p{x, y};
  if (!Inside(m_list, p)) return 0;
  if (Tiled()) {
    for (HJXTLITEM h = GetFirstVisibleItem(); h; h = GetNextVisibleItem(h)) {
      RECT r = RowRect(N(h)->row);
      // Tiles come in rising order, so the first one past the bottom or right edge ends the
      // search. A point in the gap between tiles yields 0.
      if (r.top >= m_list.bottom || r.left >= m_list.right) break;
      if (Inside(r, p)) return h;
    }
    return 0;
  }
  int row = RowAt(y - m_list.top + m_scrollY);
  return row >= 0 ? m_visible[static_cast<size_t>(row)] : 0;
}

BOOL JXTreeListCtrl::EnsureVisible(HJXTLITEM item) {
  Node* n = N(item);
  if (!n) return FALSE;
  bool opened = false;
  // Opens the collapsed ancestors directly, without the notifications Expand would send.
  for (Node* a = N(n->parent); a; a = N(a->parent))
    if (!(a->state & JXTLIS_EXPANDED)) {
      a->state |= JXTLIS_EXPANDED;
      opened = true;
    }
  if (opened) Changed();
  Layout();
  // Still without a row although its ancestors are open: the item is not linked into the tree.
  if (n->row < 0) return FALSE;
  RECT r = RowRect(n->row);
  int x = m_scrollX, y = m_scrollY;
  if (r.top < m_list.top) {
    y -= m_list.top - r.top;
  } else if (r.bottom > m_list.bottom) {
    // Moves down just far enough to show the foot, but not past the item's own top, so a row
    // taller than the list shows its beginning.
    y += std::min(r.bottom - m_list.bottom, r.top - m_list.top);
    if (!Tiled()) {
      // Down to the next row boundary, so that the top row shows whole.
      auto it = std::lower_bound(m_rowTop.begin(), m_rowTop.end(), y);
      // With rows of 20, a list 110 high at position 0 and the item at 140, y is first 50 and then
      // goes on to row top 60. The item's own top is the upper limit.
      if (it != m_rowTop.end()) y = std::min(*it, static_cast<int>(r.top - m_list.top + m_scrollY));
    }
  }
  if (Tiled()) {
    if (r.left < m_list.left) x -= m_list.left - r.left;
    else if (r.right > m_list.right) x += std::min(r.right - m_list.right, r.left - m_list.left);
  }
  ScrollTo(x, y);
  return TRUE;
}

// Takes rectangles in the parent's coordinates. The whole has to be set before the list area and
// the header, because both are converted with m_whole at the time of the call and m_list keeps the
// result.
void JXTreeListCtrl::SetPartRect(int part, const RECT* rect) {
  int slot = PartSlot(part);
  if (slot < 0 || !rect) return;
  m_parts[slot] = *rect;
  if (part == JXTLP_WHOLE) {
    m_whole = *rect;
    if (m_hwnd)
      SetWindowPos(m_hwnd, nullptr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (part == JXTLP_LISTAREA) {
    m_list = ClientPart(JXTLP_LISTAREA);
    m_dirty = true;
  } else if (part == JXTLP_HEADER) {
    PlaceHeader();
  }
  Invalidate();
}

RECT JXTreeListCtrl::ClientPart(int part) const {
  int slot = PartSlot(part);
  if (slot < 0) return RECT{0, 0, 0, 0};
  RECT r = m_parts[slot];
  OffsetRect(&r, -m_whole.left, -m_whole.top);
  return r;
}

void JXTreeListCtrl::PlaceHeader() {
  if (!m_header) return;
  HWND hh = m_header->GetSafeHwnd();
  if (!hh) return;
  RECT r = ClientPart(JXTLP_HEADER);
  // The header shows when its style is set, its part has some extent and the items stand in rows.
  bool show = (m_style & JXTLS_HEADER) && !Empty(r) && !Tiled();
  // The header scrolls sideways with the rows; the list area clips it.
  int width = std::max(static_cast<int>(r.right - r.left) + m_scrollX, m_header->TotalWidth());
  // The window starts m_scrollX to the left and is wider by the same amount. For a part 300 wide,
  // a scroll of 50 and columns of 320 in total, it is 350 wide from -50, so the part stays covered
  // up to its right edge.
  SetWindowPos(hh, nullptr, r.left - m_scrollX, r.top, width, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void JXTreeListCtrl::SetIndent(int pixels) {
  m_indent = std::max(0, pixels);
  for (Node& n : m_nodes) n.height = 0;  // measure again
  Changed();
}

// Returns 0, not the former colour as the Win32 function of the same name does.
int JXTreeListCtrl::SetBkColor(COLORREF colour) {
  m_bk = colour;
  Invalidate();
  return 0;
}

int JXTreeListCtrl::SetTextColor(COLORREF colour) {
  m_text = colour;
  Invalidate();
  return 0;
}

void JXTreeListCtrl::SetItemHeight(int pixels) {
  m_itemHeight = std::max(1, pixels);
  for (Node& n : m_nodes) n.height = 0;
  Changed();
}

void JXTreeListCtrl::SetStyle(DWORD style) {
  m_style = style;
  // The style decides whether rows have their own heights, so measured heights are dropped.
  for (Node& n : m_nodes) n.height = 0;
  Changed();
  PlaceHeader();
}

void JXTreeListCtrl::SetExStyle(DWORD style) {
  m_exStyle = style;
  Invalidate();
}

void JXTreeListCtrl::SetHeaderAppearance(const JXTLHeaderAppearance* record) {
  // A record whose size differs from the expected one is ignored as a whole, and the former
  // appearance stays.
  if (!record || record->cbSize != kJXTLHeaderAppearanceSize) return;
  m_appearance = *record;
  if (m_headerFont) DeleteObject(m_headerFont);
  // Without the font bit the header goes back to the list's font.
  m_headerFont = (record->dwMask & JXTLHA_FONT) ? CreateFontIndirect(&record->lfFont) : nullptr;
  if (m_header && m_header->GetSafeHwnd()) {
    HFONT f = m_headerFont ? m_headerFont : m_font;
    if (f) SendMessage(m_header->GetSafeHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
    InvalidateRect(m_header->GetSafeHwnd(), nullptr, TRUE);
  }
}

void JXTreeListCtrl::SetFont(const LOGFONT* font) {
  if (!font) return;
  if (m_font) DeleteObject(m_font);
  m_font = CreateFontIndirect(font);
  // The header follows the list's font as long as it has none of its own from SetHeaderAppearance.
  if (m_header && m_header->GetSafeHwnd() && !m_headerFont)
    SendMessage(m_header->GetSafeHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
  for (Node& n : m_nodes) n.height = 0;
  Changed();
}

void JXTreeListCtrl::SetListLayout(int) {
  m_layoutKind = 0;
  Changed();
  PlaceHeader();
}

void JXTreeListCtrl::SetTileLayout(int kind, BOOL reset) {
  // Kind 1 is kept and each other value becomes 3. SetListLayout sets 0 instead.
  m_layoutKind = kind == 1 ? 1 : 3;
  if (reset) m_scrollX = m_scrollY = 0;
  Changed();
  PlaceHeader();
}

void JXTreeListCtrl::SetTileBounds(JXTLSize* previous, int width, int height) {
  // The former size is handed out before it is overwritten.
  if (previous) *previous = m_itemSize;
  m_itemSize = JXTLSize{std::max(1, width), std::max(1, height)};
  Changed();
}

void JXTreeListCtrl::SetItemSize(JXTLSize* previous, int width, int height) { SetTileBounds(previous, width, height); }

void JXTreeListCtrl::GetItemSize(JXTLSize* out) {
  if (out) *out = m_itemSize;
}

void JXTreeListCtrl::SetArrangement(int arrangement) {
  m_arrangement = arrangement;
  // Another arrangement may scroll in the other direction, so the old offsets would have no
  // meaning.
  m_scrollX = m_scrollY = 0;
  Changed();
}

void JXTreeListCtrl::SetItemSpacing(JXTLSize* previous, int, int width, int height) {
  if (previous) *previous = m_spacing;
  // The spacing is the distance from one tile's start to the next, not the gap between them: a
  // spacing of 100 with tiles of 80 leaves 20 free.
  m_spacing = JXTLSize{std::max(1, width), std::max(1, height)};
  Changed();
}

void JXTreeListCtrl::GetItemPictureSize(int* width, int* height, int) {
  if (width) *width = 0;
  if (height) *height = 0;
}

LRESULT JXTreeListCtrl::SetNotifyWindow(UINT message, HWND window) {
  m_notifyMsg = message;
  m_notifyWnd = window;
  return 1;
}

CJXTreeListHeader* JXTreeListCtrl::GetHeader() {
  // Null while the header style is off, even though the header object exists from Create on.
  return (m_style & JXTLS_HEADER) && m_header && m_header->GetSafeHwnd() ? m_header.get() : nullptr;
}

BOOL JXTreeListCtrl::GetInfo(JXTLInfo* info) {
  if (!info || info->cbSize != kJXTLInfoSize) return FALSE;
  info->dwVersion = 0x0001000D;  // 1.13
  info->dwFlags = 0;
  std::strncpy(info->szName, "JXTLC", sizeof(info->szName) - 1);
  return TRUE;
}

void JXTreeListCtrl::RedrawItem(HJXTLITEM item) {
  if (!m_hwnd) return;
  Node* n = N(item);
  // Row numbers are stale while a layout is pending, and a hidden item has no row. The whole
  // control is then repainted.
  if (!n || m_dirty || n->row < 0) {
    Invalidate();
    return;
  }
  RECT r = RowRect(n->row);
  InvalidateRect(m_hwnd, &r, FALSE);
}

// Returns 0 when the pointer is over the control and 1 when it is not. In the latter case neither
// output is written.
int JXTreeListCtrl::GetHotArea(UINT* state, RECT* rect) {
  if (!m_hot || !m_hwnd) return 1;
  if (state) *state = m_pressed ? 1 : 0;
  if (rect) GetClientRect(m_hwnd, rect);
  return 0;
}

LRESULT JXTreeListCtrl::ApplyOption(LPARAM value) {
  if (!m_edit) return 0;
  // A nonzero value keeps the edited text, 0 discards it. The return value tells whether an editor
  // was open.
  EndEdit(value != 0);
  return 1;
}

// The bar is made on the first request, as a scroll bar window on its part;
// from then on it stands in for the part the control drew. Every request
// hands the bar its place, range and position again.
HWND JXTreeListCtrl::GetScrollBar(int vertical) {
  const int v = vertical ? 1 : 0;
  if (!m_hwnd) return nullptr;
  // A bar window that was destroyed in the meantime is made anew.
  if (!m_bars[v] || !IsWindow(m_bars[v])) {
    RECT r = ClientPart(v ? JXTLP_VSCROLL : JXTLP_HSCROLL);
    const bool shown = (m_style & (v ? JXTLS_VSCROLL : JXTLS_HSCROLL)) != 0;
    m_bars[v] = CreateWindowEx(0, WC_SCROLLBAR, "", WS_CHILD | (shown ? WS_VISIBLE : 0) | (v ? SBS_VERT : SBS_HORZ),
                               r.left, r.top, r.right - r.left, r.bottom - r.top, m_hwnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(v ? 2 : 1)), nullptr, nullptr);
  }
  Invalidate();  // gives the bar its place, range and position
  return m_bars[v];
}

void JXTreeListCtrl::SetScrollBarFlags(int horizontal, int extended, DWORD add, DWORD remove) {
  // The first index is 1 for horizontal, the reverse of m_bars, where 1 is the vertical bar.
  DWORD& f = m_scrollFlags[horizontal ? 1 : 0][extended ? 1 : 0];
  // A bit named in both masks ends up cleared, the opposite of SetItemState.
  f = (f | add) & ~remove;
}

void JXTreeListCtrl::SetForegroundCorners(const SIZE* corners) {
  if (corners) m_corners = *corners;
}

void JXTreeListCtrl::SetItemDrawnArea(HJXTLITEM item, const RECT* rect) {
  Node* n = N(item);
  if (n && rect) n->drawn = *rect;
}

void JXTreeListCtrl::SetBitmap(int part, HBITMAP bitmap) {
  if (part != 0 && part != 1) return;
  // Picture 0 is the ground of the vertical bar, 1 its thumb. The control keeps just the handles,
  // and its destructor deletes the fonts but not these, so the owner must keep the pictures alive
  // while they are set and delete them itself.
  m_bitmaps[part] = bitmap;
  Invalidate();
}

void JXTreeListCtrl::SetThumbBorders(int top, int bottom) {
  m_thumbBorders[0] = std::max(0, top);
  m_thumbBorders[1] = std::max(0, bottom);
  Invalidate();
}

void JXTreeListCtrl::SendDragRecord(WPARAM code, POINT client, bool held) {
  POINT screen = client;
  ClientToScreen(m_hwnd, &screen);
  JXTLDragRecord record;
  record.buttons = held ? 1 : 0;
  record.x = screen.x;
  record.y = screen.y;
  LRESULT cursor = Notify(code, reinterpret_cast<LPARAM>(&record));
  // The answer to a drag move is a cursor handle. 0 leaves the cursor alone, and so does -1, which
  // Notify gives when there is nobody to ask.
  if (code == JXTLCN_DRAGMOVE && cursor != 0 && cursor != -1) SetCursor(reinterpret_cast<HCURSOR>(cursor));
}

LRESULT JXTreeListCtrl::CallListener(WPARAM code, LPARAM data) {
  using H = LRESULT (CJXTreeListCtrlListener::*)(CJXTreeListBase*, LPARAM);
  // The position in the table is the notification code, so entries must keep their order, and a
  // new handler can't be slipped in between. Codes beyond the table are matched one by one below.
  static const H handlers[] = {
      &CJXTreeListCtrlListener::OnCtrlDragMove,       &CJXTreeListCtrlListener::OnCtrlDragEnd,
      &CJXTreeListCtrlListener::OnCtrlButtonDown,     &CJXTreeListCtrlListener::OnCtrlClick,
      &CJXTreeListCtrlListener::OnCtrlButtonUp,       &CJXTreeListCtrlListener::OnCtrlHeaderMenu,
      &CJXTreeListCtrlListener::OnCtrlActivated,      &CJXTreeListCtrlListener::OnCtrlNotify7,
      &CJXTreeListCtrlListener::OnCtrlExpanding,      &CJXTreeListCtrlListener::OnCtrlExpanded,
      &CJXTreeListCtrlListener::OnCtrlNotify10,       &CJXTreeListCtrlListener::OnCtrlSelChange,
      &CJXTreeListCtrlListener::OnCtrlNotify12,       &CJXTreeListCtrlListener::OnCtrlNotify13,
      &CJXTreeListCtrlListener::OnCtrlNotify14,       &CJXTreeListCtrlListener::OnCtrlNotify15,
      &CJXTreeListCtrlListener::OnCtrlNotify16,       &CJXTreeListCtrlListener::OnCtrlNotify17,
      &CJXTreeListCtrlListener::OnCtrlDrawBackground, &CJXTreeListCtrlListener::OnCtrlDrawItem,
      &CJXTreeListCtrlListener::OnCtrlNotify20,       &CJXTreeListCtrlListener::OnCtrlNotify21,
      &CJXTreeListCtrlListener::OnCtrlMouseMove,      &CJXTreeListCtrlListener::OnCtrlHasChildren,
      &CJXTreeListCtrlListener::OnCtrlNotify24,       &CJXTreeListCtrlListener::OnCtrlNotify25,
      &CJXTreeListCtrlListener::OnCtrlKey,            &CJXTreeListCtrlListener::OnCtrlResized,
      &CJXTreeListCtrlListener::OnCtrlMeasureItem,
  };
  H h = nullptr;
  if (code < std::size(handlers)) h = handlers[code];
  else if (code == JXTLCN_CAPTURE) h = &CJXTreeListCtrlListener::OnCtrlCapture;
  else if (code == JXTLCN_LABEL) h = &CJXTreeListCtrlListener::OnCtrlLabel;
  else if (code == JXTLCN_HEADERCLICK) h = &CJXTreeListCtrlListener::OnCtrlHeaderClick;
  else if (code == JXTLCN_HOVER) h = &CJXTreeListCtrlListener::OnCtrlHover;
  // A code without a handler gives 0, which differs from the -1 of a control that has no owner at
  // all.
  return h ? (m_listener->*h)(this, data) : 0;
}

LRESULT JXTreeListCtrl::Notify(WPARAM code, LPARAM data) {
  // A listener takes precedence over the notify window. Without either the result is -1, which
  // callers read as a sign to do the default work themselves, such as drawing a plain row.
  if (m_listener) return CallListener(code, data);
  if (!m_notifyWnd || !m_notifyMsg || !IsWindow(m_notifyWnd)) return -1;
  return SendMessage(m_notifyWnd, m_notifyMsg, code, data);
}

// ------------------------------------------------------------------ painting

void JXTreeListCtrl::Paint(HDC dc) {
  Layout();
  RECT client;
  GetClientRect(m_hwnd, &client);
  JXTLDrawRecord bg;
  bg.hdc = dc;
  bg.rc = client;
  bg.flags = m_pressed ? JXTLDF_PRESSED : 0;
  if (Notify(JXTLCN_DRAWBACKGROUND, reinterpret_cast<LPARAM>(&bg)) == -1) Fill(dc, client, m_bk);

  // The clipping to the list area is undone before the scroll parts are painted, as these lie
  // outside it.
  int saved = SaveDC(dc);
  IntersectClipRect(dc, m_list.left, m_list.top, m_list.right, m_list.bottom);
  if (m_exStyle & JXTLXS_FOREGROUNDCLIP) {
    RECT fg = ClientPart(JXTLP_FOREGROUNDCLIP);
    if (!Empty(fg)) IntersectClipRect(dc, fg.left, fg.top, fg.right, fg.bottom);
  }
  HGDIOBJ oldFont = m_font ? SelectObject(dc, m_font) : nullptr;
  for (HJXTLITEM h = GetFirstVisibleItem(); h; h = GetNextVisibleItem(h)) {
    Node* n = N(h);
    RECT r = RowRect(n->row);
    if (r.top >= m_list.bottom) break;
    if (Tiled() && (r.left >= m_list.right || r.right <= m_list.left)) {
      if (m_arrangement == 2 || m_arrangement == 4) break;
      continue;
    }
    JXTLDrawRecord note;
    note.hdc = dc;
    note.rc = r;
    note.item = h;
    // The alternate flag follows the row number, not the item, so the stripes stay regular when
    // branches open and close.
    note.flags = ((n->state & JXTLIS_SELECTED) ? JXTLDF_SELECTED : 0) | ((n->row & 1) ? JXTLDF_ALTERNATE : 0);
    // A row's drawing stays in its row (opaque text boxes are taller than a
    // low row); tiles may draw past their cell, the list area clips them.
    const int rowSaved = Tiled() ? 0 : SaveDC(dc);
    if (!Tiled()) IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    LRESULT drawn = Notify(JXTLCN_DRAWITEM, reinterpret_cast<LPARAM>(&note));
    // Undone right after the owner's drawing, so its changes to the device context don't carry
    // over to the next row.
    if (rowSaved) RestoreDC(dc, rowSaved);
    if (drawn == -1) {
      // Nobody draws for us: a plain text row.
      ::SetTextColor(dc, (n->state & JXTLIS_SELECTED) ? m_bk : m_text);
      if (n->state & JXTLIS_SELECTED) Fill(dc, r, m_text);
      SetBkMode(dc, TRANSPARENT);
      RECT t = r;
      // The text moves in by one indent step per level, plus 2 pixels: level 2 with an indent of
      // 16 starts at 34.
      t.left += Level(h) * m_indent + 2;
      DrawText(dc, n->text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
  }
  if (oldFont) SelectObject(dc, oldFont);
  RestoreDC(dc, saved);
  PaintScrollParts(dc);
}

// Tells whether a bar belongs on screen: its style is set, its part has some extent and, with the
// automatic style, there is something to scroll. Painting and clicking both ask here, so a bar
// that is not drawn doesn't react either.
bool JXTreeListCtrl::BarShown(bool vertical) {
  if (!(m_style & (vertical ? JXTLS_VSCROLL : JXTLS_HSCROLL))) return false;
  if (Empty(ClientPart(vertical ? JXTLP_VSCROLL : JXTLP_HSCROLL))) return false;
  return !(m_exStyle & JXTLXS_AUTOSCROLLBARS) || (vertical ? MaxScrollY() : MaxScrollX()) > 0;
}

RECT JXTreeListCtrl::ThumbRect(bool vertical) {
  const RECT r = ClientPart(vertical ? JXTLP_VSCROLL : JXTLP_HSCROLL);
  const int view = vertical ? static_cast<int>(m_list.bottom - m_list.top) : static_cast<int>(m_list.right - m_list.left);
  const int maxScroll = vertical ? MaxScrollY() : MaxScrollX();
  const int content = maxScroll + view;
  if (Empty(r)) return RECT{0, 0, 0, 0};
  const int len = vertical ? r.bottom - r.top : r.right - r.left;
  // On the owner's pictures a bare track between lit arrows reads as rows
  // going on out of sight: while everything shows, the thumb fills the track.
  if (maxScroll <= 0 || content <= 0) {
    if (!(m_exStyle & JXTLXS_OWNERSCROLLFACE)) return RECT{0, 0, 0, 0};
    return vertical ? RECT{r.left + 2, r.top, r.right - 2, r.bottom} : RECT{r.left, r.top + 2, r.right, r.bottom - 2};
  }
  // The thumb's share of the track equals the share of the content in sight. With a track of 200,
  // a view of 100 and a scroll limit of 300, the content is 400 and the thumb 50. At scroll
  // position 150 it stands at (200 - 50) * 150 / 300 = 75. The products are formed in 64 bits,
  // because long lists would overflow an int.
  const int thumbLen = std::clamp(static_cast<int>(static_cast<long long>(len) * view / content), std::min(kMinThumb, len), len);
  const int pos =
      static_cast<int>(static_cast<long long>(len - thumbLen) * (vertical ? m_scrollY : m_scrollX) / maxScroll);
  return vertical ? RECT{r.left + 2, r.top + pos, r.right - 2, r.top + pos + thumbLen}
                  : RECT{r.left + pos, r.top + 2, r.left + pos + thumbLen, r.bottom - 2};
}

void JXTreeListCtrl::PaintScrollParts(HDC dc) {
  COLORREF track = Mix(m_bk, m_text, 15), thumb = Mix(m_bk, m_text, 45);
  // Where the owner paints the buttons and tracks, the thumbs stand on its pictures.
  const bool ownerFace = (m_exStyle & JXTLXS_OWNERSCROLLFACE) != 0;
  bool shown[2] = {false, false};  // horizontal, vertical
  // The vertical bar in the owner's pictures: its ground over the whole
  // column, arrows and track, and its thumb.
  bool pictured = false;
  for (int vertical = 1; vertical >= 0; --vertical) {
    // A bar that has its own window paints itself.
    if (m_bars[vertical] || !BarShown(vertical != 0)) continue;
    shown[vertical] = true;
    const RECT t = ThumbRect(vertical != 0);
    if (vertical && m_bitmaps[0] && !ownerFace) {
      RECT column = ClientPart(JXTLP_VSCROLL);
      for (int part : {JXTLP_BUTTONUP, JXTLP_BUTTONDOWN}) {
        const RECT button = ClientPart(part);
        // The buttons are joined to the track, so that one picture runs behind the arrows as well.
        if (!Empty(button)) UnionRect(&column, &column, &button);
      }
      DrawPicture(dc, m_bitmaps[0], column);
      if (!Empty(t)) {
        if (m_bitmaps[1]) DrawPicture(dc, m_bitmaps[1], t, m_thumbBorders[0], m_thumbBorders[1]);
        else Fill(dc, t, thumb);
      }
      pictured = true;
      continue;
    }
    if (!ownerFace) Fill(dc, ClientPart(vertical ? JXTLP_VSCROLL : JXTLP_HSCROLL), track);
    if (!Empty(t)) Fill(dc, t, thumb);
  }
  // The owner's background already shows the buttons and tracks, so just the thumbs were added
  // above.
  if (ownerFace) return;
  // The buttons on the track's ground with an arrow each: a plain block of
  // the thumb's colour would read as a second thumb.
  const int buttons[4] = {JXTLP_BUTTONUP, JXTLP_BUTTONDOWN, JXTLP_BUTTONLEFT, JXTLP_BUTTONRIGHT};
  for (int b : buttons) {
    RECT r = ClientPart(b);
    if (Empty(r)) continue;
    const bool vertical = b == JXTLP_BUTTONUP || b == JXTLP_BUTTONDOWN;
    if (vertical && pictured) continue;
    // Buttons of a bar hidden while nothing scrolls hide with it.
    if ((m_exStyle & JXTLXS_AUTOSCROLLBARS) && !shown[vertical ? 1 : 0]) continue;
    Fill(dc, r, track);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Four strips of 1, 3, 5 and 7 pixels make the triangle. For the up arrow, strip 0 lies at cy
    // - 2 and is 1 wide, and strip 3 lies at cy + 1 and is 7 wide.
    for (int k = 0; k < 4; ++k) {
      // Row k of the arrow, its tip first.
      RECT line{};
      if (b == JXTLP_BUTTONUP) line = RECT{cx - k, cy - 2 + k, cx + k + 1, cy - 1 + k};
      else if (b == JXTLP_BUTTONDOWN) line = RECT{cx - k, cy + 1 - k, cx + k + 1, cy + 2 - k};
      else if (b == JXTLP_BUTTONLEFT) line = RECT{cx - 2 + k, cy - k, cx - 1 + k, cy + k + 1};
      else line = RECT{cx + 1 - k, cy - k, cx + 2 - k, cy + k + 1};
      Fill(dc, line, thumb);
    }
  }
}

// ------------------------------------------------------------------ input

bool JXTreeListCtrl::ScrollPartClick(POINT p) {
  int line = Tiled() ? CellHeight() : m_itemHeight;
  int lineX = Tiled() ? CellWidth() : m_indent;
  int pageY = std::max(1, static_cast<int>(m_list.bottom - m_list.top));
  int pageX = std::max(1, static_cast<int>(m_list.right - m_list.left));
  const bool autoBars = (m_exStyle & JXTLXS_AUTOSCROLLBARS) != 0;
  struct Button {
    int part, dx, dy;
  };
  const Button buttons[4] = {{JXTLP_BUTTONUP, 0, -line},
                             {JXTLP_BUTTONDOWN, 0, line},
                             {JXTLP_BUTTONLEFT, -lineX, 0},
                             {JXTLP_BUTTONRIGHT, lineX, 0}};
  for (const Button& b : buttons) {
    // The buttons of a bar hidden while nothing scrolls are not there.
    if (autoBars && !BarShown(b.dx == 0)) continue;
    if (Inside(ClientPart(b.part), p)) {
      ScrollTo(m_scrollX + b.dx, m_scrollY + b.dy);
      return true;
    }
  }
  for (int vertical = 1; vertical >= 0; --vertical) {
    int part = vertical ? JXTLP_VSCROLL : JXTLP_HSCROLL;
    if (m_bars[vertical] || !BarShown(vertical != 0)) continue;
    RECT r = ClientPart(part);
    if (!Inside(r, p)) continue;
    const RECT thumb = ThumbRect(vertical != 0);
    if (Empty(thumb) || (vertical ? MaxScrollY() : MaxScrollX()) <= 0) return true;  // nothing to scroll
    const int at = vertical ? p.y : p.x;
    const int from = vertical ? thumb.top : thumb.left, to = vertical ? thumb.bottom : thumb.right;
    // A press before or behind the thumb moves the list by one page.
    if (at < from) ScrollTo(m_scrollX - (vertical ? 0 : pageX), m_scrollY - (vertical ? pageY : 0));
    else if (at >= to) ScrollTo(m_scrollX + (vertical ? 0 : pageX), m_scrollY + (vertical ? pageY : 0));
    else {
      m_dragPart = part;
      // Keeps the distance from the thumb's edge to the point where it was grabbed, so the thumb
      // doesn't jump under the pointer when the drag starts.
      m_dragOffset = at - from;
      // The capture keeps the moves coming when the pointer leaves the bar or the window during
      // the drag.
      SetCapture(m_hwnd);
    }
    return true;
  }
  return false;
}

void JXTreeListCtrl::DragThumbTo(POINT p) {
  const bool vertical = m_dragPart == JXTLP_VSCROLL;
  const RECT r = ClientPart(m_dragPart);
  const RECT thumb = ThumbRect(vertical);
  const int maxScroll = vertical ? MaxScrollY() : MaxScrollX();
  if (Empty(thumb) || maxScroll <= 0) return;
  const int len = vertical ? r.bottom - r.top : r.right - r.left;
  const int thumbLen = vertical ? thumb.bottom - thumb.top : thumb.right - thumb.left;
  const int at = (vertical ? p.y - r.top : p.x - r.left) - m_dragOffset;
  const int span = std::max(1, len - thumbLen);
  // Reverses ThumbRect: with a track of 200, a thumb of 50 and a limit of 300, a thumb position of
  // 75 gives 75 * 300 / 150 = 150. The position is clamped to the track, so dragging beyond its
  // ends stops at the first or last row.
  const int value = static_cast<int>(static_cast<long long>(std::clamp(at, 0, span)) * maxScroll / span);
  if (vertical) ScrollTo(m_scrollX, value);
  else ScrollTo(value, m_scrollY);
}

void JXTreeListCtrl::OnButtonDown(UINT msg, WPARAM keys, POINT p) {
  // An open label editor is committed before the press is evaluated, so the owner has the new text
  // before it hears of the click.
  if (m_edit) EndEdit(true);
  if (GetFocus() != m_hwnd) SetFocus(m_hwnd);
  if (msg == WM_LBUTTONDOWN && ScrollPartClick(p)) return;
  HJXTLITEM h = HitTest(p.x, p.y, 0);
  Node* n = N(h);
  if (n && msg != WM_RBUTTONDOWN && (m_style & JXTLS_HASBUTTONS) && !Tiled()) {
    // The expand button sits in the last indent step before the item's own part.
    int levels = Level(h) + ((m_style & JXTLS_ROOTINDENT) ? 1 : 0);
    RECT r = RowRect(n->row);
    int x = r.left + levels * m_indent;
    // For an item on level 1 with root indent and steps of 16, levels is 2 and the button covers x
    // from 16 to 31. A top-level item without root indent has no button. A press taken here
    // reaches neither the owner's click handling nor the selection.
    if (levels > 0 && p.x >= x - m_indent && p.x < x && CanToggle(h)) {
      Expand(h, 3, FALSE);
      return;
    }
  }
  LRESULT handled = 0;
  if (msg == WM_LBUTTONDBLCLK) {
    JXTLItemRecord record;
    record.action = h ? 1 : 0;
    record.x = p.x;
    record.y = p.y;
    record.item = h ? &h : nullptr;
    handled = Notify(JXTLCN_ACTIVATED, reinterpret_cast<LPARAM>(&record));
    if (handled <= 0 && IsWindow(m_hwnd) && CanToggle(h)) Expand(h, 3, FALSE);
    // A double click nobody took opens or closes a folder, as in any tree.
    return;
  }
  JXTLMouseRecord record;
  record.button = msg == WM_RBUTTONDOWN ? 2 : 1;
  POINT screen = p;
  ClientToScreen(m_hwnd, &screen);
  record.x = screen.x;
  record.y = screen.y;
  record.keys = static_cast<DWORD>(keys);
  if (msg == WM_RBUTTONDOWN) {
    Notify(JXTLCN_RBUTTONDOWN, reinterpret_cast<LPARAM>(&record));
    return;
  }
  // Both notifications go out on the press, but the answer to the first alone decides whether the
  // control selects by itself.
  handled = Notify(JXTLCN_BUTTONDOWN, reinterpret_cast<LPARAM>(&record));
  if (IsWindow(m_hwnd)) Notify(JXTLCN_CLICK, reinterpret_cast<LPARAM>(&record));
  if (IsWindow(m_hwnd) && Listens()) {
    // From here to the release, mouse moves go to the owner as drag moves instead of hover. The
    // flag is cleared by the release or by losing the capture.
    m_tracking = true;
    SetCapture(m_hwnd);
  }
  // A nonzero answer from an owner means that it took the click. The -1 of a control without an
  // owner does not count as one.
  if (!IsWindow(m_hwnd) || (handled != 0 && Listens())) return;
  // Nobody took the click: select as a plain list does.
  if (!N(h)) return;
  if ((m_style & JXTLS_MULTISELECT) && (keys & MK_CONTROL)) {
    N(h)->state ^= JXTLIS_SELECTED;
    // Ctrl toggles one item and moves the anchor to it. Shift below selects from the anchor and
    // leaves it in place, so the next Shift click starts from the same item.
    m_caret = m_anchor = h;
    RedrawItem(h);
  } else if ((m_style & JXTLS_MULTISELECT) && (keys & MK_SHIFT) && N(m_anchor)) {
    SelectRange(m_anchor, h);
    m_caret = h;
  } else {
    SelectItem(h);
  }
  Notify(JXTLCN_SELCHANGE, 1);
}

void JXTreeListCtrl::OnKey(UINT vk) {
  JXTLKeyRecord record;
  record.dwFlags = 1;
  record.nKey = vk;
  record.nRepeat = 1;
  // The owner sees each key first and can take it with a nonzero answer. The navigation below is
  // the default.
  LRESULT handled = Notify(JXTLCN_KEY, reinterpret_cast<LPARAM>(&record));
  if (!IsWindow(m_hwnd) || (handled != 0 && Listens())) return;
  Layout();
  if (m_visible.empty()) return;
  Node* c = N(m_caret);
  // A caret that is missing or hidden in a collapsed branch counts as row -1. Up and Down then
  // both lead to row 0.
  int row = c && c->row >= 0 ? c->row : -1;
  int count = static_cast<int>(m_visible.size());
  int page = std::max(1, static_cast<int>((m_list.bottom - m_list.top) / std::max(1, m_itemHeight)));
  int target = row;
  switch (vk) {
    case VK_UP: target = row < 0 ? 0 : row - 1; break;
    case VK_DOWN: target = row + 1; break;
    case VK_PRIOR: target = row - page; break;
    case VK_NEXT: target = row < 0 ? page : row + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    case VK_LEFT:
      if (c && (c->state & JXTLIS_EXPANDED) && c->first) Expand(m_caret, 1, FALSE);
      else if (c && c->parent) target = N(c->parent)->row;
      break;
    case VK_RIGHT:
      if (c && CanToggle(m_caret)) Expand(m_caret, 2, FALSE);
      break;
    default: return;
  }
  // Expanding or collapsing changed the rows, so they are rebuilt and counted again before one is
  // picked.
  Layout();
  count = static_cast<int>(m_visible.size());
  // Left and Right that just opened or closed a branch left target at row, so the selection stays.
  if (target == row || count == 0) return;
  // Steps past the ends stop at the first or last row. Down on the last of 10 rows gives 10, which
  // becomes 9, so that row is selected again and the owner is told.
  target = std::clamp(target, 0, count - 1);
  HJXTLITEM h = m_visible[static_cast<size_t>(target)];
  SelectItem(h);
  EnsureVisible(h);
  Notify(JXTLCN_SELCHANGE, 1);
}

// ------------------------------------------------------------------ label editing

LRESULT JXTreeListCtrl::EditLabel(HJXTLITEM item, const char* text, const RECT* rect) {
  if (!N(item) || !rect || !m_hwnd) return 0;
  // Just one editor exists at a time. An earlier one is cancelled and its text dropped.
  if (m_edit) EndEdit(false);
  m_edit = CreateWindowEx(0, WC_EDIT, text ? text : "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                          rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, m_hwnd,
                          nullptr, nullptr, nullptr);
  if (!m_edit) return 0;
  m_editItem = item;
  if (m_font) SendMessage(m_edit, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
  // Stored before the window procedure is replaced, because EditProc finds the control through it.
  SetWindowLongPtr(m_edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_editProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(m_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&JXTreeListCtrl::EditProc)));
  SendMessage(m_edit, EM_SETSEL, 0, -1);
  SetFocus(m_edit);
  return 1;
}

void JXTreeListCtrl::EndEdit(bool commit) {
  if (!m_edit) return;
  HWND edit = m_edit;
  HJXTLITEM item = m_editItem;
  // Cleared before the window is destroyed. Destroying a focused editor sends WM_KILLFOCUS, and
  // EditProc would otherwise end the edit a second time.
  m_edit = nullptr;
  m_editItem = 0;
  int len = GetWindowTextLength(edit);
  std::string text(static_cast<size_t>(len) + 1, '\0');
  // The text is read before the window goes. The buffer has one character more than the text for
  // the terminator, which is cut off again afterwards.
  GetWindowText(edit, text.data(), len + 1);
  text.resize(static_cast<size_t>(len));
  DestroyWindow(edit);
  if (N(item)) {
    JXTLLabelRecord record;
    record.item = item;
    // A null value tells the owner that the edit was cancelled. An empty string is a committed
    // empty label.
    record.value = commit ? text.c_str() : nullptr;
    Notify(JXTLCN_LABEL, reinterpret_cast<LPARAM>(&record));
  }
  if (IsWindow(m_hwnd)) {
    // Takes the focus back if it went nowhere, but leaves it with another window the user has
    // moved to.
    if (GetFocus() == nullptr) SetFocus(m_hwnd);
    Invalidate();
  }
}

LRESULT JXTreeListCtrl::EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<JXTreeListCtrl*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  WNDPROC base = self ? self->m_editProc : nullptr;
  if (self && self->m_edit == hwnd) {
    // In a dialog, Enter and Escape would otherwise go to the default and cancel buttons instead
    // of the editor.
    if (msg == WM_GETDLGCODE) return DLGC_WANTALLKEYS | CallWindowProc(base, hwnd, msg, wParam, lParam);
    if (msg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
      self->EndEdit(wParam == VK_RETURN);
      return 0;
    }
    if (msg == WM_CHAR && (wParam == '\r' || wParam == 27)) return 0;
    if (msg == WM_KILLFOCUS) {
      // The edit control finishes its own focus handling first, since EndEdit destroys its window.
      LRESULT r = CallWindowProc(base, hwnd, msg, wParam, lParam);
      self->EndEdit(true);
      return r;
    }
  }
  // Messages sent while the editor is being destroyed still reach its original procedure, although
  // the control no longer counts it as the current editor.
  return base ? CallWindowProc(base, hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

// ------------------------------------------------------------------ window

LRESULT JXTreeListCtrl::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Create passed the object as the creation parameter. Until it is stored here, and again after
  // WM_NCDESTROY, messages go to DefWindowProc.
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  auto* self = reinterpret_cast<JXTreeListCtrl*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_ERASEBKGND:
      // Reports the background as erased. Paint fills it, and erasing it beforehand would flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) self->Paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_GETDLGCODE:
      // Keeps arrow keys and characters from being used for dialog navigation.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      // The cast to short keeps the sign: with the mouse captured, points left of or above the
      // window have negative coordinates.
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (msg == WM_LBUTTONDOWN) {
        self->m_pressed = true;
      }
      self->OnButtonDown(msg, wParam, p);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!self->m_hot) {
        self->m_hot = true;
        // Windows reports the leaving once per request, so the tracking is asked for anew each
        // time the pointer enters.
        TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&t);
        self->Invalidate();
      }
      // A thumb drag comes before an owner's drag, and plain moves are reported when neither is
      // running.
      if (self->m_dragPart) {
        self->DragThumbTo(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      } else if (self->m_tracking) {
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        self->SendDragRecord(JXTLCN_DRAGMOVE, p, (wParam & MK_LBUTTON) != 0);
      } else {
        self->NotifyMouseMove(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      self->m_hot = false;
      self->Invalidate();
      self->NotifyHover(0);
      return 0;
    case WM_LBUTTONUP:
      self->m_pressed = false;
      if (self->m_dragPart) {
        // Cleared before the release of the capture, which sends WM_CAPTURECHANGED at once.
        self->m_dragPart = 0;
        ReleaseCapture();
      }
      if (self->m_tracking) {
        // The drag end first, then the release: the release then knows a drag ran.
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // Cleared first for the same reason: WM_CAPTURECHANGED would otherwise report the ordinary
        // end of a drag to the owner as a lost capture.
        self->m_tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        self->SendDragRecord(JXTLCN_DRAGEND, p, true);
        // The owner may close the control when the drag ends, and the release is then not reported
        // any more.
        if (!IsWindow(hwnd)) return 0;
        JXTLMouseRecord record;
        POINT screen = p;
        ClientToScreen(hwnd, &screen);
        record.x = screen.x;
        record.y = screen.y;
        record.keys = static_cast<DWORD>(wParam);
        self->Notify(JXTLCN_BUTTONUP, reinterpret_cast<LPARAM>(&record));
        if (!IsWindow(hwnd)) return 0;
      }
      self->Invalidate();
      return 0;
    case WM_CAPTURECHANGED:
      self->m_dragPart = 0;
      // The capture was taken away in the middle of a drag. The owner hears of it here, and no
      // drag end follows.
      if (self->m_tracking) {
        self->m_tracking = false;
        self->Notify(JXTLCN_CAPTURE, 0);
      }
      return 0;
    case WM_MOUSEWHEEL: {
      int delta = GET_WHEEL_DELTA_WPARAM(wParam);
      // A list that scrolls only sideways (a strip of tiles) turns the wheel into sideways steps.
      if (self->MaxScrollY() == 0 && self->MaxScrollX() > 0) {
        int step = self->Tiled() ? self->CellWidth() : self->m_indent * 3;
        self->ScrollTo(self->m_scrollX - delta * step / WHEEL_DELTA, self->m_scrollY);
        return 0;
      }
      int step = self->Tiled() ? self->CellHeight() : self->m_itemHeight * 3;
      // One wheel notch is WHEEL_DELTA and moves three rows or one line of tiles. With rows of 20
      // a full notch upwards takes 60 off the position, and a quarter notch from a finer wheel
      // takes 15.
      self->ScrollTo(self->m_scrollX, self->m_scrollY - delta * step / WHEEL_DELTA);
      return 0;
    }
    case WM_KEYDOWN:
      self->OnKey(static_cast<UINT>(wParam));
      return 0;
    case WM_SIZE:
      self->Invalidate();
      // Resizing the window moves none of the parts. The owner is told so that it can set them
      // again through SetPartRect.
      self->Notify(JXTLCN_RESIZED, 0);
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: {
      const bool vertical = msg == WM_VSCROLL;
      // From its own bar window, or (no window) a line or page step asked of the list itself.
      if (!lParam || reinterpret_cast<HWND>(lParam) == self->m_bars[vertical ? 1 : 0])
        self->OnScrollBarMessage(vertical, LOWORD(wParam), HIWORD(wParam));
      return 0;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      // Notifications of other child windows are ignored.
      if (hdr && self->m_header && hdr->hwndFrom == self->m_header->GetSafeHwnd()) {
        if (hdr->code == NM_RCLICK) {
          JXTLMouseRecord record;
          record.button = 2;
          POINT screen{0, 0};
          GetCursorPos(&screen);
          record.x = screen.x;
          record.y = screen.y;
          self->Notify(JXTLCN_HEADERMENU, reinterpret_cast<LPARAM>(&record));
        } else if (hdr->code == HDN_ITEMCLICK) {
          JXTLHeaderRecord record;
          record.column = static_cast<DWORD>(reinterpret_cast<NMHEADER*>(lParam)->iItem);
          self->Notify(JXTLCN_HEADERCLICK, reinterpret_cast<LPARAM>(&record));
        } else if (hdr->code == HDN_ITEMCHANGED) {
          // A changed column alters the header's total width, which sets both the width of its
          // window and how far the rows scroll sideways.
          self->PlaceHeader();
          self->Invalidate();
        }
      }
      return 0;
    }
    case WM_NCDESTROY:
      // The window is gone after this message. With the handle null, the IsWindow checks after
      // notifications fail and the destructor doesn't destroy it again. The bar windows were
      // children and went with it.
      self->m_hwnd = nullptr;
      self->m_bars[0] = self->m_bars[1] = nullptr;
      SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
