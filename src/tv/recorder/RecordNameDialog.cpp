/*
 * Gives a finished recording its movie name, or removes it. OnInitDialog derives a proposal from
 * the recorder's current file, and the three ways out end the dialog with different results: IDOK,
 * IDCANCEL or IDC_RECORD_NAME_DELETE. Naming goes through the recorder's NameRecordingMovie, while
 * deletion closes the recorder's project and removes the files here. SetRecorder has to come
 * before the dialog opens, because OnInitDialog cancels a skinned dialog that has no recorder.
 */
#include "tv/recorder/RecordNameDialog.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/files/FileHandles.h"
#include "core/files/NameRules.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/records/ShellServices.h"
#include "model/services/NewMovies.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "tv/recorder/RecordArchive.h"
#include "tv/recorder/RecorderPreviewMonitor.h"
#include "tv/recorder/VideoRecorder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kSkinFile = "vcr/CVideoRecorderRecordName.ini";
constexpr UINT kEnterName = 4233;
constexpr UINT kOverwriteQuestion = 1642;
constexpr UINT kOk = 2719;
constexpr UINT kCancel = 1583;
constexpr UINT kDeleteQuestion = 4942;
constexpr UINT kYes = 1638;
constexpr UINT kNo = 1940;
constexpr int kNameLimit = 256;
// The mode of the empty movie made when none is left.
constexpr uint32_t kNewMovieMode = 4;

}  // namespace

CVideoRecorderRecordName::CVideoRecorderRecordName(CWnd* parent)
    : CRemoteControlDialog<CJXPirv_BeautyDialog>(IDD_RECORD_NAME, parent) {}

// Cuts the typed text to 256 characters, then strips trailing spaces and dots and leading spaces,
// so " News. " becomes "News.LRF". Text made only of spaces and dots gives an empty result, which
// OnOK answers with a request for a name.
std::string CVideoRecorderRecordName::MovieNameOf(const std::string& typed) {
  char name[kNameLimit + 1] = {};
  std::snprintf(name, sizeof name, "%s", typed.c_str());
  // Without separators the name stays in the recording's folder.
  RemoveInvalidFileNameChars(name);
  std::string cleaned = name;
  while (!cleaned.empty() && (cleaned.back() == ' ' || cleaned.back() == '.')) cleaned.pop_back();
  while (!cleaned.empty() && cleaned.front() == ' ') cleaned.erase(cleaned.begin());
  if (cleaned.empty() || cleaned == "." || cleaned == "..") return {};
  return cleaned + ".LRF";
}

BOOL CVideoRecorderRecordName::OnInitDialog() {
  const BOOL result = CRemoteControlDialog<CJXPirv_BeautyDialog>::OnInitDialog();
  AddControlEntry("IDC_VIDREC_RECORD_NAME", IDC_RECORD_NAME_EDIT, &m_Edit, nullptr);
  for (const auto& [name, id] : {std::pair<const char*, int>{"IDC_TITLE_CAPTION", IDC_RECORD_NAME_CAPTION},
                                 {"IDOK", IDOK},
                                 {"IDC_VIDREC_DELETE", IDC_RECORD_NAME_DELETE},
                                 {"IDCANCEL", IDCANCEL}})
    AddControlEntry(name, id, nullptr, nullptr);
  // Without the skin the proposed name stays empty, and OnCancel then renames nothing.
  if (!LoadDialogSkin(kSkinFile, false, kSkinFolder, true)) return result;
  ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  // The skinned frame and the border leave the name box's inside one line
  // of its font high: the box grows so that the underscores and the tails of
  // "g" and "y" are not cut.
  if (m_Edit.GetSafeHwnd()) FitEditLineToBox(m_Edit.GetSafeHwnd(), true);
  if (!m_pRecorder) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  // The stem drops folder and extension: a current file "show.mpg" proposes "_show". The member
  // keeps this text for OnCancel, whatever is typed into the box later.
  m_ProposedName = "_" + fs::path(m_pRecorder->CurrentRecordFile()).stem().string();
  ::SetDlgItemText(m_hWnd, IDC_RECORD_NAME_EDIT, m_ProposedName.c_str());
  return result;
}

