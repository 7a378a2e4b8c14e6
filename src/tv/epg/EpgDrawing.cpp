/*
 * Builds the texts of a guide programme (time, length, genre, description) and paints programmes,
 * channel names, timeline cells and the header strip with pictures, colours and fonts taken from a
 * skin template. The Load functions fill the drawing members; the Draw functions for items return
 * without painting while the pictures they need are empty, so loading has to come first. Time
 * texts are formatted from the environment's time locale, which is read once and cached. The
 * header strip is a bitmap owned by the drawing base: it is created, may get pictures pasted in,
 * and has its texts drawn in last.
 */
#include "tv/epg/EpgDrawing.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "gui/dialogs/layers/SkinBlitParams.h"
#include "gui/controls/progress/CJX_ProgressCtrl.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "tv/epg/EpgDataManager.h"

namespace {

constexpr const char* kSkinSection = "initialization";
// Counted in bytes of the std::string, not in characters.
constexpr size_t kDescriptionLimit = 256;
constexpr int kPictureWidth = 80;
constexpr int kPictureHeight = 60;
constexpr int kTimelineTextMargin = 4;

// The search resumes behind the inserted text, so a replacement that contains `what` is not
// expanded again: "%" becomes "%%" and the loop ends. `what` must not be empty, since an empty
// string is found at every position.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// Removes a conversion and the one separator before it (or after it when it
// leads the picture).
std::string RemoveField(std::string format, const char* field) {
  for (size_t at = format.find(field); at != std::string::npos; at = format.find(field)) {
    // `to` assumes a field of two characters, such as "%S". In "%H:%M:%S" the field starts at 6
    // and the colon at 5 goes with it, leaving "%H:%M". In "%p %I:%M" nothing stands before the
    // field, so the space behind it goes, leaving "%I:%M". A letter before the field belongs to
    // another conversion and stays.
    size_t from = at, to = at + 2;
    if (from > 0 && format[from - 1] != '%' && !std::isalnum(static_cast<unsigned char>(format[from - 1])))
      --from;
    else if (to < format.size() && format[to] != '%')
      ++to;
    format.erase(from, to - from);
  }
  return format;
}

// strftime returns 0 when the result does not fit the buffer, so an overlong text comes out empty
// rather than cut.
std::string Strftime(const std::string& format, const struct tm& local) {
  if (format.empty()) return std::string();
  char buffer[256] = {};
  size_t n = std::strftime(buffer, sizeof buffer, format.c_str(), &local);
  return std::string(buffer, n);
}

// The returned text belongs to the locale object: callers copy it into a std::string before they
// call freelocale.
const char* LocaleText(locale_t locale, nl_item item) {
  const char* text = nl_langinfo_l(item, locale);
  return text ? text : "";
}

// The guide's own date order, day first as in its other date texts ("one-off
// (10.06.)", the day buttons "Wed, 10.06."): used where the environment names
// no locale of its own (C, POSIX), whose "%m/%d/%y" is no user's choice.
constexpr const char* kOwnShortDateFormat = "%d.%m.%y";

// Asks for the name of the locale's time category. A missing or empty name counts as bare, and so
// does a variant of C with an encoding, such as "C.UTF-8", which the prefix test catches.
bool IsBareLocale(locale_t locale) {
  const char* name = nl_langinfo_l(_NL_LOCALE_NAME(LC_TIME), locale);
  if (name == nullptr || name[0] == 0) return true;
  const std::string n(name);
  return n == "C" || n == "POSIX" || n.rfind("C.", 0) == 0;
}

// The index is not checked; callers pass one of the EPG_TEXT_ constants. The reference lives as
// long as the event.
const std::string& EventText(const TJXEvent* event, int index) { return event->text[index]; }

// The event's `name` is used as the path of its picture file. The error_code overload makes an
// unreadable path count as no picture instead of throwing.
bool PictureExists(const TJXEvent* event) {
  if (event == nullptr || event->name[0] == 0) return false;
  std::error_code error;
  return std::filesystem::is_regular_file(event->name, error);
}

// A font for one text block, selected into the dc while it lives.
class BlockFont {
 public:
  // When the font cannot be created the object tests false and the dc keeps its font. Callers
  // write `if (BlockFont font{...})`, which skips the block in that case and puts the old font
  // back at the block's end.
  BlockFont(CDC* dc, const LOGFONT& logFont) : dc_(dc) {
    if (font_.CreateFontIndirect(&logFont)) old_ = dc_->SelectObject(&font_), ok_ = true;
  }
  ~BlockFont() {
    // The old font must be selected back before font_ is destroyed, which happens right after this
    // body.
    if (ok_) dc_->SelectObject(old_);
  }
  // A copy would restore the old font a second time.
  BlockFont(const BlockFont&) = delete;
  BlockFont& operator=(const BlockFont&) = delete;
  explicit operator bool() const { return ok_; }

