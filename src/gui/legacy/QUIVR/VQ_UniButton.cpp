/*
 * Runs a skinned push or toggle button: mouse messages change the pressed, checked and hover
 * state, painting shows it, and the parent hears about it through WM_COMMAND and optional state
 * messages. Init cuts the pictures and decodes the flags before anything else is useful; InitEx
 * and SetHoverImage add to it, and Clone repeats these calls on a new button. GetHitRect decides
 * which area reacts and gets painted, and the mouse handlers and OnPaint refresh its cached copy.
 * Mouse capture ties hover and press together, because losing it ends both through OnCaptureLost.
 */
#include "gui/legacy/QUIVR/VQ_UniButton.h"

#include "core/log/Logger.h"
#include "gui/legacy/LegacyControlServices.h"
#include "gui/legacy/SkinTables.h"
#include "platform/mfc/Dc.h"
#include "video/bitmaps/dib/CDIB.h"

#include <cmath>
#include <cstring>

IMPLEMENT_DYNAMIC(VQ_UniButton, CVQ_Base)

namespace {

// The caption height chosen by the highest of the font bits 0x10..0x400.
int FontHeightFromFlags(DWORD flags) {
  // Searches from the highest bit down, so several set bits give the largest height: 0x30 yields
  // 9, 0x400 yields 14, and no font bit also yields 14.
  for (int bit = 6; bit >= 0; --bit)
    if (flags & (0x10u << bit)) return 8 + bit;
  return 14;
}


}  // namespace

VQ_UniButton::VQ_UniButton() = default;

VQ_UniButton::~VQ_UniButton() {
  if (m_hWnd) DestroyWindow();
}

void VQ_UniButton::Init(int commandId, const CDIB* normal, const CDIB* pressed, const char* caption,
                        DWORD initFlags, const CDIB* extra1, const CDIB* extra2, const CDIB* disabled, int left,
                        int top, int right, int bottom, DWORD options) {
  m_nCommandId = commandId;
  // The source pictures are remembered but not owned. Clone hands them to Init again, so they must
  // stay alive as long as the button may be cloned.
  m_pSrcNormal = normal;
  m_pSrcPressed = pressed;
  m_pSrcExtra1 = extra1;
  m_pSrcExtra2 = extra2;
  m_pSrcDisabled = disabled;
  m_dwInitFlags = initFlags;
  m_dwOptions = options;
  m_bToggle = initFlags & VQB_TOGGLE;
  m_bWhiteHighlight = initFlags & VQB_WHITE_HIGHLIGHT;
  m_bSizeToImage = initFlags & VQB_SIZE_TO_IMAGE;
  m_bParentSkin = initFlags & VQB_PARENT_SKIN;
  m_bAlignBottom = initFlags & VQB_ALIGN_BOTTOM;
  m_bAlignRight = initFlags & VQB_ALIGN_RIGHT;
  // The alignment bits are also kept in a form that counts for parent-skin buttons, which
  // GetHitRect places by their pressed picture.
  m_bParentAlignBottom = m_bParentSkin && m_bAlignBottom;
  m_bParentAlignRight = m_bParentSkin && m_bAlignRight;
  m_bAutoRepeat = initFlags & VQB_AUTOREPEAT;
  m_bWindowSkin = initFlags & VQB_WINDOW_SKIN;
  m_bIgnoreClicks = initFlags & VQB_IGNORE_CLICKS;
  m_bFocusBrackets = initFlags & VQB_FOCUS_BRACKETS;
  m_bDrawDibStretch = initFlags & VQB_DRAWDIB_STRETCH;
  m_bCrop = options & VQB_OPT_CROP;
  m_bChecked = false;

  CreateCaptionFont(FontHeightFromFlags(initFlags));

  const RECT r{left, top, right, bottom};
  m_pNormal = CutSkinPicture(normal, r.left, r.top, r.right, r.bottom);
  // A second, non-owning pointer to the picture that m_pNormal owns; cutting a new normal picture
  // has to refresh it.
  m_pNormalCopy = m_pNormal.get();
  m_pPressed = CutSkinPicture(pressed, r.left, r.top, r.right, r.bottom);
  // Without a pressed picture the normal one is shown in a sunken edge.
  m_bEdgeMode = !m_pPressed;
  m_pExtra1 = CutSkinPicture(extra1, r.left, r.top, r.right, r.bottom);
  m_pExtra2 = CutSkinPicture(extra2, r.left, r.top, r.right, r.bottom);
  // Without a picture of its own the disabled state uses a cut of the normal one.
  m_pDisabled = CutSkinPicture(disabled ? disabled : normal, r.left, r.top, r.right, r.bottom);

  m_bHasCaption = false;
  if (caption && *caption) {
    std::strncpy(m_szCaption, caption, sizeof m_szCaption - 1);
    m_bHasCaption = true;
  } else if ((initFlags & VQB_CAPTION_FROM_WINDOW) && m_hWnd) {
    ::GetWindowText(m_hWnd, m_szCaption, sizeof m_szCaption);
    // Set even when the window text is empty; DrawForeground also tests the first character before
    // it draws a caption.
    m_bHasCaption = true;
  }
  // Kept so that Clone can cut the same area from the source pictures.
  m_rcImageSource = r;
}

