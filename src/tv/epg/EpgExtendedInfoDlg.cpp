/*
 * Shows the details of one programme, either a guide event or a recording's stored information,
 * with its picture, attribute icons and rating. OnInitDialog loads the skin, brings either source
 * into one common set of texts, fills the controls from it, and then loads the icons and the
 * picture. Only after all of this does it set m_bReady, which lets the WM_ERASEBKGND handler paint
 * the graphics over the skin's background. Source, channel name and recording information
 * therefore have to be set before the dialog is run. With an analog tuner a channel box appears
 * too, and its choice is kept in m_pSelectedChannel.
 */
#include "tv/epg/EpgExtendedInfoDlg.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/files/ProgramFolders.h"
#include "core/text/ResString.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"
#include "platform/gdi/DrawDib.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/User.h"
#include "records/ChannelList.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/EpgDrawing.h"
#include "tv/epg/ProgrammeInfo.h"
#include "tv/recorder/RecorderCapture.h"
#include "tv/recorder/VideoRecorder.h"
#include "video/pictures/PictureLoaders.h"

namespace {

// The closing slash is needed: LoadRatingBitmaps appends "vcr/" directly to this text.
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kSkinFile = "vcr/CEPGExtendedInfoDlg.ini";
constexpr const char* kItemSkinFile = "jxgui4_0_epg_controls.ini";
constexpr const char* kIconFile = "Bitmaps/EPGInfoIcons.bmp";
constexpr int kCaptionId = 5831;
constexpr UINT kEpisodeText = 5836;
constexpr UINT kNoInformationText = 5885;
constexpr UINT kDirectorText = 5832;
constexpr UINT kPresenterText = 5833;
constexpr UINT kAgeText = 5834;
constexpr UINT kGuestsText = 5835;

std::string Text(UINT id, const char* fallback) { return GetResStringOrDefault(static_cast<int>(id), fallback); }

// A string of the table with one %s or %d filled; the table's texts are
// fixed, so the format is never taken from a programme.
std::string Filled(UINT id, const char* fallback, const std::string& value) {
  // The value replaces the two characters of the placeholder, so "Director: %s" with "Smith"
  // becomes "Director: Smith". A table text without the placeholder is returned unchanged and the
  // value is dropped.
  const std::string format = Text(id, fallback);
  const size_t at = format.find("%s");
  return at == std::string::npos ? format : format.substr(0, at) + value + format.substr(at + 2);
}

std::string Filled(UINT id, const char* fallback, int value) {
  const std::string format = Text(id, fallback);
  const size_t at = format.find("%d");
  return at == std::string::npos ? format : format.substr(0, at) + std::to_string(value) + format.substr(at + 2);
}

// "a<separator>b" when both are set, else the one that is.
std::string Joined(const std::string& a, const char* separator, const std::string& b) {
  // The separator appears only between two texts: "Film" and "Crime" with ": " give "Film: Crime",
  // while "Film" and an empty text give just "Film".
  if (!a.empty() && !b.empty()) return a + separator + b;
  return a.empty() ? b : a;
}

// The rectangle of a control in the dialog's client coordinates, which the paint code needs. It
// also works for a hidden control, so hidden controls can serve as placeholders. A missing control
// gives an all-zero rectangle.
RECT ClientRectOf(HWND dialog, int id) {
  RECT r{};
  HWND item = ::GetDlgItem(dialog, id);
  if (!item) return r;
  ::GetWindowRect(item, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The texts of either source, by meaning.
struct DetailTexts {
  std::string title, subtitle, theme, longText, shortText, categoryGenre, countryYear, actors, director, presenter,
      guests;
  // Zero stands for "not given" in these numbers, as an empty string does for the texts; FillTexts
  // leaves out what is not given.
  time_t start = 0, end = 0;
  int episode = 0, age = 0;
};

DetailTexts FromEvent(const TJXEvent& e) {
  DetailTexts t;
  t.title = e.text[EPG_TEXT_TITLE];
  t.subtitle = e.text[EPG_TEXT_SUBTITLE];
  t.theme = e.text[EPG_TEXT_THEME];
  t.longText = e.text[EPG_TEXT_LONG];
  t.shortText = e.text[EPG_TEXT_SHORT];
  // An event holds category and genre, and country and year, as separate texts; they are joined
  // here because a recording stores each pair as one text.
  t.categoryGenre = Joined(e.text[EPG_TEXT_CATEGORY], ": ", e.text[EPG_TEXT_GENRE]);
  t.countryYear = Joined(e.text[EPG_TEXT_COUNTRY], " ", e.text[EPG_TEXT_YEAR]);
  t.actors = e.text[EPG_TEXT_ACTORS];
  t.director = e.text[EPG_TEXT_DIRECTOR];
  t.presenter = e.text[EPG_TEXT_PRESENTER];
  t.guests = e.text[EPG_TEXT_GUESTS];
  t.start = e.start;
  t.end = e.end;
  t.episode = static_cast<int>(e.word[EPG_WORD_EPISODE]);
  t.age = static_cast<int>(e.word[EPG_WORD_AGE_RATING]);
  return t;
}

DetailTexts FromRecording(const EpgProgrammeInfo& info) {
  DetailTexts t;
  const ProgrammeInfoNumbers n = GetProgrammeInfoNumbers(info);
  t.title = info.Texts[PROGRAMME_TITLE];
  t.subtitle = info.Texts[PROGRAMME_SUBTITLE];
  t.theme = info.Texts[PROGRAMME_THEME];
  // A recording has a single description. Putting it in both fields makes the length comparison in
  // FillTexts a tie, which selects this same text.
  t.longText = t.shortText = info.Texts[PROGRAMME_DESCRIPTION];
  t.categoryGenre = info.Texts[PROGRAMME_CATEGORY_GENRE];
  t.countryYear = info.Texts[PROGRAMME_COUNTRY_YEAR];
  t.actors = info.Texts[PROGRAMME_ACTORS];
  t.director = info.Texts[PROGRAMME_DIRECTOR];
  t.presenter = info.Texts[PROGRAMME_PRESENTER];
  t.guests = info.Texts[PROGRAMME_GUESTS];
  t.start = n.Start;
  t.end = n.End;
  t.episode = static_cast<int>(n.Episode);
  t.age = static_cast<int>(n.AgeRating);
  return t;
}

}  // namespace

CEPGExtendedInfoDlg::CEPGExtendedInfoDlg(EventListEntry* entry, CWnd* parent)
    : CRemoteControlDialog<CJXPirv_BeautyDialog>(IDD_EPG_DETAILS, parent), m_pEntry(entry) {
  // The channel map belongs to the guide dialog. Without that dialog no map is taken over here,
  // and FillChannelBox needs one to offer channels.
  if (CEPGDlg* timer = GetEPGDialog()) m_pChannelMap = timer->ChannelMap();
}

CEPGExtendedInfoDlg::~CEPGExtendedInfoDlg() {
  // Only a picture loaded from a file is freed. For a recording the pointer leads into the
  // recording information's own buffer, which must not be released here.
  if (m_bOwnsPicture && m_pPicture) FreePictureLpbi(m_pPicture);
  m_pPicture = nullptr;
}

int CEPGExtendedInfoDlg::IconCount() const {
  // The icons lie side by side in one bitmap; the integer division ignores an incomplete cell at
  // the right edge. The result 0 without a bitmap makes the index test in PaintExtras fail for
  // each icon.
  return m_dibIcons.IsEmpty() ? 0 : m_dibIcons.GetWidth() / kEpgInfoIconWidth;
}

// Maps the rating number to an index into m_dibRating: 0 gives -1 for no rating, 1 and 2 give 0, 3
// gives 1, 4 gives 2, and 5 or more gives 3. Callers must test for -1 before indexing.
int CEPGExtendedInfoDlg::RatingIndex(uint32_t rating) {
  if (rating == 0) return -1;
  if (rating <= 2) return 0;
  if (rating == 3) return 1;
  if (rating == 4) return 2;
  return 3;
}

bool CEPGExtendedInfoDlg::HasAnalogTuner() const {
  CRecorder* recorder = GetRecorderWindow();
  // Network type 0 is taken as analog. The order of the tests matters, since the window and its
  // capture may each be missing.
  return recorder && m_pChannelMap && recorder->Capture() && recorder->Capture()->GetDvbNetworkType() == 0;
}

void CEPGExtendedInfoDlg::SetText(int id, const std::string& text) {
  if (HWND item = ::GetDlgItem(m_hWnd, id)) SetControlText(item, text.c_str());
}

BOOL CEPGExtendedInfoDlg::OnInitDialog() {
  const BOOL result = CRemoteControlDialog<CJXPirv_BeautyDialog>::OnInitDialog();
  // Pairs the control names used by the skin with their ids; ApplyControlFont below refers to the
  // caption by the same name.
  const std::pair<const char*, int> names[] = {{"IDC_TITLE_CAPTION", kCaptionId},
                                               {"IDC_EPGINFO_RECORD", IDC_EPGINFO_RECORD},
                                               {"IDCANCEL", IDCANCEL},
                                               {"IDC_EPGINFO_HELP", IDC_EPGINFO_HELP}};
  for (const auto& [name, id] : names) AddControlEntry(name, id, nullptr, nullptr);
  // Without the skin the dialog still opens, but no texts are filled in and m_bReady is not set,
  // so PaintExtras is not called.
  if (!LoadDialogSkin(kSkinFile, false, kSkinFolder, true)) return result;
  ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_EPGINFO_CHANNEL_LABEL), SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_EPGINFO_CHANNEL), SW_HIDE);
  // The channel label and box hidden just above come back only when FillChannelBox finds an analog
  // tuner.
  LoadRatingBitmaps();
  // Source 0 needs an entry with an event, any other source needs the recording information.
  // FillTexts and LoadPicture dereference these pointers without testing them again, so this check
  // has to come first.
  if (m_nSource == 0 ? !(m_pEntry && m_pEntry->Event) : !m_pRecordingInfo) return result;
  if (m_nSource == 1) ::ShowWindow(::GetDlgItem(m_hWnd, IDC_EPGINFO_RECORD), SW_HIDE);
  FillTexts();
  LoadIcons();
  LoadPicture();
  FillChannelBox();
  m_bReady = true;
  return result;
}