 private:
  CDC* dc_;
  CFont font_;
  CFont* old_ = nullptr;
  bool ok_ = false;
};

// DT_CALCRECT only grows the rectangle and paints nothing. The result depends on the font selected
// in the dc, so call this inside the BlockFont that will draw the text, and keep the wrapping
// flags equal to those of the drawing call.
int WrappedHeight(CDC* dc, const CString& text, int width) {
  RECT r{0, 0, std::max(width, 0), 0};
  dc->DrawText(text, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  return r.bottom - r.top;
}

// Cuts a bitmap for each state out of the template's state bitmaps.
bool CutStates(CJXControlTemplateCacheEntry* entry, const CJXTemplateSectionReader& keys, const char* key,
               const int* states, CJX_DIB* const* targets, int count) {
  // Checks the state pictures before cutting any, so that a template lacking one leaves the
  // targets as they were.
  for (int i = 0; i < count; ++i)
    if (entry->GetStateDib(states[i]) == nullptr) return false;
  RECT rect{};
  // A template without this key still counts as success, with the targets untouched; the Draw
  // functions notice empty pictures themselves.
  if (!keys.ReadRect(key, rect)) return true;
  for (int i = 0; i < count; ++i) targets[i]->CreateFromRect(entry->GetStateDib(states[i]), &rect);
  return true;
}

// Without a template or its ini reader the Load functions return at once and keep what was loaded
// before.
bool Usable(CJXControlTemplateCacheEntry* entry) { return entry != nullptr && entry->GetIniReader() != nullptr; }

}  // namespace

// ---- time texts

bool ReadUserTimeLocale(GuideTimeLocale& out) {
  // The empty name takes the locale from the environment. A separate locale object is used, so the
  // process's own C locale stays as it is.
  locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return false;
  std::string timeFormat = LocaleText(locale, T_FMT);
  // Some locales give their time format as just "%r". It is spelled out here, for example to
  // "%I:%M:%S %p", so that single fields can be removed later.
  timeFormat = Replace(timeFormat, "%r", LocaleText(locale, T_FMT_AMPM));
  out.TimeFormat = timeFormat;
  out.ShortDateFormat = IsBareLocale(locale) ? kOwnShortDateFormat : LocaleText(locale, D_FMT);
  out.AmText = LocaleText(locale, AM_STR);
  out.PmText = LocaleText(locale, PM_STR);
  // The members of `out` hold copies by now, so the locale may go.
  freelocale(locale);
  return !out.TimeFormat.empty();
}

// Edits the locale's format first and lets strftime fill in the rest. With "%I:%M:%S %p" and
// kTimeNoSeconds, 18:05 passes through "%I:%M %p" and becomes "06:05 PM". A missing or overlong
// format gives an empty text.
CString FormatTimeInLocale(const GuideTimeLocale& locale, const CTime& time, DWORD flags) {
  if (locale.TimeFormat.empty() || locale.TimeFormat.size() > 80) return CString();
  const bool twentyFourHours = locale.AmText.empty() && locale.PmText.empty();
  // The combined conversions are opened up because RemoveField can only find "%S" and "%M" when
  // they are written out.
  std::string format = Replace(Replace(locale.TimeFormat, "%T", "%H:%M:%S"), "%R", "%H:%M");
  // With the hour switched to 24-hour form a morning or afternoon mark would be wrong, so the next
  // step removes it for this flag too.
  if (flags & kTimeForce24Hour) format = Replace(Replace(format, "%I", "%H"), "%l", "%k");
  if (flags & (kTimeNoTimeMarker | kTimeForce24Hour)) format = RemoveField(RemoveField(format, "%p"), "%P");
  if (flags & (kTimeNoSeconds | kTimeNoMinutesOrSeconds)) format = RemoveField(format, "%S");
  // Runs after the seconds are gone: "%H:%M:%S" becomes "%H:%M" above and "%H" here.
  if (flags & kTimeNoMinutesOrSeconds) format = RemoveField(format, "%M");
  const struct tm local = time.Local();
  // The morning and afternoon marks are the locale's own, whatever the
  // process's C locale is.
  std::string marker = local.tm_hour < 12 ? locale.AmText : locale.PmText;
  // Percent signs in the mark are doubled so that strftime prints them as text.
  format = Replace(Replace(format, "%p", Replace(marker, "%", "%%")), "%P", Replace(marker, "%", "%%"));
  std::string text = Strftime(format, local);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) return CString();
  // A locale with neither mark gets the text of string 7215 behind the time, unless the caller
  // wants no marker. A locale with marks that is forced to 24 hours gets no such ending, because
  // the test looks at the locale and not at the flag.
  if (twentyFourHours && !(flags & kTimeNoTimeMarker)) {
    std::string clock;
    JxLoadString(7215, clock);
    text += " " + clock;
  }
  return CString(text.c_str());
}

