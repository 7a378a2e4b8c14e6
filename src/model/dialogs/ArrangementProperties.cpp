/*
 * Edits a movie's format, sample rate and loop switch on a page, runs the time display dialog
 * reached from it, and compares and joins two movies. ShowMovieProperties takes a snapshot of the
 * movie, preloads the page's texts and runs it. On OK the data exchange writes the sample rate and
 * loop switch straight into the movie, while the format stays text until TypedFormat has checked
 * it. A second snapshot then decides whether undo steps are made. On the page the sample rate
 * lives in the edit field, and the scroll bar and preset buttons follow it.
 */
#include "model/dialogs/ArrangementProperties.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "core/text/TimeFormat.h"
#include "gui/layout/LayoutHelpers.h"
#include "model/edit/RangeEdits.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "model/services/NewMovies.h"
#include "platform/mfc/DataExchange.h"
#include "platform/ui/CommDlg.h"
#include "platform/win/StringTable.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

// The slot is built on the first call, so another library can fill it during static initialisation
// whatever the order of the source files; later calls return the same object.
ServiceSlot<MoviePropertiesServices>& MoviePropertiesServiceSlot() {
  static ServiceSlot<MoviePropertiesServices> slot;
  return slot;
}

namespace {

constexpr int32_t kMinRate = 6000, kMaxRate = 48000;
// One bar step stands for two units of sample rate: (48000 - 6000) / 2 = 21000. A change of either
// rate limit has to be carried over to this number.
constexpr int kBarRange = 21000;
constexpr UINT kUpdateTimer = 1;
// Indexed by button id minus 2336 in OnPreset and UpdateControls, so the order has to match the
// ids.
constexpr int kRatePresets[] = {48000, 44100, 32000, 22050, 11025};  // buttons 2336 ... 2340
constexpr int32_t kHDRowFlag = 1;

// An id with no string gives a visible text such as "Error #1517", so callers need no branch for a
// failed load.
std::string Text(UINT id) {
  std::string text;
  if (!JxLoadString(id, text)) text = "Error #" + std::to_string(id);
  return text;
}

// The constructor accepts another template id. This test lets one data exchange serve templates
// that lack some of the controls.
bool Has(const CWnd* dialog, int id) { return ::GetDlgItem(dialog->m_hWnd, id) != nullptr; }

const MoviePropertiesServices& Services() { return MoviePropertiesServiceSlot().Get(); }

// Copies the pointers into a vector, which is empty while SampleBase is null, so callers act on
// the movies without walking the list themselves.
std::vector<ProjektInfo*> OpenMovies() {
  std::vector<ProjektInfo*> movies;
  if (!SampleBase) return movies;
  for (ProjektInfo* p : NodeRange<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount))
    if (p->pi_Type == PROJEKT_MOVIE) movies.push_back(p);
  return movies;
}

// A movie of a high definition 16:9 format of the table.
bool HasHDFormat(const ProjektInfo* movie) {
  // The frame rate is passed as null and so does not matter; size and aspect ratio must match in a
  // single row that also carries the flag.
  const double aspect = 16.0 / 9.0;
  return FindVideoFormatRow(movie->pi_Res, &aspect, nullptr, kHDRowFlag);
}

// A stored ratio of zero or less gives way to width divided by height: 1920 x 1080 gives about
// 1.778. A height of zero gives 0 instead of a division by zero.
double MovieAspect(const ProjektInfo* movie) {
  if (movie->pi_AspectRatio > 0) return movie->pi_AspectRatio;
  return movie->pi_Res[1] > 0 ? static_cast<double>(movie->pi_Res[0]) / movie->pi_Res[1] : 0;
}

// What of a movie the properties page changes, to be compared and put back.
struct MovieProperties {
  int32_t res[2] = {0, 0};
  double aspect = 0, frameRate = 0;
  int32_t periods = 0;
  uint32_t playSwitches = 0;
  int32_t gridSwitch = 0, timeFormat = 0;

