// The skinned dialog base: construction, skin application, sizing, message
// routing and keys. Background drawing, frame, shape and caption live in the
// other CJX_BeautyDialog*.cpp files.
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/beauty/BeautyDialogInternal.h"

#include <algorithm>
#include <string>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/layers/CJXDCLayer.h"
#include "gui/dialogs/layers/FramePartLayers.h"
#include "gui/layout/CJX_BeautyDialogDesignerInfo.h"

namespace beauty_dialog_impl {
// Windows' command-help message.
constexpr UINT kWmCommandHelp = 0x0365;
// The longest text a skin load failure shows.
constexpr size_t kMaxLoadResultText = 511;
}  // namespace beauty_dialog_impl

IMPLEMENT_DYNAMIC(CJX_BeautyDialog, CDialog)

BEGIN_MESSAGE_MAP(CJX_BeautyDialog, CDialog)
  ON_WM_DESTROY()
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEWHEEL()
  ON_WM_NCPAINT()
  ON_WM_NCHITTEST()
  ON_WM_SIZE()
  ON_WM_ACTIVATE()
  ON_WM_GETMINMAXINFO()
  ON_MESSAGE(WM_SETTEXT, OnSetText)
  ON_WM_MEASUREITEM()
  ON_MESSAGE(beauty_dialog_impl::kWmCommandHelp, OnCommandHelp)
END_MESSAGE_MAP()

CJX_BeautyDialog::CJX_BeautyDialog() : CJXGUIAllocer<CDialog, 1>() { InitMembers(0, nullptr, 0); }

CJX_BeautyDialog::CJX_BeautyDialog(UINT templateId, CWnd* pParent, DWORD dialogFlags)
    : CJXGUIAllocer<CDialog, 1>(templateId, pParent) {
  InitMembers(templateId, pParent, dialogFlags);
}

CJX_BeautyDialog::~CJX_BeautyDialog() {
  DestroyInfoWindow();  // while the designer it listens to is whole
  ReleaseSkinGdiObjects();
  DeleteCreatedControls();
  FreeAllocatedObjects();
  DeleteCaptionButtons();
  delete m_pBackgroundDib;
  m_pBackgroundDib = nullptr;
  DeleteCaptionFontMapper();
  delete m_pRegionDib;
  m_pRegionDib = nullptr;
  FreeDialogTemplate();
  if (m_bOwnsFrameParts) DeleteDialogDCLayers(m_pFrameParts);
  m_pFrameParts = nullptr;
  delete m_pDialogLayer;
  m_pDialogLayer = nullptr;
  m_RegionPoints.clear();
  // The shape region belongs to the window system once set on the window.
  m_hShapeRegion = nullptr;
}

void CJX_BeautyDialog::InitMembers(UINT templateId, CWnd* pParent, DWORD dialogFlags) {
  m_nTemplateId = templateId;
  m_pParentAtConstruction = pParent;
  m_dwDialogFlags = dialogFlags;
  m_dwSkinFlags = 0;
  m_bStylesSaved = false;
  m_dwSavedStyle = 0;
  m_dwSavedExStyle = 0;
  m_CreatedControls.clear();
  m_AnchorItems.clear();
  m_hBackgroundBrush = nullptr;
  m_pRegionDib = nullptr;
  m_pBackgroundDib = nullptr;
  m_hNcClipRegion = nullptr;
  m_rcNcClip = RECT{0, 0, 0, 0};
  m_rcMargins = RECT{0, 0, 0, 0};
  m_pFontMapper = nullptr;
  m_pCloseButton = m_pMaximizeButton = m_pRestoreButton = m_pMinimizeButton = nullptr;
  m_CaptionFont = CJXCaptionFontInfo{};
  m_bOwnsMemoryTemplate = false;
  m_nCaptionBarHeight = 19;
  m_rcSizingBorders = RECT{3, 3, 3, 3};
  m_bHasCaption = true;
  m_bHasFrame = true;
  InitSkinBlitParams(&m_GenericBlitParams);
  m_GenericBlitParams.rcBorders = RECT{10, 10, 10, 10};
  m_GenericBlitParams.dwModeLeft = m_GenericBlitParams.dwModeTop = 1;
  m_GenericBlitParams.dwModeRight = m_GenericBlitParams.dwModeBottom = 1;
  m_GenericBlitParams.wCenterMode = 1;
  InitSkinBlitParams(&m_RegionBlitParams);
  m_bContextHelp = true;
  if (dialogFlags & JXBDLG_DLGFLAG_TEMPLATE_IN_MEMORY) LoadTemplateIntoMemory();
}

