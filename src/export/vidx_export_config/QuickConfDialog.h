// The quick export dialog: the one window in which the user sets up an
// export before it runs. For one export module it shows the module's
// presets, the picture size, frame rate, aspect ratio, interlace mode and
// media as lists of what the module accepts (with free values where the
// module allows them), the module's own settings dialog, the bit rate with
// the estimated size and a target-size calculator, the target file with
// its flags and what happens with the result (play-out). Every change goes
// to the module at once and the dialog reads everything back, so the lists
// always show what the module takes in its current state; the dialog's own
// choices go back through the record on OK.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/vidx_export_config/ExportPresets.h"
#include "export/vidx_export_config/ExportValueLists.h"
#include "export/vidx_export_config/QuickConfData.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/controls/edit/CJX_Edit.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/fader/CJX_FaderListener.h"
#include "gui/controls/static/CJX_Static.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

class CExportQuickConfDlg : public CJXPirv_BeautyDialog, public CJX_FaderListener {
  DECLARE_DYNAMIC(CExportQuickConfDlg)
 public:
  static constexpr UINT IDD = 5544;
  // The sister template, with the preset skin.
  static constexpr UINT kPresetTemplate = 5403;

  // Controls.
  static constexpr int kPresets = 5713, kDeletePreset = 5539, kSavePreset = 5541;
  static constexpr int kResolution = 1007, kResolutionButton = 3868;
  static constexpr int kFrameRate = 1006, kFrameRateButton = 3869;
  static constexpr int kAspectRatio = 1014, kAspectRatioButton = 3870;
  static constexpr int kInterlace = 1003, kMedia = 3858, kAdvanced = 1004;
  static constexpr int kDescription = 1009, kFileName = 1000, kBrowseFile = 1001;
  static constexpr int kOverwrite = 1002, kRange = 1010, kShutDown = 1011;
  static constexpr int kPlayOut = 5337, kAntiFlicker = 34520;
  static constexpr int kBitrateFader = 6405, kBitrateLabel = 5533, kBitrateEdit = 6403, kTargetSize = 6404;
  static constexpr int kFaderLabels[3] = {194, 197, 225};
  static constexpr int kDestination = 6402, kBrowseDestination = 6401, kDestinationLabel = 219;
  static constexpr int kMoveToExportFolder = 6788, kReset = 387, kHelp = 5543;

  // Capability bits (the module fixes that setting) and "everything fixed".
  static constexpr DWORD kCapabilityUnknown = 0x3F00000;

  // Bit-rate modes.
  enum BitrateMode { kNoBitrate = 0, kBitrateMode = 1, kQualityMode = 2 };

  explicit CExportQuickConfDlg(CWnd* parent = nullptr, UINT templateId = IDD);
  ~CExportQuickConfDlg() override;

