/*
 * Turns layout names, ratios and settings into values and back, and does the rectangle arithmetic
 * for windows and monitors. The name tables feed one parser and one formatter, so a new name needs
 * only a table row and a new count. Reads and writes of the configuration go through a single
 * service slot: an installed callback answers first, and the profile-file defaults step in where
 * it is null. The two halves meet in the monitor query, which looks up a setting on each call to
 * decide whether to answer with the real screen or a smaller centred area.
 */
#include "gui/layout/LayoutHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/system/ServiceSlot.h"
#include "gui/dialogs/base/GuiTextParsers.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"

// ---------------------------------------------------------------- name tables

const LayoutFlagName kLayoutWindowNames[] = {
    {LAYOUT_WINDOW_VISIBLE_MAINFRAME, "LAYOUT_WINDOW_VISIBLE_MAINFRAME"},
    {LAYOUT_WINDOW_VISIBLE_VIDEO, "LAYOUT_WINDOW_VISIBLE_VIDEO"},
    {LAYOUT_WINDOW_VISIBLE_EXPLORER, "LAYOUT_WINDOW_VISIBLE_EXPLORER"},
    {LAYOUT_WINDOW_VISIBLE_PROJECT, "LAYOUT_WINDOW_VISIBLE_PROJECT"},
    {LAYOUT_WINDOW_VISIBLE_BURN, "LAYOUT_WINDOW_VISIBLE_BURN"},
    {LAYOUT_WINDOW_VISIBLE_CLIPHOLDER, "LAYOUT_WINDOW_VISIBLE_CLIPHOLDER"},
    {LAYOUT_WINDOW_VISIBLE_BURN_DVDAUDIO, "LAYOUT_WINDOW_VISIBLE_BURN_DVDAUDIO"},
    {LAYOUT_WINDOW_VISIBLE_IMPORT, "LAYOUT_WINDOW_VISIBLE_IMPORT"},
    {LAYOUT_WINDOW_VISIBLE_VIP_SELECT, "LAYOUT_WINDOW_VISIBLE_VIP_SELECT"},
    {LAYOUT_WINDOW_VISIBLE_SOUNDPOOL, "LAYOUT_WINDOW_VISIBLE_SOUNDPOOL"},
    {LAYOUT_WINDOW_VISIBLE_FTP_EXPLORER, "LAYOUT_WINDOW_VISIBLE_FTP_EXPLORER"},
    {LAYOUT_WINDOW_VISIBLE_EFFECT_EXPLORER, "LAYOUT_WINDOW_VISIBLE_EFFECT_EXPLORER"},
    {LAYOUT_WINDOW_VISIBLE_MDICLIENT, "LAYOUT_WINDOW_VISIBLE_MDICLIENT"},
};
// The counts are kept by hand because the tables are declared without a size in the header. A
// count above the number of rows makes the loops read past the table, and one below it hides the
// last names, so change both together.
const int kLayoutWindowNameCount = 13;

const LayoutFlagName kLayoutNumberNames[] = {
    {static_cast<uint32_t>(LAYOUT_NUM_IMPORT), "LAYOUT_NUM_IMPORT"},
    {static_cast<uint32_t>(LAYOUT_NUM_EDIT), "LAYOUT_NUM_EDIT"},
    {static_cast<uint32_t>(LAYOUT_NUM_BURN), "LAYOUT_NUM_BURN"},
    {static_cast<uint32_t>(LAYOUT_NUM_BURN_DVDAUDIO), "LAYOUT_NUM_BURN_DVDAUDIO"},
    {static_cast<uint32_t>(LAYOUT_NUM_MAX_ARRANGER), "LAYOUT_NUM_MAX_ARRANGER"},
    {static_cast<uint32_t>(LAYOUT_NUM_DEFAULT), "LAYOUT_NUM_DEFAULT"},
    {static_cast<uint32_t>(LAYOUT_NUM_VCR), "LAYOUT_NUM_VCR"},
};
const int kLayoutNumberNameCount = 7;