// ---------------------------------------------------------------- creation

BOOL CJX_BeautyDialog::Create(UINT templateId, CWnd* pParent) {
  m_nTemplateId = templateId;
  if (m_dwDialogFlags & JXBDLG_DLGFLAG_TEMPLATE_IN_MEMORY) {
    if (m_nIDHelp == 0) m_nIDHelp = templateId;
    if (LoadTemplateIntoMemory() && m_pMemoryTemplate) {
      // OnInitDialog frees the memory template while the dialog manager may
      // still read the template it was given: that one is a copy.
      DLGTEMPLATE creating = *m_pMemoryTemplate;
      return CreateIndirect(&creating, pParent);
    }
  }
  return CDialog::Create(templateId, pParent);
}

BOOL CJX_BeautyDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_dwDialogFlags & JXBDLG_DLGFLAG_TEMPLATE_IN_MEMORY) FreeDialogTemplate();
  if (m_dwDialogFlags & JXBDLG_DLGFLAG_RESCALE) RescaleToDesignUnits();
  return TRUE;
}

// ---------------------------------------------------------------- skin application

bool CJX_BeautyDialog::ApplyDialogInit(DWORD skinFlags, COLORREF background, const CJX_DIB* pBitmap,
                                       const RECT* pSourceRect) {
  m_dwSkinFlags = skinFlags;
  SetBackgroundColor(background);
  SetBackgroundDib(pBitmap, pSourceRect);
  if (m_dwSkinFlags & JXBDLG_FLG_NO_DLGFRAME) StripDialogFrame();
  if (m_dwSkinFlags & JXBDLG_FLG_NO_NONCLIENT) UpdateNonClientRegion();
  CreateCaptionButtons();
  if (m_hWnd) {
    DWORD style = GetStyle();
    DWORD exStyle = GetExStyle();
    m_bHasCaption = (style & (WS_CAPTION | WS_SYSMENU)) != 0;
    m_bHasFrame = (style & (WS_CAPTION | WS_THICKFRAME | DS_MODALFRAME)) != 0 ||
                  (exStyle & (WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)) != 0;
    if (IsMemDCDrawingOn()) ModifyStyle(0, WS_CLIPCHILDREN);
  }
  return true;
}

DWORD CJX_BeautyDialog::ModifySkinFlags(DWORD mask, bool clear) {
  DWORD old = m_dwSkinFlags & mask;
  if (clear)
    m_dwSkinFlags &= ~mask;
  else
    m_dwSkinFlags |= mask;
  return old;
}

bool CJX_BeautyDialog::AddCreatedControl(CObject* pControl) {
  if (!pControl) return false;
  if (std::find(m_CreatedControls.begin(), m_CreatedControls.end(), pControl) == m_CreatedControls.end())
    m_CreatedControls.push_back(pControl);
  return true;
}

void CJX_BeautyDialog::AddAnchorItem(const CJXAnchorItem& item) { m_AnchorItems.push_back(item); }

// ---------------------------------------------------------------- virtual operations

