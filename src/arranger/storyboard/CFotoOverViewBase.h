// The photo overview: a skinned dialog that shows the picture-bearing
// objects of a movie's first track as a grid of cells with thumbnails and
// names. It owns the cells' contents (it paints every cell when the grid
// asks), the mapping between cells and objects, and the zoom of the cell
// size; drags, the delete key, the context click and the double click
// become the storyboard's model operations. The multi-line storyboard and
// its draw-mode window derive from it.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "arranger/storyboard/StoryboardGrid.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "video/media/FrameReaderThread.h"

struct ProjektInfo;
struct PlayListEntry;
class CFotoOverViewBase;

// Ids of the window's own controls and messages.
constexpr int IDC_FOV_GRID_PLACE = 4945;
constexpr int IDC_FOV_ZOOM_COMBO = 2161;
constexpr int IDC_FOV_ZOOM_FADER = 5701;
constexpr UINT WM_FOV_GRID_EVENT = 1797;
constexpr int IDR_POPUP_PHOTOOVERVIEW = 5218;

// What a cell shows of its object, kept to tell when the cell is out of date.
struct FotoOverViewItemData {
  PlayListEntry* object = nullptr;
  char name[30] = {};
  int32_t sourceStart = 0;
  ProjektInfo* sourceProjekt = nullptr;
  uint32_t mediaFlags = 0;
  int32_t start = -1;
  int32_t end = -1;

  void RefreshFrom(PlayListEntry* o);
  bool operator==(const FotoOverViewItemData& other) const;
};

// Whether an object gets a cell: a video or picture object that is no
// transition, no effect source, no slide element and no empty placeholder.
bool IsObjectShown(const PlayListEntry* object);
// A template placeholder not yet filled.
bool IsTemplatePlaceholder(const PlayListEntry* object);
// The outline of a rectangle with a solid pen, its start corner covered.
void DrawFrame(HDC dc, int left, int top, int right, int bottom, int penWidth, COLORREF colour);
// The zoom fader 5701: the skin's fader, or a plain track bar.
void SetZoomFaderRange(HWND fader, int minimum, int maximum, int value);
void SetZoomFaderValue(HWND fader, int value);
int GetZoomFaderValue(HWND fader);

// The frame reader's notice that a requested frame is there: the cells of
// the window that show it are drawn again, unless the movie was closed, is
// no longer the active one, or the window is gone.
class CThreadeGetFrameDrawItemCB : public CThreadedGetFrameCallback {
 public:
  CThreadeGetFrameDrawItemCB(ProjektInfo* movie, CFotoOverViewBase* window) : m_pMovie(movie), m_pWindow(window) {}
  HRESULT QueryInterface(REFIID, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOTIMPL;
  }
  HRESULT OnFrame(BITMAPINFOHEADER* bitmap, IJXVideoStream* reader, LONGLONG position) override;

 private:
  ProjektInfo* m_pMovie;
  CFotoOverViewBase* m_pWindow;
};

class CFotoOverViewBase : public CJXPirv_BeautyDialog {
 public:
  CFotoOverViewBase(UINT templateId, CWnd* parent, ProjektInfo* movie);
  ~CFotoOverViewBase() override;

  // Overridable operations.
  virtual ProjektInfo* GetProject() { return m_pProject; }
  virtual void OnItemSelected(PlayListEntry* /*object*/, int /*selectedCount*/) {}
  virtual void ReadSkin() {}
  virtual void CalcBaseCellSize() { m_nBaseCellSize = 100; }
  virtual void FillItems(uint32_t flags);
  virtual int ApplySelection();
  virtual void DrawItem(TreeElementEvent* event);
  virtual void DrawBackground(TreeElementEvent* event);
  virtual bool GetItemRects(TreeElement item, RECT* cell, RECT* frame, RECT* picture, RECT* text);

