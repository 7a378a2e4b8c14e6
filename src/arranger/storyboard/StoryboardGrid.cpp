/*
 * Runs a JXTreeListCtrl as a grid of tiles and translates its notifications into events for the
 * owner. The control reports to a hidden sink window, and SinkProc passes each report to
 * OnControlNotify, which works out selection, clicks and drags from the press state, the selection
 * anchor and the drop mark. Send delivers the events synchronously, so the owner has handled one
 * before the grid goes on. The control window is subclassed as well, so that ControlProc can
 * report hovering and notice the window's end. If the control passed in has another type, m_ctrl
 * stays null and calls that need it return empty results.
 */
#include "arranger/storyboard/StoryboardGrid.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <mutex>

#include "outside/jxtlc/JXTreeListCtrl.h"

namespace {

constexpr UINT kSinkMessage = WM_USER + 0x717;
constexpr const char* kSinkClass = "JxStoryboardGridSink";
// A press that moves this far starts a drag.
constexpr int kDragDistance = 4;

// The control windows the grids subclassed (user-interface thread only).
std::map<HWND, CStoryboardGrid*>& Grids() {
  // ControlProc is static and gets only a window handle, so this map leads it back to the grid.
  // The sink needs no entry, as it carries the grid's pointer in its own user data.
  static std::map<HWND, CStoryboardGrid*> grids;
  return grids;
}

}  // namespace

CStoryboardGrid::CStoryboardGrid(CJXTreeListBase* control, void (*destroy)(CJXTreeListBase*))
    : m_base(control), m_ctrl(dynamic_cast<JXTreeListCtrl*>(control)), m_destroy(destroy) {
  // With a control of another type nothing is set up, but m_base is still handed to the destroy
  // callback in the destructor.
  if (!m_ctrl) return;
  static std::once_flag once;
  // A window class can be registered under a name only once per module, while many grids may be
  // created.
  std::call_once(once, [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = &CStoryboardGrid::SinkProc;
    wc.lpszClassName = kSinkClass;
    RegisterClass(&wc);
  });
  HWND control_ = m_ctrl->GetSafeHwnd();
  // The sink has no size and is not visible; it exists to receive messages. As a child of the
  // control's parent it is destroyed together with that parent, which is why the destructor asks
  // IsWindow first.
  m_sink = CreateWindowEx(0, kSinkClass, "", WS_CHILD, 0, 0, 0, 0, GetParent(control_), nullptr, nullptr, nullptr);
  if (m_sink) SetWindowLongPtr(m_sink, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_ctrl->SetTileLayout(1, TRUE);
  m_ctrl->SetArrangement(JXTLA_ROWS);
  m_ctrl->SetStyle(JXTLS_MULTISELECT);
  m_ctrl->SetNotifyWindow(kSinkMessage, m_sink);
  // Entered before the procedure is swapped, because ControlProc sends messages of a window it
  // cannot find to DefWindowProc, past the control's own procedure.
  Grids()[control_] = this;
  m_oldControlProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CStoryboardGrid::ControlProc)));
}

// Undoes the constructor's links before anything is destroyed: the window procedure goes back, the
// map entry goes, and notifications stop before their sink is destroyed. The control itself comes
// last, since the earlier steps still use it. m_oldControlProc is null if the window has already
// gone through WM_NCDESTROY.
CStoryboardGrid::~CStoryboardGrid() {
  if (m_ctrl) {
    HWND control = m_ctrl->GetSafeHwnd();
    if (control && IsWindow(control) && m_oldControlProc)
      SetWindowLongPtr(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldControlProc));
    Grids().erase(control);
    m_ctrl->SetNotifyWindow(0, nullptr);
  }
  if (m_sink && IsWindow(m_sink)) DestroyWindow(m_sink);
  if (m_base && m_destroy) m_destroy(m_base);
}

HWND CStoryboardGrid::GetSafeHwnd() const { return m_ctrl ? m_ctrl->GetSafeHwnd() : nullptr; }

// ---- the slot list