void VQ_UniButton::InitEx(int commandId, const CDIB* normal, const CDIB* pressed, const char* caption,
                          int captionLeft, int captionTop, int captionRight, int captionBottom, int fontHeight,
                          DWORD initFlags, const CDIB* extra1, const CDIB* extra2, const CDIB* disabled, int left,
                          int top, int right, int bottom, DWORD options) {
  Init(commandId, normal, pressed, caption, initFlags, extra1, extra2, disabled, left, top, right, bottom, options);
  // Has to follow Init, which creates the font from the flag bits; a height of 0 keeps that
  // choice.
  if (fontHeight) SetFontHeight(fontHeight);
  m_rcCaption = RECT{captionLeft, captionTop, captionRight, captionBottom};
}

void VQ_UniButton::SetHoverImage(const CDIB* source, int left, int top, int right, int bottom) {
  if (!source) return;
  m_pSrcHover = source;
  m_rcHoverSource = RECT{left, top, right, bottom};
  m_pHover = CutSkinPicture(source, m_rcHoverSource.left, m_rcHoverSource.top, m_rcHoverSource.right, m_rcHoverSource.bottom);
  // Allows OnMouseMove to set the mouse hover bit. A null source returns above and leaves an
  // earlier hover picture in place.
  m_bHoverImage = true;
}

void VQ_UniButton::CreateCaptionFont(int height) {
  m_font.DeleteObject();
  m_nFontHeight = height;
  if (!m_font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, GetFontQuality(), FF_SWISS, GetDisplayFontName(0)))
    TraceLog("VQ_UniButton : font creation failed\n");
}

