/*
 * Runs the dialog in which the user edits the media pages' photo length, two switches and three
 * standard folders. OnInitDialog loads the skin and copies the folders from ProgramSettings into
 * member strings; Browse and ResetFolders change only these copies and have ShowFolders draw them
 * again. OnOK writes the folders back, and only when all three exist, so leaving by Cancel keeps
 * the stored folders as they were. The recorder window is looked up once in the constructor, and
 * without it the fields are not filled and OnOK does nothing.
 */
#include "tv/recorder/MediaCenterSettingsDlg.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "capture/common/CaptureSettingsServices.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "tv/recorder/VideoRecorder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kSkinFile = "vcr/CVideoRecorderSettingsDlgMC.ini";
constexpr UINT kNotAFolder = 1625;
constexpr UINT kChooseTitle = 7225;
// The special folders of pictures, music and videos.
constexpr int kPicturesFolder = 2, kMusicFolder = 3, kVideosFolder = 4;
// The browse buttons lie 105 above their texts.
constexpr int kBrowseToText = 105;

// An empty path is no folder. The error_code overload keeps is_directory from throwing, so a path
// that cannot be examined counts as no folder too.
bool McsIsFolder(const std::string& path) {
  std::error_code ignored;
  return !path.empty() && fs::is_directory(path, ignored);
}

// The buffer starts zeroed, so the result is an empty text if the call writes nothing into it, and
// McsIsFolder then refuses that text in OnOK.
std::string McsSpecialFolder(int type) {
  char folder[MAX_PATH] = {};
  GetSpecialWindowsFolder(folder, type | kSpecialFolderCreate);
  return folder;
}

void McsShowNotAFolder(const std::string& path) {
  char text[MAX_PATH + 128] = {};
  std::snprintf(text, sizeof text, GetResStringOrDefault(static_cast<int>(kNotAFolder), "Cannot create Directory \n%s !\n"),
                path.c_str());
  ShowMessage(text);
}

}  // namespace

CVideoRecorderSettingsMediaCenterDlg::CVideoRecorderSettingsMediaCenterDlg(CWnd* parent)
    : CRemoteControlDialog<CJXPirv_BeautyDialog>(IDD_MEDIA_CENTER_SETTINGS, parent),
      m_pRecorder(GetRecorderWindow()) {}

// Stops at the first character that is no digit, so "12 s" gives 12, and a null text gives 0. The
// limit is tested before each further digit: 99999 may still grow to 999999, but from 100000 on
// the rest is ignored, which keeps the int from overflowing.
int CVideoRecorderSettingsMediaCenterDlg::PhotoLengthOf(const char* text) {
  int value = 0;
  for (const char* c = text; c && std::isdigit(static_cast<unsigned char>(*c)) && value < 100000; ++c)
    value = value * 10 + (*c - '0');
  return value;
}

