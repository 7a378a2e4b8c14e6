// The template record of the skinned scroll bar ("CJX_ScrollBar"): the bar
// and its five parts, each a template of its own class.
#pragma once

#include "platform/gdi/Gdi.h"

struct CJXUniButtonTemplate;
struct CJXFaderTemplate;
struct CJXStaticTemplate;

constexpr DWORD JXSB_OPT_NONE = 0x0;
constexpr DWORD JXSB_OPT_SUBCLASS = 0x1;
constexpr DWORD JXSB_OPT_CREATE = 0x2;
constexpr DWORD JXSB_OPT_MOVEWINDOW = 0x4;
constexpr DWORD JXSB_OPT_INIT = 0x8;
constexpr DWORD JXSB_OPT_CREATEJXCONTROLS = 0x10;
constexpr DWORD JXSB_OPT_BUTTONLESS = 0x20;
constexpr DWORD JXSB_OPT_BUTTONMORE = 0x40;
constexpr DWORD JXSB_OPT_FADERSCROLL = 0x80;
constexpr DWORD JXSB_OPT_STATICLESS = 0x100;
// The same bit as JXSB_OPT_STATICLESS: both statics go together.
constexpr DWORD JXSB_OPT_STATICMORE = 0x100;

constexpr DWORD JXSB_FLAG_USEJXCONTROLS = 0x1;
constexpr DWORD JXSB_FLAG_DYNAMICHIDE = 0x2;
constexpr DWORD JXSB_FLAG_NOINTERNALUPDATE = 0x4;
constexpr DWORD JXSB_FLAG_HORIZONTAL = 0x8;
constexpr DWORD JXSB_FLAG_VERTICAL = 0x10;
constexpr DWORD JXSB_FLAG_NO_MESSAGES = 0x20;
constexpr DWORD JXSB_FLAG_NO_JXCONTROL_MESSAGES = 0x40;

// One part of the bar: its template (of the part's class, null when none),
// what JXSB_OPT_CREATEJXCONTROLS writes into a copy of it (window styles and
// rectangle) and the shift applied after the part is placed (x and y; the
// track also widens its right and bottom edges by the other two). Control id
// and rectangle have no keys: the program fills them.
template <class Record>
struct JXScrollBarPart {
  DWORD nControlId = 0;
  Record* pTemplate = nullptr;
  DWORD dwStyle = 0;
  DWORD dwStyleEx = 0;
  RECT rcPart = {0, 0, 0, 0};
  RECT rcOffset = {0, 0, 0, 0};
};

struct CJXScrollBarTemplate {
  DWORD dwOptions = 0;  // JXSB_OPT_*
  // Filled by the dialog designer, never by a key.
  DWORD dwStyle = 0;
  RECT rcWindow = {0, 0, 0, 0};

  DWORD dwFlags = 0;  // JXSB_FLAG_*
  JXScrollBarPart<CJXUniButtonTemplate> buttonLess;
  JXScrollBarPart<CJXUniButtonTemplate> buttonMore;
  JXScrollBarPart<CJXFaderTemplate> faderScroll;
  JXScrollBarPart<CJXStaticTemplate> staticLess;
  JXScrollBarPart<CJXStaticTemplate> staticMore;
};