void VQ_UniButton::RedrawNow() {
  // RDW_UPDATENOW paints before the call returns, so a press is visible before the parent is told
  // of it and begins its own work.
  if (m_hWnd) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void VQ_UniButton::SetChecked() {
  // The pressed look changes for any button, the check state just for toggles.
  m_bPressed = true;
  if (m_bToggle) m_bChecked = true;
  RedrawNow();
}

void VQ_UniButton::SetUnchecked() {
  m_bPressed = false;
  if (m_bToggle) m_bChecked = false;
  RedrawNow();
}

void VQ_UniButton::SetCheck(BOOL state) {
  // A check state has no meaning for a plain push button, so BM_SETCHECK leaves it untouched.
  if (!m_bToggle) return;
  m_bPressed = m_bChecked = state != 0;
  if (m_hWnd) Invalidate(FALSE);
}

void VQ_UniButton::SetHighlight(BOOL on) {
  // Bit 1 is the owner's highlight and bit 2 the mouse hover. Switching the highlight off turns 3
  // into 2, so a button under the mouse stays lit.
  m_nHover = on ? (m_nHover | 1) : (m_nHover & ~1);
  if (m_hWnd) Invalidate(FALSE);
}

COLORREF VQ_UniButton::SetTextColor(COLORREF colour) {
  const COLORREF old = m_crText;
  m_crText = colour;
  if (m_hWnd) Invalidate(FALSE);
  return old;
}

int VQ_UniButton::SetFontHeight(int height) {
  const int old = m_nFontHeight;
  LOGFONT lf{};
  // Changes just the height of the present font and so keeps a face or weight set through
  // SetLogFont. Without a usable font the default caption font is built at that height.
  if (m_font.GetSafeHandle() && m_font.GetLogFont(&lf)) {
    lf.lfHeight = height;
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
    m_nFontHeight = height;
  } else {
    CreateCaptionFont(height);
  }
  return old;
}

void VQ_UniButton::SetLogFont(const LOGFONT* font) {
  if (!font) return;
  m_font.DeleteObject();
  m_font.CreateFontIndirect(font);
  m_nFontHeight = font->lfHeight;
  if (m_hWnd) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
}

void VQ_UniButton::SetPreviewFile(const char* path) {
  m_strPreviewFile = path ? path : "";
  // An empty or null path switches the preview off.
  m_bPreviewEnabled = !m_strPreviewFile.empty();
}

// Creates a second button with the same pictures, caption, font height and flags in another
// parent. The caller owns the returned object; on failure the result is null and the unfinished
// copy is freed.
CVQ_Base* VQ_UniButton::Clone(CWnd* parent) {
  auto copy = std::make_unique<VQ_UniButton>();
  const DWORD style = static_cast<DWORD>(GetStyle());
  // The rectangle cut from the source picture also serves as the new window's position and size in
  // the parent.
  if (!parent || !copy->Create(m_szCaption, style | WS_VISIBLE, m_rcImageSource, parent, m_nCommandId)) {
    ShowWindow((style & WS_VISIBLE) ? SW_SHOW : SW_HIDE);
    return nullptr;
  }
  // InitEx and SetHoverImage carry the state across, so a setting that passes through neither,
  // such as a text colour, starts at the new button's default.
  copy->InitEx(m_nCommandId, m_pSrcNormal, m_pSrcPressed, m_bHasCaption ? m_szCaption : "", m_rcCaption.left,
               m_rcCaption.top, m_rcCaption.right, m_rcCaption.bottom, m_nFontHeight, m_dwInitFlags, m_pSrcExtra1,
               m_pSrcExtra2, m_pSrcDisabled, m_rcImageSource.left, m_rcImageSource.top, m_rcImageSource.right,
               m_rcImageSource.bottom, m_dwOptions);
  if (m_pSrcHover)
    copy->SetHoverImage(m_pSrcHover, m_rcHoverSource.left, m_rcHoverSource.top, m_rcHoverSource.right,
                        m_rcHoverSource.bottom);
  return copy.release();
}

RECT VQ_UniButton::GetHitRect() const {
  RECT client{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  // Puts a rectangle of the picture's size into a corner of the client. In a 100 by 40 client a 30
  // by 20 picture aligned bottom right covers 70,20 to 100,40. No picture gives an empty
  // rectangle.
  auto place = [&client](const CDIB* image, bool bottom, bool right) {
    const int w = image ? image->GetWidth() : 0;
    // A DIB stored top-down has a negative height, hence the absolute value.
    const int h = image ? std::abs(static_cast<int>(image->GetHeight())) : 0;
    RECT r{client.left, client.top, client.left + w, client.top + h};
    if (right) r.left = client.right - w, r.right = client.right;
    if (bottom) r.top = client.bottom - h, r.bottom = client.bottom;
    return r;
  };
  // The order matters when several flags are set: window skin comes before image size, and image
  // size before parent skin.
  if (m_bWindowSkin) return place(m_pNormal.get(), m_bAlignBottom, m_bAlignRight);
  if (m_bSizeToImage) {
    if (!m_pNormal) return RECT{0, 0, 1, 1};
    return RECT{0, 0, static_cast<int>(m_pNormal->GetWidth()), std::abs(static_cast<int>(m_pNormal->GetHeight()))};
  }
  if (m_bParentSkin) return place(m_pPressed.get(), m_bParentAlignBottom, m_bParentAlignRight);
  return client;
}

LRESULT VQ_UniButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The casts keep captured mouse positions left of or above the button negative. The value has
  // meaning for the mouse messages alone.
  const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(p);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(p);
      return 0;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(p);
      return 0;
    case WM_RBUTTONDOWN:
      OnRButtonDown(p);
      return 0;
    case WM_RBUTTONUP:
      OnRButtonUp(p);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(static_cast<UINT>(wParam), p);
      return 0;
    case WM_CAPTURECHANGED:
      OnCaptureLost();
      return 0;
    case BM_SETCHECK:
      if (wParam == 0 || wParam == 1) SetCheck(static_cast<BOOL>(wParam));
      return 0;
    case BM_GETCHECK:
      return m_bChecked ? 1 : 0;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      std::memset(m_szCaption, 0, sizeof m_szCaption);
      // Stops at 255 characters, the same limit FitCaption reads.
      if (text) std::strncpy(m_szCaption, text, 255);
      m_bHasCaption = true;
      Invalidate(FALSE);
      return 1;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      m_bFocusVisible = message == WM_SETFOCUS && m_bFocusBrackets;
      // The repeat timer carries the command id, so losing the focus also ends auto-repeat.
      if (message == WM_KILLFOCUS) KillTimer(static_cast<UINT_PTR>(m_nCommandId));
      Invalidate(FALSE);
      return 0;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_ENABLE:
      m_bEnabled = wParam != 0;
      Invalidate(FALSE);
      return 0;
    default:
      return CVQ_Base::WindowProc(message, wParam, lParam);
  }
}

