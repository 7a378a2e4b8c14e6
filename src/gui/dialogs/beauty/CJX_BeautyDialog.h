// CJX_BeautyDialog: the base of every skinned dialog. A platform dialog that
// takes its look from a skin: background colour, bitmap or nine-part drawing
// (optionally composed in a memory DC into which skinned children draw), a
// window shape, a replaced frame and caption with a bitmap font and skinned
// caption buttons, and routing of messages and keys to listeners and to an
// overridable key handler.
#pragma once

#include <string>
#include <vector>

#include "gui/dialogs/beauty/BeautyDialogFlags.h"
#include "gui/dialogs/beauty/CJXAnchorItem.h"
#include "gui/dialogs/beauty/CJXCaptionFontInfo.h"
#include "gui/dialogs/beauty/IJX_BeautyDialogMemDCDrawingHelper.h"
#include "gui/dialogs/beauty/JXRegionPoint.h"
#include "gui/dialogs/layers/SkinBlitParams.h"
#include "gui/controls/button/CJX_UniButtonListener.h"
#include "gui/dialogs/base/CIJX_ControlIdentification.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/designer/CJX_BeautyDialogDesigner.h"
#include "gui/layout/CJX_BeautyDialogDesignerMode.h"
#include "platform/mfc/DialogWnd.h"
#include "platform/ui/DialogTemplate.h"

class CJX_DIB;
class CJXDCLayer;
class CJX_UniButton;
class CJXTexFontMapper;
struct CJXDialogSkinInfo;
struct tagJXFramePartLayers;

