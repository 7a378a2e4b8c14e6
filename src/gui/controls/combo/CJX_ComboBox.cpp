/*
 * Turns a standard combo box into one of several faces while the native control keeps the items,
 * their data and the selection. It can remain an owner-drawn list of texts or bitmaps, hide behind
 * a display button that opens a popup menu built from the items, or become a custom combo with its
 * own frame, edit field and drop button. ApplyControlTemplate runs the set-up in a fixed order,
 * since later steps reach the button and menu made by earlier ones. Choices from the menu or
 * keyboard go through SetCurSel, whose message WindowProc uses to refresh the button's text, and
 * then through FireSelectionChanged to the parent and the listeners.
 */
#include "gui/controls/combo/CJX_ComboBox.h"

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/edit/CJX_Edit.h"
#include "gui/controls/menu/CJX_Menu.h"
#include "gui/dialogs/base/GuiDlgItems.h"
#include "platform/mfc/Menu.h"
#include "platform/win/StringTable.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

RECT RectInParentOf(HWND h, HWND parent) {
  RECT r{};
  ::GetWindowRect(h, &r);
  // The rectangle is converted as its two corner points, hence the count of 2. With a null parent
  // it stays in screen coordinates.
  if (parent) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Makes a composed face as high as its box: the skin part's first and last
// rows (its edges) stay at the box's first and last rows, and the rows between
// them stay centred, so the arrow's mark keeps its shape and place; a higher
// box repeats the rows beside the edges, a lower one leaves out as many at each
// end.
void FitFaceToHeight(CJX_DIB* face, int height) {
  // Below three rows there is no row between the edges, and the clamp further down needs a part of
  // at least three rows to have a valid range.
  if (face->IsEmpty() || height < 3 || face->GetHeight() < 3 || height == face->GetHeight()) return;
  const int partHeight = face->GetHeight();
  const int width = face->GetWidth();
  CJX_DIB fitted;
  if (!fitted.Create(width, height, 24, 0)) return;
  // A part of 20 rows in a box of 24 gives a shift of -2: rows 1 to 3 all take part row 1, and
  // rows 20 to 22 all take part row 18. In a box of 16 the shift is 2, so row 1 takes part row 3,
  // and part rows 1, 2, 17 and 18 drop out.
  const int shift = (partHeight - height) / 2;
  for (int y = 0; y < height; ++y) {
    const int row = y == 0 ? 0 : y == height - 1 ? partHeight - 1 : std::clamp(y + shift, 1, partHeight - 2);
    // Three bytes a pixel holds because ComposeFace makes its target with 24 bits, as the fitted
    // picture is here. A face of another depth must not be passed in.
    std::memcpy(fitted.GetLine(y), face->GetLine(row), static_cast<size_t>(width) * 3);
  }
  const RECT whole{0, 0, width, height};
  face->CreateFromRect(&fitted, &whole);
}

}  // namespace

CJX_ComboBox::CJX_ComboBox() {
  LOGFONT lf{};
  std::strcpy(lf.lfFaceName, "Arial");
  lf.lfHeight = 14;
  lf.lfWeight = 700;
  m_Font.CreateFontIndirect(&lf);
}

// Frees what the box made itself: both buttons, the composed pictures, the menu, the edit wrapper
// and the list brush. The owner window, the extra menu and the bitmaps held as item data are
// merely referenced, so whoever supplied them has to free them.
CJX_ComboBox::~CJX_ComboBox() {
  delete m_pDisplayButton;
  delete m_pNormalBitmap;
  delete m_pPressedBitmap;
  if (m_pPopupMenu) m_pPopupMenu->DestroyMenu();
  delete m_pPopupMenu;
  delete m_pDropButton;
  delete m_pCustomEdit;
  if (m_hListBrush) ::DeleteObject(m_hListBrush);
}

void CJX_ComboBox::PreSubclassWindow() {
  CComboBox::PreSubclassWindow();
  BecomeOwnerDrawnList();
}

// Every combo box starts as an owner-drawn text list until a template
// chooses its face.
void CJX_ComboBox::BecomeOwnerDrawnList() {
  m_dwStyleFlags |= JXCB_STYLE_ENABLE_DISABLE;
  // Read before ModifyStyle adds its bits: EnableCustomCombo later removes the bits the style has
  // gained since this reading.
  m_dwStyleAtSubclass = GetStyle();
  ModifyStyle(0, CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
  FitTextRows();
}

// A text row is written 2 pixels below its top, so it needs the font's height
// and 2 pixels more below; rows of the bare line height lost their
// descenders under the next row's fill. Rows only grow: a smaller font, or
// rows a caller made taller, keep their height.
void CJX_ComboBox::FitTextRows() {
  if (!m_hWnd || !(m_dwStyleFlags & JXCB_STYLE_ENABLE_DISABLE)) return;
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return;
  HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  // A null font means the window uses the system font, which a fresh DC has selected already, so
  // nothing needs selecting or restoring then.
  HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  TEXTMETRIC tm{};
  const bool measured = ::GetTextMetrics(dc, &tm) != FALSE;
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  // A font 16 pixels high asks for rows of 20: rows of 18 grow to 20, rows of 24 stay.
  const int rows = static_cast<int>(tm.tmHeight) + 4;
  if (measured && GetItemHeight(0) < rows) SetItemHeight(0, static_cast<UINT>(rows));
}

BOOL CJX_ComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!CComboBox::Create(dwStyle, rect, pParentWnd, nID)) return FALSE;
  BecomeOwnerDrawnList();
  return TRUE;
}

bool CJX_ComboBox::HasDisplayButton() const { return m_pDisplayButton && m_pDisplayButton->m_hWnd; }

// The owner given to InitButtonDisplay comes first; the window's parent serves when there is none
// or its window is gone.
HWND CJX_ComboBox::NotifyTarget() const {
  if (m_pOwner && m_pOwner->m_hWnd) return m_pOwner->m_hWnd;
  return m_hWnd ? ::GetParent(m_hWnd) : nullptr;
}