void VQ_UniButton::StretchImage(CDC* dc, CDIB* image, const RECT& client) {
  if (!image) return;
  int w = image->GetWidth(), h = std::abs(static_cast<int>(image->GetHeight()));
  // Cropping takes a client-sized area from the picture's origin, so the pixels keep their size;
  // otherwise the whole picture is scaled to the client.
  if (m_bCrop) w = client.right - client.left, h = client.bottom - client.top;
  dc->SetStretchBltMode(HALFTONE);
  if (m_bDrawDibStretch)
    image->DrawDibStretch(dc, client.left, client.top, client.right - client.left, client.bottom - client.top, 0, 0,
                          w, h);
  else
    image->StretchDraw(dc, client.left, client.top, client.right - client.left, client.bottom - client.top, 0, 0, w,
                       h);
}

void VQ_UniButton::OnPaint() {
  CPaintDC paint(this);
  ::GetClientRect(m_hWnd, &m_rcClient);
  // Refreshed before drawing, because the background's edge and brackets, the caption and the
  // final copy use this cached rectangle.
  m_rcHitCached = GetHitRect();
  // This mode skips the memory bitmap and draws straight onto the window with a colour key.
  // Pressed comes before hover, and a state without its picture falls back to the normal one.
  if (m_bWindowSkin) {
    if (!m_bEnabled) return;
    CDIB* image = m_pNormal.get();
    if (m_bPressed && m_pPressed)
      image = m_pPressed.get();
    else if (m_nHover && m_pHover)
      image = m_pHover.get();
    if (image)
      image->DrawTransparent(&paint, m_rcHitCached.left, m_rcHitCached.top, 0, 0, image->GetWidth(),
                             std::abs(static_cast<int>(image->GetHeight())), kVQSkinKey);
    return;
  }
  if (m_bParentSkin && !m_bBackgroundCaptured) {
    // The parent's pixels under the button stand round a smaller picture.
    CopyParentPixels(this, &paint, m_rcClient.right, m_rcClient.bottom);
    m_bBackgroundCaptured = true;
  }
  CDC memory;
  if (!memory.CreateCompatibleDC(&paint)) return;
  CBitmap bitmap;
  if (!bitmap.CreateCompatibleBitmap(&paint, std::max<int>(m_rcClient.right, 1), std::max<int>(m_rcClient.bottom, 1)))
    return;
  CBitmap* old = memory.SelectObject(&bitmap);
  DrawBackground(&memory);
  DrawForeground(&memory);
  const RECT& h = m_rcHitCached;
  // Just the hit rectangle is copied, so the parent's pixels around a smaller picture stay as they
  // are.
  paint.BitBlt(h.left, h.top, h.right - h.left, h.bottom - h.top, &memory, h.left, h.top, SRCCOPY);
  // GDI does not delete a bitmap that is still selected into a device context, so it is swapped
  // out before DeleteObject.
  memory.SelectObject(old);
  if (!bitmap.DeleteObject()) TraceLog("%s(%ld) RESOURCE NOT FREED: Failed to delete bitmap object\n", __FILE__,
                                       static_cast<long>(__LINE__));
  if (!memory.DeleteDC()) TraceLog("%s(%ld) RESOURCE NOT FREED: Failed to delete DC\n", __FILE__,
                                   static_cast<long>(__LINE__));
}