  static MovieProperties Of(const ProjektInfo* movie) {
    MovieProperties p;
    p.res[0] = movie->pi_Res[0];
    p.res[1] = movie->pi_Res[1];
    p.aspect = movie->pi_AspectRatio;
    p.frameRate = movie->pi_FrameRate;
    p.periods = movie->pi_Periods;
    p.playSwitches = movie->pi_PlaySwitches;
    p.gridSwitch = movie->pi_GridSwitch;
    p.timeFormat = movie->pi_TimeFormat;
    return p;
  }
  void ApplyTo(ProjektInfo* movie) const {
    // Compared before the assignments below; afterwards the movie would equal the new values and
    // the test would find no difference.
    const bool format = res[0] != movie->pi_Res[0] || res[1] != movie->pi_Res[1] ||
                        aspect != movie->pi_AspectRatio || frameRate != movie->pi_FrameRate;
    movie->pi_Res[0] = res[0];
    movie->pi_Res[1] = res[1];
    movie->pi_AspectRatio = aspect;
    movie->pi_FrameRate = frameRate;
    movie->pi_Periods = periods;
    movie->pi_PlaySwitches = playSwitches;
    movie->pi_GridSwitch = gridSwitch;
    movie->pi_TimeFormat = timeFormat;
    if (format) MarkVideoObjectsChanged(movie);
    views::UpdateProjektWindows(movie, 0);
    views::RedrawProjektViews(movie, 1);
  }
  // Compares member by member. A field added to this struct must also be read in Of and written in
  // ApplyTo, or the change test and undo will miss it.
  bool operator==(const MovieProperties&) const = default;
};

// Undo and redo arriving at a step put the movie's properties of that step back.
class MoviePropertiesUndo : public UndoSideState {
 public:
  // Keeps its own copy, so later edits of the movie do not alter what this step restores.
  explicit MoviePropertiesUndo(const MovieProperties& properties) : properties_(properties) {}
  void Restore(ProjektInfo* projekt) override { properties_.ApplyTo(projekt); }

 private:
  MovieProperties properties_;
};

// Frame-rate type (the time code standard) <-> the dialog's choice.
int FrameRateChoice(int32_t type) {
  switch (type) {
    case 2: return 4;
    case 4: return 1;
    case 5: return 0;
    case 6: return 2;
    default: return 3;
  }
}
// Several formats share a choice: 3 and 12 to 16 give 2, and a format without a case gives 4. The
// way back through kChoiceTimeFormat has one format for each choice, here 3 and 6.
int TimeFormatChoice(int32_t format) {
  switch (format) {
    case 1: return 0;
    case 2: return 1;
    case 3: case 12: case 13: case 14: case 15: case 16: return 2;
    case 9: return 3;
    case 7: return 5;
    case 10: return 6;
    case 11: return 7;
    default: return 4;
  }
}
// Indexed by the dialog's choice, the reverse of FrameRateChoice. Choice 3 holds -1, meaning no
// type of its own: a type of 3 is shown as choice 3 and is still 3 after OK.
constexpr int32_t kChoiceFrameRateType[] = {5, 4, 6, -1, 2};
constexpr int32_t kChoiceTimeFormat[] = {1, 2, 3, 9, 6, 7, 10, 11};

}  // namespace

// ---------------------------------------------------------------- page

IMPLEMENT_DYNAMIC(CArrangementProperties, CDialog)

BEGIN_MESSAGE_MAP(CArrangementProperties, CDialog)
  ON_BN_CLICKED(874, OnChooseFolder)
  ON_BN_CLICKED(879, OnTypedFormat)
  ON_BN_CLICKED(880, OnTypedFormat)
  ON_BN_CLICKED(881, OnTypedFormat)
  ON_BN_CLICKED(891, OnTypedFormat)
  ON_BN_CLICKED(890, OnTimeDisplay)
  ON_BN_CLICKED(399, OnProgramSettings)
  ON_BN_CLICKED(834, OnProgramSettingsPage)
  ON_BN_CLICKED(401, OnProgramSettingsOfView)
  ON_COMMAND_RANGE(2336, 2340, OnPreset)
  ON_BN_CLICKED(7319, OnResetModifications)
  ON_CONTROL(CBN_SELENDOK, 2205, OnFormatChosen)
  ON_CONTROL(EN_KILLFOCUS, 2335, OnRateFieldLeft)
  ON_BN_CLICKED(876, OnNothing)
  ON_BN_CLICKED(877, OnNothing)
  ON_BN_CLICKED(878, OnNothing)
  ON_BN_CLICKED(402, OnNothing)
  ON_BN_CLICKED(405, OnNothing)
  ON_BN_CLICKED(6907, OnNothing)
  ON_WM_TIMER()
  ON_WM_VSCROLL()
  ON_MESSAGE(0x036A, OnKickIdle)
END_MESSAGE_MAP()

CArrangementProperties::CArrangementProperties(CWnd* parent, const char* name, const char* folder, UINT templateId)
    : CDialog(templateId, parent), m_strName(name ? name : ""), m_strFolder(folder ? folder : ""),
      m_pProjekt(shell::GetActiveProjekt()) {}

