/*
 * Draws a bar from a skin picture and, where the bar has a status field, shows status text and
 * progress in it. SetSkin stores the picture, its bands and the field's place; GetDisplayRect
 * turns that place into the present display area, which the drawing, the progress bar and the text
 * all start from. SetText and DrawText draw at once, while OnPaint repeats the same picture from
 * m_text and the shared progress state ProgressDisplayActive and ProgressLastX. Tool tip requests
 * go out through the frame's status line and its skinned tip, and the next mouse move clears what
 * they showed.
 */
#include "app/frame/bars/CToolDialogBar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/news/NewsFeed.h"
#include "app/menus/KeyboardShortcuts.h"
#include "core/settings/ProgramSettings.h"
#include "core/memory/ProgramBase.h"
#include "core/samples/Progress.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/legacy/SkinImages.h"
#include "gui/legacy/SkinTables.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/User.h"
#include "video/bitmaps/dib/CDIB.h"
#include "video/pictures/HelpImages.h"

namespace {
constexpr COLORREF kStatusText = RGB(224, 228, 236);
constexpr COLORREF kDisplayGround = RGB(20, 22, 28);
}

IMPLEMENT_DYNAMIC(CToolDialogBar, CToolDialogBarBase)

BEGIN_MESSAGE_MAP(CToolDialogBar, CToolDialogBarBase)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_MOVE()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CToolDialogBar::CToolDialogBar() { GetLayoutScaleFactors(&m_fScaleX, &m_fScaleY); }
CToolDialogBar::~CToolDialogBar() = default;

// May run before the window exists; then it stores the values and leaves out the owner and the
// repaint. The picture is only pointed to, never deleted here, so it must outlive its use by the
// bar. Fixed sizes of 0 mean that the layout keeps the base class's size.
void CToolDialogBar::SetSkin(CWnd* owner, int, int fixedWidth, int fixedHeight, DWORD flags, const CDIB* picture,
                             int borderHeight, int leftEdge, int rightEdge) {
  if (owner && m_hWnd) SetOwner(owner);
  m_nFixedWidth = fixedWidth;
  m_nFixedHeight = fixedHeight;
  m_dwFlags = flags;
  m_pPicture = picture;
  // The bands are worked out before the field is mapped below, because the member MapSkinRect
  // builds on the stored picture, flags and bands.
  const BarSkinBands bands =
      MakeBarSkinBands(picture ? picture->GetWidth() : 0, picture ? std::abs(static_cast<int>(picture->GetHeight())) : 0,
                       flags, borderHeight, leftEdge, rightEdge);
  m_nBorderHeight = bands.border;
  m_nLeftEdge = bands.left;
  m_nRightEdge = bands.right;
  if (m_bHasStatus) {
    const int layout = SampleBase ? SampleBase->sb_LayoutSize : 0;
    const char* section = layout == 1 ? "MAINFRAME_800x600" : layout == 2 ? "MAINFRAME_1280x1024" : "MAINFRAME";
    // A missing entry leaves the field empty.
    if (!ReadSkinRectWithOffset(section, "STATUSBAR", &m_rcStatus, nullptr, false)) m_rcStatus = RECT{};
    MapSkinRect(m_rcStatus.left, m_rcStatus.top, m_rcStatus.right, m_rcStatus.bottom, &m_rcMappedStatus, m_fScaleX,
                m_fScaleY, FALSE);
    // Needs m_rcMappedStatus from the line before.
    m_rcDisplay = GetDisplayRect();
    m_progressLook = SkinProgressBarLook();
  }
  if (m_hWnd) Invalidate(FALSE);
}

// Maps a place in the skin's picture to the bar with the bands that SetSkin stored, so it gives
// useful results only after SetSkin.
void CToolDialogBar::MapSkinRect(int left, int top, int right, int bottom, RECT* out, float scaleX, float scaleY,
                                 BOOL keepSize) const {
  if (!out) return;
  const BarSkinBands bands =
      MakeBarSkinBands(m_pPicture ? m_pPicture->GetWidth() : 0,
                       m_pPicture ? std::abs(static_cast<int>(m_pPicture->GetHeight())) : 0, m_dwFlags, m_nBorderHeight,
                       m_nLeftEdge, m_nRightEdge);
  *out = ::MapSkinRect(bands, RECT{left, top, right, bottom}, scaleX, scaleY, keepSize != FALSE);
}

