/*
 * Keeps the look of a skinned frame (flags, colours, nine part pictures, font, excluded regions)
 * and reacts to the window messages that depend on it. ApplyControlTemplate fills these settings
 * from a record by calling the same setters that callers can use directly. The picture setters all
 * end in SetGraphicPart, which stores a scaled copy in m_Parts. WindowProc paints through
 * DrawFrame, passes size changes to OnSize and reports caption clicks. Several setters read the
 * flags or the client size at the moment of the call, so the flags and the window should be in
 * place before pictures are set.
 */
#include "gui/controls/frame/CJX_ColorFrame.h"

#include <cstring>
#include <new>

#include "gui/dialogs/regions/WindowRegions.h"
#include "gui/dialogs/templates/CJXColorFrameTemplate.h"
#include "platform/mfc/Dc.h"

namespace color_frame_impl {

// Options of the template record that its header leaves unnamed.
constexpr DWORD kOptSetFlags = 0x8;
constexpr DWORD kOptSetText = 0x800;

// Right and bottom are exclusive, so a right edge of 30 is valid for a picture 30 wide and 31 is
// not. An empty rectangle passes, but a reversed one does not.
bool IsInside(const RECT& r, const CJX_DIB& source) {
  return r.left >= 0 && r.top >= 0 && r.right <= source.GetWidth() && r.bottom <= source.GetHeight() &&
         r.left <= r.right && r.top <= r.bottom;
}

}  // namespace color_frame_impl

IMPLEMENT_DYNAMIC(CJX_ColorFrame, CBaseCtrl)

CJX_ColorFrame::CJX_ColorFrame() {
  m_Colors[0] = RGB(0, 0, 0);
  m_Colors[1] = RGB(0x80, 0x80, 0x80);
  m_Colors[2] = RGB(0xC0, 0xC0, 0xC0);
  m_Colors[3] = RGB(0xFF, 0xFF, 0xFF);
  m_Colors[4] = RGB(1, 1, 1);
  // The system colours are read once, at construction; SetColor can replace them afterwards.
  m_Colors[5] = ::GetSysColor(COLOR_BTNFACE);
  m_Colors[6] = ::GetSysColor(COLOR_3DLIGHT);
  m_Colors[7] = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  m_Colors[8] = ::GetSysColor(COLOR_BTNSHADOW);
  m_Colors[9] = ::GetSysColor(COLOR_3DDKSHADOW);
  m_Colors[10] = RGB(0, 0, 0);
  m_Colors[11] = RGB(0xFF, 0xFF, 0xFF);
  m_Colors[12] = RGB(0, 0, 0);
  InitSkinBlitParams(&m_Generic);
}

// WM_DESTROY releases the same things, but a frame object used without a window never receives it,
// so the cleanup is repeated here. Doing it twice is harmless.
CJX_ColorFrame::~CJX_ColorFrame() {
  m_Font.DeleteObject();
  ClearRegions();
}

// ---------------------------------------------------------------- template