BOOL CArrangementProperties::OnInitDialog() {
  if (playback::IsPlaying(nullptr)) playback::StopPlaybackAndSetCursor(m_pProjekt, false);
  // The base call runs the first data exchange, which attaches the format list and the scroll bar.
  // The code below tests their window handles, so it has to come after.
  const BOOL result = CDialog::OnInitDialog();
  for (int id : {405, 879, 880, 881, 891})
    if (HWND item = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(item, SW_HIDE);
  const bool withProjekt = m_pProjekt != nullptr;
  // This pass comes before the test for the program settings service, which disables 834 and 401
  // again even when there is a project.
  for (int id : {890, 834, 401, 402, 405})
    if (HWND item = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(item, withProjekt ? TRUE : FALSE);
  // The program settings are another library's dialog: only when it is there.
  if (!Services().showProgramSettings)
    for (int id : {399, 834, 401})
      if (HWND item = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(item, FALSE);
  // Read-only edit fields still let the user select and copy the name and folder, which disabled
  // ones would not.
  if (m_bExistingMovie) {
    for (int id : {865, 875})
      if (HWND item = ::GetDlgItem(m_hWnd, id)) ::SendMessage(item, EM_SETREADONLY, TRUE, 0);
    if (HWND item = ::GetDlgItem(m_hWnd, 874)) ::EnableWindow(item, FALSE);
  }
  // The range has to be set before UpdateControls places the thumb, because a position outside the
  // current range is cut to it.
  if (m_SampleRateBar.m_hWnd) m_SampleRateBar.SetScrollRange(0, kBarRange, FALSE);
  FillFormatList();
  m_nTimer = SetTimer(kUpdateTimer, 100);
  UpdateControls();
  return result;
}

// The timer is stopped before the base call, while the window it belongs to still exists. Clearing
// m_nTimer makes a second call skip this.
BOOL CArrangementProperties::DestroyWindow() {
  if (m_nTimer && m_hWnd) KillTimer(m_nTimer);
  m_nTimer = 0;
  return CDialog::DestroyWindow();
}

void CArrangementProperties::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  if (Has(this, 2205)) DDX_Control(pDX, 2205, m_FormatList);
  if (Has(this, 876)) DDX_Radio(pDX, 876, m_nRadio876);
  if (Has(this, 882)) DDX_Radio(pDX, 882, m_nRadio882);
  if (Has(this, 865)) DDX_Text(pDX, 865, m_strName);
  if (Has(this, 875)) DDX_Text(pDX, 875, m_strFolder);
  if (Has(this, 889)) DDX_Check(pDX, 889, m_bCheck889);
  if (Has(this, 995)) DDX_Check(pDX, 995, m_bCheck995);
  if (Has(this, 6907)) DDX_Check(pDX, 6907, m_bUse16To9);
  if (Has(this, 2208)) DDX_Text(pDX, 2208, m_strFrameRate);
  if (Has(this, 2207)) DDX_Text(pDX, 2207, m_strHeight);
  if (Has(this, 2206)) DDX_Text(pDX, 2206, m_strWidth);
  if (Has(this, 3868)) DDX_Text(pDX, 3868, m_strAspect);
  if (Has(this, 2335)) {
    if (Has(this, 2341)) DDX_Control(pDX, 2341, m_SampleRateBar);
    // Loading shows the project's rate, or 44100 without one. When saving, DDX_Text replaces this
    // value with what the field holds.
    int rate = m_pProjekt ? m_pProjekt->pi_Periods : 44100;
    DDX_Text(pDX, 2335, rate);
    DDV_MinMaxInt(pDX, rate, kMinRate, kMaxRate);
    // A rate that failed the range check is not written, and an unchanged one does not raise the
    // change count.
    if (pDX->m_bSaveAndValidate && !pDX->m_bFailed && m_pProjekt && rate != m_pProjekt->pi_Periods) {
      m_pProjekt->pi_Periods = rate;
      IncProjektChangeCount(m_pProjekt);
    }
  }
  if (Has(this, 2434) && m_pProjekt) {
    // The box says "plays in a loop": the switch word keeps "loop off".
    int loop = (m_pProjekt->pi_PlaySwitches & PLAY_LOOP_OFF) ? 0 : 1;
    DDX_Check(pDX, 2434, loop);
    if (pDX->m_bSaveAndValidate && !pDX->m_bFailed) {
      // Only the PLAY_LOOP_OFF bit is touched; the other switches in the word stay as they were.
      const uint32_t switches = loop ? (m_pProjekt->pi_PlaySwitches & ~PLAY_LOOP_OFF)
                                     : (m_pProjekt->pi_PlaySwitches | PLAY_LOOP_OFF);
      if (switches != m_pProjekt->pi_PlaySwitches) {
        m_pProjekt->pi_PlaySwitches = switches;
        IncProjektChangeCount(m_pProjekt);
      }
    }
  }
  // Tested in both directions of the exchange, so a plain UpdateData(FALSE) also refreshes this
  // button after movies have changed.
  if (HWND reset = ::GetDlgItem(m_hWnd, 7319)) {
    bool anyHD = false;
    for (ProjektInfo* movie : OpenMovies()) anyHD = anyHD || HasHDFormat(movie);
    ::EnableWindow(reset, anyHD ? TRUE : FALSE);
  }
}

void CArrangementProperties::FillFormatList() {
  if (!m_FormatList.m_hWnd) return;
  m_FormatList.ResetContent();
  const VideoFormatRow* rows = GetVideoFormatTable();
  for (int i = 0; i < kVideoFormatCount; ++i) {
    std::string name;
    if (!JxLoadString(rows[i].vf_StringId, name)) name = rows[i].vf_Name;
    const int item = m_FormatList.AddString(name.c_str());
    // Each item carries a pointer to its table row. Later code reads the row through it and not by
    // position, so a list that sorts its items still gives the right row.
    m_FormatList.SetItemDataPtr(item, const_cast<VideoFormatRow*>(&rows[i]));
  }
  // Texts that are already filled in describe a given movie, so the matching row is selected
  // without being applied to the fields. The frame rate is not compared: of rows that differ in
  // nothing else, the first in the list is taken. Without a match nothing is selected.
  if (!m_strWidth.IsEmpty() || !m_strHeight.IsEmpty() || !m_strFrameRate.IsEmpty() || !m_strAspect.IsEmpty()) {
    const long width = std::strtol(m_strWidth, nullptr, 10), height = std::strtol(m_strHeight, nullptr, 10);
    const double aspect = ParseLayoutRatioText(m_strAspect);
    for (int i = 0; i < m_FormatList.GetCount(); ++i) {
      const auto* row = static_cast<const VideoFormatRow*>(m_FormatList.GetItemDataPtr(i));
      if (row->vf_Width == width && row->vf_Height == height && std::fabs(row->vf_Aspect - aspect) < 1e-6) {
        m_FormatList.SetCurSel(i);
        break;
      }
    }
    return;
  }
  // With no format given, the row for the country's television standard is selected and also
  // applied, so the fields do not start empty.
  const int32_t standard = ProgramBaseIsNtscCountry() ? 3867 : 3869;
  for (int i = 0; i < m_FormatList.GetCount(); ++i) {
    const auto* row = static_cast<const VideoFormatRow*>(m_FormatList.GetItemDataPtr(i));
    if (row->vf_StringId == standard) {
      m_FormatList.SetCurSel(i);
      ApplyFormatRow(row);
      break;
    }
  }
}

// Writes the members and the controls. Both callers run after the first exchange, so changing the
// members alone would leave the old texts on screen.
void CArrangementProperties::ApplyFormatRow(const VideoFormatRow* row) {
  if (!row) return;
  char text[64];
  std::snprintf(text, sizeof(text), "%ld", static_cast<long>(row->vf_Width));
  m_strWidth = text;
  std::snprintf(text, sizeof(text), "%ld", static_cast<long>(row->vf_Height));
  m_strHeight = text;
  m_strAspect = FormatLayoutAspectRatio(row->vf_Aspect).c_str();
  // %g drops trailing zeros: 25 is shown as "25" and 29.97 as "29.97".
  std::snprintf(text, sizeof(text), "%g", row->vf_FrameRate);
  m_strFrameRate = text;
  for (auto [id, value] : {std::pair{2206, &m_strWidth}, std::pair{2207, &m_strHeight}, std::pair{3868, &m_strAspect},
                           std::pair{2208, &m_strFrameRate}})
    if (Has(this, id)) SetDlgItemText(id, *value);
}

// The outputs are written only after every test has passed, so a refused format leaves the
// caller's values as they were.
bool CArrangementProperties::TypedFormat(int32_t* width, int32_t* height, double* aspect, double* frameRate) const {
  char* end = nullptr;
  const long w = std::strtol(m_strWidth, &end, 10);
  const long h = std::strtol(m_strHeight, &end, 10);
  const double a = ParseLayoutRatioText(m_strAspect);
  const double f = std::strtod(m_strFrameRate, &end);
  // The ratio and frame rate tests negate "within range", which also refuses NaN, since
  // comparisons with NaN are false. A width of 720 passes; 15 does not, nor does an empty width,
  // which reads as 0.
  if (w < 16 || h < 16 || w > 8192 || h > 8192 || !(a >= 0.1 && a <= 10) || !(f >= 0.001 && f <= 1000)) return false;
  *width = static_cast<int32_t>(w);
  *height = static_cast<int32_t>(h);
  *aspect = a;
  *frameRate = f;
  return true;
}

// An empty field or one that is not a number gives 0. That is below kMinRate, so UpdateControls
// checks no preset and leaves the bar alone.
int32_t CArrangementProperties::FieldRate() const {
  BOOL ok = FALSE;
  const int value = static_cast<int>(GetDlgItemInt(2335, &ok, TRUE));
  return ok ? value : 0;
}

// Changes the field and the bar, not the project; the rate reaches the project through the data
// exchange on OK.
void CArrangementProperties::SetRate(int32_t rate) {
  rate = std::clamp(rate, kMinRate, kMaxRate);
  char text[32];
  std::snprintf(text, sizeof(text), "%ld", static_cast<long>(rate));
  SetDlgItemText(2335, text);
  // The bar runs downwards from the highest rate: 48000 gives position 0, 6000 gives 21000, and
  // 44100 gives 21000 - 19050 = 1950.
  if (m_SampleRateBar.m_hWnd) m_SampleRateBar.SetScrollPos(kBarRange - (rate - kMinRate) / 2);
}

// Copies from the field to the buttons and the bar, not back, because the bar cannot hold odd
// rates: 11025 gives position 18488, which would read back as 11024.
void CArrangementProperties::UpdateControls() {
  if (!Has(this, 2335)) return;
  const int32_t rate = FieldRate();
  for (int i = 0; i < 5; ++i)
    if (Has(this, 2336 + i)) CheckDlgButton(2336 + i, rate == kRatePresets[i] ? BST_CHECKED : BST_UNCHECKED);
  // While the user is typing, the field may hold a partial number such as 44. The bar keeps its
  // place until the rate is within range.
  if (m_SampleRateBar.m_hWnd && rate >= kMinRate && rate <= kMaxRate) {
    const int position = kBarRange - (rate - kMinRate) / 2;
    if (m_SampleRateBar.GetScrollPos() != position) m_SampleRateBar.SetScrollPos(position);
  }
}

void CArrangementProperties::OnChooseFolder() {
  std::string filter = Text(1517);
  // The dialog expects the filter as a list of texts separated by null characters, and a string
  // resource is easier to write with '|'. The terminator that c_str() adds closes the list.
  for (char& c : filter)
    if (c == '|') c = '\0';
  const std::string title = Text(1541);
  const std::string folder = static_cast<const char*>(m_strFolder);
  char file[MAX_PATH] = {};
  std::snprintf(file, sizeof(file), "%s", static_cast<const char*>(m_strName));
  OPENFILENAME ofn{};
  ofn.lStructSize = OPENFILENAME_SIZE;
  ofn.hwndOwner = m_hWnd;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof(file);
  ofn.lpstrInitialDir = folder.c_str();
  ofn.lpstrTitle = title.c_str();
  // There is no overwrite prompt because no file is written here: only the folder of the chosen
  // path is used.
  ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_PATHMUSTEXIST;
  if (!GetSaveFileName(&ofn)) return;
  // The folder the user went to: the part before the file name.
  std::string chosen = file;
  const size_t slash = chosen.find_last_of('/');
  chosen = slash == std::string::npos ? std::string() : chosen.substr(0, slash);
  m_strFolder = chosen.c_str();
  SetDlgItemText(875, m_strFolder);
}

void CArrangementProperties::OnTypedFormat() {
  // Moves the choice among 882, 883 and 884 to 884 by hand, since the buttons that lead here lie
  // outside those three ids.
  for (int id : {882, 883})
    if (Has(this, id)) CheckDlgButton(id, BST_UNCHECKED);
  if (Has(this, 884)) CheckDlgButton(884, BST_CHECKED);
}

void CArrangementProperties::OnTimeDisplay() { RunGridSettings(this, m_pProjekt); }

void CArrangementProperties::OnProgramSettings() {
  if (Services().showProgramSettings) Services().showProgramSettings(m_pProjekt, 0);
}
void CArrangementProperties::OnProgramSettingsPage() {
  if (Services().showProgramSettings) Services().showProgramSettings(m_pProjekt, 0x2000000);
}
void CArrangementProperties::OnProgramSettingsOfView() {
  if (!m_pProjekt) return;
  // The window is tested first, as the project may have no view or one whose window is already
  // gone. SendMessage returns only after the view has handled the command.
  if (auto* view = static_cast<CWnd*>(m_pProjekt->pi_BexView); view && ::IsWindow(view->m_hWnd))
    view->SendMessage(WM_COMMAND, 33066, 0);
}

void CArrangementProperties::OnPreset(UINT id) {
  if (id < 2336 || id > 2340) return;
  // SetRate comes first, because UpdateControls reads the rate back from the field to decide which
  // preset is checked.
  SetRate(kRatePresets[id - 2336]);
  UpdateControls();
}

void CArrangementProperties::OnResetModifications() {
  // The target size depends on the country: 720 x 480 for NTSC and 720 x 576 otherwise. Movies
  // that match no flagged row of the table are left as they are.
  const bool ntsc = ProgramBaseIsNtscCountry();
  if (Services().setRenderResolution)
    for (ProjektInfo* movie : OpenMovies())
      if (HasHDFormat(movie)) Services().setRenderResolution(movie, 720, ntsc ? 480 : 576);
  // Runs the exchange again so that the reset button is disabled once no open movie has such a
  // format.
  UpdateData(FALSE);
}

void CArrangementProperties::OnFormatChosen() {
  if (!m_FormatList.m_hWnd) return;
  const int item = m_FormatList.GetCurSel();
  // A negative index means that nothing is selected, so there is no row pointer to read.
  if (item < 0) return;
  ApplyFormatRow(static_cast<const VideoFormatRow*>(m_FormatList.GetItemDataPtr(item)));
}

void CArrangementProperties::OnRateFieldLeft() {
  char typed[32] = {};
  GetDlgItemText(2335, typed, sizeof(typed));
  // Reads the leading digits only. "5000" becomes 6000, "44100x" becomes 44100, and a text without
  // digits reads as 0 and becomes 6000.
  const long value = std::strtol(typed, nullptr, 10);
  const long clamped = std::clamp<long>(value, kMinRate, kMaxRate);
  char text[32];
  std::snprintf(text, sizeof(text), "%ld", clamped);
  // The field is rewritten only when its text differs from the clean number, so a valid entry is
  // left untouched.
  if (std::string(text) != typed) SetRate(static_cast<int32_t>(clamped));
  UpdateControls();
}

void CArrangementProperties::OnTimer(UINT_PTR id) {
  if (id != kUpdateTimer) return CDialog::OnTimer(id);
  // Work is done only if an idle message came since the last tick. Typing therefore shows up in
  // the buttons and bar without a handler for each keystroke, and at most once per timer tick.
  if (!m_bIdleUpdate) return;
  m_bIdleUpdate = false;
  UpdateControls();
}

// Sets a flag and leaves the work to the timer, since idle messages can arrive in quick
// succession.
LRESULT CArrangementProperties::OnKickIdle(WPARAM, LPARAM) {
  m_bIdleUpdate = true;
  return 0;
}

void CArrangementProperties::OnVScroll(UINT code, UINT position, CScrollBar* bar) {
  // Messages from another scroll bar, or from the window's own bar, go to the base class.
  if (!m_SampleRateBar.m_hWnd || !bar || bar->m_hWnd != m_SampleRateBar.m_hWnd)
    return CDialog::OnVScroll(code, position, bar);
  // Turns the bar's position back into a rate, the reverse of the sum in SetRate: 1950 gives 48000
  // - 3900 = 44100.
  int32_t rate = std::clamp(kMaxRate - m_SampleRateBar.GetScrollPos() * 2, kMinRate, kMaxRate);
  // The bar's top is the highest rate: "up" raises it.
  switch (code) {
    case SB_LINEUP: rate += 100; break;
    case SB_LINEDOWN: case SB_BOTTOM: rate -= 100; break;
    case SB_PAGEUP: rate += 1000; break;
    case SB_PAGEDOWN: rate -= 1000; break;
    // While the thumb is dragged the new position comes with the message, and the bar itself has
    // not moved yet: position 1000 gives 46000.
    case SB_THUMBPOSITION: case SB_THUMBTRACK: rate = kMaxRate - static_cast<int32_t>(position) * 2; break;
    case SB_TOP: rate = kMaxRate; break;
    // Other codes, such as the end of a scroll, change nothing, so the field is not rewritten with
    // the bar's rounded rate.
    default: return;
  }
  SetRate(rate);
  UpdateControls();
}

// ---------------------------------------------------------------- grid

IMPLEMENT_DYNAMIC(CGridSettings, CDialog)

CGridSettings::CGridSettings(CWnd* parent) : CDialog(IDD, parent) {}

void CGridSettings::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, 897, m_bGrid);
  // Each radio group is exchanged as the index of its checked button counted from the first id,
  // which is what the choice tables expect; -1 means none is checked.
  DDX_Radio(pDX, 906, m_nFrameRate);
  DDX_Radio(pDX, 898, m_nTimeFormat);
}