namespace {

// The user's locale, read once: the guide formats thousands of times per grid.
const GuideTimeLocale* UserTimeLocale() {
  // Filled on the first call; a later change of the environment has no effect until the program
  // restarts.
  static const struct Cached {
    GuideTimeLocale locale;
    bool ok;
    Cached() : ok(ReadUserTimeLocale(locale)) {}
  } cached;
  // Null after a failed read, which the Format functions turn into an empty text.
  return cached.ok ? &cached.locale : nullptr;
}

}  // namespace

CString FormatLocaleTime(const CTime& time, DWORD flags) {
  const GuideTimeLocale* locale = UserTimeLocale();
  return locale ? FormatTimeInLocale(*locale, time, flags) : CString();
}

// With the guide's own format, 10 June 2024 gives "10.06.24".
CString FormatShortDateInLocale(const GuideTimeLocale& locale, const CTime& time) {
  return CString(Strftime(locale.ShortDateFormat, time.Local()).c_str());
}

CString FormatLocaleShortDate(const CTime& time) {
  const GuideTimeLocale* locale = UserTimeLocale();
  return locale ? FormatShortDateInLocale(*locale, time) : CString();
}

// Weekdays count from 0 for Sunday, as tm_wday does, so 3 is Wednesday; other numbers give an
// empty text.
std::string FormatLocaleAbbreviatedDay(int weekday) {
  if (weekday < 0 || weekday > 6) return std::string();
  locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  // When the environment names a locale that is not installed, the English day names of "C" are
  // used.
  if (locale == static_cast<locale_t>(0)) locale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return std::string();
  std::string name = LocaleText(locale, static_cast<nl_item>(ABDAY_1 + weekday));
  freelocale(locale);
  return name;
}

// Keeps the clock time when a moment reached by adding whole days of 86400 seconds falls on the
// other side of a clock change. From 20:15 in summer such a step lands on 19:15 in winter, and
// adding 3600 gives 20:15 again; the opposite direction subtracts the hour. Both on the same side:
// `time` is unchanged.
void CompensateDaylightSaving(const CTime& reference, CTime& time) {
  const bool referenceSummer = reference.Local().tm_isdst > 0;
  const bool timeSummer = time.Local().tm_isdst > 0;
  if (referenceSummer && !timeSummer) time = CTime(time.GetTime() + 3600);
  else if (!referenceSummer && timeSummer) time = CTime(time.GetTime() - 3600);
}

// ---- the drawing base

CEPGDrawing::CEPGDrawing() = default;

// The strip is a raw pointer owned by this object; the functions that create a strip delete the
// previous one.
CEPGDrawing::~CEPGDrawing() {
  delete m_pHeaderStrip;
  m_pHeaderStrip = nullptr;
}

