/*
 * Lets the user change the settings of an export module in a skinned modal dialog, with one dialog
 * class for MPEG and one for Windows Media on a common base. The base's ShowModal takes hold of
 * the module's interfaces, snapshots its state, runs the dialog, puts the snapshot back unless the
 * result is IDOK, and lets go again. In between, the dialogs read numbers from the module into
 * members and controls, and write them back before saving a preset, opening the advanced dialog or
 * closing with OK. Fader moves come in as posted messages, and m_Updating keeps the dialogs from
 * reacting to their own control updates. The presets are matched against the module's state block,
 * for which the Windows Media part also has functions that fill in and repair values.
 */
#include "export/vidx_export_config/EncoderSettingsDialog.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "core/log/Exceptions.h"
#include "core/text/ResString.h"
#include "export/vidx_export_config/DialogParts.h"
#include "export/vidx_export_config/ExportValueLists.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "gui/dialogs/designer/DesignerRecords.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/User.h"

namespace {

constexpr const char* kUnit = "Formate\\mpegencoderconfig";
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr int kCaptionId = 5831;
// Encoder parameters: quality (current, default, maximum, minimum), smart
// rendering and the sound codec.
constexpr DWORD kQualityValue = 18, kQualityDefault = 19, kQualityMaximum = 20, kQualityMinimum = 21;
constexpr DWORD kSmartRendering = 22, kAudioCodec = 17;

// Guards g_hook. CurrentHook hands out a copy and drops the lock before the hook is called, so a
// hook may itself set another hook without a deadlock.
std::mutex g_hookLock;
EncoderDialogHook g_hook;

EncoderDialogHook CurrentHook() {
  std::lock_guard<std::mutex> guard(g_hookLock);
  return g_hook;
}

void Trace(long line, HRESULT result) { TraceInfoExceptionThrown(kUnit, line, result); }

// Reads one 32-bit parameter. Any result other than 0 counts as a failure, even a success code
// such as S_FALSE, and *value then keeps what it held. Callers therefore preset it or check the
// return value.
bool GetNumber(IJXParameter* parameter, DWORD id, int* value) {
  if (!parameter) return false;
  DWORD type = 4, size = 4, got = 0;
  if (parameter->GetParameter(id, &type, &got, &size, 0) != 0) return false;
  *value = static_cast<int>(got);
  return true;
}

// The anti-flicker default of the disc type a target code names.
bool AntiFlickerDefault(DWORD target) {
  int type = 0;
  switch (target) {
    case 28: type = 1; break;
    case 29: type = 2; break;
    case 31: type = 3; break;
    case 32:
    case 53: type = 8; break;
    case 72: type = 10; break;
    default: type = 0; break;
  }
  // Of the codes above, only 32 and 53 (type 8) and 72 (type 10) give false. Code 28 becomes type
  // 1 and gives true, and an unknown code falls to type 0 and gives true as well.
  return type <= 4 || type == 11;
}

}  // namespace

// Swaps the hook under the lock and returns the old one, so that a test can put it back when it is
// done.
EncoderDialogHook SetEncoderDialogOpenedHook(EncoderDialogHook hook) {
  std::lock_guard<std::mutex> guard(g_hookLock);
  EncoderDialogHook previous = std::move(g_hook);
  g_hook = std::move(hook);
  return previous;
}

// ---------------------------------------------------------------- the base

IMPLEMENT_DYNAMIC(CRavuRoreBase, CJXPirv_BeautyDialog)
BEGIN_MESSAGE_MAP(CRavuRoreBase, CJXPirv_BeautyDialog)
ON_MESSAGE(0x036A, OnKickIdle)
END_MESSAGE_MAP()

CRavuRoreBase::CRavuRoreBase(UINT templateId, CWnd* parent) : CJXPirv_BeautyDialog(templateId, parent) {}

// Releases the interfaces if a caller attached a module without ShowModal. After ShowModal the
// pointers are already null and this does nothing.
CRavuRoreBase::~CRavuRoreBase() { DetachModule(); }

// Posts the change instead of handling it here, so the dialog works on the fader only after the
// fader's own callback has returned. Without a window or a sender the change is dropped.
void CRavuRoreBase::FaderRelay::OnFaderValueChanged(CJX_Sender* sender, int value, int) {
  if (!m_Owner->GetSafeHwnd() || !sender) return;
  const int id = sender->GetControlId();
  m_Owner->PostMessage(kEncoderFaderMessage, static_cast<WPARAM>(id), static_cast<LPARAM>(value));
}

// MFC's modal loop sends this message when its queue has run empty, so by then the dialog is up.
// The flag is set before the call because a hook may pump messages and bring the next idle message
// in while it still runs. Returning 0 tells the loop that no more idle work is wanted.
LRESULT CRavuRoreBase::OnKickIdle(WPARAM, LPARAM) {
  if (!m_HookCalled) {
    m_HookCalled = true;
    if (EncoderDialogHook hook = CurrentHook()) hook(*this);
  }
  return 0;
}

// The order matters: the snapshot needs the status interface that AttachModule fetches, and the
// restore needs both that interface and m_Target, so it comes before DetachModule. Options stay
// the caller's property and are only borrowed until the dialog ends. Anything but IDOK, including
// a dialog that could not be created, counts as a cancel.
INT_PTR CRavuRoreBase::ShowModal(IJXVideoExport* module, DWORD discKind, EncoderDialogOptions* options, DWORD target) {
  AttachModule(module);
  SaveModuleState();
  m_DiscKind = discKind;
  m_Options = options;
  m_Target = target;
  m_HookCalled = false;
  // Nobody could see or answer a dialog without a display.
  const INT_PTR result = CanRunModalDialog(static_cast<bool>(CurrentHook())) ? DoModal() : IDCANCEL;
  if (result != IDOK) RestoreModuleState();
  DetachModule();
  m_Options = nullptr;
  return result;
}

int CRavuRoreBase::InitSkinnedDialog(const char* skin) {
  CJXPirv_BeautyDialog::OnInitDialog();
  // If this dialog is itself the main window, null is passed, so that it is not centred on itself.
  CenterWindow(AfxGetMainWnd() != this ? AfxGetMainWnd() : nullptr);
  return LoadSkin(skin) ? 0 : 1;
}

// Stops at the first failure: no skin name gives false at once, and the caption font is applied
// only after the skin has loaded.
bool CRavuRoreBase::LoadSkin(const char* skin) {
  if (!skin) return false;
  return LoadDialogSkin(skin, false, kSkinFolder, false) &&
         ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
}

