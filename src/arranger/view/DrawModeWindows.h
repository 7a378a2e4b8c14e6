// The draw-mode windows of the timeline and of the single-line storyboard:
// skinned child dialogs over the view that pass clicks, scrolls and dropped
// files on to it and paint the movie's tracks through the view's drawing.
#pragma once

#include "arranger/view/DrawModeWindowBase.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

class CBex4View;

class CArrOrSBDrawModeWndBase : public CDrawModeWindowBaseTmpl<CJXPirv_BeautyDialog> {
  DECLARE_DYNCREATE(CArrOrSBDrawModeWndBase)
 public:
  CArrOrSBDrawModeWndBase() = default;

  bool ReloadSkin() override;
  BOOL OnInitDialog() override;
  virtual void PaintViews(CDC* dc);

  // The view this window lies over, or null.
  CBex4View* GetParentView() const;
  // The window's skin ground put into the DC (as the DC's clip lets it),
  // without laying the view out again as an erase of the window does: the
  // drawing asks for it while it draws the tracks.
  void PaintGround(CDC* dc);

 protected:
  // Makes the modeless dialog of the template as a child of parent.
  HRESULT CreateFromTemplate(UINT templateId, ProjektInfo* projekt, HWND parent, int32_t nameTableId);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override {}
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

class CArrangerDrawModeWindow : public CArrOrSBDrawModeWndBase {
  DECLARE_DYNCREATE(CArrangerDrawModeWindow)
 public:
  static constexpr UINT IDD = 5699;
  HRESULT Create(ProjektInfo* projekt, HWND parent, int32_t nameTableId) override {
    return CreateFromTemplate(IDD, projekt, parent, nameTableId);
  }

 protected:
  void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};

class CStoryBoardDrawModeWindow : public CArrOrSBDrawModeWndBase {
  DECLARE_DYNCREATE(CStoryBoardDrawModeWindow)
 public:
  static constexpr UINT IDD = 5700;
  HRESULT Create(ProjektInfo* projekt, HWND parent, int32_t nameTableId) override {
    return CreateFromTemplate(IDD, projekt, parent, nameTableId);
  }
};
