// The tree-list view: creation of the control through the library, colours,
// font, view modes, part rectangles, columns, tiles, images, measuring and
// the background.
#include "gui/controls/treelist/CJX_JXTLCView.h"

#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/controls/treelist/CJX_JXTLCSkinnedBars.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/base/GuiAlloc.h"
#include "gui/dialogs/layers/SkinBlitParams.h"
#include "gui/dialogs/templates/CJXTreeListViewTemplate.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/HeaderControl.h"
#include "platform/win/Profile.h"
#include "platform/win/StringTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Negative amounts shrink the rectangle, as Create does with -2.
void Grow(RECT& r, int dx, int dy) {
  r.left -= dx;
  r.top -= dy;
  r.right += dx;
  r.bottom += dy;
}

bool AllZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// "r,g,b[,a]": decimal numbers separated by commas; missing ones count 0.
int ParseColourNumbers(const char* text, int out[4]) {
  int n = 0;
  out[0] = out[1] = out[2] = out[3] = 0;
  const char* p = text;
  // Stops after four numbers or at the last comma. "10,20" fills 10, 20, 0, 0 and returns 2; the
  // count lets the caller tell a missing fourth number from a written one.
  while (*p && n < 4) {
    out[n++] = std::atoi(p);
    const char* comma = std::strchr(p, ',');
    if (!comma) break;
    p = comma + 1;
  }
  return n;
}

}  // namespace

// Works out the tile rectangles from the members' initial values, so they are filled before Create
// runs.
CJX_JXTLCView::CJX_JXTLCView() { CalcTileMetrics(); }

// Blocks come from GuiAlloc under the tree-list tag and must go back through GuiFree with the same
// tag, as operator delete does. A size of 0 asks for one byte.
void* CJX_JXTLCView::operator new(size_t size, const std::nothrow_t&) noexcept {
  return GuiAlloc(size == 0 ? 1 : size, JxGuiTag::kTreeListView);
}
// Shares the allocation of the non-throwing form and turns its null into the exception that a
// plain new promises.
void* CJX_JXTLCView::operator new(size_t size) {
  void* block = operator new(size, std::nothrow);
  if (!block) throw std::bad_alloc();
  return block;
}
void CJX_JXTLCView::operator delete(void* block) { GuiFree(block, JxGuiTag::kTreeListView); }
void CJX_JXTLCView::operator delete(void* block, const std::nothrow_t&) noexcept { operator delete(block); }

// The control is destroyed first, while the font, the bitmaps and the state pictures it is drawn
// with still exist.
CJX_JXTLCView::~CJX_JXTLCView() {
  Destroy();
  if (m_hFont) DeleteObject(m_hFont);
  SetItemCheckImages(0, nullptr, 0, 0, 0, 0);
  if (m_hExpandBitmap) DeleteObject(m_hExpandBitmap);
  for (CJX_DIB*& d : m_pStateDib) {
    delete d;
    d = nullptr;
  }
  delete m_pBlit;
}

// Null before Create and after Destroy; several methods use this as their test for a living
// control.
HWND CJX_JXTLCView::GetControlWindow() const { return m_pControl ? m_pControl->GetSafeHwnd() : nullptr; }

// ---------------------------------------------------------------- creation

