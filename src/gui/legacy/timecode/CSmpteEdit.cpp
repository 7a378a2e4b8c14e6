/*
 * Edits a time position as text split into groups of digits, which keys, the wheel and vertical
 * mouse drags change one at a time. The position lives both in the window text and in m_nValue;
 * typing a digit or stepping a group sets m_nValue to kSmpteUnknown, and the text is then parsed
 * when a value is needed. WindowProc hands messages to the handlers, which rewrite the text and
 * notify the parent. Formatting and parsing depend on format, flags and project, so these must be
 * set before a value is converted. The recent values are shared by all edits.
 */
#include "gui/legacy/timecode/CSmpteEdit.h"

#include "core/system/ServiceSlot.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menus.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

ServiceSlot<SmpteEditServices>& SmpteEditServicesSlot() {
  static ServiceSlot<SmpteEditServices> slot;
  return slot;
}

std::vector<int64_t>& Recent() {
  static std::vector<int64_t> values;
  return values;
}

constexpr size_t kRecentCount = 10;
constexpr COLORREF kUnitBackground = 0xF0F0F0;

// The bars:beats:ticks conversions of 64-bit values without a project.
const ProjectTimeInfo& DefaultBeatProject() {
  static const ProjectTimeInfo p = [] {
    ProjectTimeInfo t;
    t.periods = 44100;
    t.bpm = 120.0;
    t.ticksPerBeat = 384;
    t.barMeasures[0] = 4;
    t.barMeasures[1] = 4;
    return t;
  }();
  return p;
}

// The unit labels, one cell each in strip order, short enough for the
// 19-pixel unit area.
const char* const kUnitLabels[] = {"TC\n25", "TC\n24",   "TC\n29d", "TC\n29nd", "TC\n30", "ms",  "Smpl",
                                   "CD\nMSF", "F+F\n16", "F+F\n35", "Bar\nBeat", "TC\n1000", "HMS"};