// The window comes first, by subclassing or creation, then the button display, then colours, fonts
// and menu settings that are passed on to the button and menu. A failure in the first two steps
// returns before anything else is applied. Options that concern the display button are skipped
// without a message when there is no such button.
BOOL CJX_ComboBox::ApplyControlTemplate(CWnd* pDialog, UINT nID, const CJXComboBoxTemplate* pTemplate) {
  if (!pDialog || !pTemplate) return FALSE;
  const CJXComboBoxTemplate& t = *pTemplate;
  const DWORD o = t.dwOptions;
  if (o & JXCB_OPT_SUBCLASS) {
    if (!pDialog->GetSafeHwnd() || !::GetDlgItem(pDialog->GetSafeHwnd(), static_cast<int>(nID))) return FALSE;
    if (!SubclassDlgItem(nID, pDialog)) return FALSE;
  }
  if (o & JXCB_OPT_CREATE) {
    if (!Create(t.dwStyle, t.rcWindow, pDialog, nID)) return FALSE;
  }
  if ((o & JXCB_OPT_MOVEWINDOW) && m_hWnd) {
    int height = Height(t.rcWindow);
    // A drop-down box takes the height given to SetWindowPos as its height with the list open. A
    // custom combo therefore keeps its present dropped height and ignores the one in rcWindow.
    if (t.dwFlags & JXCB_STYLE_CUSTOMCOMBO) {
      RECT dropped{};
      GetDroppedControlRect(&dropped);
      height = Height(dropped);
    }
    ::SetWindowPos(m_hWnd, nullptr, t.rcWindow.left, t.rcWindow.top, Width(t.rcWindow), height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const UINT buttonId = (o & JXCB_OPT_GETBUTTONID) ? static_cast<UINT>(FindFreeControlId(pDialog)) : nID;
  // Has to precede the button display, which cuts the skin part at this width.
  if (o & JXCB_OPT_LEFTPIXELS) m_nLeftWidth = t.nLeftPixels;
  if (o & JXCB_OPT_INIT)
    InitButtonDisplay(pDialog, t.pStandardDib, t.pPressedDib, &t.rcComboPlacement, &t.rcButtonPlacement, buttonId,
                      t.dwFlags, t.dwButtonFlags, t.dwButtonXFlags);
  if (o & JXCB_OPT_MENUCOLOR) SetMenuBackgroundColors(t.crBackground, t.crBackgroundSelected);
  if (o & JXCB_OPT_TEXTCOLOR) SetTextColors(t.crText, t.crSelectedText, static_cast<COLORREF>(-1));
  // Comes after the call without a disabled colour, so when a template sets both options the one
  // with the disabled colour wins. Both follow the menu colours, because SetTextColors uses the
  // menu background as its mark for no disabled colour.
  if (o & JXCB_OPT_DISTEXTCOLOR) SetTextColors(t.crText, t.crSelectedText, t.crDisabledText);
  if (o & JXCB_OPT_CHANGEFONT) SetFont(&t.lfFont);
  if (o & JXCB_OPT_MENUALIGN) SetMenuAlign(static_cast<int>(t.dwMenuAlign));
  if (o & JXCB_OPT_MENUPOPUPFLAGS) ModifyPopupFlags(t.dwMenuPopupFlagsToAdd, t.dwMenuPopupFlagsToRemove);
  if (m_pDisplayButton) {
    if (o & JXCB_OPT_SETDISABLED) SetDisabledDisplay(t.pDisabledDib, &t.rcDisabledPlacement);
    if (o & JXCB_OPT_MOUSEOVERSTATE) m_pDisplayButton->SetHiliteBitmap(t.pHiliteDib, &t.rcMouseOverPlacement);
    if (o & JXCB_OPT_BORDERSTYLE) {
      const JXButtonBorderValues& b = t.borderValues;
      m_pDisplayButton->SetFocusFrame(b.wStyle, b.rcInsets.left, b.rcInsets.top, b.rcInsets.right, b.rcInsets.bottom,
                                      b.wWidth, b.nCornerWidth, b.nCornerHeight, b.nPenStyle, b.crColor);
    }
    if (o & JXCB_OPT_BUTTONTEXTCOLOR)
      m_pDisplayButton->SetAllColors(t.crButtonText, t.crButtonPressed, t.crButtonMouseOver, t.crButtonHighlight,
                                     t.crButtonDisabled, false);
    if (o & JXCB_OPT_BUTTONTEXTOFFSET)
      m_pDisplayButton->SetTextLayout(t.rcButtonTextOffset.left, t.rcButtonTextOffset.top,
                                      t.rcButtonTextOffset.right, t.rcButtonTextOffset.bottom,
                                      static_cast<int>(t.dwButtonTextFormat));
  }
  if ((o & JXCB_OPT_MENUPROPS) && m_pPopupMenu) m_pPopupMenu->ApplyTemplate(&t.menu);
  if (o & JXCB_OPT_CUSTOMCOMBO) {
    EnableCustomCombo(t.pCustomButtonTemplate, t.pCustomEditTemplate);
    if (t.pCustomBackgroundDib) SetCustomBackground(t.pCustomBackgroundDib, &t.bpCustomBackground);
  }
  if (o & JXCB_OPT_MENUBREAK) m_strMenuBreak = t.strMenuBreak;
  m_ptImageOffset = t.ptImageOffset;
  return TRUE;
}

std::string CJX_ComboBox::ItemText(int index, int max) const {
  if (!m_hWnd || index < 0) return std::string();
  // The text message takes no buffer size, so the length is asked first and one byte is added for
  // the terminator. An invalid index gives a negative length and ends as an empty string. The cut
  // to max comes after the full text was fetched.
  int length = GetLBTextLen(index);
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetLBText(index, text.data());
  text.resize(std::min<size_t>(std::strlen(text.c_str()), static_cast<size_t>(max)));
  return text;
}

std::string CJX_ComboBox::ShownText(int index, const std::string& text) {
  // Listeners get a copy to rewrite. Their change counts only when the event returns true;
  // otherwise the original text is returned, even if the copy was altered.
  std::string shown = text;
  CJX_Sender sender(this, 0);
  if (FireItemText(&sender, index, shown)) return shown;
  return text;
}

void CJX_ComboBox::SetDisplayText(const std::string& text) {
  if (HasDisplayButton()) m_pDisplayButton->SetText(text.c_str());
}

void CJX_ComboBox::InitButtonDisplay(CWnd* pOwner, const CJX_DIB* pNormal, const CJX_DIB* pPressed,
                                     const RECT* pComboPart, const RECT* pArrowPart, UINT nButtonId,
                                     DWORD dwStyleFlags, DWORD dwButtonFlags, DWORD dwButtonXFlags) {
  // Flags and owner are kept even when the method returns early below, so DrawItem and
  // NotifyTarget already follow them. This assignment replaces the whole flag word, including the
  // text-list bit set by BecomeOwnerDrawnList.
  m_dwStyleFlags = dwStyleFlags;
  m_pOwner = pOwner;
  if (!(dwStyleFlags & JXCB_STYLE_OTHER) || !m_hWnd || !pOwner || !pOwner->m_hWnd || !pComboPart || !pArrowPart)
    return;
  // Read before the box is hidden: WS_VISIBLE is among the bits handed to the button, which would
  // otherwise be created invisible. The focus is noted at this point for the same reason, so that
  // the button can take it over.
  const DWORD style = GetStyle();
  const DWORD buttonStyle = style & (WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_TABSTOP);
  const bool transparent = (GetExStyle() & WS_EX_TRANSPARENT) != 0;
  const bool hadFocus = ::GetFocus() == m_hWnd;

  std::string text;
  const int current = GetCurSel();
  if (current >= 0) {
    text = ItemText(current, kDisplayTextMax);
  } else {
    CString window;
    GetWindowText(window);
    text = static_cast<const char*>(window);
    if (text.size() > static_cast<size_t>(kDisplayTextMax)) text.resize(kDisplayTextMax);
  }

  ShowWindow(SW_HIDE);
  const RECT button = RectInParentOf(m_hWnd, pOwner->m_hWnd);
  const int buttonWidth = Width(button);
  // The face is made as high as the box stands, whatever the skin part's height.
  const int faceHeight = Height(button) > 0 ? Height(button) : Height(*pComboPart);
  m_nArrowWidth = Width(*pArrowPart);

  const CJX_DIB* sources[2] = {pNormal, pPressed};
  // Index 0 holds the normal pieces and 1 the pressed ones; index 2 belongs to SetDisabledDisplay.
  // A combo part from x = 0 with a left width of 6 is cut into columns 0 to 5 as the left piece
  // and column 6 as the one to be tiled. A missing source leaves its pieces empty.
  for (int k = 0; k < 2; ++k) {
    DisplayPieces& pieces = m_DisplayPieces[k];
    pieces.left.Free();
    pieces.column.Free();
    pieces.arrow.Free();
    const CJX_DIB* source = sources[k];
    if (!source || source->IsEmpty()) continue;
    RECT left{pComboPart->left, pComboPart->top, pComboPart->left + m_nLeftWidth, pComboPart->bottom};
    pieces.left.CreateFromRect(source, &left);
    // One column of the part, tiled across the middle.
    RECT column{pComboPart->left + m_nLeftWidth, pComboPart->top, pComboPart->left + m_nLeftWidth + 1,
                pComboPart->bottom};
    pieces.column.CreateFromRect(source, &column);
    pieces.arrow.CreateFromRect(source, pArrowPart);
  }
  ComposeDisplayBitmaps(buttonWidth, faceHeight);

  if (!m_pDisplayButton) m_pDisplayButton = new CJX_UniButton();
  if (!m_pDisplayButton->m_hWnd) {
    m_nButtonId = nButtonId;
    // The button is a sibling placed directly behind the box in the Z order, which gives it the
    // box's place in the dialog's tab order.
    if (m_pDisplayButton->Create("", buttonStyle | SS_NOTIFY, button, pOwner, nButtonId)) {
      if (transparent) m_pDisplayButton->ModifyStyleEx(0, WS_EX_TRANSPARENT);
      ::SetWindowPos(m_pDisplayButton->m_hWnd, m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  if (m_pDisplayButton->m_hWnd) {
    if (hadFocus) m_pDisplayButton->SetFocus();
    m_pDisplayButton->SetGenericOffsets(m_nLeftWidth, 0, m_nArrowWidth, 0, 1);
    // Both pictures at their full size.
    const RECT whole{0, 0, m_pNormalBitmap->GetWidth(), m_pNormalBitmap->GetHeight()};
    // Uses the stored id and not the parameter: on a repeated call the existing button window is
    // kept, and with it the id it was created under.
    m_pDisplayButton->InitButtonBitmaps(m_nButtonId, m_pNormalBitmap, m_pPressedBitmap, text.c_str(), dwButtonFlags,
                                        nullptr, nullptr, nullptr, &whole, dwButtonXFlags);
    m_pDisplayButton->SetTextOffsets(m_nLeftWidth, 0, m_nLeftWidth + m_nArrowWidth, 0);
    // With this flag the button reports under the box's id, so the parent need not know the
    // button's own one.
    if (dwStyleFlags & JXCB_CHANGE_BUTTONNOTIFYID) m_pDisplayButton->SetNotifyId(static_cast<UINT>(GetDlgCtrlID()));
  }
  if (!m_pPopupMenu) {
    m_pPopupMenu = new CJX_Menu(nullptr, 1);
    m_pPopupMenu->Init(nullptr, kMenuFlags);
  }
  // From here on the button's mouse, key, move and paint events arrive at the OnButton methods
  // below.
  m_pDisplayButton->AddListener(static_cast<CJX_UniButtonListener*>(this), 0);
  m_pDisplayButton->SetIdentName(GetIdentName());
}

// Replaces both picture objects, so pointers taken before are invalid afterwards. A caller has to
// hand the new pictures to the display button, as InitButtonDisplay and FollowDisplaySize do.
void CJX_ComboBox::ComposeDisplayBitmaps(int width, int height) {
  delete m_pNormalBitmap;
  delete m_pPressedBitmap;
  m_pNormalBitmap = new CJX_DIB();
  m_pPressedBitmap = new CJX_DIB();
  ComposeFace(m_DisplayPieces[0], m_pNormalBitmap, width, height);
  ComposeFace(m_DisplayPieces[1], m_pPressedBitmap, width, height);
}

// The left part, one column tiled across the middle and the arrow part at the
// right end, at the skin part's height; then fitted to the box's height.
void CJX_ComboBox::ComposeFace(const DisplayPieces& pieces, CJX_DIB* target, int width, int height) const {
  const int partHeight = pieces.column.IsEmpty() ? height : pieces.column.GetHeight();
  target->Create(std::max(1, width), std::max(1, partHeight), 24, 0);
  if (!pieces.left.IsEmpty()) pieces.left.CopyInto(target, 0, 0);
  // A box 120 wide with a left width of 6 and an arrow of 18 leaves 96 pixels to tile, from x = 6
  // to 101, and the arrow starts at 102. In a box too narrow for a middle nothing is tiled, and
  // the arrow, drawn last, covers the left piece where they overlap.
  const int middle = width - m_nArrowWidth - m_nLeftWidth;
  RECT column{0, 0, 1, pieces.column.GetHeight()};
  CJX_DIB tiled;
  if (middle > 0 && !pieces.column.IsEmpty() &&
      tiled.CreateScaled(&pieces.column, &column, middle, partHeight, JXDIB_IMG_TILEX, 1))
    tiled.CopyInto(target, m_nLeftWidth, 0);
  if (!pieces.arrow.IsEmpty()) pieces.arrow.CopyInto(target, width - m_nArrowWidth, 0);
  FitFaceToHeight(target, height);
}

// A box that the dialog's layout widens, narrows or makes higher keeps its
// face whole: the display pictures are made again at the new size, the arrow at
// its right end and the skin's edge rows at its first and last rows.
void CJX_ComboBox::FollowDisplaySize(int width, int height) {
  if (!HasDisplayButton() || !m_pNormalBitmap || width <= 0 || height <= 0) return;
  // The normal picture's size stands for the size last composed, so a WM_SIZE that changes nothing
  // costs no new pictures.
  if (width == m_pNormalBitmap->GetWidth() && height == m_pNormalBitmap->GetHeight()) return;
  ComposeDisplayBitmaps(width, height);
  const RECT whole{0, 0, m_pNormalBitmap->GetWidth(), m_pNormalBitmap->GetHeight()};
  m_pDisplayButton->SetStateBitmap(JXB_DIB_STANDARD, m_pNormalBitmap, &whole);
  m_pDisplayButton->SetStateBitmap(JXB_DIB_PRESSED, m_pPressedBitmap, &whole);
  ComposeDisabledDisplay(width, height);
  m_pDisplayButton->Invalidate(FALSE);
}

// The disabled face is cut from its picture as the normal one is (the left
// columns, one tiled column, the arrow part at the right end of the
// placement) and made at the box's width, so a disabled box keeps its shape.
void CJX_ComboBox::SetDisabledDisplay(const CJX_DIB* source, const RECT* placement) {
  DisplayPieces& pieces = m_DisplayPieces[2];
  // The old pieces go first, so a call without a usable source leaves none behind and later size
  // changes no longer compose a disabled face.
  pieces.left.Free();
  pieces.column.Free();
  pieces.arrow.Free();
  if (!m_pDisplayButton || !m_pNormalBitmap || !source || source->IsEmpty()) return;
  RECT face{0, 0, source->GetWidth(), source->GetHeight()};
  if (placement && Width(*placement) > 0 && Height(*placement) > 0) face = *placement;
  const int arrow = std::min(m_nArrowWidth, static_cast<int>(Width(face)));
  const RECT left{face.left, face.top, face.left + m_nLeftWidth, face.bottom};
  const RECT column{face.left + m_nLeftWidth, face.top, face.left + m_nLeftWidth + 1, face.bottom};
  const RECT arrowPart{face.right - arrow, face.top, face.right, face.bottom};
  // The placement must hold the left part, at least one column to tile, and the arrow: with 6 and
  // 18 that is 25 columns. A narrower one leaves the pieces empty.
  if (m_nLeftWidth + 1 + arrow > Width(face)) return;
  pieces.left.CreateFromRect(source, &left);
  pieces.column.CreateFromRect(source, &column);
  if (arrow > 0) pieces.arrow.CreateFromRect(source, &arrowPart);
  ComposeDisabledDisplay(m_pNormalBitmap->GetWidth(), m_pNormalBitmap->GetHeight());
}

void CJX_ComboBox::ComposeDisabledDisplay(int width, int height) {
  const DisplayPieces& pieces = m_DisplayPieces[2];
  if (!m_pDisplayButton || pieces.column.IsEmpty()) return;
  CJX_DIB face;
  ComposeFace(pieces, &face, width, height);
  const RECT whole{0, 0, face.GetWidth(), face.GetHeight()};
  m_pDisplayButton->SetStateBitmap(JXB_DIB_DISABLED, &face, &whole);
}

void CJX_ComboBox::ShowCombo(int nCmdShow) {
  // In button mode the box itself stays hidden, and showing it would put it over its button, so
  // the command goes to the button alone.
  if (ButtonMode()) {
    if (HasDisplayButton()) m_pDisplayButton->ShowCtrl(nCmdShow);
    return;
  }
  if (m_hWnd) ShowWindow(nCmdShow);
}

void CJX_ComboBox::ResetContent() {
  CComboBox::ResetContent();
  if (ButtonMode()) SetDisplayText("");
}

BOOL CJX_ComboBox::DestroyWindow() {
  // The button is a child of the owner window and not of the box, so destroying the box would not
  // take it along.
  if (HasDisplayButton()) m_pDisplayButton->DestroyWindow();
  return CComboBox::DestroyWindow();
}

void CJX_ComboBox::SetWindowTextFromResource(UINT nStringId) {
  std::string text;
  if (JxLoadString(nStringId, text)) SetWindowText(text.c_str());
}

void CJX_ComboBox::SetTextColors(COLORREF text, COLORREF selectedText, COLORREF disabledText) {
  m_bTextColors = true;
  m_crText = text;
  m_crSelText = selectedText;
  const bool noDisabled = disabledText == static_cast<COLORREF>(-1);
  // The menu background doubles as the mark for no disabled colour: DrawTextItem compares the two
  // and falls back to its fixed colour when they are equal. Changing the menu background later
  // without calling this again breaks that match.
  m_crDisabledText = noDisabled ? m_crMenuBkg : disabledText;
  if (!ButtonMode()) return;
  if (m_pPopupMenu) {
    m_pPopupMenu->SetTextColors(text, selectedText);
    if (!noDisabled) m_pPopupMenu->SetDisabledTextColor(disabledText);
  }
  if (HasDisplayButton())
    m_pDisplayButton->SetAllColors(text, selectedText, selectedText, selectedText, m_crDisabledText, false);
}

void CJX_ComboBox::SetMenuBackgroundColors(COLORREF background, COLORREF selected) {
  m_bListColors = true;
  m_crMenuBkg = background;
  m_crMenuSelBkg = selected;
  // The brush paints the dropped list's ground in WM_CTLCOLORLISTBOX, so it has to be remade with
  // each new colour and the old one released.
  if (m_hListBrush) ::DeleteObject(m_hListBrush);
  m_hListBrush = ::CreateSolidBrush(background);
  if (ButtonMode() && m_pPopupMenu) m_pPopupMenu->SetBackgroundColors(background, selected);
}

void CJX_ComboBox::SetFont(const LOGFONT* pFont) {
  if (!pFont) return;
  m_Font.DeleteObject();
  m_Font.CreateFontIndirect(pFont);
  if (ButtonMode()) {
    if (m_pPopupMenu) m_pPopupMenu->SetFont(pFont);
    // 15 is the sum of the four font slot masks, so the button uses this font in every state.
    if (HasDisplayButton()) m_pDisplayButton->SetFonts(pFont, 15, true);
  } else if (m_hWnd) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_Font)), TRUE);
    // A larger font needs higher rows, and the window measures with the font it was just sent.
    FitTextRows();
  }
}

void CJX_ComboBox::GetLogFont(LOGFONT* pFont) const {
  if (pFont) m_Font.GetLogFont(pFont);
}

void CJX_ComboBox::SetExtraMenu(CMenu* pMenu, bool bUseFirstSubmenu) {
  // Only the pointer is kept, so the menu must outlive its use by ShowDropDownMenu.
  m_pExtraMenu = pMenu;
  m_bExtraFirstSubmenu = bUseFirstSubmenu;
}

// Finds the highest command id directly in the extra menu, so that list items can be numbered
// above it. With the ids 100, 105 and 103 the base is 105 and the first list item gets 106;
// without an extra menu the base is 0. ShowDropDownMenu uses the stored number and does not
// compute it, so this has to run after the extra menu changes.
void CJX_ComboBox::UpdateBaseCommandId() {
  m_nBaseCommandId = 0;
  if (!m_pExtraMenu || !m_pExtraMenu->m_hMenu) return;
  HMENU menu = m_bExtraFirstSubmenu ? ::GetSubMenu(m_pExtraMenu->m_hMenu, 0) : m_pExtraMenu->m_hMenu;
  if (!menu) return;
  const int n = ::GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    // An entry that opens a submenu reports the id 0xFFFFFFFF, which would win as the maximum.
    if (::GetSubMenu(menu, i)) continue;
    m_nBaseCommandId = std::max(m_nBaseCommandId, ::GetMenuItemID(menu, i));
  }
}

