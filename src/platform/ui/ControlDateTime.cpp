// The date and time picker and its month calendar. The picker shows its
// date through a format ("dd", "MM", "MMMM", "yyyy", "HH", "mm", "ss", "t",
// quoted literals …); one field at a time has the focus. Up and down arrows
// step the focused field within its range (wrapping, the day kept within the
// month), left and right move between fields, digits type a value. With
// DTS_UPDOWN an up-down control at the right steps the field; otherwise a
// click on the drop strip at the right opens the month calendar below the
// picker, whose day click sets the date. Every change made by the user goes
// to the parent as DTN_DATETIMECHANGE; changes by message are not announced.
#include "platform/ui/DateTimeControl.h"

#include "platform/ui/ControlCore.h"
#include "platform/ui/UpDownControl.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// A month outside 1 to 12 has 0 days, so no day can be valid in it. The Gregorian rule gives
// February 29 days in 2000 and 2024 but 28 in 1900.
int JxDaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

int JxDayOfWeek(int year, int month, int day) {
  // Zeller's congruence, moved so that 0 is Sunday.
  if (month < 3) {
    // January and February count as months 13 and 14 of the year before. 1 January 2000 becomes
    // month 13 of 1999, so k is 99 and j is 19; the sum 1 + 36 + 99 + 24 + 4 + 95 is 259, which
    // leaves 0, and the shift makes that 6, Saturday.
    month += 12;
    --year;
  }
  const int k = year % 100, j = year / 100;
  const int h = (day + 13 * (month + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7;
  return (h + 6) % 7;
}

namespace jxctl {
namespace dtp {

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// One piece of a parsed format. A literal keeps its text in `literal`; the other kinds use
// `width`, the number of repeated letters, to choose between short and long forms.
struct Field {
  char kind = 0;  // 0 literal, d M y H h m s t, w weekday
  int width = 0;
  std::string literal;
  // Literals and weekday names can't take the focus: a weekday follows from the date and is never
  // set by itself.
  bool Editable() const { return kind != 0 && kind != 'w'; }
};

// Splits a format into fields, left to right. "dddd, d MMMM yyyy" gives a weekday of width 4, the
// literal ", ", a day of width 1, a space, a month of width 4, a space and a year of width 4.
std::vector<Field> ParseFormat(const std::string& format) {
  std::vector<Field> fields;
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c == '\'') {
      const size_t end = format.find('\'', i + 1);
      Field f;
      // A quote that is never closed takes the rest of the format as its literal.
      f.literal = format.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      fields.push_back(f);
      i = end == std::string::npos ? format.size() : end + 1;
      continue;
    }
    if (std::string("dMyHhmst").find(c) == std::string::npos) {
      // Unquoted characters that are no format letter gather in one literal field, joining a
      // literal that stands just before them.
      if (fields.empty() || fields.back().kind != 0) fields.push_back(Field{});
      fields.back().literal += c;
      ++i;
      continue;
    }
    size_t n = 1;
    while (i + n < format.size() && format[i + n] == c) ++n;
    Field f;
    // One or two d's are the day number, three or more the weekday name.
    f.kind = (c == 'd' && n >= 3) ? 'w' : c;
    f.width = static_cast<int>(n);
    fields.push_back(f);
    i += n;
  }
  return fields;
}

std::string DefaultFormat(DWORD style) {
  // The whole mask is compared because DTS_TIMEFORMAT shares a bit with DTS_UPDOWN; a plain bit
  // test would turn every up-down picker into a time picker.
  if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) return "HH':'mm':'ss";
  if (style & DTS_LONGDATEFORMAT) return "dddd, d MMMM yyyy";
  return "dd'.'MM'.'yyyy";
}

// What a picker keeps between messages. `st` is kept inside `minimum` and `maximum` by Normalise,
// and `fields` is the parsed form of `format`, so the two change together in SetFormat.
struct PickerState : ControlCore {
  SYSTEMTIME st{2000, 1, 6, 1, 0, 0, 0, 0};
  // The date in `st` is kept while this is set; only the flag reported with it changes.
  bool none = false;
  std::string format;
  std::vector<Field> fields;
  // -1 when the format has no editable field, which the key, digit and up-down handlers check
  // before they index `fields`.
  int focus = -1;  // index into fields
  std::string typed;  // digits typed into the focused field so far
  SYSTEMTIME minimum{1601, 1, 1, 1, 0, 0, 0, 0};
  SYSTEMTIME maximum{9999, 12, 5, 31, 23, 59, 59, 999};
  HWND updown = nullptr;
  HWND calendar = nullptr;
  // The calendar's colours, handed to it when it drops; -1: its own.
  COLORREF calendarColors[6] = {CLR_INVALID, CLR_INVALID, CLR_INVALID, CLR_INVALID, CLR_INVALID, CLR_INVALID};
};

// Gives the text of one field for a time. Painting and FieldSpans both use it, so the measured
// spans match what is drawn.
std::string FieldText(const Field& f, const SYSTEMTIME& t) {
  char buf[32];
  auto number = [&](int v) {
    // A width of 2 or more pads with a zero: the 5th shows as "05" for "dd" and as "5" for "d".
    std::snprintf(buf, sizeof buf, f.width >= 2 ? "%02d" : "%d", v);
    return std::string(buf);
  };
  switch (f.kind) {
    case 0: return f.literal;
    case 'd': return number(t.wDay);
    case 'w': {
      const std::string name = kDays[JxDayOfWeek(t.wYear, t.wMonth, t.wDay)];
      return f.width == 3 ? name.substr(0, 3) : name;
    }
    case 'M':
      if (f.width >= 3 && t.wMonth >= 1 && t.wMonth <= 12) {
        const std::string name = kMonths[t.wMonth - 1];
        return f.width == 3 ? name.substr(0, 3) : name;
      }
      return number(t.wMonth);
    case 'y':
      if (f.width <= 2) return number(t.wYear % 100);
      std::snprintf(buf, sizeof buf, "%04d", t.wYear);
      return buf;
    case 'H': return number(t.wHour);
    // The 12-hour clock has no zero: hour 0 and hour 12 both show 12, and hour 13 shows 1.
    case 'h': return number(t.wHour % 12 == 0 ? 12 : t.wHour % 12);
    case 'm': return number(t.wMinute);
    case 's': return number(t.wSecond);
    case 't': return t.wHour < 12 ? (f.width == 1 ? "A" : "AM") : (f.width == 1 ? "P" : "PM");
    default: return std::string();
  }
}

// Compares from year down to second, so the first difference decides. The weekday and the
// milliseconds take no part.
int Compare(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  const WORD av[] = {a.wYear, a.wMonth, a.wDay, a.wHour, a.wMinute, a.wSecond};
  const WORD bv[] = {b.wYear, b.wMonth, b.wDay, b.wHour, b.wMinute, b.wSecond};
  for (int i = 0; i < 6; ++i)
    if (av[i] != bv[i]) return av[i] < bv[i] ? -1 : 1;
  return 0;
}

// The month is tested before the day, whose upper limit depends on it. The weekday isn't checked,
// since Normalise works it out again.
bool ValidTime(const SYSTEMTIME& t) {
  return t.wYear >= 1601 && t.wYear <= 9999 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
         t.wDay <= JxDaysInMonth(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60;
}

// Restores the rules of the state after any change, in this order: the day is cut to the month's
// length, the time is brought into the range, and the weekday is computed last, from the date that
// finally stands. 31 January stepped to February 2024 becomes the 29th.
void Normalise(PickerState* st) {
  st->st.wDay = static_cast<WORD>(std::min<int>(st->st.wDay, JxDaysInMonth(st->st.wYear, st->st.wMonth)));
  if (Compare(st->st, st->minimum) < 0) st->st = st->minimum;
  if (Compare(st->st, st->maximum) > 0) st->st = st->maximum;
  st->st.wDayOfWeek = static_cast<WORD>(JxDayOfWeek(st->st.wYear, st->st.wMonth, st->st.wDay));
}

// Sends the state as it stands, so callers must change and normalise it first.
void NotifyChange(HWND h, PickerState* st) {
  NMDATETIMECHANGE nm{};
  nm.nmhdr.hwndFrom = h;
  nm.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  nm.nmhdr.code = DTN_DATETIMECHANGE;
  nm.dwFlags = st->none ? static_cast<DWORD>(GDT_NONE) : static_cast<DWORD>(GDT_VALID);
  nm.st = st->st;
  if (HWND parent = GetParent(h)) SendMessage(parent, WM_NOTIFY, nm.nmhdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

int Wrap(int v, int lo, int hi) {
  const int span = hi - lo + 1;
  // Adding the span before the second remainder handles negative values, as % keeps the sign in
  // C++. In 1 to 31, 32 gives 1, and 0 gives -1, then 30, then 31.
  return lo + ((v - lo) % span + span) % span;
}

// Changes one field and leaves the others alone, except for what Normalise must then correct.
// Literals and weekdays return without a change.
void StepField(PickerState* st, const Field& f, int delta) {
  SYSTEMTIME& t = st->st;
  switch (f.kind) {
    case 'd': t.wDay = static_cast<WORD>(Wrap(t.wDay + delta, 1, JxDaysInMonth(t.wYear, t.wMonth))); break;
    case 'M': t.wMonth = static_cast<WORD>(Wrap(t.wMonth + delta, 1, 12)); break;
    // The year stops at its limits instead of wrapping like the other fields.
    case 'y': t.wYear = static_cast<WORD>(std::clamp(t.wYear + delta, 1601, 9999)); break;
    case 'H':
    // Both hour forms step through the whole day, so a 12-hour field going from 11 to 12 also
    // turns AM into PM.
    case 'h': t.wHour = static_cast<WORD>(Wrap(t.wHour + delta, 0, 23)); break;
    case 'm': t.wMinute = static_cast<WORD>(Wrap(t.wMinute + delta, 0, 59)); break;
    case 's': t.wSecond = static_cast<WORD>(Wrap(t.wSecond + delta, 0, 59)); break;
    // Twelve hours on is the other half of the day either way, so the direction of the step
    // doesn't matter.
    case 't': t.wHour = static_cast<WORD>((t.wHour + 12) % 24); break;
    default: return;
  }
  Normalise(st);
}

// Takes the digits typed so far into the field when they make a value.
bool TypeInto(PickerState* st, const Field& f, int value) {
  // Works on a copy, so a refused value leaves the state untouched: 31 typed as the day in April
  // fails ValidTime and the old day stays.
  SYSTEMTIME t = st->st;
  switch (f.kind) {
    case 'd': t.wDay = static_cast<WORD>(value); break;
    case 'M': t.wMonth = static_cast<WORD>(value); break;
    // A two-digit year lies in the 2000s: 24 becomes 2024.
    case 'y': t.wYear = static_cast<WORD>(f.width <= 2 ? 2000 + value % 100 : value); break;
    case 'H': t.wHour = static_cast<WORD>(value); break;
    // Keeps the half of the day the time is in: 3 typed at 14:00 gives 15, and 12 typed in the
    // morning gives 0.
    case 'h': t.wHour = static_cast<WORD>(value % 12 + (t.wHour >= 12 ? 12 : 0)); break;
    case 'm': t.wMinute = static_cast<WORD>(value); break;
    case 's': t.wSecond = static_cast<WORD>(value); break;
    default: return false;
  }
  if (!ValidTime(t)) return false;
  st->st = t;
  Normalise(st);
  return true;
}

// How many digits fill a field, after which WM_CHAR moves the focus on.
int MaxDigits(const Field& f) { return f.kind == 'y' && f.width > 2 ? 4 : 2; }

bool HasDropStrip(HWND h) {
  const DWORD style = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
  return !(style & DTS_UPDOWN);
}

RECT DropRect(HWND h) {
  RECT c;
  GetClientRect(h, &c);
  // The max keeps the strip inside a client area narrower than a scroll bar.
  c.left = std::max<LONG>(c.left, c.right - GetSystemMetrics(SM_CXVSCROLL));
  return c;
}

// The part of the client area left for the fields, without the drop strip or the up-down control,
// whichever the picker has, and with a margin of 2 at the left.
RECT TextArea(HWND h, PickerState* st) {
  RECT c;
  GetClientRect(h, &c);
  if (HasDropStrip(h)) c.right = DropRect(h).left;
  if (st->updown) {
    RECT u;
    GetWindowRect(st->updown, &u);
    c.right -= u.right - u.left;
  }
  c.left += 2;
  return c;
}

// The fields' horizontal spans, measured in the control's font.
std::vector<std::pair<int, int>> FieldSpans(HWND h, PickerState* st) {
  std::vector<std::pair<int, int>> spans;
  ControlDC dc(h, *st);
  int x = TextArea(h, st).left;
  for (const Field& f : st->fields) {
    const std::string text = FieldText(f, st->st);
    const int w = TextWidth(dc.get(), text, 0, text.size());
    // Each span excludes its right end, where the next field starts, so a click falls in one field
    // at most.
    spans.emplace_back(x, x + w);
    x += w;
  }
  return spans;
}

// Leaves -1 when nothing is editable, as in a format made of literals alone.
void FocusFirstField(PickerState* st) {
  st->focus = -1;
  for (size_t i = 0; i < st->fields.size(); ++i)
    if (st->fields[i].Editable()) {
      st->focus = static_cast<int>(i);
      return;
    }
}

// Skips literals and weekdays in the given direction and stays put at either end; it doesn't wrap.
// The typed digits are dropped even when the focus stays, so the next digit starts a new value.
void MoveFocus(PickerState* st, int direction) {
  for (int i = st->focus + direction; i >= 0 && i < static_cast<int>(st->fields.size()); i += direction)
    if (st->fields[static_cast<size_t>(i)].Editable()) {
      st->focus = i;
      break;
    }
  st->typed.clear();
}

void SetFormat(HWND h, PickerState* st, const char* format) {
  // A null format restores the default for the window's style.
  st->format = format ? format : DefaultFormat(static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)));
  st->fields = ParseFormat(st->format);
  // The old index may lie outside the new fields, so the focus starts over.
  FocusFirstField(st);
  InvalidateRect(h, nullptr, TRUE);
}

void Paint(HWND h, PickerState* st) {
  ControlPaint paint(h, *st);
  if (!paint) return;
  HDC dc = paint.dc();
  // The ground is WM_ERASEBKGND's; the colours are the parent's.
  AskCtlColor(h, dc, WM_CTLCOLOREDIT);
  // Reads back the text colour the parent may have set during AskCtlColor, whose brush isn't
  // needed here. A disabled picker is grey whatever the parent chose.
  const COLORREF text = IsWindowEnabled(h) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  SetBkMode(dc, TRANSPARENT);
  const RECT area = TextArea(h, st);
  const auto spans = FieldSpans(h, st);
  for (size_t i = 0; i < st->fields.size(); ++i) {
    RECT r{spans[i].first, area.top, spans[i].second, area.bottom};
    // Both are needed: the field keeps its index while the picker is without the focus, but isn't
    // highlighted then.
    const bool focused = st->focused && static_cast<int>(i) == st->focus;
    if (focused) {
      RECT band{r.left, area.top + 2, r.right, area.bottom - 2};
      FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    SetTextColor(dc, focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    const std::string s = FieldText(st->fields[i], st->st);
    // DT_NOPREFIX lets an ampersand in a literal show as itself.
    DrawText(dc, s.c_str(), static_cast<int>(s.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  }
  if (HasDropStrip(h)) PaintDropButton(dc, DropRect(h), st->calendar != nullptr, IsWindowEnabled(h) != FALSE);
}

void CloseCalendar(HWND h, PickerState* st) {
  if (!st->calendar) return;
  HWND calendar = st->calendar;
  // Cleared before the window goes, so that a call arriving during DestroyWindow finds no calendar
  // and returns at once.
  st->calendar = nullptr;
  DestroyWindow(calendar);
  InvalidateRect(h, nullptr, FALSE);
  NotifyCode(h, DTN_CLOSEUP);
}

// Works as a toggle: a second click on the strip or another F4 closes the open calendar.
void OpenCalendar(HWND h, PickerState* st) {
  if (st->calendar) {
    CloseCalendar(h, st);
    return;
  }
  NotifyCode(h, DTN_DROPDOWN);
  // The parent may destroy the picker while it handles DTN_DROPDOWN, and st would be gone with it.
  if (!IsWindow(h)) return;
  RECT w;
  GetWindowRect(h, &w);
  // A pop-up's owner is the picker's top-level window; the calendar is told
  // whom to report to.
  st->calendar = CreateWindowEx(0, MONTHCAL_CLASS, "", WS_POPUP | WS_BORDER, w.left, w.bottom, 7 * 24 + 2,
                                24 + 7 * 18 + 2, h, nullptr, nullptr, h);
  if (!st->calendar) return;
  if (st->font) SendMessage(st->calendar, WM_SETFONT, reinterpret_cast<WPARAM>(st->font), FALSE);
  for (int i = 0; i < 6; ++i)
    if (st->calendarColors[i] != CLR_INVALID)
      SendMessage(st->calendar, MCM_SETCOLOR, static_cast<WPARAM>(i), static_cast<LPARAM>(st->calendarColors[i]));
  // The calendar starts on the picker's date. MCM_SETCURSEL sends no MCN_SELECT, so this doesn't
  // come back as a pick.
  SendMessage(st->calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st->st));
  ShowWindow(st->calendar, SW_SHOWNOACTIVATE);
  InvalidateRect(h, nullptr, FALSE);
}

}  // namespace dtp

LRESULT DateTimeProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace dtp;
  PickerState* st = StateOf<PickerState>(h);
  // A picker always stands in its own sunken edge, whatever style it was
  // made with.
  if (msg == WM_NCCREATE) SetWindowLongPtr(h, GWL_EXSTYLE, GetWindowLongPtr(h, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  // The state is made or freed here. On true, st may be null or new, and nothing below may run.
  if (ControlStateLife(h, msg, st)) return DefWindowProc(h, msg, wParam, lParam);
  // Must come before ControlCoreMessage, which would answer the message without filling anything;
  // Paint draws only fields and button and relies on this ground.
  if (msg == WM_ERASEBKGND) {
    RECT c;
    GetClientRect(h, &c);
    HDC dc = reinterpret_cast<HDC>(wParam);
    HBRUSH back = AskCtlColor(h, dc, WM_CTLCOLOREDIT);
    FillRect(dc, &c, back ? back : GetSysColorBrush(COLOR_WINDOW));
    return 1;
  }
  LRESULT core = 0;
  if (ControlCoreMessage(h, *st, msg, wParam, lParam, &core)) return core;
  switch (msg) {
    case WM_CREATE: {
      GetLocalTime(&st->st);
      // The picker works in whole seconds, here and in DTM_SETSYSTEMTIME.
      st->st.wMilliseconds = 0;
      Normalise(st);
      SetFormat(h, st, nullptr);
      if (GetWindowLongPtr(h, GWL_STYLE) & DTS_UPDOWN) {
        RECT c;
        GetClientRect(h, &c);
        const int w = GetSystemMetrics(SM_CXVSCROLL);
        st->updown = CreateWindowEx(0, UPDOWN_CLASS, "", WS_CHILD | WS_VISIBLE, c.right - w, 0, w, c.bottom, h,
                                    nullptr, nullptr, nullptr);
        // A wide range, so every arrow press is a step the picker turns
        // into a field change (and refuses as a position change).
        if (st->updown) SendMessage(st->updown, UDM_SETRANGE32, 0, 100);
        if (st->updown) SendMessage(st->updown, UDM_SETPOS32, 0, 50);
      }
      return 0;
    }
    // The calendar is a pop-up and not a child, so it doesn't go with the picker's children and is
    // destroyed here. No DTN_CLOSEUP is sent on this path.
    case WM_DESTROY:
      if (st->calendar) DestroyWindow(st->calendar);
      st->calendar = nullptr;
      return 0;
    case WM_SIZE:
      if (st->updown) {
        RECT c;
        GetClientRect(h, &c);
        const int w = GetSystemMetrics(SM_CXVSCROLL);
        // Keeps the up-down control against the right edge at full height, as WM_CREATE placed it.
        SetWindowPos(st->updown, nullptr, c.right - w, 0, w, c.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
      }
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_PAINT:
      Paint(h, st);
      return 0;
    case WM_GETDLGCODE:
      // Without this a dialog would take the arrow keys to move between controls, and they would
      // never reach WM_KEYDOWN here.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TakeFocusMessage(*st, msg);
      // A half-typed number must not be continued after the focus has been away.
      st->typed.clear();
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_ENABLE:
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN: {
      // Taking the focus runs other handlers, which may destroy the picker; st can't be used after
      // a false answer.
      if (!TakeFocusOnClick(h)) return 0;
      const POINT p = ClientPoint(lParam);
      if (HasDropStrip(h)) {
        const RECT d = DropRect(h);
        // The strip is tested before the fields, as a long text may run under it.
        if (PtInRect(&d, p)) {
          OpenCalendar(h, st);
          return 0;
        }
      }
      const auto spans = FieldSpans(h, st);
      for (size_t i = 0; i < spans.size(); ++i)
        if (st->fields[i].Editable() && p.x >= spans[i].first && p.x < spans[i].second) {
          st->focus = static_cast<int>(i);
          st->typed.clear();
          InvalidateRect(h, nullptr, FALSE);
        }
      return 0;
    }
    case WM_KEYDOWN: {
      if (st->focus < 0) return 0;
      const Field& f = st->fields[static_cast<size_t>(st->focus)];
      switch (wParam) {
        case VK_UP:
        case VK_DOWN:
          // The step is made before the notice goes out, so the parent sees the new date.
          StepField(st, f, wParam == VK_UP ? 1 : -1);
          st->typed.clear();
          InvalidateRect(h, nullptr, TRUE);
          NotifyChange(h, st);
          break;
        case VK_LEFT:
        case VK_RIGHT:
          MoveFocus(st, wParam == VK_LEFT ? -1 : 1);
          InvalidateRect(h, nullptr, FALSE);
          break;
        case VK_ESCAPE:
          CloseCalendar(h, st);
          break;
        case VK_F4:
          if (HasDropStrip(h)) OpenCalendar(h, st);
          break;
        default:
          break;
      }
      return 0;
    }
    case WM_CHAR: {
      if (st->focus < 0 || wParam < '0' || wParam > '9') return 0;
      const Field& f = st->fields[static_cast<size_t>(st->focus)];
      st->typed += static_cast<char>(wParam);
      // Only digits get in, and a full field drops them through MoveFocus, so there are four at
      // most and stoi can't overflow.
      const int value = std::stoi(st->typed);
      const bool full = static_cast<int>(st->typed.size()) >= MaxDigits(f);
      // A day or month is taken digit by digit: 1 then 2 sets the 1st, then the 12th. A year waits
      // until it is full, as the first digit of 24 would otherwise set 2002 on the way.
      if ((f.kind != 'y' || full) && TypeInto(st, f, value)) {
        InvalidateRect(h, nullptr, TRUE);
        NotifyChange(h, st);
      }
      // A full field passes the focus on even when its value was refused.
      if (full) MoveFocus(st, 1);
      return 0;
    }
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (!hdr) return 0;
      // The sender is compared as well as the code, so a notice from another up-down control
      // doesn't step the date.
      if (hdr->code == UDN_DELTAPOS && hdr->hwndFrom == st->updown) {
        const auto* nm = reinterpret_cast<const NMUPDOWN*>(lParam);
        if (st->focus >= 0 && nm->iDelta != 0) {
          // Only the sign of the delta counts, so an accelerated up-down control still moves the
          // field by one.
          StepField(st, st->fields[static_cast<size_t>(st->focus)], nm->iDelta > 0 ? 1 : -1);
          InvalidateRect(h, nullptr, TRUE);
          NotifyChange(h, st);
        }
        return 1;  // the up-down's own position stays
      }
      if (hdr->code == MCN_SELECT && hdr->hwndFrom == st->calendar) {
        const auto* nm = reinterpret_cast<const NMSELCHANGE*>(lParam);
        // Takes just the date from the calendar; hour, minute and second stay as they were.
        st->st.wYear = nm->stSelStart.wYear;
        st->st.wMonth = nm->stSelStart.wMonth;
        st->st.wDay = nm->stSelStart.wDay;
        Normalise(st);
        InvalidateRect(h, nullptr, TRUE);
        NotifyChange(h, st);
        CloseCalendar(h, st);
      }
      return 0;
    }
    case WM_VSCROLL:
      return 0;
    case DTM_GETSYSTEMTIME:
      if (!lParam) return static_cast<LRESULT>(GDT_ERROR);
      *reinterpret_cast<SYSTEMTIME*>(lParam) = st->st;
      return static_cast<LRESULT>(st->none ? GDT_NONE : GDT_VALID);
    case DTM_SETSYSTEMTIME: {
      if (wParam == GDT_NONE) {
        // "No date" is accepted only from a picker with DTS_SHOWNONE; otherwise the answer is
        // FALSE.
        st->none = (GetWindowLongPtr(h, GWL_STYLE) & DTS_SHOWNONE) != 0;
        InvalidateRect(h, nullptr, TRUE);
        return st->none ? TRUE : FALSE;
      }
      const auto* t = reinterpret_cast<const SYSTEMTIME*>(lParam);
      // An impossible date, such as 30 February, is refused as a whole. A valid one outside the
      // range is accepted and then moved to the nearer limit by Normalise.
      if (wParam != GDT_VALID || !t || !ValidTime(*t)) return FALSE;
      st->st = *t;
      st->st.wMilliseconds = 0;
      st->none = false;
      Normalise(st);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case DTM_GETRANGE: {
      auto* out = reinterpret_cast<SYSTEMTIME*>(lParam);
      if (out) {
        out[0] = st->minimum;
        out[1] = st->maximum;
      }
      // Both limits are always reported as set, since the state starts with a full default range.
      return static_cast<LRESULT>(GDTR_MIN | GDTR_MAX);
    }
    case DTM_SETRANGE: {
      const auto* in = reinterpret_cast<const SYSTEMTIME*>(lParam);
      if (!in) return FALSE;
      // Each limit is replaced only if its flag is set and its time is valid; the other stays.
      // Normalise below then moves the current date into the new range.
      if ((wParam & GDTR_MIN) && ValidTime(in[0])) st->minimum = in[0];
      if ((wParam & GDTR_MAX) && ValidTime(in[1])) st->maximum = in[1];
      Normalise(st);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case DTM_SETFORMAT:
      SetFormat(h, st, reinterpret_cast<const char*>(lParam));
      return TRUE;
    case DTM_GETMONTHCAL:
      return reinterpret_cast<LRESULT>(st->calendar);
    case DTM_SETMCCOLOR:
    case DTM_GETMCCOLOR: {
      // There are six colour slots, 0 to 5.
      if (wParam > 5) return static_cast<LRESULT>(CLR_INVALID);
      const COLORREF previous = st->calendarColors[wParam];
      if (msg == DTM_SETMCCOLOR) {
        // Kept for the next time the calendar drops, and passed on at once if one is open.
        st->calendarColors[wParam] = static_cast<COLORREF>(lParam);
        if (st->calendar) SendMessage(st->calendar, MCM_SETCOLOR, wParam, lParam);
      }
      return static_cast<LRESULT>(previous);
    }
    default:
      break;
  }
  return DefWindowProc(h, msg, wParam, lParam);
}

// ---------------------------------------------------------------- month calendar

namespace mcal {

// The height of the title strip, then the width of a day cell and the height of a row.
// OpenCalendar sizes the pop-up with the same numbers written out, so a change here needs one
// there too.
constexpr int kHeader = 24;
constexpr int kCell = 24;
constexpr int kRow = 18;

// What the calendar keeps. The shown month is apart from the selection, so paging through months
// doesn't change the chosen day.
struct CalendarState : ControlCore {
  HWND notify = nullptr;  // the picker that dropped it, else the owner
  COLORREF colors[6] = {CLR_INVALID, CLR_INVALID, CLR_INVALID, CLR_INVALID, CLR_INVALID, CLR_INVALID};
  SYSTEMTIME sel{2000, 1, 6, 1, 0, 0, 0, 0};
  int shownYear = 2000;
  // Always 1 to 12, because Paint uses it less one as an index into the month names.
  int shownMonth = 1;
};

// The grid's first cell is the Sunday on or before the 1st.
RECT DayRect(int index) {
  // Seven cells to a row, below the title and the weekday names. Index 8 is column 1, row 1: 25 to
  // 49 across and 60 to 78 down.
  const int col = index % 7, row = index / 7;
  return RECT{1 + col * kCell, kHeader + kRow + row * kRow, 1 + (col + 1) * kCell, kHeader + kRow + (row + 1) * kRow};
}

// A slot's colour, or the system colour that stands for it.
COLORREF Color(const CalendarState* st, int slot, int system) {
  return st->colors[slot] != CLR_INVALID ? st->colors[slot] : GetSysColor(system);
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void Paint(HWND h, CalendarState* st) {
  ControlPaint paint(h, *st);
  if (!paint) return;
  HDC dc = paint.dc();
  RECT c;
  GetClientRect(h, &c);
  // The whole client area is filled first, since ControlCoreMessage answers WM_ERASEBKGND without
  // drawing.
  Fill(dc, c, Color(st, MCSC_MONTHBK, COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Color(st, MCSC_TITLETEXT, COLOR_WINDOWTEXT));
  char title[64];
  std::snprintf(title, sizeof title, "%s %d", dtp::kMonths[st->shownMonth - 1], st->shownYear);
  RECT head{0, 0, c.right, kHeader};
  Fill(dc, head, Color(st, MCSC_TITLEBK, COLOR_BTNFACE));
  DrawText(dc, title, -1, &head, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  // The two arrow squares have the same width as the areas WM_LBUTTONDOWN tests, so they must
  // change together.
  RECT prev{0, 0, kCell, kHeader}, next{c.right - kCell, 0, c.right, kHeader};
  DrawText(dc, "<", 1, &prev, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  DrawText(dc, ">", 1, &next, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  SetTextColor(dc, Color(st, MCSC_TRAILINGTEXT, COLOR_GRAYTEXT));
  for (int d = 0; d < 7; ++d) {
    RECT r{1 + d * kCell, kHeader, 1 + (d + 1) * kCell, kHeader + kRow};
    // Two letters of each weekday name, "Su" to "Sa".
    DrawText(dc, dtp::kDays[d], 2, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  // The weekday of the 1st is also the number of empty cells before it. January 2000 starts on a
  // Saturday, so day 1 has index 6 and day 31 index 36, in the sixth row, the last the pop-up has
  // room for.
  const int first = JxDayOfWeek(st->shownYear, st->shownMonth, 1);
  const int days = JxDaysInMonth(st->shownYear, st->shownMonth);
  for (int day = 1; day <= days; ++day) {
    RECT r = DayRect(first + day - 1);
    const bool selected = st->sel.wYear == st->shownYear && st->sel.wMonth == st->shownMonth && st->sel.wDay == day;
    if (selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : Color(st, MCSC_TEXT, COLOR_WINDOWTEXT));
    const std::string text = std::to_string(day);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
}

// Takes a month one step outside the year, so callers can pass the shown month plus or minus 1:
// month 0 of 2024 becomes December 2023.
void Show(HWND h, CalendarState* st, int year, int month) {
  if (month < 1) {
    month = 12;
    --year;
  } else if (month > 12) {
    month = 1;
    ++year;
  }
  st->shownYear = std::clamp(year, 1601, 9999);
  st->shownMonth = month;
  InvalidateRect(h, nullptr, TRUE);
}

}  // namespace mcal

LRESULT MonthCalProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace mcal;
  CalendarState* st = StateOf<CalendarState>(h);
  if (ControlStateLife(h, msg, st)) return DefWindowProc(h, msg, wParam, lParam);
  LRESULT core = 0;
  if (ControlCoreMessage(h, *st, msg, wParam, lParam, &core)) return core;
  switch (msg) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      HWND given = cs ? static_cast<HWND>(cs->lpCreateParams) : nullptr;
      // The picker passes its own window as the creation parameter. Without a valid one, a pick
      // goes to the owner window instead.
      st->notify = given && IsWindow(given) ? given : nullptr;
      return 0;
    }
    case WM_PAINT:
      Paint(h, st);
      return 0;
    case WM_MOUSEACTIVATE:
      // A click on the calendar leaves the activation where it is, so the picker isn't deactivated
      // by its own drop-down.
      return MA_NOACTIVATE;
    case WM_LBUTTONDOWN: {
      const POINT p = ClientPoint(lParam);
      RECT c;
      GetClientRect(h, &c);
      // The title strip only pages; a click between the arrows does nothing.
      if (p.y < kHeader) {
        if (p.x < kCell) Show(h, st, st->shownYear, st->shownMonth - 1);
        if (p.x >= c.right - kCell) Show(h, st, st->shownYear, st->shownMonth + 1);
        return 0;
      }
      const int first = JxDayOfWeek(st->shownYear, st->shownMonth, 1);
      const int days = JxDaysInMonth(st->shownYear, st->shownMonth);
      for (int day = 1; day <= days; ++day) {
        // The same rectangles Paint draws, so a click hits the day seen under it; empty cells
        // match no day.
        const RECT r = DayRect(first + day - 1);
        if (!PtInRect(&r, p)) continue;
        st->sel.wYear = static_cast<WORD>(st->shownYear);
        st->sel.wMonth = static_cast<WORD>(st->shownMonth);
        st->sel.wDay = static_cast<WORD>(day);
        st->sel.wDayOfWeek = static_cast<WORD>(JxDayOfWeek(st->shownYear, st->shownMonth, day));
        InvalidateRect(h, nullptr, TRUE);
        NMSELCHANGE nm{};
        nm.nmhdr.hwndFrom = h;
        nm.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
        nm.nmhdr.code = MCN_SELECT;
        nm.stSelStart = nm.stSelEnd = st->sel;
        // Checked again at the time of the click, as the picker may have been destroyed since the
        // calendar was made.
        HWND owner = st->notify && IsWindow(st->notify) ? st->notify : GetWindow(h, GW_OWNER);
        // The picker closes the calendar while it handles this, which frees st. Nothing may touch
        // the state after the send.
        if (owner) SendMessage(owner, WM_NOTIFY, nm.nmhdr.idFrom, reinterpret_cast<LPARAM>(&nm));
        return 0;
      }
      return 0;
    }
    case MCM_SETCOLOR:
    case MCM_GETCOLOR: {
      if (wParam > 5) return static_cast<LRESULT>(CLR_INVALID);
      const COLORREF previous = st->colors[wParam];
      if (msg == MCM_SETCOLOR) {
        st->colors[wParam] = static_cast<COLORREF>(lParam);
        InvalidateRect(h, nullptr, TRUE);
      }
      return static_cast<LRESULT>(previous);
    }
    case MCM_GETCURSEL:
      if (!lParam) return FALSE;
      *reinterpret_cast<SYSTEMTIME*>(lParam) = st->sel;
      return TRUE;
    case MCM_SETCURSEL: {
      const auto* t = reinterpret_cast<const SYSTEMTIME*>(lParam);
      // The month must be valid because it becomes an index into the month names.
      if (!t || t->wMonth < 1 || t->wMonth > 12) return FALSE;
      st->sel = *t;
      // Turns the calendar to the month of the new selection, so the chosen day is in view.
      Show(h, st, t->wYear, t->wMonth);
      return TRUE;
    }
    default:
      break;
  }
  return DefWindowProc(h, msg, wParam, lParam);
}

}  // namespace jxctl