const LayoutFlagName kLayoutOptionNames[] = {
    {LAYOUT_OPT_EMBEDDED, "LAYOUT_OPT_EMBEDDED"},
    {LAYOUT_OPT_FREE, "LAYOUT_OPT_FREE"},
    {LAYOUT_OPT_VIDEOSCREEN_FULLSCREEN, "LAYOUT_OPT_VIDEOSCREEN_FULLSCREEN"},
    {LAYOUT_OPT_CHECK_WINDOW_SIZES, "LAYOUT_OPT_CHECK_WINDOW_SIZES"},
    {LAYOUT_OPT_READ_ONLY, "LAYOUT_OPT_READ_ONLY"},
    {LAYOUT_OPT_ACTUAL_SET, "LAYOUT_OPT_ACTUAL_SET"},
    {LAYOUT_OPT_USER, "LAYOUT_OPT_USER"},
    {LAYOUT_OPT_FORCE_FREE, "LAYOUT_OPT_FORCE_FREE"},
    {LAYOUT_OPT_DONT_START_ON_PRIMARY_MONITOR, "LAYOUT_OPT_DONT_START_ON_PRIMARY_MONITOR"},
};
const int kLayoutOptionNameCount = 9;

const LayoutFlagName kLayoutWndFlagNames[] = {
    {LAYOUT_WND_FLAG_INVISIBLE_FORCE_FREE_LAYOUT, "LAYOUT_WND_FLAG_INVISIBLE_FORCE_FREE_LAYOUT"},
    {LAYOUT_WND_FLAG_LINK_SIZE_SAME_NUMBER, "LAYOUT_WND_FLAG_LINK_SIZE_SAME_NUMBER"},
    {LAYOUT_WND_FLAG_LINK_POS_SAME_NUMBER, "LAYOUT_WND_FLAG_LINK_POS_SAME_NUMBER"},
    {LAYOUT_WND_FLAG_LINK_SIZE_SAME_TYPE, "LAYOUT_WND_FLAG_LINK_SIZE_SAME_TYPE"},
    {LAYOUT_WND_FLAG_LINK_POS_SAME_TYPE, "LAYOUT_WND_FLAG_LINK_POS_SAME_TYPE"},
    {LAYOUT_WND_FLAG_IGNORE_SAVED_SIZE, "LAYOUT_WND_FLAG_IGNORE_SAVED_SIZE"},
    {LAYOUT_WND_FLAG_RULES_ONLY_FOR_DEFAULT, "LAYOUT_WND_FLAG_RULES_ONLY_FOR_DEFAULT"},
    {LAYOUT_WND_FLAG_DESTROY_INVISIBLE, "LAYOUT_WND_FLAG_DESTROY_INVISIBLE"},
    {LAYOUT_WND_FLAG_LINK_MAX_SAME_TYPE, "LAYOUT_WND_FLAG_LINK_MAX_SAME_TYPE"},
    {LAYOUT_WND_FLAG_LINK_MONITOR_SAME_TYPE, "LAYOUT_WND_FLAG_LINK_MONITOR_SAME_TYPE"},
    {LAYOUT_WND_FLAG_ALWAYS_MAXIMIZED, "LAYOUT_WND_FLAG_ALWAYS_MAXIMIZED"},
};
const int kLayoutWndFlagNameCount = 11;