int CJX_BeautyDialog::HandleSkinLoadResult(bool ok, int mode, const char* text1, const char* text2) {
  if (ok) return 1;
  if (mode & 1) {
    std::string text = std::string(text1 ? text1 : "") + (text2 ? text2 : "");
    if (text.size() > beauty_dialog_impl::kMaxLoadResultText) text.resize(beauty_dialog_impl::kMaxLoadResultText);
    ::MessageBox(m_hWnd, text.c_str(), nullptr, MB_OK);
  }
  if (mode & 2) EndDialog(IDCANCEL);
  return 0;
}

bool CJX_BeautyDialog::IsResizable() {
  DWORD style = m_bStylesSaved ? GetOriginalStyle(false) : (m_hWnd ? GetStyle() : 0);
  return (style & WS_THICKFRAME) != 0;
}

bool CJX_BeautyDialog::HandleKey(UINT virtualKey) {
  if (virtualKey != static_cast<UINT>(VK_SPACE)) return false;
  CWnd* focus = CWnd::GetFocus();
  return OnControlKey(focus ? focus->GetDlgCtrlID() : 0);
}

bool CJX_BeautyDialog::OnControlKey(int) { return false; }

// ---------------------------------------------------------------- sizing

void CJX_BeautyDialog::RecreateDialogLayer(int cx, int cy) {
  if (!m_hWnd) return;
  HDC dc = ::GetDC(m_hWnd);
  if (!m_pDialogLayer) m_pDialogLayer = new CJXDCLayer();
  m_pDialogLayer->Recreate(dc, RECT{0, 0, cx, cy}, 255, false);
  ::ReleaseDC(m_hWnd, dc);
}

void CJX_BeautyDialog::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (IsMemDCDrawingOn() && cx > 0 && cy > 0) RecreateDialogLayer(cx, cy);
  if (UpdateSkinForSize(nType, cx, cy)) Invalidate(TRUE);
}

bool CJX_BeautyDialog::UpdateSkinForSize(UINT type, int cx, int cy) {
  bool result = (m_dwSkinFlags & JXBDLG_FLG_GENERICDRAWING) != 0;
  if (IsMemDCDrawingOn()) {
    if (m_pDialogLayer && m_pDialogLayer->GetDC()) {
      beauty_dialog_impl::AttachedDC layer(m_pDialogLayer->GetDC());
      PaintBackground(&layer, RECT{0, 0, cx, cy});
    }
  } else if ((m_dwSkinFlags & JXBDLG_FLG_CACHE_BACKGROUND) && m_hWnd) {
    RECT client;
    GetClientRect(&client);
    HDC dc = ::GetDC(m_hWnd);
    {
      beauty_dialog_impl::AttachedDC window(dc);
      RebuildCachedBackground(&window, client);
    }
    ::ReleaseDC(m_hWnd, dc);
  }
  if (m_pRegionDib || m_RoundCorners.cx || m_RoundCorners.cy || !m_RegionPoints.empty()) UpdateWindowShape();
  if (m_dwSkinFlags & JXBDLG_FLG_NO_NONCLIENT) UpdateNonClientRegion();
  if (!m_AnchorItems.empty()) LayoutAnchoredChildren(cx, cy);
  LayoutCaptionButtons();
  if (DesignerResizeLayout(type, cx, cy)) result = true;
  return result;
}