CWnd* CRavuRoreBase::GetSkinnedControl(int id) { return GetKnownDialogControl(this, id); }

// Holds a reference on the module and on each interface it answers for. One it does not offer
// stays null, and the dialogs take that as a missing feature and disable or skip what depends on
// it. A null module only detaches the old one and returns 0.
HRESULT CRavuRoreBase::AttachModule(IJXVideoExport* module) {
  DetachModule();
  if (!module) return 0;
  m_Module = module;
  m_Module->AddRef();
  void* out = nullptr;
  if (SUCCEEDED(module->QueryInterface(IID_IJXParameter, &out))) m_Parameter = static_cast<IJXParameter*>(out);
  out = nullptr;
  if (SUCCEEDED(module->QueryInterface(IID_IJXBitrateInfoAndControl, &out)))
    m_BitrateControl = static_cast<IJXBitrateInfoAndControl*>(out);
  out = nullptr;
  if (SUCCEEDED(module->QueryInterface(IID_IJXExportSettings, &out))) m_Settings = static_cast<IJXExportSettings*>(out);
  out = nullptr;
  if (SUCCEEDED(module->QueryInterface(IID_IJXStatus, &out))) m_Status = static_cast<IJXStatus*>(out);
  m_Info = VideoStreamInfo{};
  m_Info.vsi_Size = kVideoStreamInfoSize;
  m_Info.vsi_Mask = VSI_KIND;
  const HRESULT result = module->GetExportInfo(&m_Info, 0);
  // A failed query may have filled the record in part, so it is cleared, and the preset list then
  // works with kind 0.
  if (FAILED(result)) m_Info = VideoStreamInfo{};
  return result;
}

void CRavuRoreBase::DetachModule() {
  // The cast treats each member as an IUnknown pointer. That holds only while these interfaces
  // derive from IUnknown by single inheritance, so an interface with another layout must not be
  // added to the list.
  for (IUnknown** held : {reinterpret_cast<IUnknown**>(&m_Parameter), reinterpret_cast<IUnknown**>(&m_BitrateControl),
                          reinterpret_cast<IUnknown**>(&m_Settings), reinterpret_cast<IUnknown**>(&m_Status)}) {
    if (*held) (*held)->Release();
    *held = nullptr;
  }
  // The module goes last, after the interfaces obtained from it. As the pointers are nulled, a
  // second call is harmless.
  if (m_Module) m_Module->Release();
  m_Module = nullptr;
  m_Info = VideoStreamInfo{};
}

// Asks for the size first, then for the data. On a failure it leaves m_Snapshot empty, which
// RestoreModuleState reads as nothing to restore.
void CRavuRoreBase::SaveModuleState() {
  m_Snapshot.clear();
  if (!m_Module || !m_Status) {
    Trace(__LINE__, E_POINTER);
    return;
  }
  DWORD size[2] = {0, 0};  // 64 bits as two words
  // The high word must be 0: {512, 0} is a block of 512 bytes, while {0, 1} would be 4 GiB and is
  // refused. The limit is checked before the allocation, so a wild size cannot use up the memory.
  if (FAILED(m_Status->GetStatusData(nullptr, size, 0)) || size[1] != 0 || size[0] > kMaxSnapshot || size[0] == 0) {
    Trace(__LINE__, E_FAIL);
    return;
  }
  std::vector<uint8_t> block(size[0]);
  if (FAILED(m_Status->GetStatusData(block.data(), size, 0))) {
    Trace(__LINE__, E_FAIL);
    return;
  }
  // Taken over only once the read has succeeded, so the snapshot is either complete or empty.
  m_Snapshot = std::move(block);
}

// With an empty snapshot, after a failed save or a reset by the user, the module keeps its present
// state and only a trace is written. The snapshot is used once and then dropped.
void CRavuRoreBase::RestoreModuleState() {
  if (m_Snapshot.empty() || !m_Status ||
      FAILED(m_Status->SetStatusData(m_Snapshot.data(), static_cast<DWORD>(m_Snapshot.size()), 0, m_Target & 0xFF)))
    Trace(__LINE__, E_FAIL);
  m_Snapshot.clear();
}

// ---------------------------------------------------------------- the MPEG dialog

IMPLEMENT_DYNAMIC(CRavuRoreConfigDlg, CRavuRoreBase)
BEGIN_MESSAGE_MAP(CRavuRoreConfigDlg, CRavuRoreBase)
ON_MESSAGE(kEncoderFaderMessage, OnFaderMessage)
END_MESSAGE_MAP()

CRavuRoreConfigDlg::CRavuRoreConfigDlg(CWnd* parent) : CRavuRoreBase(IDD, parent), m_Presets(new CExportPresets) {}

CRavuRoreConfigDlg::~CRavuRoreConfigDlg() { delete m_Presets; }

BOOL CRavuRoreConfigDlg::OnInitDialog() {
  const struct {
    const char* name;
    int id;
    CWnd* control;
  } entries[] = {
      {"IDC_PRESETS", kPresets, &m_PresetCombo},
      {"IDC_PRESET_DELETE", kDeletePreset, nullptr},
      {"IDC_PRESET_SAVE", kSavePreset, nullptr},
      {"IDC_BITRATE_SLIDER", kBitrateFader, &m_BitrateSlider},
      {"IDC_BITRATE_EDIT", kBitrateEdit, nullptr},
      {"IDC_PLAY_LENGTH", kPlayLength, nullptr},
      {"IDC_ADAPT_BITRATE", kAdaptBitrate, nullptr},
      {"IDC_QUALITY_SLIDER", kQualityFader, &m_QualitySlider},
      {"IDC_QUALITY_EDIT", kQualityEdit, nullptr},
      {"IDC_SMART_RENDERING", kSmartRender, nullptr},
      {"IDC_ANTI_FLICKER", kAntiFlicker, nullptr},
      {"IDC_ADVANCED", kAdvanced, nullptr},
      {"IDC_RESET", kReset, nullptr},
      {"IDC_GROUP_PRESETS", 7360, nullptr},
      {"IDC_GROUP_BITRATE", 7361, nullptr},
      {"IDC_GROUP_QUALITY", 7362, nullptr},
      {"IDC_GROUP_OTHER", 7363, nullptr},
      {"IDC_BITRATE_LOW", 7364, nullptr},
      {"IDC_BITRATE_HIGH", 7365, nullptr},
      {"IDC_QUALITY_LOW", 7366, nullptr},
      {"IDC_QUALITY_HIGH", 7367, nullptr},
      {"IDOK", IDOK, nullptr},
      {"IDCANCEL", IDCANCEL, nullptr},
      {"IDC_TITLE_CAPTION", kCaptionId, nullptr},
  };
  // The names, ids and member objects are registered before InitSkinnedDialog, so they are known
  // when the skin is loaded.
  for (const auto& entry : entries) AddControlEntry(entry.name, entry.id, entry.control, nullptr);
  InitSkinnedDialog("CRavuRoreConfigDlg.ini");
  // If the skin has not attached the combo box member, it takes over the control with that id. The
  // handle is tested first because MFC does not allow an object that already has a window to be
  // attached again.
  if (!m_PresetCombo.GetSafeHwnd() && GetDlgItem(kPresets)) m_PresetCombo.SubclassDlgItem(kPresets, this);
  for (CJX_Fader* fader : {&m_BitrateSlider, &m_QualitySlider})
    if (fader->GetSafeHwnd()) fader->AddListener(&m_FaderRelay, 0);
  UpdateControls(true);
  return TRUE;
}

