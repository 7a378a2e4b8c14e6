/*
 * Turns mouse, timer and text messages into button states and paints the picture that fits them.
 * WindowProc sends each message to its handler; the handlers set m_bPressed, m_bPressedLook,
 * m_bChecked, m_bInside and m_bHoverLook, redraw at once and post codes to the parent through
 * Notify. m_bPressed means that the left button is held, while m_bPressedLook is just what is
 * drawn, so a checked toggle can look pressed with no button down. Hovering relies on mouse
 * capture, because the moves that show the pointer has left would otherwise go to another window.
 */
#include "gui/legacy/TW_UniButton.h"

#include "core/log/Logger.h"
#include "gui/legacy/LegacyControlServices.h"
#include "gui/legacy/QUIVR/CVQ_Base.h"
#include "gui/legacy/SkinTables.h"
#include "gui/legacy/TW_Static.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/win/StringTable.h"
#include "video/bitmaps/dib/CDIB.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(TW_UniButton, CStatic)

namespace {

// The returned pointer owns the picture. An empty name gives null, which the drawing code takes as
// "no such picture".
std::unique_ptr<CDIB> Load(const std::string& name) {
  if (name.empty()) return nullptr;
  return std::unique_ptr<CDIB>(LoadMainFrameDib(name.c_str()));
}

// Fills each "%s" from the arguments in turn; when they run out the rest of
// the text stays as it is and the log says so.
std::string FillHint(const std::string& text, const std::vector<std::string>& arguments, int controlId) {
  // With the text "%s and %s" and the single argument "A", the first pass appends "A" and moves
  // from to 2; the second finds no argument and stops, and the result is "A and %s". Surplus
  // arguments are ignored.
  std::string out;
  size_t next = 0, from = 0;
  for (size_t at; (at = text.find("%s", from)) != std::string::npos; from = at + 2) {
    if (next >= arguments.size()) {
      TraceLog("* WARNING!!!                                                   *\n");
      TraceLog("* Zu wenige Strings uebergeben oder zuviele %%s im Hilfestring! *\n");
      TraceLog("* (TW_UniButton, function init, object id: %ld)            *\n", static_cast<long>(controlId));
      break;
    }
    out += text.substr(from, at - from) + arguments[next++];
  }
  return out + text.substr(from);
}

}  // namespace

TW_UniButton::TW_UniButton() = default;

TW_UniButton::~TW_UniButton() {
  if (m_hWnd) DestroyWindow();
}

void TW_UniButton::Init(const TW_UniButtonInit& init) {
  m_nControlId = init.controlId;
  m_dwFlags = init.flags;
  // Each picture is replaced, so an empty name drops the one from an earlier call. The pressed,
  // checked and enabled states are left as they are.
  m_pNormal = Load(init.normalImage);
  m_pPressed = Load(init.pressedImage);
  m_pDisabled = Load(init.disabledImage);
  m_pHover = Load(init.hoverImage);
  m_strCaption = init.caption;
  if (m_strCaption.empty() && (init.flags & TWB_CAPTION_FROM_WINDOW) && m_hWnd) {
    char text[512] = {};
    ::GetWindowText(m_hWnd, text, sizeof text);
    m_strCaption = text;
  }
  m_nHintControlId = init.hintControlId;
  m_crCaption = init.captionColor;
  m_crPressedCaption = init.pressedCaptionColor;
  m_strPreview = init.previewFile;
  // The file is opened just to learn whether it can be read. This happens once per Init, and
  // OnMouseMove relies on the answer.
  m_bPreviewUsable = false;
  if (!m_strPreview.empty())
    if (FILE* f = std::fopen(m_strPreview.c_str(), "rb")) {
      m_bPreviewUsable = true;
      std::fclose(f);
    }
  m_strHint.clear();
  if (init.hintStringId) {
    std::string text;
    JxLoadString(static_cast<UINT>(init.hintStringId), text);
    m_strHint = (init.flags & TWB_HINT_ARGUMENTS) ? FillHint(text, init.hintArguments, init.controlId) : text;
  }
  // Without the flag, or with a value of 0, the value from an earlier Init stays.
  if ((init.flags & TWB_KEEP_OWNER_VALUE) && init.ownerValue) m_nOwnerValue = init.ownerValue;
  m_nCaptionX = init.captionX;
  m_nCaptionY = init.captionY;
  if (m_hWnd) Invalidate(FALSE);
}