BOOL CJX_ColorFrame::ApplyControlTemplate(CWnd* pDialog, UINT nID, const CJXColorFrameTemplate* pTemplate) {
  if (!pDialog || !pTemplate) return FALSE;
  const CJXColorFrameTemplate& t = *pTemplate;
  const DWORD o = t.dwOptions;
  if (o & JXCOLF_OPT_SUBCLASS) {
    // Looks for the control first, so a wrong ID fails before any subclassing is tried.
    if (!pDialog->GetSafeHwnd() || !::GetDlgItem(pDialog->GetSafeHwnd(), static_cast<int>(nID))) return FALSE;
    if (!SubclassDlgItem(nID, pDialog)) return FALSE;
    SetParentWnd(pDialog);
    SetFrameFlags(t.dwFlags);
  }
  if (o & JXCOLF_OPT_CREATE) {
    if (!Create("", t.dwStyle, t.rcWindow, pDialog, nID)) return FALSE;
  }
  // rcWindow holds edges, so {10, 20, 110, 60} becomes a window of 100 by 40 at (10, 20). This has
  // to come before the pictures, which are sized by the client area.
  if ((o & JXCOLF_OPT_MOVEWINDOW) && m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, t.rcWindow.left, t.rcWindow.top, t.rcWindow.right - t.rcWindow.left,
                   t.rcWindow.bottom - t.rcWindow.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // Must precede the pictures, because SetFrameParts checks JXCOLF_FLG_GENERIC to decide whether
  // edges are stretched.
  if (o & color_frame_impl::kOptSetFlags) SetFrameFlags(t.dwFlags);
  if (o & JXCOLF_OPT_GRAPHIC) SetBackgroundPicture(t.pGraphicDib, &t.rcGraphicPlacement, t.dwGraphicFlags);
  if (o & JXCOLF_OPT_GRAPHICS)
    SetFrameGraphic(t.pGraphicsDib, &t.rcGraphicsPlacement, t.rcGraphicsMargins.left, t.rcGraphicsMargins.top,
                    t.rcGraphicsMargins.right, t.rcGraphicsMargins.bottom);
  // Comes after the background picture, since SetGenericRecord takes the size of that part when
  // the record has no source rectangle.
  if (o & JXCOLF_OPT_GENERICOPTIONS) SetGenericRecord(&t.bpGeneric);
  if (o & JXCOLF_OPT_FRAMEMARGINS) SetFrameMargins(t.rcFrameMargins);
  if (o & JXCOLF_OPT_TEXTOFFSET) SetTextOffsets(t.rcTextOffset);
  if (o & JXCOLF_OPT_DRAWTEXTFORMAT) SetDrawTextFormat(t.dwTextFormat);
  if (o & JXCOLF_OPT_FRAMECOLOR) SetColor(JXCOLF_COLOR_FRAME, t.crFrame, false);
  if (o & JXCOLF_OPT_BKGCOLOR) SetColor(JXCOLF_COLOR_BACKGROUND, t.crBackground, false);
  if (o & JXCOLF_OPT_TRANSPARENCY) SetColor(JXCOLF_COLOR_TRANSPARENT, t.crTransparency, false);
  // SetFrameGraphic has already set the caption height to its top margin; running later lets an
  // explicit value win.
  if (o & JXCOLF_OPT_CAPTIONWIDTH) SetCaptionHeight(t.nCaptionWidth);
  if (o & JXCOLF_OPT_SETFONT) SetFont(&t.lfFont, t.crCaption);
  if ((o & color_frame_impl::kOptSetText) && m_hWnd) {
    char caption[257];
    // strncpy writes no terminator when the source has 256 characters or more, hence the extra
    // byte set below.
    std::strncpy(caption, t.szCaption, 256);
    caption[256] = '\0';
    // The text comes after the other settings because WM_SETTEXT repaints the frame at once, and
    // that painting should already use them.
    SetWindowText(caption);
  }
  SetParentWnd(pDialog);
  return TRUE;
}

// ---------------------------------------------------------------- settings

DWORD CJX_ColorFrame::SetFrameFlags(DWORD flags) {
  // The new value replaces the old flags as a whole, so a caller who wants to change one bit has
  // to combine it with GetFrameFlags.
  const DWORD previous = m_dwFlags;
  m_dwFlags = flags;
  // The window style is only ever added here, and only when a window exists; flags set earlier do
  // not reach the style until the next call.
  if ((flags & JXCOLF_FLG_CLIPSIBLINGS) && m_hWnd) ModifyStyle(0, WS_CLIPSIBLINGS);
  return previous;
}

void CJX_ColorFrame::SetColor(int index, COLORREF color, bool redraw) {
  if (index < 0 || index >= JXCOLF_COLOR_COUNT) return;
  m_Colors[index] = color;
  if (redraw && m_hWnd) RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

COLORREF CJX_ColorFrame::GetColor(int index) const {
  // An RGB colour has a zero top byte, so -1 cannot be mistaken for a stored one.
  if (index < 0 || index >= JXCOLF_COLOR_COUNT) return static_cast<COLORREF>(-1);
  return m_Colors[index];
}

void CJX_ColorFrame::SetFont(const LOGFONT* font, COLORREF textColor) {
  if (!font) return;
  // A CFont owns one handle, so the old font has to go before a new one is created in the same
  // object. The window is then told the new handle, as the old one is no longer valid.
  m_Font.DeleteObject();
  m_Font.CreateFontIndirect(font);
  if (m_hWnd) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_Font.GetSafeHandle()), TRUE);
  if (textColor != static_cast<COLORREF>(-1)) m_Colors[JXCOLF_COLOR_CAPTION] = textColor;
}

// Like the two setters below, this returns the old value so that a caller can restore it, and does
// not repaint.
RECT CJX_ColorFrame::SetFrameMargins(const RECT& margins) {
  const RECT previous = m_rcFrameMargins;
  m_rcFrameMargins = margins;
  return previous;
}

RECT CJX_ColorFrame::SetTextOffsets(const RECT& offsets) {
  const RECT previous = m_rcTextOffsets;
  m_rcTextOffsets = offsets;
  return previous;
}