void CEPGExtendedInfoDlg::FillTexts() {
  DetailTexts t;
  if (m_nSource == 0) {
    const TJXEvent& e = *m_pEntry->Event;
    t = FromEvent(e);
    // Flags and rating are kept in members because PaintExtras needs them at each repaint, whereas
    // the texts are handed to the controls once.
    m_nFlags = e.word[EPG_WORD_FLAGS];
    m_nRating = e.word[EPG_WORD_EXTRA];
  } else {
    t = FromRecording(*m_pRecordingInfo);
    const ProgrammeInfoNumbers n = GetProgrammeInfoNumbers(*m_pRecordingInfo);
    m_nFlags = n.Flags;
    m_nRating = n.Extra;
  }
  const std::string none = Text(kNoInformationText, "No additional information was available.");
  // An empty title leaves the control's present text alone. Genre and country below are set even
  // when empty, which clears them.
  if (!t.title.empty()) SetText(IDC_EPGINFO_TITLE, t.title);
  // Channel ( date, start - end ).
  std::string date, from, to;
  if (t.start > 0) {
    date = FormatLocaleShortDate(CTime(t.start)).GetString();
    from = FormatLocaleTime(CTime(t.start), kTimeNoSeconds).GetString();
  }
  if (t.end > 0) to = FormatLocaleTime(CTime(t.end), kTimeNoSeconds).GetString();
  // The line is written only when all four parts exist. An event with a start but an end of 0 has
  // no end text, so the whole line is cleared rather than shown half filled.
  if (!m_ChannelName.empty() && !date.empty() && !from.empty() && !to.empty())
    SetText(IDC_EPGINFO_DATE, m_ChannelName + " ( " + date + ", " + from + " - " + to + " )");
  else
    SetText(IDC_EPGINFO_DATE, "");
  // Episode and subtitle, or the theme.
  const std::string& second = t.subtitle.empty() ? t.theme : t.subtitle;
  // Episode 5 with the subtitle "Home" gives "Episode 5: Home", and episode 5 alone gives "Episode
  // 5". With episode 0 the subtitle or theme stands alone, and with neither the control is not
  // touched.
  if (t.episode >= 1) {
    std::string line = Filled(kEpisodeText, "Episode %d", t.episode);
    if (!second.empty()) line += ": " + second;
    SetText(IDC_EPGINFO_EPISODE, line);
  } else if (!second.empty()) {
    SetText(IDC_EPGINFO_EPISODE, second);
  }
  // The longer description; the long one when both are as long.
  const std::string& description = t.shortText.size() > t.longText.size() ? t.shortText : t.longText;
  SetText(IDC_EPGINFO_DESCRIPTION, description.empty() ? none : description);
  SetText(IDC_EPGINFO_GENRE, t.categoryGenre);
  SetText(IDC_EPGINFO_COUNTRY, t.countryYear);
  SetText(IDC_EPGINFO_ACTORS, t.actors.empty() ? none : t.actors);
  // Each person line ends with a blank line to set it off from the next; the age line comes last
  // and needs none. If nothing was added, the "no information" text is shown instead.
  std::string people;
  const std::pair<UINT, const std::string*> persons[] = {
      {kDirectorText, &t.director}, {kPresenterText, &t.presenter}, {kGuestsText, &t.guests}};
  const char* const fallbacks[] = {"Director: %s", "Hosted by: %s", "Guest(s): %s"};
  for (size_t i = 0; i < 3; ++i)
    if (!persons[i].second->empty()) people += Filled(persons[i].first, fallbacks[i], *persons[i].second) + "\r\n\r\n";
  if (t.age > 0) people += Filled(kAgeText, "Age recommendation: Over %d years old", t.age);
  SetText(IDC_EPGINFO_PEOPLE, people.empty() ? none : people);
}

