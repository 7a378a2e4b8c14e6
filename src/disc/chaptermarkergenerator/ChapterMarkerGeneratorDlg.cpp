/*
 * Runs the dialog in which the user sets up the chapter marker generator. ShowChapterMarkerDialog
 * opens it on a working copy of the caller's settings, and only an accepted OK writes that copy
 * back. DoDataExchange moves values between the controls and m_Settings, the Validate methods
 * clamp them and set the spin ranges, and UpdateControls derives enabled states and previews from
 * m_Settings. The mode and naming buttons therefore read the fields first, change one setting,
 * show the values and update the controls last. A control may be absent, so controls are mostly
 * looked up before use.
 */
#include "disc/chaptermarkergenerator/ChapterMarkerGeneratorDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/text/ResString.h"
#include "core/text/TimeFormat.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/fonts/CJXTexFontMapper.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "platform/mfc/DataExchange.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UpDownControl.h"
#include "platform/ui/User.h"
#include "records/Marker.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

constexpr const char* kCmgSkinFile = "CChapterMarkerGeneratorDlg.ini";
constexpr const char* kCmgSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr int kCmgTitleForRecording = 5222;
constexpr int kCmgTitleForMovie = 5174;
constexpr int kCmgChapter = 5195;
constexpr int kCmgEachChapter = 5196;
constexpr int kCmgResultsIn = 5224;
// The longest marker name in characters, without the terminator; the edit field is limited to it
// and its text is read with the same limit.
constexpr int kCmgNameChars = 30;
// The room the caption keeps free at each end of its band.
constexpr int kCmgCaptionMargin = 8;

using D = CChapterMarkerGeneratorDlg;

struct CmgNamed {
  const char* name;
  int id;
};
// Ties the names of the controls to their ids. kModeIds and kNamingIds count from 0 while the
// settings count from 1, so kModeIds[3] is the button of mode 4.
constexpr CmgNamed kCmgNames[] = {
    {"IDC_TITLE_CAPTION", D::kCaptionId},
    {"IDC_STATIC_HEADLINE", 186},
    {"IDC_RADIO_MOVIE_START", D::kModeIds[0]},
    {"IDC_RADIO_TRACK_OBJECTS", D::kModeIds[1]},
    {"IDC_EDIT_TRACK", D::kTrackEditId},
    {"IDC_SPIN_TRACK", D::kTrackSpinId},
    {"IDC_STATIC_TRACK_NAME", D::kTrackNameId},
    {"IDC_RADIO_MARKED_OBJECTS", D::kModeIds[2]},
    {"IDC_RADIO_INTERVAL", D::kModeIds[3]},
    {"IDC_EDIT_INTERVAL", D::kIntervalEditId},
    {"IDC_SPIN_INTERVAL", D::kIntervalSpinId},
    {"IDC_STATIC_INTERVAL_PREVIEW", D::kIntervalPreviewId},
    {"IDC_RADIO_NUMBER", D::kModeIds[4]},
    {"IDC_EDIT_NUMBER", D::kNumberEditId},
    {"IDC_SPIN_NUMBER", D::kNumberSpinId},
    {"IDC_STATIC_NUMBER_PREVIEW", D::kNumberPreviewId},
    {"IDC_CHECK_USE_RANGE", D::kUseRangeId},
    {"IDC_CHECK_REMOVE_OLD", D::kRemoveOldId},
    {"IDC_RADIO_NO_NAME", D::kNamingIds[0]},
    {"IDC_RADIO_NAME_TEXT", D::kNamingIds[1]},
    {"IDC_EDIT_NAME", D::kNameEditId},
    {"IDC_RADIO_OBJECT_NAME", D::kNamingIds[2]},
    {"IDC_STATIC_HINT", 187},
    {"IDOK", IDOK},
    {"IDCANCEL", IDCANCEL},
};

// Stands in for DoModal when set; null means that the dialog runs modally as usual.
jx::disc::ChapterMarkerDialogRunner g_cmgRunner = nullptr;

