/*
 * Wraps the standard controls: a typical method sends one window message to m_hWnd and casts the
 * answer back. Nothing is cached here; text, selection and item data live in the control, so a
 * window must exist before the methods are used. Create hands the control's class name to
 * CWnd::Create. Owner-draw messages take the other direction: they arrive in OnChildNotify, which
 * calls the virtual DrawItem, MeasureItem and similar hooks.
 */
#include "platform/mfc/Controls.h"

#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace {
// Narrows the answer to int, which suits counts, indexes and flags. Handles, pointers and item
// data must not pass through here, since a 64-bit value would lose its upper half.
int SendInt(const CWnd* w, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return static_cast<int>(::SendMessage(w->m_hWnd, msg, wParam, lParam));
}
}  // namespace

// ---------------------------------------------------------------- CButton

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_BUTTON, lpszCaption, dwStyle, rect, pParentWnd, nID);
}
// The answer combines the check state with the pushed and focus bits; GetCheck gives the check
// state alone.
UINT CButton::GetState() const { return static_cast<UINT>(SendInt(this, BM_GETSTATE)); }
// Changes the pressed look without touching the check mark or sending a click.
void CButton::SetState(BOOL bHighlight) { ::SendMessage(m_hWnd, BM_SETSTATE, bHighlight, 0); }
int CButton::GetCheck() const { return SendInt(this, BM_GETCHECK); }
void CButton::SetCheck(int nCheck) { ::SendMessage(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0); }
// The low 16 bits of the window style belong to the control's class; the WS_* bits above them are
// cut off.
UINT CButton::GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFFFF); }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { ::SendMessage(m_hWnd, BM_SETSTYLE, nStyle, bRedraw); }
// Returns the bitmap shown before, or null. The button does not take over the new one, so the
// caller keeps it alive while it is shown and deletes it afterwards.
HBITMAP CButton::SetBitmap(HBITMAP hBitmap) {
  return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CButton::GetBitmap() const {
  return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_BITMAP, 0));
}
HICON CButton::SetIcon(HICON hIcon) {
  return reinterpret_cast<HICON>(::SendMessage(m_hWnd, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CButton::GetIcon() const { return reinterpret_cast<HICON>(::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_ICON, 0)); }
// Draws nothing by default; an owner-drawn button has to override it.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}
// Turns the parent's WM_DRAWITEM into a DrawItem call and reports it handled, so the parent does
// not draw as well. Other messages go to the base class.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---------------------------------------------------------------- CStatic

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_STATIC, lpszText, dwStyle, rect, pParentWnd, nID);
}
// The return value is the icon shown before, or null if there was none.
HICON CStatic::SetIcon(HICON hIcon) {
  return reinterpret_cast<HICON>(::SendMessage(m_hWnd, STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0));
}
HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(::SendMessage(m_hWnd, STM_GETICON, 0, 0)); }
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap) {
  return reinterpret_cast<HBITMAP>(
      ::SendMessage(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CStatic::GetBitmap() const {
  return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

// ---------------------------------------------------------------- CEdit

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_EDIT, nullptr, dwStyle, rect, pParentWnd, nID);
}
// Start is in the low word and end in the high word, so this form fits positions up to 65535. The
// overload with two int references has no such limit.
DWORD CEdit::GetSel() const { return static_cast<DWORD>(::SendMessage(m_hWnd, EM_GETSEL, 0, 0)); }
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  DWORD a = 0, b = 0;
  ::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  nStartChar = static_cast<int>(a);
  nEndChar = static_cast<int>(b);
}
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
  // The words are widened as signed values so that 0xFFFF becomes -1. 0xFFFF0000 thus means start
  // 0 and end -1, which selects the whole text. Positions in this form go up to 32767.
  SetSel(static_cast<int>(static_cast<short>(LOWORD(dwSelection))), static_cast<int>(static_cast<short>(HIWORD(dwSelection))),
         bNoScroll);
}
// A start of -1 removes the selection; start 0 with end -1 selects everything.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
  ::SendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
  // Setting the selection does not by itself bring the caret into view.
  if (!bNoScroll) ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
}
// With nothing selected the text goes in at the caret. bCanUndo decides whether the user can undo
// the change.
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
  ::SendMessage(m_hWnd, EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText));
}
// Restricts what the user can type; text already present or set by the program is not cut.
// SetLimitText has the same effect.
void CEdit::LimitText(int nChars) { ::SendMessage(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0); }
void CEdit::SetLimitText(UINT nMax) { ::SendMessage(m_hWnd, EM_SETLIMITTEXT, nMax, 0); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0)); }
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return SendInt(this, EM_SETREADONLY, bReadOnly); }
int CEdit::GetLineCount() const { return SendInt(this, EM_GETLINECOUNT); }
// -1 stands for the line with the caret. The answer is the position of the line's first character,
// or -1 when there is no such line.
int CEdit::LineIndex(int nLine) const { return SendInt(this, EM_LINEINDEX, static_cast<WPARAM>(nLine)); }
int CEdit::LineLength(int nLine) const { return SendInt(this, EM_LINELENGTH, static_cast<WPARAM>(nLine)); }
int CEdit::LineFromChar(int nIndex) const { return SendInt(this, EM_LINEFROMCHAR, static_cast<WPARAM>(nIndex)); }
// Returns the number of characters copied. The control adds no terminating null, so the caller has
// to end the string at that count.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
  // The buffer must at least hold the size word written below.
  if (!lpszBuffer || nMaxLength < static_cast<int>(sizeof(WORD))) return 0;
  // The control reads the buffer size from its first word. A length of 70000 is capped at 65535;
  // the bare cast would have made it 4464.
  WORD size = static_cast<WORD>(nMaxLength > 0xFFFF ? 0xFFFF : nMaxLength);
  std::memcpy(lpszBuffer, &size, sizeof size);
  return SendInt(this, EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer));
}
BOOL CEdit::GetModify() const { return SendInt(this, EM_GETMODIFY); }
void CEdit::SetModify(BOOL bModified) { ::SendMessage(m_hWnd, EM_SETMODIFY, bModified, 0); }
int CEdit::GetFirstVisibleLine() const { return SendInt(this, EM_GETFIRSTVISIBLELINE); }
// Going through unsigned char keeps a character above 127 from being sign-extended. A zero
// character shows the text plainly.
void CEdit::SetPasswordChar(TCHAR ch) { ::SendMessage(m_hWnd, EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch), 0); }
TCHAR CEdit::GetPasswordChar() const { return static_cast<TCHAR>(SendInt(this, EM_GETPASSWORDCHAR)); }
// Gives the rectangle the text is formatted in, which may differ from the client area.
void CEdit::GetRect(LPRECT lpRect) const { ::SendMessage(m_hWnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(lpRect)); }

