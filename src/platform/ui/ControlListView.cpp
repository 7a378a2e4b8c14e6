// The list view ("SysListView32") in report mode: columns shown by a header
// control child at the top, rows of texts with sub-item texts, selection and
// focus states, and the WM_NOTIFY notifications of item changes. Other view
// modes show the same rows without sub-items. Rows are drawn by the control,
// by its parent through NM_CUSTOMDRAW colours, or wholly by the parent
// (LVS_OWNERDRAWFIXED, one WM_DRAWITEM per visible row). The window keeps its
// standard scroll bars' information: rows vertically, pixels horizontally.
// With LVS_EX_CHECKBOXES each row shows a check box before its label: the
// state image 1 (unchecked) or 2 (checked), turned by a click on the box or
// the space key on the focused row, each turn heard as LVN_ITEMCHANGED.
#include "platform/gdi/ControlFaces.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/ControlCore.h"
#include "platform/ui/HeaderControl.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace jxctl {
namespace lvw {

// The defaults stand for whatever the caller's LVCOLUMN mask leaves out.
struct Column {
  int fmt = LVCFMT_LEFT;
  int cx = 50;
  std::string text;
};

// texts[0] exists in every row: LVM_INSERTITEM adds it and column changes never remove it, so
// other code reads it without a test. Sub-item texts may be fewer than the columns, and a missing
// one reads as empty.
struct Row {
  std::vector<std::string> texts;  // [0] the item, then sub-items
  // Holds the LVIS_ bits, among them the check mark as a state image number in bits 12 to 15.
  UINT state = 0;
  LPARAM param = 0;
  // Kept for the caller and given back by LVM_GETITEM, but not drawn.
  int image = 0;
};

struct ListViewState : ControlCore {
  std::vector<Column> columns;
  std::vector<Row> rows;
  int top = 0;
  int originX = 0;  // horizontal scroll, pixels
  DWORD exStyle = 0;
  HWND header = nullptr;
  // Set while the bars are being told. SetScrollInfo may resize the client area and send WM_SIZE,
  // which calls UpdateScrollInfo again.
  bool inScrollUpdate = false;
  std::vector<int> order;  // display position -> column, empty: column order
  HWND editor = nullptr;   // the label edit while one is open
  // Also names the row waiting for kEditLabelTimer before an editor exists.
  int editItem = -1;
  // The edit control's own procedure, to which LabelEditProc passes messages. It stays set after
  // an edit ends, because the closing editor still needs it.
  WNDPROC editSuper = nullptr;
};

// Timer of a second click on the focused item, which opens its label for editing.
constexpr UINT_PTR kEditLabelTimer = 0x4C45;

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }
bool Report(HWND h) { return (StyleOf(h) & LVS_TYPEMASK) == LVS_REPORT; }
int Count(ListViewState* st) { return static_cast<int>(st->rows.size()); }

// One pixel of air above and below the line. A line of 13 gives rows of 15 and, through
// HeaderHeight, a header of 19.
int RowHeight(HWND h, ListViewState* st) {
  int lh = ControlLineHeight(h, *st);
  return lh + 2;
}

bool WantsHeader(HWND h) { return Report(h) && !(StyleOf(h) & LVS_NOCOLUMNHEADER); }

// 0 without a header, so rows, hit tests and the label editor can all add it without asking which
// mode is on.
int HeaderHeight(HWND h, ListViewState* st) {
  if (!WantsHeader(h)) return 0;
  return RowHeight(h, st) + 4;
}

int TotalWidth(const ListViewState* st) {
  int w = 0;
  for (const Column& c : st->columns) w += c.cx;
  return w;
}

// An order whose length does not match the columns is ignored, and the columns then show in the
// order of their indices.
std::vector<int> DisplayOrder(const ListViewState* st) {
  if (st->order.size() == st->columns.size()) return st->order;
  std::vector<int> natural(st->columns.size());
  for (size_t i = 0; i < natural.size(); ++i) natural[i] = static_cast<int>(i);
  return natural;
}

// The left edge of column c: the widths of the columns shown before it.
int ColumnX(const ListViewState* st, int c) {
  // For widths 50, 80, 60, an order of {2, 0, 1} and a scroll of 10, column 1 starts at -10 + 60 +
  // 50 = 100.
  int x = -st->originX;
  for (int k : DisplayOrder(st)) {
    if (k == c) break;
    x += st->columns[static_cast<size_t>(k)].cx;
  }
  return x;
}

