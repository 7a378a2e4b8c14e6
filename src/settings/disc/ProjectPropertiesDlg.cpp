/*
 * Runs the disc project settings as a modal tab dialog and writes the accepted values back.
 * ShowDiscProjectSettings fills the page's members from the movie before DoModal; the dialog
 * creates the page window inside its tab, and OnOK moves the control contents back into those
 * members. After OK the function changes the disc project's name, the shared default aspect, the
 * new-movie defaults and the movie itself, in an order that matters because later steps read what
 * earlier ones stored. A copy of the movie record taken before the first write decides whether the
 * movie counts as changed.
 */
#include "settings/disc/ProjectPropertiesDlg.h"

#include "arranger/draw/DrawSurfaces.h"
#include "audio/mixer/MixerProject.h"
#include "core/memory/ProgramBase.h"
#include "core/text/ResString.h"
#include "disc/discmaker/DiscProjekt.h"
#include "export/vidx_export_config/ExportValueLists.h"
#include "gui/legacy/SkinTables.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/edit/Tracks.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ViewServices.h"
#include "model/services/Notifications.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/graphics/MonitorPresets.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/DataExchange.h"
#include "records/Projekt.h"
#include "settings/dialogs/KorvaPropertyDialog.h"
#include "settings/disc/SystemProperties.h"
#include "video/media/MediaReaders.h"
#include "video/pictures/PictureObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace project_properties_impl {

constexpr UINT_PTR kUpdateTimer = 1;
constexpr int kPropertiesString = 3569;
// The track counts the page offers, by its choice index.
constexpr int32_t kTrackChoices[] = {4, 8, 16, 32, 48, 64, 96};
constexpr int kTrackChoiceCount = static_cast<int>(sizeof kTrackChoices / sizeof kTrackChoices[0]);
// Notify the change, fit the output quality to the height, adapt the monitor.
constexpr uint32_t kRenderFlags = 7;
constexpr int32_t kMovieChangedKind = 23;
// Inserted as the add-track command does (appended, views widened, one undo step).
constexpr uint32_t kAppendTracks = IT_ADD_TRACK_COMMAND;
constexpr size_t kDiscNameMax = 259;

// Gives the choice index for a track count, so 16 gives 2; a count that is not offered, such as
// 20, gives -1.
int TrackChoiceOf(int32_t count) {
  for (int i = 0; i < kTrackChoiceCount; ++i)
    if (kTrackChoices[i] == count) return i;
  return -1;
}

std::string Decimal(long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", value);
  return text;
}

// The aspect ratio the main monitor's picture size stands for: the table's
// for a known size, else its own proportion (0 for an empty one), and 4:3
// without a monitor.
double MonitorAspect(double* proportion) {
  if (!GetVideoMonitor()) {
    *proportion = kAspect4To3;
    return kAspect4To3;
  }
  // Two values come out because a known size may stand for an aspect that differs from its plain
  // width by height. An unknown 1280 x 720 gives about 1.78 for both.
  const RECT video = GetMonitorVideoRect(1);
  const int32_t width = video.right - video.left, height = video.bottom - video.top;
  *proportion = width >= 1 && height >= 1 ? static_cast<double>(width) / height : 0.0;
  double aspect = 0;
  if (FindAspectRatioForResolution(width, height, &aspect)) return aspect;
  return *proportion;
}

// The movie's track count brought to the page's choice: empty tracks
// appended, or the tracks behind it deleted with their objects.
void MatchChosenTrackCount(ProjektInfo* movie, int choice) {
  if (choice < 0 || choice >= kTrackChoiceCount) return;
  // With choice 2 the target is 16: a movie of 8 tracks gets 8 more, and one of 20 loses tracks 16
  // to 19. Track indexes start at 0, so the first one to go has the index of the target count.
  const int32_t target = kTrackChoices[choice], current = movie->pi_SampleInfos;
  if (target > current) {
    InsertTracks(movie, kAppendTracks, target - current);
  } else if (target < current) {
    SetMarkedTrackRange(movie, target, current - 1);
    DeleteMarkedTracksOrRange(movie, true, false, false);
  }
}

}  // namespace project_properties_impl