bool RunGridSettings(CWnd* parent, ProjektInfo* projekt) {
  CGridSettings dialog(parent);
  if (projekt) {
    dialog.m_bGrid = projekt->pi_GridSwitch ? 1 : 0;
    // The frame rate type comes from a variable outside the project, so it is shared between
    // projects and is not part of a movie's undo state.
    dialog.m_nFrameRate = FrameRateChoice(SyncSMPTEType);
    dialog.m_nTimeFormat = TimeFormatChoice(projekt->pi_TimeFormat);
  } else {
    dialog.m_bGrid = 1;
    dialog.m_nFrameRate = 1;
    dialog.m_nTimeFormat = 4;
  }
  if (dialog.DoModal() != IDOK) return false;
  if (!projekt) return true;
  const int32_t grid = dialog.m_bGrid ? 1 : 0;
  const int32_t oldFormat = projekt->pi_TimeFormat;
  // Both sides are reduced to 0 or 1 first, so another nonzero value of the switch does not count
  // as a change.
  const bool gridChanged = grid != (projekt->pi_GridSwitch ? 1 : 0);
  projekt->pi_GridSwitch = grid;
  // The range test guards the table index when no button is checked (-1), and the last part skips
  // the choice that has no type.
  if (dialog.m_nFrameRate >= 0 && dialog.m_nFrameRate <= 4 && kChoiceFrameRateType[dialog.m_nFrameRate] >= 0)
    SyncSMPTEType = kChoiceFrameRateType[dialog.m_nFrameRate];
  if (dialog.m_nTimeFormat >= 0 && dialog.m_nTimeFormat <= 7) {
    // SetProjectTimeFormat works on a time info structure, so the new format is read back from
    // there into the project.
    ProjectTimeInfo info = GetProjektTimeInfo(projekt);
    SetProjectTimeFormat(&info, kChoiceTimeFormat[dialog.m_nTimeFormat]);
    projekt->pi_TimeFormat = info.timeFormat;
  }
  // A change of the frame rate type alone does not count here, as it is not stored in the project.
  if (gridChanged || projekt->pi_TimeFormat != oldFormat) IncProjektChangeCount(projekt);
  views::UpdateProjektWindows(projekt, 0);
  views::RedrawProjektViews(projekt, 1);
  return true;
}