void VQ_UniButton::DrawBackground(CDC* dc) {
  // The disabled look is drawn in DrawForeground instead.
  if (!m_bEnabled) return;
  const RECT client = m_rcClient;
  if (m_bPressed) {
    if (m_bParentSkin) {
      // Parent-skin pictures are drawn at their own size, unlike the stretched ones below, because
      // they match the parent's picture pixel for pixel.
      if (m_pPressed) m_pPressed->Draw(dc, 0, 0);
    } else if (m_bEdgeMode) {
      if (m_pNormal) m_pNormal->Draw(dc, 0, 0);
      RECT edge = m_rcHitCached;
      dc->DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
    } else {
      StretchImage(dc, m_pPressed.get(), client);
    }
  } else if (m_bParentSkin) {
    if (m_nHover) {
      if (m_pHover) {
        dc->SetStretchBltMode(HALFTONE);
        m_pHover->StretchDraw(dc, client.left, client.top, client.right - client.left, client.bottom - client.top,
                              0, 0, m_pHover->GetWidth(), std::abs(static_cast<int>(m_pHover->GetHeight())));
      }
    } else if (!m_bSuppressIdleImage && m_pNormal) {
      m_pNormal->Draw(dc, 0, 0);
    }
  } else {
    // Both the owner's highlight and the mouse hover bit select the hover picture.
    StretchImage(dc, (m_nHover && m_pHover) ? m_pHover.get() : m_pNormal.get(), client);
  }
  if (m_bFocusBrackets && m_bFocusVisible) {
    CPen pen;
    pen.CreatePen(PS_SOLID, 2, RGB(255, 255, 255));
    CPen* oldPen = dc->SelectObject(&pen);
    const RECT& r = m_rcHitCached;
    // Each bracket arm is a sixth of the side: 10 and 5 pixels on a 60 by 30 button. The corners
    // are set in by a pixel to leave room for the two pixel pen.
    const int w6 = (r.right - r.left) / 6, h6 = (r.bottom - r.top) / 6;
    const POINT corners[4][3] = {
        {{r.left + 1, r.bottom - h6}, {r.left + 1, r.bottom - 1}, {r.left + w6, r.bottom - 1}},
        {{r.right - w6, r.bottom - 1}, {r.right - 1, r.bottom - 1}, {r.right - 1, r.bottom - h6}},
        {{r.right - w6, r.top + 1}, {r.right - 1, r.top + 1}, {r.right - 1, r.top + h6}},
        {{r.left + w6, r.top + 1}, {r.left + 1, r.top + 1}, {r.left + 1, r.top + h6}}};
    for (const auto& c : corners) dc->Polyline(c, 3);
    dc->SelectObject(oldPen);
  }
}

