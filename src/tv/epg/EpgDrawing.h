// The drawing base of the programme guide's dialogs: programme items (title
// line, length, genre line, picture, description), channel list items, time
// line cells, plain text and the grid's header strip. The looks come from the
// "initialization" section of the dialog's control template file: item
// bitmaps are cut out of its state bitmaps, borders, text insets, colours and
// fonts are read from keys.
//
// Also the guide's time texts in the user's locale.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/dib/CJX_DIB.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/String.h"
#include "platform/mfc/Time.h"
#include "platform/win/WinTypes.h"
#include "tv/dvb/DvbTypes.h"

class CJXControlTemplateCacheEntry;
class CJX_ProgressCtrl;
class CWnd;

// The skin's progress bar ("JXGUIProgressBar" of the controls template) made
// in the place of the dialog's item `id`, which it hides, with its range 0 to
// 100; null without the template or the item.
std::unique_ptr<CJX_ProgressCtrl> MakeGuideProgressBar(CWnd* dialog, int id, CJXControlTemplateCacheEntry* controls);

// Flags of FormatLocaleTime.
constexpr DWORD kTimeNoMinutesOrSeconds = 0x1;
constexpr DWORD kTimeNoSeconds = 0x2;
constexpr DWORD kTimeNoTimeMarker = 0x4;
constexpr DWORD kTimeForce24Hour = 0x8;

// The parts of a locale the guide's time texts use, in strftime notation.
struct GuideTimeLocale {
  std::string TimeFormat = "%H:%M:%S";
  std::string ShortDateFormat = "%m/%d/%y";
  std::string AmText, PmText;
};
// The user's locale (LC_TIME of the environment); false when it cannot be read.
// Without a locale of the user's (C, POSIX) the short date is the guide's own
// day-first "%d.%m.%y".
bool ReadUserTimeLocale(GuideTimeLocale& out);

// The time in the locale's time format; a locale without AM and PM texts (a
// 24-hour locale) gets " " and "Clock" appended unless the flags hold
// kTimeNoTimeMarker. "" on failure.
CString FormatTimeInLocale(const GuideTimeLocale& locale, const CTime& time, DWORD flags);
CString FormatLocaleTime(const CTime& time, DWORD flags);
// The date in the locale's short date format; "" on failure.
CString FormatShortDateInLocale(const GuideTimeLocale& locale, const CTime& time);
CString FormatLocaleShortDate(const CTime& time);
// The locale's abbreviated name of a weekday (0 Sunday to 6 Saturday).
std::string FormatLocaleAbbreviatedDay(int weekday);
// Keeps the wall-clock time of a day start stepped by whole days across a
// change of daylight-saving time: one hour added when the reference is in
// summer time and the time is not, one hour taken off in the reverse case.
void CompensateDaylightSaving(const CTime& reference, CTime& time);

class CEPGDrawing {
 public:
  // Item states.
  static constexpr int kStateNormal = 1;
  static constexpr int kStateSelected = 2;
  static constexpr int kStateHighlighted = 3;

  CEPGDrawing();
  virtual ~CEPGDrawing();
  CEPGDrawing(const CEPGDrawing&) = delete;
  CEPGDrawing& operator=(const CEPGDrawing&) = delete;

  // Loaders: each does nothing without an entry, its INI reader or a state
  // bitmap it cuts from.
  void LoadProgrammItemSkin(CJXControlTemplateCacheEntry* entry);
  void LoadChannelListItemSkin(CJXControlTemplateCacheEntry* entry);
  void LoadTimelineSkin(CJXControlTemplateCacheEntry* entry);
  void LoadHeaderSkin(CJXControlTemplateCacheEntry* entry);
  void LoadColorsAndFonts(CJXControlTemplateCacheEntry* entry);

  // Drawing; nothing without a dc or without the item kind's bitmaps.
  void DrawProgrammItem(CDC* dc, int state, const RECT& rect, const TJXEvent* event, bool showPicture) const;
  void DrawChannelListItem(CDC* dc, int state, const RECT& rect, const CString& text) const;
  void DrawTimelineItem(CDC* dc, const RECT& rect, const CString& text) const;
  void DrawPlainText(CDC* dc, const RECT& rect, const CString& text) const;
  // The height DrawProgrammItem needs in a column of that width; 0 without
  // an event or for a width below 1 (callers then take 70).
  int MeasureProgrammItemHeight(CDC* dc, const TJXEvent* event, int width) const;

  static CString FormatItemTitleLine(const TJXEvent* event);
  static CString FormatItemLength(const TJXEvent* event);
  static CString FormatItemGenreLine(const TJXEvent* event);
  static CString FormatItemDescription(const TJXEvent* event);

  int GetTimelineHeight() const { return m_dibTimeline.IsEmpty() ? 0 : m_dibTimeline.GetHeight(); }
  int GetHeaderHeight() const { return m_dibHeader.IsEmpty() ? 0 : m_dibHeader.GetHeight(); }

  // The header strip: count header cells as wide as the rectangle side by
  // side, or one plain strip of the background colour; logos pasted in and
  // the channel names drawn on it once, so that the grid copies it in one go.
  void CreateHeaderStrip(CDC* dc, const RECT& rect, int count);
  void CreatePlainHeaderStrip(int left, int top, int right, int bottom);
  void PasteIntoHeaderStrip(const CJX_DIB* bitmap, const RECT& rect);
  void DrawHeaderStripTexts(CDC* dc, const std::vector<CString>& texts, const std::vector<RECT>& rects);
  CJX_DIB* GetHeaderStrip() const { return m_pHeaderStrip; }

 protected:
  CJX_DIB m_dibProgramm, m_dibProgrammSelected, m_dibProgrammHighlighted, m_dibProgrammTip;
  RECT m_rcProgrammBorders{}, m_rcProgrammText{};
  CJX_DIB m_dibChannel, m_dibChannelSelected, m_dibChannelHighlighted;
  RECT m_rcChannelBorders{}, m_rcChannelText{};
  CJX_DIB m_dibTimeline;
  RECT m_rcTimelineBorders{};
  CJX_DIB m_dibHeader;
  CJX_DIB* m_pHeaderStrip = nullptr;
  COLORREF m_crProgrammText = 0, m_crProgrammTextSelected = 0, m_crChannelText = 0, m_crChannelTextSelected = 0,
           m_crTimelineText = 0, m_crHeaderText = 0, m_crProgrammBackground = 0;
  LOGFONT m_lfProgrammText{}, m_lfProgrammTitle{}, m_lfChannel{}, m_lfTimeline{}, m_lfHeader{};

 private:
  void DrawBackground(CDC* dc, const CJX_DIB& dib, const RECT& rect, const RECT& borders) const;
};