int CJX_ComboBox::SetMenuAlign(int nAlign) {
  int old = m_nMenuAlign;
  m_nMenuAlign = nAlign;
  return old;
}

// Removal is applied last, so a bit named in both arguments ends up cleared.
void CJX_ComboBox::ModifyPopupFlags(UINT nAdd, UINT nRemove) { m_nPopupFlags = (m_nPopupFlags | nAdd) & ~nRemove; }

RECT CJX_ComboBox::GetDropButtonRect() const {
  RECT c{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &c);
  const int ex = ::GetSystemMetrics(SM_CXEDGE), ey = ::GetSystemMetrics(SM_CYEDGE);
  RECT inner{c.left + ex, c.top + ey, c.right - ex, c.bottom - ey};
  // With a client area of 120 by 24, edges of 2 and a scroll bar width of 17, the button runs from
  // x = 101 to 118 and from y = 2 to 22.
  return RECT{inner.right - ::GetSystemMetrics(SM_CXVSCROLL), inner.top, inner.right, inner.bottom};
}

BOOL CJX_ComboBox::EnableCustomCombo(const CJXUniButtonTemplate* pButtonTemplate,
                                     const CJXEditTemplate* pEditTemplate) {
  if (!m_hWnd) return TRUE;
  m_dwStyleFlags |= JXCB_STYLE_CUSTOMCOMBO;
  // Bits gained since the subclassing, such as the owner-draw ones, are taken off again. A stored
  // style of 0 means no reading was made, and then nothing is removed.
  const DWORD added = m_dwStyleAtSubclass ? (GetStyle() & ~m_dwStyleAtSubclass) : 0;
  ModifyStyle(added, WS_CLIPCHILDREN);
  // Looked up before the drop button is created, because that button becomes a child of the box
  // too and GW_CHILD names just the first one. A box of the drop-down list kind has no edit field,
  // and the edit template is then passed over.
  HWND edit = ::GetWindow(m_hWnd, GW_CHILD);
  if (pEditTemplate && edit && !m_pCustomEdit) {
    m_pCustomEdit = new CJX_Edit(nullptr, 8);
    if (m_pCustomEdit->SubclassWindow(edit))
      m_pCustomEdit->ApplyControlTemplate(this, ::GetDlgCtrlID(edit), pEditTemplate);
  }
  const RECT r = GetDropButtonRect();
  if (!m_pDropButton) {
    m_pDropButton = new CJX_UniButton();
    m_pDropButton->AddListener(static_cast<CJX_UniButtonListener*>(this), 0);
  }
  if (!m_pDropButton->m_hWnd) m_pDropButton->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, r, this, kDropButtonId);
  CJX_Sender sender(this, GetDlgCtrlID());
  // A listener that returns true has set up the button itself, and the template is left out.
  if (!FireCustomButtonCreated(&sender, m_pDropButton, pButtonTemplate) && pButtonTemplate)
    m_pDropButton->ApplyControlTemplate(this, kDropButtonId, pButtonTemplate);
  return TRUE;
}