std::string VQ_UniButton::FitCaption(CDC* dc, const RECT& hit) const {
  std::string text(m_szCaption, strnlen(m_szCaption, 255));
  if (m_bCrop) return text;
  // Leaves a margin of five hundredths of the width: a 100 pixel button accepts captions up to 95
  // pixels.
  const long limit = std::lround(0.95 * (hit.right - hit.left));
  auto width = [dc](const std::string& s) { return dc->GetTextExtent(s.c_str(), static_cast<int>(s.size())).cx; };
  if (width(text) <= limit) return text;
  const int n = static_cast<int>(text.size());
  std::string candidate;
  // Below 254 characters just two are dropped at first, so a ten character caption is tried as
  // eight plus the dots. Longer texts drop three, which keeps the candidate within the original
  // length.
  for (int keep = n >= 254 ? n - 3 : n - 2; keep >= 1; --keep) {
    candidate = text.substr(0, static_cast<size_t>(keep)) + "...";
    if (width(candidate) <= limit) return candidate;
  }
  // Captions of one or two characters never enter the loop and are drawn whole, even if too wide.
  // For longer ones that still do not fit, the shortest candidate is returned.
  return candidate.empty() ? text : candidate;
}

void VQ_UniButton::DrawForeground(CDC* dc) {
  const RECT client = m_rcClient;
  if (!m_bEnabled) {
    if (m_pDisabled) {
      dc->SetStretchBltMode(HALFTONE);
      m_pDisabled->StretchDraw(dc, client.left, client.top, client.right - client.left, client.bottom - client.top,
                               0, 0, m_pDisabled->GetWidth(), std::abs(static_cast<int>(m_pDisabled->GetHeight())));
    } else if (m_pNormal) {
      m_pNormal->Draw8BitAs24(dc, 0, 0);
    }
  }
  if (!m_bHasCaption || !m_szCaption[0]) return;
  dc->SetBkMode(TRANSPARENT);
  CFont* oldFont = m_font.GetSafeHandle() ? dc->SelectObject(const_cast<CFont*>(&m_font)) : nullptr;
  // The caption rectangle moves the text, but the width limit below still comes from the hit
  // rectangle.
  const RECT area = (m_dwInitFlags & VQB_CAPTION_RECT) ? m_rcCaption : m_rcHitCached;
  const std::string text = FitCaption(dc, m_rcHitCached);
  const CSize size = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
  int width = area.right - area.left, height = area.bottom - area.top;
  // A cropped button centres its caption on the picture instead of on the client.
  if (m_bCrop && m_pNormal) width = m_pNormal->GetWidth(), height = std::abs(static_cast<int>(m_pNormal->GetHeight()));
  // A 40 pixel text in a 100 pixel area gives 30. The text is drawn one pixel left of and above
  // this point, so the white copy shows as its lower right edge.
  int x = area.left + (width - size.cx) / 2;
  if (m_dwInitFlags & VQB_CAPTION_RIGHT)
    x = area.left + width - size.cx;
  else if (m_dwInitFlags & VQB_CAPTION_LEFT)
    x = area.left;
  int y = area.top + (height - size.cy) / 2 + 1;
  if (m_dwInitFlags & VQB_CAPTION_BOTTOM)
    y = area.top + height - size.cy - 2;
  else if (m_dwInitFlags & VQB_CAPTION_TOP)
    y = area.top;
  x += m_nTextOffsetX;
  y += m_nTextOffsetY;
  // Shifts the caption down while pressed, so it seems to move with the button.
  if (m_bPressed) y += m_nPressedDrop;
  const int count = static_cast<int>(text.size());
  if (m_bEnabled) {
    if (m_bWhiteHighlight) {
      dc->SetTextColor(RGB(255, 255, 255));
      dc->TextOut(x, y, text.c_str(), count);
    }
    dc->SetTextColor((m_bPressed && m_bUsePressedText) ? m_crPressedText : m_crText);
  } else {
    // A colour of -1 means that none was set, and the system's grey text colour is used.
    dc->SetTextColor(m_crDisabledText == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_GRAYTEXT) : m_crDisabledText);
  }
  dc->TextOut(x - 1, y - 1, text.c_str(), count);
  if (oldFont) dc->SelectObject(oldFont);
}