// ---------------------------------------------------------------- formats and video objects

bool FindVideoFormatRow(const int32_t size[2], const double* aspect, const double* frameRate, int32_t flags) {
  const VideoFormatRow* rows = GetVideoFormatTable();
  for (int i = 0; i < kVideoFormatCount; ++i) {
    const VideoFormatRow& row = rows[i];
    if (size && (row.vf_Width != size[0] || row.vf_Height != size[1])) continue;
    // The tolerance accepts rounded ratios such as 1.78 for 16:9 (1.7778) and still tells a frame
    // rate of 29.97 from 30 in the next test, since they differ by 0.03.
    if (aspect && std::fabs(row.vf_Aspect - *aspect) >= 0.01) continue;
    if (frameRate && std::fabs(row.vf_FrameRate - *frameRate) >= 0.01) continue;
    // One shared bit is enough when several flags are asked for.
    if (flags && !(row.vf_Flags & flags)) continue;
    return true;
  }
  return false;
}

void MarkVideoObjectsChanged(ProjektInfo* projekt) {
  if (!projekt) return;
  // The kind is taken from the object's source sample, not from its track, so a track with mixed
  // objects has only the video ones marked. Objects without a source are passed over.
  for (SampleInfo* track : NodeRange<SampleInfo>(&projekt->pi_SampleInfoList, &projekt->pi_SampleInfos))
    for (PlayListEntry* object : NodeRange<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries))
      if (object->ple_SourceSample && (object->ple_SourceSample->si_Kind & SF_VIDEO)) object->ple_Flags |= PLE_CHANGED;
  views::RedrawProjektViews(projekt, 1);
}