void CEPGExtendedInfoDlg::LoadIcons() {
  char path[MAX_PATH] = {};
  GetPathInProgramFolder(path, kIconFile, sizeof path);
  std::error_code error;
  // The error code overload keeps a file system error from throwing. Any failure leaves the bitmap
  // empty, which IconCount reports as 0.
  if (!std::filesystem::is_regular_file(path, error) || !m_dibIcons.LoadFile(path)) m_dibIcons.Free();
  // Only whole cells count.
  if (!m_dibIcons.IsEmpty() && m_dibIcons.GetHeight() < kEpgInfoIconHeight) m_dibIcons.Free();
}

void CEPGExtendedInfoDlg::LoadRatingBitmaps() {
  char folder[MAX_PATH] = {};
  GetPathInProgramFolder(folder, (std::string(kSkinFolder) + "vcr/").c_str(), sizeof folder);
  CJXControlTemplateCacheEntry* entry = GetControlTemplateCacheEntry(folder, kItemSkinFile);
  if (!entry || !entry->GetIniReader()) return;
  const CJX_DIB* standard = entry->GetStateDib(CJXControlTemplateCacheEntry::kStateStandard);
  if (!standard) return;
  CJXTemplateSectionReader keys(entry, "initialization");
  for (int k = 0; k < 4; ++k) {
    // Keys count from 1 and the array from 0: placementIconRating1 fills m_dibRating[0]. A key
    // that cannot be read leaves its bitmap uncreated, and PaintExtras skips empty ones.
    char key[32] = {};
    std::snprintf(key, sizeof key, "placementIconRating%d", k + 1);
    RECT r{};
    if (keys.ReadRect(key, r)) m_dibRating[k].CreateFromRect(standard, &r);
  }
}

