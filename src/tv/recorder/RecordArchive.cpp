/*
 * Lists the movies in the recorder's folder with their date and channel, and lets the user open
 * one, look at its programme details or delete it with the files that belong to it.
 * OpenRecordingArchive runs the dialog modally and, after OK, plays the path that OnOK left in
 * m_ChosenMovie. The list comes into being while the skin loads, through two listener callbacks,
 * so the dialog must be registered as a listener before that; FillRecordingList then adds one item
 * per movie. Events of the list post a private message, and its handler updates the buttons and
 * the scroll bars from the focused item.
 */
#include "tv/recorder/RecordArchive.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/files/FileHandles.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/files/SortStringArray.h"
#include "core/log/Logger.h"
#include "core/text/ResString.h"
#include "core/text/TimeFormat.h"
#include "capture/dvrecord/StreamSettings.h"
#include "formats/import/CompanionFiles.h"
#include "formats/import/ImportDialogs.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/dialogs/templates/CJXTreeListViewTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/records/Lookups.h"
#include "outside/jxtlc/JXTreeList.h"
#include "outside/jxtlc/JXTreeListCtrl.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"
#include "platform/win/FindFiles.h"
#include "platform/win/Time.h"
#include "project/load/ProjectFiles.h"
#include "project/names/SideFileNames.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/EpgDrawing.h"
#include "tv/epg/EpgExtendedInfoDlg.h"
#include "tv/epg/ProgrammeInfo.h"
#include "tv/recorder/VideoRecorder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFile = "RecordArchive";
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kSkinFile = "vcr/CVideoRecorderRecordArchive.ini";
constexpr const char* kListName = "IDC_RECARC_CAPTURED_FILES";
constexpr UINT kColumnNames = 6350;
constexpr UINT kDeleteQuestion = 4942;
constexpr UINT kYes = 1638;
constexpr UINT kNo = 1940;
constexpr int kFolderShownLength = 36;
constexpr UINT kUpdateButtonsMessage = WM_USER + 0x1E1;
// The list's columns: file name, date of recording, channel.
constexpr int kFileWidth = 300, kDateWidth = 200, kChannelWidth = 120;

// Works byte by byte. The cast to unsigned char is needed because toupper is undefined for
// negative values, which a plain char above 127 can have.
std::string RaUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The extension keeps its dot and is in capitals, so callers compare it with texts such as ".MPG".
std::string RaExtension(const std::string& path) { return RaUpper(fs::path(path).extension().string()); }

bool RaSameText(const std::string& a, const std::string& b) { return RaUpper(a) == RaUpper(b); }

// The locale's order of two texts without case.
int RaCompareNoCase(const std::string& a, const std::string& b) {
  // strcoll respects case in many locales, so both texts are copied and lowered first. Its result
  // may be any number and is reduced to -1, 0 or 1.
  std::string la = a, lb = b;
  for (char& c : la) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : lb) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const int result = std::strcoll(la.c_str(), lb.c_str());
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// The file's creation time; false when it cannot be read.
bool RaCreationTime(const std::string& path, CTime* out) {
  FILETIME created{};
  // On failure the target is left untouched; FillRecordingList relies on this to keep the movie's
  // own date as a fallback.
  if (!GetFileCreationTime(path.c_str(), &created, nullptr, nullptr)) return false;
  *out = CTime(static_cast<time_t>(JxUnixFromFileTime(created).tv_sec));
  return true;
}

// The path as the file system resolves it, for comparing folders.
fs::path RaResolved(const std::string& path) {
  std::error_code ignored;
  // weakly_canonical also accepts a path whose last parts do not exist, so a file that is already
  // gone can still be placed. If it yields nothing, the absolute path has to do.
  fs::path resolved = fs::weakly_canonical(fs::path(path), ignored);
  if (resolved.empty()) resolved = fs::absolute(fs::path(path), ignored);
  return resolved.lexically_normal();
}