// Shows one value in both the fader and its edit field; id names the edit field, not the fader.
// The value is shown as given, so callers clamp it beforehand.
void CRavuRoreConfigDlg::UpdateFader(CJX_Fader& fader, int id, int minimum, int maximum, int standard, int value,
                                     bool enabled) {
  // A disabled fader often has nothing but equal limits. Widening them around the value avoids an
  // empty range and puts the knob in the middle: with everything 0 the range becomes -1 to 1.
  if (!enabled && value == standard) {
    minimum = standard - 1;
    maximum = standard + 1;
  }
  // SetWindowText sends edit notifications to OnCommand at once, and the flag makes it pass them
  // on unhandled. The flag is not counted: it is false on return, even if a caller had set it.
  m_Updating = true;
  if (fader.GetSafeHwnd()) {
    fader.SetRange(minimum, maximum, standard);
    fader.SetValueEx(value, false, true);
    fader.EnableWindow(enabled);
  }
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  if (CWnd* edit = GetSkinnedControl(id)) edit->SetWindowText(text);
  m_Updating = false;
}

// Reads the values back from the module, which replaces edits not yet stored there. This is why
// the save, adapt and advanced branches call StoreControls first. With refill the preset list is
// built again; without it only the selection is searched anew.
void CRavuRoreConfigDlg::UpdateControls(bool refill) {
  // The sound codec buttons: only a skin brings them.
  int codec = 0;
  const bool codecRead = GetNumber(m_Parameter, kAudioCodec, &codec);
  if (CWnd* hidden = GetSkinnedControl(4391)) {
    hidden->EnableWindow(FALSE);
    hidden->ShowWindow(SW_HIDE);
  }
  for (int id : {2291, 2292}) {
    if (CWnd* button = GetSkinnedControl(id)) {
      button->EnableWindow(codecRead && (m_Target == 27 || m_Target == 31));
      CheckDlgButton(id, codecRead && codec != 3 ? BST_CHECKED : BST_UNCHECKED);
    }
  }
  // Quality.
  const bool quality = GetNumber(m_Parameter, kQualityValue, &m_Quality) &&
                       GetNumber(m_Parameter, kQualityDefault, &m_QualityDefault) &&
                       GetNumber(m_Parameter, kQualityMinimum, &m_QualityMin) &&
                       GetNumber(m_Parameter, kQualityMaximum, &m_QualityMax);
  // One missing number is enough to disable the quality controls. The chain above stops at the
  // first failure, and the members after it keep their earlier values.
  if (CWnd* edit = GetSkinnedControl(kQualityEdit)) edit->EnableWindow(quality);
  UpdateFader(m_QualitySlider, kQualityEdit, m_QualityMin, m_QualityMax, m_QualityDefault, m_Quality, quality);
  // Bit rate in kbit/s, the sound's part added.
  DWORD audio = 0, v[4] = {};
  m_AudioKbit = m_BitrateControl && SUCCEEDED(m_BitrateControl->GetBitrate(&audio, &v[1], &v[2], &v[3], 1))
                    ? static_cast<int>(audio / 1000)
                    : 0;
  bool rated = m_BitrateControl && SUCCEEDED(m_BitrateControl->GetBitrate(&v[0], &v[1], &v[2], &v[3], 2));
  if (rated) {
    // Whole kbit/s only. With 224000 for the sound and 6000000 for the picture this shows 224 +
    // 6000 = 6224, and StoreControls later takes the 224 off again. Default and limits are shifted
    // by the same amount, so the range stays comparable with the value.
    m_Kbit = m_AudioKbit + static_cast<int>(v[0] / 1000);
    m_BitrateDefault = m_AudioKbit + static_cast<int>(v[1] / 1000);
    m_BitrateMin = m_AudioKbit + static_cast<int>(v[2] / 1000);
    m_BitrateMax = m_AudioKbit + static_cast<int>(v[3] / 1000);
  } else {
    m_Kbit = m_BitrateDefault = m_BitrateMin = m_BitrateMax = 0;
  }
  int32_t clamped = m_Kbit;
  ClampToRange(&clamped, m_BitrateMin, m_BitrateMax);
  m_Kbit = clamped;
  // When both limits equal the value there is nothing to choose, so the bit rate controls are
  // disabled although the read succeeded.
  if (m_Kbit == m_BitrateMin && m_Kbit == m_BitrateMax) rated = false;
  if (CWnd* control = GetSkinnedControl(kBitrateEdit)) control->EnableWindow(rated);
  if (CWnd* control = GetSkinnedControl(kAdaptBitrate)) control->EnableWindow(rated && m_AdaptBitrate);
  UpdateFader(m_BitrateSlider, kBitrateEdit, m_BitrateMin, m_BitrateMax, m_BitrateDefault, m_Kbit, rated);
  UpdatePlayLength();
  // Smart rendering and the anti-flicker filter.
  int smart = 0;
  const bool smartRead = GetNumber(m_Parameter, kSmartRendering, &smart);
  if (CWnd* box = GetSkinnedControl(kSmartRender)) {
    box->EnableWindow(smartRead);
    CheckDlgButton(kSmartRender, smartRead && smart ? BST_CHECKED : BST_UNCHECKED);
  }
  if (CWnd* box = GetSkinnedControl(kAntiFlicker)) {
    box->EnableWindow(m_Options != nullptr);
    // Only the low byte is the switch. The places that write it keep the upper 24 bits, so other
    // flags in the same word survive.
    CheckDlgButton(kAntiFlicker, m_Options && (m_Options->antiFlicker & 0xFF) ? BST_CHECKED : BST_UNCHECKED);
  }
  // Presets.
  CComboBox* combo = static_cast<CComboBox*>(GetSkinnedControl(kPresets));
  if (!m_Presets || !combo) return;
  if (refill) FillPresetCombo(combo, m_Presets, m_Info.vsi_Kind, m_Target);
  // The current preset is not remembered but searched for: it is the first entry whose bytes equal
  // the module's whole state block. A state that differs in a single byte is shown as user
  // defined.
  int found = -1;
  DWORD size[2] = {0, 0};
  if (m_Status && SUCCEEDED(m_Status->GetStatusData(nullptr, size, 0)) && size[1] == 0 && size[0] > 0 &&
      size[0] <= kMaxPresetSize) {
    std::vector<uint8_t> state(size[0]);
    if (SUCCEEDED(m_Status->GetStatusData(state.data(), size, 0))) {
      // Only the first 20 entries are compared.
      for (int item = 0; item < combo->GetCount() && item < 20 && found < 0; ++item) {
        std::vector<uint8_t> data(state.size());
        DWORD got = static_cast<DWORD>(data.size());
        if (SUCCEEDED(m_Presets->GetEntryData(static_cast<int>(combo->GetItemData(item)), data.data(), &got, 0)) &&
            data == state)
          found = item;
      }
    }
  }
  // Selecting -1 clears the combo box text, so the substitute text has to be set after this line.
  combo->SetCurSel(found);
  if (found < 0) combo->SetWindowText(GetResStringOrDefault(3922, "User defined"));
  SExportPresetData entry{};
  // The item data holds the index within m_Presets, which need not be the position in the combo
  // box. The button is enabled only for an entry that can be read and is neither a factory nor a
  // read-only preset.
  const bool deletable = found >= 0 &&
                         SUCCEEDED(m_Presets->GetEntry(static_cast<int>(combo->GetItemData(found)), &entry, 0)) &&
                         !(entry.flags & (kPresetFactory | kPresetReadOnly));
  if (CWnd* button = GetSkinnedControl(kDeletePreset)) button->EnableWindow(deletable);
}