  void LayoutTreeList();
  void SetZoomStep(uint32_t step, bool updateFader);
  uint32_t GetZoomStep() const { return m_nZoomStep; }
  // The percentage shown at a zoom step.
  double ZoomPercent(uint32_t step) const;
  void CalcCellSize(int* width, int* height);
  TreeElement InsertObjectItem(PlayListEntry* object, int32_t index);
  PlayListEntry* GetItemObject(TreeElement item);
  FotoOverViewItemData* GetItemRecord(TreeElement item);
  void DeleteAllCells();
  void DeleteCell(TreeElement item);
  void ClearSelection();
  void RememberTopIndex();
  void DrawItemPicture(HDC dc, const RECT* rect, PlayListEntry* object);
  void RedrawObjectPicture(PlayListEntry* object);
  void MoveDroppedObjects(TreeElementEvent* event);
  PlayListEntry* ObjectAtScreenPoint(POINT pt);
  int32_t IndexAtScreenPoint(POINT pt);
  TreeElement DrawCursorFrame(HDC dc, int32_t position, COLORREF colour, TreeElement item);
  void DrawPlayCursor(int32_t position);

  CStoryboardGrid* GetGrid() const { return m_pControl.get(); }
  // Whether the window is alive (for late frame notices).
  static bool IsLiveWindow(const CFotoOverViewBase* window);

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Events of the grid; the storyboard replaces some.
  virtual LRESULT OnGridEvent(WPARAM code, TreeElementEvent* event);
  LRESULT BaseGridEvent(WPARAM code, TreeElementEvent* event);
  void OnHover(TreeElementEvent* event);
  // The object that a drop event puts the dropped cells before (null: none).
  PlayListEntry* DropTarget(TreeElementEvent* event);
  void DestroyControl();
  // The zoom steps of the combo box 2161, when the window has one and it is empty.
  void FillZoomCombo();
  // The object menu at a screen point, owned by the main frame.
  void OpenObjectMenu(UINT menuId, POINT screen);
  // Pictures of the cells that an outside program changed since they were
  // read are read again a second later, and their thumbnails drawn again.
  void CheckExternallyEditedPictures();
  void ReloadChangedPictures();
  // Notes when the picture file a cell draws was last written.
  static void NotePictureRead(PlayListEntry* object);
  static constexpr UINT_PTR kReloadPicturesTimer = 4946;
  HFONT GetCellFont() const { return m_hFont; }

  std::unique_ptr<CStoryboardGrid> m_pControl;
  void* m_hLibrary = nullptr;
  void (*m_pDestroyControl)(CJXTreeListBase*) = nullptr;
  uint32_t m_nZoomStep = 1;
  uint32_t m_nMaxZoomStep = 0;
  int32_t m_nDefaultZoomStep = 0;
  uint32_t m_nSmallestZoom = 0;
  uint32_t m_nLargestZoom = 0;
  uint32_t m_nBaseCellSize = 100;
  bool m_bDragging = false;
  int32_t m_nTopIndex = -1;
  COLORREF m_crSelectedFrame = 0;
  COLORREF m_crHoverFrame = 0;
  COLORREF m_crPlaceholderFrame = RGB(35, 78, 116);
  COLORREF m_crText = 0, m_crSelectedText = 0, m_crBackground = 0, m_crSelectedItemBackground = 0,
           m_crGridLines = 0, m_crItemBackground = 0;
  CJX_DIB m_ContentDib, m_ContentDibPressed, m_ScrollDib, m_ScrollDibPressed;
  RECT m_rcPlacement{}, m_rcBorder{}, m_rcItemArea{}, m_rcScrollBar{}, m_rcScrollUp{}, m_rcScrollDown{};
  RECT m_rcScrollMargins{};
  RECT m_rcScrollBand{};
  RECT m_rcItemAreaInControl{};
  ProjektInfo* m_pProject = nullptr;
  HFONT m_hFont = nullptr;
  // Objects whose cell shows the hover frame.
  std::set<PlayListEntry*> m_hovered;
  // Picture files changed on disk, read again at the reload timer.
  std::set<std::string> m_changedPictures;
};