void CEPGDrawing::LoadProgrammItemSkin(CJXControlTemplateCacheEntry* entry) {
  if (!Usable(entry)) return;
  CJXTemplateSectionReader keys(entry, kSkinSection);
  using Entry = CJXControlTemplateCacheEntry;
  // States and targets are paired by index, so both arrays must keep the same order.
  const int states[] = {Entry::kStateStandard, Entry::kStatePressed, Entry::kStateHilite};
  CJX_DIB* const targets[] = {&m_dibProgramm, &m_dibProgrammSelected, &m_dibProgrammHighlighted};
  // The insets are read only after the pictures were found, so a failed load does not mix new
  // insets with old pictures.
  if (!CutStates(entry, keys, "placementProgrammItem", states, targets, 3)) return;
  CJX_DIB* const tip[] = {&m_dibProgrammTip};
  // Takes only the first state, the standard one. Its result is ignored because a skin may do
  // without this picture; DrawProgrammItem then uses the normal one.
  CutStates(entry, keys, "placementProgrammItemTip", states, tip, 1);
  keys.ReadRect("bordersProgrammItem", m_rcProgrammBorders);
  keys.ReadRect("drawingBordersProgramItem", m_rcProgrammText);
}

void CEPGDrawing::LoadChannelListItemSkin(CJXControlTemplateCacheEntry* entry) {
  if (!Usable(entry)) return;
  CJXTemplateSectionReader keys(entry, kSkinSection);
  using Entry = CJXControlTemplateCacheEntry;
  const int states[] = {Entry::kStateStandard, Entry::kStatePressed, Entry::kStateHilite};
  CJX_DIB* const targets[] = {&m_dibChannel, &m_dibChannelSelected, &m_dibChannelHighlighted};
  if (!CutStates(entry, keys, "placementChannelListItem", states, targets, 3)) return;
  keys.ReadRect("bordersChannelListItem", m_rcChannelBorders);
  keys.ReadRect("drawingBordersChannelListItem", m_rcChannelText);
}

void CEPGDrawing::LoadTimelineSkin(CJXControlTemplateCacheEntry* entry) {
  if (!Usable(entry)) return;
  CJXTemplateSectionReader keys(entry, kSkinSection);
  // Timeline cells have no selected or highlighted look, so one state is enough.
  const int states[] = {CJXControlTemplateCacheEntry::kStateStandard};
  CJX_DIB* const targets[] = {&m_dibTimeline};
  if (!CutStates(entry, keys, "placementTimeline", states, targets, 1)) return;
  keys.ReadRect("bordersTimeline", m_rcTimelineBorders);
}

// No borders are read: the header picture is resized as a whole instead of being drawn with fixed
// edges.
void CEPGDrawing::LoadHeaderSkin(CJXControlTemplateCacheEntry* entry) {
  if (!Usable(entry)) return;
  CJXTemplateSectionReader keys(entry, kSkinSection);
  const int states[] = {CJXControlTemplateCacheEntry::kStateStandard};
  CJX_DIB* const targets[] = {&m_dibHeader};
  CutStates(entry, keys, "placementHeader", states, targets, 1);
}

void CEPGDrawing::LoadColorsAndFonts(CJXControlTemplateCacheEntry* entry) {
  if (!Usable(entry)) return;
  CJXTemplateSectionReader keys(entry, kSkinSection);
  struct Colour {
    const char* key;
    COLORREF* target;
  };
  const Colour colours[] = {
      {"programItem_textcolor", &m_crProgrammText},
      {"programItem_textcolor_selected", &m_crProgrammTextSelected},
      {"channellistItem_textcolor", &m_crChannelText},
      {"channellistItem_textcolor_selected", &m_crChannelTextSelected},
      {"timeline_textcolor", &m_crTimelineText},
      {"header_textcolor", &m_crHeaderText},
      {"program_bgrcolor", &m_crProgrammBackground},
  };
  // A key the skin lacks sets its colour to black and does not keep the colour of an earlier skin.
  for (const Colour& c : colours) {
    COLORREF value = 0;
    *c.target = keys.ReadColor(c.key, value) ? value : 0;
  }
  keys.ReadFontGroup("programItem_font", m_lfProgrammText);
  keys.ReadFontGroup("programItem_header_font", m_lfProgrammTitle);
  keys.ReadFontGroup("channellistItem_font", m_lfChannel);
  keys.ReadFontGroup("timeline_font", m_lfTimeline);
  keys.ReadFontGroup("header_font", m_lfHeader);
}