BOOL CJX_ComboBox::SetCustomBackground(const CJX_DIB* pSource, const JXSkinBlitParams* pParams) {
  if (!pSource || !pParams) return FALSE;
  m_FrameParams = *pParams;
  const RECT& s = pParams->rcSource;
  RECT whole{0, 0, pSource->GetWidth(), pSource->GetHeight()};
  // An all-zero source rectangle stands for the whole picture.
  const bool none = !s.left && !s.top && !s.right && !s.bottom;
  m_FrameBitmap.CreateFromRect(pSource, none ? &whole : &s);
  // The copy is the whole source of the frame drawing now.
  m_FrameParams.rcSource = RECT{0, 0, 0, 0};
  return TRUE;
}

void CJX_ComboBox::GrowBitmapSizes(const CJX_DIB* bitmap) {
  if (!bitmap) return;
  // The largest size seen decides for all rows and does not shrink here when an item goes. A
  // bitmap 16 high gives rows of 22; index -1 addresses the selection field and 0 the list rows.
  m_nLargestWidth = std::max(m_nLargestWidth, bitmap->GetWidth());
  m_nLargestHeight = std::max(m_nLargestHeight, bitmap->GetHeight());
  SetItemHeight(-1, static_cast<UINT>(m_nLargestHeight + 6));
  SetItemHeight(0, static_cast<UINT>(m_nLargestHeight + 6));
}