BOOL CVideoRecorderSettingsMediaCenterDlg::OnInitDialog() {
  const BOOL result = CRemoteControlDialog<CJXPirv_BeautyDialog>::OnInitDialog();
  const std::pair<const char*, int> names[] = {
      {"IDC_STATIC_TITLE_CAPTION", IDC_MCSET_CAPTION}, {"IDC_MCSET_PHOTO_LENGTH", IDC_MCSET_PHOTO_LENGTH},
      {"IDC_MCSET_SHUFFLE", IDC_MCSET_SHUFFLE},        {"IDC_MCSET_SMART_PREVIEW", IDC_MCSET_SMART_PREVIEW},
      {"IDC_MCSET_BROWSE_PHOTO", IDC_MCSET_BROWSE_PHOTO}, {"IDC_MCSET_BROWSE_MUSIC", IDC_MCSET_BROWSE_MUSIC},
      {"IDC_MCSET_BROWSE_VIDEO", IDC_MCSET_BROWSE_VIDEO}, {"IDC_MCSET_RESET", IDC_MCSET_RESET},
      {"IDC_MCSET_OK", IDC_MCSET_OK},                  {"IDCANCEL", IDCANCEL},
  };
  for (const auto& [name, id] : names) AddControlEntry(name, id, nullptr, nullptr);
  if (LoadDialogSkin(kSkinFile, false, kSkinFolder, true))
    ApplyControlFont("IDC_STATIC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  if (!m_pRecorder) return result;
  ::SetDlgItemInt(m_hWnd, IDC_MCSET_PHOTO_LENGTH, static_cast<UINT>(ProgramSettings.VidRecDefaultFotoLen), FALSE);
  ::CheckDlgButton(m_hWnd, IDC_MCSET_SHUFFLE, ProgramSettings.VidRecMusicSuffle ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, IDC_MCSET_SMART_PREVIEW,
                   ProgramSettings.VidRecVideosUseSmartPreview ? BST_CHECKED : BST_UNCHECKED);
  m_PhotoFolder = ProgramSettings.VidRecMCDefaultFotosPath;
  m_MusicFolder = ProgramSettings.VidRecMCDefaultMusicPath;
  m_VideoFolder = ProgramSettings.VidRecMCDefaultVideoPath;
  ShowFolders();
  return result;
}

// Returns a reference to the member itself, so Browse can assign through it. Any id other than the
// photo or music text means the video folder.
std::string& CVideoRecorderSettingsMediaCenterDlg::FolderOfText(int textId) {
  return textId == IDC_MCSET_PHOTO_FOLDER ? m_PhotoFolder
                                          : (textId == IDC_MCSET_MUSIC_FOLDER ? m_MusicFolder : m_VideoFolder);
}

void CVideoRecorderSettingsMediaCenterDlg::ShowFolders() {
  for (int id : {IDC_MCSET_PHOTO_FOLDER, IDC_MCSET_MUSIC_FOLDER, IDC_MCSET_VIDEO_FOLDER}) {
    HWND text = ::GetDlgItem(m_hWnd, id);
    if (!text) continue;
    // Shortened to the text's width.
    CString shown(FolderOfText(id).c_str());
    // Only the local copy is shortened; the member keeps the full path, which OnOK checks and
    // stores.
    FitPathToWindow(text, shown, 0);
    ::SetWindowText(text, shown.GetString());
  }
}

void CVideoRecorderSettingsMediaCenterDlg::Browse(int buttonId) {
  // The ids of buttons and texts run in parallel: the music button 7228 less 105 is 7123, the
  // music folder's text. Renumbering one group without the other would change the wrong folder.
  std::string& folder = FolderOfText(buttonId - kBrowseToText);
  char chosen[MAX_PATH] = {};
  std::snprintf(chosen, sizeof chosen, "%s", folder.c_str());
  if (!capturesettings::ChooseFolder(this, GetResStringOrDefault(static_cast<int>(kChooseTitle), "Select standard path"),
                                     chosen))
    return;
  // The choice is checked before it is taken over, so after a refusal the earlier folder stays
  // both in the member and on screen.
  if (!McsIsFolder(chosen)) {
    McsShowNotAFolder(chosen);
    return;
  }
  folder = chosen;
  ShowFolders();
}

// Replaces all three folders at once, but only in the dialog: ProgramSettings keeps its paths
// until OnOK.
void CVideoRecorderSettingsMediaCenterDlg::ResetFolders() {
  m_PhotoFolder = McsSpecialFolder(kPicturesFolder);
  m_MusicFolder = McsSpecialFolder(kMusicFolder);
  m_VideoFolder = McsSpecialFolder(kVideosFolder);
  ShowFolders();
}

void CVideoRecorderSettingsMediaCenterDlg::OnOK() {
  if (!m_pRecorder) return;
  char length[32] = {};
  ::GetDlgItemText(m_hWnd, IDC_MCSET_PHOTO_LENGTH, length, sizeof length);
  ProgramSettings.VidRecDefaultFotoLen = PhotoLengthOf(length);
  ProgramSettings.VidRecMusicSuffle = ::IsDlgButtonChecked(m_hWnd, IDC_MCSET_SHUFFLE) == BST_CHECKED ? 1 : 0;
  ProgramSettings.VidRecVideosUseSmartPreview =
      ::IsDlgButtonChecked(m_hWnd, IDC_MCSET_SMART_PREVIEW) == BST_CHECKED ? 1 : 0;
  const std::string* failing = nullptr;
  // The loop does not stop at the first hit, so the last bad folder is the one reported. With both
  // the music and the photo folder missing, the message names the photo folder; the dialog stays
  // open for a correction.
  for (const std::string* folder : {&m_MusicFolder, &m_VideoFolder, &m_PhotoFolder})
    if (!McsIsFolder(*folder)) failing = folder;
  if (failing) {
    McsShowNotAFolder(*failing);
    return;
  }
  // The settings are fixed char arrays: snprintf with the array's own size cuts a longer path and
  // still ends it with a zero.
  std::snprintf(ProgramSettings.VidRecMCDefaultFotosPath, sizeof ProgramSettings.VidRecMCDefaultFotosPath, "%s",
                m_PhotoFolder.c_str());
  std::snprintf(ProgramSettings.VidRecMCDefaultMusicPath, sizeof ProgramSettings.VidRecMCDefaultMusicPath, "%s",
                m_MusicFolder.c_str());
  std::snprintf(ProgramSettings.VidRecMCDefaultVideoPath, sizeof ProgramSettings.VidRecMCDefaultVideoPath, "%s",
                m_VideoFolder.c_str());
  EndDialog(IDOK);
}

BOOL CVideoRecorderSettingsMediaCenterDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDC_MCSET_BROWSE_PHOTO:
      case IDC_MCSET_BROWSE_MUSIC:
      case IDC_MCSET_BROWSE_VIDEO:
        Browse(LOWORD(wParam));
        return TRUE;
      case IDC_MCSET_RESET:
        ResetFolders();
        return TRUE;
      case IDC_MCSET_OK:
        OnOK();
        return TRUE;
      default:
        break;
    }
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::OnCommand(wParam, lParam);
}
