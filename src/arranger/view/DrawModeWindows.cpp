/*
 * Creates the draw-mode windows by class id and implements the skinned child dialogs that lie over
 * a CBex4View. A window keeps no pointer to its view: it finds it through its parent handle
 * whenever it paints or erases. Mouse and horizontal scroll messages go to the parent before the
 * message map sees them, while painting takes the movie from the view and hands it to the view
 * hooks. Lifetime follows the reference count, and the last Release destroys the window and
 * deletes the object.
 */
#include "arranger/view/DrawModeWindows.h"

#include <map>
#include <vector>

#include "arranger/view/CBex4View.h"
#include "arranger/view/ViewHooks.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/User.h"

namespace draw_mode_windows_impl {

struct MakerEntry {
  CLSID classId;
  DrawModeWindowMaker maker;
};

// The function-local static is built on first use, so a maker can be registered during static
// initialisation, whatever the order of the translation units.
std::vector<MakerEntry>& Makers() {
  static std::vector<MakerEntry> makers;
  return makers;
}

// The class library's help hit test.
constexpr UINT kHelpHitTest = 0x0366;

}  // namespace draw_mode_windows_impl

using namespace draw_mode_windows_impl;

UINT DisplayChangeNoTopmostMessage() {
  static const UINT message = RegisterWindowMessage("WM_DISPLAYCHANGE_NO_TOPMOST");
  return message;
}

void RegisterDrawModeWindowMaker(REFCLSID classId, DrawModeWindowMaker maker) {
  // Registering a class id again replaces its maker, so the list holds at most one entry per id.
  for (MakerEntry& entry : Makers()) {
    if (IsEqualCLSID(entry.classId, classId)) {
      entry.maker = maker;
      return;
    }
  }
  Makers().push_back(MakerEntry{classId, maker});
}

HRESULT CreateDrawModeWindow(REFCLSID classId, IDrawModeWindow** out) {
  if (!out) return E_POINTER;
  IDrawModeWindow* made = nullptr;
  if (IsEqualCLSID(classId, CLSID_MultiLineSBDrawModeWindow)) {
    // The maker's object already carries the caller's reference, so this branch returns without
    // the AddRef that the other two classes need.
    for (const MakerEntry& entry : Makers())
      if (IsEqualCLSID(entry.classId, classId) && entry.maker) made = entry.maker();
    if (!made) return E_OUTOFMEMORY;
    *out = made;
    return S_OK;
  }
  if (IsEqualCLSID(classId, CLSID_StoryBoardDrawModeWindow)) {
    made = new CStoryBoardDrawModeWindow;
  } else if (IsEqualCLSID(classId, CLSID_ArrangerDrawModeWindow)) {
    made = new CArrangerDrawModeWindow;
  }
  if (!made) return E_OUTOFMEMORY;
  // A new window starts with a count of 0; this makes the one reference that the caller must
  // release.
  made->AddRef();
  *out = made;
  return S_OK;
}

// ---------------------------------------------------------------- the shared base

