/*
 * Asks at the start of a disc project whether to begin a new one or open an existing one, and
 * passes the answer on through a 260-byte path buffer. The dialog writes either a file path or the
 * " ----- " text into the buffer, and ShowNewDiscProjectDialog turns that into -1 for an existing
 * project, 1 for a new one and 0 for cancel. Each row of the project list carries a number that
 * leads back to its path, since the row itself shows only a shortened title. OnOK also stores the
 * slide length, project name, disc type and aspect as program-wide settings. LoadChosenDiscProject
 * does the loading for a given path.
 */
#include "settings/newdisc/NewDiscProjectDialog.h"

#include "core/files/NameRules.h"
#include "core/files/Paths.h"
#include "core/settings/SettingsStore.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "disc/discmaker/DiscExporter.h"
#include "disc/discmaker/DiscProjekt.h"
#include "gui/layout/BexFileDialog.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"
#include "model/services/NewMovies.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"
#include "settings/dialogs/DontShowAgain.h"
#include "settings/disc/SystemProperties.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace new_disc_dialog_impl {

constexpr const char* kNoProject = " ----- ";
constexpr int kNoProjectString = 3555;
constexpr int kHelpIntroVideo = 33338;
// Item data of the one row that came from the file dialog; the rows of recent files hold indexes
// from 0 up, so the two cannot meet.
constexpr intptr_t kBrowsedItem = -1;
// The disc types in the list's order, each with its string id as item data.
constexpr int kDiscTypes[] = {2886, 2885, 2887, 6942, 2884};
// The controls of a new disc project, enabled while " ----- " is chosen.
constexpr int kNewProjectFields[] = {2154, 2156, 2155, 6907, 6908, 7270, 7271};


// This text is also the marker for "no existing project" in the result buffer. The dialog and its
// caller both fetch it here, so their comparison holds when the string resource replaces the
// fallback.
const char* NoProjectText() { return GetResStringOrDefault(kNoProjectString, kNoProject); }

