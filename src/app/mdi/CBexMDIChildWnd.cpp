/*
 * Gives a movie's child window a caption drawn from pictures, with close, maximise and minimise
 * buttons that it tracks itself. The caption painter installed in OnCreate has the whole caption
 * drawn through WM_USER, while the mouse handlers draw single buttons straight onto the window.
 * They share m_bButtonCapture and three pressed flags: the press sets them, the move shifts them
 * from button to button, and the release acts on the one still set. Activating the window also
 * makes its movie the current project.
 */
#include "app/mdi/CBexMDIChildWnd.h"

#include "app/document/CBex4Doc.h"
#include "app/document/DocumentHelpers.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/StoryboardSkin.h"
#include "app/frame/commands/DiscFillLevel.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "model/records/ShellServices.h"
#include "model/services/Notifications.h"
#include "app/mdi/MdiCaptionPictures.h"
#include "gui/legacy/menu/TW_Menu.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/Menu.h"
#include "video/bitmaps/dib/CDIB.h"

#include <cstdlib>

#include <algorithm>
#include <cstdio>

IMPLEMENT_DYNCREATE(CBexMDIChildWnd, CMDIChildWnd)

namespace {
// The dark ground of the caption and the window's border.
constexpr COLORREF kCaptionGround = RGB(34, 38, 48);
// Posted to itself: draw the held caption button pressed again.
constexpr UINT kRedrawHeldButton = WM_USER + 1;
}  // namespace

BEGIN_MESSAGE_MAP(CBexMDIChildWnd, CMDIChildWnd)
  ON_WM_CREATE()
  ON_WM_NCPAINT()
  ON_MESSAGE(WM_USER, OnPaintCaption)
  ON_WM_NCLBUTTONDOWN()
  ON_WM_NCLBUTTONDBLCLK()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_NCACTIVATE()
  ON_WM_MDIACTIVATE()
  ON_WM_MEASUREITEM()
  ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CBexMDIChildWnd::CBexMDIChildWnd() = default;

CBexMDIChildWnd::~CBexMDIChildWnd() {
  // The painter is let go first, while the fonts that OnPaintCaption draws with still exist.
  if (m_captionPainter.IsHooked()) m_captionPainter.Unhook();
  delete m_pCaptionFont;
  delete m_pCaptionTextFont;
}

CString CBexMDIChildWnd::GetDocumentTitle() {
  CDocument* doc = GetActiveDocument();
  return doc ? doc->GetTitle() : CString("");
}

namespace {
// The window system's caption font: its caption height less the frame's
// margins, in the desktop's sans-serif face.
LOGFONT SystemCaptionFont() {
  LOGFONT lf{};
  // A negative height asks for the character height rather than the cell height. A caption of 26
  // pixels gives -18; one of 19 or less gives the floor, -11.
  lf.lfHeight = -std::max(11, GetSystemMetrics(SM_CYCAPTION) - 8);
  lf.lfWeight = FW_NORMAL;
  std::snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", "Tahoma");
  return lf;
}
}  // namespace

void CBexMDIChildWnd::CreateCaptionFonts() {
  const LOGFONT caption = SystemCaptionFont();
  // Deleting first lets this run again without losing the earlier font; the pointer may also be
  // null.
  delete m_pCaptionFont;
  m_pCaptionFont = new CFont;
  m_pCaptionFont->CreateFontIndirect(&caption);
  CFont arial;
  // The size is in tenths of a point. This font only supplies a filled LOGFONT for Arial; its
  // height is then replaced by the caption's, so the 12 points never reach the screen.
  arial.CreatePointFont(120, "Arial");
  LOGFONT lf{};
  arial.GetLogFont(&lf);
  lf.lfHeight = caption.lfHeight;
  lf.lfCharSet = DEFAULT_CHARSET;
  delete m_pCaptionTextFont;
  m_pCaptionTextFont = new CFont;
  m_pCaptionTextFont->CreateFontIndirect(&lf);
}