// Returns an empty text for disc kinds without a capacity, such as 4 to 7, and for a rate of 0 or
// less, which also keeps the division below from dividing by zero.
std::string CRavuRoreConfigDlg::PlayLengthText(DWORD discKind, int kbit) {
  double capacity = 0;
  std::string format;
  if (discKind == 0 || discKind == 8 || discKind == 9 || discKind == 10) {
    capacity = 4700000000.0;
    format = GetResStringOrDefault(7354, "Play length: ca. %dh:%.2dmin on a regular blank DVD.");
  } else if (discKind >= 1 && discKind <= 3) {
    capacity = 681574400.0;
    format = GetResStringOrDefault(7353, "Play length: ca. %dh:%.2dmin on a regular blank CD.");
  }
  if (format.empty() || kbit <= 0) return {};
  const int64_t bytesPerSecond = static_cast<int64_t>(kbit) * 1000 / 8;
  // Example for a DVD at 6224 kbit/s: 778000 bytes per second, 4700000000 / 1.08 / 778000 / 60 is
  // about 93.2 minutes. Less 0.5 and cut off this gives 92, shown as 1h:32min. The result thus
  // errs on the short side.
  const int minutes = static_cast<int>(capacity / 1.08 / static_cast<double>(bytesPerSecond) / 60 - 0.5);
  char text[200];
  // The resource text is the format, so a translation must keep two integer conversions, hours
  // before minutes. Text beyond 199 characters is cut off.
  std::snprintf(text, sizeof text, format.c_str(), minutes / 60, minutes % 60);
  return text;
}

void CRavuRoreConfigDlg::UpdatePlayLength() {
  if (CWnd* text = GetSkinnedControl(kPlayLength)) text->SetWindowText(PlayLengthText(m_DiscKind, m_Kbit).c_str());
}

// An index of -1 means no preset; the handlers pass it when the user has changed a value by hand.
void CRavuRoreConfigDlg::SelectPreset(int index) {
  SelectPresetItem(this, static_cast<CComboBox*>(GetSkinnedControl(kPresets)), m_Presets, m_Module, index, kDeletePreset);
}

// Takes the typed number, clamps it and writes it back, so with a maximum of 9224 an entry of
// 99999 turns into 9224. Any id other than kQualityEdit is treated as the bit rate. Only members
// and controls change; the module gets the value in StoreControls.
void CRavuRoreConfigDlg::TakeEdit(int id) {
  CWnd* edit = GetSkinnedControl(id);
  if (!edit) return;
  CString text;
  edit->GetWindowText(text);
  int32_t value = ParseInteger(text);
  if (id == kQualityEdit) {
    ClampToRange(&value, m_QualityMin, m_QualityMax);
    m_Quality = value;
    // The fader's present state is passed on, so that reading the edit field does not enable a
    // disabled fader.
    UpdateFader(m_QualitySlider, kQualityEdit, m_QualityMin, m_QualityMax, m_QualityDefault, m_Quality,
                m_QualitySlider.GetSafeHwnd() ? m_QualitySlider.IsWindowEnabled() != FALSE : true);
  } else {
    ClampToRange(&value, m_BitrateMin, m_BitrateMax);
    m_Kbit = value;
    UpdateFader(m_BitrateSlider, kBitrateEdit, m_BitrateMin, m_BitrateMax, m_BitrateDefault, m_Kbit,
                m_BitrateSlider.GetSafeHwnd() ? m_BitrateSlider.IsWindowEnabled() != FALSE : true);
    UpdatePlayLength();
  }
}