// ---------------------------------------------------------------- CListBox

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_LISTBOX, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CListBox::GetCount() const { return SendInt(this, LB_GETCOUNT); }
// Returns the new item's index. In a sorted list that is its sorted place, not the end, so use the
// answer when attaching item data.
int CListBox::AddString(LPCTSTR lpszItem) { return SendInt(this, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)); }
// -1 appends. The item stays where it is put, even in a sorted list.
int CListBox::InsertString(int nIndex, LPCTSTR lpszItem) {
  return SendInt(this, LB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszItem));
}
// Returns how many items remain. Later items move down by one, so a loop that deletes several
// should run from the highest index to the lowest.
int CListBox::DeleteString(UINT nIndex) { return SendInt(this, LB_DELETESTRING, nIndex); }
void CListBox::ResetContent() { ::SendMessage(m_hWnd, LB_RESETCONTENT, 0, 0); }
// The control copies without knowing the buffer's size: it must hold GetTextLen(nIndex) characters
// and the null.
int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const {
  return SendInt(this, LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer));
}
void CListBox::GetText(int nIndex, CString& rString) const {
  int n = GetTextLen(nIndex);
  // A bad index gives LB_ERR, which is negative; the caller then gets an empty string.
  if (n < 0) {
    rString.Empty();
    return;
  }
  // One more than the length for the terminating null: a text of 5 characters needs 6.
  std::vector<char> buf(static_cast<size_t>(n) + 1, '\0');
  GetText(nIndex, buf.data());
  rString = buf.data();
}
int CListBox::GetTextLen(int nIndex) const { return SendInt(this, LB_GETTEXTLEN, static_cast<WPARAM>(nIndex)); }
// Matches the beginning of an item, ignoring case. The search starts after nStartAfter and wraps
// round to the top; -1 searches from the first item.
int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const {
  return SendInt(this, LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem));
}
// Like FindString, but the whole text has to match.
int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
  return SendInt(this, LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind));
}
// Searches as FindString does and selects the item found; if nothing matches, the selection stays.
int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem) {
  return SendInt(this, LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem));
}
int CListBox::GetCurSel() const { return SendInt(this, LB_GETCURSEL); }
// -1 clears the selection, and the control then answers LB_ERR although nothing went wrong.
int CListBox::SetCurSel(int nSelect) { return SendInt(this, LB_SETCURSEL, static_cast<WPARAM>(nSelect)); }
int CListBox::GetSel(int nIndex) const { return SendInt(this, LB_GETSEL, static_cast<WPARAM>(nIndex)); }
// For multiple-selection lists. The flag travels in wParam and the index in lParam, the reverse of
// most calls here; index -1 addresses the whole list.
int CListBox::SetSel(int nIndex, BOOL bSelect) { return SendInt(this, LB_SETSEL, bSelect, nIndex); }
int CListBox::GetSelCount() const { return SendInt(this, LB_GETSELCOUNT); }
// Fills rgIndex with at most nMaxItems indexes, so size it by GetSelCount. Returns the number
// written, or LB_ERR for a single-selection list.
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const {
  return SendInt(this, LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), reinterpret_cast<LPARAM>(rgIndex));
}
// The message has no flag: a first index below the last selects, the reverse order deselects. For
// items 2 to 5, selecting sends 2,5 and deselecting sends 5,2. nFirstItem therefore has to be
// below nLastItem.
int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem) {
  return bSelect ? SendInt(this, LB_SELITEMRANGEEX, static_cast<WPARAM>(nFirstItem), nLastItem)
                 : SendInt(this, LB_SELITEMRANGEEX, static_cast<WPARAM>(nLastItem), nFirstItem);
}
int CListBox::GetCaretIndex() const { return SendInt(this, LB_GETCARETINDEX); }
// TRUE lets a partly visible item count as visible; FALSE scrolls until it shows in full.
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll) {
  return SendInt(this, LB_SETCARETINDEX, static_cast<WPARAM>(nIndex), bScroll);
}
int CListBox::GetAnchorIndex() const { return SendInt(this, LB_GETANCHORINDEX); }
void CListBox::SetAnchorIndex(int nIndex) { ::SendMessage(m_hWnd, LB_SETANCHORINDEX, static_cast<WPARAM>(nIndex), 0); }
// Sent directly to keep the full pointer width. An error comes back as LB_ERR, which looks the
// same as a stored -1.
DWORD_PTR CListBox::GetItemData(int nIndex) const {
  return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
}
// The list stores the value without owning it; memory behind a pointer has to be freed by the
// caller, for example when the item is deleted.
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return SendInt(this, LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData));
}
void* CListBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
int CListBox::SetItemDataPtr(int nIndex, void* pData) {
  return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}