BOOL CToolDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
  if (!CToolDialogBarBase::Create(pParentWnd, nIDTemplate, nStyle, nID)) return FALSE;
  // Bit 3 of the display options: tool tips shown.
  if (ProgramSettings.Flags2 & 0x8) EnableToolTips(TRUE);
  return TRUE;
}

// The skin file and the reserved value play no part here. Only the low word of the template id is
// used, and the bar's own id is fixed.
BOOL CToolDialogBar::CreateBar(const char*, CWnd* pParentWnd, DWORD dwStyle, DWORD, UINT nTemplateId) {
  return Create(pParentWnd, LOWORD(nTemplateId), dwStyle, kToolDialogBarId);
}

// A request that OnTooltipNeedText declines goes on to the base class; the message to hide popups
// is passed to the frame.
LRESULT CToolDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == TTN_NEEDTEXTA) {
    LRESULT result = 0;
    if (OnTooltipNeedText(reinterpret_cast<NMHDR*>(lParam), &result)) return result;
  }
  if (message == kHidePopupsMessage) {
    if (CMainFrame* frame = GetMainFrame()) return frame->HideToolTips(wParam, lParam);
    return 0;
  }
  return CToolDialogBarBase::WindowProc(message, wParam, lParam);
}

// Answers a tip request from the command's text, whose first line is for the status line and whose
// rest is the tip: "Open a file\nOpen" shows "Open a file" below and "Open" at the control. False
// means that the request was not handled.
BOOL CToolDialogBar::OnTooltipNeedText(NMHDR* header, LRESULT* result) {
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
  // Only with this flag is idFrom a window handle; otherwise it is a plain id and must not be cast
  // to one.
  if (!(info->uFlags & TTF_IDISHWND)) return FALSE;
  HWND tool = reinterpret_cast<HWND>(header->idFrom);
  const UINT id = tool && ::IsWindow(tool) ? static_cast<WORD>(::GetDlgCtrlID(tool)) : 0;
  if (id == 0) return FALSE;
  CMainFrame* frame = GetMainFrame();
  if (id == ID_NEWSFEED_BUTTON) {
    if (!frame || !frame->m_hWnd) return FALSE;
    *result = frame->SendMessage(WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
    return TRUE;
  }
  // Remembered so that the next plain mouse move takes the help image away again.
  if (ShowHelpImageForPage(static_cast<int>(id))) m_bHelpImageShown = true;
  std::string text;
  GetCommandTextWithShortcut(text, id);
  // The empty text stands as the answer unless the end of the method fills it, so the standard tip
  // stays away when there is no tip text or the skinned tip takes over.
  info->szText[0] = '\0';
  info->lpszText = info->szText;
  const size_t lineBreak = text.find('\n');
  if (frame) frame->GetStatusLine().SetStatusText(text.substr(0, lineBreak).c_str());
  *result = 0;
  // A text of a single line has gone to the status line whole, and there is nothing left for a
  // tip.
  if (lineBreak == std::string::npos) return TRUE;
  const char* tip = text.c_str() + lineBreak + 1;
  // The frame's skinned tip shows the text over the control; without it the
  // request's own buffer takes it.
  CJXPirv_ToolTip* styled = frame ? frame->GetToolTip() : nullptr;
  if (styled && styled->GetSafeHwnd() && frame->m_hWnd) {
    RECT area{};
    ::GetWindowRect(tool, &area);
    ::MapWindowPoints(nullptr, frame->m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    styled->SetToolText(tip, 0, &area);
    if (styled->Show(0, nullptr, CJX_ToolTip::kShowPending)) return TRUE;
  }
  // The request's buffer is small, so a longer tip is cut to fit and still ends in a null.
  std::snprintf(info->szText, sizeof info->szText, "%s", tip);
  return TRUE;
}

// Only sizes other than 0 replace the base class's, each on its own: a bar can have a fixed height
// and a free width.
CSize CToolDialogBar::CalcDynamicLayout(int, DWORD dwMode) {
  CSize size = CToolDialogBarBase::CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
  if (m_nFixedWidth) size.cx = m_nFixedWidth;
  if (m_nFixedHeight) size.cy = m_nFixedHeight;
  return size;
}

// Works the display area out anew from the current client size and the child windows, so its
// result changes when controls are moved, shown or hidden. An empty rectangle means no display,
// which callers have to check for.
RECT CToolDialogBar::GetDisplayRect() {
  RECT client{};
  if (m_hWnd) GetClientRect(&client);
  // Without a field in the skin the bar has no display.
  if (!m_bHasStatus || m_rcStatus.right <= m_rcStatus.left || m_rcStatus.bottom <= m_rcStatus.top)
    return RECT{0, 0, 0, 0};
  RECT r = m_rcMappedStatus;
  // The mapped place is that of a bar as wide as its picture. A wider bar
  // stretches the picture's middle, so a field inside the picture keeps its
  // distance to the bar's right end; a field reaching past the picture (the
  // large screen's, written for the screen's width) ends before the bar's
  // right band.
  const int shown = m_pPicture ? static_cast<int>(std::lround(m_pPicture->GetWidth() * m_fScaleX)) : 0;
  // With a picture shown 1000 wide in a bar of 1200, a field ending at 900 now ends at 1100, still
  // 100 from the right end.
  if (m_pPicture && r.right <= shown)
    r.right += client.right - shown;
  else
    r.right = std::min<LONG>(r.right, client.right - m_nRightEdge);
  // The display starts right of the bar's texts and buttons, also where the
  // screen class moved them into its place.
  for (int pass = 0; pass < 2 && m_hWnd; ++pass)
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (!::IsWindowVisible(child)) continue;
      RECT c{};
      ::GetWindowRect(child, &c);
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&c), 2);
      // Counts only controls that share the field's height and cover its left edge or begin less
      // than 8 pixels right of it. One standing further inside the display does not push the edge.
      if (c.bottom > r.top && c.top < r.bottom && c.left < r.left + 8 && c.right + 4 > r.left) r.left = c.right + 4;
    }
  // Controls may fill the whole field; the width then becomes 0 and not negative.
  if (r.right < r.left) r.right = r.left;
  return r;
}