UINT CJX_ColorFrame::SetDrawTextFormat(UINT format) {
  const UINT previous = m_nTextFormat;
  m_nTextFormat = format;
  return previous;
}

// ---------------------------------------------------------------- pictures

const CJX_DIB* CJX_ColorFrame::GetPart(int index) const {
  if (index < 0 || index >= JXCOLF_PART_COUNT) return nullptr;
  return &m_Parts[index];
}

void CJX_ColorFrame::SetGraphicPart(int index, const CJX_DIB* source, const RECT* rect, int width, int height,
                                    DWORD mode) {
  // Bad input, here or in the bounds check below, leaves the part with the picture it had.
  if (index < 0 || index >= JXCOLF_PART_COUNT || !source || source->IsEmpty()) return;
  RECT r{0, 0, source->GetWidth(), source->GetHeight()};
  if (rect && !::IsRectEmpty(rect)) r = *rect;
  if (!color_frame_impl::IsInside(r, *source)) return;
  // Each zero is filled in on its own, so a caller can fix one dimension and keep the other from
  // the source; SetFrameParts relies on this for the edges.
  if (width == 0) width = r.right - r.left;
  if (height == 0) height = r.bottom - r.top;
  m_Parts[index].CreateScaled(source, &r, width, height, mode, 1);
}

void CJX_ColorFrame::SetBackgroundPicture(const CJX_DIB* source, const RECT* rect, DWORD mode) {
  if (!source || source->IsEmpty()) return;
  RECT r{0, 0, source->GetWidth(), source->GetHeight()};
  if (rect && !::IsRectEmpty(rect)) r = *rect;
  int width = r.right - r.left;
  int height = r.bottom - r.top;
  // Only the low word says how the picture fills the area, but the full mode is still passed on to
  // the scaling.
  const DWORD tiling = mode & 0xFFFF;
  if (tiling != 0 && m_hWnd) {
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // With a client area of 200 by 100 and a picture of 16 by 8, tiling only across gives 200 by
    // 8, only down gives 16 by 100, and any other tiling or stretching gives 200 by 100. Without a
    // window the picture keeps its own size.
    const bool onlyX = (tiling & JXDIB_IMG_TILEX) && !(tiling & (JXDIB_IMG_STRETCH | JXDIB_IMG_TILEY));
    const bool onlyY = (tiling & JXDIB_IMG_TILEY) && !(tiling & (JXDIB_IMG_STRETCH | JXDIB_IMG_TILEX));
    if (!onlyY) width = client.right - client.left;
    if (!onlyX) height = client.bottom - client.top;
  }
  SetGraphicPart(JXCOLF_PART_BACKGROUND, source, &r, width, height, mode);
}

