// The tree-list control library ("JXTLC.Dll"): a window holding a tree of
// items shown as an indented list, as rows under a column header, or as tiles.
// It keeps the items, scrolls, hit-tests, edits labels and tells its notify
// window what happens; it paints no item itself, its owner draws every item
// and the background when asked (JXTLCN_DRAWITEM, JXTLCN_DRAWBACKGROUND).
//
// Programs reach it through the two exports, looked up by name
// (JXTLCGetProcAddress), and use only the newest interface, CJXTreeListBaseV1_13.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"

#include <cstddef>
#include <cstdint>

// An item handle: opaque, 0 for none.
typedef DWORD HJXTLITEM;
constexpr HJXTLITEM JXTLI_ROOT = 0xFFFF0000u;
constexpr HJXTLITEM JXTLI_FIRST = 0xFFFF0001u;
constexpr HJXTLITEM JXTLI_LAST = 0xFFFF0002u;

// Item state bits.
constexpr UINT JXTLIS_SELECTED = 0x2;
constexpr UINT JXTLIS_EXPANDED = 0x4;
constexpr UINT JXTLIS_HASCHILDREN = 0x10;  // read only: the item has children now
constexpr UINT JXTLIS_CHECKED = 0x20;
constexpr UINT JXTLIS_UNCHECKED = 0x40;
constexpr UINT JXTLIS_THIRDSTATE = 0x80;
constexpr UINT JXTLIS_INACTIVE = 0x100;
// An expand button is due only when the state has one of these.
constexpr UINT JXTLIS_BUTTONMASK = 0x17;

// Style bits the control itself reads.
constexpr DWORD JXTLS_MULTISELECT = 0x1;
constexpr DWORD JXTLS_SELECTALLCHILDREN = 0x4;
constexpr DWORD JXTLS_HASBUTTONS = 0x8;
constexpr DWORD JXTLS_HASLINES = 0x10;
constexpr DWORD JXTLS_ROOTINDENT = 0x20;
constexpr DWORD JXTLS_VSCROLL = 0x100;
constexpr DWORD JXTLS_HSCROLL = 0x200;
constexpr DWORD JXTLS_HEADER = 0x400;
constexpr DWORD JXTLS_VARIABLEHEIGHT = 0x10000;
constexpr DWORD JXTLS_TILEROWS = 0x20000000;
constexpr DWORD JXTLS_DEFAULT = 0xF28707;

// Extended style bits.
constexpr DWORD JXTLXS_FOREGROUNDCLIP = 0x40;
constexpr DWORD JXTLXS_ALTERNATEROWS = 0x100;
constexpr DWORD JXTLXS_KEEPTILEROWS = 0x200;
constexpr DWORD JXTLXS_DRAWNAREA = 0x800;
constexpr DWORD JXTLXS_WIDETILES = 0x8000;
// The owner's background paints the scroll bars' buttons and tracks (a skin's
// pictures): the control draws only the thumbs on them.
constexpr DWORD JXTLXS_OWNERSCROLLFACE = 0x40000;
// A scroll bar shows only while its direction has something to scroll;
// otherwise its part (and its buttons) show the ground painted under it.
constexpr DWORD JXTLXS_AUTOSCROLLBARS = 0x80000;

// Part identifiers of SetPartRect.
constexpr int JXTLP_WHOLE = 1;
constexpr int JXTLP_VSCROLL = 4;
constexpr int JXTLP_HSCROLL = 5;
constexpr int JXTLP_HEADER = 6;
constexpr int JXTLP_BUTTONUP = 7;
constexpr int JXTLP_BUTTONDOWN = 8;
constexpr int JXTLP_BUTTONLEFT = 9;
constexpr int JXTLP_BUTTONRIGHT = 16;
constexpr int JXTLP_FOREGROUNDCLIP = 17;
constexpr int JXTLP_LISTAREA = static_cast<int>(0x80000003u);

// Arrangements: 1 and 8 scroll by rows, 2 and 4 by columns.
constexpr int JXTLA_ROWS = 1;
constexpr int JXTLA_COLUMNS = 2;