void CRavuRoreConfigDlg::StoreControls() {
  // Pressing Enter closes the dialog without the edit field losing the focus, so typed text may
  // not have been taken yet. Disabled fields are left out, and their members keep the values read
  // from the module.
  if (GetSkinnedControl(kQualityEdit) && GetSkinnedControl(kQualityEdit)->IsWindowEnabled()) TakeEdit(kQualityEdit);
  if (GetSkinnedControl(kBitrateEdit) && GetSkinnedControl(kBitrateEdit)->IsWindowEnabled()) TakeEdit(kBitrateEdit);
  if (m_Parameter) {
    const DWORD quality = static_cast<DWORD>(m_Quality);
    m_Parameter->SetParameter(kQualityValue, 4, &quality, 4, 0);
  }
  // A maximum of 0 means that no bit rate could be read, and storing would then set the module's
  // rate to 0.
  if (m_BitrateControl && m_BitrateMax > 0) {
    // Undoes the addition made in UpdateControls: 6224 - 224 gives 6000, stored as 6000000. The
    // lower bound of 0 keeps a total below the sound's part from wrapping to a huge unsigned
    // number.
    const DWORD video = static_cast<DWORD>(std::max(0, m_Kbit - m_AudioKbit)) * 1000;
    m_BitrateControl->SetBitrate(&video, 2);
  }
  // Without the check box the module's setting must stay as it is; a missing button would read as
  // unchecked and switch it off.
  if (m_Parameter && GetSkinnedControl(kSmartRender)) {
    const DWORD smart = IsDlgButtonChecked(kSmartRender) == BST_CHECKED ? 1 : 0;
    m_Parameter->SetParameter(kSmartRendering, 4, &smart, 4, 0);
  }
  if (m_Options && GetSkinnedControl(kAntiFlicker))
    m_Options->antiFlicker = (m_Options->antiFlicker & ~0xFFu) | (IsDlgButtonChecked(kAntiFlicker) == BST_CHECKED ? 1u : 0u);
}

// Receives what FaderRelay posted: the fader's id and its new value. The new value stays in the
// member until StoreControls runs, so UpdateControls must not be called here, as it would bring
// back the old one.
LRESULT CRavuRoreConfigDlg::OnFaderMessage(WPARAM wParam, LPARAM lParam) {
  if (m_Updating) return 0;
  if (static_cast<int>(wParam) == kQualityFader) {
    m_Quality = static_cast<int>(lParam);
    SelectPreset(-1);
    UpdateFader(m_QualitySlider, kQualityEdit, m_QualityMin, m_QualityMax, m_QualityDefault, m_Quality, true);
  } else if (static_cast<int>(wParam) == kBitrateFader) {
    m_Kbit = static_cast<int>(lParam);
    SelectPreset(-1);
    UpdateFader(m_BitrateSlider, kBitrateEdit, m_BitrateMin, m_BitrateMax, m_BitrateDefault, m_Kbit, true);
    UpdatePlayLength();
  }
  return 0;
}

BOOL CRavuRoreConfigDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (m_Updating) return CRavuRoreBase::OnCommand(wParam, lParam);
  // The number is taken when the field loses the focus, not at each key. Otherwise the first digit
  // of 6000 would already be clamped to the minimum while the user is typing.
  if (code == EN_KILLFOCUS && (id == kQualityEdit || id == kBitrateEdit)) {
    TakeEdit(id);
    return TRUE;
  }
  if (code == CBN_SELCHANGE && id == kPresets) {
    CComboBox* combo = static_cast<CComboBox*>(GetSkinnedControl(kPresets));
    SelectPreset(combo ? combo->GetCurSel() : -1);
    UpdateControls(true);
    return TRUE;
  }
  if (code != BN_CLICKED) return CRavuRoreBase::OnCommand(wParam, lParam);
  switch (id) {
    case kSmartRender:
      SelectPreset(-1);
      if (m_Parameter) {
        const DWORD smart = IsDlgButtonChecked(kSmartRender) == BST_CHECKED ? 1 : 0;
        m_Parameter->SetParameter(kSmartRendering, 4, &smart, 4, 0);
      }
      return TRUE;
    case kAntiFlicker:
      if (m_Options)
        m_Options->antiFlicker =
            (m_Options->antiFlicker & ~0xFFu) | (IsDlgButtonChecked(kAntiFlicker) == BST_CHECKED ? 1u : 0u);
      return TRUE;
    case kDeletePreset: {
      CComboBox* combo = static_cast<CComboBox*>(GetSkinnedControl(kPresets));
      // The preset is deleted while the combo box item still exists, because its index is stored
      // there. The list is then refilled, so the remaining items get their indexes anew.
      if (combo && combo->GetCurSel() >= 0 &&
          SUCCEEDED(m_Presets->Delete(static_cast<int>(combo->GetItemData(combo->GetCurSel()))))) {
        combo->DeleteString(combo->GetCurSel());
        SelectPreset(-1);
      }
      UpdateControls(true);
      return TRUE;
    }
    case kSavePreset: {
      CComboBox* combo = static_cast<CComboBox*>(GetSkinnedControl(kPresets));
      SExportPresetData entry{};
      if (combo && combo->GetCurSel() >= 0)
        m_Presets->GetEntry(static_cast<int>(combo->GetItemData(combo->GetCurSel())), &entry, 0);
      // Save is given the module, not the controls, so the shown values must be in the module
      // first. The selected preset's file name goes in as a start value.
      StoreControls();
      std::string file = entry.file;
      m_Presets->Save(&file, m_Module, 0);
      UpdateControls(true);
      return TRUE;
    }
    case kAdaptBitrate:
      if (!m_AdaptBitrate) return TRUE;
      StoreControls();
      m_AdaptBitrate();
      UpdateControls(false);
      return TRUE;
    case kAdvanced:
      if (!m_Settings) return TRUE;
      StoreControls();
      // Only a result of 0 means that settings were changed there; otherwise the controls stay as
      // they are.
      if (m_Settings->ShowSettingsDialog(GetSafeHwnd(), nullptr, 0, 0) == 0) UpdateControls(false);
      return TRUE;
    case kReset:
      // This option lives in the caller's record, not in the module, so it is reset separately and
      // by target: code 28 switches it on, code 53 off.
      if (m_Options) m_Options->antiFlicker = (m_Options->antiFlicker & ~0xFFu) | (AntiFlickerDefault(m_Target) ? 1u : 0u);
      if (m_Status) m_Status->SetStatusData(nullptr, 0, 0, m_Target | 0x100000);
      // Cancel keeps the reset.
      m_Snapshot.clear();
      UpdateControls(false);
      return TRUE;
    default:
      break;
  }
  return CRavuRoreBase::OnCommand(wParam, lParam);
}

// Stores while the controls still exist. ShowModal sees IDOK and leaves the module as it is now.
void CRavuRoreConfigDlg::OnOK() {
  StoreControls();
  CRavuRoreBase::OnOK();
}

// ---------------------------------------------------------------- the Windows Media block