// The width a text takes in the caption font at `height`, each glyph scaled
// as the caption draws it; bytes the font does not hold take no room.
int CmgTextWidth(const CJXTexFontMapper& font, const std::string& text, int height) {
  // A font without a glyph height would divide by zero below.
  if (font.GetGlyphHeight() <= 0 || height <= 0) return 0;
  const double scale = static_cast<double>(height) / font.GetGlyphHeight();
  int width = 0;
  for (unsigned char c : text)
    if (c >= font.GetFirstCode() && c <= font.GetLastCode()) width += static_cast<int>(std::lround(scale * font.GetGlyphWidth(c)));
  return width;
}

}  // namespace

namespace jx::disc {

// The caption draws at most at the font's height, so a title measured there
// fits at any height it is drawn at.
std::string CmgFitTitle(CJX_BeautyDialog& dialog, const char* format, const std::string& name) {
  auto titleOf = [format](const std::string& shown) {
    // A title longer than 399 bytes is cut here by snprintf.
    char text[400];
    std::snprintf(text, sizeof text, format, shown.c_str());
    return std::string(text);
  };
  const std::string whole = titleOf(name);
  const CJXCaptionFontInfo& info = dialog.GetCaptionFontInfo();
  // A font path takes precedence over a font name. Without a font that loads nothing can be
  // measured, and the title is returned uncut.
  const char* fontFile = info.pszFontPath ? info.pszFontPath : info.szFontName;
  CJXTexFontMapper font;
  if (!fontFile || !*fontFile || !font.Load(fontFile)) return whole;
  RECT client{};
  ::GetClientRect(dialog.GetSafeHwnd(), &client);
  HWND control = info.nCaptionCtrlId ? ::GetDlgItem(dialog.GetSafeHwnd(), info.nCaptionCtrlId) : nullptr;
  // The text starts at the caption control's left edge if there is such a control, but no nearer
  // than the margin; otherwise at the point given by the caption font info.
  LONG left = info.ptText.x;
  if (control) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ::GetWindowPlacement(control, &placement);
    left = std::max<LONG>(placement.rcNormalPosition.left, kCmgCaptionMargin);
  }
  // The margin is kept inside the border the skin draws round the window.
  const LONG border = (dialog.GetSkinFlags() & JXBDLG_FLG_GENERICDRAWING)
                          ? std::max<LONG>(0, dialog.GetGenericBlitParams().rcBorders.right)
                          : 0;
  LONG right = client.right - border - kCmgCaptionMargin;
  // Caption buttons stand at the band's right end.
  for (DWORD flag : {JXBDLG_FLG_CLOSE_BUTTON, JXBDLG_FLG_MAXIMIZE_BUTTON, JXBDLG_FLG_RESTORE_BUTTON,
                     JXBDLG_FLG_MINIMIZE_BUTTON}) {
    // Each visible button can only move the limit to the left, so their order does not matter. In
    // a client area 400 wide without a border the limit starts at 392; a button at 370 lowers it
    // to 362.
    CJX_UniButton* button = nullptr;
    if (!dialog.GetCaptionButton(flag, &button, nullptr) || !button || !button->GetSafeHwnd() ||
        !::IsWindowVisible(button->GetSafeHwnd()))
      continue;
    RECT r{};
    ::GetWindowRect(button->GetSafeHwnd(), &r);
    // The window rectangle is in screen coordinates, while the limit is in client coordinates.
    POINT at{r.left, r.top};
    ::ScreenToClient(dialog.GetSafeHwnd(), &at);
    right = std::min<LONG>(right, at.x - kCmgCaptionMargin);
  }
  const int room = static_cast<int>(right - left);
  const int height = std::max(1, info.nFontHeight);
  // With no room at all, shortening could not help, so the whole title is kept.
  if (room <= 0 || CmgTextWidth(font, whole, height) <= room) return whole;
  // Tries ever shorter beginnings of the name and takes the first, thus the longest, that fits:
  // "abcd" is tried as "abc...", "ab...", "a..." and "...". Spaces at the cut are dropped so that
  // none stands before the dots.
  for (size_t keep = name.size(); keep-- > 0;) {
    std::string shown = name.substr(0, keep);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    const std::string title = titleOf(shown + "...");
    if (CmgTextWidth(font, title, height) <= room) return title;
  }
  // Reached when even the dots alone are too wide, or when the name is empty and the format's own
  // text does not fit.
  return titleOf("...");
}

}  // namespace jx::disc