// The header appearance record (108 bytes as stored).
constexpr DWORD kJXTLHeaderAppearanceSize = 108;
constexpr DWORD JXTLHA_COLOR1 = 0x1;
constexpr DWORD JXTLHA_COLOR2 = 0x2;
constexpr DWORD JXTLHA_FONT = 0x100;
struct JXTLHeaderAppearance {
  DWORD cbSize = kJXTLHeaderAppearanceSize;
  DWORD dwMask = 0;
  COLORREF crDivider = 0;  // colour 1
  COLORREF crText = 0;     // colour 2
  DWORD reserved[8] = {};
  LOGFONT lfFont = {};
};

// The information record (272 bytes as stored); bit 0 of dwFlags asks the
// program to show its notice once.
constexpr DWORD kJXTLInfoSize = 272;
struct JXTLInfo {
  DWORD cbSize = kJXTLInfoSize;
  DWORD dwVersion = 0;
  DWORD dwFlags = 0;
  char szName[64] = {};
};

// Notifications: SendMessage(notify window, message, code, data). The data is
// a record below, a value or nothing, as each code says. The records are laid
// out with 4-byte packing, so their fields stand at the same offsets whatever
// the size of a pointer.
constexpr WPARAM JXTLCN_DRAGMOVE = 0;         // JXTLDragRecord; result: a cursor to show, or 0 / -1
constexpr WPARAM JXTLCN_DRAGEND = 1;          // JXTLDragRecord
constexpr WPARAM JXTLCN_BUTTONDOWN = 2;       // JXTLMouseRecord of a left press; an answer other than 0 takes it
constexpr WPARAM JXTLCN_CLICK = 3;            // JXTLMouseRecord, after the press's JXTLCN_BUTTONDOWN
constexpr WPARAM JXTLCN_BUTTONUP = 4;         // JXTLMouseRecord: the left button came up after a press
constexpr WPARAM JXTLCN_HEADERMENU = 5;       // JXTLMouseRecord of a right click on the header
constexpr WPARAM JXTLCN_ACTIVATED = 6;        // JXTLItemRecord of a double click; an answer above 0 takes it
constexpr WPARAM JXTLCN_EXPANDING = 8;        // JXTLItemRecord (action 1) before an item opens
constexpr WPARAM JXTLCN_EXPANDED = 9;         // JXTLItemRecord (action 1) after an item opened
constexpr WPARAM JXTLCN_SELCHANGE = 11;       // value 1: the control selected by itself (input nobody took)
constexpr WPARAM JXTLCN_DRAWBACKGROUND = 18;  // JXTLDrawRecord; -1: the control fills with its colour
constexpr WPARAM JXTLCN_DRAWITEM = 19;        // JXTLDrawRecord; -1: the control writes a plain text
constexpr WPARAM JXTLCN_MOUSEMOVE = 22;       // POINT in screen coordinates of a move without a press
constexpr WPARAM JXTLCN_HASCHILDREN = 23;     // an item handle: may it have children?
constexpr WPARAM JXTLCN_KEY = 26;             // JXTLKeyRecord; an answer other than 0 takes the key
constexpr WPARAM JXTLCN_RESIZED = 27;         // nothing: the control's size changed
constexpr WPARAM JXTLCN_MEASUREITEM = 28;     // JXTLMeasureRecord; 0 when measured
constexpr WPARAM JXTLCN_CAPTURE = 33;         // value 0: the control lost the mouse during a press
constexpr WPARAM JXTLCN_LABEL = 34;           // JXTLLabelRecord: a label edit ended
constexpr WPARAM JXTLCN_HEADERCLICK = 35;     // JXTLHeaderRecord
constexpr WPARAM JXTLCN_HOVER = 36;           // the item handle now under the mouse (0: none)
constexpr WPARAM JXTLCN_SCROLLED = 37;        // nothing: the first visible item changed
constexpr WPARAM JXTLCN_RBUTTONDOWN = 39;     // pointer to the JXTLMouseRecord of a right press

// Draw flags of JXTLCN_DRAWITEM and JXTLCN_DRAWBACKGROUND.
constexpr UINT JXTLDF_SELECTED = 0x2;
constexpr UINT JXTLDF_PRESSED = 0x4;
constexpr UINT JXTLDF_NOTHING = 0x40;
constexpr UINT JXTLDF_ALTERNATE = 0x100;