void CStoryboardGrid::SetElementRect(int id, const RECT* rect) {
  if (m_ctrl && rect) m_ctrl->SetPartRect(id, rect);
}

BOOL CStoryboardGrid::GetItemRect(TreeElement item, RECT* out, int reserved) {
  return m_ctrl ? m_ctrl->GetItemRect(item, out, reserved) : FALSE;
}

int CStoryboardGrid::GetItemCount() {
  int n = 0;
  for (TreeElement h = GetFirstItem(); h; h = GetNextItem(h, TE_NEXT)) ++n;
  return n;
}

TreeElement CStoryboardGrid::GetNextItem(TreeElement item, int direction) {
  if (!m_ctrl || !item) return 0;
  // The cells are a flat list: the next in list order is the next visible one.
  (void)direction;
  return m_ctrl->GetNextSiblingItem(item);
}

TreeElement CStoryboardGrid::GetFirstVisibleItem() { return m_ctrl ? m_ctrl->GetFirstVisibleItem() : 0; }

TreeElement CStoryboardGrid::GetNextVisibleItem(TreeElement item) {
  if (!m_ctrl) return 0;
  TreeElement next = m_ctrl->GetNextVisibleItem(item);
  // A next item that lies outside the list area ends the walk with 0; GetLastVisibleItem relies on
  // this to stop at the last cell in view.
  return next && InItemArea(next) ? next : 0;
}

bool CStoryboardGrid::InItemArea(TreeElement item) {
  RECT r{};
  if (!m_ctrl->GetItemRect(item, &r, 0)) return false;
  const RECT list = m_ctrl->GetListArea();
  // Item rectangles are relative to the list area, hence the comparison with its height instead of
  // its edges. A partly shown cell counts: in an area 600 high, one from 580 to 700 is inside and
  // one starting at 600 is not.
  return r.top < list.bottom - list.top && r.bottom > 0;
}

TreeElement CStoryboardGrid::GetLastVisibleItem() {
  TreeElement last = 0;
  for (TreeElement h = GetFirstVisibleItem(); h; h = GetNextVisibleItem(h)) last = h;
  return last;
}

TreeElement CStoryboardGrid::GetFirstSelectedItem() { return m_ctrl ? m_ctrl->GetFirstSelectedItem() : 0; }

TreeElement CStoryboardGrid::GetNextSelectedItem(TreeElement item) {
  return m_ctrl ? m_ctrl->GetNextSelectedItem(item) : 0;
}

TreeElement CStoryboardGrid::GetFirstItem() { return m_ctrl ? m_ctrl->GetRootItem() : 0; }

void CStoryboardGrid::GetItemText(std::string* out, TreeElement item) {
  if (!out) return;
  out->clear();
  if (!m_ctrl || !item) return;
  // Texts are answered from the grid's own copy, which InsertItem fills and DeleteItem clears.
  auto it = m_texts.find(item);
  if (it != m_texts.end()) *out = it->second;
}

LPARAM CStoryboardGrid::GetItemData(TreeElement item) { return m_ctrl ? m_ctrl->GetItemData(item) : 0; }

BOOL CStoryboardGrid::SetItemData(TreeElement item, LPARAM data) {
  return m_ctrl ? m_ctrl->SetItemData(item, data) : FALSE;
}

void CStoryboardGrid::SetBkColor(COLORREF colour) {
  if (m_ctrl) m_ctrl->SetBkColor(colour);
}

void CStoryboardGrid::SetTextColor(COLORREF colour) {
  if (m_ctrl) m_ctrl->SetTextColor(colour);
}

int CStoryboardGrid::GetSelectedCount() {
  int n = 0;
  for (TreeElement h = GetFirstSelectedItem(); h; h = GetNextSelectedItem(h)) ++n;
  return n;
}

void CStoryboardGrid::SetFont(HFONT font) {
  if (!m_ctrl || !font) return;
  LOGFONT lf{};
  // The control is given the font's description, not the handle.
  if (GetObject(font, sizeof lf, &lf)) m_ctrl->SetFont(&lf);
}