int CListBox::GetTopIndex() const { return SendInt(this, LB_GETTOPINDEX); }
// The width is in pixels and is not derived from the texts. The list needs it to offer horizontal
// scrolling.
void CListBox::SetHorizontalExtent(int cxExtent) { SendInt(this, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(cxExtent)); }
int CListBox::GetHorizontalExtent() const { return SendInt(this, LB_GETHORIZONTALEXTENT); }
int CListBox::SetTopIndex(int nIndex) { return SendInt(this, LB_SETTOPINDEX, static_cast<WPARAM>(nIndex)); }
int CListBox::GetItemHeight(int nIndex) const { return SendInt(this, LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)); }
// nIndex matters for lists with variable item heights; otherwise it should be 0.
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
  return SendInt(this, LB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), MAKELPARAM(cyItemHeight, 0));
}
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const {
  return SendInt(this, LB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
  LRESULT r = ::SendMessage(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
  // The answer packs two values: 0x00010004 means that item 4 is nearest but the point lies
  // outside the client area.
  bOutside = HIWORD(r) != 0;
  return LOWORD(r);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// 0 means equal, so a sorted owner-drawn list without strings needs an override to get an order.
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}
// Sends owner-draw messages to the virtual hooks. Drawing, measuring and deleting answer TRUE,
// while a comparison must return the hook's own value, since the list sorts by its sign.
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT r = TRUE;
  switch (message) {
    case WM_DRAWITEM: DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM: MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); break;
    case WM_COMPAREITEM: r = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)); break;
    case WM_DELETEITEM: DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); break;
    default: return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  }
  // The caller may pass no place for the result; the return value alone says that the message was
  // handled.
  if (pResult) *pResult = r;
  return TRUE;
}