#pragma pack(push, 4)

// A mouse button: which (1 left, 2 right), the click count, the mouse
// position in screen coordinates and the MK_* keys held.
constexpr DWORD kJXTLMouseRecordSize = 24;
struct JXTLMouseRecord {
  DWORD cbSize = kJXTLMouseRecordSize;
  DWORD button = 1;
  DWORD nClicks = 1;
  LONG x = 0;
  LONG y = 0;
  DWORD keys = 0;
};
static_assert(sizeof(JXTLMouseRecord) == kJXTLMouseRecordSize && offsetof(JXTLMouseRecord, nClicks) == 8 &&
              offsetof(JXTLMouseRecord, x) == 12 && offsetof(JXTLMouseRecord, y) == 16);

// An item concerned: an action value, a point in the control's client
// coordinates and a pointer to the item's handle.
constexpr DWORD kJXTLItemRecordSize = 28;
struct JXTLItemRecord {
  DWORD cbSize = kJXTLItemRecordSize;
  DWORD reserved = 0;
  DWORD action = 0;
  LONG x = 0;
  LONG y = 0;
  const HJXTLITEM* item = nullptr;
};
static_assert(sizeof(JXTLItemRecord) == kJXTLItemRecordSize && offsetof(JXTLItemRecord, action) == 8 &&
              offsetof(JXTLItemRecord, x) == 12 && offsetof(JXTLItemRecord, item) == 20);

// A click on a header column.
constexpr DWORD kJXTLHeaderRecordSize = 16;
struct JXTLHeaderRecord {
  DWORD cbSize = kJXTLHeaderRecordSize;
  DWORD reserved[2] = {0, 0};
  DWORD column = 0;
};
static_assert(sizeof(JXTLHeaderRecord) == kJXTLHeaderRecordSize && offsetof(JXTLHeaderRecord, column) == 12);

// The background or one row to draw.
constexpr DWORD kJXTLDrawRecordSize = 48;
struct JXTLDrawRecord {
  DWORD cbSize = kJXTLDrawRecordSize;
  HDC hdc = nullptr;
  DWORD reserved[3] = {0, 0, 0};
  RECT rc = {0, 0, 0, 0};
  DWORD flags = 0;
  HJXTLITEM item = 0;
};
static_assert(sizeof(JXTLDrawRecord) == kJXTLDrawRecordSize && offsetof(JXTLDrawRecord, hdc) == 4 &&
              offsetof(JXTLDrawRecord, rc) == 24 && offsetof(JXTLDrawRecord, flags) == 40 &&
              offsetof(JXTLDrawRecord, item) == 44);

// A key the control hands on: bit 0 of the flags set for a key going down,
// the key code, the repeat count and the key data.
constexpr DWORD kJXTLKeyRecordSize = 20;
struct JXTLKeyRecord {
  DWORD cbSize = kJXTLKeyRecordSize;
  DWORD dwFlags = 0;
  DWORD nKey = 0;
  DWORD nRepeat = 0;
  DWORD nKeyData = 0;
};
static_assert(sizeof(JXTLKeyRecord) == kJXTLKeyRecordSize && offsetof(JXTLKeyRecord, nKey) == 8 &&
              offsetof(JXTLKeyRecord, nKeyData) == 16);

// The end of a label edit: the text (null: cancelled) and the item.
constexpr DWORD kJXTLLabelRecordSize = 28;
struct JXTLLabelRecord {
  DWORD cbSize = kJXTLLabelRecordSize;
  const char* value = nullptr;
  DWORD reserved[3] = {0, 0, 0};
  HJXTLITEM item = 0;
};
static_assert(sizeof(JXTLLabelRecord) == kJXTLLabelRecordSize && offsetof(JXTLLabelRecord, value) == 4 &&
              offsetof(JXTLLabelRecord, item) == 24);

// An item's size asked of the owner (rows of variable height, tiles).
constexpr DWORD kJXTLMeasureRecordSize = 16;
struct JXTLMeasureRecord {
  DWORD cbSize = kJXTLMeasureRecordSize;
  HJXTLITEM item = 0;
  LONG width = 0;
  LONG height = 0;
};
static_assert(sizeof(JXTLMeasureRecord) == kJXTLMeasureRecordSize);