int CJX_JXTLCView::Create(HWND parent, int left, int top, int right, int bottom, int, int, int,
                          const char* iniSection, const char* iniFile) {
  // Returns 0 on success and 1 on failure. The rectangles below are in the parent's client
  // coordinates, like the four edges passed in.
  m_hParent = parent;
  m_rcWhole = RECT{left, top, right, bottom};
  m_dwViewStyle = JXTLS_DEFAULT;
  RECT inner = m_rcWhole;
  Grow(inner, -2, -2);
  // For a control from 0,0 to 200,100 the inner area is 2,2 to 198,98. The list then gets 3,20 to
  // 180,80, the header 2,2 to 181,20, the horizontal bar 2,82 to 182,98 and the vertical bar 182,2
  // to 198,82.
  m_rcListTemplate = RECT{inner.left + 1, inner.top + 18, inner.right - 18, inner.bottom - 18};
  m_rcHeader = RECT{inner.left, inner.top, inner.right - 17, inner.top + 18};
  m_rcHScroll = RECT{inner.left, inner.bottom - 16, inner.right - 16, inner.bottom};
  m_rcVScroll = RECT{inner.right - 16, inner.top, inner.right, inner.bottom - 16};
  m_rcButtonUp = m_rcButtonDown = m_rcButtonLeft = m_rcButtonRight = m_rcForegroundClip = RECT{0, 0, 0, 0};
  m_nLineHeight = 17;
  m_rcPicture = RECT{0, 0, 92, 92};
  // Needs the line height and picture rectangle set just above.
  CalcTileMetrics();

  if (iniFile && *iniFile && iniSection && *iniSection) {
    ReadIniColours(iniSection, iniFile);
  } else {
    m_crText = GetSysColor(COLOR_WINDOWTEXT);
    m_crBkg = GetSysColor(COLOR_WINDOW);
    m_crComment = GetSysColor(COLOR_GRAYTEXT);
    // System colours come with a zero top byte; the selection backgrounds carry an opacity there,
    // so it is set to fully opaque.
    m_crSelBkg = GetSysColor(COLOR_HIGHLIGHT) | 0xFF000000u;
    m_crSelPassive = GetSysColor(COLOR_GRAYTEXT) | 0xFF000000u;
    m_crSelText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  m_headerAppearance = JXTLHeaderAppearance{};
  m_headerAppearance.dwMask = JXTLHA_COLOR1 | JXTLHA_COLOR2;
  m_headerAppearance.crDivider = m_crText;
  m_headerAppearance.crText = m_crText;

  m_hModule = JXTLCLoadLibrary("JXTLC.Dll");
  // On these early failures a library already loaded stays in m_hModule, and Destroy frees it.
  if (!m_hModule) return 1;
  auto create = reinterpret_cast<PFN_CreateJXTreeListCtrl>(JXTLCGetProcAddress(m_hModule, "CreateJXTreeListCtrl"));
  if (!create) return 1;
  const int rect4[4] = {left, top, right, bottom};
  CJXTreeListBase* base = create(parent, rect4, 0, 0);
  if (!base) return 1;
  // The library returns its general interface; the view goes on only if the object also offers the
  // one all later calls use.
  m_pControl = dynamic_cast<CJXTreeListBaseV1_13*>(base);
  if (!m_pControl) {
    // Not a control we can drive: hand it back.
    if (auto destroy =
            reinterpret_cast<PFN_DestroyJXTreeListCtrl>(JXTLCGetProcAddress(m_hModule, "DestroyJXTreeListCtrl")))
      destroy(base);
    return 1;
  }
  JXTLInfo info;
  if (m_pControl->GetInfo(&info) && (info.dwFlags & 1)) {
    char text[512] = {};
    LoadString(nullptr, IDS_JXTLC_NOTICE, text, sizeof(text));
    MessageBox(parent, text, "", MB_OK);
  }
  SetViewMode(3);
  SetIndent(15);
  SetItemHeight(17);
  bool failed = m_pControl->SetTextColor(m_crText) < 0;
  // The call stands before the || so that it runs even when setting the text colour failed.
  failed = m_pControl->SetBkColor(m_crBkg) < 0 || failed;
  LOGFONT lf{};
  // A negative height asks for a character height of 16 pixels rather than a cell height.
  lf.lfHeight = -16;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_STRING_PRECIS;
  lf.lfClipPrecision = CLIP_STROKE_PRECIS;
  lf.lfQuality = DRAFT_QUALITY;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strcpy(lf.lfFaceName, "Arial");
  SetFont(&lf);
  if (CJXTreeListHeader* header = m_pControl->GetHeader()) {
    header->SetSkin(nullptr, nullptr, 3, 3, 1);
    header->SetOption(0);
    header->EnableSkin(TRUE);
    header->SetTextFlags(0x8024);
  }
  // Runs the whole mode change once more, now with the font and header skin in place, and so
  // rebuilds the columns and the layout.
  SetViewMode(m_nViewMode);
  SkinScrollBars();
  // A failed colour call also reports 1, but here the control stands and stays usable until
  // Destroy.
  return failed ? 1 : 0;
}

// Every list wears the skin's bars from the start, with an arrow at each end
// and a thumb, each shown only while there is something to scroll its way.
// The arrows and a press on the track step as the list's own lines and pages.
void CJX_JXTLCView::SkinScrollBars() {
  // Index 0 is the horizontal bar and 1 the vertical. Without a shipped template the control keeps
  // its own bar for that direction.
  for (int which = 0; which < 2; ++which) {
    const CJXScrollBarTemplate* shipped = ShippedTreeListScrollBarTemplate(which == 1);
    if (!shipped) continue;
    SkinTreeListScrollBar(m_pControl, which, shipped, m_pScrollBars[which]);
  }
  // Has to follow the skinning, because the layout gives a skinned bar the arrows' areas as well.
  UpdateLayout();
}

void CJX_JXTLCView::ReadIniColours(const char* section, const char* file) {
  auto read = [&](const char* key, int numbers[4]) {
    char buffer[256] = {};
    GetPrivateProfileString(section, key, "", buffer, sizeof(buffer), file);
    // A missing or empty key returns 0, and the tests below then leave that colour as it was.
    if (!buffer[0]) return 0;
    return ParseColourNumbers(buffer, numbers);
  };
  // Only the low byte of each number counts, so 300 becomes 44.
  auto rgb = [](const int n[4]) { return RGB(n[0] & 0xFF, n[1] & 0xFF, n[2] & 0xFF); };
  // A fourth number of 0, or none, is fully opaque.
  auto rgba = [&](const int n[4], int count) {
    // "10,20,30" yields an alpha of 255, while "10,20,30,128" yields 128, which gives 0x801E140A
    // in all.
    DWORD alpha = (count >= 4 && n[3] != 0) ? static_cast<DWORD>(n[3] & 0xFF) : 0xFFu;
    return rgb(n) | (alpha << 24);
  };
  int n[4];
  if (read("TextCol", n)) m_crText = rgb(n);
  if (read("BkgCol", n)) m_crBkg = rgb(n);
  if (read("CmtCol", n)) m_crComment = rgb(n);
  // The selection falls back on the text colour, so this must come after TextCol is read and
  // before SelBkgCol can replace it. The selected text falls back on the background colour in the
  // same way below.
  m_crSelBkg = m_crText & 0x00FFFFFFu;
  if (int c = read("SelBkgCol", n)) m_crSelBkg = rgba(n, c);
  if (int c = read("SelPassiveBkgCol", n)) m_crSelPassive = rgba(n, c);
  if (read("LineCol", n)) m_crLine = rgb(n);
  m_crSelText = m_crBkg;
  if (read("SelTxtCol", n)) m_crSelText = rgb(n);
}

LRESULT CJX_JXTLCView::SetNotifyWindow(UINT message, HWND window) {
  return m_pControl ? m_pControl->SetNotifyWindow(message, window) : 0;
}

void CJX_JXTLCView::SetArrangement(int arrangement) {
  if (m_pControl) m_pControl->SetArrangement(arrangement);
}

LRESULT CJX_JXTLCView::ForwardToControl(LPARAM value) { return m_pControl ? m_pControl->ApplyOption(value) : 0; }

int CJX_JXTLCView::Destroy() {
  // The bars' windows go with the control's.
  for (auto& bar : m_pScrollBars) bar.reset();
  if (m_pControl) {
    // Reads the columns while the header window still exists, so that they can be rebuilt in a
    // later header.
    CaptureColumns();
    if (auto destroy =
            reinterpret_cast<PFN_DestroyJXTreeListCtrl>(JXTLCGetProcAddress(m_hModule, "DestroyJXTreeListCtrl"))) {
      destroy(m_pControl);
      m_pControl = nullptr;
      m_pHeader = nullptr;
    }
  }
  if (m_hModule) {
    // Freed after the control is gone, because both the control's code and its destroy function
    // live in this library.
    JXTLCFreeLibrary(m_hModule);
    m_hModule = nullptr;
  }
  m_hParent = nullptr;
  m_rcWhole = RECT{0, 0, 0, 0};
  return 1;
}

// Returns 1 without a template or a control and 0 otherwise. Groups whose mask bit is clear keep
// their present settings.
int CJX_JXTLCView::ApplySettings(const CJXTreeListViewTemplate* t) {
  if (!t || !m_pControl) return 1;
  const DWORD mask = t->dwSetMask;
  if (mask & JXTVT_SET_FLAGS) {
    // Removal is applied last, so it wins for a bit named in both: style 0x01 with 0x30 added and
    // 0x10 removed ends as 0x21. The result is kept in m_dwViewStyle too, since SetViewMode builds
    // its styles from there.
    DWORD style = (m_pControl->GetStyle() | t->dwFlagsToAdd) & ~t->dwFlagsToRemove;
    m_dwViewStyle = style;
    m_pControl->SetStyle(style);
  }
  if (mask & JXTVT_SET_EXTENDEDFLAGS)
    m_pControl->SetExStyle((m_pControl->GetExStyle() | t->dwExFlagsToAdd) & ~t->dwExFlagsToRemove);
  if (mask & JXTVT_SET_FADERFLAGS) {
    // The first argument is 1 for the horizontal bar and 0 for the vertical, the second 1 for the
    // extended flags and 0 for the plain ones.
    m_pControl->SetScrollBarFlags(1, 1, t->dwHFaderExFlagsToAdd, t->dwHFaderExFlagsToRemove);
    m_pControl->SetScrollBarFlags(1, 0, t->dwHFaderFlagsToAdd, t->dwHFaderFlagsToRemove);
    m_pControl->SetScrollBarFlags(0, 1, t->dwVFaderExFlagsToAdd, t->dwVFaderExFlagsToRemove);
    m_pControl->SetScrollBarFlags(0, 0, t->dwVFaderFlagsToAdd, t->dwVFaderFlagsToRemove);
  }
  if (mask & JXTVT_SET_COLORS) {
    const struct {
      DWORD selector;
      DWORD value;
    } colours[] = {
        {JXTLCV_COL_TEXT, t->crText},
        {JXTLCV_COL_BKG, t->crBackground},
        {JXTLCV_COL_COMMENT, t->crComment},
        {JXTLCV_COL_SELBKG, t->crSelectedBkg},
        {JXTLCV_COL_SELTEXT, t->crSelectedText},
        {JXTLCV_COL_SELPASSIVE, t->crSelectedPassive},
        {JXTLCV_COL_LINE, t->crLine},
        {JXTLCV_COL_FRAME, t->crFrame},
        {JXTLCV_COL_FRAMESHADOW, t->crFrameShadow},
        {JXTLCV_COL_SELTEXTBKG, t->crSelectedTextBkg},
        {JXTLCV_COL_DOTFRAME, t->crDotFrame},
        {JXTLCV_COL_ALTTEXT, t->crAlternativeText},
        {JXTLCV_COL_ALTBKG, t->crAlternativeBkg},
        {JXTLCV_COL_INACTIVETEXT, t->crInactiveText},
    };
    // 0xFFFFFFFF stands for a colour the template does not give; the present one is then kept.
    for (const auto& c : colours)
      if (c.value != 0xFFFFFFFFu) SetColor(c.selector, c.value);
  }
  if (mask & JXTVT_SET_FONT) SetFont(&t->lfFont);
  if (mask & JXTVT_SET_PLACEMENT) {
    // A state without a picture is refused by SetBackgroundDib and keeps the picture it had.
    SetBackgroundDib(1, t->pStandardDib, &t->rcPlacement, t->pGeneric);
    SetBackgroundDib(2, t->pPressedDib, &t->rcPlacement, t->pGeneric);
    SetBackgroundDib(4, t->pHiliteDib, &t->rcPlacement, t->pGeneric);
  }
  // Comes before the layout block, because OnControlSized there already turns down sizes below
  // this minimum.
  if (mask & JXTVT_SET_MINSIZE) SetMinimumSize(t->sizeMinimumMain.cx, t->sizeMinimumMain.cy);
  if (mask & JXTVT_SET_LAYOUT) {
    RECT win = GetControlWindowRect();
    POINT origin{win.left, win.top};
    ScreenToClient(m_hParent, &origin);
    // Template rectangles are relative to the control, the view's own to the parent's client area,
    // hence the shift by origin. An all-zero rectangle means not given and leaves the present one.
    auto take = [&](RECT& mine, const RECT& from) {
      if (AllZero(from)) return;
      mine = from;
      OffsetRect(&mine, origin.x, origin.y);
    };
    take(m_rcWhole, t->rcControl);
    take(m_rcListTemplate, t->rcTreeList);
    take(m_rcHeader, t->rcHeaderCtrl);
    take(m_rcVScroll, t->rcVScroll);
    take(m_rcButtonUp, t->rcFaderUp);
    take(m_rcButtonDown, t->rcFaderDown);
    take(m_rcHScroll, t->rcHScroll);
    take(m_rcButtonLeft, t->rcFaderLeft);
    take(m_rcButtonRight, t->rcFaderRight);
    take(m_rcForegroundClip, t->rcForegroundClip);
    // Resize to the template's size and back: the second resize stretches the
    // template geometry to the window.
    HWND hwnd = GetControlWindow();
    // The real size is noted before the window takes the template's size, and is given back below.
    int w = win.right - win.left, h = win.bottom - win.top;
    SetWindowPos(hwnd, nullptr, 0, 0, m_rcWhole.right - m_rcWhole.left, m_rcWhole.bottom - m_rcWhole.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    m_rcWhole.right = m_rcWhole.left + (m_rcWhole.right - m_rcWhole.left);
    UpdateLayout();
    SetWindowPos(hwnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    // Measures the window against the template size now in m_rcWhole. A template 200 wide in a
    // window 300 wide gives a growth of 100, by which the right-hand parts move and the stretching
    // ones widen.
    OnControlSized();
  }
  if ((mask & JXTVT_SET_PARENTBUTTONS) && t->pParentButtonsDib)
    SetExpandButtonBitmap(true, t->pParentButtonsDib, &t->rcParentClosed, &t->rcParentOpened);
  if (CJXTreeListHeader* header = m_pControl->GetHeader()) {
    if ((mask & JXTVT_SET_HEADER) && t->pHeaderDib) {
      CJX_DIB part;
      CBitmap bitmap;
      if (part.CreateFromRect(t->pHeaderDib, &t->rcHeaderPlacement) &&
          part.RenderToBitmap(&bitmap, part.GetWidth(), part.GetHeight(), RGB(0, 0, 0))) {
        // Detach takes the handle out of the local CBitmap, whose destructor would otherwise
        // delete the bitmap just given to the header.
        header->SetSkin(static_cast<HBITMAP>(bitmap.Detach()), part.GetBits(), t->rcHeaderBorders.left,
                        t->rcHeaderBorders.right, t->nHeaderStates);
      }
      header->SetTextFlags(t->dwHeaderTextFormat);
      header->EnableSkin(TRUE);
      // A negative state number means the template leaves that state alone.
      if (t->nHeaderMouseOverState >= 0) header->SetMouseOverState(t->nHeaderMouseOverState);
      if (t->nHeaderPressedState >= 0) header->SetPressedState(t->nHeaderPressedState);
    }
    if (mask & JXTVT_SET_HEADERCOLORS) {
      // The appearance is kept between calls and its mask bits add up, so colours set earlier are
      // passed on again with the new ones. COLOR2 goes with the text, COLOR1 with the divider.
      if (t->crHeaderText != 0xFFFFFFFFu) {
        m_headerAppearance.crText = t->crHeaderText;
        m_headerAppearance.dwMask |= JXTLHA_COLOR2;
      }
      if (t->crHeaderDivider != 0xFFFFFFFFu) {
        m_headerAppearance.crDivider = t->crHeaderDivider;
        m_headerAppearance.dwMask |= JXTLHA_COLOR1;
      }
      m_pControl->SetHeaderAppearance(&m_headerAppearance);
    }
    if (mask & JXTVT_SET_HEADERFONT) SetHeaderFont(&t->lfHeaderFont);
  }
  if (mask & JXTVT_SET_FOREGROUNDCORNERS) m_pControl->SetForegroundCorners(&t->sizeForegroundCorners);
  if (mask & JXTVT_SET_BIGICONSIZE) SetTileSize(t->sizeBigIcon.cx, t->sizeBigIcon.cy);
  if (mask & JXTVT_SET_ITEMHEIGHT) SetItemHeight(t->nItemHeight);
  if (mask & JXTVT_SET_CHILDINDENT) SetIndent(t->nChildIndent);
  if (mask & JXTVT_SET_DYNAMICSCROLL) {
    // Ordered as the bar index counts: horizontal first, vertical second.
    const CJXScrollBarTemplate* templates[2] = {t->pHFaderTemplate, t->pVFaderTemplate};
    for (int which = 0; which < 2; ++which)
      if (templates[which]) SkinTreeListScrollBar(m_pControl, which, templates[which], m_pScrollBars[which]);
  }
  return 0;
}

// Returns the bar held in this view's slot, which stays its owner. The result is null for an index
// other than 0 or 1, or when the slot is empty.
CJX_ScrollBar* CJX_JXTLCView::GetSkinnedScrollBar(int which) const {
  if (which != 0 && which != 1) return nullptr;
  return m_pScrollBars[which].get();
}

// ---------------------------------------------------------------- colours and font

LRESULT CJX_JXTLCView::SetColor(DWORD sel, COLORREF c) {
  // Stays 0 unless the background bit is set and there is a control. When sel holds several bits,
  // each of those colours becomes c.
  LRESULT reply = 0;
  if (sel & JXTLCV_COL_TEXT) {
    // The control draws its own bars from the text and background colours
    // (it is given both at creation): a new text colour goes to it as well,
    // else its thumb stays in the text colour it was made with.
    m_crText = c;
    if (m_pControl) m_pControl->SetTextColor(c);
  }
  if (sel & JXTLCV_COL_BKG) {
    m_crBkg = c;
    if (m_pControl) reply = m_pControl->SetBkColor(c);
  }
  if (sel & JXTLCV_COL_COMMENT) m_crComment = c;
  if (sel & JXTLCV_COL_SELBKG) m_crSelBkg = c;
  if (sel & JXTLCV_COL_SELTEXT) m_crSelText = c;
  if (sel & JXTLCV_COL_SELPASSIVE) m_crSelPassive = c;
  if (sel & JXTLCV_COL_LINE) m_crLine = c;
  if (sel & JXTLCV_COL_FRAME) m_crFrame = c;
  if (sel & JXTLCV_COL_FRAMESHADOW) m_crFrameShadow = c;
  if (sel & JXTLCV_COL_SELTEXTBKG) m_crSelTextBkg = c;
  if (sel & JXTLCV_COL_DOTFRAME) m_crDotFrame = c;
  if (sel & JXTLCV_COL_ALTTEXT) m_crAltText = c;
  if (sel & JXTLCV_COL_ALTBKG) m_crAltBkg = c;
  if (sel & JXTLCV_COL_INACTIVETEXT) m_crInactiveText = c;
  // Skipped while redraw is off; EnableRedraw invalidates the list area when it is switched on
  // again.
  if (m_pControl && m_bRedraw) m_pControl->RedrawItem(0);
  return reply;
}

COLORREF CJX_JXTLCView::GetColor(DWORD sel) const {
  // Meant for one bit; with several, the last in this order wins.
  const std::pair<DWORD, COLORREF> order[] = {
      {JXTLCV_COL_TEXT, m_crText},           {JXTLCV_COL_BKG, m_crBkg},
      {JXTLCV_COL_COMMENT, m_crComment},     {JXTLCV_COL_SELBKG, m_crSelBkg},
      {JXTLCV_COL_SELTEXT, m_crSelText},     {JXTLCV_COL_SELPASSIVE, m_crSelPassive},
      {JXTLCV_COL_ALTTEXT, m_crAltText},     {JXTLCV_COL_ALTBKG, m_crAltBkg},
      {JXTLCV_COL_LINE, m_crLine},           {JXTLCV_COL_FRAME, m_crFrame},
      {JXTLCV_COL_FRAMESHADOW, m_crFrameShadow}, {JXTLCV_COL_SELTEXTBKG, m_crSelTextBkg},
      {JXTLCV_COL_DOTFRAME, m_crDotFrame},   {JXTLCV_COL_INACTIVETEXT, m_crInactiveText},
  };
  // A selector without a known bit gives 0, which cannot be told from black.
  COLORREF result = 0;
  for (const auto& [bit, colour] : order)
    if (sel & bit) result = colour;
  return result;
}

// The view makes a font handle of its own for measuring text, while the control gets the
// description. Null changes nothing.
void CJX_JXTLCView::SetFont(const LOGFONT* font) {
  if (!font) return;
  if (m_hFont) DeleteObject(m_hFont);
  m_lfFont = *font;
  m_hFont = CreateFontIndirect(font);
  // lfHeight is negative for a character height and positive for a cell height; only the size is
  // kept, so -16 becomes 16.
  m_nFontHeight = std::abs(font->lfHeight);
  if (m_pControl) m_pControl->SetFont(font);
}

// Returns 0 and leaves out untouched when there is no font yet.
int CJX_JXTLCView::GetFont(LOGFONT* out) const {
  if (!m_hFont || !out) return 0;
  *out = m_lfFont;
  return 1;
}

int CJX_JXTLCView::GetFont(LOGFONT* out, UINT* defaultFormat) const {
  // Filled in even when no font is set and the result is 0.
  if (defaultFormat) *defaultFormat = m_nDefaultFormat;
  return GetFont(out);
}

void CJX_JXTLCView::SetHeaderFont(const LOGFONT* font) {
  if (!font) return;
  m_headerAppearance.lfFont = *font;
  m_headerAppearance.dwMask |= JXTLHA_FONT;
  // Without a header the font is only remembered; RebuildColumns passes the whole appearance on
  // when a header returns.
  if (m_pControl && (m_pControl->GetStyle() & JXTLS_HEADER)) m_pControl->SetHeaderAppearance(&m_headerAppearance);
}

void CJX_JXTLCView::SetIndent(int pixels) {
  m_nIndent = pixels;
  if (m_pControl) m_pControl->SetIndent(pixels);
}

void CJX_JXTLCView::SetItemHeight(int pixels) {
  m_nLineHeight = pixels;
  if (m_pControl) m_pControl->SetItemHeight(pixels);
}

void CJX_JXTLCView::SetActive(int active) {
  m_nActive = active;
  if (!m_pControl) return;
  // Only the selected items are repainted, not the whole list.
  for (HJXTLITEM h = m_pControl->GetFirstSelectedItem(); h; h = m_pControl->GetNextSelectedItem(h))
    m_pControl->RedrawItem(h);
}

void CJX_JXTLCView::EnableRedraw(int enable) {
  // Only the view's flag changes here; the control itself is not told. Switching on invalidates
  // the list area even if redraw was already on.
  m_bRedraw = enable;
  if (enable && m_pControl) {
    // m_rcList is relative to the control's corner, as InvalidateRect needs, unlike the
    // parent-based rectangles.
    RECT r = m_rcList;
    InvalidateRect(GetControlWindow(), &r, FALSE);
  }
}

void CJX_JXTLCView::SetMultiSelect(bool on) {
  if (!on) m_dwViewStyle &= ~(0x1u | 0x40000u);
  SetViewMode(m_nViewMode);
}

// Returns the previous minimum. A width or height of 0 means no limit in OnControlSized.
SIZE CJX_JXTLCView::SetMinimumSize(int width, int height) {
  SIZE previous{m_nMinWidth, m_nMinHeight};
  m_nMinWidth = width;
  m_nMinHeight = height;
  return previous;
}

bool CJX_JXTLCView::SetBackgroundDib(int which, const CJX_DIB* bitmap, const RECT* source,
                                     const JXSkinBlitParams* blit) {
  if (!bitmap) return false;
  // The states are numbered as bits, 1, 2 and 4, and map to slots 0, 1 and 2; any other value, a
  // combination such as 3 included, is refused.
  int slot = which == 1 ? 0 : which == 2 ? 1 : which == 4 ? 2 : -1;
  if (slot < 0) return false;
  auto* copy = new CJX_DIB;
  RECT whole{0, 0, bitmap->GetWidth(), bitmap->GetHeight()};
  // A null or all-zero source takes the whole picture.
  if (!copy->CreateFromRect(bitmap, source && !AllZero(*source) ? source : &whole)) {
    delete copy;
    return false;
  }
  // The old picture goes only after the new copy has succeeded, so a failure leaves the state as
  // it was. The view owns the copy and deletes it in the destructor.
  delete m_pStateDib[slot];
  m_pStateDib[slot] = copy;
  // One set of parameters serves all three states, so the last one passed in counts for all of
  // them.
  if (blit) {
    if (!m_pBlit) m_pBlit = new JXSkinBlitParams;
    *m_pBlit = *blit;
  }
  return true;
}

// ---------------------------------------------------------------- view modes and layout

void CJX_JXTLCView::SetViewMode(int mode) {
  // An unknown mode becomes 0 rather than being refused.
  if (mode < 0 || mode > 8) mode = 0;
  int previous = m_nViewMode;
  // The columns must be read while m_pHeader still points to the present header, before the style
  // change below can take it away.
  CaptureColumns();
  m_pHeader = nullptr;
  m_nViewMode = mode;
  if (!m_pControl) return;
  // The mode's style is built from the view's kept style, not from what the control has now. What
  // one mode strips off, such as the header, thus returns with a mode that allows it.
  const DWORD S = m_dwViewStyle;
  const DWORD X = m_pControl->GetExStyle();
  auto noTileRows = [&](DWORD s) { return (X & JXTLXS_KEEPTILEROWS) ? s : (s & ~JXTLS_TILEROWS); };
  DWORD style = S;
  bool wide = false;
  int arrangement = 1;
  switch (mode) {
    case 0: style = noTileRows(S & ~JXTLS_HEADER); break;
    case 1: style = noTileRows(S & ~JXTLS_HEADER) | 0x10000; break;
    case 2: style = noTileRows(S); break;
    case 3: style = noTileRows(S) | 0x10000; break;
    case 4: style = noTileRows(S & ~JXTLS_HEADER); break;
    case 5: style = noTileRows(S & ~JXTLS_HEADER); arrangement = 2; break;
    case 6: style = (S & ~JXTLS_HEADER) | JXTLS_TILEROWS; wide = true; arrangement = 2; break;
    case 7: style = noTileRows(S & ~(JXTLS_HEADER | JXTLS_HSCROLL)) | JXTLS_VSCROLL; break;
    case 8: style = noTileRows(S & ~JXTLS_HEADER) | 0x10100; break;
    default: break;
  }
  m_pControl->SetStyle(style);
  // Wide tiles belong to mode 6 alone; other modes clear the bit.
  m_pControl->SetExStyle(wide ? (X | JXTLXS_WIDETILES) : (X & ~JXTLXS_WIDETILES));
  m_pControl->SetArrangement(arrangement);
  switch (mode) {
    case 0:
    case 1:
      m_pControl->SetListLayout(0);
      break;
    case 2:
    case 3:
      m_pControl->SetListLayout(0);
      // Only modes 2 and 3 set m_pHeader. The column methods therefore take a null header as a
      // sign that no columns are shown, and work on the kept strings or do nothing.
      m_pHeader = m_pControl->GetHeader();
      RebuildColumns();
      break;
    case 4:
      m_pControl->SetTileLayout(1, previous == 5);
      m_pControl->SetItemSize(nullptr, m_rcTile.right - m_rcTile.left, m_rcTile.bottom - m_rcTile.top);
      m_pControl->SetItemSpacing(nullptr, 1, m_rcTile.right - m_rcTile.left, m_rcTile.bottom - m_rcTile.top);
      break;
    case 5:
      m_pControl->SetTileLayout(1, previous == 4);
      // Here the items' texts and pictures decide the tile size, where mode 4 uses the fixed tile
      // rectangle.
      FitTilesToTexts();
      break;
    case 6:
      m_pControl->SetTileLayout(1, !(previous == 4 || previous == 6));
      break;
    case 7:
      m_pControl->SetTileLayout(3, previous != 7);
      break;
    case 8:
      m_pControl->SetTileLayout(3, previous != 8);
      break;
  }
  // Comes after the new style is set, since the layout asks the control whether it has a header.
  UpdateLayout();
  InvalidateRect(GetControlWindow(), nullptr, TRUE);
}

void CJX_JXTLCView::UpdateLayout() {
  if (!m_pControl) return;
  DWORD style = m_pControl->GetStyle();
  RECT win = GetControlWindowRect();
  POINT at{win.left, win.top};
  if (m_hParent) ScreenToClient(m_hParent, &at);
  // If the control has moved within its parent, the kept rectangles move along. With m_rcWhole at
  // x 10 and the window now at 25, all of them shift by 15.
  int dx = at.x - m_rcWhole.left, dy = at.y - m_rcWhole.top;
  if (dx || dy) {
    for (RECT* r : {&m_rcWhole, &m_rcListTemplate, &m_rcHeader, &m_rcVScroll, &m_rcHScroll, &m_rcButtonUp,
                    &m_rcButtonDown, &m_rcButtonLeft, &m_rcButtonRight, &m_rcForegroundClip})
      OffsetRect(r, dx, dy);
  }
  m_pControl->SetPartRect(JXTLP_WHOLE, &m_rcWhole);
  // A copy, so that the growth below does not build up in the template from one call to the next.
  // Without a header 18 high, a list top of 20 becomes 2.
  RECT list = m_rcListTemplate;
  if (style & JXTLS_HEADER) m_pControl->SetPartRect(JXTLP_HEADER, &m_rcHeader);
  else list.top -= m_rcHeader.bottom - m_rcHeader.top;
  if (m_pControl->GetExStyle() & JXTLXS_FOREGROUNDCLIP) m_pControl->SetPartRect(JXTLP_FOREGROUNDCLIP, &m_rcForegroundClip);
  // A skinned bar draws its own arrows: its place takes in the arrows' areas
  // and the control draws none.
  auto placeBar = [&](int which, int barPart, RECT bar, int lessPart, RECT less, int morePart, RECT more) {
    if (m_pScrollBars[which] && m_pScrollBars[which]->IsSkinned()) {
      // The bar and both arrows are copies passed by value; emptying them here leaves the members
      // whole for hit tests and later layouts.
      for (RECT* arrow : {&less, &more}) {
        if (!IsRectEmpty(arrow)) UnionRect(&bar, &bar, arrow);
        *arrow = RECT{0, 0, 0, 0};
      }
    }
    m_pControl->SetPartRect(barPart, &bar);
    m_pControl->SetPartRect(lessPart, &less);
    m_pControl->SetPartRect(morePart, &more);
  };
  if (m_dwViewStyle & JXTLS_VSCROLL)
    placeBar(1, JXTLP_VSCROLL, m_rcVScroll, JXTLP_BUTTONUP, m_rcButtonUp, JXTLP_BUTTONDOWN, m_rcButtonDown);
  if (m_dwViewStyle & JXTLS_HSCROLL) {
    RECT across = m_rcHScroll;
    // Tiles laid out in columns never scroll up or down: the skin's bar
    // under them takes the corner the vertical bar would stand in.
    if ((m_nViewMode == 5 || m_nViewMode == 6) && m_pScrollBars[0] && m_pScrollBars[0]->IsSkinned() &&
        IsRectEmpty(&m_rcButtonRight) && m_rcVScroll.right > across.right)
      across.right = m_rcVScroll.right;
    placeBar(0, JXTLP_HSCROLL, across, JXTLP_BUTTONLEFT, m_rcButtonLeft, JXTLP_BUTTONRIGHT, m_rcButtonRight);
  }
  m_pControl->SetPartRect(JXTLP_LISTAREA, &list);
  m_rcList = list;
  // Turned from the parent's coordinates into the control's own, the form EnableRedraw
  // invalidates.
  OffsetRect(&m_rcList, -m_rcWhole.left, -m_rcWhole.top);
}

void CJX_JXTLCView::OnControlSized() {
  HWND hwnd = GetControlWindow();
  if (!hwnd) return;
  RECT client;
  GetClientRect(hwnd, &client);
  // The growth is measured against the last layout that was accepted, not against the last window
  // size.
  int dx = client.right - (m_rcWhole.right - m_rcWhole.left);
  int dy = client.bottom - (m_rcWhole.bottom - m_rcWhole.top);
  // Below the minimum the layout stays as it is. With 200 laid out and a minimum of 150, a width
  // of 120 changes nothing, and a later 210 still gives the right growth of 10.
  if (m_nMinWidth && client.right < m_nMinWidth) return;
  if (m_nMinHeight && client.bottom < m_nMinHeight) return;
  auto w = [](const RECT& r) { return r.right - r.left; };
  auto h = [](const RECT& r) { return r.bottom - r.top; };
  // These checks come before any rectangle changes, so a size is taken in full or not at all. A
  // bar, the header or the list must keep more than 5 pixels.
  if ((m_dwViewStyle & JXTLS_VSCROLL) && h(m_rcVScroll) + dy <= 5) return;
  if ((m_dwViewStyle & JXTLS_HSCROLL) && w(m_rcHScroll) + dx <= 5) return;
  if (w(m_rcHeader) + dx <= 5 || h(m_rcListTemplate) + dy <= 5 || w(m_rcListTemplate) + dx <= 5) return;
  m_rcWhole.right += dx;
  m_rcWhole.bottom += dy;
  m_rcListTemplate.right += dx;
  m_rcListTemplate.bottom += dy;
  m_rcHeader.right += dx;
  // The horizontal bar widens and follows the bottom edge; the vertical bar lengthens and follows
  // the right edge. The arrows only move, each with the edges it sits at.
  m_rcHScroll.right += dx;
  OffsetRect(&m_rcHScroll, 0, dy);
  m_rcVScroll.bottom += dy;
  OffsetRect(&m_rcVScroll, dx, 0);
  OffsetRect(&m_rcButtonUp, dx, 0);
  OffsetRect(&m_rcButtonLeft, 0, dy);
  OffsetRect(&m_rcButtonDown, dx, dy);
  OffsetRect(&m_rcButtonRight, dx, dy);
  m_rcForegroundClip.right += dx;
  m_rcForegroundClip.bottom += dy;
  UpdateLayout();
  InvalidateRect(hwnd, nullptr, TRUE);
}

RECT CJX_JXTLCView::GetPartRect(int part) const {
  switch (part) {
    case JXTLP_WHOLE: return m_rcWhole;
    case JXTLP_VSCROLL: return m_rcVScroll;
    case JXTLP_HSCROLL: return m_rcHScroll;
    case JXTLP_HEADER: return m_rcHeader;
    case JXTLP_BUTTONUP: return m_rcButtonUp;
    case JXTLP_BUTTONDOWN: return m_rcButtonDown;
    case JXTLP_BUTTONLEFT: return m_rcButtonLeft;
    case JXTLP_BUTTONRIGHT: return m_rcButtonRight;
    case JXTLP_FOREGROUNDCLIP: return m_rcForegroundClip;
    // Gives the kept rectangle with the header's room left out, even in a mode without a header,
    // where the list shown is taller.
    case JXTLP_LISTAREA: return m_rcListTemplate;
    default: return RECT{0, 0, 0, 0};
  }
}

// In screen coordinates; an empty rectangle means there is no window.
RECT CJX_JXTLCView::GetControlWindowRect() const {
  RECT r{0, 0, 0, 0};
  if (HWND h = GetControlWindow()) GetWindowRect(h, &r);
  return r;
}

// Empty in the modes without a header, which callers can test with IsRectEmpty.
RECT CJX_JXTLCView::GetHeaderWindowRect() const {
  RECT r{0, 0, 0, 0};
  if (m_pHeader && m_pHeader->GetSafeHwnd()) GetWindowRect(m_pHeader->GetSafeHwnd(), &r);
  return r;
}

int CJX_JXTLCView::HitTestPart(POINT screen) {
  HWND hwnd = GetControlWindow();
  if (!hwnd) return 0;
  POINT p = screen;
  ScreenToClient(hwnd, &p);
  // The part rectangles are kept in the parent's coordinates: a client x of 5 in a control placed
  // at 30 is tested as 35.
  p.x += m_rcWhole.left;
  p.y += m_rcWhole.top;
  // The order matters where rectangles overlap: the arrows come before the bars, and the whole
  // control comes last.
  if (PtInRect(&m_rcButtonRight, p)) return JXTLP_BUTTONRIGHT;
  if (PtInRect(&m_rcButtonLeft, p)) return JXTLP_BUTTONLEFT;
  if (PtInRect(&m_rcButtonDown, p)) return JXTLP_BUTTONDOWN;
  if (PtInRect(&m_rcButtonUp, p)) return JXTLP_BUTTONUP;
  // m_rcHeader keeps its place in all modes, so the mode decides whether a hit there counts.
  if ((m_nViewMode == 2 || m_nViewMode == 3) && PtInRect(&m_rcHeader, p)) return JXTLP_HEADER;
  if (PtInRect(&m_rcHScroll, p)) return JXTLP_HSCROLL;
  if (PtInRect(&m_rcVScroll, p)) return JXTLP_VSCROLL;
  // The result 2 means inside the control but on none of the parts above; 0 means outside it.
  if (PtInRect(&m_rcWhole, p)) return 2;
  return 0;
}

// ---------------------------------------------------------------- columns

void CJX_JXTLCView::CaptureColumns() {
  // Without a header, or with one that has no columns, the strings from last time stay as they
  // are.
  if (!m_pHeader || !m_pHeader->GetSafeHwnd()) return;
  HWND h = m_pHeader->GetSafeHwnd();
  int n = static_cast<int>(SendMessage(h, HDM_GETITEMCOUNT, 0, 0));
  if (n <= 0) return;
  std::vector<int> order(static_cast<size_t>(n));
  // Asks for the order in which the columns are shown, so a column the user dragged returns where
  // it was put. If that fails, the index order is used.
  if (!SendMessage(h, HDM_GETORDERARRAY, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(order.data())))
    for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  // Two columns may give ids "3,7", widths "60,120" and names "Name","Size", each name in quotes.
  // All three strings list the columns in the same order, the form RebuildColumns reads.
  std::string ids, widths, names = "\"";
  for (int k = 0; k < n; ++k) {
    char text[256] = {};
    HDITEM item{};
    item.mask = HDI_WIDTH | HDI_TEXT | HDI_LPARAM | HDI_ORDER;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessage(h, HDM_GETITEM, static_cast<WPARAM>(order[static_cast<size_t>(k)]), reinterpret_cast<LPARAM>(&item));
    if (k) {
      ids += ",";
      widths += ",";
      names += "\",\"";
    }
    ids += std::to_string(static_cast<long>(item.lParam));
    widths += std::to_string(item.cxy);
    names += text;
  }
  names += "\"";
  m_strColumnIds = ids;
  m_strColumnWidths = widths;
  m_strColumnNames = names;
}

// Null counts as an empty string. Without a header the strings simply wait: the next change to
// mode 2 or 3 builds the columns from them.
int CJX_JXTLCView::SetColumns(const char* identifiers, const char* widths, const char* names) {
  m_strColumnIds = identifiers ? identifiers : "";
  m_strColumnWidths = widths ? widths : "";
  m_strColumnNames = names ? names : "";
  RebuildColumns();
  return 1;
}

// Pass null for a string that is not wanted. The strings date from the last SetColumns or capture,
// so changes made in a live header since then are not in them.
void CJX_JXTLCView::GetColumnStrings(std::string* ids, std::string* widths, std::string* names) const {
  if (ids) *ids = m_strColumnIds;
  if (widths) *widths = m_strColumnWidths;
  if (names) *names = m_strColumnNames;
}

void CJX_JXTLCView::RebuildColumns() {
  if (!m_pControl || !m_pHeader || !m_pHeader->GetSafeHwnd()) return;
  HWND h = m_pHeader->GetSafeHwnd();
  m_pControl->SetHeaderAppearance(&m_headerAppearance);
  // Deletes the first column until none is left; a refused deletion ends the loop, which would
  // otherwise run for ever.
  while (SendMessage(h, HDM_GETITEMCOUNT, 0, 0) > 0)
    if (!SendMessage(h, HDM_DELETEITEM, 0, 0)) break;
  const std::string& ids = m_strColumnIds;
  const std::string& widths = m_strColumnWidths;
  const std::string& names = m_strColumnNames;
  if (!ids.empty() || !widths.empty() || !names.empty()) {
    // Skips the opening quote of the first name, if there is one.
    size_t pi = 0, pw = 0, pn = names.empty() ? 0 : (names[0] == '"' ? 1 : 0);
    for (int index = 0;; ++index) {
      // Names are split at quote, comma, quote, so a comma inside a name survives. In "Name,
      // full","Size" the first name runs from 1 up to 11 and the next one starts at 14.
      size_t ei = ids.find(',', pi), ew = widths.find(',', pw), en = names.find("\",\"", pn);
      std::string name = names.substr(pn, en == std::string::npos ? std::string::npos : en - pn);
      // The last name has no separator behind it and still carries its closing quote.
      if (en == std::string::npos && !name.empty() && name.back() == '"') name.pop_back();
      // Keeps the name within the 256 bytes, terminator included, that CaptureColumns reads it
      // back with.
      if (name.size() > 255) name.resize(255);
      HDITEM item{};
      item.mask = HDI_WIDTH | HDI_TEXT | HDI_LPARAM;
      // atol stops at the next comma by itself, so the field needs no cutting. The clamp keeps the
      // pointer inside the string.
      item.cxy = static_cast<int>(std::atol(widths.c_str() + std::min(pw, widths.size())));
      item.lParam = std::atol(ids.c_str() + std::min(pi, ids.size()));
      item.pszText = name.data();
      SendMessage(h, HDM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
      // Ends with the shortest of the three lists: ids "1,2,3" with widths "60,80" make two
      // columns.
      if (ei == std::string::npos || ew == std::string::npos || en == std::string::npos) break;
      pi = ei + 1;
      pw = ew + 1;
      pn = en + 3;
    }
  }
  InvalidateRect(h, nullptr, TRUE);
  // A mark that SetSortColumn kept while there was no header is applied now that the columns
  // exist, and -1 then notes that none is waiting.
  if (m_nSortColumn >= 0) {
    m_pHeader->SetSortIndicator(m_nSortColumn, m_nSortValue1, m_nSortValue2);
    m_nSortColumn = -1;
  }
}

LRESULT CJX_JXTLCView::InsertColumn(int index, const void* hdItem) {
  // Without a header the answer is -1, the same as a failed insertion, since 0 is a valid index.
  if (!m_pControl || !m_pHeader || !m_pHeader->GetSafeHwnd()) return -1;
  LRESULT r = SendMessage(m_pHeader->GetSafeHwnd(), HDM_INSERTITEM, static_cast<WPARAM>(index),
                          reinterpret_cast<LPARAM>(hdItem));
  m_pControl->SetIndent(m_pControl->GetIndent());
  InvalidateRect(GetControlWindow(), nullptr, TRUE);
  return r;
}

// The columns behind the deleted one move down by one index, so indexes held by a caller must be
// read again.
LRESULT CJX_JXTLCView::DeleteColumn(int index) {
  if (!m_pControl || !m_pHeader || !m_pHeader->GetSafeHwnd()) return 0;
  LRESULT r = SendMessage(m_pHeader->GetSafeHwnd(), HDM_DELETEITEM, static_cast<WPARAM>(index), 0);
  m_pControl->SetIndent(m_pControl->GetIndent());
  InvalidateRect(GetControlWindow(), nullptr, TRUE);
  return r;
}

// The caller sets the mask and any text buffer in the HDITEM beforehand. The index is the item's
// own, not its place on screen.
BOOL CJX_JXTLCView::GetColumn(int index, void* hdItem) {
  if (!m_pHeader || !m_pHeader->GetSafeHwnd()) return FALSE;
  return static_cast<BOOL>(SendMessage(m_pHeader->GetSafeHwnd(), HDM_GETITEM, static_cast<WPARAM>(index),
                                       reinterpret_cast<LPARAM>(hdItem)));
}

// Also 0 when no header is shown, which UpdateSortMark takes as its cue to search the kept
// strings.
int CJX_JXTLCView::GetColumnCount() {
  if (!m_pHeader || !m_pHeader->GetSafeHwnd()) return 0;
  return static_cast<int>(SendMessage(m_pHeader->GetSafeHwnd(), HDM_GETITEMCOUNT, 0, 0));
}

// A live header takes the mark at once. Otherwise only the latest mark is kept, and RebuildColumns
// hands it over when a header returns.
void CJX_JXTLCView::SetSortColumn(int column, int value1, int value2) {
  if (m_pHeader) {
    m_pHeader->SetSortIndicator(column, value1, value2);
    return;
  }
  m_nSortColumn = column;
  m_nSortValue1 = value1;
  m_nSortValue2 = value2;
}

// ---------------------------------------------------------------- tiles

void CJX_JXTLCView::CalcTileMetrics() {
  const RECT& P = m_rcPicture;
  const int m = m_nTileMargin, h = m_nLineHeight;
  // A tile is the picture plus a margin on each side, and two text lines in height. A 92 by 92
  // picture, 17 pixel lines and a margin of, say, 4 give 100 by 134.
  int width = P.right + 2 * m - P.left;
  int height = P.bottom + 2 * (m + h) - P.top;
  m_rcTile = RECT{0, 0, width, height};
  // The tile is centred on the origin, so the text and picture rectangles are offsets from its
  // middle. In that example the picture spans -63 to 29 and the text 31 to 65 from top to bottom.
  OffsetRect(&m_rcTile, -width / 2, -height / 2);
  m_rcTileText = RECT{m_rcTile.left + m, m_rcTile.bottom - 2 * h - m + 2, m_rcTile.right - m, m_rcTile.bottom - m + 2};
  m_rcTilePicture =
      RECT{m_rcTile.left + m, m_rcTile.top + m, m_rcTile.right - m, P.bottom - P.top + m_rcTile.top + m};
}

void CJX_JXTLCView::SetTileSize(int width, int height) {
  m_rcPicture = RECT{0, 0, width, height};
  CalcTileMetrics();
  if (!m_pControl) return;
  int w = m_rcTile.right - m_rcTile.left, h = m_rcTile.bottom - m_rcTile.top;
  m_pControl->SetItemSize(nullptr, w, h);
  m_pControl->SetItemSpacing(nullptr, 1, w, h);
  // Noted before the calls below, which may scroll the list, and brought back into view after
  // them. The focused item comes last and so has the final say.
  HJXTLITEM firstVisible = m_pControl->GetFirstVisibleItem();
  if (HJXTLITEM root = m_pControl->GetRootItem()) m_pControl->EnsureVisible(root);
  if (CJX_JXTLCViewItem* last = GetLastVisibleItem()) m_pControl->EnsureVisible(last->m_hItem);
  if (firstVisible) m_pControl->EnsureVisible(firstVisible);
  if (m_hFocus) m_pControl->EnsureVisible(m_hFocus);
}

void CJX_JXTLCView::FitTilesToTexts() {
  if (!m_pControl) return;
  JXTLSize size;
  // Starts from a tiny tile, because GrowTileForItem only ever enlarges it; without this, tiles
  // would stay wide after the long texts are gone.
  m_pControl->SetTileBounds(&size, 5, 5);
  for (CJX_JXTLCViewItem* item = GetFirstItem(); item; item = GetNextItem(item)) GrowTileForItem(item);
}

void CJX_JXTLCView::GrowTileForItem(CJX_JXTLCViewItem* item) {
  if (!m_pControl || !item) return;
  JXTLSize now;
  m_pControl->GetItemSize(&now);
  RECT pic = GetPictureRect();
  // An item's own icon, where the control gives no picture size.
  SIZE own{0, 0};
  item->GetIconSize(&own);
  const int pictureWidth = std::max(static_cast<int>(pic.right - pic.left), static_cast<int>(own.cx));
  const int pictureHeight = std::max(static_cast<int>(pic.bottom - pic.top), static_cast<int>(own.cy));
  SIZE text = MeasureItemText(item, DT_SINGLELINE | DT_NOPREFIX);
  // Text of 80 by 16 beside a 32 by 32 picture needs 117 by 33. A later item with a text 60 wide
  // needs 97 by 33 and changes nothing.
  int w = text.cx + pictureWidth + 5;
  int h = std::max(static_cast<int>(text.cy), pictureHeight) + 1;
  if (w <= now.cx && h <= now.cy) return;
  // One side may be smaller than the present tile; the larger value is kept so that earlier items
  // still fit.
  w = std::max(w, now.cx);
  h = std::max(h, now.cy);
  m_pControl->SetTileBounds(nullptr, w, h);
  m_pControl->SetItemSpacing(nullptr, 1, w, h);
}

RECT CJX_JXTLCView::GetPictureRect() const {
  // Modes 4 and 6 use the view's own tile layout, whose origin is the tile's middle. Other modes
  // give a size starting at 0,0.
  if (m_nViewMode == 4 || m_nViewMode == 6) return m_rcTilePicture;
  int w = 0, h = 0;
  if (m_pControl) m_pControl->GetItemPictureSize(&w, &h, 0);
  return RECT{0, 0, w, h};
}

// ---------------------------------------------------------------- check boxes and expand buttons

RECT CJX_JXTLCView::AnchorRect(const RECT& area, const RECT& image, int alignment) const {
  // The image rectangle (size and offset) moved to the anchor in the area.
  int w = image.right - image.left, h = image.bottom - image.top;
  // The image's left and top act as an offset from the anchor. In an area of 100 by 40, an image
  // from 2,1 to 18,17 with alignment 1 is anchored at 0,12 and lands at 2,13 to 18,29.
  int midY = (area.top + area.bottom) / 2;
  POINT at{area.left, area.top};
  switch (alignment) {
    case 1: at = POINT{area.left, midY - h / 2}; break;
    case 2: at = POINT{area.left, area.bottom - h}; break;
    case 3: at = POINT{area.right - w, area.top}; break;
    case 4: at = POINT{area.right - w, midY - h / 2}; break;
    case 5: at = POINT{area.right - w, area.bottom - h}; break;
    case 6: at = POINT{(area.left + area.right - w) / 2, midY - h / 2}; break;
    // Alignment 0 and unknown values stay at the top left corner.
    default: break;
  }
  return RECT{at.x + image.left, at.y + image.top, at.x + image.left + w, at.y + image.top + h};
}

void CJX_JXTLCView::SetItemCheckImages(int mode, const JXTLCImageList* images, int viewMode, int x, int y,
                                       int alignment) {
  // Check boxes need a mode, a bitmap and at least two pictures; anything less switches them off
  // and clears the sets of all view modes.
  if (mode != 0 && images && images->nCount >= 2 && images->hBitmap) {
    CheckImages c;
    c.list = *images;
    c.rect = RECT{x, y, x + images->size.cx, y + images->size.cy};
    c.alignment = alignment;
    // The first set after being off serves all nine view modes; later calls replace the set of one
    // mode only. That is why m_nCheckBoxMode is stored after this test.
    if (m_nCheckBoxMode == 0) {
      for (CheckImages& each : m_check) each = c;
    } else if (viewMode >= 0 && viewMode < 9) {
      m_check[viewMode] = c;
    }
    m_nCheckBoxMode = mode;
    return;
  }
  m_nCheckBoxMode = 0;
  for (CheckImages& each : m_check) each = CheckImages{};
}

RECT CJX_JXTLCView::GetCheckImageRect() const {
  // Keeps the index within the nine sets.
  int mode = std::clamp(m_nViewMode, 0, 8);
  return m_check[mode].rect;
}

void CJX_JXTLCView::SetExpandButtonImages(bool on, const JXTLCImageList* images) {
  if (on && images && images->nCount >= 2 && images->hBitmap) {
    m_expandImages = *images;
    m_dwViewStyle |= 0x838;
    int w = images->size.cx, h = images->size.cy;
    // The indent grows to hold the button and is not made smaller again. A picture 16 wide needs
    // at least 18 and then stands from 1 to 17.
    if (m_nIndent < w + 2) m_nIndent = w + 2;
    int left = (m_nIndent - w) / 2;
    m_rcExpandButton = RECT{left, 0, left + w, h};
  } else if (on && !images && m_expandImages.hBitmap && m_expandImages.nCount >= 2) {
    // Switching on without pictures uses the ones given earlier; if there are none, the branch
    // below switches the buttons off.
    m_dwViewStyle |= 0x838;
  } else {
    m_dwViewStyle &= ~0x838u;
  }
  if (m_pControl) m_pControl->SetIndent(m_nIndent);
  // Setting the mode again carries the changed m_dwViewStyle over to the control.
  SetViewMode(m_nViewMode);
  if (m_pControl) m_pControl->RedrawItem(0);
}

void CJX_JXTLCView::SetExpandButtonBitmap(bool on, const CJX_DIB* bitmap, const RECT* closedPart,
                                          const RECT* openedPart) {
  // Without a bitmap and both parts this only switches the buttons on or off, with the pictures
  // set before.
  if (!bitmap || !closedPart || !openedPart) {
    SetExpandButtonImages(on, nullptr);
    return;
  }
  int w = closedPart->right - closedPart->left, h = closedPart->bottom - closedPart->top;
  if (w <= 0 || h <= 0) return;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // One strip holds the closed button on the left and the opened one on the right. It is made from
  // the screen's DC, because a new memory DC would give a monochrome bitmap.
  HBITMAP strip = CreateCompatibleBitmap(screen, 2 * w, h);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, strip);
  CDC cdc;
  cdc.Attach(dc);
  bitmap->DrawStretched(&cdc, 0, 0, w, h, closedPart->left, closedPart->top, w, h, SRCCOPY);
  // The opened part is stretched to the closed part's size, since the image list has a single size
  // for both.
  bitmap->DrawStretched(&cdc, w, 0, w, h, openedPart->left, openedPart->top, openedPart->right - openedPart->left,
                        openedPart->bottom - openedPart->top, SRCCOPY);
  // Without Detach the CDC's destructor would delete the DC a second time.
  cdc.Detach();
  SelectObject(dc, old);
  DeleteDC(dc);
  // The strip belongs to the view. m_expandImages still names the old one until
  // SetExpandButtonImages puts the new list in its place.
  if (m_hExpandBitmap) DeleteObject(m_hExpandBitmap);
  m_hExpandBitmap = strip;
  JXTLCImageList list;
  list.hBitmap = strip;
  list.nCount = 2;
  list.size = SIZE{w, h};
  list.crTransparent = RGB(0, 0, 0);
  SetExpandButtonImages(on, &list);
}

// ---------------------------------------------------------------- geometry and measuring

SIZE CJX_JXTLCView::MeasureItemText(CJX_JXTLCViewItem* item, UINT format) {
  SIZE s{0, 0};
  if (!item) return s;
  std::string text = item->GetText();
  HDC dc = GetDC(GetControlWindow());
  HGDIOBJ old = m_hFont ? SelectObject(dc, m_hFont) : nullptr;
  RECT r{0, 0, 0, 0};
  // DT_CALCRECT measures without drawing. An empty text is not measured and gives 0 by 0.
  if (!text.empty()) DrawText(dc, text.c_str(), -1, &r, format | DT_CALCRECT);
  if (old) SelectObject(dc, old);
  ReleaseDC(GetControlWindow(), dc);
  s.cx = r.right - r.left;
  s.cy = r.bottom - r.top;
  return s;
}

POINT CJX_JXTLCView::GetItemOffset(int level, int pictureWidth) const {
  POINT p{level * m_nIndent, 0};
  // Level 2 with an indent of 15 starts at 30. The check image's width and m_nIconGap are added
  // when check boxes are on, then the picture's width and m_nCheckBoxGap when there is a picture.
  if (m_nCheckBoxMode) p.x += (GetCheckImageRect().right - GetCheckImageRect().left) + m_nIconGap;
  if (pictureWidth) p.x += pictureWidth + m_nCheckBoxGap;
  return p;
}

HRESULT CJX_JXTLCView::MeasureItem(JXTLMeasureRecord* record) {
  if (!record) return E_FAIL;
  CJX_JXTLCViewItem* item = ItemOf(record->item);
  if (!item) return E_FAIL;
  SIZE own{0, 0};
  item->GetIconSize(&own);
  int ancestors = 0;
  // Walks up to the top level: an item there has no ancestors and gets no indent.
  for (HJXTLITEM p = m_pControl->GetParentItem(record->item); p; p = m_pControl->GetParentItem(p)) ++ancestors;
  record->height = own.cy + 1;
  // An icon 16 by 16, two ancestors at an indent of 15 and a text 80 wide give 16 + 3 + 30 + 80 =
  // 129, with a height of 17.
  record->width = own.cx + 3 + ancestors * m_nIndent + MeasureItemText(item, DT_SINGLELINE | DT_NOPREFIX).cx;
  return S_OK;
}

HRESULT CJX_JXTLCView::DrawBackground(const JXTLDrawRecord* record) {
  if (!record || !record->hdc) return E_FAIL;
  HDC dc = record->hdc;
  const RECT& r = record->rc;
  CJX_DIB* chosen = nullptr;
  UINT hotState = 0;
  RECT hot{0, 0, 0, 0};
  // The hot area counts only when it is exactly the rectangle being drawn. State 0 then takes the
  // picture set under 4, other states the one set under 2.
  if (m_pControl && m_pControl->GetHotArea(&hotState, &hot) == 0 && EqualRect(&hot, &r))
    chosen = hotState == 0 ? m_pStateDib[2] : m_pStateDib[1];
  // Reached when nothing is hot or the hot state has no picture. The normal picture is the last
  // resort before the plain fill below.
  if (!chosen) chosen = (record->flags & JXTLDF_PRESSED) ? m_pStateDib[1] : m_pStateDib[0];
  if (!chosen) chosen = m_pStateDib[0];
  if (chosen) {
    // Saved so that the clip to this rectangle ends with the picture and does not affect what is
    // drawn into the caller's DC later.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    CDC cdc;
    cdc.Attach(dc);
    if (m_pBlit) chosen->DrawWithParams(&cdc, &r, m_pBlit);
    else chosen->Draw(&cdc, r.left, r.top);
    // The DC belongs to the caller; Detach keeps the CDC from deleting it.
    cdc.Detach();
    RestoreDC(dc, saved);
    return S_OK;
  }
  // With no picture to draw, the area is filled with the background colour and given a sunken
  // edge.
  HBRUSH b = CreateSolidBrush(m_crBkg);
  FillRect(dc, &r, b);
  DeleteObject(b);
  RECT edge = r;
  DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  return S_OK;
}