void TW_UniButton::SetHoverLook(bool on) {
  m_bHoverLook = on;
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// The code is posted and not sent, so the handler that calls this finishes its own work before the
// parent reacts. The control id travels in the low word and the code in the high word, as for a
// standard control.
void TW_UniButton::Notify(WORD code) {
  if (HWND parent = ::GetParent(m_hWnd))
    ::PostMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_nControlId), code),
                  reinterpret_cast<LPARAM>(m_hWnd));
}

void TW_UniButton::ShowHint(bool inside) {
  if (!m_nHintControlId) return;
  if (HWND hint = ::GetDlgItem(::GetParent(m_hWnd), m_nHintControlId))
    ::SetWindowText(hint, inside ? m_strHint.c_str() : "");
}

bool TW_UniButton::Inside(POINT p) const {
  RECT c{};
  ::GetClientRect(m_hWnd, &c);
  // The right and bottom edges do not belong to the area: with a width of 20, x = 19 is inside and
  // x = 20 is not.
  return PtInRect(&c, p) != 0;
}

LRESULT TW_UniButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The casts to short keep the sign. Under capture the pointer may be left of or above the
  // control, and 5 pixels to the left arrives as 0xFFFB, which must become -5 for Inside to reject
  // it.
  const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ENABLE:
      // Painting and hovering use this copy of the enabled state, which follows the window through
      // WM_ENABLE.
      m_bEnabled = wParam != 0;
      Invalidate(FALSE);
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(p);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(p);
      return 0;
    // The second press of a quick pair arrives here in place of WM_LBUTTONDOWN. It counts as a
    // press, so the release after it runs OnLButtonUp too: without TWB_NOTIFY_ON_PRESS the parent
    // gets click, double click, click.
    case WM_LBUTTONDBLCLK:
      if (!Inside(p)) return 0;
      SetCapture();
      m_bPressed = true;
      // With TWB_NEVER_PRESSED the look keeps its present value; otherwise it becomes pressed.
      m_bPressedLook = !(m_dwFlags & TWB_NEVER_PRESSED) || m_bPressedLook;
      RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      Notify(TWB_DOUBLECLICK);
      return 0;
    case WM_RBUTTONDOWN:
      if (Inside(p)) SetCapture();
      return 0;
    case WM_RBUTTONUP:
      // The capture stays if the left button is still held, as OnLButtonUp needs it to see the
      // release.
      if (GetCapture() == this && !m_bPressed) ReleaseCapture();
      if (Inside(p)) Notify(TWB_RIGHTCLICK);
      ShowHint(Inside(p));
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(p);
      return 0;
    case WM_TIMER:
      // The first four ticks are swallowed as a starting delay. At the default interval of 180 ms
      // the first repeat comes after about 900 ms and the next ones every 180 ms.
      if (wParam == static_cast<WPARAM>(m_nControlId) && ++m_nRepeatTicks >= 5) Notify(TWB_CLICK);
      return 0;
    case BM_SETCHECK:
      // A check set by the program is ignored while the button is held, because the release
      // decides the state then. The parent is not notified of it.
      if ((m_dwFlags & TWB_TOGGLE) && !m_bPressed) {
        m_bChecked = m_bPressedLook = wParam != 0;
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      }
      return 0;
    case BM_GETCHECK:
      return m_bChecked ? 1 : 0;
    case WM_SETTEXT:
      m_strCaption = lParam ? reinterpret_cast<const char*>(lParam) : "";
      RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      return TRUE;
    case WM_GETDLGCODE:
      return CStatic::WindowProc(message, wParam, lParam) | DLGC_BUTTON;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && !(lParam & (1 << 30)) && ToggleCurrentPlayback())
        TraceLog("KEYDOWN in TW_UniButton\n");
      return 0;
    default:
      break;
  }
  return CStatic::WindowProc(message, wParam, lParam);
}