// The header child follows the horizontal scroll: it starts at -originX and
// reaches the client's right edge.
void LayoutHeader(HWND h, ListViewState* st) {
  if (!st->header || !IsWindow(st->header)) return;
  RECT client;
  GetClientRect(h, &client);
  bool show = WantsHeader(h);
  // The width grows by what the left edge moved out: scrolled by 30 in a client of 200, the header
  // starts at -30 and is 230 wide. A header not wanted is hidden with height 0 and keeps its
  // items.
  SetWindowPos(st->header, nullptr, -st->originX, 0, client.right + st->originX, show ? HeaderHeight(h, st) : 0,
               SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

// May be called at any time: it does nothing when the header exists or the mode is not report.
// Columns that were added earlier are copied into the new header.
void EnsureHeader(HWND h, ListViewState* st) {
  if (st->header && IsWindow(st->header)) return;
  if (!Report(h)) return;
  // Its items are buttons unless the columns do not sort.
  DWORD style = WS_CHILD | (WantsHeader(h) ? WS_VISIBLE : 0) | ((StyleOf(h) & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS);
  st->header = CreateWindowEx(0, WC_HEADER, "", style, 0, 0, 0, 0, h, nullptr, nullptr, nullptr);
  if (!st->header) return;
  if (st->font) SendMessage(st->header, WM_SETFONT, reinterpret_cast<WPARAM>(st->font), FALSE);
  for (size_t i = 0; i < st->columns.size(); ++i) {
    HDITEM hi{};
    hi.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
    hi.cxy = st->columns[i].cx;
    hi.pszText = const_cast<LPSTR>(st->columns[i].text.c_str());
    // The low two bits hold the alignment, and the list view and header flags use the same values
    // for it.
    hi.fmt = (st->columns[i].fmt & 3) | HDF_STRING;
    SendMessage(st->header, HDM_INSERTITEM, i, reinterpret_cast<LPARAM>(&hi));
  }
  LayoutHeader(h, st);
}

// Copies one column's width, title and alignment to the header. The text pointer is into the
// column's own string, so the column must stay in place during the call.
void HeaderSetColumn(ListViewState* st, int i, bool insert) {
  if (!st->header || !IsWindow(st->header)) return;
  const Column& c = st->columns[static_cast<size_t>(i)];
  HDITEM hi{};
  hi.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
  hi.cxy = c.cx;
  hi.pszText = const_cast<LPSTR>(c.text.c_str());
  hi.fmt = (c.fmt & 3) | HDF_STRING;
  SendMessage(st->header, insert ? HDM_INSERTITEM : HDM_SETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&hi));
}

// Whole rows below the header: a client of 200 with a header of 19 and rows of 15 gives 181 / 15 =
// 12. The floor of 1 keeps paging and EnsureVisible working in a window that is too low.
int PerPage(HWND h, ListViewState* st) {
  RECT r;
  GetClientRect(h, &r);
  int n = (r.bottom - HeaderHeight(h, st)) / RowHeight(h, st);
  return n < 1 ? 1 : n;
}

void Redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

// The standard bars' information: rows vertically, pixels horizontally
// (report view only). A bar that comes or goes changes the other's room, so
// both are told again until the client area stays as it is. The view keeps
// within its columns: once they fit, or fit further, it scrolls back.
void UpdateScrollInfo(HWND h, ListViewState* st) {
  if (st->inScrollUpdate) return;
  st->inScrollUpdate = true;
  const int originBefore = st->originX;
  // The bound keeps two bars that take room from each other from going on without end.
  for (int pass = 0; pass < 3; ++pass) {
    RECT client;
    GetClientRect(h, &client);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    si.nMin = 0;
    // The last index, as the range includes its end. An empty list gives 0.
    si.nMax = std::max(0, Count(st) - 1);
    si.nPage = static_cast<UINT>(PerPage(h, st));
    si.nPos = st->top;
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    if (Report(h)) {
      // Measured again because the vertical bar may just have appeared and taken some width.
      RECT room;
      GetClientRect(h, &room);
      // Columns of 400 in a room of 250 can scroll by up to 150. When the columns shrink to 200
      // the limit becomes 0 and the view returns to the left edge.
      st->originX = std::clamp(st->originX, 0, std::max<int>(0, TotalWidth(st) - room.right));
      si.nMax = std::max(0, TotalWidth(st) - 1);
      si.nPage = static_cast<UINT>(std::max<LONG>(0, room.right));
      si.nPos = st->originX;
      SetScrollInfo(h, SB_HORZ, &si, TRUE);
    }
    RECT after;
    GetClientRect(h, &after);
    if (EqualRect(&after, &client)) break;
  }
  st->inScrollUpdate = false;
  // The header and the rows have to move together, so when the clamp changed the scroll both are
  // brought to the new place.
  if (st->originX != originBefore) {
    LayoutHeader(h, st);
    Redraw(h);
  }
}

void SetTop(HWND h, ListViewState* st, int top) {
  // The last page stays full: 20 rows with 12 per page allow a top of at most 8. Callers may pass
  // any number.
  st->top = std::clamp(top, 0, std::max(0, Count(st) - PerPage(h, st)));
  UpdateScrollInfo(h, st);
  Redraw(h);
}

// Callers may pass any offset. The header is moved along with the rows so that the titles stay
// above their columns.
void SetOriginX(HWND h, ListViewState* st, int x) {
  RECT client;
  GetClientRect(h, &client);
  st->originX = std::clamp(x, 0, std::max<int>(0, TotalWidth(st) - client.right));
  LayoutHeader(h, st);
  UpdateScrollInfo(h, st);
  Redraw(h);
}

// Sends one WM_NOTIFY and hands back the parent's answer, or 0 without a parent, which callers
// read as no objection. The parent may delete rows or destroy the list meanwhile, so a caller that
// goes on must test the window and the index again.
LRESULT Notify(HWND h, UINT code, int item, int sub, UINT newState, UINT oldState, UINT changed, LPARAM param,
               POINT at = POINT{0, 0}) {
  NMLISTVIEW nm{};
  nm.hdr.hwndFrom = h;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  nm.hdr.code = code;
  nm.iItem = item;
  nm.iSubItem = sub;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.ptAction = at;
  nm.lParam = param;
  HWND parent = GetParent(h);
  return parent ? SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) : 0;
}

// Changes one row's state under the mask, with LVN_ITEMCHANGING (TRUE refuses) and LVN_ITEMCHANGED.
bool SetRowState(HWND h, ListViewState* st, int i, UINT state, UINT mask) {
  if (i < 0 || i >= Count(st)) return false;
  UINT old = st->rows[static_cast<size_t>(i)].state;
  // Bits outside the mask keep their value. A row both focused (1) and selected (2), given state 0
  // under the mask LVIS_SELECTED, goes from 3 to 1.
  UINT now = (old & ~mask) | (state & mask);
  // A state that stays the same is a success without any notification.
  if (now == old) return true;
  // Read before the parent is asked, because both notifications carry it.
  LPARAM param = st->rows[static_cast<size_t>(i)].param;
  if (Notify(h, LVN_ITEMCHANGING, i, 0, now, old, LVIF_STATE, param)) return false;
  if (!IsWindow(h) || i >= Count(st)) return false;
  // Looked up anew by index, since the parent may have changed the rows and a reference kept from
  // before could be stale.
  st->rows[static_cast<size_t>(i)].state = now;
  Redraw(h);
  Notify(h, LVN_ITEMCHANGED, i, 0, now, old, LVIF_STATE, param);
  return true;
}

// Setting the focus or (with LVS_SINGLESEL) the selection on one row takes it from the others.
void SetState(HWND h, ListViewState* st, int i, UINT state, UINT mask) {
  // A negative index means every row, each with its own notifications.
  if (i < 0) {
    for (int k = 0; k < Count(st); ++k) SetRowState(h, st, k, state, mask);
    return;
  }
  UINT exclusive = LVIS_FOCUSED | ((StyleOf(h) & LVS_SINGLESEL) ? LVIS_SELECTED : 0);
  // Only exclusive bits that are being set count here. Clearing the focus or the selection on one
  // row leaves the others alone.
  UINT taking = state & mask & exclusive;
  if (taking)
    for (int k = 0; k < Count(st); ++k)
      if (k != i) SetRowState(h, st, k, 0, taking);
  // Comes after the others were asked to give the state up, so the parent hears of the old row's
  // loss before the new row's gain.
  SetRowState(h, st, i, state, mask);
}

// Scrolls by the least needed. With top 0 and 12 rows per page, row 14 gives top 3 and becomes the
// last full row.
void EnsureVisible(HWND h, ListViewState* st, int i) {
  if (i < 0 || i >= Count(st)) return;
  int per = PerPage(h, st);
  int top = st->top;
  if (i < top) top = i;
  else if (i >= top + per) top = i - per + 1;
  SetTop(h, st, top);
}

bool Checkable(const ListViewState* st) { return (st->exStyle & LVS_EX_CHECKBOXES) != 0; }

// The check box: a square of the row's height less two at the row's left.
int CheckBoxWidth(HWND h, ListViewState* st) { return Checkable(st) ? RowHeight(h, st) : 0; }

// With rows of 15 this is an 11 pixel square, 2 pixels in from the row's left and top. Painting,
// clicks and LVM_HITTEST all use it, so they agree on where the box is.
RECT CheckBoxRect(HWND h, ListViewState* st, int i) {
  const int rh = RowHeight(h, st);
  const int y = HeaderHeight(h, st) + (i - st->top) * rh;
  const int x = (Report(h) ? -st->originX : 0) + 2;
  return RECT{x, y + 2, x + rh - 4, y + rh - 2};
}

void ToggleCheck(HWND h, ListViewState* st, int i) {
  if (i < 0 || i >= Count(st)) return;
  // The state image number: 1 is unchecked and 2 is checked. A row with no image yet (0) becomes
  // checked on its first turn.
  const UINT image = (st->rows[static_cast<size_t>(i)].state & LVIS_STATEIMAGEMASK) >> 12;
  // Goes through SetRowState so that the parent can refuse the change and hears of it afterwards.
  SetRowState(h, st, i, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

int RowAt(HWND h, ListViewState* st, POINT p) {
  int hh = HeaderHeight(h, st);
  // The header's area belongs to no row. The early return also keeps a negative distance out of
  // the division below.
  if (p.y < hh) return -1;
  // With a header of 19, rows of 15 and top 3, a y of 50 gives 3 + 31 / 15 = 5. The x is not
  // looked at, so a point right of the last column still hits the row.
  int i = st->top + (p.y - hh) / RowHeight(h, st);
  return i < Count(st) ? i : -1;
}

// The parent answers with CDRF_ flags and may change the colours in the struct, which the caller
// reads back. Without a parent the answer is 0, the default drawing.
LRESULT SendCustomDraw(HWND h, NMLVCUSTOMDRAW* cd) {
  cd->nmcd.hdr.hwndFrom = h;
  cd->nmcd.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  cd->nmcd.hdr.code = NM_CUSTOMDRAW;
  HWND parent = GetParent(h);
  return parent ? SendMessage(parent, WM_NOTIFY, cd->nmcd.hdr.idFrom, reinterpret_cast<LPARAM>(cd)) : 0;
}

void Paint(HWND h, ListViewState* st) {
  ControlPaint paint(h, *st);
  if (!paint) return;
  HDC dc = paint.dc();
  RECT client;
  GetClientRect(h, &client);
  bool report = Report(h);
  bool ownerDraw = report && (StyleOf(h) & LVS_OWNERDRAWFIXED);
  int hh = HeaderHeight(h, st), rh = RowHeight(h, st);
  // Indexed by column and not by place on screen, because a row's texts are indexed by column too.
  std::vector<std::pair<int, int>> spans;  // column x ranges, by column
  for (size_t c = 0; c < st->columns.size(); ++c) {
    int x = ColumnX(st, static_cast<int>(c));
    spans.push_back({x, x + st->columns[c].cx});
  }
  int rowLeft = -st->originX, rowRight = rowLeft + TotalWidth(st);
  // Outside report mode, or without columns, one span covers the client, so only the item's own
  // text is drawn.
  if (!report || spans.empty()) {
    spans = {{0, client.right}};
    rowLeft = 0;
    rowRight = client.right;
  }
  // Without LVS_SHOWSELALWAYS the selection stays in the rows' states but is not shown while the
  // focus is elsewhere.
  bool showSel = st->focused || (StyleOf(h) & LVS_SHOWSELALWAYS);

  if (ownerDraw) {
    // The parent draws each visible row; the control draws nothing itself.
    UINT id = static_cast<UINT>(GetDlgCtrlID(h));
    for (int i = st->top; i < Count(st) && IsWindow(h); ++i) {
      int y = hh + (i - st->top) * rh;
      if (y >= client.bottom) break;
      const Row& row = st->rows[static_cast<size_t>(i)];
      DRAWITEMSTRUCT di{};
      di.CtlType = ODT_LISTVIEW;
      di.CtlID = id;
      di.itemID = static_cast<UINT>(i);
      di.itemAction = ODA_DRAWENTIRE;
      // The selected state is passed on whether or not the list has the focus, while the focus
      // state needs both.
      di.itemState = ((row.state & LVIS_SELECTED) ? ODS_SELECTED : 0u) |
                     ((row.state & LVIS_FOCUSED) && st->focused ? ODS_FOCUS : 0u);
      di.hwndItem = h;
      di.hDC = dc;
      di.rcItem = RECT{rowLeft, y, rowRight, y + rh};
      di.itemData = static_cast<ULONG_PTR>(row.param);
      HWND parent = GetParent(h);
      if (parent) SendMessage(parent, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&di));
    }
    return;
  }

  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.dwDrawStage = CDDS_PREPAINT;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = client;
  // This answer steers the rest: whether rows are drawn at all, whether each row is announced, and
  // whether a final stage follows.
  LRESULT want = SendCustomDraw(h, &cd);
  // The parent may have destroyed the list while answering. The test has to come before st is used
  // again.
  if (!IsWindow(h)) return;
  if (want & CDRF_SKIPDEFAULT) return;
  for (int i = st->top; i < Count(st); ++i) {
    int y = hh + (i - st->top) * rh;
    if (y >= client.bottom) break;
    bool sel = (st->rows[static_cast<size_t>(i)].state & LVIS_SELECTED) && showSel;
    RECT rowRect{rowLeft, y, rowRight, y + rh};
    COLORREF text = GetSysColor(sel && st->focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    // A selected row is shown in the highlight colour with the focus and in the button face colour
    // without it. CLR_DEFAULT leaves the background filled above as it is.
    COLORREF back = sel ? GetSysColor(st->focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : CLR_DEFAULT;
    LRESULT itemWant = CDRF_DODEFAULT;
    // One item stage: the row, its state and data, the colours so far.
    auto itemStage = [&](DWORD stage) {
      NMLVCUSTOMDRAW item{};
      item.nmcd.dwDrawStage = stage;
      item.nmcd.hdc = dc;
      item.nmcd.rc = rowRect;
      item.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
      const Row& r = st->rows[static_cast<size_t>(i)];
      item.nmcd.uItemState = ((r.state & LVIS_SELECTED) ? CDIS_SELECTED : 0u) |
                             ((r.state & LVIS_FOCUSED) && st->focused ? CDIS_FOCUS : 0u);
      item.nmcd.lItemlParam = r.param;
      // Both colours are read when the stage is built, so the stage after painting carries what
      // the parent chose in the stage before it.
      item.clrText = text;
      item.clrTextBk = back;
      return item;
    };
    if (want & CDRF_NOTIFYITEMDRAW) {
      NMLVCUSTOMDRAW item = itemStage(CDDS_ITEMPREPAINT);
      itemWant = SendCustomDraw(h, &item);
      // The answer may have removed rows or the whole list, and row i is read again below.
      if (!IsWindow(h) || i >= Count(st)) return;
      text = item.clrText;
      back = item.clrTextBk;
    }
    if (!(itemWant & CDRF_SKIPDEFAULT)) {
      const Row& row = st->rows[static_cast<size_t>(i)];
      if (back != CLR_DEFAULT && back != CLR_NONE) {
        HBRUSH b = CreateSolidBrush(back);
        FillRect(dc, &rowRect, b);
        DeleteObject(b);
      }
      SetTextColor(dc, text);
      if (Checkable(st)) {
        RECT box = CheckBoxRect(h, st, i);
        // A check box's own 13-pixel square in the middle of the room a press
        // takes as one on the box; a face handed over stands there too, at
        // its own size up to a pixel short of the row's top and bottom.
        const SIZE face = ControlFaceSize(ControlFaceKind::CheckBox);
        // The side of the square from CheckBoxRect, which is 4 pixels less than the row height.
        const int room = std::min(box.right - box.left, box.bottom - box.top);
        // Without a face, rows of 15 give room 11 and a box of 11, and rows of 20 give room 16 and
        // a box of 13. A face may take room + 2.
        const int side = face.cx > 0 && face.cy > 0 ? std::min<int>({face.cx, face.cy, room + 2}) : std::min(room, 13);
        // Half the spare room goes to each side. A face larger than the room makes this negative,
        // so it reaches out evenly by one pixel.
        box.left += (box.right - box.left - side) / 2;
        box.top += (box.bottom - box.top - side) / 2;
        box.right = box.left + side;
        box.bottom = box.top + side;
        const bool checked = ((row.state & LVIS_STATEIMAGEMASK) >> 12) == 2;
        const bool enabled = IsWindowEnabled(h) != FALSE;
        if (face.cx > 0 && face.cy > 0)
          DrawCheckFace(dc, box, false, checked ? BST_CHECKED : BST_UNCHECKED, false, enabled);
        else
          PaintCheckSquare(dc, box, checked ? BST_CHECKED : BST_UNCHECKED, enabled, false);
      }
      for (size_t c = 0; c < spans.size(); ++c) {
        // A row may have fewer texts than there are columns, and the cells left over stay blank.
        if (c >= row.texts.size()) break;
        int fmt = report && c < st->columns.size() ? st->columns[c].fmt & 3 : LVCFMT_LEFT;
        // The text under the open label editor is left out so that it does not show around the
        // edit control.
        if (c == 0 && st->editor && i == st->editItem) continue;
        // The first cell leaves room for the check box. With rows of 15 and a column from 0 to 100
        // its text runs from 17 to 94 with a box and from 2 to 94 without.
        RECT t{spans[c].first + (c == 0 ? 2 + CheckBoxWidth(h, st) : 6), y, spans[c].second - 6, y + rh};
        DrawText(dc, row.texts[c].c_str(), -1, &t,
                 DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX |
                     (fmt == LVCFMT_RIGHT ? DT_RIGHT : fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT));
      }
      // Drawn after the texts so that they do not cover the frame.
      if (st->focused && (row.state & LVIS_FOCUSED)) DrawFocusRect(dc, &rowRect);
    }
    // Also sent for a row whose own drawing the parent skipped.
    if (itemWant & CDRF_NOTIFYPOSTPAINT) {
      NMLVCUSTOMDRAW post = itemStage(CDDS_ITEMPOSTPAINT);
      SendCustomDraw(h, &post);
      if (!IsWindow(h) || i >= Count(st)) return;
    }
  }
  if (want & CDRF_NOTIFYPOSTPAINT) {
    NMLVCUSTOMDRAW post{};
    post.nmcd.dwDrawStage = CDDS_POSTPAINT;
    post.nmcd.hdc = dc;
    post.nmcd.rc = client;
    SendCustomDraw(h, &post);
  }
}

// The rectangle of one cell (column c of row i) in client coordinates.
RECT CellRect(HWND h, ListViewState* st, int i, int c) {
  int y = HeaderHeight(h, st) + (i - st->top) * RowHeight(h, st);
  // A column that does not exist gives an empty cell at the left end of the row.
  int x = c < static_cast<int>(st->columns.size()) ? ColumnX(st, c) : -st->originX;
  int w = c < static_cast<int>(st->columns.size()) ? st->columns[static_cast<size_t>(c)].cx : 0;
  return RECT{x, y, x + w, y + RowHeight(h, st)};
}

void UserPick(HWND h, ListViewState* st, int i, bool ctrl, bool shift) {
  if (i < 0) {
    // A click on no row clears the selection and leaves the focus where it is.
    SetState(h, st, -1, 0, LVIS_SELECTED);
    return;
  }
  bool single = (StyleOf(h) & LVS_SINGLESEL) != 0;
  if (ctrl && !single) {
    UINT now = st->rows[static_cast<size_t>(i)].state & LVIS_SELECTED;
    // Flips the selection of this row and gives it the focus in a single change. The other rows
    // keep their selection.
    SetState(h, st, i, (now ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  } else if (shift && !single) {
    // The range starts at the focused row. It has to be looked up before SetState moves the focus
    // to the picked row.
    int anchor = static_cast<int>(SendMessage(h, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    if (anchor < 0) anchor = i;
    // Sets the range and clears the rows outside it in one pass, so rows already in the right
    // state cause no notification.
    for (int k = 0; k < Count(st); ++k)
      SetRowState(h, st, k, (k >= std::min(anchor, i) && k <= std::max(anchor, i)) ? LVIS_SELECTED : 0,
                  LVIS_SELECTED);
    SetState(h, st, i, LVIS_FOCUSED, LVIS_FOCUSED);
  } else {
    // Takes only the selection from the other rows. Their focus is taken by SetState in the next
    // step.
    for (int k = 0; k < Count(st); ++k)
      if (k != i) SetRowState(h, st, k, 0, LVIS_SELECTED);
    SetState(h, st, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  EnsureVisible(h, st, i);
}

// Ends the label edit: the parent hears LVN_ENDLABELEDIT with the text (null
// when cancelled) and a TRUE answer puts it into the item.
void EndLabelEdit(HWND h, ListViewState* st, bool cancel) {
  HWND editor = st->editor;
  if (!editor) return;
  const int item = st->editItem;
  // Forgotten before anything else happens: moving the focus or destroying the editor sends it
  // WM_KILLFOCUS, and LabelEditProc would otherwise end the same edit a second time.
  st->editor = nullptr;
  st->editItem = -1;
  std::vector<char> text(static_cast<size_t>(GetWindowTextLength(editor)) + 1, '\0');
  GetWindowText(editor, text.data(), static_cast<int>(text.size()));
  NMLVDISPINFO info{};
  info.hdr = NMHDR{h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), LVN_ENDLABELEDIT};
  info.item.mask = LVIF_TEXT;
  info.item.iItem = item;
  info.item.pszText = cancel ? nullptr : text.data();
  info.item.cchTextMax = static_cast<int>(text.size());
  HWND parent = GetParent(h);
  // The text buffer is local, so the parent must copy the text if it wants to keep it.
  const LRESULT take = parent ? SendMessage(parent, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info)) : 0;
  // The list takes the focus back unless the parent moved it elsewhere.
  if (IsWindow(h) && GetFocus() == editor) SetFocus(h);
  if (IsWindow(editor)) DestroyWindow(editor);
  if (!IsWindow(h)) return;
  // The row is tested again because the parent may have removed items while answering. A cancelled
  // edit never changes the text, whatever the answer was.
  if (take && !cancel && item >= 0 && item < Count(st)) st->rows[static_cast<size_t>(item)].texts[0] = text.data();
  Redraw(h);
}

// The label edit keeps Enter and Esc from the dialog: Enter ends the edit,
// Esc cancels it, and losing the focus ends it.
LRESULT LabelEditProc(HWND e, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND h = GetParent(e);
  ListViewState* st = h ? StateOf<ListViewState>(h) : nullptr;
  WNDPROC super = st ? st->editSuper : nullptr;
  if (!st || !super) return DefWindowProc(e, msg, wParam, lParam);
  // Once EndLabelEdit has let go of this editor, its remaining messages go straight to the edit
  // control's own procedure.
  if (st->editor == e) {
    if (msg == WM_GETDLGCODE) return DLGC_WANTALLKEYS | CallWindowProc(super, e, msg, wParam, lParam);
    if (msg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
      EndLabelEdit(h, st, wParam == VK_ESCAPE);
      return 0;
    }
    // The key press that ended the edit can be followed by its character message, which is
    // swallowed here.
    if (msg == WM_CHAR && (wParam == '\r' || wParam == 27)) return 0;
    if (msg == WM_KILLFOCUS) {
      // The edit control handles the loss of focus first, because EndLabelEdit destroys its
      // window.
      LRESULT r = CallWindowProc(super, e, msg, wParam, lParam);
      EndLabelEdit(h, st, false);
      return r;
    }
  }
  return CallWindowProc(super, e, msg, wParam, lParam);
}

HWND BeginLabelEdit(HWND h, ListViewState* st, int item) {
  // An edit already open on another row is finished and offered to the parent first. That may
  // remove rows or the list, hence the tests that follow.
  if (st->editor) EndLabelEdit(h, st, false);
  if (!IsWindow(h) || item < 0 || item >= Count(st)) return nullptr;
  NMLVDISPINFO info{};
  info.hdr = NMHDR{h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), LVN_BEGINLABELEDIT};
  info.item.mask = LVIF_TEXT;
  info.item.iItem = item;
  // A copy, so that the parent gets a buffer of its own and the row's text stays as it is.
  std::string text = st->rows[static_cast<size_t>(item)].texts[0];
  info.item.pszText = text.data();
  HWND parent = GetParent(h);
  // A TRUE answer refuses the edit.
  if (parent && SendMessage(parent, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info))) return nullptr;
  if (!IsWindow(h) || item >= Count(st)) return nullptr;
  // Scrolls before the cell is measured, since the editor is placed at the row's position on
  // screen.
  EnsureVisible(h, st, item);
  RECT cell = Report(h) && !st->columns.empty() ? CellRect(h, st, item, 0) : RECT{0, 0, 0, 0};
  // Without a first column to cover, the editor takes the row's full client width.
  if (!Report(h) || st->columns.empty()) {
    GetClientRect(h, &cell);
    cell.top = HeaderHeight(h, st) + (item - st->top) * RowHeight(h, st);
    cell.bottom = cell.top + RowHeight(h, st);
  }
  HWND e = CreateWindowEx(0, WC_EDIT, st->rows[static_cast<size_t>(item)].texts[0].c_str(),
                          WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, cell.left, cell.top,
                          cell.right - cell.left, cell.bottom - cell.top, h, nullptr, nullptr, nullptr);
  if (!e) return nullptr;
  if (st->font) SendMessage(e, WM_SETFONT, reinterpret_cast<WPARAM>(st->font), FALSE);
  // Replaces the edit control's procedure and keeps the old one, which LabelEditProc needs for
  // every message it passes on.
  st->editSuper = reinterpret_cast<WNDPROC>(SetWindowLongPtr(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LabelEditProc)));
  // Set before the focus moves, so that LabelEditProc already knows the editor when focus messages
  // arrive.
  st->editor = e;
  st->editItem = item;
  // Selects the whole label, so that typing replaces it.
  SendMessage(e, EM_SETSEL, 0, -1);
  SetFocus(e);
  Redraw(h);
  return e;
}

}  // namespace lvw

LRESULT ListViewProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace lvw;
  ListViewState* st = StateOf<ListViewState>(h);
  // The code below uses st without testing it for null, so this call must come first.
  if (ControlStateLife(h, msg, st)) return DefWindowProc(h, msg, wParam, lParam);
  if (msg == WM_SETFONT) {
    // The header takes the font too, and the rows start below its new height.
    LRESULT r = 0;
    // The shared code takes the new font first, because the row and header heights below are
    // measured with it.
    ControlCoreMessage(h, *st, msg, wParam, lParam, &r);
    if (st->header && IsWindow(st->header)) SendMessage(st->header, WM_SETFONT, wParam, FALSE);
    LayoutHeader(h, st);
    UpdateScrollInfo(h, st);
    // The low word of lParam is the sender's wish to have the window painted at once.
    if (LOWORD(lParam)) Redraw(h);
    return r;
  }
  if (LRESULT r; ControlCoreMessage(h, *st, msg, wParam, lParam, &r)) return r;
  switch (msg) {
    case WM_CREATE:
      EnsureHeader(h, st);
      UpdateScrollInfo(h, st);
      return 0;
    case WM_DESTROY:
      KillTimer(h, kEditLabelTimer);
      // The child editor is destroyed after this message. With the pointer cleared, its last
      // messages do not start EndLabelEdit on a list that is going away.
      st->editor = nullptr;
      // Sent as a message so that the parent still hears of the items and can free what it keeps
      // for them.
      SendMessage(h, LVM_DELETEALLITEMS, 0, 0);
      return 0;
    case WM_SIZE:
      LayoutHeader(h, st);
      UpdateScrollInfo(h, st);
      return 0;
    case WM_STYLECHANGED:
      // A change to report mode may need a header for the first time. LayoutHeader then shows or
      // hides it to suit the new style.
      EnsureHeader(h, st);
      LayoutHeader(h, st);
      Redraw(h);
      return 0;
    case WM_NOTIFY: {
      auto* nm = reinterpret_cast<const NMHEADER*>(lParam);
      // Only the list's own header is listened to. Notifications from other children, such as the
      // label editor, end here.
      if (!nm || !st->header || nm->hdr.hwndFrom != st->header) return 0;
      if (nm->hdr.code == HDN_ITEMCHANGED) {
        // A divider drag: the columns take the header's widths.
        for (size_t c = 0; c < st->columns.size(); ++c) {
          HDITEM hi{};
          hi.mask = HDI_WIDTH;
          if (SendMessage(st->header, HDM_GETITEM, c, reinterpret_cast<LPARAM>(&hi))) st->columns[c].cx = hi.cxy;
        }
        UpdateScrollInfo(h, st);
        Redraw(h);
      } else if (nm->hdr.code == HDN_ITEMCLICK && !(StyleOf(h) & LVS_NOSORTHEADER)) {
        // There is no row, so the item is -1 and the column goes in the sub-item.
        Notify(h, LVN_COLUMNCLICK, -1, nm->iItem, 0, 0, 0, 0);
      }
      return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL: {
      // Only the window's own bars move the view; bars of other windows
      // (lParam) leave the handling to a subclass.
      if (lParam) return 0;
      bool vert = msg == WM_VSCROLL;
      RECT client;
      GetClientRect(h, &client);
      // One path serves both bars: positions and steps are rows for the vertical one and pixels
      // for the horizontal one.
      int pos = vert ? st->top : st->originX;
      int line = vert ? 1 : 10;
      int page = vert ? PerPage(h, st) : std::max<int>(1, client.right);
      int last = vert ? Count(st) : TotalWidth(st);
      switch (LOWORD(wParam)) {
        case SB_LINEUP: pos -= line; break;
        case SB_LINEDOWN: pos += line; break;
        case SB_PAGEUP: pos -= page; break;
        case SB_PAGEDOWN: pos += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: pos = static_cast<short>(HIWORD(wParam)); break;
        case SB_TOP: pos = 0; break;
        // Lies past the last position. SetTop and SetOriginX bring it back to the end of the
        // range.
        case SB_BOTTOM: pos = last; break;
        default: return 0;
      }
      if (vert) SetTop(h, st, pos);
      else SetOriginX(h, st, pos);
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
      // Selected rows change colour and the focus frame comes or goes with the focus, so the rows
      // are painted again.
      Redraw(h);
      NotifyCode(h, focused ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    }
    case WM_TIMER:
      if (wParam != kEditLabelTimer) return DefWindowProc(h, msg, wParam, lParam);
      // A window timer repeats until it is killed, and this one must fire once.
      KillTimer(h, kEditLabelTimer);
      if (!st->editor) BeginLabelEdit(h, st, st->editItem);
      return 0;
    case LVM_EDITLABEL:
      KillTimer(h, kEditLabelTimer);
      // A negative index cancels the open edit, so the parent hears a null text and the label
      // stays.
      if (static_cast<int>(wParam) < 0) {
        EndLabelEdit(h, st, true);
        return 0;
      }
      return reinterpret_cast<LRESULT>(BeginLabelEdit(h, st, static_cast<int>(wParam)));
    case LVM_GETEDITCONTROL:
      return reinterpret_cast<LRESULT>(st->editor);
    case LVM_SETCOLUMNORDERARRAY: {
      auto* order = reinterpret_cast<const int*>(lParam);
      if (!order || wParam != st->columns.size()) return FALSE;
      std::vector<int> next(order, order + wParam), sorted = next;
      // Sorted, the array must read 0, 1, 2 and so on, so each column appears once: {2, 0, 1}
      // passes and {0, 0, 2} is refused before anything changes.
      std::sort(sorted.begin(), sorted.end());
      for (size_t k = 0; k < sorted.size(); ++k)
        if (sorted[k] != static_cast<int>(k)) return FALSE;
      st->order = next;
      if (st->header && IsWindow(st->header))
        for (size_t pos = 0; pos < next.size(); ++pos) {
          HDITEM hi{};
          hi.mask = HDI_ORDER;
          hi.iOrder = static_cast<int>(pos);
          // Tells the header the new place of each column, so that the titles move with the cells.
          SendMessage(st->header, HDM_SETITEM, static_cast<WPARAM>(next[pos]), reinterpret_cast<LPARAM>(&hi));
        }
      Redraw(h);
      return TRUE;
    }
    case LVM_GETCOLUMNORDERARRAY: {
      auto* out = reinterpret_cast<int*>(lParam);
      const std::vector<int> order = DisplayOrder(st);
      if (!out || wParam < order.size()) return FALSE;
      std::copy(order.begin(), order.end(), out);
      return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // Read before the click takes the focus. Otherwise the click that brings the focus to the
      // list would already count as a second one and open the label.
      const bool hadFocus = st->focused;
      if (!TakeFocusOnClick(h)) return 0;
      POINT p = ClientPoint(lParam);
      if (p.y < HeaderHeight(h, st)) {
        // A click on a column header.
        for (size_t c = 0; c < st->columns.size(); ++c) {
          const int x = ColumnX(st, static_cast<int>(c));
          if (p.x >= x && p.x < x + st->columns[c].cx) {
            if (!(StyleOf(h) & LVS_NOSORTHEADER) && msg == WM_LBUTTONDOWN)
              Notify(h, LVN_COLUMNCLICK, -1, static_cast<int>(c), 0, 0, 0, 0, p);
            break;
          }
        }
        return 0;
      }
      int i = RowAt(h, st, p);
      // Any new press on the rows cancels a pending edit, which is how a double click avoids
      // opening the label.
      KillTimer(h, kEditLabelTimer);
      // A second click on the focused, selected item's label opens it for
      // editing once the double-click time has passed without a second click.
      if (msg == WM_LBUTTONDOWN && i >= 0 && hadFocus && (StyleOf(h) & LVS_EDITLABELS) &&
          (st->rows[static_cast<size_t>(i)].state & (LVIS_FOCUSED | LVIS_SELECTED)) == (LVIS_FOCUSED | LVIS_SELECTED)) {
        // In report mode the press must be in the first column. Elsewhere a one pixel rectangle
        // around the point makes any press on the row count.
        const RECT label = Report(h) && !st->columns.empty() ? CellRect(h, st, i, 0) : RECT{p.x, p.y, p.x + 1, p.y + 1};
        if (PtInRect(&label, p)) {
          st->editItem = i;
          SetTimer(h, kEditLabelTimer, GetDoubleClickTime(), nullptr);
        }
      }
      if (i >= 0 && Checkable(st)) {
        const RECT box = CheckBoxRect(h, st, i);
        if (PtInRect(&box, p)) {
          // A press on the box turns the mark; the row is not picked.
          KillTimer(h, kEditLabelTimer);
          ToggleCheck(h, st, i);
          if (IsWindow(h)) Notify(h, msg == WM_LBUTTONDOWN ? NM_CLICK : NM_DBLCLK, i, 0, 0, 0, 0, 0, p);
          return 0;
        }
      }
      // A double click does not pick again, since its first press already did.
      if (msg == WM_LBUTTONDOWN) UserPick(h, st, i, (wParam & MK_CONTROL) != 0, (wParam & MK_SHIFT) != 0);
      // Sent for clicks on empty space too, with -1 as the item. The window is tested because the
      // pick may have led the parent to destroy it.
      if (IsWindow(h)) Notify(h, msg == WM_LBUTTONDOWN ? NM_CLICK : NM_DBLCLK, i, 0, 0, 0, 0, 0, p);
      return 0;
    }
    case WM_KEYDOWN: {
      int n = Count(st);
      if (n == 0) return 0;
      int cur = static_cast<int>(SendMessage(h, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
      if (wParam == VK_SPACE && Checkable(st)) {
        // Without a focused row cur is -1, which ToggleCheck ignores.
        ToggleCheck(h, st, cur);
        return 0;
      }
      int to = cur;
      switch (wParam) {
        case VK_UP: to = cur - 1; break;
        case VK_DOWN: to = cur + 1; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n - 1; break;
        case VK_PRIOR: to = cur - PerPage(h, st); break;
        case VK_NEXT: to = cur + PerPage(h, st); break;
        default: return 0;
      }
      // With no focused row yet, both arrows go to the first row.
      if (cur < 0 && (wParam == VK_UP || wParam == VK_DOWN)) to = 0;
      UserPick(h, st, std::clamp(to, 0, n - 1), false, GetKeyState(VK_SHIFT) < 0);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // The wheel turned away from the user gives a positive delta and scrolls up: 120 becomes -3
      // rows.
      int lines = -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
      SetTop(h, st, st->top + lines);
      return 0;
    }

    // ------------------------------------------------------------ columns
    case LVM_INSERTCOLUMN: {
      auto* c = reinterpret_cast<const LVCOLUMN*>(lParam);
      if (!c) return -1;
      Column col;
      if (c->mask & LVCF_FMT) col.fmt = c->fmt;
      if (c->mask & LVCF_WIDTH) col.cx = c->cx;
      if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
      // An index past the end adds the column as the last one.
      int at = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(st->columns.size()));
      st->columns.insert(st->columns.begin() + at, col);
      // The old order has no place for the new column, so the columns go back to the order of
      // their indices.
      st->order.clear();
      // Sub-item texts shift with a column put in front of them.
      if (at > 0)
        for (Row& r : st->rows)
          if (static_cast<int>(r.texts.size()) > at) r.texts.insert(r.texts.begin() + at, std::string());
      EnsureHeader(h, st);
      HeaderSetColumn(st, at, true);
      UpdateScrollInfo(h, st);
      Redraw(h);
      return at;
    }
    case LVM_SETCOLUMN:
    case LVM_GETCOLUMN: {
      int i = static_cast<int>(wParam);
      auto* c = reinterpret_cast<LVCOLUMN*>(lParam);
      if (!c || i < 0 || i >= static_cast<int>(st->columns.size())) return FALSE;
      Column& col = st->columns[static_cast<size_t>(i)];
      if (msg == LVM_SETCOLUMN) {
        if (c->mask & LVCF_FMT) col.fmt = c->fmt;
        if (c->mask & LVCF_WIDTH) col.cx = c->cx;
        if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
        HeaderSetColumn(st, i, false);
        UpdateScrollInfo(h, st);
        Redraw(h);
      } else {
        // The mask decides which fields are filled in, and the others in the caller's struct stay
        // untouched.
        if (c->mask & LVCF_FMT) c->fmt = col.fmt;
        if (c->mask & LVCF_WIDTH) c->cx = col.cx;
        if (c->mask & LVCF_TEXT) CopyTextOut(col.text, c->pszText, c->cchTextMax);
        if (c->mask & LVCF_SUBITEM) c->iSubItem = i;
      }
      return TRUE;
    }
    case LVM_DELETECOLUMN: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= static_cast<int>(st->columns.size())) return FALSE;
      st->columns.erase(st->columns.begin() + i);
      st->order.clear();
      // texts[0] is the item's own text and has to remain, so deleting column 0 removes no text.
      if (i > 0)
        for (Row& r : st->rows)
          if (static_cast<int>(r.texts.size()) > i) r.texts.erase(r.texts.begin() + i);
      if (st->header) SendMessage(st->header, HDM_DELETEITEM, static_cast<WPARAM>(i), 0);
      UpdateScrollInfo(h, st);
      Redraw(h);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
      int i = static_cast<int>(wParam);
      return i >= 0 && i < static_cast<int>(st->columns.size()) ? st->columns[static_cast<size_t>(i)].cx : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= static_cast<int>(st->columns.size())) return FALSE;
      // The width is read as a signed 16-bit number, and a negative one becomes 0.
      st->columns[static_cast<size_t>(i)].cx = std::max(0, static_cast<int>(static_cast<short>(LOWORD(lParam))));
      HeaderSetColumn(st, i, false);
      UpdateScrollInfo(h, st);
      Redraw(h);
      return TRUE;
    }

    // ------------------------------------------------------------ items
    case LVM_GETITEMCOUNT:
      return Count(st);
    case LVM_INSERTITEM: {
      auto* it = reinterpret_cast<const LVITEM*>(lParam);
      // Only whole items can be inserted. Sub-item texts are set afterwards with LVM_SETITEM or
      // LVM_SETITEMTEXT.
      if (!it || it->iSubItem != 0) return -1;
      Row row;
      row.texts.push_back((it->mask & LVIF_TEXT) && it->pszText ? it->pszText : "");
      if (it->mask & LVIF_PARAM) row.param = it->lParam;
      if (it->mask & LVIF_IMAGE) row.image = it->iImage;
      if (it->mask & LVIF_STATE) row.state = it->state & it->stateMask;
      // With check boxes on, a new row starts unchecked unless the caller gave it a state image.
      if (Checkable(st) && !(row.state & LVIS_STATEIMAGEMASK)) row.state |= INDEXTOSTATEIMAGEMASK(1);
      int at = std::clamp(it->iItem, 0, Count(st));
      DWORD style = StyleOf(h);
      // A sorted list ignores the requested index. The search passes equal texts, so "pear" goes
      // after an existing "Pear", as case does not count.
      if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        bool up = (style & LVS_SORTASCENDING) != 0;
        at = 0;
        while (at < Count(st)) {
          int c = CompareNoCase(st->rows[static_cast<size_t>(at)].texts[0], row.texts[0]);
          if (up ? c > 0 : c < 0) break;
          ++at;
        }
      }
      st->rows.insert(st->rows.begin() + at, row);
      UpdateScrollInfo(h, st);
      Redraw(h);
      // Sent last, from the local copy of the row, so nothing depends on what the parent does with
      // the list in its answer.
      Notify(h, LVN_INSERTITEM, at, 0, 0, 0, 0, row.param);
      return at;
    }
    case LVM_SETITEM:
    case LVM_SETITEMTEXT: {
      auto* it = reinterpret_cast<const LVITEM*>(lParam);
      // LVM_SETITEM names the row in the struct and LVM_SETITEMTEXT in wParam.
      int i = msg == LVM_SETITEM ? (it ? it->iItem : -1) : static_cast<int>(wParam);
      if (!it || i < 0 || i >= Count(st) || it->iSubItem < 0) return FALSE;
      Row& row = st->rows[static_cast<size_t>(i)];
      if (msg == LVM_SETITEMTEXT || (it->mask & LVIF_TEXT)) {
        size_t sub = static_cast<size_t>(it->iSubItem);
        // Fills the gap with empty texts: setting sub-item 3 on a row with one text makes it four.
        if (row.texts.size() <= sub) row.texts.resize(sub + 1);
        row.texts[sub] = it->pszText ? it->pszText : "";
        Redraw(h);
      }
      if (msg == LVM_SETITEM && it->iSubItem == 0) {
        if (it->mask & LVIF_PARAM) row.param = it->lParam;
        if (it->mask & LVIF_IMAGE) row.image = it->iImage;
        // The state comes last because it notifies the parent, who may change the rows and leave
        // the reference `row` invalid.
        if (it->mask & LVIF_STATE) SetState(h, st, i, it->state, it->stateMask);
      }
      return TRUE;
    }
    case LVM_GETITEM:
    case LVM_GETITEMTEXT: {
      auto* it = reinterpret_cast<LVITEM*>(lParam);
      int i = msg == LVM_GETITEM ? (it ? it->iItem : -1) : static_cast<int>(wParam);
      if (!it || i < 0 || i >= Count(st) || it->iSubItem < 0) return msg == LVM_GETITEM ? FALSE : 0;
      const Row& row = st->rows[static_cast<size_t>(i)];
      size_t sub = static_cast<size_t>(it->iSubItem);
      std::string text = sub < row.texts.size() ? row.texts[sub] : std::string();
      if (msg == LVM_GETITEMTEXT || (it->mask & LVIF_TEXT)) CopyTextOut(text, it->pszText, it->cchTextMax);
      if (msg == LVM_GETITEMTEXT)
        return it->pszText && it->cchTextMax > 0 ? static_cast<LRESULT>(std::strlen(it->pszText)) : 0;
      if (it->mask & LVIF_PARAM) it->lParam = row.param;
      if (it->mask & LVIF_IMAGE) it->iImage = row.image;
      // Gives back only the state bits the caller asked for.
      if (it->mask & LVIF_STATE) it->state = row.state & it->stateMask;
      return TRUE;
    }
    case LVM_DELETEITEM: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= Count(st)) return FALSE;
      // The parent hears of the deletion while the row is still there. It may delete rows itself,
      // so the index is tested again afterwards.
      Notify(h, LVN_DELETEITEM, i, 0, 0, 0, 0, st->rows[static_cast<size_t>(i)].param);
      if (!IsWindow(h) || i >= Count(st)) return FALSE;
      st->rows.erase(st->rows.begin() + i);
      // Keeps the top on an existing row when the last ones go away, or at 0 in an empty list.
      st->top = std::clamp(st->top, 0, std::max(0, Count(st) - 1));
      UpdateScrollInfo(h, st);
      Redraw(h);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      // An empty list sends no notification. This also covers WM_DESTROY on a list that was
      // emptied earlier.
      if (st->rows.empty()) return TRUE;
      // A TRUE answer spares the parent one LVN_DELETEITEM per item.
      if (!Notify(h, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0, 0))
        for (int i = 0; i < Count(st); ++i) Notify(h, LVN_DELETEITEM, i, 0, 0, 0, 0, st->rows[static_cast<size_t>(i)].param);
      // The parent may have destroyed the list while it was told, so st is not touched before this
      // test.
      if (!IsWindow(h)) return TRUE;
      st->rows.clear();
      st->top = 0;
      UpdateScrollInfo(h, st);
      Redraw(h);
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      auto* it = reinterpret_cast<const LVITEM*>(lParam);
      int i = static_cast<int>(wParam);
      // -1 is allowed and applies the state to every row through SetState.
      if (!it || i >= Count(st) || i < -1) return FALSE;
      SetState(h, st, i, it->state, it->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= Count(st)) return 0;
      return st->rows[static_cast<size_t>(i)].state & static_cast<UINT>(lParam);
    }
    case LVM_GETNEXTITEM: {
      UINT flags = LOWORD(lParam);
      // The search starts after the given row, so -1 begins with the first. With both flags a row
      // must be selected and focused, and with neither the next row is the answer.
      for (int i = static_cast<int>(wParam) + 1; i < Count(st); ++i) {
        UINT s = st->rows[static_cast<size_t>(i)].state;
        if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
        return i;
      }
      return -1;
    }
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(st->rows.begin(), st->rows.end(), [](const Row& r) { return r.state & LVIS_SELECTED; });
    case LVM_ENSUREVISIBLE:
      if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= Count(st)) return FALSE;
      EnsureVisible(h, st, static_cast<int>(wParam));
      return TRUE;
    case LVM_GETTOPINDEX:
      return st->top;
    case LVM_GETCOUNTPERPAGE:
      return PerPage(h, st);
    case LVM_SCROLL: {
      // dx in pixels, dy in pixels taken as whole rows.
      int dx = static_cast<int>(wParam), dy = static_cast<int>(lParam);
      if (dx) SetOriginX(h, st, st->originX + dx);
      // The division drops part rows: with rows of 15, a dy of 40 scrolls by 2 and a dy of 10 by
      // none.
      if (dy) SetTop(h, st, st->top + dy / RowHeight(h, st));
      return TRUE;
    }
    case LVM_GETHEADER:
      EnsureHeader(h, st);
      return reinterpret_cast<LRESULT>(st->header);
    case LVM_GETSUBITEMRECT: {
      int i = static_cast<int>(wParam);
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || i < 0 || i >= Count(st) || !Report(h)) return FALSE;
      // The caller passes the sub-item in the rectangle's top, so it has to be read before the
      // result overwrites it.
      int sub = r->top;
      // Sub-item 0 is accepted even without columns and then gives an empty cell.
      if (sub < 0 || sub >= std::max(1, static_cast<int>(st->columns.size()))) return FALSE;
      *r = CellRect(h, st, i, sub);
      return TRUE;
    }
    case LVM_GETITEMRECT: {
      int i = static_cast<int>(wParam);
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || i < 0 || i >= Count(st)) return FALSE;
      // The wanted part comes in the rectangle's left field and is read before the rectangle is
      // filled.
      int code = r->left;
      RECT client;
      GetClientRect(h, &client);
      int left = 0, right = client.right;
      if (Report(h) && !st->columns.empty()) {
        left = -st->originX;
        right = left + TotalWidth(st);
      }
      int y = HeaderHeight(h, st) + (i - st->top) * RowHeight(h, st);
      *r = RECT{left, y, right, y + RowHeight(h, st)};
      // The label is the first column's cell; no images are shown.
      if ((code == LVIR_LABEL || code == LVIR_SELECTBOUNDS) && Report(h) && !st->columns.empty())
        r->right = left + st->columns.front().cx;
      else if (code == LVIR_ICON)
        r->right = r->left;
      return TRUE;
    }
    case LVM_HITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!info) return -1;
      int i = RowAt(h, st, info->pt);
      info->iItem = i;
      info->iSubItem = 0;
      // Any point on a row counts as its label unless it is on the check box, which is tested
      // next.
      info->flags = i < 0 ? LVHT_NOWHERE : LVHT_ONITEMLABEL;
      if (i >= 0 && Checkable(st)) {
        const RECT box = CheckBoxRect(h, st, i);
        if (PtInRect(&box, info->pt)) info->flags = LVHT_ONITEMSTATEICON;
      }
      return i;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = st->exStyle;
      // A mask of 0 means that all styles are replaced. Otherwise only the bits in the mask change
      // and the rest keep their value.
      DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      st->exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
      // Rows shown with check boxes start unchecked.
      if (Checkable(st) && !(old & LVS_EX_CHECKBOXES))
        for (Row& r : st->rows)
          if (!(r.state & LVIS_STATEIMAGEMASK)) r.state |= INDEXTOSTATEIMAGEMASK(1);
      Redraw(h);
      // The caller gets the styles from before the change, so it can put them back later.
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return st->exStyle;
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace jxctl