// Written back with the first name that matches a bit, so JXGUI_CENTERX and
// JXGUI_CENTERY are read but never written.
const LayoutFlagName kLayoutAlignNames[] = {
    {JXGUI_SIZEX, "JXGUI_SIZEX"},
    {JXGUI_SIZEY, "JXGUI_SIZEY"},
    {JXGUI_LEFT, "JXGUI_LEFT"},
    {JXGUI_TOP, "JXGUI_TOP"},
    {JXGUI_RIGHT, "JXGUI_RIGHT"},
    {JXGUI_BOTTOM, "JXGUI_BOTTOM"},
    {LAYOUT_CENTERX, "LAYOUT_CENTERX"},
    {LAYOUT_CENTERY, "LAYOUT_CENTERY"},
    {JXGUI_CENTERX, "JXGUI_CENTERX"},
    {JXGUI_CENTERY, "JXGUI_CENTERY"},
    {LAYOUT_CENTER_SCREEN, "LAYOUT_CENTER_SCREEN"},
    {LAYOUT_OBSERVE_WORKAREA, "LAYOUT_OBSERVE_WORKAREA"},
};
// Row order matters in this table: the formatter goes from top to bottom and gives a shared bit to
// the earlier row.
const int kLayoutAlignNameCount = 12;

const LayoutFlagName kLayoutPosValueNames[] = {
    {POS_VALUE_ALIGNMENT_PERCENT, "POS_VALUE_ALIGNMENT_PERCENT"},
    {POS_VALUE_MAX_SIZE_PERCENT, "POS_VALUE_MAX_SIZE_PERCENT"},
    {POS_VALUE_MIN_SIZE_PERCENT, "POS_VALUE_MIN_SIZE_PERCENT"},
    {POS_VALUE_MAX_SIZE_IS_WINDOW, "POS_VALUE_MAX_SIZE_IS_WINDOW"},
    {POS_VALUE_MIN_SIZE_IS_WINDOW, "POS_VALUE_MIN_SIZE_IS_WINDOW"},
};
const int kLayoutPosValueNameCount = 5;

// The result points into the table's string literal, so it stays valid for the whole run and must
// not be freed. Each name in the table has to start with the 22-character prefix, since it is
// skipped without a check.
const char* GetLayoutWindowName(_tLayoutWndID id) {
  // The section part is the name without its "LAYOUT_WINDOW_VISIBLE_" prefix.
  static constexpr size_t kPrefix = sizeof("LAYOUT_WINDOW_VISIBLE_") - 1;
  for (int i = 0; i < kLayoutWindowNameCount; ++i)
    if (kLayoutWindowNames[i].value == id) return kLayoutWindowNames[i].name + kPrefix;
  return nullptr;
}

bool IsLayoutWindowId(_tLayoutWndID id) { return GetLayoutWindowName(id) != nullptr; }

// Names missing from the table are skipped silently, and numbers are not understood: "0", which
// the formatter writes for no match, leaves defaultValue as it is. To read a formatted flag set
// back exactly, pass 0 as the default.
uint32_t ParseLayoutFlagString(const char* text, const LayoutFlagName* table, int count, bool single,
                               uint32_t defaultValue) {
  uint32_t result = defaultValue;
  if (!text) return result;
  std::string copy(text);
  RemoveCharFromString(copy, ' ');
  RemoveCharFromString(copy, '\t');
  size_t start = 0;
  // The comparison includes the size so that the last part is handled too. For "A|B" the parts
  // start at 0 and 2, then start becomes 4, past the size of 3, and the loop ends. An empty part,
  // as in "A||B", matches nothing.
  while (start <= copy.size()) {
    size_t bar = copy.find('|', start);
    if (bar == std::string::npos) bar = copy.size();
    std::string part = copy.substr(start, bar - start);
    for (int i = 0; i < count && !part.empty(); ++i) {
      if (strcasecmp(part.c_str(), table[i].name) != 0) continue;
      if (single)
        result = table[i].value;
      else
        result |= table[i].value;
      break;
    }
    start = bar + 1;
  }
  return result;
}