void TW_UniButton::OnLButtonDown(POINT p) {
  if (!Inside(p)) return;
  SetCapture();
  m_bPressed = true;
  // This changes the look alone. A toggle flips m_bChecked on release, so a press can still be
  // abandoned by dragging out.
  if (!(m_dwFlags & TWB_NEVER_PRESSED)) m_bPressedLook = true;
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  if (m_dwFlags & TWB_NOTIFY_ON_PRESS) Notify(TWB_CLICK);
  if (m_dwFlags & TWB_AUTOREPEAT) {
    // The interval is read here, so SetRepeatInterval takes effect from the next press.
    m_nRepeatTicks = 0;
    SetTimer(static_cast<UINT_PTR>(m_nControlId), m_nRepeatInterval, nullptr);
  }
}

void TW_UniButton::OnLButtonUp(POINT p) {
  // A release without a press that began here is not a click.
  if (!m_bPressed) return;
  KillTimer(static_cast<UINT_PTR>(m_nControlId));
  m_bPressed = false;
  if (GetCapture() == this) ReleaseCapture();
  const bool inside = Inside(p);
  // A toggle flips only when released inside, and its look then follows the check: an unchecked
  // button pressed, dragged out and released goes back to unpressed. The state is settled before
  // the click is posted, so GetCheckState already gives the new value when the parent handles it.
  if ((m_dwFlags & TWB_TOGGLE) && !(m_dwFlags & TWB_NEVER_PRESSED)) {
    if (inside) m_bChecked = !m_bChecked;
    m_bPressedLook = m_bChecked;
  } else {
    m_bPressedLook = false;
  }
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  if (inside && !(m_dwFlags & TWB_NOTIFY_ON_PRESS)) Notify(TWB_CLICK);
  ShowHint(inside);
  // Still hovering: keep watching for the pointer to leave.
  if (inside && m_bInside) SetCapture();
}

void TW_UniButton::OnMouseMove(POINT p) {
  const bool inside = Inside(p);
  ShowHint(inside);
  // While the button is held, entering and leaving change nothing but the hint.
  if (m_bPressed) return;
  if (inside && !m_bInside && m_bEnabled) {
    m_bInside = true;
    if (m_bPreviewUsable && !m_bPreviewPlaying) {
      // m_bPreviewPlaying pairs this call with exactly one more on leaving, with the same file.
      PlayFilePreview(m_strPreview.c_str());
      m_bPreviewPlaying = true;
    }
    if (m_pHover) SetHoverLook(true);
    // From here on moves outside the control arrive as well, which lets the other branch notice
    // the leaving.
    SetCapture();
  } else if (!inside && m_bInside) {
    m_bInside = false;
    if (GetCapture() == this) ReleaseCapture();
    if (m_bPreviewPlaying) {
      PlayFilePreview(m_strPreview.c_str());
      m_bPreviewPlaying = false;
    }
    if (m_bHoverLook) SetHoverLook(false);
    ShowHint(false);
  }
}

void TW_UniButton::DrawCaption(CDC* dc, const RECT& area, int dx, int dy, COLORREF colour, bool relief) {
  if (m_strCaption.empty()) return;
  CFont font;
  font.CreateFont(14, 0, 0, 0, m_nCaptionWeight, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  GetFontQuality(), FF_SWISS, GetDisplayFontName(0));
  CFont* old = dc->SelectObject(&font);
  dc->SetBkMode(TRANSPARENT);
  RECT r = area;
  OffsetRect(&r, dx, dy);
  DrawLegacyText(dc, r, m_strCaption, SS_CENTER, relief, colour);
  dc->SelectObject(old);
}