void CJX_BeautyDialog::LayoutAnchoredChildren(int cx, int cy) {
  if (m_AnchorItems.empty()) return;
  const RECT& ref = m_AnchorItems[0].rc;
  int dx = cx - (ref.right - ref.left);
  int dy = cy - (ref.bottom - ref.top);
  for (size_t i = 1; i < m_AnchorItems.size(); ++i) {
    const CJXAnchorItem& item = m_AnchorItems[i];
    if (!item.dwFlags || !::IsWindow(item.hWnd)) continue;
    RECT delta{0, 0, 0, 0};
    if (item.dwFlags & JXANCHOR_MOVE_RIGHT) {
      delta.left += dx;
      delta.right += dx;
    }
    if (item.dwFlags & JXANCHOR_MOVE_DOWN) {
      delta.top += dy;
      delta.bottom += dy;
    }
    if (item.dwFlags & JXANCHOR_WIDEN) delta.right += dx;
    if (item.dwFlags & JXANCHOR_HEIGHTEN) delta.bottom += dy;
    if (!delta.left && !delta.top && !delta.right && !delta.bottom) continue;
    RECT r{item.rc.left + delta.left, item.rc.top + delta.top, item.rc.right + delta.right,
           item.rc.bottom + delta.bottom};
    ::SetWindowPos(item.hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// ---------------------------------------------------------------- clean-up

void CJX_BeautyDialog::OnDestroy() {
  if (IsDesignerModeOn()) SetMode(false);
  DesignerReleaseLayout();
  m_rcNcClip = RECT{0, 0, 0, 0};
  ReleaseSkinGdiObjects();
  DeleteCreatedControls();
  FreeAllocatedObjects();
  DeleteCaptionButtons();
  CDialog::OnDestroy();
}

void CJX_BeautyDialog::ReleaseSkinGdiObjects() {
  if (m_hBackgroundBrush) {
    ::DeleteObject(m_hBackgroundBrush);
    m_hBackgroundBrush = nullptr;
  }
  // A region set on the window is the window system's; only the handle is forgotten.
  m_hNcClipRegion = nullptr;
  DeleteCachedBackground();
}

void CJX_BeautyDialog::DeleteCreatedControls() {
  while (!m_CreatedControls.empty()) {
    CObject* control = m_CreatedControls.back();
    m_CreatedControls.pop_back();
    delete control;
  }
}

void CJX_BeautyDialog::FreeAllocatedObjects() { m_AnchorItems.clear(); }

// ---------------------------------------------------------------- messages and keys

BOOL CJX_BeautyDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F12 && ::GetKeyState(VK_CONTROL) < 0 &&
      ::GetKeyState(VK_SHIFT) < 0 && IsSkinLoaded()) {
    SetMode(!IsDesignerModeOn());
    return TRUE;
  }
  if (pMsg->message == WM_KEYDOWN && (m_dwSkinFlags & JXBDLG_FLG_HANDLE_KEYS) &&
      HandleKey(static_cast<UINT>(pMsg->wParam)))
    return TRUE;
  if (m_dwSkinFlags & JXBDLG_FLG_DONOTSWALLOWKEYS) return CWnd::PreTranslateMessage(pMsg);
  return CDialog::PreTranslateMessage(pMsg);
}

LRESULT CJX_BeautyDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == DesignerModeOffMessage()) {
    SetMode(false);
    return 0;
  }
  if (m_dwSkinFlags & JXBDLG_FLG_ROUTE_MESSAGES) {
    LRESULT result = 0;
    if (DesignerFireWindowMessage(&result, message, wParam, lParam)) return result;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CJX_BeautyDialog::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_dwSkinFlags & JXBDLG_FLG_HANDLE_FOCUS) SetFocus();
  CDialog::OnLButtonDown(nFlags, point);
}

BOOL CJX_BeautyDialog::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  if (m_dwSkinFlags & JXBDLG_FLG_MOUSE_REFLECT) {
    HWND target = ::WindowFromPoint(pt);
    if (target)
      ::SendMessage(target, JXBDLG_WM_FORWARDED_WHEEL, static_cast<WPARAM>(static_cast<LONG_PTR>(zDelta)), 0);
    return TRUE;
  }
  return CDialog::OnMouseWheel(nFlags, zDelta, pt);
}

LRESULT CJX_BeautyDialog::OnSetText(WPARAM, LPARAM) {
  LRESULT result = Default();
  DrawCaptionText(nullptr);
  DesignerFireTextChanged();
  return result;
}

void CJX_BeautyDialog::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  // The skinned menu's measuring is not part of this build; items get the
  // platform's measuring either way.
  CDialog::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

LRESULT CJX_BeautyDialog::OnCommandHelp(WPARAM, LPARAM) { return m_bContextHelp ? Default() : 0; }