using namespace project_properties_impl;

IMPLEMENT_DYNAMIC(ProjectPropertiesDlg, CDialog)

BEGIN_MESSAGE_MAP(ProjectPropertiesDlg, CDialog)
  ON_WM_TIMER()
END_MESSAGE_MAP()

ProjectPropertiesDlg::ProjectPropertiesDlg(CWnd* parent, const char* discName, const char* folder,
                                           uint8_t initialTab)
    : CDialog(IDD, parent),
      m_information(nullptr),
      m_properties(nullptr, discName, folder, kPageTemplate),
      m_initialTab(initialTab) {}

BOOL ProjectPropertiesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The information page gets its movie although no window is made for it here, so GetPageWindow
  // gives null for its tab.
  m_information.m_media = MixerGetCurrentProject();
  SetUpPages();
  // The timer and the pending flag work together: each tick refreshes the page's controls only if
  // ContinueModal has raised the flag since the last refresh. The flag is set here as well so that
  // the direct call below does the first refresh without waiting 100 ms.
  m_timer = SetTimer(kUpdateTimer, 100, nullptr);
  m_updatePending = true;
  UpdateDialogControls();
  return TRUE;
}

void ProjectPropertiesDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  if (GetDlgItem(kTabControl)) DDX_Control(pDX, kTabControl, m_tab);
}