  // 0 OK, 1 cancelled, E_FAIL when the dialog could not run (no module, or
  // one without IJXExportSettings or IJXStatus).
  virtual HRESULT RunQuickConfig(SExportQuickConfData* record);
  // The two halves of a run around the modal loop (a modeless dialog, for
  // pictures of it): takes the record and the module, false when the dialog
  // cannot run; lets go of them.
  bool Prepare(SExportQuickConfData* record);
  void Finish();
  virtual void AttachModule(IJXVideoExport* module);
  virtual void DetachModule();
  virtual void OnModuleReady() {}
  virtual void OnStoreResults() {}
  virtual void UpdateAll(bool full);
  virtual void UpdateSettingsButtons();
  virtual void FillResolutionList(bool full);
  virtual void FillFrameRateList(bool full);
  virtual void FillMediaList(bool full);
  virtual void FillInterlaceList(bool full);
  virtual void FillAspectRatioList(bool full);
  virtual void UpdateFileName(bool full);
  virtual void FillPlayOutList(bool full);
  virtual void UpdateBitrateControls();
  virtual void FillPresetList(bool full);
  virtual void UpdateFormatDescription(bool full);
  virtual bool IsHdPlayOutSupported();
  virtual bool SetPlayOutKind(DWORD kind);
  virtual int FindMatchingPreset();
  virtual void ClearPresetSelection() { SelectPreset(-1); }
  virtual void SelectPreset(int item);
  virtual void SetTitleForModuleKind(LONG kind);
  virtual void SetFixedComboText(int id, bool enable, const char* text);
  virtual bool SelectComboItemByData(int id, DWORD_PTR data);
  virtual void AddAndSelectComboItem(int id, const char* text, DWORD_PTR data);
  virtual void BuildDefaultFileName(std::string* fileName, bool prefer);
  virtual bool CheckTargetPath();
  virtual bool CheckBeforeClose() { return true; }
  virtual bool CheckDiskSpace(const char* fileName);
  virtual bool CheckSmartRender();
  virtual HRESULT ReadBitrateInfo();
  virtual void ApplyBitrate();
  virtual void UpdateSizeEstimate();
  virtual double GetExportDuration();
  virtual int GetSizeUnit() const { return 1000; }
  virtual CWnd* GetControl(int id) { return GetKnownControl(id); }
  // The child with the id; null when there is none or the skin marks it
  // "unknown".
  virtual CWnd* GetKnownControl(int id);
  virtual double GetSizeOverhead() const { return m_ModuleKind == 32 ? 1.18 : 1.1; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnFaderValueChanged(CJX_Sender* sender, int value, int horizontal) override;

  // The bit-rate state, for callers that look.
  int GetBitrateModeValue() const { return m_BitrateMode; }
  int64_t GetEstimatedSize() const { return m_EstimatedSize; }
  int GetFaderValue() const { return m_FaderValue; }
  DWORD GetCapabilities() const { return m_Capabilities; }
  CExportPresets& Presets() { return m_Presets; }
  const std::string& FileName() const { return m_FileName; }

  // The steps the user's actions start (the message map's handlers).
  void OnReset();
  void OnAdvanced();
  void OnResolutionButton();
  void OnFrameRateButton();
  void OnAspectRatioButton();
  void OnBrowseFile();
  void OnMoveToExportFolder();
  void OnResolutionSelected();
  void OnFrameRateSelected();
  void OnAspectRatioSelected();
  void OnInterlaceSelected();
  void OnMediaSelected();
  void OnPlayOutSelected();
  void OnPresetSelected();
  void OnSavePreset();
  void OnDeletePreset();
  void OnHelp();
  void OnBrowseDestination();
  void OnTargetSize();
  void OnRangeClicked();
  void OnBitrateEdited();
  void OnDestinationEdited();

 protected:
  // Members from and into the controls.
  void TakeControls();
  void ShowControls();
  HRESULT DoSettings(DWORD code, ExportSettingsRecord* record);
  bool ReadSetting(DWORD kind, ExportSettingsRecord* record);
  CComboBox* Combo(int id);
  std::string DefaultExtension() const { return m_DefaultExtension; }
  std::string ExportFolder() const;
  void EnableControl(int id, bool enable);
  void SetControlText(int id, const char* text);
  void SetFormatValue(DWORD kind, DWORD code, const ExportSettingsRecord& value);
  LRESULT OnKickIdle(WPARAM, LPARAM);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  UINT m_TemplateId;
  std::string m_FileName;
  BOOL m_Range = FALSE, m_Overwrite = FALSE, m_ShutDown = FALSE, m_AntiFlicker = FALSE;
  std::string m_Destination;
  CJX_DataSortedComboBox m_ResolutionCombo, m_FrameRateCombo, m_AspectCombo, m_PlayOutCombo;
  CJX_ComboBox m_PresetCombo, m_InterlaceCombo, m_MediaCombo;
  CJX_Fader m_Fader;
  CJX_Edit m_BitrateEdit, m_DestinationEdit;
  CJX_UniButton m_TargetSizeButton, m_BrowseDestinationButton, m_MoveButton, m_AntiFlickerBox;
  CJX_Static m_BitrateLabel, m_DestinationLabel, m_FaderLabelMin, m_FaderLabelMid, m_FaderLabelMax;
  StandardResolutionList m_Sizes;
  SExportQuickConfData* m_Record = nullptr;
  DWORD m_Capabilities = kCapabilityUnknown;
  DWORD m_SwitchableFlags = 0, m_FlagState = 0;
  IJXVideoExport* m_Module = nullptr;
  IJXExportSettings* m_Settings = nullptr;
  IJXStatus* m_Status = nullptr;
  IJXBitrateInfoAndControl* m_Bitrate = nullptr;
  IJXParameter* m_Parameter = nullptr;
  HICON m_Icons[3] = {};
  std::string m_FileNameAtCall;
  std::string m_DefaultExtension;
  LONG m_ModuleKind = -1;
  DWORD m_TargetCode = 0;
  CExportPresets m_Presets;
  int m_BitrateMode = kNoBitrate;
  int64_t m_EstimatedSize = -1;
  int m_FaderValue = 0, m_FaderDefault = 0, m_FaderMinimum = 0, m_FaderMaximum = 0, m_SoundPart = 0;
  bool m_HookCalled = false;
  bool m_Filling = false;
  DECLARE_MESSAGE_MAP()
};

// Tests: called once the quick export dialog has opened, inside its modal
// loop; while set, the dialog runs where no display shows it. Without it
// and without a display the dialog counts as cancelled.
using QuickExportDialogHook = std::function<void(CExportQuickConfDlg& dialog)>;
QuickExportDialogHook SetQuickExportDialogOpenedHook(QuickExportDialogHook hook);

// The play-out kinds in their order and their texts ("" for a kind that is
// not offered).
std::string PlayOutText(DWORD kind);