// A drag move or drag end: non-zero while a button is held, and the mouse
// position in screen coordinates.
constexpr DWORD kJXTLDragRecordSize = 28;
struct JXTLDragRecord {
  DWORD cbSize = kJXTLDragRecordSize;
  DWORD reserved = 0;
  DWORD buttons = 0;
  LONG x = 0;
  LONG y = 0;
  DWORD reserved2[2] = {0, 0};
};
static_assert(sizeof(JXTLDragRecord) == kJXTLDragRecordSize && offsetof(JXTLDragRecord, buttons) == 8 &&
              offsetof(JXTLDragRecord, x) == 12 && offsetof(JXTLDragRecord, y) == 16);

#pragma pack(pop)

// The control's header: a header control window ("SysHeader32") with its own
// skin operations.
class CJXTreeListHeader {
 public:
  virtual ~CJXTreeListHeader() = default;
  virtual HWND GetSafeHwnd() const = 0;
  virtual void SetSkin(HBITMAP bitmap, const void* bits, int leftBorder, int rightBorder, int states) = 0;
  virtual void SetSortIndicator(int column, int value1, int value2) = 0;
  virtual void SetTextFlags(UINT flags) = 0;
  virtual void SetOption(int option) = 0;
  virtual void EnableSkin(BOOL enable) = 0;
  virtual void SetMouseOverState(int state) = 0;
  virtual void SetPressedState(int state) = 0;
};

struct JXTLSize {
  int cx = 0;
  int cy = 0;
};

class CJXTreeListBase {
 public:
  virtual ~CJXTreeListBase() = default;
  virtual HWND GetSafeHwnd() const = 0;
};

class CJXTreeListBaseV1_5 : public CJXTreeListBase {
 public:
  virtual void SetPartRect(int part, const RECT* rect) = 0;
  virtual BOOL GetItemRect(HJXTLITEM item, RECT* out, int reserved) = 0;
  virtual int GetIndent() = 0;
  virtual void SetIndent(int pixels) = 0;
  virtual HJXTLITEM GetChildItem(HJXTLITEM item) = 0;
  virtual HJXTLITEM GetNextSiblingItem(HJXTLITEM item) = 0;
  virtual HJXTLITEM GetPrevSiblingItem(HJXTLITEM item) = 0;
  virtual HJXTLITEM GetParentItem(HJXTLITEM item) = 0;
  virtual HJXTLITEM GetFirstVisibleItem() = 0;
  virtual HJXTLITEM GetNextVisibleItem(HJXTLITEM item) = 0;
  virtual HJXTLITEM GetPrevVisibleItem(HJXTLITEM item) = 0;
  virtual HJXTLITEM GetFirstSelectedItem() = 0;
  virtual HJXTLITEM GetRootItem() = 0;
  virtual LPARAM GetItemData(HJXTLITEM item) = 0;
  virtual BOOL SetItemData(HJXTLITEM item, LPARAM data) = 0;
  virtual BOOL ItemHasChildren(HJXTLITEM item) = 0;
  virtual int SetBkColor(COLORREF colour) = 0;
  virtual int SetTextColor(COLORREF colour) = 0;
  virtual void SetItemHeight(int pixels) = 0;
};

class CJXTreeListBaseV1_6 : public CJXTreeListBaseV1_5 {
 public:
  virtual void RefreshSelection() = 0;
  virtual HJXTLITEM GetNextSelectedItem(HJXTLITEM item) = 0;
  virtual void SetStyle(DWORD style) = 0;
  virtual DWORD GetStyle() = 0;
  virtual void SetHeaderAppearance(const JXTLHeaderAppearance* record) = 0;
  virtual UINT GetItemState(HJXTLITEM item) = 0;
  virtual BOOL SetItemState(HJXTLITEM item, UINT set, UINT clear) = 0;
  virtual BOOL DeleteItem(HJXTLITEM item) = 0;
  virtual BOOL DeleteAllItems() = 0;
  virtual BOOL UnlinkItem(HJXTLITEM item) = 0;
  virtual BOOL Expand(HJXTLITEM item, int code, BOOL flag) = 0;
  virtual BOOL RelinkItem(HJXTLITEM item, HJXTLITEM parent, HJXTLITEM after) = 0;
  virtual HJXTLITEM InsertItem(const char* text, LPARAM data, HJXTLITEM parent, HJXTLITEM after) = 0;
  virtual BOOL SelectItem(HJXTLITEM item) = 0;
  virtual HJXTLITEM HitTest(int x, int y, int reserved) = 0;
  virtual BOOL EnsureVisible(HJXTLITEM item) = 0;
};