namespace {

// Copies bytes instead of casting the pointer, since the block is packed: the double at offset
// 132, for example, is not on an 8-byte boundary.
template <typename T>
T Field(const uint8_t* blob, size_t offset) {
  T value;
  std::memcpy(&value, blob + offset, sizeof value);
  return value;
}

template <typename T>
void SetField(uint8_t* blob, size_t offset, T value) {
  std::memcpy(blob + offset, &value, sizeof value);
}

// Byte offsets into the state block exchanged with the Windows Media module. Frame rate, buffer
// window and key interval are doubles, the quality is a single byte, and the rest are 32-bit
// integers.
constexpr size_t kWmWidth = 80, kWmHeight = 84, kWmFrameRate = 88, kWmBufferWindow = 132, kWmMode = 144;
constexpr size_t kWmQuality = 148, kWmVideoBitrate = 152, kWmPeakBitrate = 156, kWmKeyInterval = 160;

}  // namespace

// The block must have room for kWmBlobSize bytes. Its first number is its own size.
void FillWmDefaults(uint8_t* blob) {
  std::memset(blob, 0, kWmBlobSize);
  SetField<int32_t>(blob, 0, kWmBlobSize);
  SetField<int32_t>(blob, 4, 32);
  SetField<int32_t>(blob, 16, 0x90000);
  SetField<int32_t>(blob, 24, 44100);
  SetField<int32_t>(blob, 28, 2);
  SetField<int32_t>(blob, 32, 16);
  blob[60] = 75;
  SetField<int32_t>(blob, 64, 160000);
  SetField<int32_t>(blob, kWmWidth, 320);
  SetField<int32_t>(blob, kWmHeight, 240);
  SetField<double>(blob, kWmFrameRate, 25.0);
  SetField<double>(blob, 120, 4.0 / 3);
  SetField<int32_t>(blob, 140, -1);
  SetField<int32_t>(blob, kWmMode, 1);
  blob[kWmQuality] = 75;
  SetField<int32_t>(blob, kWmVideoBitrate, 800000);
  // The checks also fill in fields still at 0, so mode and bit rate must be set before them. Mode
  // 1 gives a buffer window of 2.0 seconds, the peak becomes 3 * 800000 = 2400000, and the key
  // interval 3.0.
  CheckWmBufferWindow(blob);
  CheckWmVideoSettings(blob);
}

// Replaces values outside their range and leaves the others alone. Returns 1 if nothing had to be
// changed, otherwise 0.
int CheckWmVideoSettings(uint8_t* blob) {
  int unchanged = 1;
  if (blob[kWmQuality] < 1 || blob[kWmQuality] > 100) {
    blob[kWmQuality] = 75;
    unchanged = 0;
  }
  const int32_t video = Field<int32_t>(blob, kWmVideoBitrate);
  if (video < 1000 || video > 100000000) {
    int32_t w = Field<int32_t>(blob, kWmWidth), h = Field<int32_t>(blob, kWmHeight);
    if (w < 16) {
      w = 320;
      h = 240;
    }
    double rate = Field<double>(blob, kWmFrameRate);
    // Written as a negation so that a NaN is caught too, as is done for the key interval below.
    if (!(rate > 0)) rate = 25.0;
    // A missing bit rate is derived from the picture size. With 320 x 240 at 25 frames: 320 * 240
    // * 3 * 25 = 5760000, and 0.02 of that is 115200.
    const double raw = std::trunc(static_cast<double>(w) * h * 3 * rate);
    SetField<int32_t>(blob, kWmVideoBitrate, static_cast<int32_t>(std::trunc(raw * 0.02)));
    unchanged = 0;
  }
  // Checked after the bit rate, because the substitute is three times the rate as corrected above:
  // 115200 leads to 345600.
  const int32_t peak = Field<int32_t>(blob, kWmPeakBitrate);
  if (peak < 1000 || peak > 100000000) {
    SetField<int32_t>(blob, kWmPeakBitrate, 3 * Field<int32_t>(blob, kWmVideoBitrate));
    unchanged = 0;
  }
  const double key = Field<double>(blob, kWmKeyInterval);
  if (!(key >= 0.1 && key <= 60)) {
    SetField<double>(blob, kWmKeyInterval, 3.0);
    unchanged = 0;
  }
  return unchanged;
}

// The window is stored in seconds but worked out in milliseconds. Returns 1 if the stored value
// from 0.1 to 30 is kept, and 0 if a new one was set; a NaN fails both comparisons and is
// replaced.
int CheckWmBufferWindow(uint8_t* blob) {
  const double window = Field<double>(blob, kWmBufferWindow);
  if (window >= 0.1 && window <= 30) return 1;
  double ms = 0;
  if (Field<int32_t>(blob, kWmMode) == 1) {
    ms = 2000;
  } else {
    const double b = Field<int32_t>(blob, kWmVideoBitrate);
    const double points[][2] = {{22000, 8000}, {300000, 7000}, {600000, 5000}, {2000000, 3000}};
    if (b <= points[0][0]) {
      ms = 8000;
    } else if (b >= points[3][0]) {
      ms = 3000;
    } else {
      // The points rise in bit rate, so the first upper end that reaches b marks the section to
      // interpolate in. For 400000 this gives 7000 - 100000 * 2000 / 300000, about 6333 ms, which
      // is rounded to 6300 and stored as 6.3 seconds. Rates beyond either end were handled above.
      for (int i = 0; i < 3; ++i)
        if (b <= points[i + 1][0]) {
          ms = points[i][1] + (b - points[i][0]) * (points[i + 1][1] - points[i][1]) / (points[i + 1][0] - points[i][0]);
          break;
        }
      ms = static_cast<double>(static_cast<int64_t>(ms / 100 + 0.5)) * 100;
    }
  }
  SetField<double>(blob, kWmBufferWindow, ms * 0.001);
  return 0;
}

// ---------------------------------------------------------------- the Windows Media dialog

IMPLEMENT_DYNAMIC(CRavuRoreWm2Dlg, CRavuRoreBase)
BEGIN_MESSAGE_MAP(CRavuRoreWm2Dlg, CRavuRoreBase)
ON_MESSAGE(kEncoderFaderMessage, OnFaderMessage)
END_MESSAGE_MAP()

CRavuRoreWm2Dlg::CRavuRoreWm2Dlg(CWnd* parent) : CRavuRoreBase(IDD, parent), m_Presets(new CExportPresets) {}

CRavuRoreWm2Dlg::~CRavuRoreWm2Dlg() { delete m_Presets; }