void VQ_UniButton::Command(WORD code) {
  HWND parent = ::GetParent(m_hWnd);
  if (parent)
    ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_nCommandId), code),
                  reinterpret_cast<LPARAM>(m_hWnd));
}

void VQ_UniButton::Notify(UINT message, LPARAM value) {
  HWND parent = ::GetParent(m_hWnd);
  // State messages are sent just to parents that asked for them by flag; WM_COMMAND does not
  // depend on it.
  if (parent && (m_dwInitFlags & VQB_SEND_STATE_MESSAGES))
    ::SendMessage(parent, message, static_cast<WPARAM>(m_nCommandId), value);
}

void VQ_UniButton::StopPreview() {
  if (!m_bPreviewPlaying) return;
  // Stopping uses the same call that OnMouseMove uses to start, so the flag has to tell the two
  // apart and let it through once per start.
  PlayFilePreview(m_strPreviewFile.c_str());
  m_bPreviewPlaying = false;
}

void VQ_UniButton::OnLButtonDown(POINT p) {
  m_rcHitCached = GetHitRect();
  // The click colour shows for this press's own repaint only.
  const COLORREF savedPressed = m_crPressedText;
  if (m_bUseClickText) m_crPressedText = m_crClickText;
  HWND parent = ::GetParent(m_hWnd);
  // Sent for a press anywhere on the button, before the hit test and even when clicks are ignored.
  if (parent) ::SendMessage(parent, VQ_MSG_HIDE_POPUPS, 0, 0);
  if (Inside(p) && !m_bIgnoreClicks) {
    StopPreview();
    SetCapture();
    m_bButtonDown = m_bPressed = true;
    // Painted at once, while the click colour is still in m_crPressedText; the saved colour is put
    // back at the end.
    RedrawNow();
    Notify(VQ_MSG_BUTTON_PRESSED, m_bPressed);
    Command(VQ_BN_PRESSED);
    // With this option the click is reported on the press, and OnLButtonUp then leaves out its own
    // BN_CLICKED.
    if (m_dwOptions & VQB_OPT_CLICK_ON_PRESS) Command(BN_CLICKED);
    // The first wait is the repeat delay; OnTimer goes over to the shorter or longer repeat
    // interval.
    if (m_bAutoRepeat) SetTimer(static_cast<UINT_PTR>(m_nCommandId), m_nRepeatDelay, nullptr);
  }
  m_crPressedText = savedPressed;
}

void VQ_UniButton::OnLButtonUp(POINT p) {
  m_rcHitCached = GetHitRect();
  if (!m_bButtonDown) {
    // A release without a press of its own (the press left the button and
    // came back): the pressed look goes, nothing is reported.
    if (m_bPressed && !m_bChecked) {
      m_bPressed = false;
      if (GetCapture() == this) ReleaseCapture();
      RedrawNow();
    }
    return;
  }
  StopPreview();
  KillTimer(static_cast<UINT_PTR>(m_nCommandId));
  // Cleared before the capture is released, because ReleaseCapture calls OnCaptureLost through
  // WM_CAPTURECHANGED before it returns.
  m_bButtonDown = false;
  if (GetCapture() == this) ReleaseCapture();
  const bool inside = Inside(p);
  if (m_bToggle) {
    if (inside) m_bChecked = !m_bChecked;
    // The look of a toggle follows its check state. An unchecked one stays down after a release
    // inside and springs back after a release outside.
    m_bPressed = m_bChecked;
  } else {
    m_bPressed = false;
  }
  RedrawNow();
  if (inside) {
    Notify(VQ_MSG_BUTTON_RELEASED, m_bPressed);
    Command(VQ_BN_RELEASED);
    if (!(m_dwOptions & VQB_OPT_CLICK_ON_PRESS)) Command(BN_CLICKED);
  }
}