namespace {

// The fallback serves only a missing control. An empty field or one without leading digits reads
// as 0, which the Validate methods later raise to their lower limit.
int CmgReadNumber(CWnd* dialog, int id, int fallback) {
  CWnd* edit = dialog->GetDlgItem(id);
  if (!edit) return fallback;
  char text[32] = {};
  ::GetWindowText(edit->GetSafeHwnd(), text, sizeof text);
  return static_cast<int>(std::strtol(text, nullptr, 10));
}

void CmgShowNumber(CWnd* dialog, int id, int value) {
  if (!dialog->GetDlgItem(id)) return;
  dialog->SetDlgItemText(id, std::to_string(value).c_str());
}

void CmgSpinRange(CWnd* dialog, int id, int lower, int upper) {
  if (CWnd* spin = dialog->GetDlgItem(id)) ::SendMessage(spin->GetSafeHwnd(), UDM_SETRANGE32, lower, upper);
}

}  // namespace

IMPLEMENT_DYNAMIC(CChapterMarkerGeneratorDlg, CJXPirv_BeautyDialog)

CChapterMarkerGeneratorDlg::CChapterMarkerGeneratorDlg(ProjektInfo* movie, ChapterMarkerSettings* settings, int type,
                                                       CWnd* parent)
    : CJXPirv_BeautyDialog(IDD, parent), m_pMovie(movie), m_pResult(settings), m_nType(type) {
  // The dialog works on this copy; the caller's record stays untouched until OnOK.
  if (settings) m_Settings = *settings;
}

CChapterMarkerGeneratorDlg::~CChapterMarkerGeneratorDlg() = default;

// The length that the limits and previews are based on. With useRange set it is the distance
// between the range markers, and 0 unless both exist, so callers must cope with no length.
double CChapterMarkerGeneratorDlg::LengthMs() const {
  if (!m_pMovie) return 0.0;
  double samples = 0.0;
  if (m_Settings.useRange) {
    MarkerListEntry* start = FindCursorEntry(m_pMovie, MARKER_START, nullptr);
    MarkerListEntry* end = FindCursorEntry(m_pMovie, MARKER_END, nullptr);
    if (start && end) samples = static_cast<double>(end->mle_StartSample) - start->mle_StartSample;
  } else {
    samples = GetEndOfLastObject(m_pMovie, true);
  }
  const ProjectTimeInfo time = GetProjektTimeInfo(m_pMovie);
  return SamplesToMsForObject(&time, samples);
}

int32_t CChapterMarkerGeneratorDlg::TrackCount() const {
  if (!m_pMovie) return 0;
  int32_t count = 0;
  for ([[maybe_unused]] const SampleInfo* track : TracksOf(static_cast<const ProjektInfo*>(m_pMovie))) ++count;
  return count;
}

// scanTrack counts from 0, while the field and its spin button count from 1. With 4 tracks, a
// typed 9 arrives as 8, is clamped to 3 and appears as 4. Returns true when the value had to
// change, and the caller then has to show it again.
bool CChapterMarkerGeneratorDlg::ValidateTrack() {
  const int32_t tracks = TrackCount();
  const int32_t value = std::clamp(m_Settings.scanTrack, 0, std::max(0, tracks - 1));
  CmgSpinRange(this, kTrackSpinId, 1, std::max(1, tracks));
  const bool changed = value != m_Settings.scanTrack;
  m_Settings.scanTrack = value;
  return changed;
}