IMPLEMENT_DYNCREATE(CArrOrSBDrawModeWndBase, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CArrOrSBDrawModeWndBase, CJXPirv_BeautyDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(draw_mode_windows_impl::kHelpHitTest, OnHelpHitTest)
END_MESSAGE_MAP()

CBex4View* CArrOrSBDrawModeWndBase::GetParentView() const {
  HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  // FromHandlePermanent finds only windows that already have a lasting CWnd object, and the cast
  // gives null for a parent of another class, so callers must test the result.
  return parent ? dynamic_cast<CBex4View*>(CWnd::FromHandlePermanent(parent)) : nullptr;
}

HRESULT CArrOrSBDrawModeWndBase::CreateFromTemplate(UINT templateId, ProjektInfo* projekt, HWND parent,
                                                    int32_t nameTableId) {
  if (!projekt || !parent || !::IsWindow(parent)) return E_FAIL;
  if (!CJXPirv_BeautyDialog::Create(templateId, CWnd::FromHandle(parent))) return E_FAIL;
  // The popup style has to go before SetParent, and the child style must be set: GetParent answers
  // the owner for a popup but the real parent for a child, and GetParentView and the message
  // forwarding rely on the latter.
  ModifyStyle(WS_POPUP, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  ::SetParent(m_hWnd, parent);
  m_NameTableId = nameTableId;
  return S_OK;
}

bool CArrOrSBDrawModeWndBase::ReloadSkin() {
  char file[260] = {};
  if (!GetSkinIniName(file, sizeof(file), nullptr)) return false;
  AnnounceMainScreenNames();
  return LoadDialogSkin(file, false, kMainScreenSkinFolder);
}

BOOL CArrOrSBDrawModeWndBase::OnInitDialog() {
  const BOOL base = CJXPirv_BeautyDialog::OnInitDialog();
  if (!ReloadSkin()) return FALSE;
  return base;
}

LRESULT CArrOrSBDrawModeWndBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  if (message == WM_HSCROLL && parent) return ::SendMessage(parent, message, wParam, lParam);
  if (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL && parent) {
    // Clicks on the window reach the view as its own, in its coordinates.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ClientToScreen(m_hWnd, &point);
    ::ScreenToClient(parent, &point);
    // With the window at (10, 20) in the parent's client area, a click at (5, 5) arrives there as
    // (15, 25).
    return ::SendMessage(parent, message, wParam, MAKELPARAM(point.x, point.y));
  }
  return CDrawModeWindowBaseTmpl<CJXPirv_BeautyDialog>::WindowProc(message, wParam, lParam);
}

void CArrOrSBDrawModeWndBase::OnPaint() {
  // The paint DC is made even when there is no view, because constructing it validates the update
  // region; otherwise WM_PAINT would keep coming back.
  CPaintDC dc(this);
  if (GetParentView()) PaintViews(&dc);
}

void CArrOrSBDrawModeWndBase::PaintViews(CDC* dc) {
  CBex4View* view = GetParentView();
  if (!dc || !view) return;
  if (ProjektInfo* projekt = view->GetProjekt()) view_hooks::PaintViews(dc, projekt);
}

void CArrOrSBDrawModeWndBase::PaintGround(CDC* dc) {
  if (dc) CJXPirv_BeautyDialog::OnEraseBkgnd(dc);
}

BOOL CArrOrSBDrawModeWndBase::OnEraseBkgnd(CDC* dc) {
  CBex4View* view = GetParentView();
  if (!view || !dc) return TRUE;
  // The layout runs before m_ClipRegion is read below. PaintGround leaves it out, so drawing code
  // can ask for the ground without starting a new layout.
  view->SetMyViews(false);
  // The clip set below must not outlive this call, so the DC state is saved here and restored
  // after the skin is drawn.
  const int saved = dc->SaveDC();
  // The view's region is cut out of the clip, so the skin ground leaves the pixels inside it
  // alone.
  if (view->m_ClipRegion) {
    HRGN clip = ::CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn copies into an existing region, hence the empty one made first, and answers 1
    // only when the DC has a clip. Without one, the whole client area is the starting region.
    // SelectClipRgn takes a copy, so both regions are deleted here.
    if (::GetClipRgn(dc->GetSafeHdc(), clip) == 1) {
      ::CombineRgn(clip, clip, view->m_ClipRegion, RGN_DIFF);
      ::SelectClipRgn(dc->GetSafeHdc(), clip);
    } else {
      RECT client{};
      ::GetClientRect(m_hWnd, &client);
      HRGN all = ::CreateRectRgnIndirect(&client);
      ::CombineRgn(all, all, view->m_ClipRegion, RGN_DIFF);
      ::SelectClipRgn(dc->GetSafeHdc(), all);
      ::DeleteObject(all);
    }
    ::DeleteObject(clip);
  }
  CJXPirv_BeautyDialog::OnEraseBkgnd(dc);
  dc->RestoreDC(saved);
  return TRUE;
}

LRESULT CArrOrSBDrawModeWndBase::OnHelpHitTest(WPARAM, LPARAM) {
  const int id = GetDlgCtrlID();
  // An id of 0x12 gives 0x50012; a window without an id answers 0, not the bare base.
  return id ? 0x50000 + id : 0;
}

// ---------------------------------------------------------------- the two windows

IMPLEMENT_DYNCREATE(CArrangerDrawModeWindow, CArrOrSBDrawModeWndBase)

BEGIN_MESSAGE_MAP(CArrangerDrawModeWindow, CArrOrSBDrawModeWndBase)
ON_WM_SIZE()
END_MESSAGE_MAP()

void CArrangerDrawModeWindow::OnSize(UINT nType, int cx, int cy) { CJXPirv_BeautyDialog::OnSize(nType, cx, cy); }

IMPLEMENT_DYNCREATE(CStoryBoardDrawModeWindow, CArrOrSBDrawModeWndBase)
