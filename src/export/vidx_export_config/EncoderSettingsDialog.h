// The encoder settings dialogs the disc side opens for its encoder module:
// a skinned base that attaches the module and keeps a snapshot of its
// settings so that Cancel undoes every change, and the MPEG encoder
// settings dialog on it (presets, the bit rate with the play length it
// gives on a blank disc, the quality, smart rendering, the anti-flicker
// filter).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/vidx_export_config/ExportPresets.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/controls/edit/CJX_Edit.h"
#include "gui/controls/static/CJX_Static.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/fader/CJX_FaderListener.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

// The options record of the disc side: its size (8) and the anti-flicker
// switch in the low byte of the second word.
struct EncoderDialogOptions {
  DWORD size;
  DWORD antiFlicker;
};

// The message a fader posts to its dialog: wParam the fader's id, lParam
// its new value.
constexpr UINT kEncoderFaderMessage = 1230;

class CRavuRoreBase : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CRavuRoreBase)
 public:
  CRavuRoreBase(UINT templateId, CWnd* parent);
  ~CRavuRoreBase() override;

  // Attaches, snapshots, runs, restores the snapshot on anything but OK,
  // detaches. The dialog result (1 OK, 2 Cancel).
  virtual INT_PTR ShowModal(IJXVideoExport* module, DWORD discKind, EncoderDialogOptions* options, DWORD target);
  // The base initialisation, centring and the skin; 1 when the skin does
  // not load.
  virtual int InitSkinnedDialog(const char* skin);
  virtual bool LoadSkin(const char* skin);
  // The item, or null when there is none or the skin marks it "unknown".
  virtual CWnd* GetSkinnedControl(int id);
  virtual HRESULT AttachModule(IJXVideoExport* module);
  virtual void DetachModule();
  virtual void SaveModuleState();
  virtual void RestoreModuleState();

  bool HasSnapshot() const { return !m_Snapshot.empty(); }
  // The largest snapshot: 20 MiB.
  static constexpr DWORD kMaxSnapshot = 20971520;

 protected:
  // Posts the fader's value to the dialog.
  class FaderRelay : public CJX_FaderListener {
   public:
    explicit FaderRelay(CRavuRoreBase* owner) : m_Owner(owner) {}
    void OnFaderValueChanged(CJX_Sender* sender, int value, int horizontal) override;

   private:
    CRavuRoreBase* m_Owner;
  };

  LRESULT OnKickIdle(WPARAM, LPARAM);
  FaderRelay m_FaderRelay{this};
  bool m_HookCalled = false;
  IJXVideoExport* m_Module = nullptr;
  IJXParameter* m_Parameter = nullptr;
  IJXBitrateInfoAndControl* m_BitrateControl = nullptr;
  IJXExportSettings* m_Settings = nullptr;
  IJXStatus* m_Status = nullptr;
  VideoStreamInfo m_Info{};
  std::vector<uint8_t> m_Snapshot;
  DWORD m_Target = 0;
  EncoderDialogOptions* m_Options = nullptr;
  DWORD m_DiscKind = 0;
  DECLARE_MESSAGE_MAP()
};

class CRavuRoreConfigDlg : public CRavuRoreBase {
  DECLARE_DYNAMIC(CRavuRoreConfigDlg)
 public:
  static constexpr UINT IDD = 1012;
  static constexpr int kPresets = 5713, kDeletePreset = 5539, kSavePreset = 5541;
  static constexpr int kBitrateFader = 1231, kBitrateEdit = 1232, kPlayLength = 7352, kAdaptBitrate = 5110;
  static constexpr int kQualityFader = 1229, kQualityEdit = 1230, kSmartRender = 2294, kAntiFlicker = 34520;
  static constexpr int kAdvanced = 197, kReset = 387;

  explicit CRavuRoreConfigDlg(CWnd* parent = nullptr);
  ~CRavuRoreConfigDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  virtual void UpdateControls(bool refill);
  virtual void UpdatePlayLength();
  void StoreControls();