// Cells 0 to 12 index kUnitLabels; 13 and 14 lie past its end, and PaintUnitArea leaves them
// without a label. Formats not listed, such as 13, share cell 0. A new label has to go in together
// with the cell limit tested there.
int UnitCell(int format) {
  switch (format) {
    case 12: return 1;
    case 14: return 2;
    case 15: return 3;
    case 16: return 4;
    case 2: return 5;
    case 1: return 6;
    case 7: return 7;
    case 10: return 8;
    case 11: return 9;
    case 6: return 10;
    case 9: return 11;
    case 18: return 12;
    case 17: return 13;
    case 21: return 14;
    default: return 0;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

ServiceSlot<SmpteEditServices>& SmpteEditServiceSlot() { return SmpteEditServicesSlot(); }

SmpteEditServices SetSmpteEditServices(const SmpteEditServices& services) { return SmpteEditServicesSlot().Exchange(services); }

CSmpteEdit::CSmpteEdit() = default;

CSmpteEdit::~CSmpteEdit() {
  // The value entered last counts as entered, as when the focus leaves.
  if (m_bModified && m_nValue != kSmpteUnknown) AddRecentValue(m_nValue);
  if (m_hCustomBrush) ::DeleteObject(m_hCustomBrush);
}

void CSmpteEdit::SetCustomColors(COLORREF text, COLORREF background, HBRUSH brush) {
  // The edit owns the brush: it deletes the previous one here and the last one in the destructor.
  // Passing the same brush again keeps it, so the colours can be changed without destroying a
  // brush in use.
  if (m_hCustomBrush && m_hCustomBrush != brush) ::DeleteObject(m_hCustomBrush);
  m_bCustomColors = true;
  m_crCustomText = text;
  m_crCustomBackground = background;
  m_hCustomBrush = brush;
  if (GetSafeHwnd()) ::InvalidateRect(GetSafeHwnd(), nullptr, TRUE);
}

BOOL CSmpteEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (!m_bCustomColors || (message != WM_CTLCOLOREDIT && message != WM_CTLCOLORSTATIC))
    return CJX_Edit::OnChildNotify(message, wParam, lParam, result);
  // The shared colours first, then the edit's own over them.
  LRESULT shared = 0;
  const BOOL answered = CJX_Edit::OnChildNotify(message, wParam, lParam, &shared);
  HDC dc = reinterpret_cast<HDC>(wParam);
  if (m_crCustomText != CLR_INVALID) ::SetTextColor(dc, m_crCustomText);
  if (m_crCustomBackground != CLR_INVALID) ::SetBkColor(dc, m_crCustomBackground);
  if (m_hCustomBrush) shared = reinterpret_cast<LRESULT>(m_hCustomBrush);
  else if (!answered)  // the ground the parent would have given, with the edit's colours
    shared = reinterpret_cast<LRESULT>(::GetSysColorBrush(message == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE));
  if (result) *result = shared;
  return TRUE;
}

BOOL CSmpteEdit::PreTranslateMessage(MSG* msg) {
  // Alt+Enter arrives as a system key; the edit takes it as Enter, before the
  // frame could take it as a menu key.
  if (msg->hwnd == GetSafeHwnd() && msg->message == WM_SYSKEYDOWN && msg->wParam == VK_RETURN) {
    // An unhandled key goes to the parent as WM_KEYDOWN, not as the system key, so the owner sees
    // Alt+Enter just as it sees Enter. The message is used up in either case.
    if (!OnKeyDown(VK_RETURN)) {
      if (CWnd* parent = GetParent()) ::SendMessage(parent->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, msg->lParam);
    }
    return TRUE;
  }
  return CJX_Edit::PreTranslateMessage(msg);
}

const std::vector<int64_t>& CSmpteEdit::RecentValues() { return Recent(); }

// A value already in the list stays where it is and is not moved to the front. With ten entries,
// an eleventh value goes in first and the last one drops off the end.
void CSmpteEdit::AddRecentValue(int64_t value) {
  std::vector<int64_t>& r = Recent();
  if (std::find(r.begin(), r.end(), value) != r.end()) return;
  r.insert(r.begin(), value);
  if (r.size() > kRecentCount) r.resize(kRecentCount);
}

void CSmpteEdit::ClearRecentValues() { Recent().clear(); }

// With SMPTE_CURRENT_PROJECT the project is asked for afresh at each call, so it can differ
// between two calls and can be null; m_pProject is then ignored.
const ProjectTimeInfo* CSmpteEdit::Project() const {
  if (m_nFlags & SMPTE_CURRENT_PROJECT) {
    const SmpteEditServices& s = SmpteEditServicesSlot().Get();
    return s.mixerCurrentProject ? s.mixerCurrentProject() : nullptr;
  }
  return m_pProject;
}

char CSmpteEdit::Separator() const {
  switch (m_nFormat) {
    case 1:
    case 2:
    case 21: return '.';
    case 10:
    case 11: return '+';
    default: return ':';
  }
}

// In these formats the first group is typed as free text and can grow. Their later groups, and the
// groups of the other formats, are overtyped by shifting digits through them.
bool CSmpteEdit::Ordinary() const {
  return m_nFormat == 1 || m_nFormat == 2 || m_nFormat == 10 || m_nFormat == 11 || m_nFormat == 21;
}

// The 4 asks for the full form and is dropped by SMPTE_SHORT_FORM; the 1 marks a length as opposed
// to a position. A relative entry is an amount to add, so it is treated as a length whatever the
// flags say.
int CSmpteEdit::Options() const {
  int options = (m_nFlags & SMPTE_SHORT_FORM) ? 0 : 4;
  if ((m_nFlags & SMPTE_LENGTH) || m_nRelative) options += 1;
  return options;
}

// The sign is taken off before the conversion and put back in front, so the formatters see only
// the magnitude. Without SMPTE_BBT64 the magnitude is limited to INT32_MAX, because it is passed
// on in 32 bits, and without a project the result is empty; the 64-bit branch falls back to the
// default project instead.
std::string CSmpteEdit::FormatValue(int64_t value) {
  if (value == kSmpteUnknown) return {};
  bool negative = value < 0;
  int64_t magnitude = negative ? -value : value;
  char buffer[kTimeTextSize] = {};
  const ProjectTimeInfo* project = Project();
  if (m_nFlags & SMPTE_BBT64) {
    FormatBarsBeatsTicks(project ? project : &DefaultBeatProject(), magnitude, buffer, Options(), m_nSampleRate);
  } else {
    if (!project) return {};
    int32_t samples = static_cast<int32_t>(std::min<int64_t>(magnitude, INT32_MAX));
    FormatPositionByType(m_nFormat, project, samples, buffer, Options(), false, m_nSampleRate);
  }
  std::string text = buffer;
  if (text.empty()) return text;
  return negative ? "-" + text : text;
}

int64_t CSmpteEdit::ParseText(const std::string& text) {
  std::string body = text;
  bool negative = false;
  // A plus counts as a sign only where it is not the separator: in formats 10 and 11 a leading +
  // stays in the body. With neither a project nor SMPTE_BBT64 the value stays 0.
  if (!body.empty() && (body[0] == '-' || (body[0] == '+' && Separator() != '+'))) {
    negative = body[0] == '-';
    body.erase(0, 1);
  }
  int64_t value = 0;
  const ProjectTimeInfo* project = Project();
  if (m_nFlags & SMPTE_BBT64) {
    value = ParseBarsBeatsTicks(project ? project : &DefaultBeatProject(), body.c_str(), (Options() & 1) != 0,
                                m_nSampleRate);
  } else if (project) {
    value = ParsePositionByType(m_nFormat, project, body.c_str(), Options(), m_nSampleRate);
  }
  return negative ? -value : value;
}

std::string CSmpteEdit::Text() const {
  HWND h = GetSafeHwnd();
  int n = ::GetWindowTextLength(h);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  n = ::GetWindowText(h, text.data(), n + 1);
  text.resize(static_cast<size_t>(std::max(n, 0)));
  return text;
}

void CSmpteEdit::PutText(const std::string& text) { ::SetWindowText(GetSafeHwnd(), text.c_str()); }

void CSmpteEdit::GetSel(int* start, int* end) const {
  DWORD s = 0, e = 0;
  ::SendMessage(GetSafeHwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  *start = static_cast<int>(s);
  *end = static_cast<int>(e);
}

void CSmpteEdit::SetSel(int start, int end) { ::SendMessage(GetSafeHwnd(), EM_SETSEL, start, end); }

// Splits the text into half-open ranges and leaves a leading sign out: in a colon format -01:02
// gives 1 to 3 and 4 to 6. The pass with i == n closes the last group, so even an empty text
// yields one group, 0 to 0.
std::vector<CSmpteEdit::Group> CSmpteEdit::Groups(const std::string& text) const {
  std::vector<Group> groups;
  int n = static_cast<int>(text.size());
  int i = 0;
  if (n > 0 && (text[0] == '-' || (text[0] == '+' && Separator() != '+'))) i = 1;
  Group g;
  g.start = i;
  for (; i <= n; ++i) {
    if (i == n || text[static_cast<size_t>(i)] == Separator()) {
      g.end = i;
      groups.push_back(g);
      g.start = i + 1;
    }
  }
  return groups;
}

// The end counts as inside, so in 12:34 caret 2 belongs to the first group and caret 3 to the
// second. A caret before the sign matches no group and falls back to group 0.
int CSmpteEdit::GroupAt(const std::vector<Group>& groups, int caret) const {
  for (size_t i = 0; i < groups.size(); ++i)
    if (caret >= groups[i].start && caret <= groups[i].end) return static_cast<int>(i);
  return 0;
}

// Groups are counted from the right, so the smallest unit is 0 however many groups the text has. A
// high of -1 means no upper limit, as for the bars of format 6. The carry value is the distance
// over which StepGroup measures the way into the next group.
void CSmpteEdit::GroupLimits(int fromRight, int /*count*/, int* low, int* high, int* carry) const {
  *low = 0;
  *high = -1;
  *carry = 1;
  const ProjectTimeInfo* project = Project();
  bool lengthMode = (m_nFlags & SMPTE_LENGTH) || (m_nRelative & 1);
  bool wrap24 = (m_nFlags & SMPTE_WRAP_24H) != 0;
  switch (m_nFormat) {
    case 1:
      *high = 999;
      break;
    case 2:
    case 21:
      if (m_nFlags & SMPTE_MS_TWO_DIGITS) {
        if (fromRight == 0) {
          *high = 99;
          *carry = 5;
        }
      } else {
        *high = 999;
      }
      break;
    case 3:
      if (fromRight == 0) {
        // Rounding up keeps the last frame of a fractional rate: 29.97 gives 30 - 1 = 29. Without
        // a known rate the group has no upper limit and does not carry upwards.
        if (project && project->frameRate > 0) *high = static_cast<int>(std::ceil(project->frameRate)) - 1;
      } else {
        *high = 59;
      }
      break;
    case 6: {
      int ticks = project && project->ticksPerBeat > 0 ? project->ticksPerBeat : 384;
      int beats = project && project->barMeasures[0] > 0 ? project->barMeasures[0] : 4;
      if (fromRight == 0) {
        *high = ticks - 1;
      } else if (fromRight == 1) {
        *low = lengthMode ? 0 : 1;
        *high = lengthMode ? beats - 1 : beats;
      } else if (fromRight == 2) {
        *low = lengthMode ? 0 : 1;
      }
      break;
    }
    case 7:
      if (fromRight == 0) *high = 74;
      else if (fromRight == 1) *high = 59;
      break;
    case 9:
      *high = fromRight == 0 ? 999 : 59;
      break;
    case 10:
      if (fromRight == 0) *high = 39;
      break;
    case 11:
      if (fromRight == 0) *high = 15;
      break;
    case 12:
      *high = fromRight == 0 ? 23 : 59;
      break;
    case 13:
      *high = fromRight == 0 ? 24 : 59;
      break;
    case 14:
    case 15:
    case 16:
      *high = fromRight == 0 ? 29 : 59;
      break;
    case 17:
      *high = (wrap24 && fromRight == 1) ? 23 : 59;
      break;
    case 18:
      *high = (wrap24 && fromRight == 2) ? 23 : 59;
      break;
    case 19:
      *high = fromRight == 0 ? 99 : ((wrap24 && fromRight == 2) ? 23 : 59);
      break;
    default:
      *high = 59;
      break;
  }
}

void CSmpteEdit::SelectGroup(int index) {
  std::vector<Group> groups = Groups(Text());
  if (groups.empty()) return;
  index = std::clamp(index, 0, static_cast<int>(groups.size()) - 1);
  SetSel(groups[static_cast<size_t>(index)].start, groups[static_cast<size_t>(index)].end);
}

void CSmpteEdit::NotifyChange() {
  CWnd* parent = GetParent();
  if (!parent) return;
  ::SendMessage(parent->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE),
                reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

// Sends the parent the notification of a lost focus without moving the focus, so the call itself
// does not run OnKillFocus.
void CSmpteEdit::SendKillFocusCommand() {
  CWnd* parent = GetParent();
  if (!parent) return;
  ::SendMessage(parent->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_KILLFOCUS),
                reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CSmpteEdit::MoveFocusOn() {
  CWnd* parent = GetParent();
  if (!parent) return;
  HWND next = ::GetNextDlgTabItem(parent->GetSafeHwnd(), GetSafeHwnd(), FALSE);
  if (next && next != GetSafeHwnd()) ::SetFocus(next);
}

bool CSmpteEdit::ReadOnly() const { return (::GetWindowLongPtr(GetSafeHwnd(), GWL_STYLE) & ES_READONLY) != 0; }

bool CSmpteEdit::InUnitArea(int x) const {
  RECT r;
  ::GetClientRect(GetSafeHwnd(), &r);
  return m_nUnitWidth > 0 && x >= r.right - m_nUnitWidth;
}

// The cached value comes first because the text may show it rounded, and parsing that text would
// lose the difference.
int64_t CSmpteEdit::Known() { return m_nValue != kSmpteUnknown ? m_nValue : ParseText(Text()); }

void CSmpteEdit::Init(const ProjectTimeInfo* project, int64_t value, DWORD flags, CFont* font) {
  if (project) {
    m_pProject = project;
    m_nFormat = project->timeFormat;
  }
  m_nFlags = flags;
  if (flags & SMPTE_NO_UNIT) m_nUnitWidth = 0;
  HWND h = GetSafeHwnd();
  if (font && h) ::SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), TRUE);
  if (h) {
    RECT r{};
    ::SendMessage(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    r.right -= m_nUnitWidth;
    ::SendMessage(h, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
  }
  m_ptPress = POINT{-1, -1};
  // Flags and format must be set by now: SetValue clamps by SMPTE_NEGATIVE and formats by
  // m_nFormat. It does nothing when the value is unchanged, so the text is written once more below
  // in case only the format or project is new.
  SetValue(value);
  if (h) PutText(FormatValue(m_nValue));
  m_bModified = false;
}

// A negative value becomes 0 unless SMPTE_NEGATIVE is set; kSmpteUnknown passes this check. The
// value also becomes m_nOwnerValue, which Escape and undo restore and relative entries add to.
// After a digit or a step m_nValue is unknown, so setting the former value again does rewrite the
// text.
void CSmpteEdit::SetValue(int64_t value) {
  if (value < 0 && value != kSmpteUnknown && !(m_nFlags & SMPTE_NEGATIVE)) value = 0;
  if (value == m_nValue) return;
  m_nValue = value;
  m_nOwnerValue = value;
  if (!m_bDragging) m_nRelative = 0;
  if (GetSafeHwnd()) PutText(FormatValue(value));
  m_bModified = false;
}

// Relative entries are resolved here: with m_nOwnerValue 1000 and an entry worth -200 the result
// is 800. A text without a leading sign is absolute, so m_nRelative is dropped first. A value that
// stays unknown comes back as 0.
int64_t CSmpteEdit::ParseValue() {
  std::string text = GetSafeHwnd() ? Text() : std::string();
  if (text.empty() && (m_nFlags & SMPTE_EMPTY_IS_ZERO)) return 0;
  if (text.empty() || (text[0] != '-' && text[0] != '+')) m_nRelative = 0;
  int64_t value = m_nValue != kSmpteUnknown ? m_nValue : (GetSafeHwnd() ? ParseText(text) : kSmpteUnknown);
  if (value == kSmpteUnknown) return 0;
  if (m_nRelative && m_nOwnerValue != kSmpteUnknown && m_nOwnerValue >= 0) value += m_nOwnerValue;
  return value;
}

void CSmpteEdit::SetFormat(int code) {
  if (code == 0 || code == m_nFormat) return;
  if (!GetSafeHwnd()) {
    m_nFormat = code;
    return;
  }
  // The value must be read before m_nFormat changes, because an edited text can be parsed only in
  // the format it was written in. Code 0 and the current code are ignored above, and without a
  // window the parent is not notified.
  int64_t value = Known();
  m_nFormat = code;
  PutText(FormatValue(value));
  ::InvalidateRect(GetSafeHwnd(), nullptr, TRUE);
  NotifyChange();
  if (CWnd* parent = GetParent())
    ::SendMessage(parent->GetSafeHwnd(), WM_SMPTE_FORMATCHANGED, static_cast<WPARAM>(code),
                  reinterpret_cast<LPARAM>(this));
}

void CSmpteEdit::SelectAll() {
  SetSel(0, -1);
  // Marks the whole selection as a mode: the next digit then starts a new entry instead of filling
  // one group.
  m_bAllSelected = true;
}

// Steps the group at the caret by step, or in a drag sets the dragged group to m_nGroupStart +
// dragAmount. The drag amount is a total since the drag began, not the movement since the last
// call.
bool CSmpteEdit::StepGroup(int step, bool drag, int dragAmount) {
  std::string text = Text();
  std::vector<Group> groups = Groups(text);
  if (groups.empty()) return false;
  int start = 0, end = 0;
  GetSel(&start, &end);
  int index = drag && m_nDragGroupFromRight >= 0
                  ? std::max(0, static_cast<int>(groups.size()) - 1 - m_nDragGroupFromRight)
                  : GroupAt(groups, start);
  Group g = groups[static_cast<size_t>(index)];
  int width = g.end - g.start;
  int value = 0;
  for (int i = g.start; i < g.end; ++i)
    if (IsDigit(text[static_cast<size_t>(i)])) value = value * 10 + (text[static_cast<size_t>(i)] - '0');
  bool minus = !text.empty() && text[0] == '-';
  // In these formats a negative text steps by its signed value, so up on -5 gives -4. Turning the
  // amounts round is enough because the digits hold only the magnitude.
  bool reversed = minus && (m_nFormat == 1 || m_nFormat == 2 || m_nFormat == 21);
  if (reversed) {
    step = -step;
    dragAmount = -dragAmount;
  }
  int fromRight = static_cast<int>(groups.size()) - 1 - index;
  int low = 0, high = -1, units = 1;
  GroupLimits(fromRight, static_cast<int>(groups.size()), &low, &high, &units);
  long long next = drag ? static_cast<long long>(m_nGroupStart) + dragAmount : static_cast<long long>(value) + step;
  int carry = 0;
  if (next < low) {
    next = low;
    carry = -1;
  } else if (high >= 0 && next > high) {
    next = high;
    carry = 1;
  }
  next = std::min<long long>(next, 99999999);
  // Pads to the old width, taken as one to four digits: 7 in a two-digit group becomes 07. A
  // longer number is written in full and widens the group.
  auto withGroup = [&](long long groupValue) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%0*lld", std::clamp(width, 1, 4), std::max(0LL, groupValue));
    return text.substr(0, static_cast<size_t>(g.start)) + digits + text.substr(static_cast<size_t>(g.end));
  };
  std::string result = withGroup(next);
  // Stepping the seconds of 00:00:59:00 up makes h 59 s and u 58 s, so 2h - u is 60 s and the text
  // 00:01:00:00. A step of 10 from 55 ends there too, as the group was first limited to 59. Going
  // below the lower limit works alike, with u one unit above h, since withGroup cannot write a
  // negative number. With SMPTE_NO_CARRY the group stays at its limit.
  if (carry && !(m_nFlags & SMPTE_NO_CARRY)) {
    // One unit of this group further on: twice the limited position less
    // the one a unit back.
    int64_t h = ParseText(result);
    int64_t u = ParseText(withGroup(next - static_cast<long long>(carry) * units));
    int64_t position = 2 * h - u;
    if (position < 0 && !(m_nFlags & SMPTE_NEGATIVE)) position = 0;
    std::string carried = FormatValue(position);
    if (!carried.empty()) result = carried;
  }
  std::vector<Group> after = Groups(result);
  // The carried text may have more or fewer groups at the left, so the group is found again by its
  // place from the right.
  int newIndex = std::max(0, static_cast<int>(after.size()) - 1 - fromRight);
  PutText(result);
  if (!after.empty()) {
    const Group& ng = after[static_cast<size_t>(newIndex)];
    SetSel(ng.start, ng.end);
    // After a carry the drag starts anew from the shown number and the present mouse height.
    // Otherwise the same amount would still lie beyond the limit and carry again at the next move.
    if (drag && carry && !(m_nFlags & SMPTE_NO_CARRY)) {
      int v = 0;
      for (int i = ng.start; i < ng.end; ++i)
        if (IsDigit(result[static_cast<size_t>(i)])) v = v * 10 + (result[static_cast<size_t>(i)] - '0');
      m_nGroupStart = v;
      m_nDragOriginY = m_nLastMouseY;
    }
  }
  m_bAllSelected = false;
  // The parent's handler runs inside NotifyChange and may ask for the value, so the stale m_nValue
  // has to be dropped before.
  m_nValue = kSmpteUnknown;
  m_bModified = true;
  NotifyChange();
  return true;
}

// True means the key is used up. On false WindowProc passes it on: Enter and Escape to the parent,
// others to the plain edit.
bool CSmpteEdit::OnKeyDown(UINT vk) {
  bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  (void)ctrl;
  switch (vk) {
    case VK_UP: return StepGroup(1, false, 0);
    case VK_DOWN: return StepGroup(-1, false, 0);
    case VK_PRIOR: return StepGroup(10, false, 0);
    case VK_NEXT: return StepGroup(-10, false, 0);
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT: {
      std::string text = Text();
      std::vector<Group> groups = Groups(text);
      if (groups.empty()) return true;
      int start = 0, end = 0;
      GetSel(&start, &end);
      int last = static_cast<int>(groups.size()) - 1;
      int index = GroupAt(groups, start);
      // Out of a whole selection Left enters at the last group and Right at the first; otherwise
      // both stop at the ends without wrapping round.
      if (vk == VK_HOME) index = 0;
      else if (vk == VK_END) index = last;
      else if (m_bAllSelected) index = vk == VK_LEFT ? last : 0;
      else if (vk == VK_LEFT) {
        if (index == 0) return true;
        --index;
      } else {
        if (index == last) return true;
        ++index;
      }
      SelectGroup(index);
      m_bAllSelected = false;
      m_nTyped = 0;
      m_nValue = kSmpteUnknown;
      return true;
    }
    case VK_DELETE:
    case VK_BACK: {
      if (ReadOnly()) return true;
      std::string text = Text();
      int start = 0, end = 0;
      GetSel(&start, &end);
      std::vector<size_t> digits;
      for (int i = std::min(start, end); i < std::max(start, end) && i < static_cast<int>(text.size()); ++i)
        if (IsDigit(text[static_cast<size_t>(i)])) digits.push_back(static_cast<size_t>(i));
      if (digits.empty()) return true;
      // Only digits are touched, so the separators keep their places. With 12:34 selected, Delete
      // gives 00:00 and Backspace moves the digits right to 01:23. That loop runs from the back so
      // that no digit is overwritten before it has been copied.
      if (vk == VK_DELETE) {
        for (size_t p : digits) text[p] = '0';
      } else {
        for (size_t k = digits.size() - 1; k > 0; --k) text[digits[k]] = text[digits[k - 1]];
        text[digits[0]] = '0';
      }
      PutText(text);
      SetSel(start, end);
      m_nValue = kSmpteUnknown;
      m_bModified = true;
      NotifyChange();
      return true;
    }
    case VK_RETURN:
    case VK_ESCAPE: {
      // The flag is set before the parent is told. Then the first rule that fits wins:
      // SMPTE_ENTER_KILLFOCUS for Enter, next SMPTE_OWNER_KEYS, and last the edit's own handling,
      // where Escape puts the owner's value back and both keys move the focus on.
      m_nFlags |= vk == VK_RETURN ? SMPTE_ENTER_PRESSED : SMPTE_ESCAPE_PRESSED;
      if (vk == VK_RETURN && (m_nFlags & SMPTE_ENTER_KILLFOCUS)) {
        SendKillFocusCommand();
        return true;
      }
      if (m_nFlags & SMPTE_OWNER_KEYS) {
        if (!(m_nFlags & SMPTE_KEYS_CHANGE)) return false;  // the owner handles it
        NotifyChange();
        return true;
      }
      if (vk == VK_ESCAPE) {
        m_nValue = m_nOwnerValue;
        PutText(FormatValue(m_nOwnerValue));
      }
      MoveFocusOn();
      return true;
    }
    default:
      return false;
  }
}

// A digit is taken in one of three ways: a whole selection starts a new entry, the first group of
// an ordinary format is edited like plain text, and other groups shift the digit in from the
// right.
void CSmpteEdit::TypeDigit(char digit) {
  std::string text = Text();
  int start = 0, end = 0;
  GetSel(&start, &end);
  if (m_bAllSelected) {
    if (Ordinary()) {
      if (m_bSignTyped && m_nValue != kSmpteUnknown) text = std::string("-") + digit;
      else text = std::string(1, digit);
      PutText(text);
      SetSel(static_cast<int>(text.size()), static_cast<int>(text.size()));
      m_bAllSelected = false;
    } else {
      // A known m_nValue marks the first digit of a new entry, which starts from a formatted zero;
      // afterwards it is unknown and further digits go on shifting. From 00:00:00:00 the keys 1,
      // 2, 3 give 00:00:00:01, 00:00:00:12 and 00:00:01:23.
      if (m_nValue != kSmpteUnknown || text.empty()) {
        std::string zero = FormatValue(0);
        if (!zero.empty() && (zero[0] == '-' || zero[0] == '+')) zero.erase(0, 1);
        text = (m_bSignTyped ? "-" : (m_nRelative ? "+" : "")) + zero;
      }
      std::vector<size_t> digits;
      size_t from = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
      for (size_t i = from; i < text.size(); ++i)
        if (IsDigit(text[i])) digits.push_back(i);
      if (!digits.empty()) {
        char out = text[digits[0]];
        for (size_t k = 0; k + 1 < digits.size(); ++k) text[digits[k]] = text[digits[k + 1]];
        text[digits.back()] = digit;
        // Bars and CD minutes keep a digit pushed out at the left.
        if ((m_nFormat == 6 || m_nFormat == 7) && out != '0') text.insert(from, 1, out);
      }
      PutText(text);
      SetSel(0, -1);
    }
  } else {
    std::vector<Group> groups = Groups(text);
    int index = GroupAt(groups, start);
    if (groups.empty() || (Ordinary() && index == 0)) {
      text.replace(static_cast<size_t>(std::min(start, end)), static_cast<size_t>(std::abs(end - start)), 1, digit);
      PutText(text);
      int caret = std::min(start, end) + 1;
      SetSel(caret, caret);
    } else {
      // m_nTyped counts the digits typed into this group. The first one clears it, so 7 over 12
      // gives 07 and a following 5 gives 75; now the group is full and the selection moves to the
      // next one, if there is one.
      Group g = groups[static_cast<size_t>(index)];
      if (m_nTyped == 0)
        for (int i = g.start; i < g.end; ++i) text[static_cast<size_t>(i)] = '0';
      for (int i = g.start; i + 1 < g.end; ++i) text[static_cast<size_t>(i)] = text[static_cast<size_t>(i) + 1];
      if (g.end > g.start) text[static_cast<size_t>(g.end) - 1] = digit;
      PutText(text);
      ++m_nTyped;
      if (m_nTyped >= g.end - g.start && index + 1 < static_cast<int>(groups.size())) {
        SelectGroup(index + 1);
        m_nTyped = 0;
      } else {
        SetSel(g.start, g.end);
      }
    }
  }
  m_nValue = kSmpteUnknown;
  m_bSignTyped = false;
  m_bModified = true;
}

void CSmpteEdit::OnChar(UINT ch) {
  if (ReadOnly()) return;
  if (ch == '\b') return;  // the key did it
  std::string text = Text();
  char separator = Separator();
  bool isSeparator = ch == ',' || ch == '.' || ch == ':' || ch == static_cast<UINT>(separator);
  // A plus takes away a leading minus or plus, and otherwise marks the entry as relative. When a
  // minus goes, a known m_nValue is negated with it so that text and value agree.
  if (ch == '+' && separator != '+') {
    if (!text.empty() && text[0] == '-') {
      text.erase(0, 1);
      if (m_nValue != kSmpteUnknown) m_nValue = -m_nValue;
      m_nRelative = 0;
    } else if (!text.empty() && text[0] == '+') {
      text.erase(0, 1);
      m_nRelative = 0;
    } else {
      text.insert(0, 1, '+');
      m_nRelative = 0x1001;
    }
    PutText(text);
  } else if (ch == '-') {
    if (!(m_nFlags & (SMPTE_NEGATIVE | SMPTE_RELATIVE))) {
      ::MessageBeep(0);
      return;
    }
    if (!text.empty() && text[0] == '-') {
      text.erase(0, 1);
      m_nRelative = 0;
    } else if (!text.empty() && text[0] == '+') {
      text[0] = '-';
    } else {
      text.insert(0, 1, '-');
      if (m_nFlags & SMPTE_RELATIVE) m_nRelative = 1;
    }
    if (m_nValue != kSmpteUnknown) m_nValue = -m_nValue;
    // TypeDigit reads this to keep the minus when the next digit replaces the whole text.
    m_bSignTyped = true;
    PutText(text);
    if (m_bAllSelected) SetSel(0, -1);
  } else if (isSeparator) {
    int start = 0, end = 0;
    GetSel(&start, &end);
    std::vector<Group> groups = Groups(text);
    int index = GroupAt(groups, start);
    // In the first group the typed separator is replaced by the format's own, so a comma or colon
    // in format 2 enters a dot.
    if (Ordinary() && (m_bAllSelected || index == 0)) {
      // Ordinary editing: the format's separator goes in as typed.
      if (m_bAllSelected) text.clear(), start = end = 0;
      text.replace(static_cast<size_t>(std::min(start, end)), static_cast<size_t>(std::abs(end - start)), 1,
                   separator);
      PutText(text);
      SetSel(std::min(start, end) + 1, std::min(start, end) + 1);
      m_bAllSelected = false;
      m_nValue = kSmpteUnknown;
    } else if (index + 1 < static_cast<int>(groups.size())) {
      // Where digits shift into groups, a separator goes on to the next group.
      SelectGroup(m_bAllSelected ? 0 : index + 1);
      m_bAllSelected = false;
      m_nTyped = 0;
      return;
    } else {
      return;
    }
  } else if (ch < 128 && IsDigit(static_cast<char>(ch))) {
    TypeDigit(static_cast<char>(ch));
  } else {
    ::MessageBeep(0);
    return;
  }
  m_bModified = true;
  NotifyChange();
}

void CSmpteEdit::OnLeftDown(WPARAM wParam, LPARAM lParam) {
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  m_ptPress = p;
  m_nLastMouseY = p.y;
  // Read before the base class runs, because its handling of the press can set the focus and
  // m_bHasFocus with it. A press that brings the focus selects everything, and m_bJustFocused
  // gives the same to the first press after the focus came by keyboard.
  bool hadFocus = m_bHasFocus;
  CEdit::WindowProc(WM_LBUTTONDOWN, wParam, lParam);
  if (ReadOnly() || InUnitArea(p.x)) return;
  int start = 0, end = 0;
  GetSel(&start, &end);
  m_nPressCaret = end;
  m_bPressed = true;
  if ((m_nFlags & SMPTE_KEEP_CAPTURE) && GetParent()) {
    POINT q = p;
    ::MapWindowPoints(GetSafeHwnd(), GetParent()->GetSafeHwnd(), &q, 1);
    ::SendMessage(GetParent()->GetSafeHwnd(), WM_LBUTTONDOWN, wParam, MAKELPARAM(q.x, q.y));
  }
  if (m_bJustFocused || !hadFocus) {
    m_bJustFocused = false;
    SelectAll();
    ::SetCapture(GetSafeHwnd());
    return;
  }
  if (m_bAllSelected) {
    SelectAll();
    ::SetCapture(GetSafeHwnd());
    return;
  }
  std::vector<Group> groups = Groups(Text());
  if (groups.empty()) return;
  int index = GroupAt(groups, m_nPressCaret);
  SelectGroup(index);
  std::string text = Text();
  int v = 0;
  for (int i = groups[static_cast<size_t>(index)].start; i < groups[static_cast<size_t>(index)].end; ++i)
    if (IsDigit(text[static_cast<size_t>(i)])) v = v * 10 + (text[static_cast<size_t>(i)] - '0');
  m_nGroupStart = v;
  m_nDragOriginY = p.y;
  m_nDragGroupFromRight = static_cast<int>(groups.size()) - 1 - index;
  m_nTyped = 0;
  ::SetCapture(GetSafeHwnd());
  m_bDragging = true;
}

void CSmpteEdit::OnMouseMove(WPARAM wParam, LPARAM lParam) {
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  m_nLastMouseY = p.y;
  if (!m_bPressed) return;
  // A whole selection is given up only on vertical movement, so a plain click keeps it. The drag
  // is counted from the height of the press, not from the present point, so the movement made so
  // far is included.
  if (!m_bDragging && m_bAllSelected && !InUnitArea(p.x) && p.y != m_ptPress.y) {
    // Dragging out of a whole selection starts on the group pressed.
    std::vector<Group> groups = Groups(Text());
    if (groups.empty()) return;
    int index = GroupAt(groups, std::max(m_nPressCaret, 0));
    m_bAllSelected = false;
    SelectGroup(index);
    std::string text = Text();
    int v = 0;
    for (int i = groups[static_cast<size_t>(index)].start; i < groups[static_cast<size_t>(index)].end; ++i)
      if (IsDigit(text[static_cast<size_t>(i)])) v = v * 10 + (text[static_cast<size_t>(i)] - '0');
    m_nGroupStart = v;
    m_nDragOriginY = m_ptPress.y;
    m_nDragGroupFromRight = static_cast<int>(groups.size()) - 1 - index;
    m_bDragging = true;
  }
  if (!m_bDragging) return;
  // Eight pixels make one step and up is positive: from 100 to 76 is 24 / 8 = 3. The division
  // drops the rest, so the first 7 pixels either way do nothing.
  int amount = (m_nDragOriginY - p.y) / 8;
  if (m_nFlags & SMPTE_NO_CARRY) {
    std::string text = Text();
    std::vector<Group> groups = Groups(text);
    int index = std::max(0, static_cast<int>(groups.size()) - 1 - m_nDragGroupFromRight);
    if (groups.empty()) return;
    int low = 0, high = -1, units = 1;
    GroupLimits(m_nDragGroupFromRight, static_cast<int>(groups.size()), &low, &high, &units);
    long long v = static_cast<long long>(m_nGroupStart) + amount;
    v = std::max<long long>(v, low);
    if (high >= 0) v = std::min<long long>(v, high);
    const Group& g = groups[static_cast<size_t>(index)];
    char digits[32];
    std::snprintf(digits, sizeof digits, "%0*lld", std::clamp(g.end - g.start, 1, 4), v);
    std::string result = text.substr(0, static_cast<size_t>(g.start)) + digits + text.substr(static_cast<size_t>(g.end));
    if (result == text) return;
    PutText(result);
    SelectGroup(index);
    m_nValue = kSmpteUnknown;
    m_bModified = true;
    NotifyChange();
    return;
  }
  if (wParam & MK_CONTROL) amount *= 10;
  // Only a change of the dragged amount steps the group.
  std::string text = Text();
  std::vector<Group> groups = Groups(text);
  if (groups.empty()) return;
  int index = std::max(0, static_cast<int>(groups.size()) - 1 - m_nDragGroupFromRight);
  const Group& g = groups[static_cast<size_t>(index)];
  int current = 0;
  for (int i = g.start; i < g.end; ++i)
    if (IsDigit(text[static_cast<size_t>(i)])) current = current * 10 + (text[static_cast<size_t>(i)] - '0');
  // The comparison mirrors the reversal in StepGroup; if the two differed, a negative value would
  // be stepped and reported again at each move.
  bool minus = !text.empty() && text[0] == '-' && (m_nFormat == 1 || m_nFormat == 2 || m_nFormat == 21);
  if (m_nGroupStart + (minus ? -amount : amount) == current) return;
  StepGroup(0, true, amount);
}

void CSmpteEdit::OnLeftUp() {
  m_bPressed = false;
  if (!m_bDragging && ::GetCapture() == GetSafeHwnd() && !(m_nFlags & SMPTE_KEEP_CAPTURE)) ::ReleaseCapture();
  if (!m_bDragging) return;
  m_bDragging = false;
  m_nDragGroupFromRight = -1;
  if (!(m_nFlags & SMPTE_KEEP_CAPTURE) && ::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
  if (m_nFlags & SMPTE_DRAG_KILLFOCUS) SendKillFocusCommand();
}

void CSmpteEdit::OnContextMenu(POINT client) {
  ::SetFocus(GetSafeHwnd());
  HMENU resource = LoadMenu(nullptr, "POPUP_SMPTEEDIT");
  HMENU popup = resource ? ::GetSubMenu(resource, 0) : nullptr;
  if (!popup) {
    if (resource) ::DestroyMenu(resource);
    return;
  }
  const ProjectTimeInfo* project = Project();
  int64_t current = Known();
  std::vector<int64_t> offered;
  const std::vector<int64_t>& recent = Recent();
  // The command id carries the index in recent, not in offered, so skipped entries leave gaps in
  // the ids and the choice still finds its value.
  for (size_t i = 0; i < recent.size(); ++i) {
    int64_t v = recent[i];
    if (v == current) continue;
    if ((m_nFlags & SMPTE_WRAP_24H) && project && project->periods > 0 &&
        v >= static_cast<int64_t>(86400) * project->periods)
      continue;
    std::string text = FormatValue(v);
    if (m_nFormat == 2 || m_nFormat == 21) text += " ms";
    if (offered.empty()) ::AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(popup, MF_STRING, ID_SMPTE_RECENT + i, text.c_str());
    offered.push_back(v);
  }
  POINT screen = client;
  ::ClientToScreen(GetSafeHwnd(), &screen);
  UINT chosen = static_cast<UINT>(
      ::TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, GetSafeHwnd(), nullptr));
  ::DestroyMenu(resource);
  if (chosen == ID_SMPTE_UNDO) {
    m_nValue = m_nOwnerValue;
    PutText(FormatValue(m_nOwnerValue));
    MoveFocusOn();
  } else if (chosen == ID_SMPTE_SELECTALL) {
    SelectAll();
  } else if (chosen >= ID_SMPTE_RECENT && chosen < ID_SMPTE_RECENT + recent.size()) {
    int64_t v = recent[chosen - ID_SMPTE_RECENT];
    PutText(FormatValue(v));
    m_nValue = v;
    m_bModified = true;
    NotifyChange();
  }
}

void CSmpteEdit::OnKillFocus() {
  m_bHasFocus = false;
  m_bAllSelected = false;
  std::string text = Text();
  if (text.empty() && (m_nFlags & SMPTE_EMPTY_IS_ZERO)) return;
  // Rewriting the text brings a free entry into the format's usual form, and m_nValue is known
  // again, so later reads need no parsing. The value enters the recent list only if the edit was
  // modified.
  int64_t value = Known();
  PutText(FormatValue(value));
  m_nValue = value;
  if (m_bModified) AddRecentValue(value);
}

void CSmpteEdit::PaintUnitArea() {
  if (m_nUnitWidth <= 0) return;
  HWND h = GetSafeHwnd();
  RECT client;
  ::GetClientRect(h, &client);
  RECT unit{client.right - m_nUnitWidth, client.top, client.right, client.bottom};
  HDC dc = ::GetDC(h);
  HBRUSH brush = ::CreateSolidBrush(kUnitBackground);
  ::FillRect(dc, &unit, brush);
  ::DeleteObject(brush);
  int cell = UnitCell(m_nFormat);
  if (cell < 13) {
    LOGFONT lf{};
    lf.lfHeight = -8;
    lf.lfWeight = 400;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Arial");
    HFONT font = ::CreateFontIndirect(&lf);
    HGDIOBJ old = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(64, 64, 64));
    // The label, of one line or two, in the middle of the cell.
    RECT measured{unit.left, 0, unit.right, 0};
    ::DrawText(dc, kUnitLabels[cell], -1, &measured, DT_CENTER | DT_CALCRECT);
    const int height = measured.bottom - measured.top;
    const int top = (unit.top + unit.bottom - height) / 2;
    RECT text{unit.left, top, unit.right, top + height};
    ::DrawText(dc, kUnitLabels[cell], -1, &text, DT_CENTER);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
  }
  ::ReleaseDC(h, dc);
}

LRESULT CSmpteEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: {
      // Enter and Escape belong to the owner only when it asked for them.
      const MSG* msg = reinterpret_cast<const MSG*>(lParam);
      // Without DLGC_WANTALLKEYS the dialog manager may use these keys for its default and cancel
      // buttons. In the other cases the edit claims them, since the dialog would otherwise take
      // them before OnKeyDown saw them.
      if (msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) &&
          (m_nFlags & SMPTE_OWNER_KEYS) && !(m_nFlags & (SMPTE_KEYS_CHANGE | SMPTE_ENTER_KILLFOCUS)))
        return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
      return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
    }
    case WM_KEYDOWN:
      if (OnKeyDown(static_cast<UINT>(wParam))) return 0;
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        // Passed on to the owner.
        if (CWnd* parent = GetParent()) ::SendMessage(parent->GetSafeHwnd(), message, wParam, lParam);
        return 0;
      }
      return CEdit::WindowProc(message, wParam, lParam);
    case WM_CHAR:
      // Enter, Tab and Escape act as keys; as characters they would only make OnChar beep.
      if (wParam == '\r' || wParam == '\t' || wParam == 27) return 0;
      OnChar(static_cast<UINT>(wParam));
      return 0;
    case WM_MOUSEWHEEL:
    case WM_JX_WHEELSTEP: {
      // Only the sign of the delta counts, so a fast turn that arrives in one message is still a
      // single step of 1, or of 10 with Ctrl.
      int delta = message == WM_MOUSEWHEEL ? static_cast<short>(HIWORD(wParam)) : static_cast<int>(static_cast<short>(wParam));
      bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
      if (delta > 0) StepGroup(ctrl ? 10 : 1, false, 0);
      else if (delta < 0) StepGroup(ctrl ? -10 : -1, false, 0);
      return 0;
    }
    case WM_LBUTTONDOWN:
      OnLeftDown(wParam, lParam);
      return 0;
    case WM_MOUSEMOVE:
      // While the button is down the base class does not see the movement, as it would extend the
      // text selection beyond the group.
      if (m_bPressed) {
        OnMouseMove(wParam, lParam);
        return 0;
      }
      break;
    case WM_LBUTTONUP: {
      LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      OnLeftUp();
      return r;
    }
    case WM_LBUTTONDBLCLK:
      if (!ReadOnly()) {
        SelectAll();
        m_nValue = 0;
      }
      return 0;
    case WM_RBUTTONDOWN: {
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (!InUnitArea(p.x)) OnContextMenu(p);
      return 0;
    }
    case WM_SETCURSOR:
      if (m_bHasFocus && !m_bAllSelected) {
        POINT p;
        ::GetCursorPos(&p);
        ::ScreenToClient(GetSafeHwnd(), &p);
        if (!InUnitArea(p.x)) {
          ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
          return TRUE;
        }
      }
      ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
      return TRUE;
    case WM_SETFOCUS: {
      LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      // Selected after the base class has run, since its own focus handling could change the
      // selection. Clearing m_nTyped makes the first digit start its group afresh.
      SelectAll();
      m_bHasFocus = true;
      m_bJustFocused = true;
      m_nTyped = 0;
      return r;
    }
    case WM_KILLFOCUS: {
      LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      OnKillFocus();
      return r;
    }
    case WM_PAINT: {
      // The base class paints first, as it could otherwise cover the unit area.
      LRESULT r = CJX_Edit::WindowProc(message, wParam, lParam);
      PaintUnitArea();
      return r;
    }
    default:
      break;
  }
  return CJX_Edit::WindowProc(message, wParam, lParam);
}
