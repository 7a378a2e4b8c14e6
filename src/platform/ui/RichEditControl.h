// The rich edit control class ("RichEdit20A", also answering to "RICHEDIT"):
// formatted text laid out and drawn with Qt's text layout, driven by the
// usual messages and records. Plain text and RTF (RichEditRtf.h) stream in
// and out. Registered with the other control classes.
#pragma once

#include "platform/ui/Controls.h"

#define RICHEDIT_CLASS "RichEdit20A"
#define RICHEDIT_CLASS10A "RICHEDIT"

constexpr UINT EM_DISPLAYBAND = WM_USER + 51;
constexpr UINT EM_EXGETSEL = WM_USER + 52;
// The most characters typing and pasting may bring (lParam; zero: 64K);
// EM_LIMITTEXT sets it from wParam and EM_GETLIMITTEXT answers it. Text set,
// streamed in or replaced by code is not cut.
constexpr UINT EM_EXLIMITTEXT = WM_USER + 53;
constexpr UINT EM_EXLINEFROMCHAR = WM_USER + 54;
constexpr UINT EM_EXSETSEL = WM_USER + 55;
constexpr UINT EM_FORMATRANGE = WM_USER + 57;
constexpr UINT EM_GETCHARFORMAT = WM_USER + 58;
constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
constexpr UINT EM_GETPARAFORMAT = WM_USER + 61;
constexpr UINT EM_REQUESTRESIZE = WM_USER + 65;
constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;
constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;
constexpr UINT EM_SETEVENTMASK = WM_USER + 69;
constexpr UINT EM_SETPARAFORMAT = WM_USER + 71;
constexpr UINT EM_SETTARGETDEVICE = WM_USER + 72;
constexpr UINT EM_STREAMIN = WM_USER + 73;
constexpr UINT EM_STREAMOUT = WM_USER + 74;
constexpr UINT EM_AUTOURLDETECT = WM_USER + 91;
// The client point of a character's leading edge: wParam a POINTL*, lParam
// the character index (the index of a line's break: the end of its line).
constexpr UINT EM_POSFROMCHAR = 0x00D6;

struct POINTL {
  LONG x;
  LONG y;
};

constexpr WPARAM SCF_DEFAULT = 0x0000;
constexpr WPARAM SCF_SELECTION = 0x0001;
constexpr WPARAM SCF_ALL = 0x0004;

constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_STRIKEOUT = 0x00000008;
constexpr DWORD CFM_LINK = 0x00000020;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_SIZE = 0x80000000;

constexpr DWORD CFE_BOLD = 0x0001;
constexpr DWORD CFE_ITALIC = 0x0002;
constexpr DWORD CFE_UNDERLINE = 0x0004;
constexpr DWORD CFE_STRIKEOUT = 0x0008;
constexpr DWORD CFE_LINK = 0x0020;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

constexpr UINT SF_TEXT = 0x0001;
constexpr UINT SF_RTF = 0x0002;
constexpr UINT SFF_SELECTION = 0x8000;

constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_UPDATE = 0x00000002;
constexpr DWORD ENM_SCROLL = 0x00000004;
constexpr DWORD ENM_REQUESTRESIZE = 0x00040000;
constexpr DWORD ENM_SELCHANGE = 0x00080000;

// EN_REQUESTRESIZE (WM_NOTIFY): the size the whole text needs.
constexpr UINT EN_REQUESTRESIZE = 0x0701;
struct REQRESIZE {
  NMHDR nmhdr;
  RECT rc;
};

// The character format record; its size field must be at least
// kCharFormatSize (60 bytes).
struct CHARFORMATA {
  UINT cbSize;
  DWORD dwMask;
  DWORD dwEffects;
  LONG yHeight;  // twips
  LONG yOffset;
  COLORREF crTextColor;
  BYTE bCharSet;
  BYTE bPitchAndFamily;
  char szFaceName[32];
};
using CHARFORMAT = CHARFORMATA;
constexpr UINT kCharFormatSize = 60;

// The second character format record: the first one's fields at the same
// offsets, then weight, spacing, background and the rest (84 bytes).
struct CHARFORMAT2A {
  UINT cbSize;
  DWORD dwMask;
  DWORD dwEffects;
  LONG yHeight;
  LONG yOffset;
  COLORREF crTextColor;
  BYTE bCharSet;
  BYTE bPitchAndFamily;
  char szFaceName[32];
  WORD wWeight;
  SHORT sSpacing;
  COLORREF crBackColor;
  DWORD lcid;
  DWORD dwReserved;
  SHORT sStyle;
  WORD wKerning;
  BYTE bUnderlineType;
  BYTE bAnimation;
  BYTE bRevAuthor;
  BYTE bReserved1;
};
using CHARFORMAT2 = CHARFORMAT2A;
constexpr UINT kCharFormat2Size = 84;
static_assert(sizeof(CHARFORMAT2A) == kCharFormat2Size);