void CStoryboardGrid::SetStyle(DWORD style) {
  m_style = style;
  // The grid takes clicks itself; of the control's bits only the bar is asked for.
  if (m_ctrl) m_ctrl->SetStyle(JXTLS_MULTISELECT | ((style & TES_STYLE_VSCROLL) ? JXTLS_VSCROLL : 0));
}

void CStoryboardGrid::SetExStyle(DWORD style) {
  m_exStyle = style;
  if (!m_ctrl) return;
  const DWORD face = (style & TES_EXSTYLE_OWNER_SCROLL_COLUMN) ? JXTLXS_OWNERSCROLLFACE : 0;
  // Only the scroll face bit is replaced; the control's other extended style bits stay as they
  // are.
  m_ctrl->SetExStyle((m_ctrl->GetExStyle() & ~JXTLXS_OWNERSCROLLFACE) | face);
}

// Accepted without effect.
void CStoryboardGrid::SetItemOption(TreeElement, int) {}

BOOL CStoryboardGrid::SetItemState(TreeElement item, UINT set, UINT clear) {
  return m_ctrl ? m_ctrl->SetItemState(item, set, clear) : FALSE;
}

BOOL CStoryboardGrid::DeleteItem(TreeElement item) {
  if (!m_ctrl) return FALSE;
  // The remembered handles are dropped first, so that a later release, drag or Shift click does
  // not work with a deleted cell.
  if (item == m_pressItem) m_pressItem = 0;
  if (item == m_anchor) m_anchor = 0;
  if (item == m_pendingSingle) m_pendingSingle = 0;
  m_texts.erase(item);
  return m_ctrl->DeleteItem(item);
}

TreeElement CStoryboardGrid::InsertItem(const char* text, TreeElement parent, TreeElement after) {
  if (!m_ctrl) return 0;
  TreeElement item = m_ctrl->InsertItem(text ? text : "", 0, parent, after);
  if (item) m_texts[item] = text ? text : "";
  return item;
}

void CStoryboardGrid::SetTopItem(TreeElement item) {
  RECT r{};
  if (!m_ctrl || !m_ctrl->GetItemRect(item, &r, 0)) return;
  // The rectangle is relative to what is shown now, so the current scroll position is added:
  // scrolled to 300 with the cell at 120, the new position is 420.
  m_ctrl->ScrollTo(m_ctrl->GetScrollX(), m_ctrl->GetScrollY() + r.top);
}

TreeElement CStoryboardGrid::HitTest(int x, int y, int reserved) {
  return m_ctrl ? m_ctrl->HitTest(x, y, reserved) : 0;
}

BOOL CStoryboardGrid::EnsureVisible(TreeElement item) {
  if (!m_ctrl) return FALSE;
  const int before = m_ctrl->GetScrollY();
  m_ctrl->EnsureVisible(item);
  // Tells whether the view really scrolled, not whether the item exists.
  return m_ctrl->GetScrollY() != before;
}

void CStoryboardGrid::SetCellSize(int32_t* previous, int width, int height) {
  // The caller's array needs room for two values, width and height, and gets the old ones before
  // they are overwritten. The new size is remembered as given, while the control is handed at
  // least 1 by 1.
  if (previous) {
    previous[0] = m_cellWidth;
    previous[1] = m_cellHeight;
  }
  m_cellWidth = width;
  m_cellHeight = height;
  if (!m_ctrl) return;
  // Every cell fills its step of the tiles.
  m_ctrl->SetItemSpacing(nullptr, 0, std::max(1, width), std::max(1, height));
  m_ctrl->SetItemSize(nullptr, std::max(1, width), std::max(1, height));
}

void CStoryboardGrid::GetCellSize(int* width, int* height) {
  if (width) *width = m_cellWidth;
  if (height) *height = m_cellHeight;
}