void MarkAllVideoObjectsChanged() {
  for (ProjektInfo* movie : OpenMovies()) MarkVideoObjectsChanged(movie);
}

// ---------------------------------------------------------------- appending

bool CheckMovieFormatsForAppend(ProjektInfo* target, ProjektInfo* appended) {
  if (!target || !appended) return false;
  // Tested first and without a choice, so the user is not asked about lesser differences when
  // appending is refused anyway.
  if (target->pi_Periods != appended->pi_Periods) {
    ShowMessage(Text(7325).c_str());
    return false;
  }
  std::vector<std::string> differences;
  // MovieAspect makes a movie without a stored ratio comparable: 1920 x 1080 with ratio 0 equals
  // one that stores 16:9.
  if (std::fabs(MovieAspect(target) - MovieAspect(appended)) > 0.001) differences.push_back(Text(7327));
  if (target->pi_Res[0] != appended->pi_Res[0] || target->pi_Res[1] != appended->pi_Res[1])
    differences.push_back(Text(7328));
  if (std::fabs(target->pi_FrameRate - appended->pi_FrameRate) > 0.001) differences.push_back(Text(1963));
  if (differences.empty()) return true;
  std::string list = Text(5206);
  if (differences.size() == 1) {
    list += " " + differences[0];
  } else {
    // Joins the names with commas: two differences give the lead text, a space, then "first,
    // second".
    for (size_t i = 0; i < differences.size(); ++i) list += (i ? ", " : " ") + differences[i];
  }
  const std::string format = Text(7326);
  // Room for the format, the inserted list and the terminator, so the message is not cut however
  // long the translated texts are.
  std::vector<char> message(format.size() + list.size() + 16);
  std::snprintf(message.data(), message.size(), format.c_str(), list.c_str());
  // Only answer 1 allows the append; any other result counts as a refusal.
  return AskTwoChoices(message.data(), 1633, 1583) == 1;
}