int CJX_ComboBox::InsertBitmapItem(int nIndex, CJX_DIB* pBitmap, const char* pszText) {
  const int index = InsertString(nIndex, pszText ? pszText : "");
  if (index < 0) return index;
  // The item data holds the bitmap's address and no copy, so the bitmap must live as long as the
  // item.
  SetItemDataPtr(index, pBitmap);
  GrowBitmapSizes(pBitmap);
  return index;
}

int CJX_ComboBox::AddBitmapItem(CJX_DIB* pBitmap, const char* pszText) {
  // Inserting at the count appends, and unlike AddString it does not sort the item into place in a
  // box with CBS_SORT.
  return InsertBitmapItem(GetCount(), pBitmap, pszText);
}

bool CJX_ComboBox::IsItemEnabled(int nIndex) const {
  if (nIndex >= GetCount()) return true;
  // An item's data is read as a set of flags. Data that was never set is 0, so such an item counts
  // as disabled.
  return (static_cast<DWORD>(GetItemData(nIndex)) & JXCB_DATA_ENABLE) != 0;
}

void CJX_ComboBox::Step(int nStep, bool forward) {
  const int count = GetCount();
  if (count <= 0) return;
  int index = GetCurSel();
  if (index < 0) {
    // With nothing selected, the first key press picks the first item and announces nothing.
    SetCurSel(0);
    return;
  }
  const int last = count - 1;
  if (forward ? index >= last : index <= 0) return;
  std::string text;
  // Empty texts are the menu's separators and are stepped over. From item 8 of 10, a step of 5
  // forward is cut to item 9. If the walk ends on an empty last item, the loop below returns
  // towards the start: with the texts A, B and an empty one, going down from B comes back to B.
  do {
    index = forward ? std::min(index + nStep, last) : std::max(index - nStep, 0);
    text = ItemText(index, kStepTextMax);
  } while ((forward ? index != last : index != 0) && text.empty());
  // Walk back towards the start item for a text; stays inside the list.
  while (text.empty()) {
    const int next = forward ? index - 1 : index + 1;
    if (next < 0 || next > last) break;
    index = next;
    text = ItemText(index, kStepTextMax);
  }
  SetCurSel(index);
  FireSelectionChanged();
}

void CJX_ComboBox::SelectNext(int nStep) { Step(nStep, true); }
void CJX_ComboBox::SelectPrevious(int nStep) { Step(nStep, false); }

void CJX_ComboBox::ShowDropDownMenu() {
  if (!ButtonMode() || !m_pPopupMenu || !HasDisplayButton()) return;
  const int id = GetDlgCtrlID();
  CJX_Sender sender(this, id);
  // Fired before the count is read, so a listener can still fill or change the list for this
  // opening.
  FireDropDown(&sender);
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    std::string text = ShownText(i, ItemText(i, kDisplayTextMax));
    UINT flags = MF_STRING;
    if (text.empty()) {
      m_pPopupMenu->AppendItem(MF_SEPARATOR, 0, nullptr);
      continue;
    }
    // A text ending in the menu-break mark loses the mark and starts a new menu column.
    if ((m_dwStyleFlags & JXCB_INTERPRET_MENUBREAK) && !m_strMenuBreak.empty() &&
        text.size() >= m_strMenuBreak.size() && text.find(m_strMenuBreak) == text.size() - m_strMenuBreak.size()) {
      text.resize(text.size() - m_strMenuBreak.size());
      flags |= MF_MENUBREAK;
    } else if ((m_dwStyleFlags & JXCB_INTERPRET_SEPARATOR) && text == m_strSeparator) {
      m_pPopupMenu->AppendItem(MF_SEPARATOR, 0, nullptr);
      continue;
    }
    // Ids follow the list index and not the menu position, so separators leave gaps and the choice
    // converts straight back. The + 1 keeps id 0 free, which stands for no choice.
    m_pPopupMenu->AppendItem(flags, m_nBaseCommandId + static_cast<UINT>(i) + 1, text.c_str());
  }
  if (m_pExtraMenu && m_pExtraMenu->m_hMenu) {
    HMENU extra = m_bExtraFirstSubmenu ? ::GetSubMenu(m_pExtraMenu->m_hMenu, 0) : m_pExtraMenu->m_hMenu;
    const int n = extra ? ::GetMenuItemCount(extra) : 0;
    for (int i = 0; i < n; ++i) {
      char text[256] = {};
      ::GetMenuString(extra, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      // Submenus are handled before the state is read, because for them GetMenuState packs the
      // number of entries into the high byte, which would be mistaken for flags.
      if (HMENU sub = ::GetSubMenu(extra, i)) {
        m_pPopupMenu->AppendSubmenu(sub, text);
        continue;
      }
      // Highlight is a passing state of the source menu, and its owner drawing belongs to that
      // menu's window, so neither is carried over to an entry that gets a plain text.
      UINT state = ::GetMenuState(extra, static_cast<UINT>(i), MF_BYPOSITION) & ~(MF_HILITE | MF_OWNERDRAW);
      m_pPopupMenu->AppendItem(state, ::GetMenuItemID(extra, i), text);
    }
  }
  m_pDisplayButton->SetImageIndex(1);
  const int current = GetCurSel();
  HWND owner = m_pOwner ? m_pOwner->GetSafeHwnd() : ::GetParent(m_hWnd);
  const UINT hilite = m_nBaseCommandId + static_cast<UINT>(current) + 1;
  const bool leave = (m_dwStyleFlags & JXCB_LEAVE_SELECTION) && current >= 0;
  if (leave) ::HiliteMenuItem(owner, m_pPopupMenu->m_hMenu, hilite, MF_BYCOMMAND | MF_HILITE);
  RECT b{};
  m_pDisplayButton->GetWindowRect(&b);
  // For a button from (100, 50) to (220, 70) with an arrow of 18, the menu opens at (220, 70), at
  // (100, 70), or by default at (202, 50), the arrow's upper left corner.
  POINT at = m_nMenuAlign == static_cast<int>(JXCB_MENUALIGN_BUTTONBOTTOMRIGHT) ? POINT{b.right, b.bottom}
             : m_nMenuAlign == static_cast<int>(JXCB_MENUALIGN_BOTTOMLEFT)      ? POINT{b.left, b.bottom}
                                                                                 : POINT{b.right - m_nArrowWidth, b.top};
  const UINT chosen = m_pPopupMenu->TrackPopup(m_nPopupFlags, at.x, at.y, CWnd::FromHandle(owner));
  // Handlers run while the menu is open and may destroy the box, so the window is checked before
  // it is touched again.
  if (!m_hWnd) return;
  if (leave) ::HiliteMenuItem(owner, m_pPopupMenu->m_hMenu, hilite, MF_BYCOMMAND | MF_UNHILITE);
  if (HasDisplayButton()) m_pDisplayButton->SetImageIndex(0);
  if (chosen) {
    const UINT base = m_nBaseCommandId;
    // With a base of 105 and four items, 106 to 109 select items 0 to 3, higher ids put the former
    // selection back, and 1 to 105 are commands of the extra menu.
    if (chosen > base && chosen <= base + static_cast<UINT>(count)) {
      SetCurSel(static_cast<int>(chosen - base - 1));
      FireSelectionChanged();
    } else if (chosen > base + static_cast<UINT>(count)) {
      SetCurSel(current);
    } else {
      FireMenuCommand(chosen);
    }
  }
  // The menu object is reused, so it is emptied here; otherwise the next opening would append the
  // items a second time.
  m_pPopupMenu->RemoveAllItems();
}