BOOL CRavuRoreWm2Dlg::OnInitDialog() {
  const struct {
    const char* name;
    int id;
    CWnd* control;
  } entries[] = {
      {"IDC_PRESETS", kPresets, &m_PresetCombo},     {"IDC_PRESET_DELETE", kDeletePreset, &m_Buttons[0]},
      {"IDC_PRESET_SAVE", kSavePreset, &m_Buttons[1]}, {"IDC_BITRATE_SLIDER", kFader, &m_Fader},
      {"IDC_BITRATE_EDIT", kEdit, &m_Edit},          {"IDC_ADAPT_BITRATE", kAdapt, &m_Buttons[2]},
      {"IDC_ADVANCED", kAdvanced, &m_Buttons[3]},     {"IDC_INFO", kInfo, &m_InfoText},
      {"IDC_RESET", kReset, &m_Buttons[4]},           {"IDOK", IDOK, &m_Buttons[5]},
      {"IDCANCEL", IDCANCEL, &m_Buttons[6]},          {"IDC_TITLE_CAPTION", 5831, nullptr},
  };
  for (const auto& entry : entries) AddControlEntry(entry.name, entry.id, entry.control, nullptr);
  InitSkinnedDialog("CRavuRoreWm2Dlg.ini");
  if (m_Fader.GetSafeHwnd()) m_Fader.AddListener(&m_FaderRelay, 0);
  // FillPresets ends by selecting a preset, which involves the module, so the bit rate and the
  // info text are read after it.
  FillPresets(true);
  UpdateBitrateControls(true);
  UpdateInfoText();
  return TRUE;
}

// Sets m_Unit along with the values: 1000 for a bit rate, 1 when only query 6 answers and its
// plain number is used, and 0 when nothing could be read. The rest of the dialog goes by this
// unit.
void CRavuRoreWm2Dlg::ReadBitrate() {
  m_Minimum = m_Maximum = m_Default = m_Value = m_Raw = m_Unit = m_AudioBitrate = 0;
  if (!m_BitrateControl) {
    TraceInfoExceptionThrown("Formate\\vidx_ravurore_wm2", __LINE__, E_NOINTERFACE);
    return;
  }
  DWORD raw = 0, standard = 0, low = 0, high = 0;
  if (SUCCEEDED(m_BitrateControl->GetBitrate(&raw, &standard, &low, &high, 2))) {
    m_Unit = 1000;
  } else if (SUCCEEDED(m_BitrateControl->GetBitrate(&raw, &standard, &low, &high, 6))) {
    m_Unit = 1;
  } else {
    return;
  }
  m_Raw = m_Value = static_cast<int>(raw);
  m_Default = static_cast<int>(standard);
  m_Minimum = static_cast<int>(low);
  m_Maximum = static_cast<int>(high);
  // In unit 1 the value is not a bit rate, so no sound part is added and m_AudioBitrate stays 0.
  if (m_Unit != 1000) return;
  DWORD audio = 0, d = 0, l = 0, h = 0;
  if (SUCCEEDED(m_BitrateControl->GetBitrate(&audio, &d, &l, &h, 1))) {
    m_AudioBitrate = static_cast<int>(audio / 1000 * 1000);
  } else if (SUCCEEDED(m_BitrateControl->GetBitrate(&audio, &d, &l, &h, 5))) {
    VideoStreamInfo info{};
    info.vsi_Size = kVideoStreamInfoSize;
    info.vsi_Mask = VSI_AUDIO;
    if (m_Module && SUCCEEDED(m_Module->GetExportInfo(&info, 0)))
      m_AudioBitrate = static_cast<int>(info.vsi_AudioBits * info.vsi_AudioChannels * info.vsi_AudioSampleRate / 8 / 1000 * 1000);
  } else {
    return;
  }
  // The sound's part was cut to whole kbit/s before, so that it can be taken off again exactly.
  // With 800000 for the picture and 128000 for the sound, 928 is shown, and StoreBitrate gets 928
  // * 1000 - 128000 = 800000.
  for (int* v : {&m_Minimum, &m_Maximum, &m_Default, &m_Value}) *v = (*v + m_AudioBitrate) / 1000;
}

// Pass false after a fader or edit change: the module does not have the new m_Value yet, and
// reading it again would lose the change.
void CRavuRoreWm2Dlg::UpdateBitrateControls(bool reread) {
  if (reread) ReadBitrate();
  const bool enabled = m_Unit != 0 && !(m_Value == m_Minimum && m_Value == m_Maximum);
  m_Updating = true;
  if (CWnd* edit = GetSkinnedControl(kEdit)) {
    edit->EnableWindow(enabled);
    char text[32] = "";
    if (enabled) std::snprintf(text, sizeof text, "%d", m_Value);
    edit->SetWindowText(text);
  }
  if (CWnd* adapt = GetSkinnedControl(kAdapt)) adapt->EnableWindow(enabled && m_Unit == 1000 && m_DiscKind != 9 && m_FitBitrate);
  if (m_Fader.GetSafeHwnd()) {
    int low = m_Minimum, high = m_Maximum;
    if (!enabled && m_Value == m_Default) {
      low = m_Value - 1;
      high = m_Value + 1;
    }
    m_Fader.SetRange(low, high, m_Default);
    m_Fader.SetValueEx(m_Value, false, true);
    m_Fader.EnableWindow(enabled);
  }
  m_Updating = false;
}

// Multiplies in 64 bits and subtracts the sound's part, which is 0 in unit 1. A total smaller than
// the sound's part gives a negative rate and is not stored, so the module keeps its own.
void CRavuRoreWm2Dlg::StoreBitrate() {
  if (!m_BitrateControl || m_Unit == 0) return;
  const int64_t rate = static_cast<int64_t>(m_Unit) * m_Value - m_AudioBitrate;
  if (rate < 0) return;
  const DWORD value = static_cast<DWORD>(rate);
  m_BitrateControl->SetBitrate(&value, m_Unit == 1 ? 6 : 2);
}

void CRavuRoreWm2Dlg::UpdateInfoText() {
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  info.vsi_Mask = VSI_ALL;
  if (!m_Module || FAILED(m_Module->GetExportInfo(&info, 0))) info = VideoStreamInfo{};
  // The name is a fixed array that may be full without a closing zero, hence the bounded length. A
  // failed query leaves a cleared record and so an empty text.
  if (CWnd* text = GetSkinnedControl(kInfo)) text->SetWindowText(std::string(info.vsi_Name, strnlen(info.vsi_Name, sizeof info.vsi_Name)).c_str());
}

