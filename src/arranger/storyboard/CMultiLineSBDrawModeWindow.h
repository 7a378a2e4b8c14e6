// The draw-mode window that puts the multi-line storyboard into a movie's
// view: it covers the view's track area in that draw mode and takes over
// the drawing, hit tests, zooming and play cursor. One window serves every
// view; moved into another view it swaps its per-view zoom step and marker
// positions.
#pragma once

#include <map>

#include "arranger/storyboard/CMultiLineStoryBoard.h"
#include "arranger/view/DrawModeWindowBase.h"

// Per-view settings.
struct _tDrawModeWndSettings {
  uint32_t zoomStep = 0;
  int32_t startPos = -1;
  int32_t endPos = -1;
};

class CMultiLineSBDrawModeWindow : public CDrawModeWindowBaseTmpl<CMultiLineStoryBoard>,
                                   public IDrawModeWindowHandler,
                                   public IDrawModeWindowNotification,
                                   public IDrawModeWindowMouseHandler,
                                   public IDrawModeWindowStatic {
 public:
  CMultiLineSBDrawModeWindow() { SetStyleFile(kStyleFile); }
  ~CMultiLineSBDrawModeWindow() override = default;
  static constexpr const char* kStyleFile = "jxgui.4.0/jxgui4_0_style_mlsb.ini";
  static constexpr const char* kSkinName = "CMLStoryBoardDrawModeWindow";

  // ---- IUnknown, shared by all interfaces
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return CDrawModeWindowBaseTmpl::AddRef(); }
  ULONG Release() override { return CDrawModeWindowBaseTmpl::Release(); }

  // ---- IDrawModeWindow
  HRESULT Create(ProjektInfo* projekt, HWND parent, int32_t nameTableId) override;
  HRESULT Destroy() override { return CDrawModeWindowBaseTmpl::Destroy(); }
  HRESULT Show(int showCommand) override { return CDrawModeWindowBaseTmpl::Show(showCommand); }
  HRESULT Move(const RECT* rect) override { return CDrawModeWindowBaseTmpl::Move(rect); }
  BOOL IsVisible() override { return CDrawModeWindowBaseTmpl::IsVisible(); }
  int ContainsWindow(HWND hwnd) override { return CDrawModeWindowBaseTmpl::ContainsWindow(hwnd); }
  HWND GetWindow() override { return CDrawModeWindowBaseTmpl::GetWindow(); }
  int EnableToolTips(BOOL enable) override { return CDrawModeWindowBaseTmpl::EnableToolTips(enable); }
  int32_t GetNameTableId() override { return CDrawModeWindowBaseTmpl::GetNameTableId(); }

  // ---- IDrawModeWindowHandler
  HRESULT GetViewRects(const RECT* area, RECT* rects, int32_t count) override;
  HRESULT ShowPosition(BOOL valid, int32_t position, int32_t scrollMode) override;
  HRESULT DrawCompleteView(SampleInfo* track, SampleInfoView* view, intptr_t, intptr_t, int32_t mode) override;
  HRESULT DrawViewIfNeeded(SampleInfo* track, SampleInfoView* view, intptr_t, intptr_t, int32_t mode) override;
  HRESULT RecalcViewRanges(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override;
  HRESULT GetTrackAtPoint(ProjektInfo* projekt, DrawModeWindowPoint* point) override;
  HRESULT GetInsertIndexAtPoint(ProjektInfo* projekt, BOOL valid, int32_t x, int32_t y, HWND window, intptr_t,
                                int64_t* index) override;
  HRESULT Reserved() override { return S_OK; }
  HRESULT ZoomIn() override;
  HRESULT ZoomOut() override;
  HRESULT SelectAll() override { return E_FAIL; }

  // ---- IDrawModeWindowNotification
  HRESULT OnDrawModeChanged(IDrawModeWindow* newWindow, IDrawModeWindow* previousWindow) override;
  HRESULT OnPlayPosition(int32_t position, COLORREF cursorColour) override;
  HRESULT OnTransportState(int32_t state, intptr_t) override;

  // ---- IDrawModeWindowMouseHandler
  HRESULT OnDragOver(POINT screenPoint) override;
  HRESULT OnMouseReserved1(POINT, uint32_t) override { return E_NOTIMPL; }
  HRESULT OnMouseReserved2(POINT, uint32_t) override { return E_NOTIMPL; }

  // ---- IDrawModeWindowStatic
  HRESULT SwitchViewSettings(HWND oldParent, HWND newParent) override;
  HRESULT RemoveViewSettings(HWND view) override;

  ProjektInfo* GetProject() override;
  void ReadSkin() override;
  bool ReloadSkin() override;
  void UpdateViewRanges();
  void SyncViewRange(ProjektInfo* movie);
  void ScrollToCellAt(int32_t position, int32_t mode);
  void InitZoomFader(HWND fader);
  int32_t GetSavedEndPosition() const { return m_nSavedEnd; }

  // The skin's caption statics: the movie's name and the busy picture.
  static constexpr int kMovieTitleId = 1206;
  static constexpr int kBusyPictureId = 6538;
  static constexpr UINT kBusyPictureMenu = 6543;
  // An unsaved movie's name ends in " *", with room kept for the mark.
  bool OnStaticDrawText(CJX_Sender* sender, CDC* dc, const char* text, RECT* rect, UINT format, POINT point,
                        bool textOut) override;
  void OnStaticLButtonUp(CJX_Sender* sender, UINT flags, CPoint point) override;

 protected:
  // The arranger's keys (the start marker's steps, the transport) work here too.
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnGridEvent(WPARAM code, TreeElementEvent* event) override;
  void PostNcDestroy() override {}
  // The bar of the skin (the name at the left, the zoom at the right edge)
  // above the cell grid, which takes the rest of the window.
  void PlaceGridFrame() override;
  // Whether the track takes part in the storyboard (its first track).
  bool IsStoryboardTrack(ProjektInfo* movie, SampleInfo* track);
  TreeElement CellOfObject(PlayListEntry* object);

 private:
  ProjektInfo* m_pCreatedFor = nullptr;
  int32_t m_nSavedStart = -1;
  int32_t m_nSavedEnd = -1;
  bool m_bViewRangePending = true;
  std::map<HWND, _tDrawModeWndSettings> m_ViewSettings;
};

// Start-up: the draw-mode factory makes this window for its class id.
void RegisterMultiLineSBDrawModeWindow();