void CEPGExtendedInfoDlg::LoadPicture() {
  // The recording's picture is used in place, without a copy, and m_bOwnsPicture is not set. The
  // recording information must therefore outlive the dialog, and its picture buffer must not
  // change meanwhile.
  if (m_nSource == 1) {
    if (!m_pRecordingInfo->Picture.empty())
      m_pPicture = reinterpret_cast<BITMAPINFOHEADER*>(const_cast<uint8_t*>(m_pRecordingInfo->Picture.data()));
    return;
  }
  // The event's name field is used as the path of its picture file; an empty path means there is
  // no picture.
  const char* path = m_pEntry->Event->name;
  std::error_code error;
  if (!path[0] || !std::filesystem::is_regular_file(path, error)) return;
  BITMAPINFOHEADER* picture = nullptr;
  DWORD flags = 0;
  if (LoadPictureFileToLpbi(&picture, nullptr, path, &flags) && picture) {
    m_pPicture = picture;
    m_bOwnsPicture = true;
  }
}

void CEPGExtendedInfoDlg::FillChannelBox() {
  if (!HasAnalogTuner() || !m_pChannelMap) return;
  HWND box = ::GetDlgItem(m_hWnd, IDC_EPGINFO_CHANNEL);
  if (!box) return;
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_EPGINFO_CHANNEL_LABEL), SW_SHOW);
  ::ShowWindow(box, SW_SHOW);
  ::SendMessage(box, CB_RESETCONTENT, 0, 0);
  int selected = -1;
  // The map walks its list with a cursor of its own, so it is reset first to make the loop start
  // at the beginning; a null entry ends it.
  m_pChannelMap->ResetChannelCursor();
  while (CHANNEL_LIST_ENTRY* channel = m_pChannelMap->GetNextChannel(0)) {
    const LRESULT line = ::SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(channel->szName));
    // A negative answer means the box could not add the line, so there is no index to attach the
    // channel pointer to.
    if (line < 0) continue;
    ::SendMessage(box, CB_SETITEMDATA, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(channel));
    if (channel == m_pSelectedChannel) selected = static_cast<int>(line);
  }
  const LRESULT count = ::SendMessage(box, CB_GETCOUNT, 0, 0);
  // Without a preset channel the first line becomes the choice. It has to be stored here because
  // CB_SETCURSEL sends no CBN_SELCHANGE, so OnCommand would not learn of it.
  if (!m_pSelectedChannel && count > 0) {
    selected = 0;
    m_pSelectedChannel = reinterpret_cast<CHANNEL_LIST_ENTRY*>(::SendMessage(box, CB_GETITEMDATA, 0, 0));
  }
  ::SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