// Without `single`, a row matches when it holds at least one bit of value that no earlier row has
// covered. Bits that no row knows are dropped from the text.
std::string FormatLayoutFlagString(uint32_t value, const LayoutFlagName* table, int count, bool single) {
  std::string text;
  uint32_t written = 0;
  for (int i = 0; i < count; ++i) {
    // A bit that two names share is written with the first of them.
    bool match = single ? table[i].value == value : (table[i].value & value & ~written) != 0;
    if (!match) continue;
    // Marks the row's whole value as done, including bits that are not set in value; this is what
    // keeps a later alias of the same bit out of the text.
    written |= table[i].value;
    if (!text.empty()) text += '|';
    text += table[i].name;
    if (single) break;
  }
  return text.empty() ? std::string("0") : text;
}

// Text that does not fit is cut without notice, possibly in the middle of a name, and the result
// is still zero-terminated. A null buffer or a size of 0 writes nothing; the size check also keeps
// size - 1 from wrapping around.
void FormatLayoutFlagString(uint32_t value, char* buffer, size_t size, const LayoutFlagName* table, int count,
                            bool single) {
  if (!buffer || size == 0) return;
  std::string text = FormatLayoutFlagString(value, table, count, single);
  size_t n = std::min(text.size(), size - 1);
  memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

void RemoveCharFromString(std::string& text, char ch) {
  text.erase(std::remove(text.begin(), text.end(), ch), text.end());
}

// Blanks must go before the commas are turned into blanks, or the new separators would be deleted
// as well: "10, 20,30" becomes "10,20,30" and then "10 20 30". Commas are the only separators that
// survive, so "10 20" would join into "1020".
void NormalizeNumberList(std::string& text) {
  RemoveCharFromString(text, ' ');
  RemoveCharFromString(text, '\t');
  for (char& c : text)
    if (c == ',') c = ' ';
}

// ---------------------------------------------------------------- monitors and rectangles

bool GetLayoutMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
  if (!info) return false;
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (!GetMonitorInfo(monitor, &mi)) return false;
  *info = mi;
  // From here on info already holds the real monitor, so each early return answers with the
  // unreduced rectangles. The calculation below reads mi, which keeps the real edges while info is
  // overwritten.
  if (!IsForce1024DesignOn()) return true;
  const RECT& m = mi.rcMonitor;
  int width = m.right - m.left, height = m.bottom - m.top;
  if (width <= 1024 || height <= 0) return true;
  double ratio = static_cast<double>(width) / height;
  if (!(ratio >= 0.1 && ratio <= 10.0)) return true;
  // A 1920 x 1080 monitor at 0, 0 has a ratio of 1.778, which gives a height of 576 and the area
  // 448, 252, 1472, 828. If its work area ends 40 pixels above the bottom edge, the answered one
  // ends at 788.
  int designHeight = RoundToInt(1024.0 / ratio);
  RECT design;
  design.left = m.left + (width - 1024) / 2;
  design.top = m.top + (height - designHeight) / 2;
  design.right = design.left + 1024;
  design.bottom = design.top + designHeight;
  info->rcMonitor = design;
  // The work area keeps the distances the real one kept from the real edges.
  info->rcWork = RECT{design.left + (mi.rcWork.left - m.left), design.top + (mi.rcWork.top - m.top),
                      design.right - (m.right - mi.rcWork.right), design.bottom - (m.bottom - mi.rcWork.bottom)};
  return true;
}