void CRavuRoreWm2Dlg::FillPresets(bool refill) {
  CComboBox* combo = static_cast<CComboBox*>(GetSkinnedControl(kPresets));
  if (!m_Presets || !combo) return;
  if (refill) FillPresetCombo(combo, m_Presets, m_Info.vsi_Kind, m_Target);
  // Both blocks start from the same defaults, so bytes that the module or a preset does not fill
  // in have defined values when compared.
  std::vector<uint8_t> state(kWmBlobSize), preset(kWmBlobSize);
  FillWmDefaults(state.data());
  DWORD size[2] = {kWmBlobSize, 0};
  int found = -1;
  if (m_Status && SUCCEEDED(m_Status->GetStatusData(state.data(), size, 0))) {
    for (int item = 0; item < combo->GetCount() && found < 0; ++item) {
      // Filled again for each item; otherwise bytes from the previous preset could remain and
      // spoil the comparison, which covers the first kWmBlobCompared bytes only.
      FillWmDefaults(preset.data());
      DWORD got = kWmBlobSize;
      if (FAILED(m_Presets->GetEntryData(static_cast<int>(combo->GetItemData(item)), preset.data(), &got, 0))) break;
      if (std::memcmp(state.data(), preset.data(), kWmBlobCompared) == 0) found = item;
    }
  }
  SelectPreset(found);
}

void CRavuRoreWm2Dlg::SelectPreset(int index) {
  SelectPresetItem(this, static_cast<CComboBox*>(GetSkinnedControl(kPresets)), m_Presets, m_Module, index, kDeletePreset);
}

// Warns only on the change from unit 1000 to unit 1, not when the dialog was in unit 1 already.
// Callers must note m_Unit before they read the bit rate again, because ReadBitrate overwrites it.
void CRavuRoreWm2Dlg::WarnIfQualityMode(int unitBefore) {
  if (!(unitBefore == 1000 && m_Unit == 1)) return;
  CFlexReq request(this, 1);
  request.SetTextById(7348);
  request.SetButtonTextById(0, 2719);
  request.SetDontShowAgainMode(2, "DONT_SHOW_WARNING_WINDOWSMEDIA_VBR_QUALITY_SETTING");
  request.Run();
}

LRESULT CRavuRoreWm2Dlg::OnFaderMessage(WPARAM wParam, LPARAM lParam) {
  if (m_Updating || static_cast<int>(wParam) != kFader) return 0;
  m_Value = static_cast<int>(lParam);
  SelectPreset(-1);
  UpdateBitrateControls(false);
  return 0;
}

BOOL CRavuRoreWm2Dlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (m_Updating) return CRavuRoreBase::OnCommand(wParam, lParam);
  if (code == EN_KILLFOCUS && id == kEdit) {
    CString text;
    if (CWnd* edit = GetSkinnedControl(kEdit)) edit->GetWindowText(text);
    int32_t value = ParseInteger(text);
    // In unit 0 there is no range to clamp to, so the text is ignored.
    if (m_Unit == 1 || m_Unit == 1000) {
      ClampToRange(&value, m_Minimum, m_Maximum);
      m_Value = value;
      UpdateBitrateControls(false);
    }
    return TRUE;
  }
  if (code == CBN_SELCHANGE && id == kPresets) {
    const int unit = m_Unit;
    CComboBox* combo = static_cast<CComboBox*>(GetSkinnedControl(kPresets));
    SelectPreset(combo ? combo->GetCurSel() : -1);
    UpdateBitrateControls(true);
    UpdateInfoText();
    WarnIfQualityMode(unit);
    return TRUE;
  }
  if (code != BN_CLICKED) return CRavuRoreBase::OnCommand(wParam, lParam);
  switch (id) {
    case kAdapt: {
      if (m_Unit != 1000 || m_DiscKind == 9 || !m_FitBitrate) return TRUE;
      StoreBitrate();
      // The callback gets the total including sound in bit/s and may change it: 928 goes in as
      // 928000, and 650500 coming back becomes 650. On a result other than 0 the old value stays.
      // The new value reaches the module only with the next StoreBitrate.
      uint32_t total = static_cast<uint32_t>(std::max(0, m_Value)) * 1000u;
      if (m_FitBitrate(&total) == 0) {
        m_Value = static_cast<int>(total / 1000);
        UpdateBitrateControls(false);
      }
      return TRUE;
    }
    case kAdvanced: {
      if (!m_Settings) return TRUE;
      StoreBitrate();
      const int unit = m_Unit;
      if (m_Settings->ShowSettingsDialog(GetSafeHwnd(), nullptr, 0, m_Target) != 0) return TRUE;
      UpdateBitrateControls(true);
      UpdateInfoText();
      FillPresets(true);
      WarnIfQualityMode(unit);
      return TRUE;
    }
    case kDeletePreset: {
      CComboBox* combo = static_cast<CComboBox*>(GetSkinnedControl(kPresets));
      if (!combo || combo->GetCurSel() < 0) return TRUE;
      if (SUCCEEDED(m_Presets->Delete(static_cast<int>(combo->GetItemData(combo->GetCurSel()))))) {
        combo->DeleteString(combo->GetCurSel());
        SelectPreset(-1);
      } else {
        FillPresets(true);
      }
      return TRUE;
    }
    case kSavePreset: {
      CComboBox* combo = static_cast<CComboBox*>(GetSkinnedControl(kPresets));
      SExportPresetData entry{};
      if (combo && combo->GetCurSel() >= 0)
        m_Presets->GetEntry(static_cast<int>(combo->GetItemData(combo->GetCurSel())), &entry, 0);
      // As in the MPEG dialog, the shown rate has to be in the module before Save reads from it.
      StoreBitrate();
      std::string file = entry.file;
      m_Presets->Save(&file, m_Module, 0);
      FillPresets(true);
      return TRUE;
    }
    case kReset:
      // The snapshot is kept here, unlike in the MPEG dialog, so Cancel also takes back a reset.
      if (m_Status) m_Status->SetStatusData(nullptr, 0, 0, m_Target | 0x100000);
      SelectPreset(-1);
      UpdateBitrateControls(true);
      UpdateInfoText();
      // The presets themselves have not changed, so only the entry matching the reset state is
      // looked up.
      FillPresets(false);
      return TRUE;
    default:
      break;
  }
  return CRavuRoreBase::OnCommand(wParam, lParam);
}

// The rate from the fader or edit field may exist only in m_Value, so it is stored before the
// dialog closes.
void CRavuRoreWm2Dlg::OnOK() {
  StoreBitrate();
  CRavuRoreBase::OnOK();
}
