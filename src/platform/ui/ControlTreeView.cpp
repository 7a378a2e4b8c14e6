// The tree view ("SysTreeView32"): items in a tree with texts and values,
// expanded and collapsed, one selected item (the caret), drawn as indented
// rows with plus/minus buttons, scrolled by the window's own bars: rows
// vertically, pixels horizontally where a label runs past the right edge.
// Item handles are checked: a deleted or made-up handle is refused.
#include "platform/ui/CommCtrl.h"
#include "platform/ui/ControlCore.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

namespace jxctl {
namespace tvw {

// TreeViewProc keeps heap-allocated nodes under a hidden root and gives out their addresses as
// item handles, which Lookup accepts only while the node is in the live set. Rows are not stored:
// VisibleList walks the open branches, and painting, hit testing, scrolling and keys index into
// its result, counting from the row of top. Changes to items or view end in Redraw, which fits the
// scroll bars and then invalidates. Expand and Select notify the parent, whose handler may change
// the tree or destroy the window, so both check again before they go on.
constexpr int kTreeIndent = 19;

// The links to parent and children do not own anything: a node is freed by DeleteTree or, at the
// end, by the destructor of TreeState.
struct Node {
  std::string text;
  LPARAM param = 0;
  UINT state = 0;
  int image = 0;
  int selectedImage = 0;
  // The caller's claim, set through TVIF_CHILDREN. Above zero, the row has a button although
  // children is empty, so the parent can insert the items when TVN_ITEMEXPANDING arrives.
  int cChildren = 0;
  int textWidth = -1;  // measured in the control's font; -1 until measured
  Node* parent = nullptr;
  std::vector<Node*> children;
};

struct TreeState : ControlCore {
  // Not shown and not in live. It alone has no parent, so a test for n->parent->parent tells
  // deeper items from top-level ones.
  Node root;
  // Holds the inserted nodes, also those in closed branches; its size is the answer to
  // TVM_GETCOUNT.
  std::unordered_set<Node*> live;
  Node* caret = nullptr;
  // A node and not a row number, so that inserting or deleting rows above it does not move the
  // view. Null while there is no such item.
  Node* top = nullptr;
  int originX = 0;  // horizontal scroll, pixels
  // SetScrollInfo may show or hide a bar, and the WM_SIZE from that would start UpdateScrollInfo
  // again from within itself.
  bool inScrollUpdate = false;
  // Each node is in the set once, whatever its place in the tree, so no recursion is needed. No
  // notifications go out here.
  ~TreeState() {
    for (Node* n : live) delete n;
  }
};

HTREEITEM H(Node* n) { return reinterpret_cast<HTREEITEM>(n); }
DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }

// The handle is compared as a plain pointer value and followed only after it was found. Null and
// TVI_ROOT are not in the set, so callers that accept them test for them first.
Node* Lookup(TreeState* st, HTREEITEM item) {
  Node* n = reinterpret_cast<Node*>(item);
  return st->live.count(n) ? n : nullptr;
}

bool Expanded(const Node* n) { return n->parent == nullptr || (n->state & TVIS_EXPANDED); }

// The visible items in order (children of expanded items).
void Visible(Node* n, std::vector<Node*>& out) {
  // An item goes in before its open children, so its index in out is its row number. A closed item
  // hides everything below it, whatever the state of the items there.
  for (Node* c : n->children) {
    out.push_back(c);
    if (c->state & TVIS_EXPANDED) Visible(c, out);
  }
}

std::vector<Node*> VisibleList(TreeState* st) {
  std::vector<Node*> v;
  Visible(&st->root, v);
  return v;
}

// The walk stops short of the root: a top-level item has depth 0, its child 1.
int Depth(const Node* n) {
  int d = 0;
  for (const Node* p = n->parent; p && p->parent; p = p->parent) ++d;
  return d;
}

// A line height of 13 still gives 16, one of 20 gives 22.
int RowHeight(HWND h, TreeState* st) {
  int lh = ControlLineHeight(h, *st);
  return std::max(lh + 2, 16);
}

// Counts full rows: 100 pixels at 16 each make 6, not the part of a seventh. At least 1, so that
// paging moves even in a window without height.
int PerPage(HWND h, TreeState* st) {
  RECT r;
  GetClientRect(h, &r);
  return std::max(1, static_cast<int>(r.bottom / RowHeight(h, st)));
}

// If top is null or sits in a closed branch, the view counts from row 0.
int TopIndex(TreeState* st, const std::vector<Node*>& v) {
  auto it = std::find(v.begin(), v.end(), st->top);
  return it == v.end() ? 0 : static_cast<int>(it - v.begin());
}

int TextLeft(HWND h, const Node* n);

// Measured once and kept, since TotalWidth asks for each shown row at every scroll update.
// Whatever changes the text or the font has to set textWidth back to -1.
int TextWidth(HWND h, TreeState* st, Node* n) {
  if (n->textWidth < 0) {
    ControlDC dc(h, *st);
    SIZE sz{};
    GetTextExtentPoint32(dc.get(), n->text.c_str(), static_cast<int>(n->text.size()), &sz);
    n->textWidth = sz.cx;
  }
  return n->textWidth;
}

// Goes through live and not the shown rows, because items in closed branches may hold an old width
// too.
void ForgetTextWidths(TreeState* st) {
  for (Node* n : st->live) n->textWidth = -1;
}

// The width of the widest shown row: its indent and its label.
int TotalWidth(HWND h, TreeState* st, const std::vector<Node*>& v) {
  int widest = 0;
  // The 4 matches the label rectangle in Paint, two pixels on each side of the text.
  for (Node* n : v) widest = std::max(widest, TextLeft(h, n) + TextWidth(h, st, n) + 4);
  return widest;
}

// The standard bars' information. Showing or hiding one bar changes the
// room left for the other, so the sizes are taken again until they hold.
void UpdateScrollInfo(HWND h, TreeState* st) {
  if (st->inScrollUpdate) return;
  st->inScrollUpdate = true;
  auto v = VisibleList(st);
  const int total = TotalWidth(h, st, v);
  // The limit of three passes keeps two bars that undo each other from looping for ever.
  for (int pass = 0; pass < 3; ++pass) {
    RECT before;
    GetClientRect(h, &before);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    // nMax is the last row, not the count: 20 rows with 6 to a page give 0..19, and the thumb
    // stops at 19 - 6 + 1 = 14. Windows hides a bar whose page covers its range.
    si.nMax = std::max(0, static_cast<int>(v.size()) - 1);
    si.nPage = static_cast<UINT>(PerPage(h, st));
    si.nPos = TopIndex(st, v);
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    // Read again because the call above may have changed the width. originX is then pulled back if
    // the window grew or the texts got shorter.
    RECT client;
    GetClientRect(h, &client);
    st->originX = std::clamp(st->originX, 0, std::max<int>(0, total - client.right));
    si.nMax = std::max(0, total - 1);
    si.nPage = static_cast<UINT>(std::max<LONG>(0, client.right));
    si.nPos = st->originX;
    SetScrollInfo(h, SB_HORZ, &si, TRUE);
    RECT after;
    GetClientRect(h, &after);
    if (after.right == before.right && after.bottom == before.bottom) break;
  }
  st->inScrollUpdate = false;
}

void Redraw(HWND h) {
  // The bars come first, since fitting them can change originX, which the next paint uses.
  if (TreeState* st = StateOf<TreeState>(h)) UpdateScrollInfo(h, st);
  InvalidateRect(h, nullptr, TRUE);
}

// The first shown row, kept so that the last page is full.
void SetTopIndex(HWND h, TreeState* st, int index) {
  auto v = VisibleList(st);
  if (v.empty()) return;
  // With 20 rows and 6 to a page the index stops at 14; if the rows fit in one page it is 0.
  index = std::clamp(index, 0, std::max(0, static_cast<int>(v.size()) - PerPage(h, st)));
  st->top = v[static_cast<size_t>(index)];
  Redraw(h);
}

void SetOriginX(HWND h, TreeState* st, int x) {
  RECT client;
  GetClientRect(h, &client);
  st->originX = std::clamp(x, 0, std::max<int>(0, TotalWidth(h, st, VisibleList(st)) - client.right));
  Redraw(h);
}

void FillItem(TVITEM* it, Node* n, UINT mask) {
  // For a null node just the mask and a null handle are written. The caller's structure has to be
  // zeroed beforehand, as NotifyTree does.
  it->mask = mask;
  it->hItem = H(n);
  if (!n) return;
  it->state = n->state;
  it->stateMask = 0xFFFF;
  it->lParam = n->param;
  it->iImage = n->image;
  it->iSelectedImage = n->selectedImage;
}

// The parent's answer is the result, and the callers take nonzero as a refusal for the
// notifications sent before a change. Without a parent the answer is 0, so nothing is refused. The
// mask leaves out the text.
LRESULT NotifyTree(HWND h, UINT code, UINT action, Node* oldItem, Node* newItem, POINT at = POINT{0, 0}) {
  NMTREEVIEW nm{};
  nm.hdr.hwndFrom = h;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  nm.hdr.code = code;
  nm.action = action;
  FillItem(&nm.itemOld, oldItem, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
  FillItem(&nm.itemNew, newItem, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
  nm.ptDrag = at;
  HWND parent = GetParent(h);
  return parent ? SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) : 0;
}

void EnsureVisible(HWND h, TreeState* st, Node* n);

bool Expand(HWND h, TreeState* st, Node* n, UINT how) {
  // The action is in the low two bits: TVE_COLLAPSE 1, TVE_EXPAND 2, TVE_TOGGLE 3. Other flags lie
  // above them.
  UINT code = how & 3;
  bool open = (n->state & TVIS_EXPANDED) != 0;
  bool want = code == TVE_TOGGLE ? !open : code == TVE_EXPAND;
  if (code == 0 || want == open) return code != 0 && !(how & TVE_COLLAPSERESET);
  // Passes an item that has just a claimed cChildren, because its children may be inserted during
  // the notification that follows.
  if (n->children.empty() && n->cChildren == 0) return false;
  if (NotifyTree(h, TVN_ITEMEXPANDING, want ? TVE_EXPAND : TVE_COLLAPSE, nullptr, n)) return false;
  // The handler may have destroyed the window or deleted this very item; st and n are used further
  // only if both still exist.
  if (!IsWindow(h) || !st->live.count(n)) return false;
  if (want) {
    n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  } else {
    n->state &= ~TVIS_EXPANDED;
    // A selection hidden by the collapse moves up to the collapsed item.
    for (Node* p = st->caret ? st->caret->parent : nullptr; p; p = p->parent)
      if (p == n) {
        // Sent as a message, so the parent gets the usual selection notifications. Select opens
        // the parents of n but not n itself, so the branch just closed stays closed.
        SendMessage(h, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(H(n)));
        break;
      }
    auto v = VisibleList(st);
    // The top row vanished with the branch. Without a new one TopIndex would fall back to 0 and
    // the view would jump to the start.
    if (std::find(v.begin(), v.end(), st->top) == v.end()) st->top = n;
  }
  Redraw(h);
  NotifyTree(h, TVN_ITEMEXPANDED, want ? TVE_EXPAND : TVE_COLLAPSE, nullptr, n);
  return true;
}

void EnsureVisible(HWND h, TreeState* st, Node* n) {
  // Collected from the item upward and then opened in reverse, outermost first. Each step goes
  // through Expand, so the parent is notified and can refuse.
  std::vector<Node*> chain;
  for (Node* p = n->parent; p && p->parent; p = p->parent) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (!((*it)->state & TVIS_EXPANDED)) Expand(h, st, *it, TVE_EXPAND);
  auto v = VisibleList(st);
  int i = static_cast<int>(std::find(v.begin(), v.end(), n) - v.begin());
  // After a refused expansion the item has no row, find returns the end, and there is nothing to
  // scroll to.
  if (i >= static_cast<int>(v.size())) return;
  // Scrolls no further than needed: with top 0 and 6 rows to a page, row 9 makes row 9 - 6 + 1 = 4
  // the top and is itself the last full row. An item above the view becomes the top row.
  int top = TopIndex(st, v), per = PerPage(h, st);
  if (i < top) st->top = v[static_cast<size_t>(i)];
  else if (i >= top + per) st->top = v[static_cast<size_t>(i - per + 1)];
  else if (!st->top) st->top = v.front();
  Redraw(h);
}

bool Select(HWND h, TreeState* st, Node* n, UINT action) {
  // Choosing the caret again notifies nobody, but an item scrolled out of sight comes back into
  // view. Null for both is a success too.
  if (n == st->caret) {
    if (n) EnsureVisible(h, st, n);
    return true;
  }
  Node* old = st->caret;
  if (NotifyTree(h, TVN_SELCHANGING, action, old, n)) return false;
  // The handler of TVN_SELCHANGING may have deleted n, old or the window. A lost n ends the
  // change; old is checked where it is used below.
  if (!IsWindow(h) || (n && !st->live.count(n))) return false;
  if (old && st->live.count(old)) old->state &= ~TVIS_SELECTED;
  st->caret = n;
  if (n) {
    n->state |= TVIS_SELECTED;
    EnsureVisible(h, st, n);
  }
  Redraw(h);
  // Sent when the caret and both states are final. An old item deleted in the meantime is reported
  // as null, not as a dead pointer.
  NotifyTree(h, TVN_SELCHANGED, action, old && st->live.count(old) ? old : nullptr, n);
  return true;
}

// Children go before their parent, the last one first, so a node has none left when it is freed.
// Given the root, this empties the tree.
void DeleteTree(HWND h, TreeState* st, Node* n) {
  while (!n->children.empty()) DeleteTree(h, st, n->children.back());
  if (!n->parent) return;  // the root stays
  // Sent while the node is still complete and its handle valid, so the parent can read lParam and
  // release what belongs to it.
  NotifyTree(h, TVN_DELETEITEM, 0, n, nullptr);
  auto& sib = n->parent->children;
  sib.erase(std::remove(sib.begin(), sib.end(), n), sib.end());
  // The selection does not move to a neighbour, and no TVN_SELCHANGED goes out. A new top row is
  // chosen by TVM_DELETEITEM after the whole deletion.
  if (st->caret == n) st->caret = nullptr;
  if (st->top == n) st->top = nullptr;
  st->live.erase(n);
  delete n;
}

// Counted from the left end of the content, so callers subtract originX for window coordinates.
// Depth 2 gives 2 * 19 + 2 = 40, or 59 with TVS_LINESATROOT, which adds a column for the top-level
// buttons.
int TextLeft(HWND h, const Node* n) {
  bool rootLines = (StyleOf(h) & (TVS_LINESATROOT)) != 0;
  return (Depth(n) + (rootLines ? 1 : 0)) * kTreeIndent + 2;
}

bool HasNextSibling(const Node* n) {
  return n->parent && !n->parent->children.empty() && n->parent->children.back() != n;
}

// Dotted, every other pixel, as the tree's lines are.
void DottedLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  if (x0 == x1) {
    // Starts at an even pixel, 16 for a y0 of 15, so that pieces drawn row by row join into one
    // regular pattern. The end pixel is left out.
    for (int y = y0 + ((y0 & 1) ? 1 : 0); y < y1; y += 2) SetPixelV(dc, x0, y, colour);
  } else {
    for (int x = x0 + ((x0 & 1) ? 1 : 0); x < x1; x += 2) SetPixelV(dc, x, y0, colour);
  }
}

// The lines of a row (with TVS_HASLINES): from its button's column to its
// label, up to the item above it, down to its next sibling, and through the
// row for every ancestor that has a sibling further down.
void PaintRowLines(HWND h, HDC dc, TreeState* st, const Node* n, int y, int rh, bool rootLines) {
  const COLORREF colour = GetSysColor(COLOR_GRAYTEXT);
  // The centre of the button box Paint draws: with the text column at 21, the box starts at 21 -
  // 19 + 5 = 7 and the line runs at 11. A change to the box there has to be made here too.
  auto column = [&](const Node* m) { return TextLeft(h, m) - kTreeIndent + (kTreeIndent - 9) / 2 + 4 - st->originX; };
  // Without TVS_LINESATROOT a top-level item has no column at its left to draw in.
  auto lined = [&](const Node* m) { return rootLines || Depth(m) > 0; };
  const int middle = y + rh / 2;
  if (lined(n)) {
    const int cx = column(n);
    DottedLine(dc, cx, middle, TextLeft(h, n) - st->originX, middle, colour);
    const bool first = n->parent->children.front() == n;
    // The first top-level item has nothing above it, so its line starts at the middle; a first
    // child starts at the row's top to meet its parent. The last sibling ends at the middle, which
    // makes the corner.
    DottedLine(dc, cx, first && !n->parent->parent ? middle : y, cx, HasNextSibling(n) ? y + rh : middle + 1, colour);
  }
  for (const Node* a = n->parent; a && a->parent; a = a->parent)
    if (lined(a) && HasNextSibling(a)) DottedLine(dc, column(a), y, column(a), y + rh, colour);
}

void Paint(HWND h, TreeState* st) {
  ControlPaint paint(h, *st);
  if (!paint) return;
  HDC dc = paint.dc();
  RECT client;
  GetClientRect(h, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  auto v = VisibleList(st);
  int rh = RowHeight(h, st);
  bool buttons = (StyleOf(h) & TVS_HASBUTTONS) != 0;
  bool rootButtons = (StyleOf(h) & TVS_LINESATROOT) != 0;
  const bool lines = (StyleOf(h) & TVS_HASLINES) != 0;
  for (int i = TopIndex(st, v), row = 0; i < static_cast<int>(v.size()); ++i, ++row) {
    int y = row * rh;
    // A row that is cut off at the bottom is still painted; the first one wholly below ends the
    // loop.
    if (y >= client.bottom) break;
    Node* n = v[static_cast<size_t>(i)];
    int x = TextLeft(h, n) - st->originX;
    bool hasKids = !n->children.empty() || n->cChildren > 0;
    if (lines) PaintRowLines(h, dc, st, n, y, rh, rootButtons);
    if (buttons && hasKids && (rootButtons || Depth(n) > 0)) {
      int bx = x - kTreeIndent + (kTreeIndent - 9) / 2, by = y + (rh - 9) / 2;
      RECT box{bx, by, bx + 9, by + 9};
      // Filled first, so the dotted lines already drawn do not show through the button.
      FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
      FrameRect(dc, &box, GetSysColorBrush(COLOR_GRAYTEXT));
      HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
      HGDIOBJ old = SelectObject(dc, pen);
      MoveToEx(dc, bx + 2, by + 4, nullptr);
      // LineTo leaves out its end point: bx + 2 to bx + 7 draws five pixels, centred in the box of
      // nine. The upright stroke below turns the minus into a plus for a closed item.
      LineTo(dc, bx + 7, by + 4);
      if (!(n->state & TVIS_EXPANDED)) {
        MoveToEx(dc, bx + 4, by + 2, nullptr);
        LineTo(dc, bx + 4, by + 7);
      }
      // A pen still selected into a DC cannot be deleted, so the old one goes back first.
      SelectObject(dc, old);
      DeleteObject(pen);
    }
    RECT label{x, y, x + TextWidth(h, st, n) + 4, y + rh};
    // Without the focus the selection shows just with TVS_SHOWSELALWAYS, and then in the button
    // colour with normal text.
    bool sel = (n->state & TVIS_SELECTED) && (st->focused || (StyleOf(h) & TVS_SHOWSELALWAYS));
    if (sel) FillRect(dc, &label, GetSysColorBrush(st->focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(sel && st->focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    TextOut(dc, x + 2, y + (rh - LineHeightOf(dc)) / 2, n->text.c_str(), static_cast<int>(n->text.size()));
    if (st->focused && n == st->caret) DrawFocusRect(dc, &label);
  }
}

Node* RowNode(HWND h, TreeState* st, POINT p, bool* onButton) {
  auto v = VisibleList(st);
  int i = TopIndex(st, v) + p.y / RowHeight(h, st);
  // Division rounds toward zero, so a y of -5 would land on the top row; hence the separate test
  // for p.y < 0.
  if (p.y < 0 || i >= static_cast<int>(v.size())) return nullptr;
  Node* n = v[static_cast<size_t>(i)];
  int x = TextLeft(h, n) - st->originX;
  // The button area is the whole 19-pixel column left of the label, wider than the box drawn in
  // it.
  if (onButton) *onButton = p.x < x && p.x >= x - kTreeIndent;
  return n;
}

}  // namespace tvw

LRESULT TreeViewProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace tvw;
  TreeState* st = StateOf<TreeState>(h);
  if (ControlStateLife(h, msg, st)) return DefWindowProc(h, msg, wParam, lParam);
  // The widths belong to the old font. They have to be gone before UpdateScrollInfo below measures
  // the rows in the new one.
  if (msg == WM_SETFONT) ForgetTextWidths(st);
  if (LRESULT r; ControlCoreMessage(h, *st, msg, wParam, lParam, &r)) {
    if (msg == WM_SETFONT) UpdateScrollInfo(h, st);
    return r;
  }
  switch (msg) {
    case WM_DESTROY:
      // Done here and not left to the destructor, so that the parent gets TVN_DELETEITEM for the
      // items while the window still exists.
      DeleteTree(h, st, &st->root);
      return 0;
    case WM_SIZE:
      UpdateScrollInfo(h, st);
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: {
      // Only the window's own bars move the view.
      if (lParam) return 0;
      const bool vert = msg == WM_VSCROLL;
      RECT client;
      GetClientRect(h, &client);
      auto v = VisibleList(st);
      int pos = vert ? TopIndex(st, v) : st->originX;
      const int line = vert ? 1 : 10;
      const int page = vert ? PerPage(h, st) : std::max<int>(1, client.right);
      // Lies past the last useful position. SetTopIndex and SetOriginX clamp what they get, so the
      // cases below need no bounds.
      const int last = vert ? static_cast<int>(v.size()) : TotalWidth(h, st, v);
      switch (LOWORD(wParam)) {
        case SB_LINEUP: pos -= line; break;
        case SB_LINEDOWN: pos += line; break;
        case SB_PAGEUP: pos -= page; break;
        case SB_PAGEDOWN: pos += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: pos = static_cast<short>(HIWORD(wParam)); break;
        case SB_TOP: pos = 0; break;
        case SB_BOTTOM: pos = last; break;
        default: return 0;
      }
      if (vert) SetTopIndex(h, st, pos);
      else SetOriginX(h, st, pos);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // Three rows a notch, as the lists scroll.
      const int rows = -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
      // A delta of 120, the wheel turned away from the user, gives -3 and moves the view toward
      // the first row.
      SetTopIndex(h, st, TopIndex(st, VisibleList(st)) + rows);
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
      Paint(h, st);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      bool focused = TakeFocusMessage(*st, msg);
      // The colours of the selection and the focus rectangle depend on the focus, so both kinds of
      // change repaint.
      Redraw(h);
      NotifyCode(h, focused ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!TakeFocusOnClick(h)) return 0;
      POINT p = ClientPoint(lParam);
      bool onButton = false;
      Node* n = RowNode(h, st, p, &onButton);
      // A press in the button column toggles the branch and leaves the selection alone. A double
      // click toggles anywhere in the row; its first press has already selected the item.
      if (n && (onButton || msg == WM_LBUTTONDBLCLK)) {
        Expand(h, st, n, TVE_TOGGLE);
      } else if (n) {
        Select(h, st, n, TVC_BYMOUSE);
      }
      if (IsWindow(h)) NotifyCode(h, msg == WM_LBUTTONDOWN ? NM_CLICK : NM_DBLCLK);
      return 0;
    }
    case WM_KEYDOWN: {
      auto v = VisibleList(st);
      if (v.empty()) return 0;
      Node* cur = st->caret;
      // Without a caret i is -1, and Down goes to row 0; Up falls back to the first row as well.
      int i = cur ? static_cast<int>(std::find(v.begin(), v.end(), cur) - v.begin()) : -1;
      Node* to = nullptr;
      switch (wParam) {
        case VK_UP: to = i > 0 ? v[static_cast<size_t>(i - 1)] : v.front(); break;
        case VK_DOWN: to = i + 1 < static_cast<int>(v.size()) ? v[static_cast<size_t>(i + 1)] : v.back(); break;
        case VK_HOME: to = v.front(); break;
        case VK_END: to = v.back(); break;
        case VK_RIGHT:
          if (!cur) break;
          // The first press opens the item and the next one goes to its first child. An item with
          // just a claimed cChildren is opened too, so the parent can fill it.
          if (!(cur->state & TVIS_EXPANDED) && (!cur->children.empty() || cur->cChildren > 0)) Expand(h, st, cur, TVE_EXPAND);
          else if (!cur->children.empty()) to = cur->children.front();
          break;
        case VK_LEFT:
          if (!cur) break;
          // An open item closes first; a closed one passes the selection to its parent. A
          // top-level item stays, as its parent is the hidden root.
          if (cur->state & TVIS_EXPANDED) Expand(h, st, cur, TVE_COLLAPSE);
          else if (cur->parent && cur->parent->parent) to = cur->parent;
          break;
        default: break;
      }
      if (to) Select(h, st, to, TVC_BYKEYBOARD);
      return 0;
    }

    case TVM_INSERTITEM: {
      auto* ins = reinterpret_cast<const TVINSERTSTRUCT*>(lParam);
      if (!ins) return 0;
      // Null and TVI_ROOT both mean the top level; any other handle that is not live makes the
      // insertion fail with 0.
      Node* parent = (!ins->hParent || ins->hParent == TVI_ROOT) ? &st->root : Lookup(st, ins->hParent);
      if (!parent) return 0;
      auto n = std::make_unique<Node>();
      const TVITEM& it = ins->item;
      if ((it.mask & TVIF_TEXT) && it.pszText) n->text = it.pszText;
      if (it.mask & TVIF_PARAM) n->param = it.lParam;
      if (it.mask & TVIF_IMAGE) n->image = it.iImage;
      if (it.mask & TVIF_SELECTEDIMAGE) n->selectedImage = it.iSelectedImage;
      if (it.mask & TVIF_CHILDREN) n->cChildren = it.cChildren;
      // TVIS_SELECTED is removed because the bit has to go with the caret: set here, it would
      // paint a second selected row.
      if (it.mask & TVIF_STATE) n->state = it.state & it.stateMask & ~TVIS_SELECTED;
      n->parent = parent;
      auto& sib = parent->children;
      // Appending is the default. It also applies if hInsertAfter is unknown or has another
      // parent, since the search among these siblings then finds nothing.
      size_t at = sib.size();
      HTREEITEM after = ins->hInsertAfter;
      if (after == TVI_FIRST) {
        at = 0;
      } else if (after == TVI_SORT) {
        // Walks past equal texts too, so they keep the order of insertion. The result is sorted
        // only if the siblings already were.
        at = 0;
        while (at < sib.size() && CompareNoCase(sib[at]->text, n->text) <= 0) ++at;
      } else if (after && after != TVI_LAST) {
        Node* a = Lookup(st, after);
        auto pos = std::find(sib.begin(), sib.end(), a);
        if (pos != sib.end()) at = static_cast<size_t>(pos - sib.begin()) + 1;
      }
      Node* raw = n.release();
      sib.insert(sib.begin() + static_cast<long>(at), raw);
      st->live.insert(raw);
      if (!st->top) st->top = raw;
      Redraw(h);
      return reinterpret_cast<LRESULT>(H(raw));
    }
    case TVM_DELETEITEM: {
      HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
      // A null item empties the tree just as TVI_ROOT does.
      if (!item || item == TVI_ROOT) {
        DeleteTree(h, st, &st->root);
      } else {
        Node* n = Lookup(st, item);
        if (!n) return FALSE;
        DeleteTree(h, st, n);
      }
      // The deletion notifications may have led to the window's end, so st is used again only if
      // the window is still there.
      if (IsWindow(h)) {
        auto v = VisibleList(st);
        // If the top row was among the deleted items, the view starts again at the first row.
        if (!st->top && !v.empty()) st->top = v.front();
        Redraw(h);
      }
      return TRUE;
    }
    case TVM_EXPAND: {
      Node* n = Lookup(st, reinterpret_cast<HTREEITEM>(lParam));
      if (!n) return FALSE;
      return Expand(h, st, n, static_cast<UINT>(wParam)) ? TRUE : FALSE;
    }
    case TVM_GETNEXTITEM: {
      HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
      // An unknown item is not refused here, because relations such as TVGN_ROOT and TVGN_CARET do
      // not use it. TVI_ROOT stands for the hidden root, whose first child can then be asked for.
      Node* n = (item == TVI_ROOT) ? &st->root : Lookup(st, item);
      auto v = VisibleList(st);
      auto sibling = [&](Node* x, int d) -> Node* {
        if (!x || !x->parent) return nullptr;
        auto& s = x->parent->children;
        // Signed, so that the step before the first sibling gives -1 and fails the test below; an
        // unsigned index would wrap round.
        long i = static_cast<long>(std::find(s.begin(), s.end(), x) - s.begin()) + d;
        return i >= 0 && i < static_cast<long>(s.size()) ? s[static_cast<size_t>(i)] : nullptr;
      };
      auto visibleStep = [&](Node* x, int d) -> Node* {
        // Works on rows of open branches, whether or not they are scrolled into the window. An
        // item in a closed branch has no row and gives null.
        auto it = std::find(v.begin(), v.end(), x);
        if (it == v.end()) return nullptr;
        long i = static_cast<long>(it - v.begin()) + d;
        return i >= 0 && i < static_cast<long>(v.size()) ? v[static_cast<size_t>(i)] : nullptr;
      };
      Node* r = nullptr;
      switch (wParam & 0xFF) {
        case TVGN_ROOT: r = st->root.children.empty() ? nullptr : st->root.children.front(); break;
        case TVGN_CHILD: {
          // No item at all means the top level, while a handle that is not live leaves n null and
          // gives no child.
          Node* p = item ? n : &st->root;
          r = p && !p->children.empty() ? p->children.front() : nullptr;
          break;
        }
        case TVGN_NEXT: r = sibling(n, 1); break;
        case TVGN_PREVIOUS: r = sibling(n, -1); break;
        // A top-level item reports no parent, so the hidden root's address is not given out.
        case TVGN_PARENT: r = n && n->parent && n->parent->parent ? n->parent : nullptr; break;
        case TVGN_CARET: r = st->caret; break;
        case TVGN_FIRSTVISIBLE: r = v.empty() ? nullptr : v[static_cast<size_t>(TopIndex(st, v))]; break;
        case TVGN_NEXTVISIBLE: r = visibleStep(n, 1); break;
        case TVGN_PREVIOUSVISIBLE: r = visibleStep(n, -1); break;
        case TVGN_LASTVISIBLE: r = v.empty() ? nullptr : v.back(); break;
        default: break;
      }
      return reinterpret_cast<LRESULT>(H(r));
    }
    case TVM_SELECTITEM: {
      HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
      Node* n = item ? Lookup(st, item) : nullptr;
      // A null item goes on and clears the selection with TVGN_CARET; only a handle that is not
      // live is refused.
      if (item && !n) return FALSE;
      if ((wParam & 0xFF) == TVGN_CARET) return Select(h, st, n, TVC_UNKNOWN) ? TRUE : FALSE;
      if ((wParam & 0xFF) == TVGN_FIRSTVISIBLE && n) {
        // Opens the parents first, since an item without a row cannot be the top one.
        EnsureVisible(h, st, n);
        st->top = n;
        Redraw(h);
        return TRUE;
      }
      return (wParam & 0xFF) == TVGN_DROPHILITE;
    }
    case TVM_GETITEM:
    case TVM_SETITEM: {
      auto* it = reinterpret_cast<TVITEM*>(lParam);
      Node* n = it ? Lookup(st, it->hItem) : nullptr;
      if (!n) return FALSE;
      // The cached width belongs to the old text; Redraw at the end measures the new one.
      if (msg == TVM_SETITEM && (it->mask & TVIF_TEXT) && it->pszText) n->textWidth = -1;
      if (msg == TVM_GETITEM) {
        if (it->mask & TVIF_TEXT) CopyTextOut(n->text, it->pszText, it->cchTextMax);
        if (it->mask & TVIF_PARAM) it->lParam = n->param;
        // A stateMask of 0 is read as a request for the low 16 bits.
        if (it->mask & TVIF_STATE) it->state = n->state & (it->stateMask ? it->stateMask : 0xFFFFu);
        if (it->mask & TVIF_IMAGE) it->iImage = n->image;
        if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = n->selectedImage;
        // Real children win over the caller's claim and are reported as 1, however many there are.
        if (it->mask & TVIF_CHILDREN) it->cChildren = n->children.empty() ? n->cChildren : 1;
      } else {
        if ((it->mask & TVIF_TEXT) && it->pszText) n->text = it->pszText;
        if (it->mask & TVIF_PARAM) n->param = it->lParam;
        if (it->mask & TVIF_IMAGE) n->image = it->iImage;
        if (it->mask & TVIF_SELECTEDIMAGE) n->selectedImage = it->iSelectedImage;
        if (it->mask & TVIF_CHILDREN) n->cChildren = it->cChildren;
        if (it->mask & TVIF_STATE) {
          UINT mask = it->stateMask & ~TVIS_SELECTED;  // the selection moves only by selecting
          n->state = (n->state & ~mask) | (it->state & mask);
        }
        Redraw(h);
      }
      return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
      Node* n = Lookup(st, reinterpret_cast<HTREEITEM>(lParam));
      if (!n) return FALSE;
      EnsureVisible(h, st, n);
      return TRUE;
    }
    case TVM_GETCOUNT:
      return static_cast<LRESULT>(st->live.size());
    case TVM_GETVISIBLECOUNT:
      return PerPage(h, st);
    case TVM_GETINDENT:
      return kTreeIndent;
    case TVM_GETITEMHEIGHT:
      return RowHeight(h, st);
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return FALSE;
      HTREEITEM item;
      // The caller passes the item handle in the first bytes of the RECT that takes the result. It
      // has to be read before *r is written, and memcpy does so without treating the RECT as
      // another type.
      std::memcpy(&item, r, sizeof item);
      Node* n = Lookup(st, item);
      if (!n) return FALSE;
      auto v = VisibleList(st);
      auto pos = std::find(v.begin(), v.end(), n);
      if (pos == v.end()) return FALSE;
      // Counted from the top row, so an item above the view gets a negative position: row 2 with
      // top 5 at 16 pixels starts at -48. TRUE thus means the item has a row, not that the row is
      // in the window.
      int row = static_cast<int>(pos - v.begin()) - TopIndex(st, v);
      int rh = RowHeight(h, st);
      RECT client;
      GetClientRect(h, &client);
      // Nonzero asks for the label alone, the same rectangle Paint fills for a selection; zero for
      // the row across the window.
      if (wParam) {
        int x = TextLeft(h, n) - st->originX;
        *r = RECT{x, row * rh, x + TextWidth(h, st, n) + 4, (row + 1) * rh};
      } else {
        *r = RECT{0, row * rh, client.right, (row + 1) * rh};
      }
      return TRUE;
    }
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (!info) return 0;
      bool onButton = false;
      Node* n = RowNode(h, st, info->pt, &onButton);
      info->hItem = H(n);
      // Any point of a row outside the button column counts as the label, also to the right of the
      // text.
      info->flags = !n ? TVHT_NOWHERE : onButton ? TVHT_ONITEMBUTTON : TVHT_ONITEMLABEL;
      return reinterpret_cast<LRESULT>(H(n));
    }
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace jxctl