// False means that rect is unchanged, be it because both rectangles share a monitor or because a
// monitor could not be queried. It uses the real monitor rectangles, not the 1024-pixel area.
bool MoveRectToMonitorOf(const RECT& reference, RECT* rect) {
  if (!rect) return false;
  HMONITOR target = MonitorFromRect(&reference, MONITOR_DEFAULTTONEAREST);
  HMONITOR source = MonitorFromRect(rect, MONITOR_DEFAULTTONEAREST);
  if (target == source) return false;
  MONITORINFO t{}, s{};
  t.cbSize = s.cbSize = sizeof(MONITORINFO);
  if (!GetMonitorInfo(target, &t) || !GetMonitorInfo(source, &s)) return false;
  double sw = s.rcMonitor.right - s.rcMonitor.left, sh = s.rcMonitor.bottom - s.rcMonitor.top;
  double tw = t.rcMonitor.right - t.rcMonitor.left, th = t.rcMonitor.bottom - t.rcMonitor.top;
  if (sw <= 0 || sh <= 0) return false;
  // The size has to be taken before left and top are overwritten. Only the position is scaled:
  // going from a 1920-wide monitor at 0 to a 2560-wide one at 1920, a left edge of 960 becomes
  // 1920 + 960 * 2560 / 1920 = 3200, while the width stays in pixels.
  int width = rect->right - rect->left, height = rect->bottom - rect->top;
  rect->left = t.rcMonitor.left + RoundToInt((rect->left - s.rcMonitor.left) * (tw / sw));
  rect->top = t.rcMonitor.top + RoundToInt((rect->top - s.rcMonitor.top) * (th / sh));
  rect->right = rect->left + width;
  rect->bottom = rect->top + height;
  return true;
}

namespace layout_helpers_impl {

// The frame around the client area: left, top, right and bottom thickness.
RECT FrameOf(HWND window) {
  RECT frame{};
  RECT w, c;
  // A null window or a failed query gives a frame of zeros, so both conversions below then leave
  // their rectangle unchanged.
  if (!window || !GetWindowRect(window, &w) || !GetClientRect(window, &c)) return frame;
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  frame.left = origin.x - w.left;
  frame.top = origin.y - w.top;
  // The client rectangle starts at 0, 0, so c.right is its width. With a window from 100 to 500
  // and a 384-wide client area starting at 108, the right thickness is 500 - (108 + 384) = 8.
  frame.right = w.right - (origin.x + c.right);
  frame.bottom = w.bottom - (origin.y + c.bottom);
  return frame;
}

}  // namespace layout_helpers_impl

// The frame is measured on the window as it is now, but rect may be any planned rectangle. The
// result stays in the coordinates of rect; it is not moved to a 0, 0 origin.
void WindowRectToClientRect(HWND window, RECT* rect) {
  if (!rect) return;
  RECT f = layout_helpers_impl::FrameOf(window);
  rect->left += f.left;
  rect->top += f.top;
  rect->right -= f.right;
  rect->bottom -= f.bottom;
}

// Undoes WindowRectToClientRect as long as the window's frame has not changed between the two
// calls.
void ClientRectToWindowRect(HWND window, RECT* rect) {
  if (!rect) return;
  RECT f = layout_helpers_impl::FrameOf(window);
  rect->left -= f.left;
  rect->top -= f.top;
  rect->right += f.right;
  rect->bottom += f.bottom;
}

// Starts at the parent, so a window does not count as its own descendant.
bool IsDescendantWindow(HWND window, HWND ancestor) {
  if (!window || !ancestor) return false;
  for (HWND p = GetParent(window); p; p = GetParent(p))
    if (p == ancestor) return true;
  return false;
}

// A partial overlap is enough; the rectangle need not lie wholly on a monitor.
bool IsRectOnAnyMonitor(const RECT& rect) { return MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) != nullptr; }

void CenterRectOnPrimaryScreen(RECT* rect) {
  if (!rect) return;
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  int w = rect->right - rect->left, h = rect->bottom - rect->top;
  // A rectangle larger than the screen gets a negative origin and sticks out equally on both
  // sides: a width of 2000 on a 1920 screen starts at -40.
  rect->left = (sw - w) / 2;
  rect->top = (sh - h) / 2;
  rect->right = rect->left + w;
  rect->bottom = rect->top + h;
}

// Inverted rectangles count as empty too, not just those without width or height.
bool IsLayoutRectEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