// Only a regular file counts; a folder, an empty path or null gives false.
bool FileExists(const char* path) {
  struct stat st{};
  return path && *path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// The file's own name without folder and extension.
std::string FileTitle(const char* path) {
  std::string name = path ? path : "";
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.find_last_of('.');
  // A dot at the very start is kept as part of the name: "discs/trip.v2.prj" gives "trip.v2",
  // while ".prj" stays ".prj".
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// The destination must have room for 260 bytes. Longer text is cut to 259 characters, and null
// becomes an empty string.
void CopyPath(char* destination, const char* source) {
  std::snprintf(destination, 260, "%s", source ? source : "");
}

// The introductory video's offer: its text and its button on one row.
constexpr int kIntroVideoRow[] = {2250, 2251, 103};

RECT ClientRectOf(HWND dialog, HWND control) {
  RECT r{};
  ::GetWindowRect(control, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// With the introductory video's row hidden, the controls below it move up
// into its place and the dialog ends as far below its buttons as before.
void CloseUpIntroVideoRow(HWND dialog) {
  // With a row from 200 to 230 and the next control at 240, the shift is 40: that control moves to
  // 200 and the dialog becomes 40 shorter. The gap between the row and its successor goes too.
  int rowTop = INT_MAX, rowBottom = INT_MIN;
  for (int id : kIntroVideoRow)
    if (HWND control = ::GetDlgItem(dialog, id)) {
      const RECT r = ClientRectOf(dialog, control);
      rowTop = std::min(rowTop, static_cast<int>(r.top));
      rowBottom = std::max(rowBottom, static_cast<int>(r.bottom));
    }
  // None of the row's controls exists, so there is no place to close.
  if (rowTop == INT_MAX) return;
  std::vector<HWND> below;
  int nextTop = INT_MAX;
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const RECT r = ClientRectOf(dialog, child);
    // Anything that starts above the row's lower edge keeps its place.
    if (r.top < rowBottom) continue;
    below.push_back(child);
    nextTop = std::min(nextTop, static_cast<int>(r.top));
  }
  if (below.empty() || nextTop <= rowTop) return;
  const int shift = nextTop - rowTop;
  // A second pass, because the shift is known only after the topmost of the lower controls has
  // been found.
  for (HWND child : below) {
    const RECT r = ClientRectOf(dialog, child);
    ::SetWindowPos(child, nullptr, r.left, r.top - shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT frame{};
  ::GetWindowRect(dialog, &frame);
  ::SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top - shift,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<std::string> RecentFiles() {
  std::vector<std::string> files;
  CWinApp* app = AfxGetApp();
  if (!app || !app->m_pRecentFileList) return files;
  CRecentFileList& list = *app->m_pRecentFileList;
  for (int i = 0; i < list.GetSize(); ++i) files.emplace_back(static_cast<const char*>(list[i]));
  return files;
}

}  // namespace new_disc_dialog_impl

using namespace new_disc_dialog_impl;
using namespace jx::disc;

IMPLEMENT_DYNAMIC(CNewProjDefSetDlg, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CNewProjDefSetDlg, CJXPirv_BeautyDialog)
ON_BN_CLICKED(CNewProjDefSetDlg::kIntroVideo, OnIntroVideo)
ON_BN_CLICKED(CNewProjDefSetDlg::kTitleClose, OnTitleClose)
ON_CONTROL(CBN_SELCHANGE, CNewProjDefSetDlg::kRecentList, OnRecentSelChange)
ON_CONTROL(CBN_SELCHANGE, CNewProjDefSetDlg::kDiscTypeList, OnDiscTypeSelChange)
ON_COMMAND(CNewProjDefSetDlg::kBrowse, OnBrowse)
ON_CONTROL(EN_SETFOCUS, CNewProjDefSetDlg::kNameField, OnNameFocus)
END_MESSAGE_MAP()

CNewProjDefSetDlg::CNewProjDefSetDlg(char* resultBuffer, CWnd* parent)
    : CJXPirv_BeautyDialog(IDD, parent), m_resultBuffer(resultBuffer) {
  // The result buffer is kept as a pointer and written in OnOK, so it must outlive the dialog and
  // hold 260 bytes. It may be null, and OnOK then reports no project.
  if (SampleBase) m_projectName = SampleBase->sb_DefaultProjektName;
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(ProgramSettings.DefaultSlideLength));
  m_slideLength = text;
}

CNewProjDefSetDlg::~CNewProjDefSetDlg() = default;

void CNewProjDefSetDlg::DoDataExchange(CDataExchange* pDX) {
  CJXPirv_BeautyDialog::DoDataExchange(pDX);
  DDX_Check(pDX, kAutoCrossFade, m_autoCrossFade);
  DDX_Text(pDX, kNameField, m_projectName);
  DDV_MaxChars(pDX, m_projectName, 128);
  DDX_Text(pDX, kSlideLengthField, m_slideLength);
  // Three characters let in values up to 999; ClampSlideLength narrows them when OK is pressed.
  DDV_MaxChars(pDX, m_slideLength, 3);
  // The two lists are the skin's combo boxes: the skin subclasses them when
  // it loads, the dialog itself only where no skin took them.
  if (m_recentList.GetSafeHwnd()) DDX_Control(pDX, kRecentList, m_recentList);
  if (m_discTypeList.GetSafeHwnd()) DDX_Control(pDX, kDiscTypeList, m_discTypeList);
  DDX_Check(pDX, kUse16To9, m_use16To9);

  // "Don't show this message again": a silenced question goes on as if the
  // user had confirmed it unchanged.
  ExchangeDontShowAgain(pDX, this, IDD, kDontShowAgain);
}

BOOL CNewProjDefSetDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  if (!m_hWnd || !::IsWindow(m_hWnd)) return 0;
  // The names tie skin entries to control ids and, for the two lists, to the members that are to
  // take them over, so they are registered before the skin is loaded.
  AddControlEntry("IDC_EDIT_DEFAULTPROJECTNAME", kNameField, nullptr, nullptr);
  AddControlEntry("IDC_EDIT_SLIDELENGTH", kSlideLengthField, nullptr, nullptr);
  AddControlEntry("IDC_AUTOCROSSFADE", kAutoCrossFade, nullptr, nullptr);
  AddControlEntry("IDC_DISCTYPE_SELECTOR_COMBO", kDiscTypeList, &m_discTypeList, nullptr);
  AddControlEntry("IDC_OLDPROJECTS_COMBO", kRecentList, &m_recentList, nullptr);
  AddControlEntry("IDC_SHOWVIDEO", kIntroVideo, nullptr, nullptr);
  AddControlEntry("IDC_TITLE_X", kTitleClose, nullptr, nullptr);
  const bool skinned = m_skinFile && LoadDialogSkin(m_skinFile, false, "Bitmaps/jxgui.4.0/", true);
  if (skinned) ApplyControlFont("IDC_STATIC_TITLE_CAPTION", "jxgui4_0_caption");
  // Attaches the list directly if the skin has not done so; doing it for a list that already has a
  // window would subclass the control twice.
  if (!m_recentList.GetSafeHwnd()) m_recentList.SubclassDlgItem(kRecentList, this);
  if (!m_discTypeList.GetSafeHwnd()) m_discTypeList.SubclassDlgItem(kDiscTypeList, this);

  m_recentList.ResetContent();
  m_recentList.AddString(NoProjectText());
  m_recentList.SetItemData(0, 0);
  const std::vector<std::string> recent = RecentFiles();
  // The item data is the index in the recent-file list, not the row. With the entries "a", "" and
  // "b" the rows 1 and 2 carry 0 and 2. Row 0 also carries 0, so "no project" is recognised by its
  // row and not by its data.
  for (size_t i = 0; i < recent.size(); ++i) {
    if (recent[i].empty()) continue;
    char path[260];
    CopyPath(path, recent[i].c_str());
    const CString shown = AbbreviatePath(FileTitle(path).c_str(), 20, true);
    const int item = m_recentList.InsertString(m_recentList.GetCount(), shown);
    m_recentList.SetItemData(item, static_cast<DWORD_PTR>(i));
  }
  m_recentList.SetCurSel(0);

  m_discTypeList.ResetContent();
  const uint32_t current = GetCurrentDiscTypeCommand();
  for (int id : kDiscTypes) {
    // The row number returned by AddString is used for the data and the selection, so both stay
    // right wherever the list puts the text.
    const int item = m_discTypeList.AddString(GetResStringOrDefault(id, ""));
    m_discTypeList.SetItemData(item, static_cast<DWORD_PTR>(id));
    if (static_cast<uint32_t>(id) == current) m_discTypeList.SetCurSel(item);
  }

  if (!IsOptgraphPresent()) {
    for (int id : kIntroVideoRow)
      if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
    // The skin keeps the template's places, so the rows below close up.
    CloseUpIntroVideoRow(m_hWnd);
  }
  // Zero tells Windows not to set the focus to the first control itself.
  return 0;
}

void CNewProjDefSetDlg::OnRecentSelChange() {
  const int selected = m_recentList.GetCurSel();
  // Name, disc type and the like apply to a new project only, so a chosen existing one disables
  // them.
  for (int id : kNewProjectFields)
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(selected == 0);
  if (selected > 0) {
    CString text;
    m_recentList.GetLBText(selected, text);
    CopyPath(m_selectedPath, text);
  }
}

void CNewProjDefSetDlg::OnDiscTypeSelChange() {
  // Fetches the 16:9 box as it stands now; if it is already ticked, the hint has nothing to offer.
  UpdateData(TRUE);
  if (m_use16To9) return;
  const int selected = m_discTypeList.GetCurSel();
  if (selected < 0 || static_cast<int>(m_discTypeList.GetItemData(selected)) != kMiniHdDvd) return;
  // With 0 the question changes no default. "Adjust" only ticks the box here, and the aspect is
  // stored in OnOK, so a cancelled dialog leaves it alone.
  if (AskMiniHdDvdAspect(0) == 1) {
    m_use16To9 = 1;
    UpdateData(FALSE);
  }
}

void CNewProjDefSetDlg::OnBrowse() {
  char folder[260] = {}, name[260] = {};
  // The file dialog opens in the disc project's folder unless the selected row leads to a path,
  // whose folder and file name then replace it.
  CopyPath(folder, GetDiscProjektFolder(GetDiscProjekt()).c_str());
  const int selected = m_recentList.GetCurSel();
  if (selected > 0) {
    const intptr_t data = static_cast<intptr_t>(m_recentList.GetItemData(selected));
    const std::vector<std::string> recent = RecentFiles();
    const char* path = nullptr;
    if (data == kBrowsedItem)
      path = m_browsedPath;
    else if (data >= 0 && static_cast<size_t>(data) < recent.size() && selected <= static_cast<int>(recent.size()))
      path = recent[data].c_str();
    if (path && *path) SplitFolderAndFile(path, folder, name);
  }
  char chosen[260] = {};
  if (!ShowFileDialog(chosen, 1526, folder, name, 2697, 0)) return;
  // Removes the row of an earlier browse, so that there is at most one and m_browsedPath belongs
  // to it. The search starts at 1 to pass over the " ----- " row.
  for (int i = 1; i < m_recentList.GetCount(); ++i)
    if (static_cast<intptr_t>(m_recentList.GetItemData(i)) == kBrowsedItem) {
      m_recentList.DeleteString(i);
      break;
    }
  CopyPath(m_browsedPath, chosen);
  const int item = m_recentList.AddString(FileTitle(chosen).c_str());
  m_recentList.SetItemData(item, static_cast<DWORD_PTR>(kBrowsedItem));
  m_recentList.SetCurSel(item);
}

void CNewProjDefSetDlg::OnNameFocus() {
  if (CWnd* field = GetDlgItem(kNameField)) {
    ::SendMessage(field->m_hWnd, EM_SETSEL, 0, -1);
    ::SendMessage(field->m_hWnd, EM_SCROLLCARET, 0, 0);
  }
}

// The dialog ends as cancelled and the command is posted, so the video's handler is not run from
// inside this click.
void CNewProjDefSetDlg::OnIntroVideo() {
  EndDialog(IDCANCEL);
  if (CWnd* frame = AfxGetMainWnd()) ::PostMessage(frame->m_hWnd, WM_COMMAND, kHelpIntroVideo, 0);
}

void CNewProjDefSetDlg::OnTitleClose() { SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }

int ClampSlideLength(const char* text) {
  long value = 0;
  // Stops at the first character that is not a digit, and once the value passes 1000, so it cannot
  // overflow. "12s" gives 12, "45" gives 20, and "", "0" or "abc" give 5.
  for (const char* p = text ? text : ""; std::isdigit(static_cast<unsigned char>(*p)) && value <= 1000; ++p)
    value = value * 10 + (*p - '0');
  if (value <= 0) return 5;
  return value > 20 ? 20 : static_cast<int>(value);
}

void CNewProjDefSetDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  ProgramSettings.DefaultSlideLength = ClampSlideLength(m_slideLength);
  char name[260];
  CopyPath(name, m_projectName);
  // Cleaned before it becomes the default name, because that name is later used as the disc
  // project's file name.
  RemoveInvalidFileNameChars(name);
  if (SampleBase) CopyPath(SampleBase->sb_DefaultProjektName, name);

  // The buffer starts out as "no project", so an index out of range or a vanished file below ends
  // as a new project.
  if (m_resultBuffer) CopyPath(m_resultBuffer, NoProjectText());
  const int selected = m_recentList.GetCurSel();
  if (selected > 0 && m_resultBuffer) {
    const intptr_t data = static_cast<intptr_t>(m_recentList.GetItemData(selected));
    std::string path;
    if (data == kBrowsedItem) {
      path = m_browsedPath;
    } else {
      // The list is read afresh, so the stored index is checked against its present length before
      // use.
      const std::vector<std::string> recent = RecentFiles();
      if (data >= 0 && static_cast<size_t>(data) < recent.size()) path = recent[data].substr(0, 259);
    }
    if (FileExists(path.c_str())) CopyPath(m_resultBuffer, path.c_str());
  }
  const int type = m_discTypeList.GetCurSel();
  // Without a selected type the current disc type stays as it is.
  if (type >= 0) SelectDiscTypeByCommand(static_cast<uint32_t>(m_discTypeList.GetItemData(type)));
  SetDefaultAspectRatio(m_use16To9 ? kAspect16To9 : kAspect4To3);
  EndDialog(IDOK);
}

bool IsOptgraphPresent() {
  const std::string path = SettingsProgramFolder() + "optgraph.dll";
  // Loads the library to find out: a file that exists but cannot be loaded counts as absent. The
  // handle is closed at once, since only the answer is wanted.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  dlclose(library);
  return true;
}

int ShowNewDiscProjectDialog(NewDiscProjectRequest* request) {
  char buffer[260];
  CopyPath(buffer, NoProjectText());
  {
    // The block destroys the dialog before its answer is acted on; the buffer lies outside and
    // keeps the path.
    CNewProjDefSetDlg dialog(buffer, nullptr);
    if (dialog.DoModal() != IDOK) return 0;
  }
  // The file is checked again here, so a path that is no longer valid falls through to the
  // new-project branch.
  if (std::strcmp(buffer, NoProjectText()) != 0 && FileExists(buffer)) {
    CopyPath(InitialSettings.name, FileTitle(buffer).c_str());
    if (request) std::snprintf(request->path, sizeof request->path, "%s", buffer);
    return -1;
  }
  // FileTitle also drops what follows the last dot: a default name "Trip.2" becomes "Trip" for the
  // settings and the disc project.
  const std::string name = SampleBase ? FileTitle(SampleBase->sb_DefaultProjektName) : std::string();
  CopyPath(InitialSettings.name, name.c_str());
  if (ProjektInfo* disc = GetDiscProjekt()) SetDiscProjektFileName(disc, name.c_str());
  if (request && request->refreshDiscCaption) request->refreshDiscCaption();
  return 1;
}

void LoadChosenDiscProject(const char* path, const std::function<void()>& refreshDiscCaption) {
  if (!path) return;
  // Remembered before loading, so that the windows are updated only if another movie is active
  // afterwards.
  ProjektInfo* before = shell::GetActiveProjekt();
  LoadDiscProjekt(false, path, 0, nullptr, nullptr);
  ProjektInfo* movie = shell::GetActiveProjekt();
  // A load that leaves no active movie gets a new one; if that fails too, the caption is not
  // refreshed.
  if (!movie) movie = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  if (!movie) return;
  if (movie != before) views::UpdateProjektWindows(movie, 0);
  if (refreshDiscCaption) refreshDiscCaption();
}
