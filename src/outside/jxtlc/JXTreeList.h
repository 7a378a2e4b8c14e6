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

// Notifications: SendMessage(notify window, message, code, JXTLNotify*).
constexpr WPARAM JXTLCN_MEASUREITEM = 1;     // item → width, height
constexpr WPARAM JXTLCN_DRAWITEM = 2;        // dc, rect, flags, item
constexpr WPARAM JXTLCN_DRAWBACKGROUND = 3;  // dc, rect, flags
constexpr WPARAM JXTLCN_SELCHANGED = 4;      // item (the caret)
constexpr WPARAM JXTLCN_CLICK = 5;           // item, point, flags = MK_* keys
constexpr WPARAM JXTLCN_DBLCLK = 6;          // item, point
constexpr WPARAM JXTLCN_RCLICK = 7;          // item, point
constexpr WPARAM JXTLCN_KEYDOWN = 8;         // key; a non-zero result consumes it
constexpr WPARAM JXTLCN_EXPANDED = 9;        // item, flags = 1 collapsed / 2 expanded
constexpr WPARAM JXTLCN_ENDLABELEDIT = 10;   // item, text (null: cancelled)
constexpr WPARAM JXTLCN_SCROLLED = 11;       // the first visible item changed
constexpr WPARAM JXTLCN_HEADERCLICK = 12;    // flags = column index
constexpr WPARAM JXTLCN_BUTTONUP = 13;       // item, point, flags = MK_* keys: the left button came up
constexpr WPARAM JXTLCN_DRAGMOVE = 14;       // data = JXTLDragRecord; result: a cursor to show, or 0 / -1
constexpr WPARAM JXTLCN_DRAGEND = 15;        // data = JXTLDragRecord
constexpr WPARAM JXTLCN_CAPTURELOST = 16;    // the control lost the mouse during a press
constexpr WPARAM JXTLCN_HEADERRCLICK = 17;   // pt = screen point of a right click on the header
constexpr WPARAM JXTLCN_MOUSEMOVE = 18;      // pt = screen point of a move without a drag
constexpr WPARAM JXTLCN_HOVER = 19;          // item now under the mouse (0: none)

// Draw flags of JXTLCN_DRAWITEM and JXTLCN_DRAWBACKGROUND.
constexpr UINT JXTLDF_SELECTED = 0x2;
constexpr UINT JXTLDF_PRESSED = 0x4;
constexpr UINT JXTLDF_NOTHING = 0x40;
constexpr UINT JXTLDF_ALTERNATE = 0x100;

struct JXTLNotify {
  HWND hwndFrom = nullptr;
  HJXTLITEM item = 0;
  HDC hdc = nullptr;
  RECT rc = {0, 0, 0, 0};
  UINT flags = 0;
  int width = 0;
  int height = 0;
  UINT key = 0;
  POINT pt = {0, 0};
  const char* text = nullptr;
  const void* data = nullptr;  // a record of its own for some codes
};

// The record of a key the control hands on, 20 bytes: size, bit 0 set for a
// key going down, the key code, the repeat count and the key data.
constexpr DWORD kJXTLKeyRecordSize = 20;
struct JXTLKeyRecord {
  DWORD cbSize = kJXTLKeyRecordSize;
  DWORD dwFlags = 0;
  DWORD nKey = 0;
  DWORD nRepeat = 0;
  DWORD nKeyData = 0;
};
static_assert(sizeof(JXTLKeyRecord) == kJXTLKeyRecordSize);

// The record of a drag move or drag end, 28 bytes as the control hands it:
// size, a reserved word, non-zero while a button is held, and the mouse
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
static_assert(sizeof(JXTLDragRecord) == kJXTLDragRecordSize);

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
  virtual LRESULT ApplyOption(LPARAM value) = 0;
  virtual void SetExStyle(DWORD style) = 0;
  virtual DWORD GetExStyle() = 0;
  virtual HWND GetScrollBar(int vertical) = 0;
  virtual void SetScrollBarFlags(int horizontal, int extended, DWORD add, DWORD remove) = 0;
  virtual void SetForegroundCorners(const SIZE* corners) = 0;
  virtual void SetItemDrawnArea(HJXTLITEM item, const RECT* rect) = 0;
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