// Setting the selection by message makes the native box send no notification, so both are sent by
// hand, CBN_SELENDOK before CBN_SELCHANGE, and the listeners follow. JXCB_DISABLE_MESSAGES
// silences the window messages but not the listeners.
void CJX_ComboBox::FireSelectionChanged() {
  const int id = m_hWnd ? GetDlgCtrlID() : 0;
  if (!(m_dwStyleFlags & JXCB_DISABLE_MESSAGES) && m_hWnd) {
    HWND target = NotifyTarget();
    if (target) {
      // Our own CBN_SELENDOK comes back reflected; it must not announce the
      // choice a second time.
      m_bOwnSelEndOk = true;
      ::SendMessage(target, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), reinterpret_cast<LPARAM>(m_hWnd));
      m_bOwnSelEndOk = false;
      // The parent's handler may have destroyed the box during the first message.
      if (!m_hWnd) return;
      ::SendMessage(target, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
    }
  }
  CJX_Sender sender(this, id);
  FireSelectionChangedEvent(&sender);
}

void CJX_ComboBox::FireMenuCommand(UINT nCommand) {
  CJX_Sender sender(this, m_hWnd ? GetDlgCtrlID() : 0);
  FireMenuCommandEvent(&sender, nCommand);
}

void CJX_ComboBox::Redraw() {
  if (HasDisplayButton()) {
    ::RedrawWindow(m_pDisplayButton->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return;
  }
  CIJX_ControlIdentification::Redraw();
}

// ---------------------------------------------------------------- owner drawing

void CJX_ComboBox::MeasureItem(LPMEASUREITEMSTRUCT mi) {
  if (!mi || !(m_dwStyleFlags & JXCB_STYLE_BITMAP)) return;
  mi->itemWidth = static_cast<UINT>(m_nLargestWidth + 2);
  mi->itemHeight = static_cast<UINT>(m_nLargestHeight + 2);
}

void CJX_ComboBox::DrawItem(LPDRAWITEMSTRUCT di) {
  if (!di) return;
  // The text list takes precedence when both bits are set. Since BecomeOwnerDrawnList sets its
  // bit, bitmaps are drawn only after the flags have been replaced.
  if (m_dwStyleFlags & JXCB_STYLE_ENABLE_DISABLE) DrawTextItem(di);
  else if (m_dwStyleFlags & JXCB_STYLE_BITMAP) DrawBitmapItem(di);
}

void CJX_ComboBox::DrawTextItem(LPDRAWITEMSTRUCT di) {
  HDC dc = di->hDC;
  const int index = static_cast<int>(di->itemID);
  if (di->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    const bool windowEnabled = IsWindowEnabled() != FALSE;
    // The index is -1 when the selection field is drawn with nothing selected. There is no item
    // data to ask then, so the window's state alone decides, and the window text is drawn below.
    const bool enabled = index < 0 ? windowEnabled : windowEnabled && IsItemEnabled(index);
    // The skin's list and text colours where it gave them, else the system's.
    const COLORREF normalText = m_bTextColors ? m_crText : ::GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF disabledText = m_bTextColors && m_crDisabledText != m_crMenuBkg ? m_crDisabledText : kDisabledItemColor;
    COLORREF text = enabled ? normalText : disabledText;
    COLORREF back = m_bListColors ? m_crMenuBkg : ::GetSysColor(COLOR_WINDOW);
    if (enabled && (di->itemState & ODS_SELECTED)) {
      text = m_bTextColors ? m_crSelText : ::GetSysColor(COLOR_HIGHLIGHTTEXT);
      back = m_bListColors ? m_crMenuSelBkg : ::GetSysColor(COLOR_HIGHLIGHT);
    }
    std::string s;
    if (index >= 0) {
      s = ItemText(index, kDisplayTextMax);
    } else {
      CString window;
      GetWindowText(window);
      s = static_cast<const char*>(window);
    }
    COLORREF oldText = ::SetTextColor(dc, text);
    COLORREF oldBack = ::SetBkColor(dc, back);
    ::ExtTextOut(dc, di->rcItem.left + 2, di->rcItem.top + 2, ETO_OPAQUE, &di->rcItem, s.c_str(),
                 static_cast<UINT>(s.size()), nullptr);
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBack);
  }
  // The focus rectangle is drawn by XOR: the call on losing the focus erases what the call on
  // gaining it drew, so it must stay tied to ODA_FOCUS.
  if (di->itemAction & ODA_FOCUS) ::DrawFocusRect(dc, &di->rcItem);
}

void CJX_ComboBox::DrawBitmapContent(LPDRAWITEMSTRUCT di) {
  const auto* bitmap = reinterpret_cast<const CJX_DIB*>(di->itemData);
  // The item data is a bitmap address here; 0 and -1 mean that the item has none, and its text is
  // not drawn either.
  if (!bitmap || di->itemData == static_cast<ULONG_PTR>(-1) || bitmap->IsEmpty()) return;
  const int index = static_cast<int>(di->itemID);
  const std::string text = index >= 0 ? ItemText(index, kDisplayTextMax) : std::string();
  HDC dc = di->hDC;
  const RECT& r = di->rcItem;
  CBitmap picture;
  HBITMAP hbm = nullptr;
  if (bitmap->RenderToBitmap(&picture, bitmap->GetWidth(), bitmap->GetHeight(), 0)) hbm = picture;
  HDC mem = ::CreateCompatibleDC(dc);
  HGDIOBJ old = hbm ? ::SelectObject(mem, hbm) : nullptr;
  if (!text.empty()) {
    const int y = (r.top + r.bottom) / 2 - m_nLargestHeight / 2;
    if (hbm) ::BitBlt(dc, r.left + 2, y, bitmap->GetWidth(), bitmap->GetHeight(), mem, 0, 0, SRCCOPY);
    RECT t = r;
    // Texts start behind the widest bitmap and not behind their own, so they line up: with a
    // largest width of 32 each text begins 36 pixels from the row's left edge.
    t.left += m_nLargestWidth + 4;
    ::DrawText(dc, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER);
  } else if (hbm) {
    const int x = r.left + (Width(r) - bitmap->GetWidth()) / 2;
    const int y = r.top + (Height(r) - bitmap->GetHeight()) / 2;
    ::BitBlt(dc, x, y, bitmap->GetWidth(), bitmap->GetHeight(), mem, 0, 0, SRCCOPY);
  }
  // The bitmap has to leave the memory DC before picture is destroyed at the end of the method, as
  // GDI does not delete a bitmap that is still selected.
  if (old) ::SelectObject(mem, old);
  ::DeleteDC(mem);
}

