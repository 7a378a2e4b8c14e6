// The program's side of a tree list: it loads the tree-list library, creates
// and lays out the control, keeps its colours, font, view mode, columns,
// check and expand images and the focus item, draws every item for the
// control, and offers the item operations (insertion, traversal, selection,
// focus, keys, check states, label editing) over item objects.
#pragma once

#include "gui/controls/treelist/CJX_JXTLCViewItem.h"
#include "outside/jxtlc/JXTreeList.h"

#include <memory>
#include <new>

#include <string>
#include <vector>

class CJX_DIB;
class CJX_JXTLCBaseListboxBase;
struct CJXTreeListViewTemplate;
struct JXSkinBlitParams;

// Colour selectors.
constexpr DWORD JXTLCV_COL_TEXT = 0x1;
constexpr DWORD JXTLCV_COL_BKG = 0x2;
constexpr DWORD JXTLCV_COL_COMMENT = 0x4;
constexpr DWORD JXTLCV_COL_SELBKG = 0x8;
constexpr DWORD JXTLCV_COL_SELTEXT = 0x10;
constexpr DWORD JXTLCV_COL_SELPASSIVE = 0x20;
constexpr DWORD JXTLCV_COL_LINE = 0x40;
constexpr DWORD JXTLCV_COL_FRAME = 0x80;
constexpr DWORD JXTLCV_COL_FRAMESHADOW = 0x100;
constexpr DWORD JXTLCV_COL_SELTEXTBKG = 0x200;
constexpr DWORD JXTLCV_COL_DOTFRAME = 0x400;
constexpr DWORD JXTLCV_COL_ALTTEXT = 0x800;
constexpr DWORD JXTLCV_COL_ALTBKG = 0x1000;
constexpr DWORD JXTLCV_COL_INACTIVETEXT = 0x2000;

// The notice the control may ask for once after creation.
constexpr UINT IDS_JXTLC_NOTICE = 59544;

// An image list as the view takes it: same-sized pictures side by side.
struct JXTLCImageList {
  HBITMAP hBitmap = nullptr;  // the caller's
  int nCount = 0;
  SIZE size = {0, 0};
  COLORREF crTransparent = CLR_INVALID;
};

class CJX_ScrollBar;