void AppendMovieToMovie(ProjektInfo* target, ProjektInfo* appended) {
  // Appending a movie to itself is refused, since the source is closed at the end and would take
  // the target with it.
  if (!target || !appended || target == appended) return;
  if (GetProjektChangeCount(appended) > 0) {
    const std::string format = Text(7324);
    std::vector<char> message(format.size() + sizeof(appended->pi_FileName) + 16);
    std::snprintf(message.data(), message.size(), format.c_str(), appended->pi_FileName);
    if (AskTwoChoices(message.data(), 1532, 1533) == 1 && Services().saveProjektOrSaveAs)
      Services().saveProjektOrSaveAs(appended, 0);
    // Set to zero whichever answer was given, so a movie the user chose not to save no longer
    // counts as changed when it is closed below.
    SetProjektChangeCount(appended, 0);
  }
  // Measured before pasting, because the pasted objects move the end. Objects and markers both use
  // this position and so stay in step with each other.
  const int32_t end = GetEndOfLastObject(target, false);
  PasteObjectsAt(target, end, 0, appended);
  CopyMarkersWithOffset(appended, target, end, 0);
  // Closed only after its objects and markers have been copied; the pointer must not be used from
  // here on.
  shell::CloseProjekt(appended);
  views::RedrawProjektViews(target, 1);
  // Taken after objects and markers are both in place, so the step holds the complete result.
  CreateUndoProjekt(target);
  IncProjektChangeCount(target);
}