bool CChapterMarkerGeneratorDlg::ValidateInterval() {
  int32_t least = 60;
  if (m_pMovie) least = std::max<int32_t>(60, static_cast<int32_t>(LengthMs() * 0.001 / 99.0));
  // Rounds the lower limit to the nearest whole minute, since the field shows minutes. A length of
  // 10800 s gives 10800 / 99 = 109, then (109 + 30) / 60 * 60 = 120, so an interval of 60 becomes
  // 120 and the spin button starts at 2.
  least = (least + 30) / 60 * 60;
  // The upper limit follows the lower one past 3600, because std::clamp needs its bounds in order.
  const int32_t value = std::clamp(m_Settings.interval, least, std::max(least, 3600));
  CmgSpinRange(this, kIntervalSpinId, least / 60, 60);
  const bool changed = value != m_Settings.interval;
  m_Settings.interval = value;
  return changed;
}

bool CChapterMarkerGeneratorDlg::ValidateNumber() {
  int32_t limit = 99;
  if (m_pMovie) {
    const auto seconds = static_cast<int32_t>(LengthMs() / 1000.0);
    // Below 100 s there may be at most one marker per second: 45 s allow 45 markers. A length of 0
    // still allows 1, which keeps the clamp's bounds in order.
    if (seconds < 100) limit = std::max(1, seconds);
  }
  const int32_t value = std::clamp(m_Settings.numMarkers, 1, limit);
  CmgSpinRange(this, kNumberSpinId, 1, limit);
  const bool changed = value != m_Settings.numMarkers;
  m_Settings.numMarkers = value;
  return changed;
}

// Copies in both directions without checking ranges; clamping is left to the Validate methods, so
// m_Settings may hold out-of-range values after a read.
void CChapterMarkerGeneratorDlg::DoDataExchange(CDataExchange* pDX) {
  CJXPirv_BeautyDialog::DoDataExchange(pDX);
  if (pDX->m_bSaveAndValidate) {
    // Only the modes whose buttons exist are asked, through m_nModes; with none checked the option
    // stays as it was.
    for (int i = 0; i < m_nModeCount; ++i)
      if (IsDlgButtonChecked(kModeIds[m_nModes[i] - 1]) == BST_CHECKED) m_Settings.option = m_nModes[i];
    for (int i = 0; i < 3; ++i)
      if (GetDlgItem(kNamingIds[i]) && IsDlgButtonChecked(kNamingIds[i]) == BST_CHECKED) m_Settings.nameOption = i + 1;
    // The fallbacks are given in the field's own unit, so a missing track field leaves scanTrack
    // unchanged after the 1 is added and taken off again.
    m_Settings.scanTrack = CmgReadNumber(this, kTrackEditId, m_Settings.scanTrack + 1) - 1;
    // The field holds minutes and the setting seconds. Without the field the interval is still
    // brought to a whole minute: 90 becomes (90 + 30) / 60 = 2 minutes, thus 120.
    m_Settings.interval = CmgReadNumber(this, kIntervalEditId, (m_Settings.interval + 30) / 60) * 60;
    m_Settings.numMarkers = CmgReadNumber(this, kNumberEditId, m_Settings.numMarkers);
    if (CWnd* edit = GetDlgItem(kNameEditId)) {
      char text[kCmgNameChars + 1] = {};
      ::GetWindowText(edit->GetSafeHwnd(), text, sizeof text);
      // Cleared first so that no rest of a longer earlier name stays behind the new one.
      std::memset(m_Settings.defName, 0, sizeof m_Settings.defName);
      std::memcpy(m_Settings.defName, text, std::min(std::strlen(text), static_cast<size_t>(kCmgNameChars)));
    }
    return;
  }
  // Setting an edit field's text sends EN_CHANGE. While this flag is set OnCommand ignores it;
  // otherwise the first field written would cause a read of the others, which still hold their old
  // text, and overwrite m_Settings.
  m_bShowing = true;
  for (int i = 0; i < m_nModeCount; ++i)
    CheckDlgButton(kModeIds[m_nModes[i] - 1], m_nModes[i] == m_Settings.option ? BST_CHECKED : BST_UNCHECKED);
  for (int i = 0; i < 3; ++i)
    if (GetDlgItem(kNamingIds[i]))
      CheckDlgButton(kNamingIds[i], m_Settings.nameOption == i + 1 ? BST_CHECKED : BST_UNCHECKED);
  CmgShowNumber(this, kTrackEditId, m_Settings.scanTrack + 1);
  CmgShowNumber(this, kIntervalEditId, (m_Settings.interval + 30) / 60);
  CmgShowNumber(this, kNumberEditId, m_Settings.numMarkers);
  if (CWnd* edit = GetDlgItem(kNameEditId)) {
    ::SendMessage(edit->GetSafeHwnd(), EM_LIMITTEXT, kCmgNameChars, 0);
    std::string name(m_Settings.defName, strnlen(m_Settings.defName, kCmgNameChars));
    SetDlgItemText(kNameEditId, name.c_str());
  }
  m_bShowing = false;
  // From here on the controls hold real values, so OnCommand may read them back.
  m_bDataLoaded = true;
}