// The borders keep their size, the edges are tiled and the middle is stretched, so frame lines do
// not blur when an item is larger than its picture.
void CEPGDrawing::DrawBackground(CDC* dc, const CJX_DIB& dib, const RECT& rect, const RECT& borders) const {
  const RECT source{0, 0, dib.GetWidth(), dib.GetHeight()};
  const DWORD edges[] = {JXDIB_IMG_TILEY, JXDIB_IMG_TILEX, JXDIB_IMG_TILEY, JXDIB_IMG_TILEX};
  dib.DrawEx(dc, &rect, &source, &borders, JXDIB_IMG_STRETCH, edges, nullptr, JXDIB_NO_COLOR);
}

// Stacks the parts from top to bottom: title line, length and genre with an optional picture on
// their right, then the description in what remains. MeasureProgrammItemHeight adds up the same
// gaps, so spacing changes belong in both.
void CEPGDrawing::DrawProgrammItem(CDC* dc, int state, const RECT& rect, const TJXEvent* event,
                                   bool showPicture) const {
  if (dc == nullptr || m_dibProgramm.IsEmpty() || m_dibProgrammSelected.IsEmpty() ||
      m_dibProgrammHighlighted.IsEmpty())
    return;
  const CJX_DIB* dib = &m_dibProgramm;
  // Selection and highlight win over the tip picture, which appears only for a flagged event in
  // its normal state.
  if (state == kStateSelected) dib = &m_dibProgrammSelected;
  else if (state == kStateHighlighted) dib = &m_dibProgrammHighlighted;
  else if (event && (event->word[EPG_WORD_FLAGS] & kEpgEventTip) && !m_dibProgrammTip.IsEmpty())
    dib = &m_dibProgrammTip;
  DrawBackground(dc, *dib, rect, m_rcProgrammBorders);
  // A cell without a programme shows the bare background.
  if (event == nullptr) return;

  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour =
      dc->SetTextColor(state == kStateSelected ? m_crProgrammTextSelected : m_crProgrammText);
  const RECT t{rect.left + m_rcProgrammText.left, rect.top + m_rcProgrammText.top,
               rect.right - m_rcProgrammText.right, rect.bottom - m_rcProgrammText.bottom};
  int y = t.top;
  if (BlockFont font{dc, m_lfProgrammTitle}) {
    const CString title = FormatItemTitleLine(event);
    const int h1 = dc->GetTextExtent(title).cy;
    RECT r{t.left, t.top, t.right, t.top + h1};
    dc->DrawText(title, &r, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    y = t.top + h1;
  }
  const bool picture = showPicture && PictureExists(event);
  // With a picture the length and genre end at the middle: for a text area from 10 to 310 that is
  // 160, and the picture gets 160 to 310.
  const int middle = t.left + (t.right - t.left) / 2;
  const int columnEnd = picture ? middle : t.right;
  int blockEnd = y;
  if (BlockFont font{dc, m_lfProgrammText}) {
    const CString length = FormatItemLength(event);
    const int h2 = dc->GetTextExtent(length).cy;
    RECT r{t.left, y + 2, columnEnd, y + 2 + h2};
    dc->DrawText(length, &r, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    const CString genre = FormatItemGenreLine(event);
    const int h3 = WrappedHeight(dc, genre, t.right - t.left);
    RECT g{t.left, y + 4 + h2, columnEnd, y + 4 + h2 + h3};
    dc->DrawText(genre, &g, DT_WORDBREAK | DT_NOPREFIX);
    blockEnd = y + 4 + h2 + h3;
  }
  if (picture) {
    CJX_DIB loaded;
    // If the file cannot be loaded, blockEnd stays at the end of the genre and the description
    // follows the text directly.
    if (loaded.LoadFile(event->name)) {
      const RECT whole{0, 0, loaded.GetWidth(), loaded.GetHeight()};
      CJX_DIB scaled;
      if (scaled.CreateScaled(&loaded, &whole, kPictureWidth, kPictureHeight, JXDIB_IMG_STRETCH,
                              JXDIB_INTERPOLATE_LINEAR)) {
        const int spanTop = y + 2;
        // The picture is centred against the text block, but never against less than its own
        // height. A block of 30 pixels gives a span of 60 and no offset; one of 100 moves the
        // picture down by 20. Across, a half from 160 to 310 puts it at 160 + (150 - 80) / 2 =
        // 195.
        const int span = std::max(blockEnd - spanTop, kPictureHeight);
        scaled.Draw(dc, middle + (t.right - middle - kPictureWidth) / 2, spanTop + (span - kPictureHeight) / 2);
        // Moves the description below the picture when the text beside it is shorter.
        blockEnd = std::max(blockEnd, spanTop + kPictureHeight);
      }
    }
  }
  if (BlockFont font{dc, m_lfProgrammText}) {
    RECT d{t.left, blockEnd + 2, t.right, t.bottom};
    dc->DrawText(FormatItemDescription(event), &d, DT_WORDBREAK | DT_NOPREFIX);
  }
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
}

// Returns 0 for a missing dc or event or a width that is not positive. For a title of 16 pixels
// and one line each of 14 for length and genre, the sum is 16 + 2 + 14 + 14 + 4 = 50, plus the
// insets and the wrapped description.
int CEPGDrawing::MeasureProgrammItemHeight(CDC* dc, const TJXEvent* event, int width) const {
  if (dc == nullptr || event == nullptr || width <= 0) return 0;
  const int inner = width - m_rcProgrammText.left - m_rcProgrammText.right;
  const bool picture = PictureExists(event);
  int height = m_rcProgrammText.top + m_rcProgrammText.bottom;
  if (BlockFont font{dc, m_lfProgrammTitle}) height += dc->GetTextExtent(FormatItemTitleLine(event)).cy + 2;
  if (BlockFont font{dc, m_lfProgrammText}) {
    int middle = dc->GetTextExtent(FormatItemLength(event)).cy +
                 WrappedHeight(dc, FormatItemGenreLine(event), picture ? inner / 2 : inner) + 4;
    // The picture's 60 pixels plus the gap of 2 above it are the least this part can take.
    if (picture) middle = std::max(middle, kPictureHeight + 2);
    height += middle;
    height += WrappedHeight(dc, FormatItemDescription(event), inner);
  }
  return height;
}

CString CEPGDrawing::FormatItemTitleLine(const TJXEvent* event) {
  if (event == nullptr) return CString();
  const std::string& title = EventText(event, EPG_TEXT_TITLE);
  const CString start = FormatLocaleTime(CTime(event->start), kTimeNoSeconds | kTimeNoTimeMarker);
  // A line needs both parts: without a title or a formatted time the whole line is empty.
  if (title.empty() || start.IsEmpty()) return CString();
  CString line;
  // The title is passed as an argument, so a percent sign in it is printed as it stands.
  line.Format("%s %s", static_cast<LPCSTR>(start), title.c_str());
  return line;
}

CString CEPGDrawing::FormatItemLength(const TJXEvent* event) {
  if (event == nullptr) return CString();
  std::string format;
  JxLoadString(7142, format);
  CString text;
  // Start and end are in seconds and the division drops the rest: 5430 seconds give 90 minutes.
  // String 7142 serves as the format and must take one int.
  text.Format(format.c_str(), static_cast<int>((event->end - event->start) / 60));
  return text;
}

CString CEPGDrawing::FormatItemGenreLine(const TJXEvent* event) {
  if (event == nullptr) return CString();
  // Places the separator only between two filled parts. "Crime", "USA" and "1998" give "Crime, USA
  // 1998"; without a genre it is "USA 1998", with no leading comma.
  auto join = [](const std::string& a, const std::string& b, const char* separator) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + separator + b;
  };
  const std::string origin = join(EventText(event, EPG_TEXT_COUNTRY), EventText(event, EPG_TEXT_YEAR), " ");
  return CString(join(EventText(event, EPG_TEXT_GENRE), origin, ", ").c_str());
}

CString CEPGDrawing::FormatItemDescription(const TJXEvent* event) {
  if (event == nullptr) return CString();
  std::string text;
  // The order is the preference: the first text that is not empty is shown and the others are
  // ignored.
  for (int index : {EPG_TEXT_SHORT, EPG_TEXT_LONG, EPG_TEXT_SUBTITLE, EPG_TEXT_THEME}) {
    if (!EventText(event, index).empty()) {
      text = EventText(event, index);
      break;
    }
  }
  if (text.size() > kDescriptionLimit) {
    text.resize(kDescriptionLimit);
    // Goes back to the last punctuation mark within the limit and drops the mark itself, so the
    // dots do not follow a full stop or comma. A mark at index 200 leaves 200 bytes plus "...";
    // without any mark all 256 stay.
    const size_t mark = text.find_last_of(".!?,");
    if (mark != std::string::npos) text.resize(mark);
    text += "...";
  }
  return CString(text.c_str());
}

// Needs all three state pictures even though it draws one, so a partly loaded skin paints nothing.
void CEPGDrawing::DrawChannelListItem(CDC* dc, int state, const RECT& rect, const CString& text) const {
  if (dc == nullptr || m_dibChannel.IsEmpty() || m_dibChannelSelected.IsEmpty() || m_dibChannelHighlighted.IsEmpty())
    return;
  const CJX_DIB& dib = state == kStateSelected      ? m_dibChannelSelected
                       : state == kStateHighlighted ? m_dibChannelHighlighted
                                                    : m_dibChannel;
  DrawBackground(dc, dib, rect, m_rcChannelBorders);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(state == kStateSelected ? m_crChannelTextSelected : m_crChannelText);
  if (BlockFont font{dc, m_lfChannel}) {
    RECT r{rect.left + m_rcChannelText.left, rect.top + m_rcChannelText.top, rect.right - m_rcChannelText.right,
           rect.bottom - m_rcChannelText.bottom};
    dc->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
}

void CEPGDrawing::DrawTimelineItem(CDC* dc, const RECT& rect, const CString& text) const {
  if (dc == nullptr || m_dibTimeline.IsEmpty()) return;
  DrawBackground(dc, m_dibTimeline, rect, m_rcTimelineBorders);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(m_crTimelineText);
  if (BlockFont font{dc, m_lfTimeline}) {
    // The time begins a few pixels inside the cell's frame line, so that its
    // first figure stands whole on the cell's ground.
    RECT r = rect;
    r.left += m_rcTimelineBorders.left + kTimelineTextMargin;
    dc->DrawText(text, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
}

// Needs no skin picture: the area is filled with the programme background colour and the text
// wraps in the title font.
void CEPGDrawing::DrawPlainText(CDC* dc, const RECT& rect, const CString& text) const {
  if (dc == nullptr) return;
  dc->FillSolidRect(&rect, m_crProgrammBackground);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(m_crProgrammText);
  if (BlockFont font{dc, m_lfProgrammTitle}) {
    RECT r = rect;
    dc->DrawText(text, &r, DT_WORDBREAK | DT_NOPREFIX);
  }
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
}

// ---- header strip

void CEPGDrawing::CreateHeaderStrip(CDC* /*dc*/, const RECT& rect, int count) {
  // From here on a failure leaves an empty bitmap, not a null pointer, which is why the functions
  // using the strip test for both.
  delete m_pHeaderStrip;
  m_pHeaderStrip = new CJX_DIB;
  const int width = rect.right - rect.left;
  if (m_dibHeader.IsEmpty() || width <= 0 || count <= 0) return;
  // The strip takes its height from the skin picture; only the width of `rect` counts.
  const int height = m_dibHeader.GetHeight();
  // The rescaler wants both pictures in one format.
  CJX_DIB header24;
  if (!header24.Create(m_dibHeader.GetWidth(), height, 24, 0) || !m_dibHeader.CopyInto(&header24, 0, 0)) return;
  CJX_DIB cell;
  if (!cell.Create(width, height, 24, 0)) return;
  // The picture is scaled once to the size of a cell and then copied side by side: a width of 100
  // and a count of 3 put copies at 0, 100 and 200.
  header24.ResizeInto(&cell, JXDIB_INTERPOLATE_LINEAR);
  if (!m_pHeaderStrip->Create(width * count, height, 24, 0)) return;
  for (int x = 0; x < width * count; x += width) cell.CopyInto(m_pHeaderStrip, x, 0);
}

void CEPGDrawing::CreatePlainHeaderStrip(int left, int top, int right, int bottom) {
  delete m_pHeaderStrip;
  // Unlike the skinned strip, a plain one that cannot be made leaves the pointer null.
  m_pHeaderStrip = nullptr;
  if (right - left <= 0 || bottom - top <= 0) return;
  CJX_DIB seed;
  if (!seed.Create(2, 2, 24, 0)) return;
  for (int row = 0; row < 2; ++row) {
    BYTE* line = seed.GetLine(row);
    for (int x = 0; x < 2; ++x) {
      // 24-bit bitmap rows store blue, green, red, the reverse of the order in the COLORREF's name
      // macros.
      line[x * 3] = GetBValue(m_crProgrammBackground);
      line[x * 3 + 1] = GetGValue(m_crProgrammBackground);
      line[x * 3 + 2] = GetRValue(m_crProgrammBackground);
    }
  }
  auto* strip = new CJX_DIB;
  if (!strip->Create(right - left, bottom - top, 24, 0)) {
    // The member is set only once the strip is complete, so a half-made one is deleted here.
    delete strip;
    return;
  }
  seed.ResizeInto(strip, JXDIB_INTERPOLATE_LINEAR);
  m_pHeaderStrip = strip;
}

// `rect` is in the strip's own pixels, and the bitmap is stretched to fill it without keeping its
// proportions. Creating a strip anew discards what was pasted, so paste afterwards.
void CEPGDrawing::PasteIntoHeaderStrip(const CJX_DIB* bitmap, const RECT& rect) {
  if (m_pHeaderStrip == nullptr || m_pHeaderStrip->IsEmpty() || bitmap == nullptr || bitmap->IsEmpty()) return;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  const RECT whole{0, 0, bitmap->GetWidth(), bitmap->GetHeight()};
  CJX_DIB scaled;
  if (!scaled.CreateScaled(bitmap, &whole, width, height, JXDIB_IMG_STRETCH, JXDIB_INTERPOLATE_LINEAR)) return;
  scaled.CopyInto(m_pHeaderStrip, rect.left, rect.top);
}

// Writes the texts into the strip itself: the strip is painted into a memory bitmap, the texts go
// on top, and the pixels are read back. Texts and rectangles belong together by index, so unequal
// counts are refused. A second call draws over the texts of the first.
void CEPGDrawing::DrawHeaderStripTexts(CDC* dc, const std::vector<CString>& texts, const std::vector<RECT>& rects) {
  if (dc == nullptr || m_pHeaderStrip == nullptr || m_pHeaderStrip->IsEmpty() || texts.empty() ||
      rects.size() != texts.size())
    return;
  const int width = m_pHeaderStrip->GetWidth(), height = m_pHeaderStrip->GetHeight();
  CDC memory;
  if (!memory.CreateCompatibleDC(dc)) return;
  CBitmap bitmap;
  if (!bitmap.CreateCompatibleBitmap(dc, width, height)) return;
  CBitmap* oldBitmap = memory.SelectObject(&bitmap);
  m_pHeaderStrip->Draw(&memory, 0, 0);
  memory.SetBkMode(TRANSPARENT);
  memory.SetTextColor(m_crHeaderText);
  {
    // The extra block ends the font's life, and thereby deselects it, before the bitmap is taken
    // out of the dc.
    BlockFont font{&memory, m_lfHeader};
    if (font) {
      for (size_t i = 0; i < texts.size(); ++i) {
        RECT r = rects[i];
        memory.DrawText(texts[i], &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
      }
    }
  }
  // GetDIBits requires that the bitmap is not selected into a dc, so this must come before it.
  memory.SelectObject(oldBitmap);
  ::GetDIBits(memory.GetSafeHdc(), bitmap, 0, static_cast<UINT>(height), m_pHeaderStrip->GetBits(),
              m_pHeaderStrip->GetHeader(), DIB_RGB_COLORS);
}

// Without a dialog window no placeholder control is looked up and the maker gets null for it. The
// result may be null, which callers have to expect.
std::unique_ptr<CJX_ProgressCtrl> MakeGuideProgressBar(CWnd* dialog, int id, CJXControlTemplateCacheEntry* controls) {
  HWND owner = dialog ? dialog->GetSafeHwnd() : nullptr;
  auto progress =
      MakeSkinProgressBar(dialog, owner ? ::GetDlgItem(owner, id) : nullptr, id, controls, SkinBarHeight::kPictures);
  // Progress is given in percent.
  if (progress) progress->SetRange32(0, 100);
  return progress;
}