// Whether the path lies in the folder or below it.
bool RaInsideFolder(const fs::path& folder, const std::string& path) {
  const fs::path file = RaResolved(path);
  auto f = folder.begin();
  auto p = file.begin();
  for (; f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // the trailing separator of a folder
    // Whole path parts are compared, not the beginning of the text: with the folder D:\Rec, the
    // file D:\Rec2\a.mpg is refused because Rec and Rec2 differ, though the text starts alike. The
    // end of the file's path is tested first, since a shorter path has no part left to read.
    if (p == file.end() || !RaSameText(f->string(), p->string())) return false;
  }
  return p != file.end();
}

std::vector<std::string> RaMediaFilesOf(const std::string& moviePath) {
  CSortStringArray paths;
  ReadProjectMediaFiles(moviePath.c_str(), nullptr, &paths);
  std::vector<std::string> files;
  for (INT_PTR i = 0; i < paths.GetSize(); ++i) files.emplace_back(paths[i].GetString());
  return files;
}

// Cuts the text to the buffer's size and always ends it with a zero; a null buffer or a size of 0
// is ignored.
void RaCopy(char* buffer, int size, const std::string& text) {
  if (!buffer || size <= 0) return;
  std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
}

}  // namespace

std::string RecordArchiveSpaceText(uint64_t freeBytes) {
  char number[64] = {};
  // Whole megabytes of 1048576 bytes, rounded down: 5000000000 free bytes show as 4768, and less
  // than one megabyte shows as 0. Dividing before the cast keeps the number within the signed
  // range.
  FormatNumberGrouped64(static_cast<int64_t>(freeBytes / 1048576), number);
  return std::string(number) + " MB";
}

// ---------------------------------------------------------------- items

CRecordArchiveJXTLCItem::CRecordArchiveJXTLCItem(const std::string& moviePath, const std::string& mediaPath,
                                                 const CTime& recorded)
    : CJX_JXTLCViewItem(fs::path(moviePath).filename().string()),
      m_MoviePath(moviePath),
      m_MediaPath(mediaPath),
      m_Time(recorded) {
  // The programme details are read from a side file whose name is derived from the recording, so a
  // movie without a recording has none. They count as present only with a title, and this is what
  // enables the details button.
  if (!m_MediaPath.empty()) {
    char avd[MAX_PATH] = {};
    if (GetAVDFileName(avd, m_MediaPath.c_str(), 1) && ReadRecordingProgrammeInfo(&m_Info, avd))
      m_bHasDetails = !m_Info.Texts[PROGRAMME_TITLE].empty();
  }
  const fs::path movie(moviePath);
  // parent_path drops the separator at the end, so it is added again for the lookup. Whether the
  // movie is open in the program is determined here, when the item is built.
  const std::string folder = movie.parent_path().string() + "/";
  m_bOpen = FindLoadedProjekt(movie.filename().string().c_str(), folder.c_str(), 2, nullptr) != nullptr;
}

// The reference points into the item and lasts no longer than it. It is empty when no channel is
// known, which CompareItems has to allow for.
const std::string& CRecordArchiveJXTLCItem::ChannelName() const { return m_Info.Texts[PROGRAMME_CHANNEL]; }