// ---------------------------------------------------------------- the movie's page

bool ShowMovieProperties(ProjektInfo* movie, CWnd* parent) {
  if (!movie || movie->pi_Type != PROJEKT_MOVIE) return false;
  // Taken before the page runs, because on OK the exchange writes the rate and the loop switch
  // into the movie directly.
  const MovieProperties before = MovieProperties::Of(movie);
  CArrangementProperties page(parent, movie->pi_FileName, movie->pi_DirName);
  // Replaces the active project set by the constructor, which need not be this movie.
  page.m_pProjekt = movie;
  page.m_bExistingMovie = true;
  // The texts must be set before DoModal: FillFormatList takes empty ones as a request for the
  // country's default format.
  char text[64];
  std::snprintf(text, sizeof(text), "%ld", static_cast<long>(movie->pi_Res[0]));
  page.m_strWidth = text;
  std::snprintf(text, sizeof(text), "%ld", static_cast<long>(movie->pi_Res[1]));
  page.m_strHeight = text;
  page.m_strAspect = FormatLayoutAspectRatio(MovieAspect(movie)).c_str();
  std::snprintf(text, sizeof(text), "%g", movie->pi_FrameRate);
  page.m_strFrameRate = text;
  if (page.DoModal() == IDOK) {
    int32_t width = 0, height = 0;
    double aspect = 0, frameRate = 0;
    // A format outside the limits leaves the movie's old one in place, while a rate or loop switch
    // already exchanged is kept.
    if (page.TypedFormat(&width, &height, &aspect, &frameRate)) {
      movie->pi_Res[0] = width;
      movie->pi_Res[1] = height;
      movie->pi_AspectRatio = aspect;
      movie->pi_FrameRate = frameRate;
    }
  }
  // The time display settings may have changed even when the page was cancelled.
  const MovieProperties after = MovieProperties::Of(movie);
  if (after == before) return false;
  // Undo back to the step before finds the properties as they were.
  ProjektInfo* previous = GetCurrentUndoProjekt(movie);
  if (!previous) previous = CreateUndoProjekt(movie);
  // A state already attached is kept, as it came from an earlier change. After 25 to 30 and then
  // 30 to 24 frames, the middle step still holds 30 and the new step gets 24.
  if (previous && !GetUndoSideState(previous)) SetUndoSideState(previous, std::make_unique<MoviePropertiesUndo>(before));
  if (ProjektInfo* step = CreateUndoProjekt(movie))
    SetUndoSideState(step, std::make_unique<MoviePropertiesUndo>(after));
  IncProjektChangeCount(movie);
  after.ApplyTo(movie);
  return true;
}