// The taller of the two wins. CBexMDIChildLayoutWnd measures layout rectangles against this with 5
// pixels of allowance: a minimum of 200 accepts a height of 195.
int CBexMDIChildWnd::GetMinHeight() { return std::max(GetMainFrameBarsHeight(), GetStoryboardItemHeight()); }

// Looks at messages before the message map does. Refreshing the text for WM_GETTEXT sends
// WM_SETTEXT through here again, so a held button is queued for redrawing by that as well.
LRESULT CBexMDIChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The caption always names the document as it is now.
  if (message == WM_GETTEXT && m_hWnd) ::SetWindowText(m_hWnd, GetDocumentTitle());
  // The caption painter draws the caption again after these; a button held
  // meanwhile gets its pressed look back once that is done.
  if (m_bButtonCapture && (message == WM_NCACTIVATE || message == WM_NCPAINT || message == WM_SETTEXT))
    PostMessage(kRedrawHeldButton, 0, 0);
  if (message == kRedrawHeldButton) {
    // The button may have been let go between the posting and now. While the mouse is held beside
    // the buttons the pressed flags are clear, so nothing is drawn then either.
    if (m_bButtonCapture) {
      CWindowDC dc(this);
      if (m_bClosePressed) DrawClose(&dc, ButtonLook::Pressed);
      if (m_bMaximizePressed) DrawMaximize(&dc, ButtonLook::Pressed);
      if (m_bMinimizePressed) DrawMinimize(&dc, ButtonLook::Pressed);
    }
    return 0;
  }
  // Maximised, the window fills its MDI client with its whole frame, so that
  // its caption and buttons (restore among them) stay in sight: the main
  // window has no menu bar to take them over. The client's own resizing
  // places a maximised child's frame outside; it comes back here.
  if (message == WM_WINDOWPOSCHANGING && lParam && ::IsZoomed(m_hWnd)) {
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    RECT client{};
    if (HWND parent = ::GetParent(m_hWnd); parent && ::GetClientRect(parent, &client) &&
                                           (pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
      // The position is rewritten before the base class sees it. A client of 800 by 600 gives 0,
      // 0, 800, 600, and both flags must go or part of that would be ignored. A change that
      // neither moves nor sizes, such as one of stacking order, is left alone by the test above.
      pos->x = client.left;
      pos->y = client.top;
      pos->cx = client.right - client.left;
      pos->cy = client.bottom - client.top;
      pos->flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
    }
  }
  return CMDIChildWnd::WindowProc(message, wParam, lParam);
}

int CBexMDIChildWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  lpCreateStruct->style &= ~WS_VISIBLE;
  if (CMDIChildWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // WM_USER is the message that the map leads to OnPaintCaption; kRedrawHeldButton takes the next
  // number to stay apart from it.
  m_captionPainter.Install(m_hWnd, WM_USER);
  return 0;
}

// The caption is the caption painter's: the system draws no frame parts.
// The border around the client is laid in the caption's dark ground, so
// that it never shows what stood there before the window moved.
void CBexMDIChildWnd::OnNcPaint() {
  CWindowDC dc(this);
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  ClientToScreen(&client);
  // A window DC counts from the window's top left corner. The client must be shifted before the
  // window, because the next line sets the window's own left and top to 0. With the window at 100,
  // 50 and the client at 104, 80, the client becomes 4, 30.
  client.OffsetRect(-window.left, -window.top);
  window.OffsetRect(-window.left, -window.top);
  RECT caption{};
  m_captionPainter.GetCaptionRect(&caption);
  CRgn frame, inner, bar;
  frame.CreateRectRgnIndirect(&window);
  inner.CreateRectRgnIndirect(&client);
  bar.CreateRectRgnIndirect(&caption);
  // What remains is the window less its client and less the caption, so this fill paints over
  // neither of them.
  frame.CombineRgn(&frame, &inner, RGN_DIFF);
  frame.CombineRgn(&frame, &bar, RGN_DIFF);
  CBrush ground(kCaptionGround);
  dc.FillRgn(&frame, &ground);
}

void CBexMDIChildWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  lpMMI->ptMinTrackSize.x = kMinTrackWidth;
  lpMMI->ptMinTrackSize.y = kMinTrackHeight;
  // Maximised: the MDI client's whole area, caption included.
  RECT client{};
  if (HWND parent = ::GetParent(m_hWnd); parent && ::GetClientRect(parent, &client)) {
    lpMMI->ptMaxPosition = POINT{0, 0};
    lpMMI->ptMaxSize = POINT{client.right - client.left, client.bottom - client.top};
  }
}

int CBexMDIChildWnd::ShowState() {
  WINDOWPLACEMENT placement{};
  // GetWindowPlacement needs the length filled in. Should the call fail, showCmd stays 0, which
  // the callers treat as neither maximised nor minimised.
  placement.length = sizeof(placement);
  ::GetWindowPlacement(m_hWnd, &placement);
  return static_cast<int>(placement.showCmd);
}

LRESULT CBexMDIChildWnd::OnPaintCaption(WPARAM wParam, LPARAM lParam) {
  auto* request = reinterpret_cast<CaptionPaintRequest*>(lParam);
  // A request without data drops both fonts; the next painting makes them anew, with the caption
  // height of that moment.
  if (!request) {
    delete m_pCaptionFont;
    delete m_pCaptionTextFont;
    m_pCaptionFont = m_pCaptionTextFont = nullptr;
    return 0;
  }
  CDC* dc = request->dc;
  const int W = request->width, H = request->height;
  const MdiCaptionPictures& pictures = GetMdiCaptionPictures();
  // The pressed close picture sets the button width for the whole caption, here as in the
  // single-button drawing and the hit strips, so the three agree.
  const int w = pictures.closePressed ? pictures.closePressed->GetWidth() : 0;
  const int state = ShowState();
  // The caption's ground, then the buttons and the title over it.
  if (pictures.captionFill) {
    // The ground is a band of rows cut from the fill picture. With fillTop 4, fillBottom 24 and a
    // bottom-up height of 30, the band is 20 rows and starts at source row 30 - 4 - 20 = 6.
    const int band = pictures.fillBottom - pictures.fillTop;
    const int top = pictures.captionFill->GetHeight() > 0 ? pictures.captionFill->GetHeight() - pictures.fillTop - band
                                                          : pictures.fillTop;
    pictures.captionFill->StretchDraw(dc, 0, 0, W, H, 0, top, pictures.captionFill->GetWidth(), band);
  } else {
    dc->FillSolidRect(0, 0, W, H, kCaptionGround);
  }
  auto draw = [&](CDIB* picture, int x) {
    if (picture) picture->StretchDraw(dc, x, 0, picture->GetWidth(), std::abs(picture->GetHeight()), 0, 0,
                                      picture->GetWidth(), std::abs(picture->GetHeight()));
  };
  // These places count from the painter's own area, without kCaptionButtonMargin. With W 400 and w
  // 20, close stands at 380, maximise at 358 and minimise at 338: two pixels part close from
  // maximise, and none part the other two.
  draw(pictures.closeNormal, W - w);
  draw(state == SW_SHOWMAXIMIZED ? pictures.restoreNormal : pictures.maximizeNormal, W - 2 * w - 2);
  draw(state == SW_SHOWMINIMIZED ? pictures.restoreNormal : pictures.minimizeNormal, W - 3 * w - 2);
  if (!m_pCaptionTextFont) CreateCaptionFonts();
  CFont* old = dc->SelectObject(m_pCaptionTextFont);
  const CString title = GetDocumentTitle();
  dc->SetBkMode(TRANSPARENT);
  // A non-zero wParam draws the title in the brighter grey.
  dc->SetTextColor(wParam ? RGB(228, 228, 228) : RGB(176, 176, 176));
  CRect text(5, 0, W - 60, H);
  dc->DrawText(title, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  const CSize extent = dc->GetTextExtent(title);
  // The ground is laid again from just behind the title to the button area. A title 100 pixels
  // wide in a caption of 400 fills from 108 to 340; a title that reaches the limit leaves nothing
  // to fill.
  const int fillFrom = 5 + extent.cx + 3;
  if (pictures.captionFill && fillFrom < W - 60) {
    CDIB* fill = pictures.captionFill;
    const int band = pictures.fillBottom - pictures.fillTop;
    // A bottom-up picture counts its source rows from the bottom.
    const int top = fill->GetHeight() > 0 ? fill->GetHeight() - pictures.fillTop - band : pictures.fillTop;
    fill->StretchDraw(dc, fillFrom, 1, W - 60 - fillFrom, H - 2, 0, top, fill->GetWidth(), band);
  }
  // The font must leave the DC before it may be deleted, and the DC belongs to the requester.
  dc->SelectObject(old);
  return 0;
}

void CBexMDIChildWnd::DrawButton(CDC* dc, CDIB* picture, int x) {
  const MdiCaptionPictures& pictures = GetMdiCaptionPictures();
  if (!dc || !picture || !pictures.closePressed) return;
  // Whatever the picture's own size, it is stretched to that of the pressed close picture, so that
  // a new look covers the old one exactly. Heights can be negative, hence the absolute value.
  const int w = pictures.closePressed->GetWidth(), h = std::abs(pictures.closePressed->GetHeight());
  picture->StretchDraw(dc, x, kCaptionButtonMargin, w, h, 0, 0, picture->GetWidth(), std::abs(picture->GetHeight()));
}

void CBexMDIChildWnd::DrawClose(CDC* dc, ButtonLook look) {
  const MdiCaptionPictures& p = GetMdiCaptionPictures();
  CRect window;
  GetWindowRect(&window);
  const int w = p.closePressed ? p.closePressed->GetWidth() : 0;
  DrawButton(dc, look == ButtonLook::Pressed ? p.closePressed : p.closeNormal,
             window.Width() - kCaptionButtonMargin - w);
}

void CBexMDIChildWnd::DrawMaximize(CDC* dc, ButtonLook look) {
  const MdiCaptionPictures& p = GetMdiCaptionPictures();
  CRect window;
  GetWindowRect(&window);
  const int w = p.closePressed ? p.closePressed->GetWidth() : 0;
  const bool maximized = ShowState() == SW_SHOWMAXIMIZED;
  // A maximised window shows restore in this place. The pressed restore picture exists once for
  // this button and once for minimise, while the normal one is shared.
  CDIB* picture = look == ButtonLook::Pressed ? (maximized ? p.restorePressedAtMaximize : p.maximizePressed)
                                              : (maximized ? p.restoreNormal : p.maximizeNormal);
  DrawButton(dc, picture, window.Width() - kCaptionButtonMargin - 2 * w - 2);
}

void CBexMDIChildWnd::DrawMinimize(CDC* dc, ButtonLook look) {
  const MdiCaptionPictures& p = GetMdiCaptionPictures();
  CRect window;
  GetWindowRect(&window);
  const int w = p.closePressed ? p.closePressed->GetWidth() : 0;
  const bool minimized = ShowState() == SW_SHOWMINIMIZED;
  CDIB* picture = look == ButtonLook::Pressed ? (minimized ? p.restorePressedAtMinimize : p.minimizePressed)
                                              : (minimized ? p.restoreNormal : p.minimizeNormal);
  DrawButton(dc, picture, window.Width() - kCaptionButtonMargin - 3 * w - 2);
}

namespace {
// The hit strips of the buttons in screen coordinates, bounds inclusive.
struct CaptionStrips {
  int top, bottom, closeFrom, closeTo, maxFrom, maxTo, minFrom, minTo;
  bool InRows(CPoint p) const { return p.y >= top && p.y <= bottom; }
  bool InClose(CPoint p) const { return InRows(p) && p.x >= closeFrom && p.x <= closeTo; }
  bool InMaximize(CPoint p) const { return InRows(p) && p.x >= maxFrom && p.x <= maxTo; }
  bool InMinimize(CPoint p) const { return InRows(p) && p.x >= minFrom && p.x <= minTo; }
  // Spans the three strips with the gap between them, so crossing the gap does not count as
  // leaving the buttons.
  bool InAny(CPoint p) const { return InRows(p) && p.x >= minFrom && p.x <= closeTo; }
};

CaptionStrips StripsOf(const CRect& window) {
  const MdiCaptionPictures& p = GetMdiCaptionPictures();
  const int w = p.closePressed ? p.closePressed->GetWidth() : 0;
  const int h = p.closePressed ? std::abs(p.closePressed->GetHeight()) : 0;
  const int m = kCaptionButtonMargin, r = window.right;
  // The values follow the order of the struct's members. With the right edge at 500, a margin of 4
  // and a width of 20, close covers 476 to 496, maximise 454 to 474 and minimise 434 to 454.
  // Column 454 lies in two strips; the handlers test maximise first, so it wins.
  return {window.top + m, window.top + m + h, r - m - w, r - m, r - m - 2 * w - 2, r - m - w - 2,
          r - m - 3 * w - 2, r - m - 2 * w - 2};
}
}  // namespace

void CBexMDIChildWnd::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  SetFocus();
  CRect window;
  GetWindowRect(&window);
  const CaptionStrips strips = StripsOf(window);
  CWindowDC dc(this);
  if (strips.InClose(point)) {
    DrawClose(&dc, ButtonLook::Pressed);
    m_bClosePressed = true;
  } else if (strips.InMaximize(point)) {
    DrawMaximize(&dc, ButtonLook::Pressed);
    m_bMaximizePressed = true;
  } else if (strips.InMinimize(point)) {
    DrawMinimize(&dc, ButtonLook::Pressed);
    m_bMinimizePressed = true;
  } else {
    // Away from the buttons the system handles the press, for moving or sizing the window. A press
    // on a button does not get this far, or the system would start a move of its own.
    Default();
    (void)nHitTest;
    return;
  }
  m_bButtonCapture = true;
  // With the capture, movement and release arrive here even outside the window, and as client
  // messages; that is why the map has the plain mouse handlers for them.
  SetCapture();
}

void CBexMDIChildWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bButtonCapture) {
    Default();
    return;
  }
  CPoint screen = point;
  // Captured movement comes in client coordinates, while the strips are in screen coordinates like
  // the point of the press.
  ClientToScreen(&screen);
  CRect window;
  GetWindowRect(&window);
  const CaptionStrips strips = StripsOf(window);
  CWindowDC dc(this);
  if (!strips.InAny(screen) && (m_bClosePressed || m_bMinimizePressed || m_bMaximizePressed)) {
    // Off the buttons nothing is pressed, but the capture stays: sliding back presses the button
    // under the mouse again, and letting go outside triggers none.
    m_bClosePressed = m_bMinimizePressed = m_bMaximizePressed = false;
    DrawClose(&dc, ButtonLook::Normal);
    DrawMinimize(&dc, ButtonLook::Normal);
    DrawMaximize(&dc, ButtonLook::Normal);
    return;
  }
  // Each branch runs only on entering a button that is not yet pressed, which keeps exactly one
  // flag set and avoids redrawing on every movement.
  if (strips.InMaximize(screen) && !m_bMaximizePressed) {
    m_bMaximizePressed = true;
    m_bClosePressed = m_bMinimizePressed = false;
    DrawClose(&dc, ButtonLook::Normal);
    DrawMinimize(&dc, ButtonLook::Normal);
    DrawMaximize(&dc, ButtonLook::Pressed);
  } else if (strips.InMinimize(screen) && !m_bMinimizePressed) {
    m_bMinimizePressed = true;
    m_bClosePressed = m_bMaximizePressed = false;
    DrawClose(&dc, ButtonLook::Normal);
    DrawMaximize(&dc, ButtonLook::Normal);
    DrawMinimize(&dc, ButtonLook::Pressed);
  } else if (strips.InClose(screen) && !m_bClosePressed) {
    m_bClosePressed = true;
    m_bMinimizePressed = m_bMaximizePressed = false;
    DrawMinimize(&dc, ButtonLook::Normal);
    DrawMaximize(&dc, ButtonLook::Normal);
    DrawClose(&dc, ButtonLook::Pressed);
  } else {
    Default();
  }
  (void)nFlags;
}

void CBexMDIChildWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_bButtonCapture) {
    Default();
    return;
  }
  ReleaseCapture();
  // Cleared before the drawing and the action below, so that repaints they cause no longer ask for
  // a pressed button.
  m_bButtonCapture = false;
  Default();
  CWindowDC dc(this);
  // The flags decide, not the release point: OnMouseMove has kept them in step with the mouse.
  if (m_bClosePressed) {
    m_bClosePressed = false;
    DrawClose(&dc, ButtonLook::Normal);
    // The flag and the look are reset first, since the window may stay open if the close is
    // declined.
    OnClose();
  } else if (m_bMaximizePressed) {
    m_bMaximizePressed = false;
    // Read before ShowWindow changes it, as it decides between restoring and maximising.
    const bool maximized = ShowState() == SW_SHOWMAXIMIZED;
    DrawMaximize(&dc, ButtonLook::Normal);
    ShowWindow(maximized ? SW_RESTORE : SW_SHOWMAXIMIZED);
  } else if (m_bMinimizePressed) {
    m_bMinimizePressed = false;
    const bool minimized = ShowState() == SW_SHOWMINIMIZED;
    DrawMinimize(&dc, ButtonLook::Normal);
    ShowWindow(minimized ? SW_RESTORE : SW_SHOWMINIMIZED);
  } else {
    Default();
  }
  (void)nFlags;
  (void)point;
}