void CJX_ComboBox::DrawBitmapItem(LPDRAWITEMSTRUCT di) {
  HDC dc = di->hDC;
  // Runs draw with a brush and a one-pixel pen of one colour selected.
  auto withColour = [dc](COLORREF colour, auto&& draw) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    // Whatever was selected before comes back before the pen and brush are deleted, since GDI
    // keeps selected objects from being deleted.
    draw();
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
  };
  if (!IsWindowEnabled()) {
    withColour(RGB(192, 192, 192), [&] { DrawBitmapContent(di); });
    return;
  }
  if (di->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    const bool selected = (di->itemState & ODS_SELECTED) != 0;
    const int fill = selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
    // Pen and brush share one colour, so the rectangle shows no border. The text colours are set
    // here because DrawBitmapContent writes with whatever the DC holds.
    withColour(::GetSysColor(fill), [&] {
      ::Rectangle(dc, di->rcItem.left, di->rcItem.top, di->rcItem.right, di->rcItem.bottom);
      ::SetBkColor(dc, ::GetSysColor(fill));
      ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      DrawBitmapContent(di);
    });
  }
  if (di->itemAction & ODA_FOCUS) ::DrawFocusRect(dc, &di->rcItem);
}

// ---------------------------------------------------------------- messages

void CJX_ComboBox::PaintCustomFrame() {
  RECT client;
  GetClientRect(&client);
  const int ex = ::GetSystemMetrics(SM_CXEDGE), ey = ::GetSystemMetrics(SM_CYEDGE);
  RECT inner{client.left + ex, client.top + ey, client.right - ex - ::GetSystemMetrics(SM_CXVSCROLL),
             client.bottom - ey};
  if (!m_FrameBitmap.IsEmpty()) {
    HDC dc = ::GetDC(m_hWnd);
    // The clip region is the client area less the edit field, so the frame picture cannot paint
    // over the text. In a client area of 120 by 24, with edges of 2 and a scroll bar width of 17,
    // the hole runs from (2, 2) to (101, 22).
    HRGN clip = ::CreateRectRgn(client.left, client.top, client.right, client.bottom);
    HRGN hole = ::CreateRectRgn(inner.left, inner.top, inner.right, inner.bottom);
    ::CombineRgn(clip, clip, hole, RGN_DIFF);
    ::SelectClipRgn(dc, clip);
    m_FrameBitmap.DrawWithParams(CDC::FromHandle(dc), &client, &m_FrameParams);
    ::SelectClipRgn(dc, nullptr);
    ::DeleteObject(hole);
    ::DeleteObject(clip);
    ::ReleaseDC(m_hWnd, dc);
  }
  const RECT strips[4] = {{client.left, client.top, client.right, inner.top},
                          {client.left, inner.bottom, client.right, client.bottom},
                          {client.left, inner.top, inner.left, inner.bottom},
                          {inner.right, inner.top, client.right, inner.bottom}};
  // Validating the four strips around the field takes them out of the update region, so the native
  // painting that follows is limited to the inside and leaves the frame standing.
  for (const RECT& s : strips) ::ValidateRect(m_hWnd, &s);
}