void ProjectPropertiesDlg::SetUpPages() {
  // Without the tab control there is no parent for the page, and the dialog stays without one.
  if (!m_tab.m_hWnd) return;
  const std::string caption = GetResStringOrDefault(kPropertiesString, "Properties");
  m_tab.InsertItem(kPropertiesTab, caption.c_str());
  // The tab is as wide as its text in the display font at 10 points, and a margin.
  HDC dc = ::GetDC(m_tab.m_hWnd);
  LOGFONT face{};
  face.lfHeight = -MulDiv(10, ::GetDeviceCaps(dc, LOGPIXELSY), 96);
  std::snprintf(face.lfFaceName, sizeof face.lfFaceName, "%s", GetDisplayFontName(0));
  HFONT font = ::CreateFontIndirect(&face);
  HGDIOBJ before = ::SelectObject(dc, font);
  SIZE text{};
  ::GetTextExtentPoint32(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
  ::SelectObject(dc, before);
  ::DeleteObject(font);
  ::ReleaseDC(m_tab.m_hWnd, dc);
  // The fixed width needs only the text's width and 30 pixels, so the font and the device context
  // are already released here.
  m_tab.SetItemSize(SIZE{text.cx + 30, 0});

  if (m_properties.Create(kPageTemplate, &m_tab)) {
    RECT area{};
    m_tab.GetClientRect(&area);
    // AdjustRect with FALSE turns the tab's client area into the part below the tab labels, where
    // the page belongs.
    m_tab.AdjustRect(FALSE, &area);
    RECT own{};
    m_properties.GetWindowRect(&own);
    const int w = own.right - own.left, h = own.bottom - own.top;
    // Centres the page in that area. For an area 400 wide and a page 300 wide the offset is 50; a
    // page larger than the area starts at its left or top edge, never before it.
    const int x = area.left + std::max(0, static_cast<int>(area.right - area.left - w) / 2);
    const int y = area.top + std::max(0, static_cast<int>(area.bottom - area.top - h) / 2);
    m_properties.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Stays hidden until ShowSelectedPage picks it, so that one place decides which page is
    // visible.
    m_properties.ShowWindow(SW_HIDE);
  }
  // A tab without an item leaves the only one selected.
  if (m_initialTab < m_tab.GetItemCount()) m_tab.SetCurSel(m_initialTab);
  ShowSelectedPage();
}

CWnd* ProjectPropertiesDlg::GetPageWindow(int tab) {
  CWnd* page = nullptr;
  if (tab == kPropertiesTab) page = &m_properties;
  if (tab == kInformationTab) page = &m_information;
  // A page object can exist without a window; callers get null then and need no check of their own
  // before ShowWindow.
  return page && page->m_hWnd ? page : nullptr;
}

void ProjectPropertiesDlg::ShowSelectedPage() {
  if (!m_tab.m_hWnd) return;
  // The old page is hidden before the new one is shown. At the first call m_shownTab is -1, which
  // matches no page, so nothing is hidden.
  if (CWnd* shown = GetPageWindow(m_shownTab)) shown->ShowWindow(SW_HIDE);
  const int selected = m_tab.GetCurSel();
  if (CWnd* page = GetPageWindow(selected)) page->ShowWindow(SW_SHOW);
  m_shownTab = selected;
}

void ProjectPropertiesDlg::UpdateDialogControls() {
  if (!m_updatePending) return;
  if (m_properties.m_hWnd) UpdateChildControlsCommandUI(m_properties.m_hWnd, &m_properties);
  m_updatePending = false;
}

BOOL ProjectPropertiesDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // Every notification from the tab control ends here with TRUE, so the base class sees only those
  // of other controls.
  if (header && m_tab.m_hWnd && header->hwndFrom == m_tab.m_hWnd) {
    if (header->code == TCN_SELCHANGE) ShowSelectedPage();
    // A click on the tabs themselves does nothing more.
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

void ProjectPropertiesDlg::OnTimer(UINT_PTR id) {
  if (m_timer && id == m_timer) UpdateDialogControls();
}

BOOL ProjectPropertiesDlg::ContinueModal() {
  // Called by the modal loop as it runs, this only raises the flag; the refresh itself waits for
  // the timer, which limits it to one per tick.
  m_updatePending = true;
  return CDialog::ContinueModal();
}

BOOL ProjectPropertiesDlg::DestroyWindow() {
  // The timer is stopped while the window still exists, and the zeroed id makes OnTimer ignore a
  // tick that is still queued.
  if (m_timer && m_hWnd) KillTimer(m_timer);
  m_timer = 0;
  return CDialog::DestroyWindow();
}

void ProjectPropertiesDlg::OnOK() {
  // The page is a dialog of its own, so its fields need a separate UpdateData. If either exchange
  // fails, the dialog stays open and ShowDiscProjectSettings reads nothing back.
  if (!UpdateData(TRUE)) return;
  if (m_properties.m_hWnd && !m_properties.UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

bool AskAdjustVideoResolution(double, bool silent) {
  if (IsVideoMonitorMaximized()) return false;
  return Req::AskWithDontShowAgain("", "", "", "ReallyAdjustVideoRes", silent);
}

void ShowDiscProjectSettings(ProjektInfo* movie, int initialTab) {
  if (!movie) return;
  ProjektInfo* disc = jx::disc::GetDiscProjekt();
  const std::string discName =
      disc ? jx::disc::GetDiscProjektName(disc) : std::string(SampleBase ? SampleBase->sb_DefaultProjektName : "");
  ProjectPropertiesDlg dialog(AfxGetMainWnd(), discName.c_str(), movie->pi_DirName,
                              static_cast<uint8_t>(std::clamp(initialTab, 0, 255)));
  CArrangementProperties& page = dialog.m_properties;
  // The page keeps what it does not show in its spare fields: the track
  // choice (876), the volume (882), the custom settings (889) and auto save (995).
  const int initialChoice = TrackChoiceOf(movie->pi_SampleInfos);
  // A track count that is not among the choices leaves the page's own preset in place.
  if (initialChoice >= 0) page.m_nRadio876 = initialChoice;
  page.m_nRadio882 = movie->pi_ShiftBits;
  page.m_bCheck889 = InitialSettings.useCustomSettings;
  page.m_bCheck995 = (movie->pi_Flags & PF_AUTOSAVE) ? 1 : 0;
  page.m_strFrameRate = FormatDecimalValue(movie->pi_FrameRate).c_str();
  page.m_strHeight = Decimal(movie->pi_Res[1]).c_str();
  page.m_strWidth = Decimal(movie->pi_Res[0]).c_str();
  page.m_strAspect = FormatAspectRatio(movie->pi_AspectRatio).c_str();
  page.m_bUse16To9 = IsNearlyEqual(GetDefaultAspectRatio(), kAspect16To9, kAspectTolerance) ? 1 : 0;

  if (dialog.DoModal() != IDOK) {
    views::UpdateProjektWindows(movie, 0);
    return;
  }
  // Copied after OK and before the first write, so the comparison at the end covers the changes
  // made by the read-back below.
  auto before = std::make_unique<ProjektInfo>();
  std::memcpy(static_cast<void*>(before.get()), movie, sizeof(ProjektInfo));

  std::snprintf(movie->pi_DirName, sizeof movie->pi_DirName, "%s", static_cast<const char*>(page.m_strFolder));
  if (disc) {
    std::string name = static_cast<const char*>(page.m_strName);
    // Cuts a longer name to 259 characters, which leaves room for the terminator in a 260-byte
    // path buffer.
    if (name.size() > kDiscNameMax) name.resize(kDiscNameMax);
    jx::disc::SetDiscProjektFileName(disc, name.c_str());
  }
  movie->pi_ShiftBits = 0;
  const double chosenAspect = page.m_bUse16To9 ? kAspect16To9 : kAspect4To3;
  // Must come before ApplyDefaultAspectToAllMovies below, which takes the aspect from this default
  // and not from a parameter.
  SetDefaultAspectRatio(chosenAspect);
  const double chosenRate = std::strtod(page.m_strFrameRate, nullptr);

  InitialSettings.useCustomSettings = page.m_bCheck889;
  if (page.m_bCheck889) {
    // Stores the choice index and not the number of tracks: 2 stands for 16 tracks.
    InitialSettings.trackNumber = page.m_nRadio876;
    InitialSettings.volume = page.m_nRadio882;
    InitialSettings.autoSaveActive = page.m_bCheck995;
    InitialSettings.frameRate = chosenRate;
    InitialSettings.movieWidth = movie->pi_Res[0];
    InitialSettings.movieHeight = movie->pi_Res[1];
    InitialSettings.sampleRate = movie->pi_Periods;
    // The movie's flag says that looping is off, so its sense is turned round for the default.
    InitialSettings.playLoop = (movie->pi_PlaySwitches & PLAY_LOOP_OFF) ? 0 : 1;
  }
  MatchChosenTrackCount(movie, page.m_nRadio876);

  // All three bits are cleared first, so that with auto save on exactly one of the overwrite and
  // new-file bits is set, and with it off none is.
  movie->pi_Flags &= ~(PF_AUTOSAVE | PF_AUTOSAVE_OVERWRITE | PF_AUTOSAVE_NEW_FILE);
  if (page.m_bCheck995)
    movie->pi_Flags |= PF_AUTOSAVE | (InitialSettings.autoSaveOverwrite ? PF_AUTOSAVE_OVERWRITE : PF_AUTOSAVE_NEW_FILE);

  // The resolution stays; a frame rate and an aspect ratio in range are taken.
  if (chosenRate != movie->pi_FrameRate && !IsFrameRateOutOfRange(chosenRate)) movie->pi_FrameRate = chosenRate;
  if (chosenAspect != movie->pi_AspectRatio && !IsAspectRatioOutOfRange(chosenAspect)) {
    double proportion = 0;
    // Measured before the new aspect is applied, because applying it can adapt the monitor. The
    // size is adjusted only when the chosen aspect fits neither the aspect expected for the
    // picture size nor its plain proportion.
    const double expected = MonitorAspect(&proportion);
    movie->pi_AspectRatio = chosenAspect;
    ApplyDefaultAspectToAllMovies();
    if (!IsNearlyEqual(chosenAspect, expected, kAspectTolerance) &&
        !IsNearlyEqual(chosenAspect, proportion, kAspectTolerance) && AskAdjustVideoResolution(chosenAspect, true))
      ApplyMonitorVideoSize(movie, true);
    FlushAllPictureCaches();
    UpdateMonitorDirectDrawWindow();
  }

  NotifyObjectChanged(movie, nullptr, kMovieChangedKind, 0);
  // Compares the whole record byte by byte, so pressing OK without altering anything does not
  // raise the change count.
  if (std::memcmp(before.get(), movie, sizeof(ProjektInfo)) != 0) IncProjektChangeCount(movie);
  views::UpdateProjektWindows(movie, 0);
}
