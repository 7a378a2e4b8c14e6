// Shared pieces of the control classes: their state behind the window's
// extra bytes, notifications to the parent, colours and fonts, UTF-8 steps.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/ui/Controls.h"

#include <string>

namespace jxctl {

// Every control class keeps one pointer to its state in its extra bytes.
constexpr int kStateSlot = 0;
constexpr int kControlExtra = static_cast<int>(sizeof(LONG_PTR));

template <class T>
T* StateOf(HWND h) {
  return reinterpret_cast<T*>(GetWindowLongPtr(h, kStateSlot));
}
void SetStateOf(HWND h, void* state);

// WM_COMMAND (id, code) to the parent; false when the control is gone after it.
bool NotifyParent(HWND ctl, WORD code);
// The brush for the background from the parent's WM_CTLCOLOR* answer (which
// also sets the DC's colours); the system default when the parent gives none.
HBRUSH AskCtlColor(HWND ctl, HDC dc, UINT ctlColorMsg);
// A check box's square: sunken, filled with the window colour (the face
// when pushed or disabled), with a tick in the text colour when checked and
// a dimmed one when indeterminate. Check boxes and the check boxes of list
// rows share it, so both take the colours of the scheme in force.
void PaintCheckSquare(HDC dc, const RECT& box, UINT check, bool enabled, bool pushed);
// The face handed over for check boxes (or radio buttons) stretched into
// `place` in the state of the box: empty, chosen, held down or disabled, and
// disabled and chosen where the face has that picture. A chosen disabled box
// without that picture and an undecided box get the built-in mark in the grey
// of disabled text, in the middle of the face. Draws nothing without a face.
void DrawCheckFace(HDC dc, const RECT& place, bool radio, UINT check, bool pushed, bool enabled);
// The drop button of a combo box or date picker: the face handed over for
// it, pressed while its list or calendar is open and disabled with the
// control; without a face a raised box (sunken while open) with a small
// triangle, grey while disabled.
void PaintDropButton(HDC dc, const RECT& rect, bool open, bool enabled);
// The square's tick alone, in the colour given.
void PaintCheckTick(HDC dc, const RECT& box, COLORREF mark);
// The font a control draws with: its own, else the system font.
HFONT ControlFont(HFONT own);
std::string TextOf(HWND h);
int LineHeightOf(HDC dc);
int TextWidth(HDC dc, const std::string& s, size_t from, size_t to);

// Compares texts byte by byte without regard to ASCII letter case.
int CompareNoCase(const std::string& a, const std::string& b);
// The text, cut to fit, and its terminator into a buffer of max bytes.
void CopyTextOut(const std::string& s, LPSTR buffer, int max);

size_t NextCharPos(const std::string& s, size_t pos);
size_t PrevCharPos(const std::string& s, size_t pos);
// Moves pos back to the start of the UTF-8 sequence it falls in.
size_t CharBoundary(const std::string& s, size_t pos);

// The text limit an edit field and a rich edit start with (EM_LIMITTEXT).
constexpr UINT kDefaultTextLimit = 32767;
// True when a field of this style must refuse the text: a number field
// (ES_NUMBER) takes digits only.
bool NumberFieldRefuses(DWORD style, const std::string& text);
// How much an insertion may hold when `replaced` of the `length` units a
// field holds give way to it and the field holds at most `limit`.
size_t RoomUnderLimit(size_t limit, size_t length, size_t replaced);

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ComboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT TreeViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT HeaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT UpDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT AnimateProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT RichEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT TrackBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT StatusBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT TabProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DateTimeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT MonthCalProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace jxctl