class CJX_JXTLCView {
 public:
  CJX_JXTLCView();
  virtual ~CJX_JXTLCView();
  CJX_JXTLCView(const CJX_JXTLCView&) = delete;
  CJX_JXTLCView& operator=(const CJX_JXTLCView&) = delete;
  // Views come from the GUI library's allocator, under their own tag.
  static void* operator new(size_t size);
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* block);
  static void operator delete(void* block, const std::nothrow_t&) noexcept;

  // ---- virtual operations, in slot order
  virtual int Destroy();
  virtual LRESULT EditItemLabel(CJX_JXTLCViewItem* item);
  virtual LRESULT ForwardToControl(LPARAM value);
  virtual CJX_JXTLCViewItem* MoveFocus(bool up, bool extend, bool skipUnselectable);
  virtual CJX_JXTLCViewItem* MoveFocusByRow(bool up, bool extend, bool skipUnselectable);
  virtual void OnControlSized();
  virtual HRESULT MeasureItem(JXTLMeasureRecord* record);
  virtual HRESULT DrawItem(const JXTLDrawRecord* record);
  virtual HRESULT DrawBackground(const JXTLDrawRecord* record);

  // ---- creation and lifetime
  int Create(HWND parent, int left, int top, int right, int bottom, int, int, int, const char* iniSection,
             const char* iniFile);
  LRESULT SetNotifyWindow(UINT message, HWND window);
  void SetArrangement(int arrangement);
  int ApplySettings(const CJXTreeListViewTemplate* record);
  void SetOwner(CJX_JXTLCBaseListboxBase* owner) { m_pOwner = owner; }
  CJXTreeListBaseV1_13* GetControl() const { return m_pControl; }
  // The skinned bar on the control's scroll bar 0 (horizontal) or 1, null
  // while its template gave none.
  CJX_ScrollBar* GetSkinnedScrollBar(int which) const;
  HWND GetControlWindow() const;

  // ---- view and layout
  void SetViewMode(int mode);
  int GetViewMode() const { return m_nViewMode; }
  DWORD GetViewStyle() const { return m_dwViewStyle; }
  void UpdateLayout();
  SIZE SetMinimumSize(int width, int height);
  int SetColumns(const char* identifiers, const char* widths, const char* names);
  void GetColumnStrings(std::string* identifiers, std::string* widths, std::string* names) const;
  LRESULT InsertColumn(int index, const void* hdItem);
  LRESULT DeleteColumn(int index);
  BOOL GetColumn(int index, void* hdItem);
  int GetColumnCount();
  void SetSortColumn(int column, int value1, int value2);
  LRESULT SetColor(DWORD selectors, COLORREF colour);
  COLORREF GetColor(DWORD selectors) const;
  void SetFont(const LOGFONT* font);
  int GetFont(LOGFONT* out) const;
  int GetFont(LOGFONT* out, UINT* defaultFormat) const;
  // The font the rows drawn from now on write their texts in, instead of the
  // view's own; null gives the view's own back. An owner that draws a row in
  // a look of its own sets it around that row and keeps the font meanwhile.
  void SetItemFont(HFONT font) { m_hItemFont = font; }
  HFONT GetItemFont() const { return m_hItemFont; }
  void SetHeaderFont(const LOGFONT* font);
  const JXTLHeaderAppearance& GetHeaderAppearance() const { return m_headerAppearance; }
  void SetIndent(int pixels);
  int GetIndent() const { return m_nIndent; }
  void SetItemHeight(int pixels);
  // With columns, the focused row of an active view shows its whole label over
  // the further columns and leaves out the columns it covers. A list whose
  // further columns matter on every row (a file's size) keeps each label cut at
  // its own column instead, so that the focused row shows all its columns too.
  void SetLabelsCutAtTheirColumn(bool on) { m_bLabelsCutAtColumn = on; }
  bool AreLabelsCutAtTheirColumn() const { return m_bLabelsCutAtColumn; }
  void SetTileSize(int width, int height);
  void SetActive(int active);
  void EnableRedraw(int enable);
  int IsRedrawOn() const { return m_bRedraw; }
  void SetMultiSelect(bool on);
  bool SetBackgroundDib(int which, const CJX_DIB* bitmap, const RECT* source, const JXSkinBlitParams* blit);
  void SetItemCheckImages(int mode, const JXTLCImageList* images, int viewMode, int x, int y, int alignment);
  void SetExpandButtonImages(bool on, const JXTLCImageList* images);
  void SetExpandButtonBitmap(bool on, const CJX_DIB* bitmap, const RECT* closedPart, const RECT* openedPart);
  int GetCheckBoxMode() const { return m_nCheckBoxMode; }

  // ---- geometry
  RECT GetControlRect() const { return m_rcList; }
  RECT GetPartRect(int part) const;
  RECT GetControlWindowRect() const;
  RECT GetHeaderWindowRect() const;
  RECT GetCheckImageRect() const;
  RECT GetPictureRect() const;
  RECT GetTileRect() const { return m_rcTile; }
  RECT GetTileTextRect() const { return m_rcTileText; }
  RECT GetTilePictureRect() const { return m_rcTilePicture; }
  SIZE MeasureItemText(CJX_JXTLCViewItem* item, UINT format);
  POINT GetItemOffset(int level, int pictureWidth) const;
  int HitTestPart(POINT screen);
  int GetLineHeight() const { return m_nLineHeight; }

  // ---- items (insertion, removal)
  HJXTLITEM AddItem(CJX_JXTLCViewItem* item);
  HJXTLITEM InsertItem(CJX_JXTLCViewItem* item, CJX_JXTLCViewItem* parent, CJX_JXTLCViewItem* before);
  HJXTLITEM InsertItemAt(CJX_JXTLCViewItem* item, CJX_JXTLCViewItem* parent, int position);
  // Under the parent (root when null) after the previous item: at the end
  // when it is null, at the front when it has no handle; an item the control
  // still knows is moved there.
  bool InsertItemAfter(CJX_JXTLCViewItem* item, CJX_JXTLCViewItem* parent, CJX_JXTLCViewItem* previous);
  bool RemoveItem(CJX_JXTLCViewItem* item, bool keep);
  bool DeleteItem(CJX_JXTLCViewItem* item);
  void DeleteAllItems();
  void DeleteChildren(CJX_JXTLCViewItem* item);
  void DeleteSelectedItems();
  void DeleteRootItems();

  // ---- traversal
  CJX_JXTLCViewItem* ItemOf(HJXTLITEM handle) const;
  CJX_JXTLCViewItem* GetFirstItem(CJX_JXTLCViewItem* parent = nullptr);
  CJX_JXTLCViewItem* GetNextSiblingItem(CJX_JXTLCViewItem* item);
  CJX_JXTLCViewItem* GetPrevSiblingItem(CJX_JXTLCViewItem* item);
  CJX_JXTLCViewItem* GetParentItem(CJX_JXTLCViewItem* item);
  CJX_JXTLCViewItem* GetNextItem(CJX_JXTLCViewItem* item);
  CJX_JXTLCViewItem* GetPrevItem(CJX_JXTLCViewItem* item);
  CJX_JXTLCViewItem* GetNextVisibleItem(CJX_JXTLCViewItem* item);
  CJX_JXTLCViewItem* GetPrevVisibleItem(CJX_JXTLCViewItem* item);
  CJX_JXTLCViewItem* GetFirstVisibleItem();
  CJX_JXTLCViewItem* GetLastVisibleItem();
  CJX_JXTLCViewItem* GetFirstSelectedItem();
  CJX_JXTLCViewItem* GetNextSelectedItem(CJX_JXTLCViewItem* item);
  CJX_JXTLCViewItem* GetFocusItem();
  CJX_JXTLCViewItem* GetItemDataByIndex(int n);
  int GetItemIndex(HJXTLITEM handle);
  int GetItemIndexOf(CJX_JXTLCViewItem* item);
  int GetFocusedItemIndex();
  CJX_JXTLCViewItem* HitTestItem(POINT client);

  // ---- state
  int SetItemSelection(HJXTLITEM handle, bool select, bool extend);
  void SelectAll(bool select);
  bool IsItemSelected(CJX_JXTLCViewItem* item);
  bool ExpandItem(CJX_JXTLCViewItem* item, bool expand, bool flag);
  bool IsItemExpanded(CJX_JXTLCViewItem* item);
  bool HasChildren(CJX_JXTLCViewItem* item);
  void SetItemChecked(CJX_JXTLCViewItem* item, bool on);
  bool IsItemChecked(CJX_JXTLCViewItem* item);
  void SetItemThirdState(CJX_JXTLCViewItem* item, bool on);
  bool IsItemThirdState(CJX_JXTLCViewItem* item);
  void SetItemInactive(CJX_JXTLCViewItem* item, bool on);
  bool IsItemInactive(CJX_JXTLCViewItem* item);
  int CountCheckedChildren(CJX_JXTLCViewItem* item, bool checked, int* withHandle);
  UINT GetItemState(CJX_JXTLCViewItem* item);

  // ---- keys and scrolling
  CJX_JXTLCViewItem* MoveFocusByPage(bool down);
  CJX_JXTLCViewItem* MoveFocusToEnd(bool toLast, bool extend);
  int ScrollPageVertical(bool forward);
  int ScrollPageHorizontal(bool forward);

  bool GetItemRect(CJX_JXTLCViewItem* item, RECT* out);
  bool IsPointOnCheckImage(CJX_JXTLCViewItem* item, int x, int y);
  void SetDropMarkers(CJX_JXTLCViewItem* insertAfter, CJX_JXTLCViewItem* insertBefore);
  // The folder a drag would drop into: framed in the text colour; null clears.
  void SetDropHighlight(CJX_JXTLCViewItem* item);
  CJX_JXTLCViewItem* GetDropHighlight() const { return ItemOf(m_hDropHighlight); }
  // The fixed end of range selections.
  void SetAnchorItem(CJX_JXTLCViewItem* item);
  // One item (row) up or down, one step left or right.
  void ScrollVertical(bool down);
  void ScrollHorizontal(bool right);
  void MarkItem(CJX_JXTLCViewItem* item);
  void RedrawItem(CJX_JXTLCViewItem* item);

  // ---- drawing (also reached through DrawItem)
  HRESULT DrawListItem(HDC dc, const RECT& cell, UINT flags, CJX_JXTLCViewItem* item, bool columns);
  HRESULT DrawTileItem(HDC dc, const RECT& cell, UINT flags, CJX_JXTLCViewItem* item);
  HRESULT DrawWideTileItem(HDC dc, const RECT& cell, UINT flags, CJX_JXTLCViewItem* item);

 private:
  HFONT RowFont() const { return m_hItemFont ? m_hItemFont : m_hFont; }
  struct CheckImages {
    JXTLCImageList list;
    RECT rect = {0, 0, 0, 0};
    int alignment = 6;
  };

  void SkinScrollBars();
  void CalcTileMetrics();
  void CaptureColumns();
  void RebuildColumns();
  void FitTilesToTexts();
  void GrowTileForItem(CJX_JXTLCViewItem* item);
  // The owner box becomes the window of the item's messages.
  void Adopt(CJX_JXTLCViewItem* item);
  void AfterChange();
  void ReadIniColours(const char* section, const char* file);
  HJXTLITEM Handle(CJX_JXTLCViewItem* item) const { return item ? item->m_hItem : 0; }
  int LevelOf(HJXTLITEM h);
  void SetPairState(CJX_JXTLCViewItem* item, UINT on, UINT off, bool set);
  void SetAloneState(CJX_JXTLCViewItem* item, UINT bit, bool set);
  void ClearHandlesBelow(HJXTLITEM h);
  bool ShouldDrawCheckImage(CJX_JXTLCViewItem* item, UINT state);
  int DrawCheckImage(HDC dc, const RECT& area, UINT state);
  int DrawTreePart(HDC dc, const RECT& cell, HJXTLITEM h, UINT state, CJX_JXTLCViewItem* item);
  void FillColour(HDC dc, const RECT& r, DWORD colourWithAlpha);
  void DrawDottedHorizontalLine(HDC dc, int x1, int x2, int y, COLORREF c);
  void DrawDottedVerticalLine(HDC dc, int x, int y1, int y2, COLORREF c);
  void DrawDottedRect(HDC dc, const RECT& r, COLORREF c);
  void DrawPolygon(HDC dc, const POINT* points, int count, COLORREF outline, const DWORD* fill);
  void DrawTileMark(HDC dc, const RECT& picture);
  void ReportDrawnArea(CJX_JXTLCViewItem* item);
  void AddDrawnArea(const RECT& r);
  bool IsMarked(CJX_JXTLCViewItem* item) const;
  RECT AnchorRect(const RECT& area, const RECT& image, int alignment) const;
  CJX_JXTLCViewItem* StepVisible(CJX_JXTLCViewItem* from, bool up);

  HWND m_hParent = nullptr;
  CJX_JXTLCBaseListboxBase* m_pOwner = nullptr;
  CJX_DIB* m_pStateDib[3] = {nullptr, nullptr, nullptr};
  JXSkinBlitParams* m_pBlit = nullptr;
  // The skinned bars that took over the control's scroll bar windows, 0
  // horizontal, 1 vertical.
  std::unique_ptr<CJX_ScrollBar> m_pScrollBars[2];
  HJXTLCMODULE m_hModule = nullptr;
  CJXTreeListBaseV1_13* m_pControl = nullptr;
  CJXTreeListHeader* m_pHeader = nullptr;

  RECT m_rcWhole = {0, 0, 0, 0};
  RECT m_rcListTemplate = {0, 0, 0, 0};
  RECT m_rcVScroll = {0, 0, 0, 0};
  RECT m_rcHScroll = {0, 0, 0, 0};
  RECT m_rcHeader = {0, 0, 0, 0};
  RECT m_rcList = {0, 0, 0, 0};  // relative to the whole rectangle's top-left
  RECT m_rcButtonUp = {0, 0, 0, 0};
  RECT m_rcButtonDown = {0, 0, 0, 0};
  RECT m_rcButtonLeft = {0, 0, 0, 0};
  RECT m_rcButtonRight = {0, 0, 0, 0};
  RECT m_rcForegroundClip = {0, 0, 0, 0};

  int m_nIndent = 15;
  int m_nIconGap = 2;
  int m_nCheckBoxGap = 3;
  int m_nLineHeight = 17;
  RECT m_rcPicture = {0, 0, 92, 92};
  int m_nFontHeight = 16;
  UINT m_nDefaultFormat = 0;
  DWORD m_dwViewStyle = 0;
  int m_nViewMode = 1;
  int m_bRedraw = 1;
  int m_nMinWidth = 0, m_nMinHeight = 0;
  std::string m_strColumnIds, m_strColumnWidths, m_strColumnNames;

  COLORREF m_crText = 0xFFFFFF;
  COLORREF m_crBkg = 0x9B3700;
  COLORREF m_crComment = 0x525252;
  DWORD m_crSelBkg = 0;
  COLORREF m_crSelText = 0;
  DWORD m_crSelPassive = 0xEFEFEF;
  COLORREF m_crAltText = 0xFFFFFF;
  DWORD m_crAltBkg = 0;
  COLORREF m_crLine = 0x787878;
  COLORREF m_crFrame = 0xC8C8C8;
  COLORREF m_crFrameShadow = 0x787878;
  DWORD m_crSelTextBkg = 0xFFFFFFFF;
  COLORREF m_crDotFrame = 0xFFFFFF;
  COLORREF m_crInactiveText = 0xFFFFFFFF;

  HFONT m_hFont = nullptr;
  HFONT m_hItemFont = nullptr;  // the caller's, never deleted here
  LOGFONT m_lfFont = {};
  JXTLHeaderAppearance m_headerAppearance;
  int m_nActive = 0;

 public:
  int IsActive() const { return m_nActive; }

 private:
  int m_nCheckBoxMode = 0;
  CheckImages m_check[9];
  JXTLCImageList m_expandImages;
  HBITMAP m_hExpandBitmap = nullptr;  // owned when made from a bitmap
  RECT m_rcExpandButton = {0, 0, 0, 0};
  HJXTLITEM m_hFocus = 0;
  HJXTLITEM m_hDropAfter = 0, m_hDropBefore = 0, m_hDropHighlight = 0;
  std::vector<CJX_JXTLCViewItem*> m_marked;
  RECT m_rcTileText = {0, 0, 0, 0};
  RECT m_rcTile = {0, 0, 0, 0};
  RECT m_rcTilePicture = {0, 0, 0, 0};
  int m_nTileMargin = 4;
  int m_nHeaderTextInset = 3;
  int m_nSortColumn = -1, m_nSortValue1 = 0, m_nSortValue2 = 0;

  bool m_bTrackArea = false;
  RECT m_rcDrawn = {0, 0, 0, 0};
  bool m_bLabelsCutAtColumn = false;
};