BOOL CEPGExtendedInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // The record button only closes the dialog through OnOK; no recording is started here.
  if (id == IDC_EPGINFO_RECORD && HIWORD(wParam) == BN_CLICKED) {
    OnOK();
    return TRUE;
  }
  if (id == IDC_EPGINFO_CHANNEL && HIWORD(wParam) == CBN_SELCHANGE) {
    HWND box = ::GetDlgItem(m_hWnd, IDC_EPGINFO_CHANNEL);
    const LRESULT line = ::SendMessage(box, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers -1 when no line is selected; the previous channel is then kept.
    if (line >= 0)
      m_pSelectedChannel =
          reinterpret_cast<CHANNEL_LIST_ENTRY*>(::SendMessage(box, CB_GETITEMDATA, static_cast<WPARAM>(line), 0));
    return TRUE;
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::OnCommand(wParam, lParam);
}

LRESULT CEPGExtendedInfoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    // The base class paints first, since its background would otherwise cover the picture and
    // icons. Returning TRUE tells Windows that the background is done.
    CRemoteControlDialog<CJXPirv_BeautyDialog>::WindowProc(message, wParam, lParam);
    if (m_bReady) PaintExtras(reinterpret_cast<HDC>(wParam));
    return TRUE;
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::WindowProc(message, wParam, lParam);
}