// Ctrl+Shift+F12 in a dialog with a loaded skin switches its designer mode
// on and off.
class CJX_BeautyDialog : public CJXGUIAllocer<CDialog, 1>,
                         public CJX_UniButtonListener,
                         public CIJX_ControlIdentification,
                         public CJX_BeautyDialogDesigner,
                         public CJX_BeautyDialogDesignerMode,
                         public IJX_BeautyDialogMemDCDrawingHelper {
  DECLARE_DYNAMIC(CJX_BeautyDialog)
 public:
  CJX_BeautyDialog();
  CJX_BeautyDialog(UINT templateId, CWnd* pParent, DWORD dialogFlags = 0);
  ~CJX_BeautyDialog() override;

  // ---- creation
  using CDialog::Create;
  BOOL Create(UINT templateId, CWnd* pParent = nullptr) override;
  // The control's repaint and the designer mode's redraw of its marks.
  using CIJX_ControlIdentification::Redraw;
  using CJX_BeautyDialogDesignerMode::Redraw;
  BOOL OnInitDialog() override;
  bool LoadTemplateIntoMemory();
  void FreeDialogTemplate();

  // ---- skin application (called by the designer while it reads the skin)
  bool ApplyDialogSkin(const CJXDialogSkinInfo* pInfo);
  bool ApplyDialogInit(DWORD skinFlags, COLORREF background, const CJX_DIB* pBitmap = nullptr,
                       const RECT* pSourceRect = nullptr);
  DWORD ModifySkinFlags(DWORD mask, bool clear);
  DWORD GetSkinFlags() const { return m_dwSkinFlags; }
  bool AddCreatedControl(CObject* pControl);
  // Anchored children: entry 0 (the reference client rectangle) first.
  void AddAnchorItem(const CJXAnchorItem& item);
  void LayoutAnchoredChildren(int cx, int cy);

  // ---- virtual operations of the skinned dialog
  virtual int HandleSkinLoadResult(bool ok, int mode, const char* text1, const char* text2);
  virtual bool IsResizable();
  virtual int DrawCaptionText(CDC* pDC);
  virtual bool HandleKey(UINT virtualKey);
  virtual bool OnControlKey(int controlId);

  // ---- background and memory-DC drawing
  void SetGenericBlitParams(const JXSkinBlitParams* pBlitParams);
  const JXSkinBlitParams& GetGenericBlitParams() const { return m_GenericBlitParams; }
  COLORREF SetBackgroundColor(COLORREF colour);
  COLORREF GetBackgroundColor() const { return m_crBackground; }
  void SetBackgroundDib(const CJX_DIB* pBitmap, const RECT* pSourceRect);
  bool PaintBackground(CDC* pDC, const RECT& rect);
  void EraseBackgroundRect(CDC* pDC, const RECT& rect, const RECT* pSourceRect, const POINT* pDestPoint,
                           bool drawCaption);
  void RebuildCachedBackground(CDC* pDC, const RECT& rect);
  void DeleteCachedBackground();
  void DrawChildIntoLayer(IMemoryDCDrawer* pChild) override;
  void RedrawBackgroundBehind(CObject* pChild) override;
  bool IsMemDCDrawingOn() const override;

  // ---- frame, shape and caption
  BOOL SetWindowPosByClient(const CWnd* pInsertAfter, int x, int y, int cx, int cy, UINT swpFlags);
  void GetClientScreenRect(LPRECT pRect) const;
  bool SetRegionDib(const CJX_DIB* pBitmap, const JXSkinBlitParams* pBlitParams);
  bool SetRegionCorners(SIZE size);
  bool SetRegionPoints(const JXRegionPointList& points);
  void UpdateWindowShape();
  void UpdateNonClientRegion();
  void StripDialogFrame();
  void SaveOriginalStyles();
  DWORD GetOriginalStyle(bool extended) const;
  void SetCaptionBarHeight(int height);
  int GetCaptionBarHeight() const { return m_nCaptionBarHeight; }
  bool ApplyCaptionFont(const CJXCaptionFontInfo* pInfo);
  const CJXCaptionFontInfo& GetCaptionFontInfo() const { return m_CaptionFont; }
  void CreateCaptionButtons();
  void LayoutCaptionButtons();
  void SetCaptionButtonOffset(const POINT* pOffset);
  bool GetCaptionButton(DWORD flag, CJX_UniButton** ppButton, UINT* pId) const;
  // The dialog listens to its caption buttons (and to buttons that close it).
  void OnButtonClicked(CJX_Sender* sender, UINT flags, CPoint point) override;

  // ---- clean-up
  void ReleaseSkinGdiObjects();
  void DeleteCreatedControls();
  void FreeAllocatedObjects();
  void DeleteCaptionButtons();

  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void InitMembers(UINT templateId, CWnd* pParent, DWORD dialogFlags);
  bool UpdateSkinForSize(UINT type, int cx, int cy);
  void RecreateDialogLayer(int cx, int cy);

  // What the dialog asks of its designer and of the designer's listeners.
  bool DesignerReleaseLayout();
  bool DesignerResizeLayout(UINT type, int cx, int cy);
  bool DesignerFireWindowMessage(LRESULT* pResult, UINT message, WPARAM wParam, LPARAM lParam);
  void DesignerFireActivate(UINT state, CWnd* pOther, BOOL minimized);
  void DesignerFireTextChanged();
  // The GUI utilities' template loader and rescale.
  bool RescaleToDesignUnits();
  void DeleteCaptionFontMapper();
  // The dialog's background as it shows without children, inside area, into
  // a client-sized ground compatible with the DC like.
  void PaintCaptionGround(HDC like, const RECT& client, const RECT& area, CJXDCLayer* ground);
  // The height of the skinned background's caption piece (its top border), or
  // 0 without one.
  int CaptionPieceHeight() const;
  // Redraws every visible control of the designer that draws into the layer.
  void RedrawMemDCChildren();

  void OnDestroy();
  HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnLButtonDown(UINT nFlags, CPoint point);
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  void OnNcPaint();
  LRESULT OnNcHitTest(CPoint point);
  void OnSize(UINT nType, int cx, int cy);
  void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);

  // construction parameters
  UINT m_nTemplateId = 0;
  CWnd* m_pParentAtConstruction = nullptr;
  DWORD m_dwDialogFlags = 0;

  DWORD m_dwSkinFlags = 0;
  bool m_bStylesSaved = false;
  DWORD m_dwSavedStyle = 0;
  DWORD m_dwSavedExStyle = 0;

  std::vector<CObject*> m_CreatedControls;
  std::vector<CJXAnchorItem> m_AnchorItems;

  // background and drawing
  COLORREF m_crBackground = static_cast<COLORREF>(-1);
  HBRUSH m_hBackgroundBrush = nullptr;
  CJX_DIB* m_pBackgroundDib = nullptr;
  RECT m_rcBackgroundSource = {0, 0, 0, 0};
  JXSkinBlitParams m_GenericBlitParams = {};
  tagJXFramePartLayers* m_pFrameParts = nullptr;  // the nine-part drawing set
  bool m_bOwnsFrameParts = false;
  CJXDCLayer* m_pCachedBackground = nullptr;
  CJXDCLayer* m_pDialogLayer = nullptr;

  // frame, shape and caption
  HRGN m_hNcClipRegion = nullptr;
  RECT m_rcNcClip = {0, 0, 0, 0};
  RECT m_rcMargins = {0, 0, 0, 0};
  int m_nCaptionBarHeight = 19;
  RECT m_rcSizingBorders = {3, 3, 3, 3};
  bool m_bHasCaption = true;
  bool m_bHasFrame = true;
  HRGN m_hShapeRegion = nullptr;
  CJX_DIB* m_pRegionDib = nullptr;
  JXSkinBlitParams m_RegionBlitParams = {};
  SIZE m_RoundCorners = {0, 0};
  JXRegionPointList m_RegionPoints;
  CJX_UniButton* m_pCloseButton = nullptr;
  CJX_UniButton* m_pMaximizeButton = nullptr;
  CJX_UniButton* m_pRestoreButton = nullptr;
  CJX_UniButton* m_pMinimizeButton = nullptr;
  POINT m_ptCaptionButtonOffset = {0, 0};
  CJXCaptionFontInfo m_CaptionFont;
  std::string m_strCaptionFontPath;  // m_CaptionFont.pszFontPath points here
  CJXTexFontMapper* m_pFontMapper = nullptr;

  bool m_bOwnsMemoryTemplate = false;
  DLGTEMPLATE* m_pMemoryTemplate = nullptr;
  bool m_bContextHelp = true;

  DECLARE_MESSAGE_MAP()
};