// ---------------------------------------------------------------- CComboBox (owner drawing)

int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
  // Index -1 sets the height of the selection field; an index from 0 up refers to the items of the
  // list.
  return SendInt(this, CB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(cyItemHeight));
}
int CComboBox::GetItemHeight(int nIndex) const { return SendInt(this, CB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)); }
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// Handles drawing and measuring here; comparison and deletion messages fall through to the base
// class.
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  else if (message == WM_MEASUREITEM) MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
  else return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  if (pResult) *pResult = TRUE;
  return TRUE;
}

// ---------------------------------------------------------------- CListCtrl

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
  if (!lpRect) return FALSE;
  // The control reads the wanted part of the item from left before it overwrites the rectangle
  // with the answer.
  lpRect->left = static_cast<LONG>(nCode);
  return SendInt(this, LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect));
}
BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, LPRECT lpRect) const {
  if (!lpRect) return FALSE;
  // The request travels inside the rectangle: the column in top, the wanted area in left. Both are
  // replaced by the result.
  lpRect->top = iSubItem;
  lpRect->left = nArea;
  return SendInt(this, LVM_GETSUBITEMRECT, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(lpRect));
}
// The amounts are relative to the current position; negative values scroll back.
BOOL CListCtrl::Scroll(CSize size) {
  return SendInt(this, LVM_SCROLL, static_cast<WPARAM>(size.cx), static_cast<LPARAM>(size.cy));
}
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}
BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_LISTVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
  LVCOLUMN c{};
  // Negative width or subitem means "not given": the mask bit stays off and the control ignores
  // the field, even though it is filled in below.
  c.mask = LVCF_FMT | LVCF_TEXT | (nWidth >= 0 ? LVCF_WIDTH : 0) | (nSubItem >= 0 ? LVCF_SUBITEM : 0);
  c.fmt = nFormat;
  c.cx = nWidth;
  // The structure also serves for reading, hence its non-const pointer; inserting does not write
  // through it.
  c.pszText = const_cast<LPSTR>(lpszColumnHeading);
  c.iSubItem = nSubItem;
  return SendInt(this, LVM_INSERTCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(&c));
}
BOOL CListCtrl::DeleteColumn(int nCol) { return SendInt(this, LVM_DELETECOLUMN, static_cast<WPARAM>(nCol)); }
int CListCtrl::GetColumnWidth(int nCol) const { return SendInt(this, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol)); }
BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
  return SendInt(this, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(cx, 0));
}
// Returns the index the item really got, which in a sorted list can differ from nItem, or -1 on
// failure.
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  LVITEM it{};
  it.mask = LVIF_TEXT;
  it.iItem = nItem;
  it.pszText = const_cast<LPSTR>(lpszItem);
  return InsertItem(&it);
}
int CListCtrl::InsertItem(const LVITEM* pItem) { return SendInt(this, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pItem)); }
// The row goes in wParam and just the column in the structure. Column 0 is the item's own label;
// the row must already exist.
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
  LVITEM it{};
  it.iSubItem = nSubItem;
  it.pszText = const_cast<LPSTR>(lpszText);
  return SendInt(this, LVM_SETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&it));
}
CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  // Text beyond 1023 characters is cut. The zero fill makes a failed request come out as an empty
  // string.
  std::vector<char> buf(1024, '\0');
  LVITEM it{};
  it.iSubItem = nSubItem;
  it.pszText = buf.data();
  it.cchTextMax = static_cast<int>(buf.size());
  ::SendMessage(m_hWnd, LVM_GETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&it));
  return CString(buf.data());
}
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
  LVITEM it{};
  it.mask = LVIF_PARAM;
  it.iItem = nItem;
  it.lParam = static_cast<LPARAM>(dwData);
  return SendInt(this, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
}
// The structure starts zeroed, so a failed request gives 0, the same as an item whose data is 0.
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  LVITEM it{};
  it.mask = LVIF_PARAM;
  it.iItem = nItem;
  ::SendMessage(m_hWnd, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
  return static_cast<DWORD_PTR>(it.lParam);
}
// Changes just the bits in nMask. With LVIS_SELECTED as state and LVIS_SELECTED | LVIS_FOCUSED as
// mask, the item is selected and loses the focus mark. Item -1 applies the change to the whole
// list.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  LVITEM it{};
  it.state = nState;
  it.stateMask = nMask;
  return SendInt(this, LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&it));
}
UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
  return static_cast<UINT>(::SendMessage(m_hWnd, LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), nMask));
}
BOOL CListCtrl::DeleteItem(int nItem) { return SendInt(this, LVM_DELETEITEM, static_cast<WPARAM>(nItem)); }
BOOL CListCtrl::DeleteAllItems() { return SendInt(this, LVM_DELETEALLITEMS); }
int CListCtrl::GetItemCount() const { return SendInt(this, LVM_GETITEMCOUNT); }
// The search begins after nItem, so start with -1 and feed each answer back in until -1 returns.
// LVNI_SELECTED in nFlags walks the selected items this way.
int CListCtrl::GetNextItem(int nItem, int nFlags) const {
  return SendInt(this, LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), MAKELPARAM(nFlags, 0));
}
UINT CListCtrl::GetSelectedCount() const { return static_cast<UINT>(SendInt(this, LVM_GETSELECTEDCOUNT)); }
// With bPartialOK set, an item that already shows in part causes no scrolling.
BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK) {
  return SendInt(this, LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), bPartialOK);
}
int CListCtrl::GetTopIndex() const { return SendInt(this, LVM_GETTOPINDEX); }
int CListCtrl::GetCountPerPage() const { return SendInt(this, LVM_GETCOUNTPERPAGE); }
// The zero wParam means no mask, so the new value replaces the whole extended style. To add one
// bit, combine it with GetExtendedStyle() first. Returns the previous style.
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
  return static_cast<DWORD>(::SendMessage(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
}
DWORD CListCtrl::GetExtendedStyle() const {
  return static_cast<DWORD>(::SendMessage(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}

// A check box is a state image whose number sits in bits 12 to 15: 1 is unchecked, 2 checked. A
// state of 0x2000 shifted by 12 gives 2; an item with no state image gives 0 and counts as
// unchecked.
BOOL CListCtrl::GetCheck(int nItem) const { return ((GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) == 2) ? TRUE : FALSE; }

BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck) {
  // The mask limits the change to the image number, so selection and focus stay. Checked becomes
  // 0x2000, unchecked 0x1000.
  return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}

// ---------------------------------------------------------------- CTreeCtrl

namespace {
// Keeps the full width of an item handle, which SendInt would cut.
HTREEITEM SendTree(const CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  return reinterpret_cast<HTREEITEM>(::SendMessage(w->m_hWnd, msg, wParam, lParam));
}
}  // namespace

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_TREEVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}
// Fills in the text alone; for an image or item data at insertion, use the overload that takes the
// structure. Returns null on failure.
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  TVINSERTSTRUCT ins{};
  ins.hParent = hParent;
  ins.hInsertAfter = hInsertAfter;
  ins.item.mask = TVIF_TEXT;
  ins.item.pszText = const_cast<LPSTR>(lpszItem);
  return InsertItem(&ins);
}
HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCT* lpInsertStruct) {
  return SendTree(this, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(lpInsertStruct));
}
// The item's whole subtree goes with it, so handles to its descendants become invalid too.
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) { return SendInt(this, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(hItem)); }
// The root constant stands for the invisible parent of the top-level items, so deleting it empties
// the tree.
BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }
BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
  return SendInt(this, TVM_EXPAND, nCode, reinterpret_cast<LPARAM>(hItem));
}
// The navigation methods below rest on this one; null means there is no such item. Walk an item's
// children with GetChildItem, then GetNextSiblingItem until null.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const {
  return SendTree(this, TVM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(hItem));
}
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
// Null removes the selection. The parent is notified of the change, so its handlers run during
// this call.
BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) {
  return SendInt(this, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hItem));
}
// Opens the item's closed ancestors if needed. The control answers nonzero for scrolling without
// expansion, so FALSE does not mean failure.
BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) {
  return SendInt(this, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hItem));
}
CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  // As in the list control, the text is cut at 1023 characters and a failed request gives an empty
  // string.
  std::vector<char> buf(1024, '\0');
  TVITEM it{};
  it.mask = TVIF_TEXT;
  it.hItem = hItem;
  it.pszText = buf.data();
  it.cchTextMax = static_cast<int>(buf.size());
  ::SendMessage(m_hWnd, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
  return CString(buf.data());
}
BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
  TVITEM it{};
  it.mask = TVIF_TEXT;
  it.hItem = hItem;
  it.pszText = const_cast<LPSTR>(lpszItem);
  return SendInt(this, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
}
// Gives 0 for a failed request as well as for an item whose data is 0.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
  TVITEM it{};
  it.mask = TVIF_PARAM;
  it.hItem = hItem;
  ::SendMessage(m_hWnd, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
  return static_cast<DWORD_PTR>(it.lParam);
}
BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
  TVITEM it{};
  it.mask = TVIF_PARAM;
  it.hItem = hItem;
  it.lParam = static_cast<LPARAM>(dwData);
  return SendInt(this, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
}
UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
  TVITEM it{};
  it.mask = TVIF_STATE;
  it.hItem = hItem;
  it.stateMask = nStateMask;
  ::SendMessage(m_hWnd, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
  // The control may return state bits beyond those asked for; they are removed here.
  return it.state & nStateMask;
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
  TVITEM it{};
  it.mask = TVIF_CHILDREN;
  it.hItem = hItem;
  ::SendMessage(m_hWnd, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
  return it.cChildren != 0;
}
UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(SendInt(this, TVM_GETCOUNT)); }

