/*
 * Extends the MFC edit control with a numeric value, skinned frames and scroll bars, a level bar
 * and a look that resembles static text until the mouse or the focus arrives. Setup goes through a
 * template: flags come first, because setting them deletes the skinned bars and may replace the
 * frame. Keys, wheel and dragging compute a new value, write its text and report the change, at
 * once or after a timer. WindowProc measures the non-client widths in WM_NCCALCSIZE, and the
 * painting code relies on them. Two flags mark text changes and messages the control causes
 * itself, so that reflected EN_CHANGE messages are not taken for typing.
 */
#include "gui/controls/edit/CJX_Edit.h"

#include "gui/controls/button/CJXTextFormat.h"
#include "gui/controls/frame/CJX_ColorFrame.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/dialogs/base/GuiDlgItems.h"
#include "gui/dialogs/templates/CJXEditTemplate.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/ui/ScrollBarControl.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CJX_Edit, CEdit)

namespace {

// Characters kept, without the terminator; SetNumberFormat counts the terminator too and so
// returns at most 20.
constexpr size_t kFormatMax = 19;

// The marker is compared exactly, so an open side must be stored as JXE_NO_BOUND itself and not as
// some very large number.
bool Bounded(float bound) { return bound != JXE_NO_BOUND; }

// "%lf" / "%f" reading: false when no number could be read.
bool ReadDouble(const std::string& text, double* out) { return std::sscanf(text.c_str(), "%lf", out) == 1; }

}  // namespace

// Works in one of two ways: it either enlarges the window around its centre until one text line
// fits, or keeps the window and centres the formatting rectangle in it. Nothing happens when the
// font cannot be measured.
void FitEditLineToBox(HWND edit, bool growWhenTooSmall) {
  if (!edit) return;
  TEXTMETRIC metrics{};
  bool measured = false;
  if (HDC dc = ::GetDC(edit)) {
    HGDIOBJ old = nullptr;
    // The measuring context does not carry the control's font by itself; without this the height
    // of the context's default font would be used.
    if (HFONT font = reinterpret_cast<HFONT>(::SendMessage(edit, WM_GETFONT, 0, 0))) old = ::SelectObject(dc, font);
    measured = ::GetTextMetrics(dc, &metrics) != 0;
    // The control's font has to leave the context before the context is given back.
    if (old) ::SelectObject(dc, old);
    ::ReleaseDC(edit, dc);
  }
  const int height = static_cast<int>(metrics.tmHeight);
  if (!measured || height <= 0) return;
  RECT client{}, line{};
  ::GetClientRect(edit, &client);
  ::SendMessage(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&line));
  const int inside = static_cast<int>(client.bottom - client.top);
  if (growWhenTooSmall) {
    const int above = std::max(0, static_cast<int>(line.top - client.top));
    // The gap above the line is reserved below it as well. A font height of 16, a gap of 2 and 14
    // pixels inside give 16 + 4 - 14 = 6 pixels to add.
    const int grow = height + 2 * above - inside;
    HWND parent = ::GetParent(edit);
    if (grow <= 0 || !parent) return;
    RECT place{};
    ::GetWindowRect(edit, &place);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&place), 2);
    // Half of the growth goes up and the rest down, so an odd pixel lands at the bottom: 5 becomes
    // 2 above and 3 below.
    place.top -= grow / 2;
    place.bottom += grow - grow / 2;
    ::SetWindowPos(edit, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return;
  }
  // A line as tall as the box or taller cannot be centred and keeps its rectangle.
  if (height >= inside) return;
  // With 24 pixels inside and a height of 16, the line runs from 4 to 20.
  line.top = client.top + (inside - height) / 2;
  line.bottom = line.top + height;
  ::SendMessage(edit, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&line));
}

// Only records the flags and takes the system colours as defaults. The colour frame and the mask
// of handled keys follow from SetFlags, which Init calls.
CJX_Edit::CJX_Edit(CJX_UniButton* button, uint32_t flags, uint32_t extendedFlags)
    : m_nFlags(flags),
      m_nExtendedFlags(extendedFlags),
      m_pButton(button),
      m_crStaticText(GetSysColor(COLOR_BTNTEXT)),
      m_crStaticBackground(GetSysColor(COLOR_BTNFACE)),
      m_blit(DefaultSkinBlitParams()),
      m_crLevelBar(GetSysColor(COLOR_BTNFACE)) {
  m_bLikeStatic = (flags & JXE_LIKE_STATIC) != 0;
}

// The font made by SetFontIndirect and the skinned scroll bars belong to this object. The button
// and the text format are not deleted here and stay with their owners.
CJX_Edit::~CJX_Edit() {
  FreeBrushes();
  DeleteScrollBars();
  if (m_hFont) DeleteObject(m_hFont);
}

// Runs in WM_DESTROY and again in the destructor; setting the handles to null makes the second run
// harmless.
void CJX_Edit::FreeBrushes() {
  if (m_hBackgroundBrush) DeleteObject(m_hBackgroundBrush);
  if (m_hStaticBrush) DeleteObject(m_hStaticBrush);
  if (m_hBitmapBrush) DeleteObject(m_hBitmapBrush);
  if (m_hBackgroundCache) DeleteObject(m_hBackgroundCache);
  m_hBackgroundBrush = m_hStaticBrush = m_hBitmapBrush = nullptr;
  m_hBackgroundCache = nullptr;
}

// Null entries let CreateSkinnedScrollBar build new bars later. Pointers handed out by
// GetSkinnedScrollBar are dangling after this.
void CJX_Edit::DeleteScrollBars() {
  for (CJX_ScrollBar*& bar : m_pScrollBar) {
    delete bar;
    bar = nullptr;
  }
}