// Paragraph formats: indents and spacing in twips, the alignment, tab stops
// and, in the second record, spacing, line spacing and the table mark. The
// size field must be at least kParaFormatSize (156 bytes); the second
// record is kParaFormat2Size (188 bytes).
constexpr int MAX_TAB_STOPS = 32;
struct PARAFORMAT2 {
  UINT cbSize;
  DWORD dwMask;
  WORD wNumbering;
  WORD wEffects;  // wReserved in the first record
  LONG dxStartIndent;
  LONG dxRightIndent;
  LONG dxOffset;
  WORD wAlignment;
  SHORT cTabCount;
  LONG rgxTabs[MAX_TAB_STOPS];
  // The second record only.
  LONG dySpaceBefore;
  LONG dySpaceAfter;
  LONG dyLineSpacing;
  SHORT sStyle;
  BYTE bLineSpacingRule;
  BYTE bOutlineLevel;
  WORD wShadingWeight;
  WORD wShadingStyle;
  WORD wNumberingStart;
  WORD wNumberingStyle;
  WORD wNumberingTab;
  WORD wBorderSpace;
  WORD wBorderWidth;
  WORD wBorders;
};
using PARAFORMAT = PARAFORMAT2;
constexpr UINT kParaFormatSize = 156;
constexpr UINT kParaFormat2Size = 188;
static_assert(sizeof(PARAFORMAT2) == kParaFormat2Size);

constexpr DWORD PFM_STARTINDENT = 0x00000001;
constexpr DWORD PFM_RIGHTINDENT = 0x00000002;
constexpr DWORD PFM_OFFSET = 0x00000004;
constexpr DWORD PFM_ALIGNMENT = 0x00000008;
constexpr DWORD PFM_TABSTOPS = 0x00000010;
constexpr DWORD PFM_SPACEBEFORE = 0x00000040;
constexpr DWORD PFM_SPACEAFTER = 0x00000080;
constexpr DWORD PFM_LINESPACING = 0x00000100;
constexpr DWORD PFM_TABLE = 0x40000000;
constexpr DWORD PFM_OFFSETINDENT = 0x80000000;

constexpr WORD PFA_LEFT = 1;
constexpr WORD PFA_RIGHT = 2;
constexpr WORD PFA_CENTER = 3;
constexpr WORD PFA_JUSTIFY = 4;

constexpr WORD PFE_TABLE = 0x4000;

struct CHARRANGE {
  LONG cpMin;
  LONG cpMax;
};

// EN_SELCHANGE (WM_NOTIFY, with ENM_SELCHANGE): the selection or the caret
// moved, by the mouse, a key, typing, an undo or a message; once for each
// change. The new range and whether it is empty or holds text (and more than
// one character).
constexpr UINT EN_SELCHANGE = 0x0702;
constexpr WORD SEL_EMPTY = 0x0000;
constexpr WORD SEL_TEXT = 0x0001;
constexpr WORD SEL_MULTICHAR = 0x0004;
struct SELCHANGE {
  NMHDR nmhdr;
  CHARRANGE chrg;
  WORD seltyp;
};

using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb);
// EM_FORMATRANGE: lays out the characters chrg (0 to -1: all) on a page of
// rcPage twips as the target device hdcTarget would set them, at the line
// width of rc, and with wParam nonzero draws them into rc of hdc (twips at
// the DC's pixels per inch, through the DC's mapping mode). Answers the
// index of the first character that did not fit and sets rc.bottom to the
// height used; a null record drops the remembered layout. EM_DISPLAYBAND
// draws the last range laid out into lParam's RECT (logical units of hdc).
// The drawing is antialiased while the font smoothing switch
// (SPI_GETFONTSMOOTHING) is on.
struct FORMATRANGE {
  HDC hdc;
  HDC hdcTarget;
  RECT rc;
  RECT rcPage;
  CHARRANGE chrg;
};

struct EDITSTREAM {
  DWORD_PTR dwCookie;
  DWORD dwError;
  EDITSTREAMCALLBACK pfnCallback;
};

// True when the rich edit classes are there.
bool JxInitRichEditClasses();