// The result tells whether the column is one of the three handled here; for any other the buffer
// is not touched.
bool CRecordArchiveJXTLCItem::GetColumnText(LPARAM column, char* buffer, int size) {
  switch (column) {
    case RECARC_COLUMN_FILE:
      RaCopy(buffer, size, GetText());
      return true;
    case RECARC_COLUMN_DATE: {
      const std::string date = FormatLocaleShortDate(m_Time).GetString();
      const std::string time = FormatLocaleTime(m_Time, 0).GetString();
      RaCopy(buffer, size, date + ", " + time);
      return true;
    }
    case RECARC_COLUMN_CHANNEL:
      RaCopy(buffer, size, ChannelName());
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------- list

int CRecordArchiveJXTLC::CompareItems(CJX_JXTLCViewItem* a, CJX_JXTLCViewItem* b, int key, int direction) {
  // The casts give null for items of another kind, and those are left to the base class. The
  // results below are in ascending order whatever the direction; that is handed only to the base
  // class.
  auto* x = dynamic_cast<CRecordArchiveJXTLCItem*>(a);
  auto* y = dynamic_cast<CRecordArchiveJXTLCItem*>(b);
  if (x && y) {
    switch (key) {
      case RECARC_COLUMN_FILE:
        return RaCompareNoCase(x->MoviePath(), y->MoviePath());
      case RECARC_COLUMN_DATE: {
        const time_t tx = x->RecordingTime().GetTime(), ty = y->RecordingTime().GetTime();
        return tx < ty ? -1 : (tx > ty ? 1 : 0);
      }
      case RECARC_COLUMN_CHANNEL:
        // Two channels can be ordered only if both are known; with one missing the base class
        // decides.
        if (!x->ChannelName().empty() && !y->ChannelName().empty())
          return RaCompareNoCase(x->ChannelName(), y->ChannelName());
        break;
      default:
        break;
    }
  }
  return CJX_JXTLCBaseListbox::CompareItems(a, b, key, direction);
}

// ---------------------------------------------------------------- dialog

CVideoRecorderRecordArchive::CVideoRecorderRecordArchive(const char* folder, CWnd* parent)
    : CRemoteControlDialog<CJXPirv_BeautyDialog>(IDD_RECORD_ARCHIVE, parent) {
  // A null folder becomes an empty text, and a path too long for the member is cut.
  std::snprintf(m_Folder, sizeof m_Folder, "%s", folder ? folder : "");
}

CVideoRecorderRecordArchive::~CVideoRecorderRecordArchive() {
  // m_TreeListBoxes holds a plain pointer to the list, so the entry has to go before the list
  // does. The window is destroyed while the list object is still whole, and only then is the
  // object released.
  if (m_pList) {
    m_TreeListBoxes.erase(std::remove(m_TreeListBoxes.begin(), m_TreeListBoxes.end(), m_pList.get()),
                          m_TreeListBoxes.end());
    m_pList->DestroyWindow();
  }
  m_pList.reset();
}

BOOL CVideoRecorderRecordArchive::OnInitDialog() {
  const BOOL result = CRemoteControlDialog<CJXPirv_BeautyDialog>::OnInitDialog();
  const std::pair<const char*, int> names[] = {
      {"IDC_TITLE_CAPTION", IDC_RECARC_CAPTION},     {"IDC_RECARC_FOLDER", IDC_RECARC_FOLDER},
      {"IDC_RECARC_SPACE", IDC_RECARC_SPACE},        {"IDC_RECARC_MORE_INFO", IDC_RECARC_MORE_INFO},
      {"IDC_RECARC_DELETE", IDC_RECARC_DELETE},      {"IDC_RECARC_SEARCH", IDC_RECARC_SEARCH},
      {"IDC_RECARC_MEDIA_PROGRAM", IDC_RECARC_MEDIA_PROGRAM}, {"IDOK", IDOK},
      {"IDCANCEL", IDCANCEL},
  };
  for (const auto& [name, id] : names) AddControlEntry(name, id, nullptr, nullptr);
  // The list is the skin's own control: the designer asks for it.
  CJX_BeautyDialog::AddListener(static_cast<CJX_BeautyDialogDesignerListener*>(this), 0);
  // Loading the skin calls OnCreateUnknownControlObject and OnCreateUnknownControl, so m_pList
  // exists only after it. Without a skin there is no list to fill.
  if (!LoadDialogSkin(kSkinFile, false, kSkinFolder, true)) return result;
  ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  ShowFolderAndSpace();
  FillRecordingList();
  ::PostMessage(m_hWnd, kUpdateButtonsMessage, 0, 0);
  // UpdateButtons looks after the details and delete buttons only, so OK is disabled here when the
  // folder holds no recordings.
  if (m_pList && m_pList->GetItemCount() == 0)
    for (int id : {IDC_RECARC_MORE_INFO, IDC_RECARC_DELETE, IDOK})
      if (HWND item = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(item, FALSE);
  return result;
}

void CVideoRecorderRecordArchive::OnCreateUnknownControlObject(CJX_Sender*, std::string name, RECT, bool,
                                                               CWnd** control) {
  // First of two steps: only the object is made, without a window. m_pList stays the owner, the
  // caller gets a plain pointer, and a second request for the same name is ignored.
  if (name != kListName || m_pList) return;
  m_pList = std::make_unique<CRecordArchiveJXTLC>();
  if (control) *control = m_pList.get();
}

void CVideoRecorderRecordArchive::OnCreateUnknownControl(CJX_Sender*, std::string name, std::string templateName,
                                                         RECT, bool, CWnd** control, int* id,
                                                         CJXControlTemplateCacheEntry* owner) {
  // Second step: it needs the object from the first and must not run again once the view exists.
  if (name != kListName || !m_pList || m_pList->GetView()) return;
  // Takes the first id from 0x7000 upwards that no control of the dialog uses yet, and reports it
  // back through id.
  int free = 0x7000;
  while (::GetDlgItem(m_hWnd, free)) ++free;
  RECT place{};
  if (HWND item = ::GetDlgItem(m_hWnd, IDC_RECARC_PLACE)) {
    ::GetWindowRect(item, &place);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  }
  // A result other than 0 means the list was not created; then it is neither registered nor
  // reported back.
  if (m_pList->CreateTreeList(m_hWnd, free, place) != 0 || !m_pList->GetView()) return;
  CJX_JXTLCView* view = m_pList->GetView();
  CJXTreeListViewTemplate settings;
  if (owner && ReadTreeListViewTemplate(owner, templateName.c_str(), &settings)) m_pList->ApplyViewSettings(&settings);
  // Set after the template's settings have been applied, so this mode is the one that remains.
  view->SetViewMode(2);
  if (HWND window = view->GetControlWindow())
    ::SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  // Order, widths and titles have to name the same four columns in the same sequence. The widths
  // become "0,300,200,120": the tree column gets no width and an empty title, and the resource
  // text supplies the other three titles.
  char order[32] = {}, widths[48] = {};
  std::snprintf(order, sizeof order, "%d,%d,%d,%d", RECARC_COLUMN_TREE, RECARC_COLUMN_FILE, RECARC_COLUMN_DATE,
                RECARC_COLUMN_CHANNEL);
  std::snprintf(widths, sizeof widths, "0,%d,%d,%d", kFileWidth, kDateWidth, kChannelWidth);
  const std::string titles =
      std::string("\"\",") +
      GetResStringOrDefault(static_cast<int>(kColumnNames), "\"File name\",\"Date of recording\",\"Channel\"");
  view->SetColumns(order, widths, titles.c_str());
  view->SetExpandButtonImages(false, nullptr);
  // A bar shows only while there is something to scroll: with every
  // recording and column in sight it would be a bare slab.
  if (CJXTreeListBaseV1_13* inner = view->GetControl())
    inner->SetExStyle(inner->GetExStyle() | JXTLXS_AUTOSCROLLBARS);
  m_pList->AddListener(static_cast<CJX_JXTLCBaseListboxListener*>(this), 0);
  if (id) *id = free;
  if (control) *control = m_pList.get();
  // From here on the dialog's own collection knows the list too; the destructor takes it out
  // again.
  m_TreeListBoxes.push_back(m_pList.get());
}

// The focused item comes first, the first selected one only when nothing has the focus. The
// buttons, OnOK, the details and DeleteRecording all go through here, so they agree on which
// recording is meant; null means none.
CRecordArchiveJXTLCItem* CVideoRecorderRecordArchive::FocusedItem() const {
  if (!m_pList || !m_pList->GetView()) return nullptr;
  CJX_JXTLCViewItem* item = m_pList->GetFocusItem();
  if (!item) item = m_pList->GetFirstSelectedItem();
  return dynamic_cast<CRecordArchiveJXTLCItem*>(item);
}

void CVideoRecorderRecordArchive::ShowFolderAndSpace() {
  const CString shown = AbbreviatePath(m_Folder, kFolderShownLength, false);
  ::SetDlgItemText(m_hWnd, IDC_RECARC_FOLDER, shown.GetString());
  ::SetDlgItemText(m_hWnd, IDC_RECARC_SPACE, RecordArchiveSpaceText(GetDiskFreeBytes(m_Folder)).c_str());
}

void CVideoRecorderRecordArchive::FillRecordingList() {
  if (!m_pList || !m_pList->GetView()) return;
  char pattern[MAX_PATH] = {};
  BuildPath(pattern, m_Folder, "*");
  // The room left is the array's size less the text already there and the closing zero, so the
  // pattern cannot run past the buffer.
  std::strncat(pattern, ".LRF", sizeof pattern - std::strlen(pattern) - 1);
  WIN32_FIND_DATA found{};
  HANDLE search = ::FindFirstFile(pattern, &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      char movie[MAX_PATH] = {};
      BuildPath(movie, m_Folder, found.cFileName);
      // The movie's creation time serves as the date until a recorded file is found. The first
      // .MPG or .JXV the movie names then replaces it, if its time can be read, because a movie
      // file can be created later than its recording.
      CTime recorded(static_cast<time_t>(JxUnixFromFileTime(found.ftCreationTime).tv_sec));
      std::string media;
      for (const std::string& path : RaMediaFilesOf(movie)) {
        const std::string extension = RaExtension(path);
        if (extension != ".MPG" && extension != ".JXV") continue;
        media = path;
        RaCreationTime(path, &recorded);
        break;
      }
      m_pList->GetView()->InsertItem(new CRecordArchiveJXTLCItem(movie, media, recorded), nullptr, nullptr);
    } while (::FindNextFile(search, &found));
    ::FindClose(search);
  }
  // The first item can be chosen only after sorting, so that the row selected is the one at the
  // top.
  m_pList->SortBy(RECARC_COLUMN_DATE, 0);
  if (CJX_JXTLCViewItem* first = m_pList->GetView()->GetFirstItem()) m_pList->SelectItemEx(first, true, false);
  UpdateButtons();
}

// The skin's bars hide while there is nothing to scroll, and show again
// once there is: each is handed its range again now that the list stands
// on the screen (a bar judges whether its parts show from their being in
// sight).
void CVideoRecorderRecordArchive::FitScrollBars() {
  CJX_JXTLCView* view = m_pList ? m_pList->GetView() : nullptr;
  CJXTreeListBaseV1_13* control = view ? view->GetControl() : nullptr;
  // Does nothing until the dialog is on screen; the posted message may be handled earlier than
  // that.
  if (!control || !::IsWindowVisible(m_hWnd)) return;
  // The list shows whole rows: a part of a row left over at the foot would
  // count as something to scroll.
  auto* tree = dynamic_cast<JXTreeListCtrl*>(control);
  RECT row{};
  HWND window = view->GetControlWindow();
  // The row height is the divisor below, so an empty list or a row without height must not get
  // that far.
  if (tree && window && view->GetFirstItem() && view->GetItemRect(view->GetFirstItem(), &row) &&
      row.bottom > row.top) {
    const RECT area = tree->GetListArea();
    // With a list area 205 high and rows of 20, 205 % 20 leaves 5, and the window becomes 5
    // shorter. Once the area holds whole rows the remainder is 0, so later calls leave the size
    // alone.
    const int over = static_cast<int>(area.bottom - area.top) % static_cast<int>(row.bottom - row.top);
    RECT place{};
    ::GetWindowRect(window, &place);
    if (over > 0)
      ::SetWindowPos(window, nullptr, 0, 0, place.right - place.left, place.bottom - place.top - over,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  for (int which = 0; which < 2; ++which)
    if (view->GetSkinnedScrollBar(which)) control->GetScrollBar(which);
}

void CVideoRecorderRecordArchive::UpdateButtons() {
  // Without a focused item both buttons are disabled. A movie that is open in the program cannot
  // be deleted, the same condition DeleteRecording tests again.
  CRecordArchiveJXTLCItem* item = FocusedItem();
  if (HWND info = ::GetDlgItem(m_hWnd, IDC_RECARC_MORE_INFO)) ::EnableWindow(info, item && item->HasDetails());
  if (HWND remove = ::GetDlgItem(m_hWnd, IDC_RECARC_DELETE)) ::EnableWindow(remove, item && !item->IsOpen());
}

// The list tells of a selection before its focus has moved: the buttons
// follow once it has.
void CVideoRecorderRecordArchive::OnSelectionChanged(CJX_Sender*, int) {
  if (m_hWnd) ::PostMessage(m_hWnd, kUpdateButtonsMessage, 0, 0);
}

void CVideoRecorderRecordArchive::OnItemSelectionChanged(CJX_Sender*, CJX_JXTLCViewItem*, bool, bool) {
  if (m_hWnd) ::PostMessage(m_hWnd, kUpdateButtonsMessage, 0, 0);
}

// The arrow keys move the list's focus.
void CVideoRecorderRecordArchive::OnKeyNotify(CJX_Sender*, const JXTLKeyRecord*) {
  if (m_hWnd) ::PostMessage(m_hWnd, kUpdateButtonsMessage, 0, 0);
}

LRESULT CVideoRecorderRecordArchive::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A single action of the user may post this message several times; both steps work from the
  // present state, so repeating them changes nothing.
  if (message == kUpdateButtonsMessage) {
    UpdateButtons();
    FitScrollBars();
    return 0;
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::WindowProc(message, wParam, lParam);
}

void CVideoRecorderRecordArchive::OnItemActivated(CJX_Sender*, CJX_JXTLCViewItem*, const POINT*) { OnOK(); }

std::vector<std::string> CVideoRecorderRecordArchive::RecordingFileSet(const std::string& folder,
                                                                       const std::string& moviePath) {
  // A movie may name clips the user added from anywhere, other recordings
  // among them: only the recording the recorder wrote goes with its movie.
  const fs::path root = RaResolved(folder);
  std::vector<std::string> set;
  if (RaInsideFolder(root, moviePath)) set.push_back(moviePath);
  // The recorder names its movie after the file it wrote; a movie named
  // otherwise counts a recorded file as its own only when it names no other.
  const std::string title = fs::path(moviePath).stem().string();
  std::vector<std::string> recorded;
  std::string recording;
  for (const std::string& path : RaMediaFilesOf(moviePath)) {
    const std::string extension = RaExtension(path);
    // Sound recordings (.MPA) count here, although FillRecordingList takes a date and details only
    // from .MPG and .JXV.
    if (extension != ".MPG" && extension != ".JXV" && extension != ".MPA") continue;
    if (!RaInsideFolder(root, path)) continue;
    recorded.push_back(path);
    // The first file with the movie's title wins, whatever the case of its letters: Show.LRF
    // naming Holiday.MPG and show.mpg gets show.mpg.
    if (recording.empty() && RaSameText(fs::path(path).stem().string(), title)) recording = path;
  }
  // A movie New.LRF that names only Show.MPG gets that file. If it names two recorded files and
  // neither is called New, no recording is chosen and both stay on the disk.
  if (recording.empty() && recorded.size() == 1) recording = recorded.front();
  if (!recording.empty()) {
    set.push_back(recording);
    // The sound project made beside the recorded file under its title.
    for (const char* side : {".HDP", ".H0"}) {
      const std::string path = fs::path(recording).replace_extension(side).string();
      std::error_code missing;
      if (fs::exists(path, missing)) set.push_back(path);
    }
  }
  // The count is fixed before the loop because the loop appends to the same vector: companions are
  // gathered for the movie, the recording and its sound project, but not for other companions. The
  // index stays valid when the vector grows, which an iterator would not.
  const size_t own = set.size();
  for (size_t i = 0; i < own; ++i) {
    CStringArray companions;
    CollectCompanionFiles(set[i].c_str(), companions);
    for (INT_PTR c = 0; c < companions.GetSize(); ++c) {
      const std::string path = companions[c].GetString();
      std::error_code missing;
      if (RaInsideFolder(root, path) && fs::exists(path, missing)) set.push_back(path);
    }
  }
  // unique removes only neighbours, so the set is sorted without regard to case first. A file
  // reached by two ways is then listed, and deleted, once.
  std::sort(set.begin(), set.end(), [](const std::string& a, const std::string& b) { return RaCompareNoCase(a, b) < 0; });
  set.erase(std::unique(set.begin(), set.end(), RaSameText), set.end());
  return set;
}

void CVideoRecorderRecordArchive::DeleteRecording() {
  CRecordArchiveJXTLCItem* item = FocusedItem();
  if (!item || item->IsOpen()) return;
  if (Req::AskTwoChoicesById(kDeleteQuestion, kYes, kNo) != 1) return;
  const std::string movie = item->MoviePath();
  // The whole set is put together before the first file is deleted. That matters because the names
  // of the recorded files are read from the movie, which is itself in the set.
  for (const std::string& path : RecordingFileSet(m_Folder, movie)) DeleteFileChecked(path.c_str(), FALSE);
  std::error_code ignored;
  // The movie file decides: while it is still there the item stays in the list and no further step
  // is taken.
  if (fs::exists(movie, ignored)) {
    TraceLog("%s: the recording %s could not be deleted\n", kFile, movie.c_str());
    return;
  }
  // The neighbour has to be found while the item is still in the list; the next one is preferred,
  // then the previous one. After the last recording is deleted there is none, and nothing is
  // selected.
  CJX_JXTLCViewItem* next = m_pList->GetNextItem(item);
  if (!next) next = m_pList->GetPrevItem(item);
  m_pList->DeleteItem(item);
  if (next) {
    m_pList->SelectAll(false);
    m_pList->SelectItemEx(next, true, false);
    if (m_pList->GetView() && m_pList->GetView()->GetControl())
      m_pList->GetView()->GetControl()->EnsureVisible(next->m_hItem);
  }
  ShowFolderAndSpace();
  UpdateButtons();
}

BOOL CVideoRecorderRecordArchive::PreTranslateMessage(MSG* msg) {
  // Enter on the list opens the recording as OK does.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && m_pList && m_pList->GetView()) {
    HWND list = m_pList->GetView()->GetControlWindow();
    // The key may go to a window inside the list, so children count as well. With the focus
    // anywhere else Enter takes the dialog's usual way.
    if (list && (msg->hwnd == list || ::IsChild(list, msg->hwnd))) {
      OnOK();
      return TRUE;
    }
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::PreTranslateMessage(msg);
}

void CVideoRecorderRecordArchive::OnOK() {
  CRecordArchiveJXTLCItem* item = FocusedItem();
  // The path is copied because the items do not outlive the dialog. With no item it is empty, and
  // OpenRecordingArchive then plays nothing.
  m_ChosenMovie = item ? item->MoviePath() : std::string();
  EndDialog(IDOK);
}

BOOL CVideoRecorderRecordArchive::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED || code == 0) {
    switch (LOWORD(wParam)) {
      case IDC_RECARC_MORE_INFO:
        if (CRecordArchiveJXTLCItem* item = FocusedItem()) ShowRecordingDetails(this, &item->Info());
        return TRUE;
      case IDC_RECARC_DELETE:
        DeleteRecording();
        return TRUE;
      case IDC_RECARC_SEARCH: {
        // Ending with IDCANCEL makes OpenRecordingArchive return without opening a movie.
        // EndDialog does not leave the function: DoModal returns only after this handler has, so
        // the archive object still exists while the recorder loads the file.
        EndDialog(IDCANCEL);
        LoadVideoFromFile(GetRecorderWindow());
        return TRUE;
      }
      case IDC_RECARC_MEDIA_PROGRAM:
        // The main window starts the outside media management program; the
        // archive stays open.
        if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
          ::PostMessage(main->GetSafeHwnd(), WM_COMMAND, kStartMediaManagementCommand, 0);
        return TRUE;
      default:
        break;
    }
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------- entries

void OpenRecordingArchive(CRecorder* recorder, const char* folder) {
  if (!recorder || !folder) return;
  CVideoRecorderRecordArchive archive(folder, recorder);
  if (archive.DoModal() != IDOK || archive.ChosenMovie().empty()) return;
  // The recorder may have closed while the archive ran.
  if (GetRecorderWindow() != recorder) return;
  // The recorder changes to the playback state only when the file could be opened; otherwise it
  // stays in the state it had.
  if (recorder->OpenFileForPlayback(archive.ChosenMovie().c_str(), 0)) recorder->SetRecorderState(RECSTATE_PLAYBACK);
}

void LoadVideoFromFile(CRecorder* recorder) {
  if (!recorder) return;
  // An open programme guide is closed before the recorder is asked for a file.
  if (CEPGDlg* guide = GetEPGDialog(); guide && guide->IsWindowOpen()) guide->CloseDialog();
  recorder->OpenMediaFile(nullptr, true, RECSTATE_PLAYBACK);
}
