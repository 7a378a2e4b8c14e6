// "Settings:" of the TV & Media Center's media pages: how long a photo stays
// on screen, music in random order, smart preview for videos, and the
// standard folders of photos, music and videos.
#pragma once

#include <string>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/layout/CRemoteControlDialog.h"

class CRecorder;

constexpr UINT IDD_MEDIA_CENTER_SETTINGS = 7086;
constexpr int IDC_MCSET_PHOTO_LENGTH = 7087;
constexpr int IDC_MCSET_SHUFFLE = 7066;
constexpr int IDC_MCSET_SMART_PREVIEW = 7074;
constexpr int IDC_MCSET_PHOTO_FOLDER = 7122;
constexpr int IDC_MCSET_MUSIC_FOLDER = 7123;
constexpr int IDC_MCSET_VIDEO_FOLDER = 7124;
constexpr int IDC_MCSET_BROWSE_PHOTO = 7227;
constexpr int IDC_MCSET_BROWSE_MUSIC = 7228;
constexpr int IDC_MCSET_BROWSE_VIDEO = 7229;
constexpr int IDC_MCSET_RESET = 7116;
constexpr int IDC_MCSET_OK = 4214;
constexpr int IDC_MCSET_CAPTION = 5831;

class CVideoRecorderSettingsMediaCenterDlg : public CRemoteControlDialog<CJXPirv_BeautyDialog> {
 public:
  explicit CVideoRecorderSettingsMediaCenterDlg(CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  // The seconds a photo stays: the leading decimal digits of the text, 0
  // without any.
  static int PhotoLengthOf(const char* text);

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowFolders();
  void Browse(int buttonId);
  void ResetFolders();
  std::string& FolderOfText(int textId);

  CRecorder* m_pRecorder;
  std::string m_VideoFolder, m_MusicFolder, m_PhotoFolder;
};