void CChapterMarkerGeneratorDlg::ShowValues() { UpdateData(FALSE); }

void CChapterMarkerGeneratorDlg::Enable(int id, bool enable) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
}

// Works from m_Settings, not from the controls, so the settings must be current before the call.
// It can also change nameOption.
void CChapterMarkerGeneratorDlg::UpdateControls() {
  const int mode = m_Settings.option;
  const bool forRecording = m_nType == kChapterMarkerAutoBurn;
  Enable(kTrackEditId, mode == 2 && !forRecording);
  Enable(kTrackSpinId, mode == 2 && !forRecording);
  std::string trackName;
  if (m_pMovie)
    for (const SampleInfo* track : TracksOf(static_cast<const ProjektInfo*>(m_pMovie)))
      if (track->si_TrackIndex == m_Settings.scanTrack) {
        // The length is bounded by the array, so a name that fills it without a terminator is not
        // read past its end.
        const std::string name(track->si_TrackName, strnlen(track->si_TrackName, sizeof track->si_TrackName));
        if (!name.empty()) trackName = "'" + name + "'";
        break;
      }
  if (GetDlgItem(kTrackNameId)) SetDlgItemText(kTrackNameId, trackName.c_str());

  const auto seconds = static_cast<int32_t>(LengthMs() / 1000.0);
  Enable(kIntervalEditId, mode == 4);
  Enable(kIntervalSpinId, mode == 4);
  std::string preview;
  // Guards the division and leaves the preview empty when there is no length to judge by.
  if (seconds > 0 && m_Settings.interval > 0) {
    std::string resultsIn, chapter;
    LoadResString(kCmgResultsIn, resultsIn);
    LoadResString(kCmgChapter, chapter);
    char text[160];
    // The 1 is the marker at the start: 600 s with an interval of 180 s give 1 + 3 = 4, at 0, 180,
    // 360 and 540 s.
    std::snprintf(text, sizeof text, "%s %d %s", resultsIn.c_str(), 1 + seconds / m_Settings.interval,
                  chapter.c_str());
    preview = text;
  }
  if (GetDlgItem(kIntervalPreviewId)) SetDlgItemText(kIntervalPreviewId, preview.c_str());

  Enable(kNumberEditId, mode == 5);
  Enable(kNumberSpinId, mode == 5);
  preview.clear();
  if (seconds > 0 && m_Settings.numMarkers > 1) {
    // Whole seconds per chapter: 600 s with 7 markers give 85, shown as 1m 25s.
    const int32_t each = seconds / m_Settings.numMarkers;
    char text[160];
    std::snprintf(text, sizeof text, "%s: %dm %ds", GetResStringOrDefault(kCmgEachChapter, ""), each / 60, each % 60);
    preview = text;
  }
  if (GetDlgItem(kNumberPreviewId)) SetDlgItemText(kNumberPreviewId, preview.c_str());

  // Mode 1 places a single marker at the start and uses neither box. While the boxes are disabled
  // they appear unchecked, but the settings keep their values, so the checks come back with a mode
  // that uses them.
  const bool boxes = mode != 1 && !forRecording;
  Enable(kUseRangeId, boxes);
  Enable(kRemoveOldId, boxes);
  if (GetDlgItem(kUseRangeId)) CheckDlgButton(kUseRangeId, boxes && m_Settings.useRange ? BST_CHECKED : BST_UNCHECKED);
  if (GetDlgItem(kRemoveOldId))
    CheckDlgButton(kRemoveOldId, boxes && m_Settings.removeOld ? BST_CHECKED : BST_UNCHECKED);

  bool namingOn = true;
  if (mode == 2 || mode == 3) {
    for (int id : kNamingIds) Enable(id, true);
  } else if (mode == 4 || mode == 5) {
    Enable(kNamingIds[0], true);
    Enable(kNamingIds[1], true);
    Enable(kNamingIds[2], false);
    // Modes 4 and 5 have no object to take a name from, so that choice falls back to no name. The
    // buttons are set directly because ShowValues has usually run just before this call.
    if (m_Settings.nameOption == 3) {
      m_Settings.nameOption = 1;
      for (int i = 0; i < 3; ++i)
        if (GetDlgItem(kNamingIds[i])) CheckDlgButton(kNamingIds[i], i == 0 ? BST_CHECKED : BST_UNCHECKED);
    }
  } else {
    // Mode 1 names its marker after the movie file, so there is nothing to choose.
    for (int id : kNamingIds) Enable(id, false);
    namingOn = false;
  }
  Enable(kNameEditId, namingOn && m_Settings.nameOption == 2);
}

BOOL CChapterMarkerGeneratorDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  // The names are entered before the skin is loaded.
  for (const CmgNamed& n : kCmgNames) AddControlEntry(n.name, n.id, nullptr, nullptr);
  if (!LoadDialogSkin(kCmgSkinFile, false, kCmgSkinFolder)) return TRUE;
  ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  m_nModeCount = 0;
  // Keeps the mode numbers 1 to 5 whose buttons exist, in rising order; DoDataExchange walks this
  // list rather than all five.
  for (int mode = 1; mode <= 5; ++mode)
    if (GetDlgItem(kModeIds[mode - 1])) m_nModes[m_nModeCount++] = mode;
  if (m_nModeCount == 0) return FALSE;

  std::string title;
  if (m_nType == kChapterMarkerAutoBurn) {
    title = GetResStringOrDefault(kCmgTitleForRecording, "");
  } else {
    const char* path = m_pMovie ? m_pMovie->pi_FileName : "";
    // Only the part after the last slash is shown; a path without a slash is shown whole.
    const char* slash = std::strrchr(path, '/');
    title = jx::disc::CmgFitTitle(*this, GetResStringOrDefault(kCmgTitleForMovie, "%s"), slash ? slash + 1 : path);
  }
  SetWindowText(title.c_str());
  if (GetDlgItem(kCaptionId)) SetDlgItemText(kCaptionId, title.c_str());

  // Brings the settings into range and sets the spin ranges before the first display. The results
  // can be ignored, since everything is shown right afterwards.
  ValidateTrack();
  ValidateInterval();
  ValidateNumber();
  ShowValues();
  UpdateControls();
  Enable(kModeIds[1], true);
  // Mode 3 cannot be chosen for a recording.
  Enable(kModeIds[2], m_nType != kChapterMarkerAutoBurn);
  CenterWindow();
  return TRUE;
}

BOOL CChapterMarkerGeneratorDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  const bool numberEdit = id == kTrackEditId || id == kIntervalEditId || id == kNumberEditId;
  if (numberEdit && code == EN_KILLFOCUS) {
    // Before the first display the fields hold nothing worth reading.
    if (!m_bDataLoaded) return TRUE;
    ReadValues();
    bool changed = false;
    // The assignment inside the condition is intended: the three ids exclude each other, so at
    // most one Validate call runs and sets changed.
    if (id == kTrackEditId && (changed = ValidateTrack())) m_bTrackAccepted = false;
    if (id == kIntervalEditId && (changed = ValidateInterval())) m_bIntervalAccepted = false;
    if (id == kNumberEditId && (changed = ValidateNumber())) m_bNumberAccepted = false;
    if (changed) {
      ShowValues();
      UpdateControls();
    }
    return TRUE;
  }
  if (numberEdit && code == EN_CHANGE) {
    // Text written by the dialog itself is no input of the user.
    if (m_bShowing) return TRUE;
    m_bTrackAccepted = m_bIntervalAccepted = m_bNumberAccepted = true;
    // Typed values are read but not clamped yet. Clamping at each key would rewrite the field
    // under the user's hands: on the way to 25, the single 2 might already be out of range. That
    // waits until the field loses the focus or OK is pressed.
    if (m_bDataLoaded) ReadValues();
    UpdateControls();
    return TRUE;
  }
  if (code != BN_CLICKED || !m_bDataLoaded) return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
  for (int i = 0; i < 5; ++i)
    if (id == kModeIds[i]) {
      // The fields are read first, or ShowValues would overwrite what was just typed. The option
      // is set afterwards, because the read takes it from the buttons too.
      ReadValues();
      m_Settings.option = i + 1;
      ShowValues();
      UpdateControls();
      return TRUE;
    }
  for (int i = 0; i < 3; ++i)
    if (id == kNamingIds[i]) {
      ReadValues();
      m_Settings.nameOption = i + 1;
      ShowValues();
      UpdateControls();
      return TRUE;
    }
  if (id == kUseRangeId) {
    m_Settings.useRange = m_Settings.useRange ? 0 : 1;
    CheckDlgButton(kUseRangeId, m_Settings.useRange ? BST_CHECKED : BST_UNCHECKED);
    // The range changes the length, and with it both previews.
    UpdateControls();
    return TRUE;
  }
  if (id == kRemoveOldId) {
    m_Settings.removeOld = m_Settings.removeOld ? 0 : 1;
    CheckDlgButton(kRemoveOldId, m_Settings.removeOld ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

// Closes only if the value the chosen mode needs was already in range. With mode 5 and 200 typed
// for a long movie, the field changes to 99, gets the focus and the dialog stays; a second OK
// accepts it. With mode 4 the same 200 becomes 99 without holding up the close.
void CChapterMarkerGeneratorDlg::OnOK() {
  ReadValues();
  // All three run before any result is looked at, so the values of the unused modes are in range
  // too when the settings are handed back.
  const bool track = ValidateTrack();
  const bool interval = ValidateInterval();
  const bool number = ValidateNumber();
  int refuse = 0;
  if (m_Settings.option == 2 && track) {
    refuse = kTrackEditId;
    m_bTrackAccepted = true;
  } else if (m_Settings.option == 4 && interval) {
    refuse = kIntervalEditId;
    m_bIntervalAccepted = true;
  } else if (m_Settings.option == 5 && number) {
    refuse = kNumberEditId;
    m_bNumberAccepted = true;
  }
  if (track || interval || number) {
    ShowValues();
    UpdateControls();
  }
  if (refuse) {
    if (CWnd* edit = GetDlgItem(refuse)) GotoDlgCtrl(edit);
    return;
  }
  if (m_pResult) *m_pResult = m_Settings;
  EndDialog(IDOK);
}

namespace jx::disc {

// Returns the runner set before, so that a caller can put it back; null brings back the modal run.
ChapterMarkerDialogRunner SetChapterMarkerDialogRunner(ChapterMarkerDialogRunner runner) {
  ChapterMarkerDialogRunner before = g_cmgRunner;
  g_cmgRunner = runner;
  return before;
}

// Without settings there is nowhere to put the result, so it fails before a dialog is built.
// Cancel gives E_ABORT, and any result other than OK or Cancel gives E_FAIL; a missing movie is
// allowed and counts as length 0 with no tracks.
HRESULT ShowChapterMarkerDialog(ProjektInfo* movie, ChapterMarkerSettings* settings, int type) {
  if (!settings) return E_FAIL;
  CChapterMarkerGeneratorDlg dialog(movie, settings, type);
  const INT_PTR result = g_cmgRunner ? g_cmgRunner(dialog) : dialog.DoModal();
  if (result == IDOK) return S_OK;
  if (result == IDCANCEL) return E_ABORT;
  return E_FAIL;
}

}  // namespace jx::disc