class CJXTreeListBaseV1_13 : public CJXTreeListBaseV1_6 {
 public:
  virtual void SetListLayout(int kind) = 0;
  virtual void SetTileBounds(JXTLSize* previous, int width, int height) = 0;
  virtual void SetItemSize(JXTLSize* previous, int width, int height) = 0;
  virtual void GetItemSize(JXTLSize* out) = 0;
  virtual void SetArrangement(int arrangement) = 0;
  virtual int GetArrangement() = 0;
  virtual void SetItemSpacing(JXTLSize* previous, int kind, int width, int height) = 0;
  virtual void GetItemPictureSize(int* width, int* height, int reserved) = 0;
  virtual LRESULT SetNotifyWindow(UINT message, HWND window) = 0;
  virtual CJXTreeListHeader* GetHeader() = 0;
  virtual BOOL GetInfo(JXTLInfo* info) = 0;
  virtual void SetFont(const LOGFONT* font) = 0;
  virtual void SetTileLayout(int kind, BOOL reset) = 0;
  virtual void RedrawItem(HJXTLITEM item) = 0;
  virtual int GetHotArea(UINT* state, RECT* rect) = 0;
  virtual LRESULT EditLabel(HJXTLITEM item, const char* text, const RECT* rect) = 0;
  // Ends a running label edit: non-zero keeps the typed text, 0 drops it;
  // non-zero when an edit was open.
  virtual LRESULT ApplyOption(LPARAM value) = 0;
  virtual void SetExStyle(DWORD style) = 0;
  virtual DWORD GetExStyle() = 0;
  virtual HWND GetScrollBar(int vertical) = 0;
  virtual void SetScrollBarFlags(int horizontal, int extended, DWORD add, DWORD remove) = 0;
  virtual void SetForegroundCorners(const SIZE* corners) = 0;
  virtual void SetItemDrawnArea(HJXTLITEM item, const RECT* rect) = 0;
  // The owner's pictures of the vertical bar the control draws, kept by the
  // owner: part 0 its ground (drawn over the bar's column with its arrows),
  // part 1 its thumb (stretched over the thumb); null gives the plain look.
  virtual void SetBitmap(int part, HBITMAP bitmap) = 0;
  // The thumb picture's top and bottom rows that stay unscaled; only the rows
  // between them stretch over the thumb's length.
  virtual void SetThumbBorders(int top, int bottom) = 0;
};