void CToolDialogBar::DrawGround(HDC dc, const RECT& area) {
  CDC* cdc = CDC::FromHandle(dc);
  if (!m_pPicture) {
    HBRUSH b = ::CreateSolidBrush(RGB(40, 44, 54));
    ::FillRect(dc, &area, b);
    ::DeleteObject(b);
    return;
  }
  // The drawing methods of the picture are not const; the cast is there to call them.
  CDIB* picture = const_cast<CDIB*>(m_pPicture);
  const BarSkinBands bands = MakeBarSkinBands(picture->GetWidth(), std::abs(static_cast<int>(picture->GetHeight())),
                                              m_dwFlags, m_nBorderHeight, m_nLeftEdge, m_nRightEdge);
  RECT client{};
  GetClientRect(&client);
  const int oldMode = ::SetStretchBltMode(dc, HALFTONE);
  // Each piece pairs a target area in the bar with a source area in the picture, both worked out
  // from the same bands as the mapped field, so the field drawn and the field computed agree.
  for (const BarGroundPiece& p : BarGroundPieces(bands, client.right, client.bottom))
    picture->StretchDraw(cdc, p.x, p.y, p.w, p.h, p.sx, p.sy, p.sw, p.sh);
  ::SetStretchBltMode(dc, oldMode);
}