void VQ_UniButton::OnLButtonDblClk(POINT p) {
  m_rcHitCached = GetHitRect();
  if (!Inside(p) || m_bIgnoreClicks) return;
  SetCapture();
  m_bButtonDown = m_bPressed = true;
  RedrawNow();
  // Stands in for the second press of a double click and reports just this code. The release that
  // follows goes through OnLButtonUp like any other.
  Command(VQ_BN_DOUBLECLICK);
}

void VQ_UniButton::OnRButtonDown(POINT p) {
  m_rcHitCached = GetHitRect();
  if (!Inside(p)) return;
  // Captured so that the release arrives even outside the button; OnRButtonUp then reports a click
  // just when the pointer is back inside.
  SetCapture();
  m_bRightDown = true;
}

void VQ_UniButton::OnRButtonUp(POINT p) {
  m_rcHitCached = GetHitRect();
  if (!m_bRightDown) return;
  m_bRightDown = false;
  if (GetCapture() == this) ReleaseCapture();
  if (Inside(p)) Command(VQ_BN_RIGHTCLICK);
}

void VQ_UniButton::OnMouseMove(UINT keys, POINT p) {
  m_rcHitCached = GetHitRect();
  POINT screen = p;
  ::ClientToScreen(m_hWnd, &screen);
  HWND under = ::WindowFromPoint(screen);
  // The button counts as hit if nothing unrelated lies on top of it; the parent is accepted as the
  // window under the pointer.
  const bool over = Inside(p) && (!under || under == m_hWnd || under == ::GetParent(m_hWnd));
  const bool held = (keys & MK_LBUTTON) != 0;
  if (over) {
    if (m_bPreviewEnabled && !m_bPreviewPlaying && !m_strPreviewFile.empty()) {
      PlayFilePreview(m_strPreviewFile.c_str());
      m_bPreviewPlaying = true;
    }
    ShowText();
    // Captured even with no button down: without it no move would arrive after the pointer leaves,
    // and the hover state would stay on.
    if (GetCapture() != this) SetCapture();
    if (held) {
      // Returning with the button held restores the pressed look but not m_bButtonDown, so a
      // release now reports no click.
      m_bPressed = true;
      Notify(VQ_MSG_BUTTON_REENTERED, 1);
    } else {
      if (m_bHoverImage) m_nHover |= 2;
      Notify(VQ_MSG_BUTTON_HOVER, 1);
    }
  } else {
    // Leads to OnCaptureLost, which clears the mouse hover bit and m_bButtonDown, so leaving the
    // button cancels a press.
    if (GetCapture() == this) ReleaseCapture();
    StopPreview();
    if (held) {
      // A checked toggle keeps its pressed look when the pointer is dragged off.
      if (!m_bChecked) m_bPressed = false;
      Notify(VQ_MSG_BUTTON_LEFT, m_bPressed);
    }
  }
  InvalidateRect(&m_rcHitCached, FALSE);
}

void VQ_UniButton::OnCaptureLost() {
  m_bButtonDown = false;
  // Clears the mouse's bit alone; a highlight set by the owner remains.
  m_nHover &= ~2;
  Notify(VQ_MSG_BUTTON_HOVER, 0);
  Invalidate(FALSE);
}

void VQ_UniButton::OnTimer(UINT_PTR id) {
  // Stopped and then set again, which replaces the first delay with the repeat interval. If the
  // pointer has left the window, the timer stays off.
  KillTimer(id);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  RECT window{};
  ::GetWindowRect(m_hWnd, &window);
  if (!PtInRect(&window, cursor)) return;
  SetTimer(id, m_nRepeatInterval, nullptr);
  if (id == static_cast<UINT_PTR>(m_nCommandId) && m_bAutoRepeat) {
    HWND parent = ::GetParent(m_hWnd);
    if (parent)
      ::PostMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_nCommandId), BN_CLICKED),
                    reinterpret_cast<LPARAM>(m_hWnd));
  }
}