void CJX_Edit::FrameChanged() {
  // SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE even though size and position stay, and
  // that is where changed indents and level heights take effect.
  if (HWND h = GetSafeHwnd())
    ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// ---------------------------------------------------------------- configuration

bool CJX_Edit::ApplyControlTemplate(CWnd* dialog, int id, const CJXEditTemplate* t) {
  // The order matters: the window is attached or created first, then flags, then what depends on
  // them, and the scroll bars last. A failed subclassing or creation returns false with the rest
  // of the template not applied.
  if (!dialog || !t) return false;
  const DWORD o = t->dwOptions;
  const JXEditSetup& setup = t->setup;
  if (o & JXE_OPT_SUBCLASS) {
    if (!::GetDlgItem(dialog->GetSafeHwnd(), id) || !SubclassDlgItem(static_cast<UINT>(id), dialog)) return false;
  }
  if (o & JXE_OPT_CREATE) {
    if (!Create(setup.dwStyle, setup.rcWindow, dialog, static_cast<UINT>(id))) return false;
  }
  if ((o & JXE_OPT_MOVEWINDOW) && GetSafeHwnd()) {
    const RECT& r = setup.rcWindow;
    ::SetWindowPos(GetSafeHwnd(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (o & JXE_OPT_NONCLIENTEDGE) SetNonClientEdge(t->rcNonClientEdge);
  // Init passes the flags on to SetFlags. When the template also asks for JXE_OPT_INITFLAGS, the
  // next step sets them a second time.
  if (o & JXE_OPT_INIT) Init(setup.fStep, setup.fMax, setup.fMin, t->dwFlags, nullptr, t->dwExtendedFlags);
  if (o & JXE_OPT_INITFLAGS) SetFlags(t->dwFlags, t->dwExtendedFlags);
  if (o & JXE_OPT_CUSTOMCOLORS) SetColors(t->crBackground, t->crText, t->crDialog, CLR_INVALID);
  // Has to follow the flags: SetFlags with JXE_BORDER_OWNERDRAWN installs a default frame, which
  // would replace one built from the template earlier.
  if (o & JXE_OPT_COLORFRAME) CreateColorFrame(setup.pColorFrame);
  if (o & JXE_OPT_BACKGROUND) {
    const RECT& src = t->bpBackground.rcSource;
    // A source rectangle of four zeros stands for the entire bitmap.
    bool whole = src.left == 0 && src.top == 0 && src.right == 0 && src.bottom == 0;
    SetBackground(1, t->pBackgroundDib, whole ? nullptr : &src, &t->bpBackground);
  }
  if (o & JXE_OPT_BORDERINDENT) SetBorderIndent(t->rcBorder);
  // SetActiveBorder also stores its rectangle as the border indent, so when a template sets both
  // options these indents replace the ones from the step above.
  if (o & JXE_OPT_ACTIVEBORDER)
    SetActiveBorder(setup.rcActiveIndent, setup.nActiveCornerWidth, setup.nActiveCornerHeight,
                    setup.wActiveLineWidth, setup.crActive);
  if (o & JXE_OPT_LEVELDISPLAY)
    SetLevelDisplay(setup.crLevelBar, setup.crLevelBackground, setup.wLevelAreaHeight, setup.wLevelBarHeight);
  // The text may fill the whole array without a terminator, so its length is bounded by the array
  // size before a string is made from it.
  if (o & JXE_OPT_FORMATSTRING) SetNumberFormat(std::string(setup.szFormat, ::strnlen(setup.szFormat, sizeof setup.szFormat)).c_str());
  if (o & JXE_OPT_FONTINDIRECT) SetFontIndirect(&t->lfFont);
  if (o & JXE_OPT_SET_DEFAULT_GUI_FONT) SetDefaultGuiFont();
  // The frame may come from the template or from SetFlags; without one the frame options are
  // passed over.
  if (m_pColorFrame) {
    if (o & JXE_OPT_COLORFRAME_FLAGS) m_pColorFrame->SetFrameFlags(t->dwFrameFlags);
    if (o & JXE_OPT_COLORFRAME_GRAPHICS) {
      const RECT& p = t->rcFramePlacement;
      // An empty or inverted placement means that the whole graphic is used.
      const bool whole = p.right <= p.left || p.bottom <= p.top;
      const RECT& m = t->rcFrameMargins;
      m_pColorFrame->SetFrameGraphic(t->pFrameDib, whole ? nullptr : &p, m.left, m.top, m.right, m.bottom);
    }
  }
  if ((o & JXE_OPT_SCROLLBARSIZE) && GetSafeHwnd()) GrowWindowByFrame(GetSafeHwnd(), t->sizeScrollBars.cx, t->sizeScrollBars.cy);
  if ((o & JXE_OPT_HIDESCROLLBARS) && GetSafeHwnd()) {
    const bool h = (m_nExtendedFlags & JXE_XFLG_USEJXSCROLLBARH) != 0;
    const bool v = (m_nExtendedFlags & JXE_XFLG_USEJXSCROLLBARV) != 0;
    // The numbers match SB_HORZ (0), SB_VERT (1) and SB_BOTH (3). Having both extended flags or
    // neither of them gives 3.
    const int which = (v && !h) ? 1 : (h && !v) ? 0 : 3;
    ClipWindowToClient(GetSafeHwnd(), which, &m_rcNonClientWidths);
  }
  for (int which = 0; which < 2; ++which) {
    if (!(o & (which == 0 ? JXE_OPT_JXSCROLLBARH : JXE_OPT_JXSCROLLBARV)) || !GetSafeHwnd()) continue;
    const JXEditScrollBar& part = which == 0 ? t->scrollBarH : t->scrollBarV;
    // The settings are changed on a local copy, so a template shared by several controls stays as
    // it is.
    CJXScrollBarTemplate bar;
    if (part.pTemplate) bar = *part.pTemplate;
    UINT barId = part.nControlId;
    if (o & JXE_OPT_CREATEJXSCROLLBARS) {
      // Beside the client area: below it or right of it, in the dialog's coordinates.
      RECT window, client;
      ::GetWindowRect(GetSafeHwnd(), &window);
      ::MapWindowPoints(nullptr, dialog->GetSafeHwnd(), reinterpret_cast<POINT*>(&window), 2);
      ::GetClientRect(GetSafeHwnd(), &client);
      // Uses the widths stored by the last WM_NCCALCSIZE, so the edit's borders must be final
      // before its bars are placed.
      const int left = window.left + m_rcNonClientWidths.left, top = window.top + m_rcNonClientWidths.top;
      // The platform's bar strip lies between the client area and the border,
      // which is as wide as the opposite one.
      RECT r;
      // For a window from 0 to 120 with a top border of 2 and a client height of 100, the
      // horizontal strip runs from 2 + 100 = 102 to 120 - 2 = 118, which is 16 pixels.
      if (which == 0)
        r = RECT{left, top + client.bottom, left + client.right, window.bottom - m_rcNonClientWidths.top};
      else
        r = RECT{left + client.right, top, window.right - m_rcNonClientWidths.left, top + client.bottom};
      // Without a platform bar there is no strip between client area and border, so the system's
      // bar thickness is used and the bar lies partly or wholly outside the edit.
      if (which == 0 && r.bottom <= r.top) r.bottom = r.top + GetSystemMetrics(SM_CYHSCROLL);
      if (which == 1 && r.right <= r.left) r.right = r.left + GetSystemMetrics(SM_CXVSCROLL);
      // The offsets are added edge by edge: a positive right or bottom value enlarges the bar, a
      // positive left or top value shrinks it.
      r.left += part.rcOffset.left;
      r.top += part.rcOffset.top;
      r.right += part.rcOffset.right;
      r.bottom += part.rcOffset.bottom;
      bar.rcWindow = r;
      bar.dwStyle = part.dwStyle | WS_CHILD | (which == 1 ? SBS_VERT : 0);
      // No control exists yet for a bar made here, so an option to subclass one is removed even if
      // the template carries it.
      bar.dwOptions = (bar.dwOptions & ~JXSB_OPT_SUBCLASS) | JXSB_OPT_CREATE;
      // Replaces the id from the template, which applies only when the bar already exists in the
      // dialog.
      barId = static_cast<UINT>(FindFreeControlId(dialog));
    }
    CreateSkinnedScrollBar(which, barId, part.dwStyle, bar.dwFlags, &bar);
  }
  return true;
}

// The font is only passed to the window and not kept, so the caller must hold it alive as long as
// the edit uses it. New bounds do not touch the present value; it is clamped when it is next read,
// applied or stepped.
void CJX_Edit::Init(float step, float maximum, float minimum, uint32_t flags, CFont* font, uint32_t extendedFlags) {
  SetFlags(flags, extendedFlags);
  m_fStep = step;
  m_fMax = maximum;
  m_fMin = minimum;
  if (font && GetSafeHwnd()) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), TRUE);
}

void CJX_Edit::SetFlags(uint32_t flags, uint32_t extendedFlags) {
  // JXE_XFLG_ADDFLAGS merges the normal flags only: 1 set before and 2 passed give 3. The extended
  // flags are replaced either way.
  m_nFlags = (extendedFlags & JXE_XFLG_ADDFLAGS) ? (m_nFlags | flags) : flags;
  m_nExtendedFlags = extendedFlags;
  // This and the key mask below change in one direction: a later call without the flag neither
  // ends the static look nor gives the Up and Down keys back.
  if (m_nFlags & JXE_LIKE_STATIC) m_bLikeStatic = true;
  if (m_nFlags & JXE_DONT_HANDLE_UP_DOWN) m_nHandledKeys &= ~(JXE_KEY_UP | JXE_KEY_DOWN);
  if (m_nFlags & JXE_BORDER_OWNERDRAWN) {
    // Replaces any frame made before by a default one, so a frame of one's own must be created
    // after the flags are set.
    CreateColorFrame(nullptr);
    if (HWND h = GetSafeHwnd()) {
      // With JXE_XFLG_NOBORDERRESIZE the window keeps its size and the border is taken from the
      // client area. Otherwise the window grows outward by the indents that WM_NCCALCSIZE will
      // subtract.
      if (m_nExtendedFlags & JXE_XFLG_NOBORDERRESIZE) {
        FrameChanged();
      } else {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        ::GetWindowPlacement(h, &placement);
        RECT r = placement.rcNormalPosition;
        r.left -= m_rcBorderIndent.left;
        r.top -= m_rcBorderIndent.top;
        r.right += m_rcBorderIndent.right;
        r.bottom += m_rcBorderIndent.bottom;
        ::SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      }
    }
  }
  UpdateFrameState();
  // Each call drops the bars, even when the flags stay equal, so CreateSkinnedScrollBar has to
  // come afterwards.
  DeleteScrollBars();
}

// The edit owns the frame. The returned pointer is valid until the next call, a SetFlags call with
// an owner-drawn border, or WM_DESTROY.
CJX_ColorFrame* CJX_Edit::CreateColorFrame(const CJXColorFrameTemplate* frameTemplate) {
  m_pColorFrame = std::make_unique<CJX_ColorFrame>();
  if (frameTemplate && GetParent())
    m_pColorFrame->ApplyControlTemplate(GetParent(), 0, frameTemplate);
  else
    m_pColorFrame->SetFrameFlags(JXCOLF_FLG_EDIT);
  return m_pColorFrame.get();
}

void CJX_Edit::SetBorderIndent(const RECT& indent) {
  // The old indents are already part of the window size, so only the difference may be applied
  // below.
  const RECT previous = m_rcBorderIndent;
  m_rcBorderIndent = indent;
  if (!(m_nFlags & JXE_BORDER_OWNERDRAWN)) return;
  HWND h = GetSafeHwnd();
  if (!h) return;
  if (m_nExtendedFlags & JXE_XFLG_NOBORDERRESIZE) {
    FrameChanged();
    return;
  }
  // The window grows by the change of each indent, so the client area stays.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  ::GetWindowPlacement(h, &placement);
  // For a child window the normal position is in the parent's client coordinates, as SetWindowPos
  // expects. A left indent going from 2 to 5 moves the left edge out by 3, not by 5.
  RECT r = placement.rcNormalPosition;
  r.left -= indent.left - previous.left;
  r.top -= indent.top - previous.top;
  r.right += indent.right - previous.right;
  r.bottom += indent.bottom - previous.bottom;
  ::SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The marks are drawn in the non-client area, so their indents also become the border indents to
// give them room. PaintNonClient shows them only while JXE_RUNTIME_HAS_ACTIVEFRAME is set.
void CJX_Edit::SetActiveBorder(const RECT& indents, int cornerWidth, int cornerHeight, WORD lineWidth,
                               COLORREF color) {
  m_rcActiveIndent = indents;
  m_nActiveCornerWidth = cornerWidth;
  m_nActiveCornerHeight = cornerHeight;
  m_wActiveLineWidth = lineWidth;
  m_crActive = color;
  SetBorderIndent(indents);
}

void CJX_Edit::SetLevelDisplay(COLORREF bar, COLORREF background, WORD areaHeight, WORD barHeight) {
  m_crLevelBar = bar;
  m_crLevelBackground = background;
  m_wLevelAreaHeight = areaHeight;
  m_wLevelBarHeight = barHeight;
  // The area height is taken off the bottom of the client area, so the frame has to be calculated
  // anew and not just repainted.
  FrameChanged();
}

// A range of 0 switches DrawLevelBar to the number in the text, measured between minimum and
// maximum.
void CJX_Edit::SetLevel(float range, float value) {
  m_fLevelRange = range;
  m_fLevelValue = value;
  // The bar lies outside the client area, hence RDW_FRAME; invalidating the client area alone
  // would not repaint that part.
  if (HWND h = GetSafeHwnd()) ::RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// Gives screen coordinates without the border that SetFlags and SetBorderIndent added around the
// window. The output stays untouched when there is no window.
void CJX_Edit::GetFrameRect(RECT* out) const {
  if (!out || !GetSafeHwnd()) return;
  ::GetWindowRect(GetSafeHwnd(), out);
  if ((m_nFlags & JXE_BORDER_OWNERDRAWN) && !(m_nExtendedFlags & JXE_XFLG_NOBORDERRESIZE)) {
    out->left += m_rcBorderIndent.left;
    out->top += m_rcBorderIndent.top;
    out->right -= m_rcBorderIndent.right;
    out->bottom -= m_rcBorderIndent.bottom;
  }
}

void CJX_Edit::SetRuntimeBits(uint32_t set, uint32_t clear) {
  // Clearing comes first, so a bit named in both arguments ends up set.
  m_nRuntime = (m_nRuntime & ~clear) | set;
  if (HWND h = GetSafeHwnd()) ::RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void CJX_Edit::SetDragCursors(WORD plain, WORD ctrl, WORD shift) {
  // The order plain, Ctrl, Shift is the index order that WM_SETCURSOR uses. An entry of 0xFFFF
  // leaves the cursor as it is during a drag.
  m_wDragCursors[0] = plain;
  m_wDragCursors[1] = ctrl;
  m_wDragCursors[2] = shift;
}

// ---------------------------------------------------------------- skinned scroll bars

CJX_ScrollBar* CJX_Edit::GetSkinnedScrollBar(int which) const {
  return which == 0 || which == 1 ? m_pScrollBar[which] : nullptr;
}

// Either of the two extended flags is enough to create either bar. A second call for the same
// direction reuses the object, and without a template it changes only the options once the window
// exists.
CJX_ScrollBar* CJX_Edit::CreateSkinnedScrollBar(int which, UINT id, DWORD style, DWORD flags,
                                                 const CJXScrollBarTemplate* scrollTemplate) {
  if (!(m_nExtendedFlags & (JXE_XFLG_USEJXSCROLLBARH | JXE_XFLG_USEJXSCROLLBARV))) return nullptr;
  if (which != 0 && which != 1) return nullptr;
  HWND h = GetSafeHwnd();
  CWnd* parent = h ? GetParent() : nullptr;
  if (!parent) return nullptr;
  // A reference into the array, so the new bar is stored in its place at once.
  CJX_ScrollBar*& bar = m_pScrollBar[which];
  if (!bar) bar = new CJX_ScrollBar();
  if (scrollTemplate) {
    bar->ApplyTemplate(parent, id, scrollTemplate);
  } else {
    RECT window, client;
    ::GetWindowRect(h, &window);
    ::MapWindowPoints(nullptr, parent->GetSafeHwnd(), reinterpret_cast<POINT*>(&window), 2);
    ::GetClientRect(h, &client);
    const RECT r = which == 1 ? RECT{window.left + client.right, window.top, window.right, window.top + client.bottom}
                              : RECT{window.left, window.top + client.bottom, window.left + client.right, window.bottom};
    if (!bar->GetSafeHwnd())
      bar->Create(WS_CHILD | WS_VISIBLE | (which == 1 ? SBS_VERT : 0) | style, r, parent, id);
    bar->SetOptions(flags | JXSB_FLAG_NOINTERNALUPDATE);
  }
  bar->SetOwner(this);
  // Copies the present range and position, so a bar created for a text that already scrolls starts
  // out right.
  SyncScrollBars(which);
  return bar;
}

// Copies the state of the edit's own scroll bars to the skinned ones: 0 is horizontal, 1 vertical
// and 3 both. The edit still does the scrolling; the skinned bars follow it.
void CJX_Edit::SyncScrollBars(int which) {
  if (!(m_nExtendedFlags & (JXE_XFLG_USEJXSCROLLBARH | JXE_XFLG_USEJXSCROLLBARV)) || !GetSafeHwnd()) return;
  for (int bar = 0; bar < 2; ++bar) {
    if (which != bar && which != 3) continue;
    CJX_ScrollBar* target = m_pScrollBar[bar];
    if (!target || !target->GetSafeHwnd()) continue;
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    // Fails when the edit has no scroll information for that direction; the skinned bar then keeps
    // its last state.
    if (!::GetScrollInfo(GetSafeHwnd(), bar == 0 ? SB_HORZ : SB_VERT, &si)) continue;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    target->SetScrollInfo(&si, TRUE);
  }
}

// Ctrl is tested first and so wins over Shift. With a step of 0.5 and both factors at 10, Ctrl
// gives 5 and Shift 0.05. A fine factor of 0 counts as 1 to avoid dividing by zero.
float CJX_Edit::GetCurrentStep() const {
  if (GetKeyState(VK_CONTROL) < 0) return m_fStep * static_cast<float>(m_nBigStep);
  if (GetKeyState(VK_SHIFT) < 0 && !(m_nFlags & JXE_DONT_HANDLE_SHIFT))
    return m_fStep / static_cast<float>(m_nFineStep ? m_nFineStep : 1);
  return m_fStep;
}

int CJX_Edit::SetNumberFormat(const char* format) {
  m_strFormat = format ? format : "";
  if (m_strFormat.size() > kFormatMax) m_strFormat.resize(kFormatMax);  // longer formats are cut
  return static_cast<int>(m_strFormat.size()) + 1;
}

std::string CJX_Edit::Format(double value) const {
  // With the format "%.2f" the value 3.14159 becomes "3.14". The text is cut at 127 characters.
  char buffer[128];
  // The format takes one double; an unusable one shows the value plainly.
  int n = std::snprintf(buffer, sizeof(buffer), m_strFormat.c_str(), value);
  if (n < 0) std::snprintf(buffer, sizeof(buffer), "%g", value);
  return buffer;
}

void CJX_Edit::SetFontIndirect(const LOGFONT* font) {
  if (!font) return;
  HFONT f = CreateFontIndirect(font);
  if (!f) return;
  // The window gets the new font before the old one is deleted, so it does not hold a deleted
  // handle in between.
  if (GetSafeHwnd()) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
  if (m_hFont) DeleteObject(m_hFont);
  m_hFont = f;
}

// A stock font belongs to the system and therefore is not stored in m_hFont, which the destructor
// deletes.
bool CJX_Edit::SetDefaultGuiFont() {
  HGDIOBJ f = GetStockObject(DEFAULT_GUI_FONT);
  if (!f || !GetSafeHwnd()) return false;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
  return true;
}

void CJX_Edit::SetColors(COLORREF background, COLORREF text, COLORREF staticBackground, COLORREF staticText) {
  m_crBackground = background;
  // CtlColor applies the text colour only when a background colour was given too. For the static
  // colours CLR_INVALID means "keep the present one".
  m_bCustomTextColor = background != CLR_INVALID;
  m_crText = text;
  if (staticBackground != CLR_INVALID) m_crStaticBackground = staticBackground;
  if (staticText != CLR_INVALID) m_crStaticText = staticText;
  if (GetSafeHwnd()) Invalidate(TRUE);
}

// The source rectangle must lie fully inside the bitmap; it is refused, not trimmed.
bool CJX_Edit::SetBackground(int part, const CJX_DIB* source, const RECT* rect, const JXSkinBlitParams* blit) {
  if (!source || source->IsEmpty()) return false;
  if (rect && (rect->left < 0 || rect->top < 0 || rect->right > source->GetWidth() || rect->bottom > source->GetHeight()))
    return false;
  // Stored before the part is checked, so a call for a part other than 1 still changes the drawing
  // parameters although it returns false.
  if (blit) m_blit = *blit;
  if (part != 1) return false;
  RECT whole{0, 0, source->GetWidth(), source->GetHeight()};
  if (!m_background.CreateFromRect(source, rect ? rect : &whole)) return false;
  if ((m_nFlags & JXE_BITMAPSIZE) && GetSafeHwnd())
    ::SetWindowPos(GetSafeHwnd(), nullptr, 0, 0, m_background.GetWidth(), m_background.GetHeight(),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

// The new edge replaces the system's sunken one, whose style is removed so that both do not add
// up. The frame is recalculated when a style was dropped or the edge differs. The old edge is
// returned so that a caller can put it back.
RECT CJX_Edit::SetNonClientEdge(const RECT& edge) {
  RECT previous = m_rcNonClientEdge;
  m_rcNonClientEdge = edge;
  if (HWND h = GetSafeHwnd()) {
    LONG_PTR ex = ::GetWindowLongPtr(h, GWL_EXSTYLE);
    const LONG_PTR drop = WS_EX_CLIENTEDGE | 0x00800000;
    if (ex & drop) {
      ::SetWindowLongPtr(h, GWL_EXSTYLE, ex & ~drop);
      ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    } else if (!EqualRect(&previous, &edge)) {
      ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
  }
  return previous;
}

void CJX_Edit::UpdateFrameState() {
  if (!m_bLikeStatic) return;
  bool show = (m_nRuntime & JXE_RUNTIME_MOUSE_ON_EDIT) || m_nActive;
  bool shown = (m_nRuntime & JXE_RUNTIME_HAS_EDITFRAME) != 0;
  // Mouse moves and focus changes call this often; without the early return each of them would
  // recalculate and repaint the frame.
  if (show == shown) return;
  if (show) m_nRuntime |= JXE_RUNTIME_HAS_EDITFRAME;
  else m_nRuntime &= ~JXE_RUNTIME_HAS_EDITFRAME;
  if (HWND h = GetSafeHwnd()) {
    ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ::InvalidateRect(h, nullptr, TRUE);
  }
}

// ---------------------------------------------------------------- values and texts

double CJX_Edit::ClampValue(double value) const {
  // An open side is skipped. With bounds 0 and 10, -1 becomes 0 and 12 becomes 10.
  if (Bounded(m_fMin) && value < m_fMin) value = m_fMin;
  if (Bounded(m_fMax) && value > m_fMax) value = m_fMax;
  return value;
}

void CJX_Edit::SetText(const char* text) {
  if (!GetSafeHwnd()) return;
  std::string shown = text ? text : "";
  if (m_pTextFormat) m_pTextFormat->FormatText(shown);  // a text the format does not take stays as it is
  // SetWindowText makes the edit send EN_CHANGE before it returns. OnChildNotify swallows it while
  // this flag is set, so changes made by the program are not reported as typing.
  m_bSettingText = true;
  SetWindowText(shown.c_str());
  m_bSettingText = false;
}

namespace {

std::string WindowTextOf(HWND h) {
  if (!h) return {};
  int len = ::GetWindowTextLength(h);
  // GetWindowText also writes a terminator, so the buffer has one character more than the text and
  // is cut back afterwards.
  std::string text(static_cast<size_t>(len) + 1, '\0');
  ::GetWindowText(h, text.data(), len + 1);
  text.resize(static_cast<size_t>(len));
  return text;
}

}  // namespace

bool CJX_Edit::GetTextString(std::string* text) const {
  std::string raw = WindowTextOf(GetSafeHwnd());
  bool converted = false;
  if (m_pTextFormat) {
    // Parsing works on a copy: when it fails, the caller gets the window text unchanged and false
    // as the result.
    std::string value = raw;
    converted = m_pTextFormat->ParseText(value);
    if (converted) raw = value;
  }
  if (text) *text = raw;
  return converted;
}

std::string CJX_Edit::GetTextString() const {
  std::string text;
  GetTextString(&text);
  return text;
}

int CJX_Edit::GetTextBuffer(char* buffer, int size) const {
  // The result counts the text in the window, whatever the buffer size, while the buffer receives
  // the parsed text; with a text format the two lengths can differ. A size of 4 and the text
  // "12.50" copy "12.".
  const int length = GetSafeHwnd() ? ::GetWindowTextLength(GetSafeHwnd()) : 0;
  if (buffer && size > 0) {
    const std::string text = GetTextString();
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return length;
}

CJXTextFormat* CJX_Edit::SetTextFormat(CJXTextFormat* format) {
  // The format is not owned: it must outlive its use here, and the caller decides what happens to
  // the previous one. Text already shown is not formatted again.
  CJXTextFormat* previous = m_pTextFormat;
  m_pTextFormat = format;
  return previous;
}

// Shows a value either as a formatted number or as a text that stands for it, such as "Off" for 0.
// While an edit with the static look is active the number is shown instead, so that it can be
// edited.
void CJX_Edit::SetValueEx(double value, const char* text, bool notify) {
  std::string shown;
  if ((m_bLikeStatic && m_nActive) || !text) {
    shown = Format(value);
  } else {
    // Remembered so that GetNumericValue and ApplyTextValue recognise the text and keep the stored
    // value, where reading "Off" as a number would fail.
    m_strLastExplicit = text;
    shown = text;
  }
  if (GetSafeHwnd()) SetText(shown.c_str());
  // A new text for an unchanged value is shown but not reported.
  if (value != m_dValue) {
    m_dValue = value;
    if (notify) NotifyChange();
  }
}

void CJX_Edit::SetValue(float value, int, int) { SetValueEx(value, nullptr, false); }

// Reads the text without storing or rewriting anything. An explicit text yields the stored value,
// and an unreadable one falls back to it. With a maximum of 10, "12" returns 10 while the window
// still shows "12".
double CJX_Edit::GetNumericValue() {
  std::string text = GetTextString();
  if (!m_strLastExplicit.empty() && m_strLastExplicit == text) return static_cast<float>(m_dValue);
  float f = 0.0f;
  double v = std::sscanf(text.c_str(), "%f", &f) == 1 ? f : m_dValue;
  return static_cast<float>(ClampValue(v));
}

// Takes the typed text over as the value. With a maximum of 10, "12" is stored as 10 and
// rewritten; text that holds no number is replaced by the last value.
void CJX_Edit::ApplyTextValue() {
  std::string text = GetTextString();
  if (text == m_strLastExplicit) return;
  double v = m_dValue;
  bool read = ReadDouble(text, &v);
  double clamped = ClampValue(v);
  bool rewrite = !read || clamped != v;
  if (clamped != m_dValue) {
    m_dValue = clamped;
    // A new value is normally shown in the number format at once. JXE_HIGH_PRECISION leaves the
    // typed digits alone, as rewriting could round them away.
    if (!(m_nFlags & JXE_HIGH_PRECISION)) rewrite = true;
  }
  if (rewrite) SetText(Format(m_dValue).c_str());
}

std::string CJX_Edit::StepUp(const std::string& text, int mode) {
  // Text without a number counts as 0. With step 1 and maximum 10, "9.5" gives 10.5 and then 10.
  // The new value is stored here, so callers just set the returned text and notify.
  double v = ClampValue(std::atof(text.c_str()));
  // A single step follows Ctrl and Shift through GetCurrentStep, a big step ignores them, and any
  // other mode resets the value to 0.
  if (mode & JXE_STEP_SINGLE) v += GetCurrentStep();
  else if (mode & JXE_STEP_BIG) v += static_cast<double>(m_fStep) * m_nBigStep;
  else v = 0.0;
  if (Bounded(m_fMax) && v > m_fMax) v = m_fMax;
  m_dValue = v;
  return Format(v);
}

std::string CJX_Edit::StepDown(const std::string& text, int mode) {
  // Mirrors StepUp with the lower bound: with step 1 and minimum 0, "0.5" gives -0.5 and then 0.
  double v = ClampValue(std::atof(text.c_str()));
  if (mode & JXE_STEP_SINGLE) v -= GetCurrentStep();
  else if (mode & JXE_STEP_BIG) v -= static_cast<double>(m_fStep) * m_nBigStep;
  else v = 0.0;
  if (Bounded(m_fMin) && v < m_fMin) v = m_fMin;
  m_dValue = v;
  return Format(v);
}

// ---------------------------------------------------------------- notifications

void CJX_Edit::NotifyChange() {
  // Each change restarts the timer, so a quick series of steps ends in one report after the last
  // of them, sent from WM_TIMER.
  if ((m_nFlags & JXE_USE_TIMER_FOR_UPDATES) && GetSafeHwnd()) {
    if (m_nUpdateTimer) ::KillTimer(GetSafeHwnd(), m_nUpdateTimer);
    m_nUpdateTimer = ::SetTimer(GetSafeHwnd(), JXE_UPDATE_TIMER_ID, JXE_UPDATE_TIMER_MS, nullptr);
    return;
  }
  FireValueChanged();
}

void CJX_Edit::FireValueChanged() {
  // Linked controls hear first, then the listeners, then the parent window.
  NotifyLinked(this, 0, 0);
  CJX_Sender sender = Sender();
  FireEditChanged(&sender);
  // Read after the listeners ran, because one of them may have destroyed the window.
  HWND h = GetSafeHwnd();
  if (!h || (m_nFlags & JXE_DISABLE_MESSAGES)) return;
  HWND parent = ::GetParent(h);
  if (!parent) return;
  int id = ::GetDlgCtrlID(h);
  m_bSendingChange = true;  // the parent hands it back reflected: not a second change
  ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(h));
  // The parent may destroy the edit while it handles EN_CHANGE, hence the check before the second
  // message.
  if ((m_nFlags & JXE_SEND_KILLFOCUS_ON_CHANGE) && ::IsWindow(h))
    ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(h));
  m_bSendingChange = false;
}

void CJX_Edit::FireValueCommitted() {
  CJX_Sender sender = Sender();
  FireEditValueCommitted(&sender);
}

// ---------------------------------------------------------------- keys

bool CJX_Edit::HandleKey(UINT vk) {
  // True means the key is used up; false lets the edit control process it as usual. A key whose
  // bit is missing in m_nHandledKeys is left alone.
  const bool numeric = (m_nFlags & JXE_FLOAT_EDIT) != 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  auto bit = [&](uint32_t key) { return (m_nHandledKeys & key) != 0; };
  switch (vk) {
    case VK_RETURN:
    case VK_ESCAPE: {
      bool enter = vk == VK_RETURN;
      if (!bit(enter ? JXE_KEY_ENTER : JXE_KEY_ESCAPE)) return false;
      // Comes before any report, so listeners that ask for the value get the checked one.
      if (numeric) ApplyTextValue();
      m_nChangeReason = enter ? JXE_REASON_ENTER : JXE_REASON_ESCAPE;
      m_nFlags |= enter ? JXE_ENTER_PRESSED : JXE_ESCAPE_PRESSED;
      // Without this flag the text has been applied and the key recorded, but the key goes on to
      // the control unreported.
      if (!(m_nFlags & JXE_NOTIFY_ENTER)) return false;
      if (m_nUpdateTimer) {
        ::KillTimer(GetSafeHwnd(), m_nUpdateTimer);
        m_nUpdateTimer = 0;
      }
      // Moving the focus runs the WM_KILLFOCUS case first, so its reports come before the one
      // below.
      if (m_nFlags & JXE_LOSE_FOCUS_ON_ENTER) ::SetFocus(::GetParent(GetSafeHwnd()));
      NotifyChange();
      return true;
    }
    case VK_PRIOR:
    case VK_NEXT:
      if (!bit(vk == VK_PRIOR ? JXE_KEY_PRIOR : JXE_KEY_NEXT) || !numeric) return false;
      SetText((vk == VK_PRIOR ? StepUp(GetTextString(), JXE_STEP_BIG) : StepDown(GetTextString(), JXE_STEP_BIG)).c_str());
      m_nChangeReason = JXE_REASON_PAGE;
      NotifyChange();
      return true;
    case VK_HOME:
    case VK_END: {
      if (!bit(vk == VK_HOME ? JXE_KEY_HOME : JXE_KEY_END) || !numeric || !ctrl) return false;
      // Ctrl+Home goes to the maximum and Ctrl+End to the minimum. Without Ctrl the keys keep
      // their caret movement, and an open side has no value to jump to.
      float bound = vk == VK_HOME ? m_fMax : m_fMin;
      if (!Bounded(bound)) return false;
      SetText(Format(bound).c_str());
      m_nChangeReason = JXE_REASON_PAGE;
      NotifyChange();
      return true;
    }
    case VK_UP:
    case VK_DOWN:
      if (!bit(vk == VK_UP ? JXE_KEY_UP : JXE_KEY_DOWN) || !numeric) return false;
      SetText((vk == VK_UP ? StepUp(GetTextString(), JXE_STEP_SINGLE) : StepDown(GetTextString(), JXE_STEP_SINGLE)).c_str());
      // The step has already been made; the flag only withholds the report and lets the key
      // continue to the control.
      if (m_nFlags & JXE_NO_NOTIFY_UP_DOWN) return false;
      m_nChangeReason = vk == VK_UP ? JXE_REASON_UP : JXE_REASON_DOWN;
      NotifyChange();
      return true;
    default:
      return false;
  }
}

BOOL CJX_Edit::PreTranslateMessage(MSG* msg) {
  const uint32_t keyFlags = JXE_FLOAT_EDIT | JXE_STANDARD_EDIT | JXE_NOTIFY_ENTER;
  if (msg && msg->hwnd == GetSafeHwnd() && (m_nFlags & keyFlags)) {
    if (msg->message == WM_KEYDOWN) {
      m_nChangeReason = JXE_REASON_KEY;
      if (HandleKey(static_cast<UINT>(msg->wParam))) return TRUE;
      // Without this mark the same key press would go through HandleKey a second time when
      // WM_KEYDOWN is dispatched.
      m_nKeyPreHandled = static_cast<UINT>(msg->wParam);  // the window procedure passes it on as it is
    } else if (msg->message == WM_CHAR && msg->wParam != '\r' && msg->wParam != '\t') {
      m_nChangeReason = JXE_REASON_KEY;
      // In the C locale the number readers accept only a point as decimal sign, so a comma is
      // turned into one while typing.
      if ((m_nFlags & JXE_FLOAT_EDIT) && msg->wParam == ',') msg->wParam = '.';
    }
  }
  return CEdit::PreTranslateMessage(msg);
}

// ---------------------------------------------------------------- messages

LRESULT CJX_Edit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool numeric = (m_nFlags & JXE_FLOAT_EDIT) != 0;
  const uint32_t keyFlags = JXE_FLOAT_EDIT | JXE_STANDARD_EDIT | JXE_NOTIFY_ENTER;
  HWND h = GetSafeHwnd();
  switch (message) {
    case WM_KEYDOWN:
      // The mark counts for one key press and is cleared even if another key arrives; that other
      // key is then handled normally.
      if (m_nKeyPreHandled) {
        bool same = m_nKeyPreHandled == wParam;
        m_nKeyPreHandled = 0;
        if (same) break;
      }
      // Reached for keys that did not pass through PreTranslateMessage, such as those sent
      // straight to the window.
      if (m_nFlags & keyFlags) {
        m_nChangeReason = JXE_REASON_KEY;
        if (HandleKey(static_cast<UINT>(wParam))) return 0;
      }
      break;
    case WM_CHAR:
      if ((m_nFlags & keyFlags) && wParam != '\r' && wParam != '\t') {
        m_nChangeReason = JXE_REASON_KEY;
        if (numeric && wParam == ',') wParam = '.';
      }
      if (wParam == '\b' && (m_nExtendedFlags & JXE_XFLG_FIXSMEAREDCHARS)) ::InvalidateRect(h, nullptr, TRUE);
      // A temporary edit ends with Enter; its window is gone after this, so the message must not
      // reach the base class.
      if ((wParam == '\r' || wParam == '\n') && (m_nFlags & JXE_FLG_TEMPEDIT)) {
        DestroyWindow();
        return 0;
      }
      // A single-line edit would answer this character with a beep.
      if (wParam == '\r' && (m_nFlags & keyFlags)) return 0;  // handled as a key already
      break;
    case WM_LBUTTONDOWN: {
      // The default handling goes first, so that caret and focus are in place before a drag
      // begins.
      LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      if (::GetWindowLongPtr(h, GWL_STYLE) & ES_READONLY) return r;
      if (!(m_nExtendedFlags & JXE_XFLG_SELECTALLONFOCUS) && ::GetCapture() != h) ::SetCapture(h);
      m_bDragging = true;
      m_nActive = 1;
      m_nChangeReason = 0;
      m_ptDragStart = m_ptDragCurrent = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      // Lets the mouse select text until the drag changes the value for the first time.
      m_nRuntime |= JXE_RUNTIME_MOUSE_SELECT;
      m_strDragStart = GetTextString();
      // An explicit text cannot serve as the base of a drag, so the stored value is written out:
      // "Off" for 0 becomes "0.000000".
      if (numeric && m_strDragStart == m_strLastExplicit) {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%f", m_dValue);
        m_strDragStart = buffer;
      }
      return r;
    }
    case WM_MOUSEMOVE: {
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      // Capturing the mouse on entry is what lets the edit notice the pointer leaving, as moves
      // outside the window are then delivered too. While the edit is active its frame stays.
      if (m_bLikeStatic && !m_bDragging) {
        RECT client;
        ::GetClientRect(h, &client);
        bool over = PtInRect(&client, p) != FALSE;
        if (over && !(m_nRuntime & JXE_RUNTIME_MOUSE_ON_EDIT)) {
          ::SetCapture(h);
          m_nRuntime |= JXE_RUNTIME_MOUSE_ON_EDIT;
          UpdateFrameState();
        } else if (!over && (m_nRuntime & JXE_RUNTIME_MOUSE_ON_EDIT) && !m_nActive) {
          m_nRuntime &= ~JXE_RUNTIME_MOUSE_ON_EDIT;
          if (::GetCapture() == h) ::ReleaseCapture();
          UpdateFrameState();
        }
      }
      if (m_bDragging && m_nActive) {
        m_ptDragCurrent = p;
        if (numeric) {
          double base = m_dValue;
          if (!ReadDouble(m_strDragStart, &base)) base = m_dValue;
          base = ClampValue(base);
          int steps = (m_ptDragStart.y - p.y) / 10;  // whole 10-pixel steps, toward zero
          // Counted from the value at the start of the drag, so moving back restores it. From y
          // 100 to 75 gives 2 steps up: base 3 and step 0.5 make 4.
          double v = ClampValue(base + static_cast<double>(GetCurrentStep()) * steps);
          m_dValue = v;
          std::string text = Format(v);
          // Moves that do not change the shown text cause no report.
          if (text != GetTextString()) {
            m_nRuntime &= ~JXE_RUNTIME_MOUSE_SELECT;
            SetText(text.c_str());
            m_nChangeReason = JXE_REASON_DRAG;
            NotifyChange();
          }
          if (!(m_nRuntime & JXE_RUNTIME_MOUSE_SELECT)) return 0;  // dragging does not select text
        }
      }
      break;
    }
    case WM_LBUTTONUP: {
      LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      m_nChangeReason = 0;
      if (m_bDragging) {
        // The capture stays while the pointer is over an edit with the static look, because the
        // hover check depends on it.
        if (!(m_nExtendedFlags & JXE_XFLG_SELECTALLONFOCUS) &&
            !(m_bLikeStatic && (m_nRuntime & JXE_RUNTIME_MOUSE_ON_EDIT)) && ::GetCapture() == h)
          ::ReleaseCapture();
        m_bDragging = false;
        if (::GetFocus() != h) m_nActive = 0;
      }
      if (m_nFlags & JXE_NOTIFY_LBUTTONUP) {
        m_nChangeReason = JXE_REASON_LBUTTONUP;
        NotifyChange();
      }
      return r;
    }
    case WM_MOUSEWHEEL:
    case JXE_MSG_FORWARDED_WHEEL: {
      if (!numeric) {
        if (message == JXE_MSG_FORWARDED_WHEEL) return 0;
        break;
      }
      // Forwarded wheel messages can reach an edit without the focus. They carry the distance in
      // the low word of wParam, WM_MOUSEWHEEL in the high word.
      if (message == JXE_MSG_FORWARDED_WHEEL && !m_nActive) ::SetFocus(h);
      int delta = static_cast<short>(HIWORD(wParam));
      if (message == JXE_MSG_FORWARDED_WHEEL) delta = static_cast<short>(LOWORD(wParam));
      std::string text = GetTextString();
      // One step per message however large the distance is.
      std::string stepped = delta > 0 ? StepUp(text, JXE_STEP_SINGLE) : StepDown(text, JXE_STEP_SINGLE);
      m_nChangeReason = JXE_REASON_WHEEL;
      SetText(stepped.c_str());
      NotifyChange();
      return 1;
    }
    case WM_SETFOCUS: {
      LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      // Listeners hear of the focus before the edit is marked active and before its text is
      // checked and selected.
      CJX_Sender sender = Sender();
      FireEditSetFocus(&sender);
      m_nActive = 1;
      m_nRuntime |= JXE_RUNTIME_MOUSE_ON_EDIT;
      UpdateFrameState();
      if (numeric) {
        ApplyTextValue();
        SetSel(0, -1);
        FireValueCommitted();
        NotifyChange();
      }
      if (m_nExtendedFlags & JXE_XFLG_SELECTALLONFOCUS) SetSel(0, -1);
      return r;
    }
    case WM_KILLFOCUS: {
      m_nActive = 0;
      m_nRuntime &= ~JXE_RUNTIME_MOUSE_ON_EDIT;
      UpdateFrameState();
      if (numeric) {
        ApplyTextValue();
        SetSel(0, 0);
      }
      // A temporary edit applies its text but leaves out the commit and change reports, then
      // destroys itself after the base class has seen the focus go.
      if (m_nFlags & JXE_FLG_TEMPEDIT) {
        LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        DestroyWindow();
        return r;
      }
      if (numeric) {
        FireValueCommitted();
        NotifyChange();
      }
      CJX_Sender sender = Sender();
      FireEditKillFocus(&sender);
      break;
    }
    case WM_CAPTURECHANGED:
      // With the capture gone the pointer's leaving would go unnoticed, so the hover state ends
      // here.
      if (m_bLikeStatic && reinterpret_cast<HWND>(lParam) != h) {
        m_nRuntime &= ~JXE_RUNTIME_MOUSE_ON_EDIT;
        ::InvalidateRect(h, nullptr, FALSE);
        UpdateFrameState();
      }
      break;
    case WM_TIMER:
      if (wParam == JXE_UPDATE_TIMER_ID && numeric) {
        ::KillTimer(h, wParam);
        m_nUpdateTimer = 0;
        FireValueChanged();
        return 0;
      }
      break;
    case WM_ENABLE: {
      CJX_Sender sender = Sender();
      FireEditEnable(&sender, wParam != 0);
      break;
    }
    case WM_SETTEXT: {
      // Declared outside the condition because lParam may point into it until the base class has
      // copied the text.
      std::string formatted;
      if (numeric && (m_nExtendedFlags & JXE_XFLG_FORMATSETTEXT) && lParam) {
        std::string in(reinterpret_cast<const char*>(lParam));
        if (in.size() > 511) in.resize(511);
        float f = 0.0f;
        // Text that starts with a number is reformatted, so "2.345" with "%.1f" becomes "2.3";
        // other text passes unchanged.
        if (std::sscanf(in.c_str(), "%f", &f) == 1) {
          formatted = Format(f);
          lParam = reinterpret_cast<LPARAM>(formatted.c_str());
        }
      }
      LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      if (numeric) FireValueCommitted();
      // A new text can change the scroll range in both directions.
      SyncScrollBars(3);
      return r;
    }
    case WM_ERASEBKGND: {
      LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      if ((m_nFlags & JXE_ERASE_BKGND) && m_crBackground != CLR_INVALID) {
        RECT client;
        ::GetClientRect(h, &client);
        HBRUSH b = CreateSolidBrush(m_crBackground);
        FillRect(reinterpret_cast<HDC>(wParam), &client, b);
        DeleteObject(b);
      }
      return r;
    }
    case WM_NCCALCSIZE: {
      RECT proposed{0, 0, 0, 0};
      // Valid for both forms of the message, since NCCALCSIZE_PARAMS begins with the same
      // rectangle.
      auto* rc = reinterpret_cast<RECT*>(lParam);
      if (rc) {
        proposed = *rc;
        // The edge comes off before the base class places its own borders and scroll bars, the
        // indents below come off afterwards. An edge of 1 and an indent of 2 with no system border
        // make a left width of 3.
        rc->left += m_rcNonClientEdge.left;
        rc->top += m_rcNonClientEdge.top;
        rc->right -= m_rcNonClientEdge.right;
        rc->bottom -= m_rcNonClientEdge.bottom;
      }
      LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      if (rc) {
        if (m_nFlags & JXE_BORDER_OWNERDRAWN) {
          rc->left += m_rcBorderIndent.left;
          rc->top += m_rcBorderIndent.top;
          rc->right -= m_rcBorderIndent.right;
          rc->bottom -= m_rcBorderIndent.bottom;
          if (m_nFlags & JXE_LEVELDISPLAY) rc->bottom -= m_wLevelAreaHeight;
          // A window smaller than its borders gets an empty client area instead of an inverted
          // one.
          if (rc->bottom < rc->top) rc->bottom = rc->top;
          if (rc->right < rc->left) rc->right = rc->left;
        }
        // Measured from the proposed rectangle, so edge, system borders, scroll bars, indents and
        // level area are all included.
        m_rcNonClientWidths = RECT{rc->left - proposed.left, rc->top - proposed.top, proposed.right - rc->right,
                                   proposed.bottom - rc->bottom};
      }
      return r;
    }
    case WM_DESTROY: {
      // The timer needs a living window to be stopped, so this precedes the base class; the
      // listeners are told after it.
      if (m_nUpdateTimer) ::KillTimer(h, m_nUpdateTimer);
      m_nUpdateTimer = 0;
      LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      CJX_Sender sender = Sender();
      FireEditDestroy(&sender);
      m_pColorFrame.reset();
      FreeBrushes();
      return r;
    }
    case WM_NCPAINT:
      // The edit paints its own border for an owner-drawn one, or when a background bitmap has
      // some non-client area to cover. Returning 0 keeps the default frame from being drawn over
      // it.
      if ((m_nFlags & JXE_BORDER_OWNERDRAWN) ||
          ((!m_bLikeStatic || (m_nRuntime & JXE_RUNTIME_HAS_EDITFRAME)) && !m_background.IsEmpty() &&
           (m_rcNonClientWidths.left || m_rcNonClientWidths.top || m_rcNonClientWidths.right ||
            m_rcNonClientWidths.bottom))) {
        PaintNonClient();
        return 0;
      }
      break;
    case WM_PAINT:
      if (m_nFlags & JXE_LEVELDISPLAY) {
        // The level bar lies outside the client area, which a normal paint context does not reach.
        HDC dc = ::GetWindowDC(h);
        DrawLevelBar(dc);
        ::ReleaseDC(h, dc);
      }
      break;
    case WM_SETCURSOR:
      if (m_bDragging && numeric) {
        int which = 0;
        if (GetKeyState(VK_CONTROL) < 0)
          which = 1;
        else if (GetKeyState(VK_SHIFT) < 0 && !(m_nFlags & JXE_DONT_HANDLE_SHIFT))
          which = 2;
        if (m_wDragCursors[which] != 0xFFFF)
          if (HCURSOR cursor = ::LoadCursor(nullptr, MAKEINTRESOURCE(m_wDragCursors[which]))) ::SetCursor(cursor);
        // Ends the handling, so that the edit's text cursor does not replace the drag cursor.
        return 1;
      }
      break;
    case WM_SIZE:
      // The background cache has the client's size.
      if (m_hBitmapBrush) DeleteObject(m_hBitmapBrush);
      // CtlColor builds both anew in the new size at the next painting.
      if (m_hBackgroundCache) DeleteObject(m_hBackgroundCache);
      m_hBitmapBrush = nullptr;
      m_hBackgroundCache = nullptr;
      break;
    default:
      break;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

HBRUSH CJX_Edit::CtlColor(HDC dc) {
  if (m_bCustomTextColor && m_crText != CLR_INVALID) ::SetTextColor(dc, m_crText);
  const bool readOnly = (::GetWindowLongPtr(GetSafeHwnd(), GWL_STYLE) & ES_READONLY) != 0;
  // The static colours also apply to a focused edit that is read-only.
  if (m_bLikeStatic && (!m_nActive || readOnly)) {
    if (m_crStaticText != CLR_INVALID) ::SetTextColor(dc, m_crStaticText);
    if (m_crStaticBackground != CLR_INVALID) {
      ::SetBkColor(dc, m_crStaticBackground);
      // The colour may have changed since the last call, so this brush is made again each time.
      if (m_hStaticBrush) DeleteObject(m_hStaticBrush);
      // A hatch in the background colour over that colour: a plain fill.
      m_hStaticBrush = CreateHatchBrush(HS_CROSS, m_crStaticBackground);
      return m_hStaticBrush;
    }
  }
  if (m_crBackground != CLR_INVALID) {
    ::SetBkColor(dc, m_crBackground);
    if (!m_hBackgroundBrush) m_hBackgroundBrush = CreateHatchBrush(HS_CROSS, m_crBackground);
  }
  // May be null when no background colour is set; OnChildNotify then leaves the colouring to the
  // parent.
  if (m_background.IsEmpty()) return m_hBackgroundBrush;
  if (!m_hBackgroundBrush || (m_nExtendedFlags & JXE_XFLG_FIXSMEAREDCHARS)) ::SetBkMode(dc, TRANSPARENT);
  return BackgroundBrush();
}

// A pattern brush of the background's client part, made once per size.
HBRUSH CJX_Edit::BackgroundBrush() {
  if (m_hBitmapBrush) return m_hBitmapBrush;
  HWND h = GetSafeHwnd();
  RECT client;
  ::GetClientRect(h, &client);
  // No bitmap can be made for an empty client area, and nothing is cached, so a later call tries
  // again.
  if (client.right <= 0 || client.bottom <= 0) return m_hBackgroundBrush;
  HDC screen = ::GetDC(h);
  HDC mem = ::CreateCompatibleDC(screen);
  m_hBackgroundCache = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
  HGDIOBJ old = ::SelectObject(mem, m_hBackgroundCache);
  // For a window of 100 by 30 with left and top widths of 3, the target runs from (-3, -3) to (97,
  // 27), which keeps the client's part aligned with the frame painted by PaintNonClient.
  RECT window;
  ::GetWindowRect(h, &window);
  // The whole background, shifted so that its client part lands at the origin.
  RECT target{-m_rcNonClientWidths.left, -m_rcNonClientWidths.top,
              window.right - window.left - m_rcNonClientWidths.left, window.bottom - window.top - m_rcNonClientWidths.top};
  CDC cdc;
  cdc.Attach(mem);
  m_background.DrawWithParams(&cdc, &target, &m_blit);
  // Otherwise the CDC would delete the context in its destructor, although it is still used and
  // deleted by hand below.
  cdc.Detach();
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  ::ReleaseDC(h, screen);
  m_hBitmapBrush = ::CreatePatternBrush(m_hBackgroundCache);
  return m_hBitmapBrush;
}

void CJX_Edit::DrawLevelBar(HDC dc) {
  HWND h = GetSafeHwnd();
  if (!dc || !h) return;
  RECT window;
  ::GetWindowRect(h, &window);
  const int width = window.right - window.left, height = window.bottom - window.top;
  // Window coordinates, starting right below the client area: a height of 40, a bottom width of 8
  // and an area height of 5 give 32 to 37.
  RECT area{m_rcNonClientWidths.left, height - m_rcNonClientWidths.bottom, width - m_rcNonClientWidths.right,
            height - m_rcNonClientWidths.bottom + m_wLevelAreaHeight};
  const int areaWidth = std::max(0, static_cast<int>(area.right - area.left));
  double numerator, denominator;
  // With an area 200 wide, a level of 0.25 in a range of 1 fills 50 pixels. Without a range, the
  // text "5" between 0 and 10 fills 100.
  if (m_fLevelRange != 0.0f) {
    numerator = m_fLevelValue;
    denominator = m_fLevelRange;
  } else {
    float text = 0.0f;
    std::sscanf(GetTextString().c_str(), "%f", &text);
    numerator = static_cast<double>(text) - m_fMin;
    denominator = static_cast<double>(m_fMax) - m_fMin;
  }
  int bar = 0;
  // Equal bounds would divide by zero; the bar stays empty instead.
  if (denominator != 0.0) {
    const double product = std::trunc(areaWidth * numerator);
    bar = static_cast<int>(std::trunc(product / denominator));
  }
  // Levels outside the range show as an empty or a full bar.
  bar = std::clamp(bar, 0, areaWidth);
  HBRUSH back = ::CreateSolidBrush(m_crLevelBackground);
  ::FillRect(dc, &area, back);
  ::DeleteObject(back);
  RECT filled{area.left, area.top, area.left + bar, area.top + m_wLevelBarHeight};
  HBRUSH fill = ::CreateSolidBrush(m_crLevelBar);
  ::FillRect(dc, &filled, fill);
  ::DeleteObject(fill);
}

void CJX_Edit::PaintNonClient() {
  HWND h = GetSafeHwnd();
  HDC dc = ::GetWindowDC(h);
  if (!dc) return;
  RECT window;
  ::GetWindowRect(h, &window);
  const int width = window.right - window.left, height = window.bottom - window.top;
  CDC cdc;
  cdc.Attach(dc);
  if (m_nFlags & JXE_BORDER_OWNERDRAWN) {
    if ((m_nRuntime & JXE_RUNTIME_HAS_EDITFRAME) && m_pColorFrame) {
      RECT frame{m_rcNonClientWidths.left, m_rcNonClientWidths.top, width - m_rcNonClientWidths.right,
                 height - m_rcNonClientWidths.bottom};
      // The level area was cut from the client area, so its height is added back to let the frame
      // enclose both.
      if (m_nFlags & JXE_LEVELDISPLAY) frame.bottom += m_wLevelAreaHeight;
      m_pColorFrame->DrawFrame(&cdc, frame, static_cast<DWORD>(::GetWindowLongPtr(h, GWL_EXSTYLE)), true);
    }
    if ((m_nRuntime & JXE_RUNTIME_HAS_ACTIVEFRAME) && m_pColorFrame)
      CJX_ColorFrame::DrawCornerMarks(&cdc, RECT{0, 0, width, height}, m_wActiveLineWidth, m_nActiveCornerWidth,
                                      m_nActiveCornerHeight, m_crActive);
    if (m_nFlags & JXE_LEVELDISPLAY) DrawLevelBar(dc);
  } else {
    // The background over the frame, leaving the client area out.
    RECT whole{0, 0, width, height};
    // The clip region spares the client area, whose text would otherwise be painted over.
    HRGN clip = ::CreateRectRgn(0, 0, width, height);
    HRGN inner = ::CreateRectRgn(m_rcNonClientWidths.left, m_rcNonClientWidths.top, width - m_rcNonClientWidths.right,
                                 height - m_rcNonClientWidths.bottom);
    ::CombineRgn(clip, clip, inner, RGN_DIFF);
    ::SelectClipRgn(dc, clip);
    m_background.DrawWithParams(&cdc, &whole, &m_blit);
    ::SelectClipRgn(dc, nullptr);
    ::DeleteObject(inner);
    ::DeleteObject(clip);
  }
  // The context came from GetWindowDC and must be released, not deleted by the CDC.
  cdc.Detach();
  ::ReleaseDC(h, dc);
}

BOOL CJX_Edit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
    HBRUSH brush = CtlColor(reinterpret_cast<HDC>(wParam));
    // FALSE hands the message on to the parent for its own colours.
    if (!brush) return FALSE;
    if (result) *result = reinterpret_cast<LRESULT>(brush);
    return TRUE;
  }
  if (message == WM_COMMAND && (HIWORD(wParam) == EN_UPDATE || HIWORD(wParam) == EN_HSCROLL ||
                                HIWORD(wParam) == EN_VSCROLL)) {
    // An update may change both directions, a scroll notification concerns just its own.
    SyncScrollBars(HIWORD(wParam) == EN_UPDATE ? 3 : HIWORD(wParam) == EN_HSCROLL ? 0 : 1);
    return FALSE;  // the parent hears of it too
  }
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
    // The control's own sends and text changes are reported by its own scheme.
    if (m_bSendingChange || m_bSettingText) return m_bSettingText ? TRUE : FALSE;
    // Reached for changes made by the user; the listeners hear of them at once, without the update
    // timer. TRUE keeps the message from the parent when messages are disabled.
    CJX_Sender sender = Sender();
    FireEditChanged(&sender);
    return (m_nFlags & JXE_DISABLE_MESSAGES) ? TRUE : FALSE;
  }
  return CEdit::OnChildNotify(message, wParam, lParam, result);
}