void CStoryboardGrid::SetPictureSize(int32_t* previous, int, int width, int height) {
  if (previous) {
    previous[0] = m_pictureWidth;
    previous[1] = m_pictureHeight;
  }
  // Only remembered; nothing is passed on to the control.
  m_pictureWidth = width;
  m_pictureHeight = height;
}

void CStoryboardGrid::SetNotifyMessage(UINT message, HWND target) {
  m_notifyMsg = message;
  m_notifyTarget = target;
}

void CStoryboardGrid::SetStateColours(COLORREF, COLORREF, DWORD, COLORREF) {}

void CStoryboardGrid::DragOverAt(int x, int y) {
  if (!m_ctrl) return;
  // The mark is the item after which a drop would go, 0 for the place in front of the first cell
  // and -1 for no mark.
  const LONG mark = static_cast<LONG>(DropAfterAt(POINT{x, y}));
  // Moves arrive far more often than the mark changes; without this test each would repaint the
  // grid.
  if (mark == m_dropMark) return;
  m_dropMark = mark;
  InvalidateRect(m_ctrl->GetSafeHwnd(), nullptr, FALSE);
}

BOOL CStoryboardGrid::GetElementRect(int id, RECT* out) {
  if (!m_ctrl || !out) return FALSE;
  if (id != TE_PART_ITEMS) return FALSE;
  *out = m_ctrl->GetListArea();
  return TRUE;
}

// ---- events

LRESULT CStoryboardGrid::Send(WPARAM code, TreeElementEvent* event) {
  // Without a target set by SetNotifyMessage the events go to the parent of the control. Without a
  // message number nothing is sent.
  HWND target = m_notifyTarget ? m_notifyTarget : (m_ctrl ? GetParent(m_ctrl->GetSafeHwnd()) : nullptr);
  if (!m_notifyMsg || !target || !IsWindow(target)) return 0;
  return SendMessage(target, m_notifyMsg, code, reinterpret_cast<LPARAM>(event));
}

std::vector<TreeElement> CStoryboardGrid::SelectedItems() {
  std::vector<TreeElement> items;
  for (TreeElement h = GetFirstSelectedItem(); h; h = GetNextSelectedItem(h)) items.push_back(h);
  return items;
}

void CStoryboardGrid::SelectOnly(TreeElement item) {
  // Goes over the whole list, so cells selected anywhere lose the state, not just those in view.
  for (TreeElement h = GetFirstItem(); h; h = GetNextItem(h, TE_NEXT))
    m_ctrl->SetItemState(h, h == item ? TES_SELECTED : 0, h == item ? 0 : TES_SELECTED);
}

void CStoryboardGrid::SelectRange(TreeElement from, TreeElement to) {
  bool inside = false;
  for (TreeElement h = GetFirstItem(); h; h = GetNextItem(h, TE_NEXT)) {
    const bool edge = h == from || h == to;
    // The first edge met in list order opens the range and the second closes it, so either end may
    // come first. With cells A to E, from D and to B, the walk opens at B, selects C, closes at D
    // and clears A and E. If both ends are the same cell, the range closes at once.
    if (edge && !inside) {
      inside = true;
      m_ctrl->SetItemState(h, TES_SELECTED, 0);
      if (from == to) inside = false;
      continue;
    }
    m_ctrl->SetItemState(h, inside ? TES_SELECTED : 0, inside ? 0 : TES_SELECTED);
    if (edge) inside = false;
  }
}