LRESULT CJX_ComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool custom = (m_dwStyleFlags & JXCB_STYLE_CUSTOMCOMBO) != 0;
  switch (message) {
    case WM_CTLCOLORLISTBOX:
      // The dropped list's ground below its items takes the skin's colour.
      if (m_bListColors && m_hListBrush) {
        ::SetBkColor(reinterpret_cast<HDC>(wParam), m_crMenuBkg);
        if (m_bTextColors) ::SetTextColor(reinterpret_cast<HDC>(wParam), m_crText);
        return reinterpret_cast<LRESULT>(m_hListBrush);
      }
      break;
    case WM_CHARTOITEM: {
      LRESULT r = CComboBox::WindowProc(message, wParam, lParam);
      // -2 tells the list box that the key has been dealt with, so typing a letter cannot select a
      // disabled item.
      return (r < 0 || IsItemEnabled(static_cast<int>(r))) ? r : -2;
    }
    case WM_MOVE:
    case WM_SIZE: {
      // The base class goes first so that the box has its new place. The drop button is a child
      // and needs placing on size changes alone; the display button belongs to another window and
      // has to follow moves as well.
      LRESULT r = CComboBox::WindowProc(message, wParam, lParam);
      if (custom) {
        if (message == WM_SIZE && m_pDropButton && m_pDropButton->m_hWnd) {
          RECT d = GetDropButtonRect();
          ::SetWindowPos(m_pDropButton->m_hWnd, nullptr, d.left, d.top, Width(d), Height(d),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
      } else if (HasDisplayButton()) {
        RECT me = RectInParentOf(m_hWnd, ::GetParent(m_pDisplayButton->m_hWnd));
        ::SetWindowPos(m_pDisplayButton->m_hWnd, nullptr, me.left, me.top, Width(me), Height(me),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        if (message == WM_SIZE) FollowDisplaySize(Width(me), Height(me));
      }
      return r;
    }
    case WM_ENABLE: {
      LRESULT r = CComboBox::WindowProc(message, wParam, lParam);
      if (HasDisplayButton()) m_pDisplayButton->EnableWindow(wParam ? TRUE : FALSE);
      return r;
    }
    case WM_SETTEXT:
      // A custom combo shows its text in its own edit field, so the base class sets it. In the
      // other modes the text goes to the display button and the message ends here.
      if (custom) break;
      if (HasDisplayButton()) {
        const char* text = reinterpret_cast<const char*>(lParam);
        SetDisplayText(ShownText(0, text ? text : ""));
      }
      return 0;
    case CB_SETCURSEL:
    case CB_SELECTSTRING: {
      // The selection is changed first and the button's text derived from it, so SetCurSel keeps
      // box and button in step. An index of -1 clears the text, and JXCB_FIXED_TEXT leaves the
      // button's text alone. CB_SELECTSTRING carries no index, hence the question for the current
      // selection.
      LRESULT r = CComboBox::WindowProc(message, wParam, lParam);
      if (custom || !HasDisplayButton() || (m_dwStyleFlags & JXCB_FIXED_TEXT)) return r;
      std::string text;
      if (message == CB_SETCURSEL) {
        if (static_cast<int>(wParam) >= 0) text = ItemText(static_cast<int>(wParam), kDisplayTextMax);
      } else {
        text = ItemText(GetCurSel(), kDisplayTextMax);
      }
      SetDisplayText(ShownText(0, text));
      return r;
    }
    case WM_STYLECHANGING:
      // The display button stands in the box's place: a style word given
      // later (a dialog skin's) does not show the box over it again.
      if (wParam == static_cast<WPARAM>(GWL_STYLE) && !custom && HasDisplayButton() && lParam)
        reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew &= ~static_cast<DWORD>(WS_VISIBLE);
      break;
    case WM_PAINT:
      // Must come before the native painting, which relies on the strips validated there.
      if (custom) PaintCustomFrame();
      break;
    case WM_DESTROY:
      // The edit window dies with the box while its wrapper object lives on until the destructor,
      // so the two are separated here.
      if (m_pCustomEdit && m_pCustomEdit->m_hWnd) m_pCustomEdit->UnsubclassWindow();
      break;
    default:
      break;
  }
  return CComboBox::WindowProc(message, wParam, lParam);
}

BOOL CJX_ComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELENDOK) {
    CString text;
    GetWindowText(text);
    m_strSelectionText = static_cast<const char*>(text);
    m_nControlId = GetDlgCtrlID();
    // Text and id are recorded for own and native choices alike; the announcement below is for
    // choices made in the native list, as FireSelectionChanged makes its own.
    if (m_bOwnSelEndOk) return FALSE;
    const int index = FindStringExact(-1, m_strSelectionText.c_str());
    if (index >= 0 && IsItemEnabled(index)) {
      if (!(m_dwStyleFlags & JXCB_DISABLE_MESSAGES))
        ::SendMessage(::GetParent(m_hWnd), JXCB_MSG_TEXTSELECTED, static_cast<WPARAM>(m_nControlId), 0);
      CJX_Sender sender(this, m_nControlId);
      FireSelectionChangedEvent(&sender);
    } else {
      SetWindowText(m_strSelectionText.c_str());
    }
    // The parent hears CBN_SELENDOK too.
    return FALSE;
  }
  return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

// ---------------------------------------------------------------- the buttons' events

bool CJX_ComboBox::OnButtonPreTranslateMessage(CJX_Sender* sender, MSG* msg) {
  // The display button has the keyboard focus in place of the hidden box, so the box's navigation
  // keys are caught here. Returning true marks the key as used.
  if (!sender || !msg || !sender->IsFrom(m_pDisplayButton) || (m_dwStyleFlags & JXCB_NO_UNIBUTTON_KEYNAVI))
    return false;
  // With Alt held, the arrow keys arrive as WM_SYSKEYDOWN; they open the menu, as they open the
  // list of a standard combo box.
  if (msg->message == WM_SYSKEYDOWN && (msg->wParam == VK_UP || msg->wParam == VK_DOWN)) {
    ShowDropDownMenu();
    return true;
  }
  if (msg->message != WM_KEYDOWN) return false;
  switch (msg->wParam) {
    case VK_PRIOR: SelectPrevious(kPageStep); return true;
    case VK_NEXT: SelectNext(kPageStep); return true;
    case VK_UP: SelectPrevious(1); return true;
    case VK_DOWN: SelectNext(1); return true;
    default: return false;
  }
}

void CJX_ComboBox::OnButtonDown(CJX_Sender* sender, UINT flags, CPoint point) {
  if (!sender || !m_pDropButton || !sender->IsFrom(m_pDropButton) || !m_hWnd) return;
  const RECT d = GetDropButtonRect();
  // The press is passed on to the native box, which opens its list. The point is shifted into the
  // box's coordinates: with the button at (101, 2), a press at (5, 5) becomes (106, 7).
  SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(point.x + d.left, point.y + d.top));
}

void CJX_ComboBox::OnButtonUp(CJX_Sender* sender, UINT flags, CPoint point) {
  if (!sender) return;
  if (m_pDropButton && sender->IsFrom(m_pDropButton)) {
    const RECT d = GetDropButtonRect();
    if (m_hWnd) SendMessage(WM_LBUTTONUP, flags, MAKELPARAM(point.x + d.left, point.y + d.top));
    return;
  }
  // The display button opens the menu on release; its press does nothing here.
  if (sender->IsFrom(m_pDisplayButton)) ShowDropDownMenu();
}

// Holds the display button at the box's position, shifted outwards by the button's border: a
// window width of 124 and a client width of 120 put it 2 pixels further left. Returns true when it
// had to be moved back; the test for being in place already keeps the correcting move from causing
// another.
bool CJX_ComboBox::OnButtonMoved(CJX_Sender* sender, int /*x*/, int /*y*/) {
  if (!sender || !sender->IsFrom(m_pDisplayButton) || !HasDisplayButton() || !m_hWnd) return false;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  ::GetWindowPlacement(m_hWnd, &wp);
  POINT home{wp.rcNormalPosition.left, wp.rcNormalPosition.top};
  RECT w{}, c{};
  ::GetWindowRect(m_pDisplayButton->m_hWnd, &w);
  ::GetClientRect(m_pDisplayButton->m_hWnd, &c);
  const int borderX = (Width(w) - c.right) / 2, borderY = (Height(w) - c.bottom) / 2;
  home.x -= borderX;
  home.y -= borderY;
  RECT now = RectInParentOf(m_pDisplayButton->m_hWnd, ::GetParent(m_pDisplayButton->m_hWnd));
  if (now.left == home.x && now.top == home.y) return false;
  ::SetWindowPos(m_pDisplayButton->m_hWnd, nullptr, home.x, home.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

// Draws the menu image of the selected item on the display button. The box is first sized to the
// image plus its offset, and its WM_SIZE handling then sizes the button to match.
void CJX_ComboBox::OnButtonPaint(CJX_Sender* sender, CDC* dc, const RECT& rect) {
  if (!sender || !sender->IsFrom(m_pDisplayButton) || !(m_dwStyleFlags & JXCB_STYLE_ITEMIMAGE) || !m_pPopupMenu ||
      !(m_pPopupMenu->GetFlags() & CJX_Menu::kFlagItemImages))
    return;
  const auto& images = m_pPopupMenu->GetImages();
  if (images.empty()) return;
  // The remainder keeps the index inside the list, also for a selection of -1 and when there are
  // more items than images: item 5 with four images takes image 1.
  const uint32_t index = static_cast<uint32_t>(GetCurSel()) % static_cast<uint32_t>(images.size());
  const CJX_DIB* image = images[index];
  if (!image) return;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, image->GetWidth() + m_ptImageOffset.x, image->GetHeight() + m_ptImageOffset.y,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  image->Draw(dc, rect.left + m_ptImageOffset.x, rect.top + m_ptImageOffset.y);
}

// ---------------------------------------------------------------- data-sorted

int CJX_DataSortedComboBox::AddSortedItem(const char* pszText, DWORD_PTR dwData) {
  int index = CB_ERR;
  if (!m_pCompare) {
    index = AddString(pszText);
  } else {
    bool placed = false;
    for (int i = GetCount() - 1; i >= 0 && !placed; --i) {
      // Searches from the end for the last item that the new data ranks above and inserts behind
      // it. With 10, 20 and 30 in the list, a new 20 passes 30 and the equal 20 and lands at index
      // 1, in front of its equal. This relies on the list already being in order.
      if (m_pCompare(dwData, GetItemData(i)) > 0) {
        index = InsertString(i + 1, pszText);
        placed = true;
      }
    }
    if (!placed) index = InsertString(0, pszText);
  }
  // Second attempt at the top of the list when the first insertion failed; if that fails too, no
  // data is set and the negative result is returned.
  if (index < 0) index = InsertString(0, pszText);
  if (index >= 0) SetItemData(index, dwData);
  return index;
}