void CToolDialogBar::DrawBackground(HDC dc, BOOL frame) {
  const RECT r = GetDisplayRect();
  // Nothing is drawn for a bar without a display, not even the frame.
  if (r.right <= r.left || r.bottom <= r.top) return;
  const int pieceWidth = m_rcStatus.right - m_rcStatus.left, pieceHeight = m_rcStatus.bottom - m_rcStatus.top;
  if (m_pPicture && m_pPicture->GetWidth() > 0 && pieceWidth > 0 && pieceHeight > 0) {
    // The display's ground is the status field of the bar's picture. The
    // large screen's field may reach past a narrower picture: its width is
    // then the normal screen's field's, drawn smoothly stretched. The
    // field's frame columns are drawn as they are and only its inside is
    // stretched, so that the frame stays one sharp line at either end.
    CDIB* picture = const_cast<CDIB*>(m_pPicture);
    const int height = std::abs(static_cast<int>(picture->GetHeight()));
    const int oldMode = ::SetStretchBltMode(dc, HALFTONE);
    CDC* cdc = CDC::FromHandle(dc);
    RECT normal{};
    // The comparison comes before the read, so the normal screen's field is looked up only when it
    // is needed. If that entry is missing, the field's own width is used.
    const bool smooth = SampleBase && SampleBase->sb_LayoutSize == 2 && picture->GetWidth() < r.right &&
                        ReadSkinRectWithOffset("MAINFRAME", "STATUSBAR", &normal, nullptr, false);
    const int sourceWidth = smooth ? normal.right - normal.left : pieceWidth;
    // Source rows are counted from the picture's bottom: in a picture 100 high, a field from 20 to
    // 60 starts at 100 - 60 = 40.
    const int sourceY = height - m_rcStatus.bottom, drawnHeight = r.bottom - r.top;
    auto draw = [&](int x, int w, int sx, int sw) {
      if (w <= 0 || sw <= 0) return;
      if (smooth)
        picture->DrawDibStretch(cdc, x, r.top, w, drawnHeight, sx, sourceY, sw, pieceHeight);
      else
        picture->StretchDraw(cdc, x, r.top, w, drawnHeight, sx, sourceY, sw, pieceHeight);
    };
    constexpr int kFieldFrame = 1;
    // For a display from 100 to 500 and a source 300 wide, the columns at 100 and 499 are copied
    // one to one and the 298 pixels between the source's edges fill the 398 in between. A field of
    // two pixels or less has no inside and is stretched whole.
    if (sourceWidth > 2 * kFieldFrame && r.right - r.left > 2 * kFieldFrame) {
      draw(r.left, kFieldFrame, m_rcStatus.left, kFieldFrame);
      draw(r.left + kFieldFrame, r.right - r.left - 2 * kFieldFrame, m_rcStatus.left + kFieldFrame,
           sourceWidth - 2 * kFieldFrame);
      draw(r.right - kFieldFrame, kFieldFrame, m_rcStatus.left + sourceWidth - kFieldFrame, kFieldFrame);
    } else {
      draw(r.left, r.right - r.left, m_rcStatus.left, sourceWidth);
    }
    ::SetStretchBltMode(dc, oldMode);
  } else {
    // Without a picture: a recessed field in the bar.
    HBRUSH field = ::CreateSolidBrush(kDisplayGround);
    ::FillRect(dc, &r, field);
    ::DeleteObject(field);
    // Dark lines at the left and top and light ones at the right and bottom make the field look
    // sunken.
    HPEN dark = ::CreatePen(PS_SOLID, 1, RGB(24, 28, 36));
    HPEN light = ::CreatePen(PS_SOLID, 1, RGB(104, 112, 128));
    HGDIOBJ old = ::SelectObject(dc, dark);
    ::MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    ::LineTo(dc, r.left, r.top);
    ::LineTo(dc, r.right, r.top);
    ::SelectObject(dc, light);
    ::MoveToEx(dc, r.right - 1, r.top + 1, nullptr);
    ::LineTo(dc, r.right - 1, r.bottom - 1);
    ::LineTo(dc, r.left, r.bottom - 1);
    ::SelectObject(dc, old);
    ::DeleteObject(dark);
    ::DeleteObject(light);
  }
  if (frame) {
    // The skin may leave this colour out; the text's default colour then serves for the outline.
    const COLORREF skin = GetSkinColor(kWorkDisplayFrameColour);
    DrawFrameRect(dc, r.left, r.top, r.right, r.bottom, skin == kSkinNoColor ? kStatusText : skin);
  }
}

// Negative heights ask for the size of the characters without the extra room above them. A
// vertical scale of 1.0 or more gives 14 pixels, a smaller one 12.
int CToolDialogBar::StatusFontHeight() const {
  float sx = 1.0f, sy = 1.0f;
  GetLayoutScaleFactors(&sx, &sy);
  return sy >= 1.0f ? -14 : -12;
}