void TW_UniButton::DrawButton(CDC* dc, const RECT& area) {
  const int w = area.right - area.left, h = area.bottom - area.top;
  auto put = [&](CDIB* image, int x, int y) {
    // A missing or empty picture is skipped, and the ground and caption are still drawn. When
    // stretching, x and y are not used and the picture fills the whole area.
    if (!image || !image->GetLpbi()) return;
    if (m_dwFlags & TWB_STRETCH) {
      dc->SetStretchBltMode(HALFTONE);
      image->StretchDraw(dc, area.left, area.top, w, h, 0, 0, image->GetWidth(), SkinDibRows(*image));
    } else {
      image->Draw(dc, x, y);
    }
  };
  // Disabled comes before pressed, and pressed before hover. A disabled button without its own
  // picture shows the normal one through Draw8BitAs24, at its own size even with TWB_STRETCH.
  if (!m_bEnabled) {
    if (m_pDisabled)
      put(m_pDisabled.get(), area.left, area.top);
    else if (m_pNormal && m_pNormal->GetLpbi())
      m_pNormal->Draw8BitAs24(dc, area.left, area.top);
    DrawCaption(dc, area, m_nCaptionX, m_nCaptionY, RGB(0x64, 0x64, 0x64), false);
    return;
  }
  if (m_bPressedLook) {
    if (m_pPressed) {
      put(m_pPressed.get(), area.left, area.top);
    } else {
      // Without a pressed picture the normal one sinks by a pixel.
      if (m_pNormal && m_pNormal->GetLpbi()) m_pNormal->Draw(dc, area.left + 1, area.top + 1);
      RECT edge = area;
      dc->DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
    }
    DrawCaption(dc, area, 1 + m_nCaptionX, 1, m_crPressedCaption, (m_dwFlags & TWB_RELIEF) != 0);
    return;
  }
  put((m_bHoverLook && m_pHover) ? m_pHover.get() : m_pNormal.get(), area.left, area.top);
  DrawCaption(dc, area, m_nCaptionX, m_nCaptionY, m_crCaption, (m_dwFlags & TWB_RELIEF) != 0);
}

void TW_UniButton::OnPaint() {
  CPaintDC paint(this);
  RECT c{};
  ::GetClientRect(m_hWnd, &c);
  // This way there is no buffer, no ground fill and no caption; pixels in the key colour leave the
  // screen as it was. With TWB_DIRECT_RIGHT a picture 30 wide in a client area of 50 starts at x =
  // 20.
  if (m_dwFlags & TWB_DIRECT) {
    // The state picture straight onto the screen at its own size, through the
    // skins' key colour.
    CDIB* image = !m_bEnabled ? (m_pDisabled ? m_pDisabled.get() : m_pNormal.get())
                  : m_bPressedLook && m_pPressed ? m_pPressed.get()
                  : m_bHoverLook && m_pHover     ? m_pHover.get()
                                                 : m_pNormal.get();
    if (!image || !image->GetLpbi()) return;
    const int iw = image->GetWidth(), ih = SkinDibRows(*image);
    const int x = (m_dwFlags & TWB_DIRECT_RIGHT) ? c.right - iw : 0;
    const int y = (m_dwFlags & TWB_DIRECT_BOTTOM) ? c.bottom - ih : 0;
    image->DrawTransparent(&paint, x, y, 0, 0, iw, ih, RGB(255, 0, 255));
    return;
  }
  int w = std::max<int>(c.right, 1), h = std::max<int>(c.bottom, 1);
  // The buffer takes the size of the normal picture, so a stretched picture and the centred
  // caption fit that size and not the client area.
  if ((m_dwFlags & TWB_BUFFER_IMAGE_SIZED) && m_pNormal && m_pNormal->GetLpbi())
    w = m_pNormal->GetWidth(), h = SkinDibRows(*m_pNormal);
  CDC memory;
  CBitmap bitmap;
  if (!memory.CreateCompatibleDC(&paint) || !bitmap.CreateCompatibleBitmap(&paint, w, h)) return;
  CBitmap* old = memory.SelectObject(&bitmap);
  const RECT area{0, 0, w, h};
  memory.FillSolidRect(&area, RGB(192, 192, 192));
  DrawButton(&memory, area);
  paint.BitBlt(0, 0, w, h, &memory, 0, 0, SRCCOPY);
  // The bitmap is destroyed before the device context, in reverse order of declaration, so it has
  // to be selected out first.
  memory.SelectObject(old);
}