bool LayoutRectEquals(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT FitLayoutRectToAspect(const RECT& source, double aspect) {
  int w = source.right - source.left, h = source.bottom - source.top;
  // Written as a negated range so that a NaN aspect is refused as well. An unusable aspect or an
  // empty source returns the source unchanged.
  if (!(aspect > 0.0 && aspect < 1e6) || w <= 0 || h <= 0) return source;
  int fitW = w, fitH = RoundToInt(w / aspect);
  // The full width is tried first, and the height limits only if that is too tall. At 16:9, 800 x
  // 600 becomes 800 x 450 with 75 pixels free above and below; at 4:3, 1920 x 600 would need a
  // height of 1440, so it becomes 800 x 600, moved in by 560.
  if (fitH > h) {
    fitH = h;
    fitW = RoundToInt(h * aspect);
  }
  RECT r;
  r.left = source.left + (w - fitW) / 2;
  r.top = source.top + (h - fitH) / 2;
  r.right = r.left + fitW;
  r.bottom = r.top + fitH;
  return r;
}

double ParseLayoutRatioText(const char* text) {
  if (!text) return -1.0;
  std::string t(text);
  RemoveCharFromString(t, ' ');
  if (t.empty()) return -1.0;
  size_t colon = t.find(':');
  char* end = nullptr;
  if (colon == std::string::npos) {
    double v = strtod(t.c_str(), &end);
    if (end == t.c_str() || !(v > 0.0 && v < 1e6)) return 0.0;
    return v;
  }
  // The first conversion stops at the colon by itself, so "16:9" gives 16 and 9. A missing or
  // non-numeric side converts to 0 and is caught by the range check, which also prevents a
  // division by zero.
  double a = strtod(t.c_str(), &end);
  double b = strtod(t.c_str() + colon + 1, nullptr);
  if (!(a > 0.0 && a < 1e6) || !(b > 0.0 && b < 1e6)) return 0.0;
  return a / b;
}

std::string FormatLayoutAspectRatio(double ratio) {
  char buffer[64];
  if (!(ratio > 0.0 && ratio < 1e6)) return "0";
  if (std::fabs(ratio - 16.0 / 9.0) < 1e-6) return "16:9";
  // Has to come before the search below, which would find 1.6 at h = 5 and write "8:5".
  if (std::fabs(ratio - 16.0 / 10.0) < 1e-6) return "16:10";
  if (std::fabs(ratio - 2.21) < 1e-6) return "2.21";
  // The smallest height that gives a whole width wins, so the pair comes out in lowest terms: 1.25
  // becomes "5:4" and 2.35 becomes "47:20".
  for (int h = 1; h <= 20; ++h) {
    double w = ratio * h;
    if (std::fabs(w - std::round(w)) < 1e-6) {
      snprintf(buffer, sizeof buffer, "%d:%d", static_cast<int>(std::round(w)), h);
      return buffer;
    }
  }
  snprintf(buffer, sizeof buffer, "%.6f", ratio);
  return buffer;
}

// ---------------------------------------------------------------- configuration

namespace layout_helpers_impl {

// A static inside the function is built on first use, so the configuration can be read even while
// other files' globals are being initialised.
ServiceSlot<LayoutConfigServices>& ConfigSlot() {
  static ServiceSlot<LayoutConfigServices> slot;
  return slot;
}

// Decided by the two lowest bits of the kind: the skin's 0xd0009 gives 1 and is refused, the
// settings' 0xc0006 gives 2 and may be written.
bool IsWritableKind(DWORD kind) { return (kind & 3) == 2 || (kind & 3) == 3; }

std::string DefaultRead(DWORD kind, const char* section, const char* key, const char* defaultValue) {
  std::string file = LayoutConfigFile(kind);
  if (file.empty() || !section) return defaultValue ? defaultValue : "";
  // A null key asks for all key names of the section, hence the larger buffer. Longer answers are
  // cut to the buffer size.
  std::string buffer(key ? 4096 : 65536, '\0');
  DWORD n = GetPrivateProfileString(section, key, defaultValue ? defaultValue : "", buffer.data(),
                                    static_cast<DWORD>(buffer.size()), file.c_str());
  // Cut by the returned length and not at the first zero, because a list of key names contains
  // zeros between the names.
  buffer.resize(n);
  return buffer;
}

// The check on the kind guards only this default writer; an installed writeString receives every
// kind and has to refuse for itself.
bool DefaultWrite(DWORD kind, const char* section, const char* key, const char* value) {
  if (!IsWritableKind(kind)) return false;
  std::string file = LayoutConfigFile(kind);
  if (file.empty()) return false;
  return WritePrivateProfileString(section, key, value, file.c_str()) != FALSE;
}

}  // namespace layout_helpers_impl

// Each callback is tested separately, so a partly filled struct is valid: with configFile alone,
// the default reader and writer go on working on the files it names.
LayoutConfigServices SetLayoutConfigServices(const LayoutConfigServices& services) {
  return layout_helpers_impl::ConfigSlot().Exchange(services);
}

std::string LayoutConfigFile(DWORD kind) {
  const LayoutConfigServices& s = layout_helpers_impl::ConfigSlot().Get();
  // The callback's answer is final, even when empty; the built-in paths are not tried after it.
  // With an empty path the default reader returns the caller's default and the default writer
  // fails.
  if (s.configFile) return s.configFile(kind);
  if (kind == kLayoutConfigSkin) return JxProgramDir() + "/Bitmaps/Default/surface.ini";
  if (kind == kLayoutConfigSettings) return JxProfilePath("jxstudio.ini");
  return std::string();
}

std::string ReadLayoutConfigString(DWORD kind, const char* section, const char* key, const char* defaultValue) {
  const LayoutConfigServices& s = layout_helpers_impl::ConfigSlot().Get();
  if (s.readString) return s.readString(kind, section, key, defaultValue);
  return layout_helpers_impl::DefaultRead(kind, section, key, defaultValue);
}

// An empty answer gives defaultValue, but text that is present and not a number gives 0, not the
// default. Reading is decimal and stops at the first other character, so "12px" gives 12 and
// "0x10" gives 0.
int32_t ReadLayoutConfigInt(DWORD kind, const char* section, const char* key, int32_t defaultValue) {
  std::string text = ReadLayoutConfigString(kind, section, key, "");
  if (text.empty()) return defaultValue;
  return static_cast<int32_t>(strtol(text.c_str(), nullptr, 10));
}

// Judged by the list of key names, so a section header without keys counts as missing.
bool LayoutConfigSectionExists(DWORD kind, const char* section) {
  return !ReadLayoutConfigString(kind, section, nullptr, "").empty();
}

bool WriteLayoutConfigString(DWORD kind, const char* section, const char* key, const char* value) {
  const LayoutConfigServices& s = layout_helpers_impl::ConfigSlot().Get();
  if (s.writeString) return s.writeString(kind, section, key, value);
  return layout_helpers_impl::DefaultWrite(kind, section, key, value);
}

// Keep value within 32 bits if it is to be read back, since ReadLayoutConfigInt narrows to
// int32_t.
bool WriteLayoutConfigInt(DWORD kind, const char* section, const char* key, long value) {
  char text[32];
  snprintf(text, sizeof text, "%ld", value);
  return WriteLayoutConfigString(kind, section, key, text);
}

// Off when the key is missing. This and the two settings below keep no copy here, so each call
// asks the configuration again.
bool IsSaveLayoutOn() { return ReadLayoutConfigInt(kLayoutConfigSettings, "SaveLayout", "SaveLayout", 0) != 0; }

bool IsForce1024DesignOn() {
  return ReadLayoutConfigInt(kLayoutConfigSettings, "system", "Force1024Design", 0) != 0;
}

int32_t GetInitialTabSetting() { return ReadLayoutConfigInt(kLayoutConfigSettings, "SaveLayout", "initialTab", 0); }