// ---------------------------------------------------------------- CComboBox

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_COMBOBOX, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CComboBox::GetCount() const { return SendInt(this, CB_GETCOUNT); }
int CComboBox::AddString(LPCTSTR lpszString) {
  return SendInt(this, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString));
}
int CComboBox::InsertString(int nIndex, LPCTSTR lpszString) {
  return SendInt(this, CB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszString));
}
int CComboBox::DeleteString(UINT nIndex) { return SendInt(this, CB_DELETESTRING, nIndex); }
void CComboBox::ResetContent() { ::SendMessage(m_hWnd, CB_RESETCONTENT, 0, 0); }
// The buffer must have room for GetLBTextLen(nIndex) characters and the null, since no size is
// passed.
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const {
  return SendInt(this, CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszText));
}
void CComboBox::GetLBText(int nIndex, CString& rString) const {
  int n = GetLBTextLen(nIndex);
  // CB_ERR is negative; a bad index therefore gives an empty string instead of a huge buffer size.
  if (n < 0) {
    rString.Empty();
    return;
  }
  std::vector<char> buf(static_cast<size_t>(n) + 1, '\0');
  GetLBText(nIndex, buf.data());
  rString = buf.data();
}
int CComboBox::GetLBTextLen(int nIndex) const { return SendInt(this, CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex)); }
int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const {
  return SendInt(this, CB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString));
}
int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
  return SendInt(this, CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind));
}
// A match is selected and also shown in the selection field; without one, CB_ERR returns and
// nothing changes.
int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString) {
  return SendInt(this, CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString));
}
int CComboBox::GetCurSel() const { return SendInt(this, CB_GETCURSEL); }
// -1 clears the selection and the selection field, with CB_ERR as the answer. The parent gets no
// CBN_SELCHANGE, so the caller has to do any follow-up work itself.
int CComboBox::SetCurSel(int nSelect) { return SendInt(this, CB_SETCURSEL, static_cast<WPARAM>(nSelect)); }
// Read at full width because callers keep pointers here; GetItemDataPtr relies on that.
DWORD_PTR CComboBox::GetItemData(int nIndex) const {
  return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return SendInt(this, CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData));
}
void* CComboBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
int CComboBox::SetItemDataPtr(int nIndex, void* pData) {
  return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}
void CComboBox::ShowDropDown(BOOL bShowIt) { ::SendMessage(m_hWnd, CB_SHOWDROPDOWN, bShowIt, 0); }
BOOL CComboBox::GetDroppedState() const { return SendInt(this, CB_GETDROPPEDSTATE); }
// Gives the rectangle of the dropped-down list in screen coordinates, so convert it before using
// it within the parent.
void CComboBox::GetDroppedControlRect(LPRECT lprect) const {
  ::SendMessage(m_hWnd, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(lprect));
}