BOOL CBexMDIChildWnd::OnNcActivate(BOOL bActive) { return CMDIChildWnd::OnNcActivate(bActive); }

void CBexMDIChildWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType == ODT_MENU &&
      ::IsMenu(reinterpret_cast<HMENU>(static_cast<uintptr_t>(lpMeasureItemStruct->itemID)))) {
    // For a popup entry the item id is the submenu's handle. Only a wrapper that already exists is
    // looked up; null or another menu class falls through to the base class.
    CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(static_cast<uintptr_t>(lpMeasureItemStruct->itemID)));
    if (auto* owner = dynamic_cast<TW_Menu*>(menu)) {
      owner->MeasureItem(lpMeasureItemStruct);
      return;
    }
  }
  CMDIChildWnd::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CBexMDIChildWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point) {
  if (nHitTest != HTCAPTION) {
    Default();
    return;
  }
  // A minimised window comes back to its earlier size; otherwise the double click asks for
  // maximised.
  ShowWindow(IsIconic() ? SW_RESTORE : SW_SHOWMAXIMIZED);
  (void)point;
}

void CBexMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
  CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
  // Runs for the window that loses activation as well as for the one that gains it, before another
  // movie becomes current.
  StopPlayback(65);
  if (bActivate) {
    // The newly active window's movie becomes the one playback and the
    // title controls follow.
    auto* doc = DYNAMIC_DOWNCAST(CBex4Doc, GetActiveDocument());
    // Without a document of this type or without a project, the current project and the title
    // controls stay as they were.
    if (ProjektInfo* projekt = doc ? doc->GetProjekt() : nullptr) {
      SetCurrentProject(projekt);
      SetViewTitleControls(projekt);
      NotifyObjectChanged(projekt, nullptr, 23, 0);
    }
  }
  // The information bar describes the movie now active.
  UpdateMainFrameDiscFillLevel();
}