int CToolDialogBar::StatusTextLift(HDC dc) {
  // The line's cell in the middle of the field, so that the descenders end
  // above its bottom edge as the capitals stay below its top.
  return WorkDisplayTextLift(dc, GetDisplayRect(), "Arial", StatusFontHeight());
}

void CToolDialogBar::DrawTextOn(HDC dc, COLORREF colour) {
  RECT r = GetDisplayRect();
  if (r.right <= r.left) return;
  // The text is drawn on the rectangle's bottom, so raising that edge raises the line.
  r.bottom -= StatusTextLift(dc);
  DrawWorkDisplayText(dc, r, m_text.c_str(), false, "Arial", StatusFontHeight(), colour);
}

// Stays one pixel inside the display, so that the bar does not paint over the field's frame: 100
// to 500 becomes 101 to 499. A display under two pixels either way gives an empty rectangle.
RECT CToolDialogBar::GetProgressRect() {
  const RECT r = GetDisplayRect();
  if (r.right - r.left < 2 || r.bottom - r.top < 2) return RECT{};
  return RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

// Redraws the whole display: ground, then bar, then text. `progressTo` is an x position in the
// bar's client area, not a percentage, and has no effect while no progress is shown.
void CToolDialogBar::DrawDisplay(HDC dc, int progressTo) {
  DrawBackground(dc, FALSE);
  const COLORREF skin = GetSkinColor(kWorkDisplayTextColour);
  const COLORREF text = skin == kSkinNoColor ? kStatusText : skin;
  const RECT bar = GetProgressRect();
  if (!ProgressDisplayActive || bar.right <= bar.left) {
    DrawTextOn(dc, text);
    return;
  }
  // The same bar as the skin's progress bars, the text over it in the
  // display's colour on the groove and dark on the fill.
  ProgressBarLook look = m_progressLook;
  look.text = text;
  DrawProgressBar(dc, bar, progressTo, look);
  // The text's place stays the same for whichever colour is asked for, so its parts on the groove
  // and on the fill meet exactly.
  DrawTextOverProgressBar(dc, bar, progressTo, look, [&](COLORREF colour) { DrawTextOn(dc, colour); });
}

// The start column is not needed, because the display is drawn whole up to `to`.
void CToolDialogBar::DrawProgressColumns(HDC dc, int, int to) { DrawDisplay(dc, to); }

// The text is kept even when it cannot be drawn yet, and the next paint shows it. Null counts as
// an empty text.
void CToolDialogBar::SetText(const char* text, BOOL frame) {
  m_text = text ? text : "";
  ProgressLastX = GetDisplayRect().left;
  DrawText(frame);
}

void CToolDialogBar::DrawText(BOOL frame) {
  if (!m_bHasStatus || !m_hWnd) return;
  HDC dc = GetDisplayDC();
  if (!dc) return;
  // Starts the fill again at the display's left edge. OnPaint reads this value too, so a repaint
  // in between shows the same state.
  ProgressLastX = GetDisplayRect().left;
  if (ProgressDisplayActive) {
    // A new text while a long task runs: the bar shows again, unlit until
    // the progress line is drawn again from the display's left edge.
    DrawDisplay(dc, ProgressLastX);
  } else {
    DrawBackground(dc, frame);
    DrawTextOn(dc, GetSkinColor(kWorkDisplayTextColour) == kSkinNoColor ? kStatusText
                                                                         : GetSkinColor(kWorkDisplayTextColour));
  }
  ReleaseDisplayDC(dc);
}

// A transparent bar lets its parent paint the ground into the bar's own device context; any other
// leaves the ground to OnPaint and reports it as erased.
BOOL CToolDialogBar::OnEraseBkgnd(CDC* pDC) {
  if (!pDC) return FALSE;
  CWnd* parent = GetParent();
  if ((m_dwFlags & kBarSkinTransparent) && parent && parent->m_hWnd) {
    POINT origin{0, 0};
    ::MapWindowPoints(m_hWnd, parent->m_hWnd, &origin, 1);
    HDC dc = pDC->GetSafeHdc();
    POINT before{};
    ::OffsetWindowOrgEx(dc, origin.x, origin.y, &before);
    const LRESULT answer = parent->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ::SetWindowOrgEx(dc, before.x, before.y, nullptr);
    return static_cast<BOOL>(answer);
  }
  return TRUE;
}

void CToolDialogBar::OnSize(UINT nType, int cx, int cy) {
  CToolDialogBarBase::OnSize(nType, cx, cy);
  // Others read m_rcDisplay directly, so it has to follow the bar's new width.
  if (m_bHasStatus) m_rcDisplay = GetDisplayRect();
}

void CToolDialogBar::OnMove(int x, int y) {
  CToolDialogBarBase::OnMove(x, y);
  // Its ground is the parent's at its place.
  if (m_dwFlags & kBarSkinTransparent) Invalidate(TRUE);
}


void CToolDialogBar::OnPaint() {
  PAINTSTRUCT ps{};
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  RECT client{};
  GetClientRect(&client);
  // A transparent bar's ground was erased from its parent's.
  if (!(m_dwFlags & kBarSkinTransparent)) DrawGround(dc, client);
  if (m_bHasStatus) {
    // While a progress runs, the fill is drawn again as far as it last came. The 0 is never drawn,
    // as DrawDisplay then shows only the text.
    DrawDisplay(dc, ProgressDisplayActive ? ProgressLastX : 0);
  }
  ::EndPaint(m_hWnd, &ps);
}

// Moves the control `first` sideways by as much as the right edge of `second` shifts under the
// screen's scale. Nothing happens when either control is missing. It starts from the present
// place, so a second call moves the control again.
void CToolDialogBar::ShiftByScaledAnchor(UINT first, UINT second) {
  HWND moved = m_hWnd ? ::GetDlgItem(m_hWnd, static_cast<int>(first)) : nullptr;
  HWND scaled = m_hWnd ? ::GetDlgItem(m_hWnd, static_cast<int>(second)) : nullptr;
  if (!moved || !scaled) return;
  float factor = 1.0f;
  const int sizeClass = SampleBase ? SampleBase->sb_LayoutSize : -1;
  if (sizeClass == 1)
    factor = 0.78125f;
  else if (sizeClass == 2)
    factor = 1.25f;
  else
    GetScreenScaleFactor(&factor);
  RECT r{};
  ::GetWindowRect(scaled, &r);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  // A right edge at 200 gives 250 - 200 = 50 with the factor 1.25, and 156 - 200 = -44 with
  // 0.78125, which moves the control to the left.
  const int growth = static_cast<int>(std::lround(r.right * factor)) - r.right;
  RECT place{};
  ::GetWindowRect(moved, &place);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  ::SetWindowPos(moved, nullptr, place.left + growth, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CToolDialogBar::OnLButtonDown(UINT nFlags, CPoint point) {
  if (CMainFrame* frame = GetMainFrame()) frame->HideToolTips();
  if ((m_dwFlags & kBarSkinDraggable) && GetMainFrame()) {
    // Keeps the moves coming to the bar when the pointer leaves it during the drag.
    SetCapture();
    m_ptDragStart = POINT{point.x, point.y};
    m_bDragging = true;
  }
  CToolDialogBarBase::OnLButtonDown(nFlags, point);
}

void CToolDialogBar::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    ::ReleaseCapture();
    m_bDragging = false;
  }
  CToolDialogBarBase::OnLButtonUp(nFlags, point);
}

void CToolDialogBar::OnMouseMove(UINT nFlags, CPoint point) {
  CMainFrame* frame = GetMainFrame();
  if ((m_dwFlags & kBarSkinDraggable) && m_bDragging && frame) {
    // The distance is always taken from the point first grabbed, which stays valid because the bar
    // moves along with the frame.
    DragWindowBy(frame->m_hWnd, point.x - m_ptDragStart.x, point.y - m_ptDragStart.y);
    return;
  }
  // The pointer is on the bar's ground again and not on a control, so the help image and the
  // status text left by a tip request are cleared.
  if (m_bHelpImageShown) {
    DrawHelpImage(false, "", "", nullptr);
    m_bHelpImageShown = false;
  }
  if (frame) frame->GetStatusLine().SetStatusText("");
  CToolDialogBarBase::OnMouseMove(nFlags, point);
}