void CVideoRecorderRecordName::OnOK() {
  if (!m_pRecorder) return;
  char typed[kNameLimit + 1] = {};
  ::GetDlgItemText(m_hWnd, IDC_RECORD_NAME_EDIT, typed, sizeof typed);
  const std::string name = MovieNameOf(typed);
  if (name.empty()) {
    ShowMessageById(kEnterName, MB_OK);
    return;
  }
  const fs::path path = fs::path(m_pRecorder->CurrentRecordFile()).parent_path() / name;
  // The overload with an error code does not throw; a path that can't be examined counts as not
  // existing, and the naming goes on.
  std::error_code ignored;
  if (fs::exists(path, ignored)) {
    char question[1024] = {};
    const char* format =
        GetResStringOrDefault(static_cast<int>(kOverwriteQuestion), "The file \n'%s' \nalready exists! Overwrite?");
    std::snprintf(question, sizeof question, format, path.string().c_str());
    // Only the first button returns 1. Any other answer leaves the dialog open with the typed name
    // still in the box.
    if (Req::AskTwoChoices(question, kOk, kCancel) != 1) return;
  }
  // The recorder saves the movie once the dialog has ended.
  if (!m_pRecorder->NameRecordingMovie(name.c_str())) return;
  EndDialog(IDOK);
}

void CVideoRecorderRecordName::OnCancel() {
  // The recording stays, under the proposed name.
  if (m_pRecorder && !m_ProposedName.empty()) m_pRecorder->NameRecordingMovie(m_ProposedName.c_str());
  EndDialog(IDCANCEL);
}

void CVideoRecorderRecordName::DeleteRecording() {
  if (!m_pRecorder) return;
  if (Req::AskTwoChoicesById(kDeleteQuestion, kYes, kNo) != 1) return;
  std::vector<std::string> files;
  if (ProjektInfo* project = m_pRecorder->RecordingProject()) {
    // The order matters: the movie is saved and its file set gathered while the project is still
    // open, since the path comes from the project. The project is closed before the files are
    // deleted, and its pointer is not used after that. Without a project the list stays empty and
    // no file is deleted.
    m_pRecorder->SaveRecordingMovie(nullptr);
    const std::string movie = (fs::path(project->pi_DirName) / project->pi_FileName).string();
    files = CVideoRecorderRecordArchive::RecordingFileSet(fs::path(movie).parent_path().string(), movie);
    m_pRecorder->CloseRecordingProject();
  }
  for (const std::string& file : files) DeleteFileChecked(file.c_str(), FALSE);
  // The program always has a movie to work on.
  if (!shell::GetActiveProjekt()) CreateNewProjekt(nullptr, kNewMovieMode);
  EndDialog(IDC_RECORD_NAME_DELETE);
}

LRESULT CVideoRecorderRecordName::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The recorder pointer is still used while the window is being destroyed, so the recorder has to
  // outlive the dialog's window.
  if (message == WM_DESTROY && m_pRecorder) {
    // The picture under the dialog is painted anew.
    if (CRecorderPreviewMonitor* monitor = m_pRecorder->PreviewMonitor(); monitor && monitor->m_hWnd)
      ::InvalidateRect(monitor->m_hWnd, nullptr, TRUE);
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::WindowProc(message, wParam, lParam);
}

BOOL CVideoRecorderRecordName::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The delete button is handled here and not passed on, because DeleteRecording ends the dialog
  // itself, or leaves it open when the question is declined.
  if (LOWORD(wParam) == IDC_RECORD_NAME_DELETE && HIWORD(wParam) == BN_CLICKED) {
    DeleteRecording();
    return TRUE;
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::OnCommand(wParam, lParam);
}