// The control's notifications as calls instead of messages: one handler per
// code (the comments give the codes), each with the control and the data the
// message would carry. The defaults do nothing; the children query answers 1.
class CJXTreeListCtrlListener {
 public:
  virtual ~CJXTreeListCtrlListener() = default;
  virtual LRESULT OnCtrlDragMove(CJXTreeListBase*, LPARAM) { return 0; }  // 0
  virtual LRESULT OnCtrlDragEnd(CJXTreeListBase*, LPARAM) { return 0; }  // 1
  virtual LRESULT OnCtrlButtonDown(CJXTreeListBase*, LPARAM) { return 0; }  // 2
  virtual LRESULT OnCtrlClick(CJXTreeListBase*, LPARAM) { return 0; }  // 3
  virtual LRESULT OnCtrlButtonUp(CJXTreeListBase*, LPARAM) { return 0; }  // 4
  virtual LRESULT OnCtrlHeaderMenu(CJXTreeListBase*, LPARAM) { return 0; }  // 5
  virtual LRESULT OnCtrlActivated(CJXTreeListBase*, LPARAM) { return 0; }  // 6
  virtual LRESULT OnCtrlNotify7(CJXTreeListBase*, LPARAM) { return 0; }  // 7
  virtual LRESULT OnCtrlExpanding(CJXTreeListBase*, LPARAM) { return 0; }  // 8
  virtual LRESULT OnCtrlExpanded(CJXTreeListBase*, LPARAM) { return 0; }  // 9
  virtual LRESULT OnCtrlNotify10(CJXTreeListBase*, LPARAM) { return 0; }  // 10
  virtual LRESULT OnCtrlSelChange(CJXTreeListBase*, LPARAM) { return 0; }  // 11
  virtual LRESULT OnCtrlNotify12(CJXTreeListBase*, LPARAM) { return 0; }  // 12
  virtual LRESULT OnCtrlNotify13(CJXTreeListBase*, LPARAM) { return 0; }  // 13
  virtual LRESULT OnCtrlNotify14(CJXTreeListBase*, LPARAM) { return 0; }  // 14
  virtual LRESULT OnCtrlNotify15(CJXTreeListBase*, LPARAM) { return 0; }  // 15
  virtual LRESULT OnCtrlNotify16(CJXTreeListBase*, LPARAM) { return 0; }  // 16
  virtual LRESULT OnCtrlNotify17(CJXTreeListBase*, LPARAM) { return 0; }  // 17
  virtual LRESULT OnCtrlDrawBackground(CJXTreeListBase*, LPARAM) { return 0; }  // 18
  virtual LRESULT OnCtrlDrawItem(CJXTreeListBase*, LPARAM) { return 0; }  // 19
  virtual LRESULT OnCtrlNotify20(CJXTreeListBase*, LPARAM) { return 0; }  // 20
  virtual LRESULT OnCtrlNotify21(CJXTreeListBase*, LPARAM) { return 0; }  // 21
  virtual LRESULT OnCtrlMouseMove(CJXTreeListBase*, LPARAM) { return 0; }  // 22
  virtual LRESULT OnCtrlHasChildren(CJXTreeListBase*, LPARAM) { return 1; }  // 23
  virtual LRESULT OnCtrlNotify24(CJXTreeListBase*, LPARAM) { return 0; }  // 24
  virtual LRESULT OnCtrlNotify25(CJXTreeListBase*, LPARAM) { return 0; }  // 25
  virtual LRESULT OnCtrlKey(CJXTreeListBase*, LPARAM) { return 0; }  // 26
  virtual LRESULT OnCtrlResized(CJXTreeListBase*, LPARAM) { return 0; }  // 27
  virtual LRESULT OnCtrlMeasureItem(CJXTreeListBase*, LPARAM) { return 0; }  // 28
  virtual LRESULT OnCtrlReserved1(CJXTreeListBase*, LPARAM) { return 0; }
  virtual LRESULT OnCtrlReserved2(CJXTreeListBase*, LPARAM) { return 0; }
  virtual LRESULT OnCtrlReserved3(CJXTreeListBase*, LPARAM) { return 0; }
  virtual LRESULT OnCtrlCapture(CJXTreeListBase*, LPARAM) { return 0; }  // 33
  virtual LRESULT OnCtrlLabel(CJXTreeListBase*, LPARAM) { return 0; }  // 34
  virtual LRESULT OnCtrlHeaderClick(CJXTreeListBase*, LPARAM) { return 0; }  // 35
  virtual LRESULT OnCtrlHover(CJXTreeListBase*, LPARAM) { return 0; }  // 36
};

// The library's exports.
typedef CJXTreeListBase* (*PFN_CreateJXTreeListCtrl)(HWND parent, const int* rect4, int, int);
typedef void (*PFN_DestroyJXTreeListCtrl)(CJXTreeListBase* control);

// The library as the program loads it: a module handle (null when it cannot
// be loaded), its exports by name, and its release.
typedef void* HJXTLCMODULE;
HJXTLCMODULE JXTLCLoadLibrary(const char* name);
void* JXTLCGetProcAddress(HJXTLCMODULE module, const char* name);
void JXTLCFreeLibrary(HJXTLCMODULE module);
// For tests: the library counts as missing, or one export does.
void JXTLCSetAvailable(bool library, const char* missingExport = nullptr);
// How many modules are loaded now.
int JXTLCLoadCount();