void CEPGExtendedInfoDlg::PaintExtras(HDC dc) {
  if (!dc) return;
  CDC* cdc = CDC::FromHandle(dc);
  // The picture, stretched into its place.
  if (m_pPicture && ::GetDlgItem(m_hWnd, IDC_EPGINFO_PICTURE)) {
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_EPGINFO_PICTURE), SW_HIDE);
    // The control merely marks the place and is hidden so that it does not draw over the picture.
    // The picture fills its whole rectangle, whatever its own proportions.
    const RECT r = ClientRectOf(m_hWnd, IDC_EPGINFO_PICTURE);
    if (HDRAWDIB dib = DrawDibOpen()) {
      DrawDibDraw(dib, dc, r.left, r.top, r.right - r.left, r.bottom - r.top, m_pPicture, nullptr, 0, 0, -1, -1, 0);
      DrawDibClose(dib);
    }
  }
  // The attribute icons, one band of the icon place each.
  if (::GetDlgItem(m_hWnd, IDC_EPGINFO_ICONS)) {
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_EPGINFO_ICONS), SW_HIDE);
    const RECT r = ClientRectOf(m_hWnd, IDC_EPGINFO_ICONS);
    const int l = r.left, t = r.top, w = r.right - r.left, h = r.bottom - r.top;
    const int x = l + w / 2 - 20;
    // Each icon has a fixed band, so a flag that is not set leaves a gap instead of moving the
    // others up. The y values are the middles of four equal bands less 14: for t = 0 and h = 200
    // they are 11, 61, 111 and 161.
    const struct {
      uint32_t flag;
      int image;
      int y;
    } icons[] = {{0x100, 1, t + h / 8 - 14},
                 {0x200, 5, t + 2 * (h / 4) - h / 8 - 14},
                 {0x2, 9, t + 3 * (h / 4) - h / 8 - 14},
                 {0x400, 7, t + 4 * (h / 4) - h / 8 - 14}};
    for (const auto& icon : icons)
      if ((m_nFlags & icon.flag) && icon.image < IconCount())
        m_dibIcons.DrawTransparentSection(cdc, x, icon.y, icon.image * kEpgInfoIconWidth, 0, kEpgInfoIconWidth,
                                          kEpgInfoIconHeight, kEpgInfoIconMask);
  }
  // The rating, right-aligned beside the title.
  const int rating = RatingIndex(m_nRating);
  // The sign is tested first because -1 is no valid index. Subtracting the bitmap's width leaves a
  // margin of 10 pixels at the right edge, whatever the size of the rating bitmap.
  if (rating >= 0 && !m_dibRating[rating].IsEmpty()) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const RECT title = ClientRectOf(m_hWnd, IDC_EPGINFO_TITLE);
    m_dibRating[rating].Draw(cdc, client.right - 10 - m_dibRating[rating].GetWidth(), title.top);
  }
}

// The information is only borrowed and must stay valid until DoModal returns. The channel name is
// set beforehand because OnInitDialog, which runs inside DoModal, builds the date line from it.
INT_PTR ShowRecordingDetails(CWnd* parent, const EpgProgrammeInfo* info) {
  CEPGExtendedInfoDlg dialog(nullptr, parent);
  dialog.SetRecordingInfo(info);
  if (info) dialog.SetChannelName(info->Texts[PROGRAMME_CHANNEL]);
  return dialog.DoModal();
}