// The item after which cells dropped at the point go: a point in the left
// half of a cell goes before it, in the right half after it; below the last
// cell after the last; 0 goes in front of the first.
TreeElement CStoryboardGrid::DropAfterAt(POINT client) {
  TreeElement hit = m_ctrl->HitTest(client.x, client.y, 0);
  if (hit) {
    RECT r{};
    m_ctrl->GetItemRect(hit, &r, 0);
    const RECT list = m_ctrl->GetListArea();
    // The rectangle is relative to the list area and the point to the control, so list.left is
    // added. With list.left 10 and a cell from 200 to 360 the middle is 290: x 289 drops before
    // the cell, 290 after it.
    const LONG mid = list.left + (r.left + r.right) / 2;
    if (client.x >= mid) return hit;
    return m_ctrl->GetPrevSiblingItem(hit);
  }
  TreeElement last = 0;
  for (TreeElement h = GetFirstItem(); h; h = GetNextItem(h, TE_NEXT)) last = h;
  RECT r{};
  if (last && m_ctrl->GetItemRect(last, &r, 0)) {
    const RECT list = m_ctrl->GetListArea();
    const LONG y = client.y - list.top;
    // Covers the space below the last cell and the rest of its row to the right. Other places that
    // hit no cell fall through to 0.
    if (y >= r.bottom || (y >= r.top && client.x - list.left >= r.right)) return last;
  }
  return 0;
}

