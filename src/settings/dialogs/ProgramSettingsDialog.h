// The program settings dialog ("Settings"): the pages Play, Directory and
// Options over the settings record that the settings store reads at start-up
// and writes back at exit; a few values take effect at once.
#pragma once

#include "settings/dialogs/KorvaPropertyDialog.h"
#include "monitor/videomode/CJxVideoModeSettings.h"

#include <cstdint>
#include <string>

struct ProjektInfo;
struct ProgramSettingsRecord;

// Selector high words: the page shown first.
constexpr uint32_t kSettingsPagePlay = 0x0000;
constexpr uint32_t kSettingsPageDirectory = 0x0100;
constexpr uint32_t kSettingsPageOptions = 0x0200;
// With the low 16 bits a page template or a control id.
constexpr uint32_t kSettingsPageByKey = 0xFF00;

class CNewSystemPropertyDialog : public CKorvaPropertyDialog {
  DECLARE_DYNAMIC(CNewSystemPropertyDialog)
  DECLARE_MESSAGE_MAP()

 public:
  static constexpr UINT IDD = 2447;
  static constexpr UINT kPlayPage = 2448, kDirectoryPage = 2454, kOptionsPage = 2450;

  CNewSystemPropertyDialog(const PropertyDialogDescription& description, ProgramSettingsRecord* settings,
                           ProjektInfo* movie, CWnd* parent);

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  void OnDriverClicked();
  void OnBufferDown();
  void OnBufferUp();
  void OnAutoScrollClicked();
  void OnReactivateDialogs();
  void OnForce1024Clicked();
  void OnBackgroundUpdateClicked();
  void OnBrowseProjects() { BrowseFolderField(1542, 2346); }
  void OnBrowseExports() { BrowseFolderField(1542, 2431); }
  void OnBrowseImport() { BrowseFolderField(1542, 2379); }
  void OnBrowseRecord() { BrowseFolderField(1541, 2383); }
  void OnBrowseTv() { BrowseFolderField(4860, 4859); }
  void OnBrowseTemp() { BrowseFolderField(3630, 2422); }
  void OnBrowseAudioEditor() { BrowseFileField(255, 2409, 256); }
  void OnBrowsePictureEditor() { BrowseFileField(255, 2411, 256); }
  void OnUpdateAlternativeAvi(CCmdUI* ui);
  void OnVcrModeChanged();
  void OnDeinterlaceChanged();
  void OnVideoStandardClicked();
  void OnRunOnlineServices();

  ProgramSettingsRecord* m_settings;
  ProjektInfo* m_movie;
  int m_restartMessages = 0;  // the restart hints shown (hardware rendering)
  // The output mode of the VCR output as chosen on the Play page; taken
  // after OK when it differs from the active one.
  CJxVideoModeSettings m_vcrMode;

 private:
  void FillAudioDevices(bool directSound);
  void ExchangeAudio(CDataExchange* pDX);
  void ExchangeVideo(CDataExchange* pDX);
  void ExchangeVcrMode(CDataExchange* pDX);
  void FillDeinterlaceModes();
  void EnableFieldOrder();
  void ExchangeFolders(CDataExchange* pDX);
  void ExchangeOptions(CDataExchange* pDX);

  bool m_loaded = false;
  int32_t m_cacheAtLoad = 0;
  bool m_hardwareAtLoad = true;
  int32_t m_flags3AtLoad = 0;
  // What "TV recordings:" showed for an empty setting: the folder the
  // recorder records into. Left as shown, the setting stays empty.
  std::string m_tvFolderShown;
};

// The description of the dialog with the first page chosen by the
// selector's high 16 bits (the low ones name a page or control for 0xFF00).
PropertyDialogDescription MakeProgramSettingsDescription(uint32_t selector);
// Stops playback, runs the dialog on the settings record; true after OK.
bool ShowProgramSettings(ProjektInfo* movie, uint32_t selector);
// Asks (when `ask`) with "Configure" and "Abort", then opens the settings at
// the control; false on "Abort" or Cancel.
bool AskConfigureExternalProgram(bool ask, int textId, int controlId);
bool ConfigureExternalWaveEditor(bool ask);
bool ConfigureExternalPaintProgram(bool ask);
// "Software\<company>\<product>\Capture": the capture settings of all devices.
std::string CaptureRegistryKey();
// The online services' configuration in the album engine's browser window
// (700 x 800) over the parent; E_FAIL without the engine.
HRESULT ConfigureOnlineServices(CWnd* parent);
