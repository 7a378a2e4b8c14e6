// The interfaces of the draw-mode windows: the skinned child windows that lie
// over a movie's view and host the drawing of one family of draw modes. The
// view side reaches them only through these reference-counted interfaces;
// every caller treats a failing call (E_NOINTERFACE included) as "the window
// did not take it over" and does its own work.
#pragma once

#include <cstdint>

#include "platform/com/Unknown.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct SampleInfo;
struct SampleInfoView;

JX_DEFINE_GUID(IID_IDrawModeWindow, 0x9B22EC9C, 0x85B2, 0x410C, 0xAC, 0x90, 0x0D, 0x3F, 0x7E, 0x85, 0x22, 0x75);
JX_DEFINE_GUID(IID_IDrawModeWindowHandler, 0x4CC15950, 0x5367, 0x49AC, 0xB4, 0xEB, 0xDD, 0x24, 0xBF, 0x2D, 0xFE,
               0x23);
JX_DEFINE_GUID(IID_IDrawModeWindowNotification, 0x135475F2, 0x4D31, 0x47EE, 0x9F, 0x3B, 0xE1, 0x02, 0x8E, 0xF5,
               0xEF, 0xBF);
JX_DEFINE_GUID(IID_IDrawModeWindowMouseHandler, 0x785AEA92, 0x9A24, 0x470D, 0x94, 0xD0, 0x21, 0xBE, 0x2F, 0x40,
               0x19, 0x57);
JX_DEFINE_GUID(IID_IDrawModeWindowStatic, 0x0A9C6D0F, 0x7EE1, 0x42AE, 0x84, 0x49, 0x01, 0x9A, 0x1B, 0x45, 0x05,
               0x94);

// Class ids of the three draw-mode windows (CreateDrawModeWindow).
JX_DEFINE_GUID(CLSID_ArrangerDrawModeWindow, 0xFA919EB7, 0x985A, 0x41AB, 0xB8, 0xFE, 0xCF, 0xA2, 0xA5, 0x37, 0x9E,
               0x4F);
JX_DEFINE_GUID(CLSID_StoryBoardDrawModeWindow, 0xF9C089B4, 0x5648, 0x49A7, 0xBD, 0x0E, 0x92, 0xF3, 0xCE, 0xE4, 0x45,
               0x4C);
JX_DEFINE_GUID(CLSID_MultiLineSBDrawModeWindow, 0xA22B7CA0, 0x2675, 0x432A, 0x86, 0x82, 0x1A, 0x4D, 0x01, 0x11, 0xCA,
               0xF1);

// Every draw-mode window offers this one.
struct IDrawModeWindow : IUnknown {
  // Makes the window as a child of parent and keeps the name-table id;
  // E_FAIL on any failure (no movie, no parent window, dialog not made).
  virtual HRESULT Create(ProjektInfo* projekt, HWND parent, int32_t nameTableId) = 0;
  // S_OK when the window was destroyed.
  virtual HRESULT Destroy() = 0;
  // ShowWindow with SW_SHOW or SW_HIDE.
  virtual HRESULT Show(int showCommand) = 0;
  // Moves the window to the rectangle (the parent's client coordinates).
  virtual HRESULT Move(const RECT* rect) = 0;
  virtual BOOL IsVisible() = 0;
  // 1 when hwnd is the window or lies below it.
  virtual int ContainsWindow(HWND hwnd) = 0;
  // Null before Create.
  virtual HWND GetWindow() = 0;
  virtual int EnableToolTips(BOOL enable) = 0;
  // The id given to Create; -1 before.
  virtual int32_t GetNameTableId() = 0;
};

// The point record of GetTrackAtPoint.
struct DrawModeWindowPoint {
  int32_t x;
  int32_t y;
  HWND window;  // x and y are in its client coordinates (screen when null)
  uint32_t flags;
  int32_t trackIndex;  // out
};

// The drawing and geometry of a window that draws by itself.
struct IDrawModeWindowHandler : IUnknown {
  // The view's areas (count rectangles) for SetMyViews.
  virtual HRESULT GetViewRects(const RECT* area, RECT* rects, int32_t count) = 0;
  // S_OK: the window scrolled itself to the position.
  virtual HRESULT ShowPosition(BOOL valid, int32_t position, int32_t scrollMode) = 0;
  virtual HRESULT DrawCompleteView(SampleInfo* track, SampleInfoView* view, intptr_t unused1, intptr_t unused2,
                                   int32_t drawingMode) = 0;
  virtual HRESULT DrawViewIfNeeded(SampleInfo* track, SampleInfoView* view, intptr_t unused1, intptr_t unused2,
                                   int32_t drawingMode) = 0;
  virtual HRESULT RecalcViewRanges(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g) = 0;
  virtual HRESULT GetTrackAtPoint(ProjektInfo* projekt, DrawModeWindowPoint* point) = 0;
  virtual HRESULT GetInsertIndexAtPoint(ProjektInfo* projekt, BOOL valid, int32_t x, int32_t y, HWND window,
                                        intptr_t unused, int64_t* index) = 0;
  virtual HRESULT Reserved() = 0;
  virtual HRESULT ZoomIn() = 0;
  virtual HRESULT ZoomOut() = 0;
  // A failure makes the document select all objects itself.
  virtual HRESULT SelectAll() = 0;
};

// What a window hears about the view's mode and the playback.
struct IDrawModeWindowNotification : IUnknown {
  // The window that became the visible one, and the one shown before.
  virtual HRESULT OnDrawModeChanged(IDrawModeWindow* newWindow, IDrawModeWindow* previousWindow) = 0;
  virtual HRESULT OnPlayPosition(int32_t position, COLORREF cursorColour) = 0;
  virtual HRESULT OnTransportState(int32_t state, intptr_t unused) = 0;
};

// Files dragged over the view.
struct IDrawModeWindowMouseHandler : IUnknown {
  virtual HRESULT OnDragOver(POINT screenPoint) = 0;
  virtual HRESULT OnMouseReserved1(POINT screenPoint, uint32_t keyFlags) = 0;
  virtual HRESULT OnMouseReserved2(POINT screenPoint, uint32_t keyFlags) = 0;
};

// Per-view settings of a window shared by all views.
struct IDrawModeWindowStatic : IUnknown {
  // The window moved from the old parent view into the new one.
  virtual HRESULT SwitchViewSettings(HWND oldParent, HWND newParent) = 0;
  // The view window is going away.
  virtual HRESULT RemoveViewSettings(HWND view) = 0;
};

// The factory: the arranger, storyboard and multi-line storyboard windows by
// class id. E_POINTER without out; E_OUTOFMEMORY for an unknown class id
// (out untouched). On success out holds one reference.
HRESULT CreateDrawModeWindow(REFCLSID classId, IDrawModeWindow** out);

// Windows built elsewhere in the arranger (the multi-line storyboard) put
// their maker here; the maker answers a new object with one reference, or
// null when it cannot be made.
using DrawModeWindowMaker = IDrawModeWindow* (*)();
void RegisterDrawModeWindowMaker(REFCLSID classId, DrawModeWindowMaker maker);