void CJX_ColorFrame::SetFrameParts(const CJX_DIB* source, const RECT* rects) {
  if (!source || !rects) return;
  RECT client{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  auto size = [&](int i) { return SIZE{rects[i].right - rects[i].left, rects[i].bottom - rects[i].top}; };
  // Parts 0 to 3 are the corners, clockwise from the top left; parts 4 to 7 are the top, right,
  // bottom and left edges.
  for (int i = 0; i < 8; ++i) {
    // An empty part rectangle (an inset of 0) leaves the part out; it must not
    // stand for the whole picture here.
    if (::IsRectEmpty(&rects[i])) {
      m_Parts[i].Free();
      continue;
    }
    int width = 0;
    int height = 0;
    // In this mode an edge is stretched in advance to fill the gap between its two corners. In a
    // client area 200 wide with corners of 10 and 12, the top edge becomes 178 wide. Its height
    // stays 0 here, which SetGraphicPart reads as the height of the source rectangle.
    if (i >= 4 && (m_dwFlags & JXCOLF_FLG_GENERIC) && m_hWnd) {
      const int W = client.right;
      const int H = client.bottom;
      switch (i) {
        case JXCOLF_PART_TOP: width = W - size(0).cx - size(1).cx; break;
        case JXCOLF_PART_BOTTOM: width = W - size(3).cx - size(2).cx; break;
        case JXCOLF_PART_RIGHT: height = H - size(1).cy - size(2).cy; break;
        case JXCOLF_PART_LEFT: height = H - size(0).cy - size(3).cy; break;
      }
      // A gap of exactly 0 must be caught here, because SetGraphicPart would take 0 as "use the
      // source size" and produce an edge where there is no room for one.
      if (width < 0 || height < 0 || (width == 0 && (i == 4 || i == 6)) || (height == 0 && (i == 5 || i == 7))) {
        m_Parts[i].Free();
        continue;
      }
    }
    SetGraphicPart(i, source, &rects[i], width, height, (i >= 4 && (width || height)) ? JXDIB_IMG_STRETCH : 0);
  }
}

void CJX_ColorFrame::SetFrameGraphic(const CJX_DIB* source, const RECT* rect, int l, int t, int r, int b) {
  if (!source || source->IsEmpty()) return;
  RECT s{0, 0, source->GetWidth(), source->GetHeight()};
  if (rect && !::IsRectEmpty(rect)) s = *rect;
  // For a 30 by 30 picture with margins of 10, the top-left corner is {0, 0, 10, 10}, the top edge
  // {10, 0, 20, 10} and the right edge {20, 10, 30, 20}. The middle is not used. Margins that
  // leave no middle give empty or reversed edges, which SetFrameParts drops.
  const RECT parts[8] = {
      {s.left, s.top, s.left + l, s.top + t},            // top-left
      {s.right - r, s.top, s.right, s.top + t},          // top-right
      {s.right - r, s.bottom - b, s.right, s.bottom},    // bottom-right
      {s.left, s.bottom - b, s.left + l, s.bottom},      // bottom-left
      {s.left + l, s.top, s.right - r, s.top + t},       // top
      {s.right - r, s.top + t, s.right, s.bottom - b},   // right
      {s.left + l, s.bottom - b, s.right - r, s.bottom}, // bottom
      {s.left, s.top + t, s.left + l, s.bottom - b},     // left
  };
  SetFrameParts(source, parts);
  // The top margin also sets the band in which WM_LBUTTONDOWN reports caption clicks.
  m_nCaptionHeight = t;
}

void CJX_ColorFrame::SetGenericRecord(const JXSkinBlitParams* params) {
  if (!params) return;
  m_Generic = *params;
  const RECT& s = m_Generic.rcSource;
  const CJX_DIB& background = m_Parts[JXCOLF_PART_BACKGROUND];
  // An all-zero source rectangle stands for the whole background part. It is resolved now, from
  // the picture present at this call, so a background set later does not change it.
  if (s.left == 0 && s.top == 0 && s.right == 0 && s.bottom == 0 && !background.IsEmpty())
    m_Generic.rcSource = RECT{0, 0, background.GetWidth(), background.GetHeight()};
  if (m_Generic.dwRop == 0) m_Generic.dwRop = SRCCOPY;
}

// ---------------------------------------------------------------- regions

int CJX_ColorFrame::AddRegionRect(const RECT& rectInParent, const RECT* margins) {
  // The nothrow form turns a failed allocation into -1 instead of an exception.
  auto entry = std::unique_ptr<tagsJXCOLFRegions>(new (std::nothrow) tagsJXCOLFRegions);
  if (!entry) return -1;
  RECT r = rectInParent;
  if (m_hWnd) {
    // Mapping two points converts both corners of the rectangle at once. Without a window or a
    // parent the rectangle is stored as given.
    if (HWND parent = ::GetParent(m_hWnd)) ::MapWindowPoints(parent, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  }
  entry->rect = r;
  if (margins) entry->margins = *margins;
  m_Regions.push_back(std::move(entry));
  // Entries are only appended or cleared together, so an index stays valid until ClearRegions.
  return static_cast<int>(m_Regions.size()) - 1;
}

int CJX_ColorFrame::AddRegionWindow(CWnd* window, const RECT* margins) {
  if (!window || !window->GetSafeHwnd()) return -1;
  RECT r;
  ::GetWindowRect(window->GetSafeHwnd(), &r);
  // A null source window means screen coordinates, which is what GetWindowRect returns. The result
  // is a snapshot: if the control moves later, its region does not follow.
  if (m_hWnd) ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  auto entry = std::unique_ptr<tagsJXCOLFRegions>(new (std::nothrow) tagsJXCOLFRegions);
  if (!entry) return -1;
  entry->rect = r;
  if (margins) entry->margins = *margins;
  m_Regions.push_back(std::move(entry));
  return static_cast<int>(m_Regions.size()) - 1;
}

void CJX_ColorFrame::ClearRegions() { m_Regions.clear(); }

const tagsJXCOLFRegions* CJX_ColorFrame::GetRegion(int index) const {
  if (index < 0 || index >= GetRegionCount()) return nullptr;
  // The frame keeps ownership; the pointer dies with ClearRegions, which WM_DESTROY also calls.
  return m_Regions[static_cast<size_t>(index)].get();
}

void CJX_ColorFrame::CopySettingsTo(CJX_ColorFrame* other) const {
  // Copies flags, colours, pictures, caption height and font. Margins, text offsets, text format,
  // generic record and regions of the other frame stay as they are.
  if (!other || other == this) return;
  other->m_dwFlags = m_dwFlags;
  for (int i = 0; i < JXCOLF_COLOR_COUNT; ++i) other->m_Colors[i] = m_Colors[i];
  for (int i = 0; i < JXCOLF_PART_COUNT; ++i) {
    // A part that is empty here does not clear the one in the other frame.
    if (m_Parts[i].IsEmpty()) continue;
    const RECT whole{0, 0, m_Parts[i].GetWidth(), m_Parts[i].GetHeight()};
    other->m_Parts[i].CreateFromRect(&m_Parts[i], &whole);
  }
  other->m_nCaptionHeight = m_nCaptionHeight;
  if (m_Font.GetSafeHandle()) {
    LOGFONT font;
    // The font is rebuilt from its description instead of sharing the handle, because each frame
    // deletes its own font.
    if (m_Font.GetLogFont(&font)) {
      other->m_Font.DeleteObject();
      other->m_Font.CreateFontIndirect(&font);
    }
  }
}

// ---------------------------------------------------------------- messages

LRESULT CJX_ColorFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      CPaintDC dc(this);
      RECT window;
      GetWindowRect(&window);
      // The window rectangle is in screen coordinates; only its size is kept, with the origin
      // moved to 0, 0.
      const RECT rect{0, 0, window.right - window.left, window.bottom - window.top};
      // Visible siblings lying inside the frame keep their own pixels.
      if (m_dwFlags & JXCOLF_FLG_CLIPPING) ExcludeSiblingsClip(dc.GetSafeHdc(), m_hWnd);
      DrawFrame(&dc, rect, 0, false);
      return 0;
    }
    case WM_SETTEXT: {
      // The base class has to store the new text first, so that the repaint forced below already
      // shows it.
      LRESULT result = CBaseCtrl::WindowProc(message, wParam, lParam);
      CWnd::Invalidate(TRUE);
      UpdateWindow();
      return result;
    }
    case WM_SIZE: {
      LRESULT result = CBaseCtrl::WindowProc(message, wParam, lParam);
      OnSize(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return result;
    }
    case WM_LBUTTONDOWN: {
      // The coordinate is signed, so the cast through short keeps negative values negative. With a
      // caption height of 20, a click at y = 19 is reported and one at y = 20 is not.
      const int y = static_cast<short>(HIWORD(lParam));
      if ((m_dwFlags & JXCOLF_FLG_NOTIFY_CAPTIONCLICKED) && y < m_nCaptionHeight) {
        // The sender lives on the stack, so listeners may use it only during the call. The click
        // still goes on to the base class afterwards.
        CJX_Sender sender(this, ::GetDlgCtrlID(m_hWnd));
        FireCaptionClicked(&sender);
      }
      return CBaseCtrl::WindowProc(message, wParam, lParam);
    }
    case WM_DESTROY: {
      LRESULT result = CBaseCtrl::WindowProc(message, wParam, lParam);
      m_Font.DeleteObject();
      ClearRegions();
      return result;
    }
    case WM_UPDATEUISTATE:
      // Answered here without the base class, so the default handling of this message does not run
      // for the frame.
      return 1;
    default:
      return CBaseCtrl::WindowProc(message, wParam, lParam);
  }
}

void CJX_ColorFrame::OnSize(int cx, int cy) {
  if (!(m_dwFlags & JXCOLF_FLG_RESIZE)) return;
  CJX_DIB& background = m_Parts[JXCOLF_PART_BACKGROUND];
  if (background.IsEmpty() || (background.GetWidth() == cx && background.GetHeight() == cy)) return;
  // A minimised window reports a size of 0 by 0; the background then keeps its last size.
  if (cx <= 0 || cy <= 0) return;
  // Source and target of the scaling have to be different pictures, so the unscaled copy lives in
  // m_Further and is made only at the first resize that needs it.
  CJX_DIB& kept = m_Further[JXCOLF_PART_BACKGROUND];
  if (kept.IsEmpty()) {
    // Always rescaled from the first picture, so resizing never piles up losses.
    const RECT whole{0, 0, background.GetWidth(), background.GetHeight()};
    kept.CreateFromRect(&background, &whole);
  }
  const RECT whole{0, 0, kept.GetWidth(), kept.GetHeight()};
  // The four zeros are the borders, so the whole picture is fitted to the new size by
  // m_wResizeMode.
  background.StretchWithBorders(&kept, &whole, 0, 0, 0, 0, cx, cy, m_wResizeMode, nullptr, 1);
}
