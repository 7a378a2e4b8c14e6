// The frames of the TV & Media Center's controls: the controls container at
// the bottom of the window holds the bar of the current page (and the
// information bar); the full-screen controls are the strip with the logo,
// the page's title and the window buttons shown along the top of the screen
// in full screen; the start page offers the pages.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

class CRecorder;
class CVideoRecorderBottomBar;

constexpr UINT IDD_VCR_CONTROLS_CONTAINER = 6608;
constexpr int IDC_CONTAINER_BAR_AREA = 6608;
constexpr int IDC_CONTAINER_INFO_AREA = 6607;
constexpr UINT IDD_VCR_CONTROLS_FULLSCREEN = 6972;
constexpr int IDC_FULLSCREEN_LEAVE = 6959;
constexpr int IDC_RECORDER_LOGO = 6960;
constexpr int IDC_RECORDER_TITLE = 5831;
constexpr int IDC_RECORDER_HELP = 7221;
constexpr UINT IDD_VCR_MEDIA_CENTER_START = 6970;
constexpr UINT IDD_VCR_EXPLORER_START = 6971;
// The explorer start page's templates of the Photos, Audio and Videos pages.
constexpr UINT IDD_EXPLORER_START_PHOTOS = 7043;
constexpr UINT IDD_EXPLORER_START_AUDIO = 7044;
constexpr UINT IDD_EXPLORER_START_VIDEOS = 7226;
// Their buttons: views of the media database and the pages' folders.
constexpr int IDC_EXPLORER_START_PHOTO_YEARS = 7032;
constexpr int IDC_EXPLORER_START_PHOTO_CATEGORIES = 7033;
constexpr int IDC_EXPLORER_START_PHOTO_FOLDER = 7034;
constexpr int IDC_EXPLORER_START_PHOTO_FOLDERS = 7035;
constexpr int IDC_EXPLORER_START_ALBUMS = 7036;
constexpr int IDC_EXPLORER_START_GENRES = 7037;
constexpr int IDC_EXPLORER_START_MUSIC_CATEGORIES = 7038;
constexpr int IDC_EXPLORER_START_ARTISTS = 7039;
constexpr int IDC_EXPLORER_START_MUSIC_FOLDER = 7040;
constexpr int IDC_EXPLORER_START_MUSIC_FOLDERS = 7041;
constexpr int IDC_EXPLORER_START_VIDEO_YEARS = 7217;
constexpr int IDC_EXPLORER_START_VIDEO_CATEGORIES = 7218;
constexpr int IDC_EXPLORER_START_VIDEO_FOLDERS = 7219;
constexpr int IDC_EXPLORER_START_VIDEO_FOLDER = 7220;
constexpr UINT IDD_VIDEO_RECORDER_WORKER = 5402;
// The start page's buttons.
constexpr int IDC_START_TV = 6950;
constexpr int IDC_START_RECORDER = 6951;
constexpr int IDC_START_VIDEO = 6952;
constexpr int IDC_START_PHOTO = 6953;
constexpr int IDC_START_AUDIO = 6954;
constexpr int IDC_START_EXIT = 6955;
constexpr int IDC_START_BACK = 6949;
// The start pages' top row: the maker's name and the page's title.
constexpr int IDC_START_MAKER = 6956;
constexpr int IDC_START_TITLE = 6958;

class CVCRControlsContainer : public CJXPirv_BeautyDialog {
 public:
  CVCRControlsContainer();
  ~CVCRControlsContainer() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual bool LoadSkin();

  // The bar of a page (6611 to 6616) takes the place of the one before.
  void SwitchBar(int pageId);
  int CurrentPage() const { return m_nCurrentPageId; }
  CJXPirv_BeautyDialog* Bar() const { return m_pBar.get(); }
  void ApplyRegion();
  // The bar fills the bar area again.
  void PlaceBar();

 private:
  void DestroyBar();

  int m_nCurrentPageId = 0;
  std::unique_ptr<CJXPirv_BeautyDialog> m_pBar;
  HRGN m_hRegion = nullptr;
};

class CVCRControlsFullscreen : public CJXPirv_BeautyDialog {
 public:
  CVCRControlsFullscreen();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual bool LoadSkin();
  virtual int GetDefaultControlId() { return 0; }

  void ShowStrip(int showCommand);
  void SetTitle(const std::string& text);

 private:
  CRecorder* m_pRecorder = nullptr;
};

class CVCRMediaCenterStartDialog : public CJXPirv_BeautyDialog {
 public:
  CVCRMediaCenterStartDialog();
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The start page of the Photos, Videos and Audio pages: its buttons open the
// recorder's explorer on a view of the media database or on the page's last
// folder; Back goes to the media centre's start page.
class CVCRExplorerStartDialog : public CJXPirv_BeautyDialog {
 public:
  explicit CVCRExplorerStartDialog(UINT templateId);
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  UINT TemplateId() const { return m_TemplateId; }
  // Folders on the Photos and Videos pages, Music folder on the Audio page.
  int GetDefaultControlId() const;
  // The location a button opens ("db::\n<kind>\n<view>" or a folder);
  // empty for any other control.
  static std::string LocationOf(int id);
  // A button of the page pressed: its location shown, or Back.
  void OnButton(int id);
  void OnBack();

 private:
  UINT m_TemplateId;
};

// The busy window shown while the recorder's device and first page start.
class CVideoRecorderWorkerWindow : public CJXPirv_BeautyDialog {
 public:
  explicit CVideoRecorderWorkerWindow(CWnd* parent);
  ~CVideoRecorderWorkerWindow() override;
  BOOL OnInitDialog() override;
};

// The region of a picture's pixels that are not magenta (0xFF00FF); null
// when every pixel is.
HRGN RegionOfPicture(int width, int height, const std::function<COLORREF(int x, int y)>& pixel);