// Returns 1 where the grid has dealt with the input itself, such as a press, a double click or the
// Delete key, and 0 otherwise. SinkProc hands this value back to the control.
LRESULT CStoryboardGrid::OnControlNotify(WPARAM code, LPARAM data) {
  HWND control = m_ctrl->GetSafeHwnd();
  const void* p = reinterpret_cast<const void*>(data);
  // Mouse records carry screen points; the grid works in the control's client coordinates.
  auto clientOf = [&](LONG x, LONG y) {
    POINT c{x, y};
    ScreenToClient(control, &c);
    return c;
  };
  switch (code) {
    case JXTLCN_DRAWBACKGROUND: {
      if (!p) return 0;
      const JXTLDrawRecord* note = static_cast<const JXTLDrawRecord*>(p);
      TreeElementEvent e;
      e.dc = note->hdc;
      e.area = note->rc;
      e.state = (note->flags & JXTLDF_PRESSED) ? TEP_PRESSED : 0;
      Send(TEV_PAINT_BACKGROUND, &e);
      if (m_dropMark >= 0) {
        // The insertion mark of a file dragged over the grid.
        TreeElement after = static_cast<TreeElement>(m_dropMark);
        TreeElement before = after ? m_ctrl->GetNextSiblingItem(after) : GetFirstItem();
        RECT r{};
        const RECT list = m_ctrl->GetListArea();
        LONG x = -1, top = 0, bottom = 0;
        // The mark stands at the left edge of the cell that would follow the drop, or at the right
        // edge of the last cell if none follows. In an empty grid x stays -1 and nothing is drawn.
        if (before && m_ctrl->GetItemRect(before, &r, 0)) x = r.left;
        else if (after && m_ctrl->GetItemRect(after, &r, 0)) x = r.right;
        if (x >= 0) {
          top = r.top + list.top;
          bottom = r.bottom + list.top;
          RECT mark{list.left + x - 2, top, list.left + x + 1, bottom};
          HBRUSH b = CreateSolidBrush(RGB(255, 255, 255));
          FillRect(note->hdc, &mark, b);
          DeleteObject(b);
        }
      }
      return 0;
    }
    case JXTLCN_DRAWITEM: {
      if (!p) return 0;
      const JXTLDrawRecord* note = static_cast<const JXTLDrawRecord*>(p);
      TreeElementEvent e;
      e.dc = note->hdc;
      e.item = note->item;
      e.state = ((note->flags & JXTLDF_SELECTED) ? TEP_SELECTED : 0) | TEP_OWNER_PAINTS;
      Send(TEV_PAINT_ITEM, &e);
      return 0;
    }
    case JXTLCN_SELCHANGE: {
      TreeElementEvent e;
      e.item = m_ctrl->GetFirstSelectedItem();
      e.count = GetSelectedCount();
      Send(TEV_SELECTION, &e);
      return 0;
    }
    case JXTLCN_SCROLLED: {
      TreeElementEvent e;
      e.item = m_ctrl->GetFirstVisibleItem();
      Send(TEV_SCROLLED, &e);
      return 0;
    }
    case JXTLCN_BUTTONDOWN: {
      if (!p) return 0;
      const JXTLMouseRecord* note = static_cast<const JXTLMouseRecord*>(p);
      const POINT at = clientOf(note->x, note->y);
      const TreeElement hit = m_ctrl->HitTest(at.x, at.y, 0);
      m_pressed = true;
      m_dragging = false;
      m_pressItem = hit;
      m_pressAt = at;
      m_pendingSingle = 0;
      // A press beside the cells leaves the selection as it is.
      if (!hit) return 1;
      // Compared with the selection after the press, so that the owner hears of it only when it
      // has changed.
      const std::vector<TreeElement> before = SelectedItems();
      const bool selected = (m_ctrl->GetItemState(hit) & TES_SELECTED) != 0;
      if (note->keys & MK_CONTROL) {
        m_ctrl->SetItemState(hit, selected ? 0 : TES_SELECTED, selected ? TES_SELECTED : 0);
        m_anchor = hit;
      } else if ((note->keys & MK_SHIFT) && m_anchor) {
        // The anchor stays where it is, so the next Shift click spans from the same cell again.
        // Without an anchor a Shift press is treated like a plain one.
        SelectRange(m_anchor, hit);
      } else if (selected) {
        // A press on a selected cell keeps the selection for a drag; a plain
        // click selects the cell alone on release.
        m_pendingSingle = hit;
      } else {
        SelectOnly(hit);
        m_anchor = hit;
      }
      if (SelectedItems() != before) {
        TreeElementEvent e;
        e.item = hit;
        e.count = GetSelectedCount();
        Send(TEV_SELECTION, &e);
      }
      return 1;
    }
    case JXTLCN_DRAGMOVE: {
      if (!m_pressed || !m_pressItem || !p) return 0;
      const JXTLDragRecord* note = static_cast<const JXTLDragRecord*>(p);
      const POINT at = clientOf(note->x, note->y);
      // The distance must be exceeded: 4 pixels are still a click, 5 start the drag. A Ctrl press
      // may just have unselected the pressed cell, and then no drag begins.
      if (!m_dragging &&
          (std::abs(at.x - m_pressAt.x) > kDragDistance || std::abs(at.y - m_pressAt.y) > kDragDistance)) {
        // Only selected cells move.
        if (!(m_ctrl->GetItemState(m_pressItem) & TES_SELECTED)) return 0;
        m_dragging = true;
        // Otherwise the release after the drag would reduce the selection to the pressed cell.
        m_pendingSingle = 0;
        TreeElementEvent e;
        e.count = GetSelectedCount();
        Send(TEV_DRAG_START, &e);
      }
      if (m_dragging) DragOverAt(at.x, at.y);
      return 0;
    }
    case JXTLCN_DRAGEND: {
      if (!m_dragging || !p) return 0;
      const JXTLDragRecord* note = static_cast<const JXTLDragRecord*>(p);
      m_dragging = false;
      // The event points into this vector, which works because Send returns only after the owner
      // has handled the drop.
      const std::vector<TreeElement> items = SelectedItems();
      TreeElementEvent e;
      e.count = static_cast<int32_t>(items.size());
      e.items = items.data();
      e.after = DropAfterAt(clientOf(note->x, note->y));
      // Mark and pressed item are reset before the event goes out, since the owner may rearrange
      // the cells while handling it.
      m_dropMark = -1;
      m_pressItem = 0;
      InvalidateRect(control, nullptr, FALSE);
      Send(TEV_DROP, &e);
      return 0;
    }
    case JXTLCN_BUTTONUP: {
      // Comes before the early return, because ControlProc reports no hovering while m_pressed is
      // set.
      m_pressed = false;
      if (!IsWindow(control) || !p) return 0;
      const JXTLMouseRecord* note = static_cast<const JXTLMouseRecord*>(p);
      const POINT at = clientOf(note->x, note->y);
      const TreeElement released = m_ctrl->HitTest(at.x, at.y, 0);
      // Still set only if the press hit a selected cell without Ctrl or Shift taking effect and no
      // drag followed.
      if (m_pendingSingle) {
        const TreeElement single = m_pendingSingle;
        m_pendingSingle = 0;
        const std::vector<TreeElement> before = SelectedItems();
        SelectOnly(single);
        m_anchor = single;
        if (SelectedItems() != before) {
          TreeElementEvent e;
          e.item = single;
          e.count = 1;
          Send(TEV_SELECTION, &e);
        }
      }
      // Sent for each release that gets this far, also beside the cells, where count and item are
      // 0.
      TreeElementEvent e;
      e.count = released ? 1 : 0;
      e.item = released;
      Send(TEV_RELEASE, &e);
      return 0;
    }
    case JXTLCN_CAPTURE:
      // Only a report with zero data ends the press; the drag is then given up without a TEV_DROP.
      if (data) return 0;
      m_pressed = m_dragging = false;
      m_dropMark = -1;
      return 0;
    case JXTLCN_RBUTTONDOWN: {
      if (!p) return 0;
      const JXTLMouseRecord* note = static_cast<const JXTLMouseRecord*>(p);
      const POINT at = clientOf(note->x, note->y);
      const TreeElement hit = m_ctrl->HitTest(at.x, at.y, 0);
      // The right button first selects an unselected cell, so that the context event concerns the
      // cell under the pointer. On a selected cell the whole selection is kept.
      if (hit && !(m_ctrl->GetItemState(hit) & TES_SELECTED)) {
        SelectOnly(hit);
        m_anchor = hit;
        TreeElementEvent s;
        s.item = hit;
        s.count = 1;
        Send(TEV_SELECTION, &s);
      }
      TreeElementEvent e;
      // Beside the cells the count is 0 even while some are selected, which lets the owner tell
      // the two cases apart.
      e.count = hit ? GetSelectedCount() : 0;
      e.pt = POINT{note->x, note->y};
      Send(TEV_CONTEXT, &e);
      return 1;
    }
    case JXTLCN_ACTIVATED: {
      if (!p) return 0;
      const JXTLItemRecord* note = static_cast<const JXTLItemRecord*>(p);
      TreeElementEvent e;
      e.count = note->item && *note->item ? 1 : 0;
      e.pt = POINT{note->x, note->y};
      // This record holds client coordinates, unlike the mouse records, so they are converted; the
      // owner gets screen points in both events.
      ClientToScreen(control, &e.pt);
      Send(TEV_DOUBLE_CLICK, &e);
      return 1;
    }
    case JXTLCN_KEY:
      if (p && static_cast<const JXTLKeyRecord*>(p)->nKey == VK_DELETE) {
        TreeElementEvent e;
        e.count = GetSelectedCount();
        Send(TEV_DELETE_KEY, &e);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

LRESULT CStoryboardGrid::SinkProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kSinkMessage) {
    auto* grid = reinterpret_cast<CStoryboardGrid*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    // The pointer is stored only after the window has been created, so it can still be null here.
    if (grid && grid->m_ctrl) return grid->OnControlNotify(wParam, lParam);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT CStoryboardGrid::ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = Grids().find(hwnd);
  if (it == Grids().end()) return DefWindowProc(hwnd, msg, wParam, lParam);
  CStoryboardGrid* grid = it->second;
  // Copied because the WM_NCDESTROY branch clears the member, while the call at the end still
  // needs the procedure.
  WNDPROC old = grid->m_oldControlProc;
  // Mouse moves without a press are the hover events of the owner.
  if (msg == WM_MOUSEMOVE && !grid->m_pressed) {
    TreeElementEvent e;
    // The words are signed: left of the window 0xFFFF means -1, not 65535.
    e.pt = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(hwnd, &e.pt);
    grid->Send(TEV_MOUSE_MOVE, &e);
  }
  // The last message a window gets. The map entry must go, as Windows may give the same handle to
  // another window later, and the cleared member tells the destructor that there is nothing to
  // restore.
  if (msg == WM_NCDESTROY) {
    Grids().erase(hwnd);
    grid->m_oldControlProc = nullptr;
    SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  }
  return CallWindowProc(old, hwnd, msg, wParam, lParam);
}