  // The values as shown (kbit/s for the bit rate).
  int m_QualityMin = 0, m_QualityMax = 0, m_QualityDefault = 0, m_Quality = 0;
  int m_BitrateMin = 0, m_BitrateMax = 0, m_BitrateDefault = 0, m_Kbit = 0, m_AudioKbit = 0;
  CExportPresets* m_Presets = nullptr;
  // The disc side's bit-rate adaption behind "Adapt bit rate", set before
  // ShowModal: it chooses a bit rate that fits the disc and writes it into
  // the encoder (0 chosen, 1 nothing changed, negative on failure). Without
  // one the button stays off.
  std::function<HRESULT()> m_AdaptBitrate;

  // The play-length text for a bit rate in kbit/s on the disc kind's blank disc.
  static std::string PlayLengthText(DWORD discKind, int kbit);

 protected:
  void UpdateFader(CJX_Fader& fader, int id, int minimum, int maximum, int standard, int value, bool enabled);
  void SelectPreset(int index);
  void TakeEdit(int id);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnFaderMessage(WPARAM wParam, LPARAM lParam);
  CJX_Fader m_BitrateSlider, m_QualitySlider;
  CJX_ComboBox m_PresetCombo;
  bool m_Updating = false;
  DECLARE_MESSAGE_MAP()
};

// The Windows Media encoder's settings block: 1472 bytes, of which the
// presets compare the first 448.
constexpr DWORD kWmBlobSize = 1472;
constexpr DWORD kWmBlobCompared = 448;
// The block's defaults (the fields the checks know), put right by the two
// checks below.
void FillWmDefaults(uint8_t* blob);
// 1 when nothing had to change, else 0 (the values put right).
int CheckWmVideoSettings(uint8_t* blob);
int CheckWmBufferWindow(uint8_t* blob);

// The Windows Media encoder settings dialog: presets, one bit rate (or the
// quality of the module's quality mode) with its edit field, the module's
// own dialog, a reset and the module's format name. Every control comes
// from its skin.
class CRavuRoreWm2Dlg : public CRavuRoreBase {
  DECLARE_DYNAMIC(CRavuRoreWm2Dlg)
 public:
  static constexpr UINT IDD = 5702;
  static constexpr int kPresets = 5713, kDeletePreset = 5539, kSavePreset = 5541;
  static constexpr int kFader = 5747, kEdit = 5750, kAdapt = 5752, kAdvanced = 1004, kInfo = 1009, kReset = 387;

  explicit CRavuRoreWm2Dlg(CWnd* parent = nullptr);
  ~CRavuRoreWm2Dlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  void ReadBitrate();
  void UpdateBitrateControls(bool reread);
  void StoreBitrate();
  void UpdateInfoText();
  void FillPresets(bool refill);
  void SelectPreset(int index);

  int m_Minimum = 0, m_Maximum = 0, m_Default = 0, m_Value = 0, m_Raw = 0, m_Unit = 0, m_AudioBitrate = 0;
  CExportPresets* m_Presets = nullptr;
  // The disc side's fitting bit rate behind the adapt button, set before
  // ShowModal: handed the total bit rate in bits per second, it answers 0
  // with the bit rate that fits the disc in its place. Without one the
  // button stays off.
  std::function<HRESULT(uint32_t* totalBitrate)> m_FitBitrate;

 protected:
  void WarnIfQualityMode(int unitBefore);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnFaderMessage(WPARAM wParam, LPARAM lParam);
  CJX_Fader m_Fader;
  CJX_ComboBox m_PresetCombo;
  CJX_Edit m_Edit;
  CJX_Static m_InfoText;
  CJX_UniButton m_Buttons[7];
  bool m_Updating = false;
  DECLARE_MESSAGE_MAP()
};

// Tests: called once an encoder settings dialog has opened, inside its
// modal loop; while set, the dialog runs where no display shows it. Without
// it and without a display the dialog counts as cancelled.
using EncoderDialogHook = std::function<void(CRavuRoreBase& dialog)>;
EncoderDialogHook SetEncoderDialogOpenedHook(EncoderDialogHook hook);
