/*
 * Runs the quick export dialog on a caller's record and an export module. Prepare copies the
 * record into members and takes the module's interfaces, OnInitDialog builds the controls, and
 * UpdateAll fills them from what the module reports. A user's choice goes to the module first, and
 * the controls are then read back from it, so the module holds the format settings while members
 * hold the file name and options. TakeControls must run before a refresh, because ShowControls
 * writes the members over the controls. OnOK checks the target, writes the record and closes;
 * Finish releases the module.
 */
#include "export/vidx_export_config/QuickConfDialog.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "core/files/CopyNames.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/log/Exceptions.h"
#include "core/log/Logger.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "export/vidx/ExportHostServices.h"
#include "export/vidx_export/ExportHelpers.h"
#include "export/vidx_export/ExportLog.h"
#include "export/vidx_export/ExportOperations.h"
#include "export/vidx_export_config/DialogParts.h"
#include "export/vidx_export_config/ExportConfigurator.h"
#include "export/vidx_export_config/ExportFileDlgHelper.h"
#include "export/vidx_export_config/FreeValueDialogs.h"
#include "gui/layout/CDirDialog.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "gui/legacy/requester/NumberDialogs.h"
#include "model/records/Lookups.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Presenter.h"
#include "platform/win/Folders.h"
#include "records/Projekt.h"

namespace {

constexpr const char* kUnit = "Formate\\vidx_export_config";
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr int kCaptionId = 5831;
constexpr UINT kKickIdle = 0x036A;
// Every kind but 0 is a single bit, so a set of allowed kinds fits into one mask. The table gives
// the order in which the list is filled and is also the list of values OnPlayOutSelected accepts.
constexpr DWORD kAllPlayOutKinds[] = {0, 1, 2, 4, 8, 16, 32, 64, 128, 256};
// The module's play-out parameter (DV) and its HD play-out question.
constexpr DWORD kPlayOutParameter = 27, kPlayOutParameterType = 13;
constexpr DWORD kHdPlayOutParameter = 32;

std::mutex g_hookLock;
QuickExportDialogHook g_hook;

// Returns a copy made under the lock, so the hook is called with the lock released. A hook may
// therefore replace or remove itself without a deadlock.
QuickExportDialogHook CurrentHook() {
  std::lock_guard<std::mutex> guard(g_hookLock);
  return g_hook;
}

std::string Text(int id, const char* fallback) { return GetResStringOrDefault(id, fallback); }

// Cuts a text that is too long and still ends it with a zero; size is the whole field, terminator
// included.
void Copy(char* field, size_t size, const std::string& text) { std::snprintf(field, size, "%s", text.c_str()); }

// Follows links and accepts regular files alone, so a folder or an empty path answers false and
// the caller falls back to its standard skin.
bool FileExistsHere(const std::string& path) {
  struct stat st{};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The line number traced is the one of this helper, the same for every caller, so the text in
// where is what tells the failing place apart.
void LogError(HRESULT result, const char* where) {
  TraceInfoExceptionThrown(kUnit, __LINE__, result);
  LogPrintf(ExportEngineLogCategory().GetLevel(), "%s: 0x%.8x\n", where, static_cast<unsigned>(result));
}

// The interlace and media texts of the string table, the quoted ones where
// an entry is missing.
std::string InterlaceText(int value) {
  switch (value) {
    case 0: return Text(4829, "Progressive");
    case 1: return Text(4830, "Interlaced (Bottom field first)");
    case 2: return Text(4831, "Interlaced (Top field first)");
    default: return {};
  }
}

std::string MediaText(int value) {
  switch (value) {
    case 0: return Text(4832, "Video + Audio");
    case 1: return Text(4833, "Video");
    case 2: return Text(4834, "Audio");
    default: return {};
  }
}

// The file name with the extension: a different one stays in the name and
// the new one is appended.
void EnsureFileExtension(std::string* name, const std::string& extension) {
  // With the extension "mpg", "film.avi" becomes "film.avi.mpg" while "film.mpg" stays. An empty
  // name stays empty, so that no file consisting of a bare extension arises.
  if (extension.empty() || name->empty()) return;
  if (CExportFileDlgHelper::HasExtension(name->c_str(), extension.c_str())) return;
  std::string appended = *name + (extension[0] == '.' ? "" : ".") + extension;
  // The record's file name field has 260 bytes with the terminator. A name that would not fit
  // keeps its old form instead of being cut in the middle of the extension.
  if (appended.size() < 260) *name = appended;
}

}  // namespace

// The previous hook is handed back so that a caller can restore it afterwards. Both moves happen
// under the lock that CurrentHook takes.
QuickExportDialogHook SetQuickExportDialogOpenedHook(QuickExportDialogHook hook) {
  std::lock_guard<std::mutex> guard(g_hookLock);
  QuickExportDialogHook previous = std::move(g_hook);
  g_hook = std::move(hook);
  return previous;
}

// The kinds 16, 32, 64 and 256 have no built-in text. Where the string table has none either the
// result is empty, and FillPlayOutList leaves the kind out of the list.
std::string PlayOutText(DWORD kind) {
  switch (kind) {
    case 0: return Text(5338, "Don't play");
    case 1: return Text(5339, "Play onto DV camera through FireWire");
    case 2: return Text(5340, "Play with infrared");
    case 4: return Text(5341, "Play with Bluetooth");
    case 8: return Text(5974, "Transfer via email");
    case 16: return Text(6098, "");
    case 32: return Text(6099, "");
    case 64: return Text(6100, "");
    case 128: return Text(2154, "HD-MPEG");
    case 256: return Text(6566, "");
    default: return {};
  }
}

IMPLEMENT_DYNAMIC(CExportQuickConfDlg, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CExportQuickConfDlg, CJXPirv_BeautyDialog)
ON_MESSAGE(0x036A, OnKickIdle)
END_MESSAGE_MAP()

CExportQuickConfDlg::CExportQuickConfDlg(CWnd* parent, UINT templateId)
    : CJXPirv_BeautyDialog(templateId, parent), m_TemplateId(templateId) {
  // The sort orders must be set before the first AddSortedItem. Each one has to fit the item data
  // of its list: packed sizes, rates and ratios times 10,000,000, and plain play-out kinds.
  m_ResolutionCombo.SetCompareFunction(&CompareResolutions);
  m_FrameRateCombo.SetCompareFunction(&CompareFixedValues);
  m_AspectCombo.SetCompareFunction(&CompareFixedValuesNearly);
  m_PlayOutCombo.SetCompareFunction(&CompareInts);
}

CExportQuickConfDlg::~CExportQuickConfDlg() {
  // After a normal run Finish has already released the interfaces, and this call then finds null
  // pointers and does nothing.
  DetachModule();
  // The icons are the program's shared ones (SetButtonIcon); nothing to free.
  m_Presets.Clear();
}

// ---------------------------------------------------------------- running

HRESULT CExportQuickConfDlg::RunQuickConfig(SExportQuickConfData* record) {
  // Starts as a failure, so a record or module that Prepare refuses ends in E_FAIL, as does a
  // dialog that ends with any result other than OK or Cancel.
  INT_PTR result = -1;
  if (Prepare(record)) {
    // An installed hook is reported to the check, as it can answer the dialog in place of a user.
    // Without anyone to answer, the run counts as cancelled and not as failed.
    if (CanRunModalDialog(static_cast<bool>(CurrentHook()))) {
      m_HookCalled = false;
      result = DoModal();
    } else {
      // Nobody could see or answer the dialog.
      result = IDCANCEL;
    }
  }
  // Also needed when Prepare failed: it may have taken some of the interfaces before it found
  // another one missing.
  Finish();
  if (result == IDOK) return 0;
  // Cancel gives 1, which is a success code to SUCCEEDED. Callers have to compare with 0 to know
  // that the user pressed OK.
  if (result == IDCANCEL) return 1;
  return E_FAIL;
}

// The module must offer its settings and status interfaces, or the dialog does not open. The bit
// rate and parameter interfaces are optional, and the code that uses them tests for null.
bool CExportQuickConfDlg::Prepare(SExportQuickConfData* record) {
  if (!record) return false;
  m_Record = record;
  m_FileName = m_FileNameAtCall = record->fileName;
  // A range of 2, fixed by the caller, shows as an unticked box here; OnOK leaves that value in
  // the record alone.
  m_Range = record->exportRange == 1;
  m_Overwrite = record->overwrite;
  m_ShutDown = record->shutDown;
  m_AntiFlicker = record->antiFlicker;
  m_Destination = record->playOutDestination;
  AttachModule(record->module);
  return m_Module && m_Settings && m_Status;
}

void CExportQuickConfDlg::Finish() {
  DetachModule();
  m_Record = nullptr;
}

LRESULT CExportQuickConfDlg::OnKickIdle(WPARAM, LPARAM) {
  // The MFC modal loop sends this message when it is idle, so the dialog is initialised by then.
  // The flag is set before the call, because a hook that runs its own message loop would otherwise
  // be entered again.
  if (!m_HookCalled) {
    m_HookCalled = true;
    if (QuickExportDialogHook hook = CurrentHook()) hook(*this);
  }
  return 0;
}

// Takes one reference on the module and one for each interface it answers; an interface it refuses
// stays null. The old module is released first, so the caller has to hold its own reference if the
// same module is attached again.
void CExportQuickConfDlg::AttachModule(IJXVideoExport* module) {
  DetachModule();
  if (!module) return;
  m_Module = module;
  m_Module->AddRef();
  void* out = nullptr;
  if (SUCCEEDED(module->QueryInterface(IID_IJXExportSettings, &out))) m_Settings = static_cast<IJXExportSettings*>(out);
  out = nullptr;
  if (SUCCEEDED(module->QueryInterface(IID_IJXStatus, &out))) m_Status = static_cast<IJXStatus*>(out);
  out = nullptr;
  if (SUCCEEDED(module->QueryInterface(IID_IJXBitrateInfoAndControl, &out)))
    m_Bitrate = static_cast<IJXBitrateInfoAndControl*>(out);
  out = nullptr;
  if (SUCCEEDED(module->QueryInterface(IID_IJXParameter, &out))) m_Parameter = static_cast<IJXParameter*>(out);
}

// The interfaces go before the module they came from. Setting the pointers to null makes a second
// call harmless, which matters since AttachModule, Finish and the destructor all call this.
void CExportQuickConfDlg::DetachModule() {
  if (m_Parameter) m_Parameter->Release();
  if (m_Bitrate) m_Bitrate->Release();
  if (m_Status) m_Status->Release();
  if (m_Settings) m_Settings->Release();
  if (m_Module) m_Module->Release();
  m_Parameter = nullptr;
  m_Bitrate = nullptr;
  m_Status = nullptr;
  m_Settings = nullptr;
  m_Module = nullptr;
}

// ---------------------------------------------------------------- initialisation

BOOL CExportQuickConfDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  // Ties the skin's control names to dialog ids and, where the class has one, to the member
  // control. The same table serves below to attach the lists that have no window after the skin
  // was loaded.
  const struct {
    const char* name;
    int id;
    CWnd* control;
  } entries[] = {
      {"IDC_RESOLUTION", kResolution, &m_ResolutionCombo},
      {"IDC_FRAMERATE", kFrameRate, &m_FrameRateCombo},
      {"IDC_TARGETRATIO", kAspectRatio, &m_AspectCombo},
      {"IDC_PLAYOUT_TYPE", kPlayOut, &m_PlayOutCombo},
      {"IDC_PRESETS", kPresets, &m_PresetCombo},
      {"IDC_INTERLACED", kInterlace, &m_InterlaceCombo},
      {"IDC_MEDIA", kMedia, &m_MediaCombo},
      {"IDC_BITRATE_FADER", kBitrateFader, &m_Fader},
      {"IDC_BITRATE_LABEL", kBitrateLabel, &m_BitrateLabel},
      {"IDC_BITRATE_EDIT", kBitrateEdit, &m_BitrateEdit},
      {"IDC_TARGET_SIZE", kTargetSize, &m_TargetSizeButton},
      {"IDC_BITRATE_MIN", kFaderLabels[0], &m_FaderLabelMin},
      {"IDC_BITRATE_MID", kFaderLabels[1], &m_FaderLabelMid},
      {"IDC_BITRATE_MAX", kFaderLabels[2], &m_FaderLabelMax},
      {"IDC_DESTINATION", kDestination, &m_DestinationEdit},
      {"IDC_DESTINATION_BROWSE", kBrowseDestination, &m_BrowseDestinationButton},
      {"IDC_DESTINATION_LABEL", kDestinationLabel, &m_DestinationLabel},
      {"IDC_MOVE_TO_EXPORT_FOLDER", kMoveToExportFolder, &m_MoveButton},
      {"IDC_ANTI_FLICKER", kAntiFlicker, &m_AntiFlickerBox},
      {"IDC_PRESET_DELETE", kDeletePreset, nullptr},
      {"IDC_PRESET_SAVE", kSavePreset, nullptr},
      {"IDC_RESOLUTION_FREE", kResolutionButton, nullptr},
      {"IDC_FRAMERATE_FREE", kFrameRateButton, nullptr},
      {"IDC_TARGETRATIO_FREE", kAspectRatioButton, nullptr},
      {"IDC_ADVANCED", kAdvanced, nullptr},
      {"IDC_DESCRIPTION", kDescription, nullptr},
      {"IDC_FILENAME", kFileName, nullptr},
      {"IDC_FILENAME_BROWSE", kBrowseFile, nullptr},
      {"IDC_OVERWRITE", kOverwrite, nullptr},
      {"IDC_RANGE", kRange, nullptr},
      {"IDC_SHUTDOWN", kShutDown, nullptr},
      {"IDC_RESET", kReset, nullptr},
      {"IDC_HELP", kHelp, nullptr},
      {"IDC_PRESETS_LABEL", 5714, nullptr},
      {"IDC_RESOLUTION_LABEL", 5715, nullptr},
      {"IDC_FRAMERATE_LABEL", 5716, nullptr},
      {"IDC_TARGETRATIO_LABEL", 5717, nullptr},
      {"IDC_INTERLACED_LABEL", 5718, nullptr},
      {"IDC_MEDIA_LABEL", 5719, nullptr},
      {"IDC_DESCRIPTION_LABEL", 5720, nullptr},
      {"IDC_FILENAME_LABEL", 5721, nullptr},
      {"IDC_PLAYOUT_LABEL", 5722, nullptr},
      {"IDOK", IDOK, nullptr},
      {"IDCANCEL", IDCANCEL, nullptr},
      {"IDC_TITLE_CAPTION", kCaptionId, nullptr},
  };
  for (const auto& entry : entries) AddControlEntry(entry.name, entry.id, entry.control, nullptr);
  // A skin named in the record wins if the file exists. Otherwise the template the dialog was
  // built with decides between the two standard skins.
  std::string skin;
  if (m_Record && FileExistsHere(m_Record->skinFile)) {
    skin = m_Record->skinFile;
  } else {
    skin = m_TemplateId == kPresetTemplate ? "CExportQuickConfDlg_Preset.ini" : "CExportQuickConfDlg_Transfer_Preset.ini";
  }
  if (LoadDialogSkin(skin.c_str(), false, kSkinFolder, false))
    ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  // Without a skin the template's own lists serve.
  for (CJX_ComboBox* combo : {static_cast<CJX_ComboBox*>(&m_ResolutionCombo), static_cast<CJX_ComboBox*>(&m_FrameRateCombo),
                              static_cast<CJX_ComboBox*>(&m_AspectCombo), static_cast<CJX_ComboBox*>(&m_PlayOutCombo),
                              &m_PresetCombo, &m_InterlaceCombo, &m_MediaCombo}) {
    // A list that already has a window is left alone, as it must not be attached twice. The others
    // are bound to the template's control, because the fill methods add sorted items through the
    // member objects and those need a window.
    if (combo->GetSafeHwnd()) continue;
    for (const auto& entry : entries)
      if (entry.control == combo && GetDlgItem(entry.id)) combo->SubclassDlgItem(entry.id, this);
  }
  // A dialog that is itself the main window cannot be centred on itself, so it passes null then.
  CenterWindow(AfxGetMainWnd() != this ? AfxGetMainWnd() : nullptr);
  SetButtonIcon(this, 874, &m_Icons[0], kBrowseFile);
  SetButtonIcon(this, 5751, &m_Icons[1], kDeletePreset);
  SetButtonIcon(this, 5749, &m_Icons[2], kSavePreset);
  if (m_Record) {
    VideoStreamInfo info{};
    // The record tells the module its own size and which fields are wanted; both must be set
    // before the call.
    info.vsi_Size = kVideoStreamInfoSize;
    info.vsi_Mask = VSI_KIND;
    // The module kind has to be known before SetPlayOutKind, which treats kind 8 differently, and
    // before the preset list is loaded for that kind. A module that does not answer gets -1.
    m_ModuleKind = m_Module && SUCCEEDED(m_Module->GetExportInfo(&info, 0)) ? static_cast<LONG>(info.vsi_Kind) : -1;
    m_TargetCode = m_Record->targetCode & 0xFF;
    OnModuleReady();
    SetPlayOutKind(m_Record->playOut);
  }
  // Runs last, as the fill methods rely on the module kind, the target code and the play-out kind
  // set above.
  UpdateAll(true);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->SetFocus();
  // FALSE tells Windows to keep the focus just given to the OK button; with TRUE it would move to
  // the first control.
  return FALSE;
}

CWnd* CExportQuickConfDlg::GetKnownControl(int id) { return GetKnownDialogControl(this, id); }

// The cast is unchecked, so the id must belong to a combo box. Null means the current layout has
// no such control, and callers test for that.
CComboBox* CExportQuickConfDlg::Combo(int id) { return static_cast<CComboBox*>(GetKnownControl(id)); }

void CExportQuickConfDlg::EnableControl(int id, bool enable) {
  if (CWnd* control = GetKnownControl(id)) control->EnableWindow(enable);
}

void CExportQuickConfDlg::SetControlText(int id, const char* text) {
  if (CWnd* control = GetKnownControl(id)) control->SetWindowText(text);
}

// A control that is missing from the layout leaves its member as it is, so a template without the
// shut-down box, for example, keeps the value from the record. The play-out destination is not
// read here; it has its own handler.
void CExportQuickConfDlg::TakeControls() {
  auto checked = [this](int id, BOOL* value) {
    if (GetKnownControl(id)) *value = IsDlgButtonChecked(id) == BST_CHECKED;
  };
  if (CWnd* edit = GetKnownControl(kFileName)) {
    CString text;
    edit->GetWindowText(text);
    m_FileName = static_cast<const char*>(text);
  }
  checked(kRange, &m_Range);
  checked(kOverwrite, &m_Overwrite);
  checked(kShutDown, &m_ShutDown);
  checked(kAntiFlicker, &m_AntiFlicker);
}

// The reverse of TakeControls. Text typed since the last TakeControls is lost here, which is why
// the handlers start by reading the controls.
void CExportQuickConfDlg::ShowControls() {
  auto check = [this](int id, BOOL value) {
    if (GetKnownControl(id)) CheckDlgButton(id, value ? BST_CHECKED : BST_UNCHECKED);
  };
  SetControlText(kFileName, m_FileName.c_str());
  check(kRange, m_Range);
  check(kOverwrite, m_Overwrite);
  check(kShutDown, m_ShutDown);
  check(kAntiFlicker, m_AntiFlicker);
}

// ---------------------------------------------------------------- module settings

HRESULT CExportQuickConfDlg::DoSettings(DWORD code, ExportSettingsRecord* record) {
  // Stamps the structure size for all callers, who therefore pass a cleared record with just the
  // values of their request. Without the settings interface the call fails and the lists show up
  // disabled.
  if (!m_Settings) return E_NOINTERFACE;
  record->esr_Size = kExportSettingsRecordSize;
  return m_Settings->DoWithSettings(record, code);
}

bool CExportQuickConfDlg::ReadSetting(DWORD kind, ExportSettingsRecord* record) {
  *record = ExportSettingsRecord{};
  // Success alone is not enough: the module must also mark the setting as answered. A result above
  // 0 counts as no answer too, so callers may use the record's values when this returns true.
  return DoSettings(kind | ESO_READ, record) == 0 && (record->esr_Answered & kind);
}

// Reads the module's capabilities first, because the fill methods decide by them whether a list is
// fixed. A full update also rebuilds the default file name, the play-out and preset lists and the
// title; a partial one follows the change of a single setting.
void CExportQuickConfDlg::UpdateAll(bool full) {
  ExportSettingsRecord caps{};
  const DWORD before = m_Capabilities;
  if (DoSettings(ESK_CAPABILITIES | ESO_QUERY, &caps) == 0 && (caps.esr_Answered & ESK_CAPABILITIES)) {
    m_Capabilities = caps.esr_FixedSettings;
    m_SwitchableFlags = caps.esr_SwitchableFlags;
    m_FlagState = caps.esr_FlagState;
  } else {
    // Without an answer no flag counts as switchable, so no stale "Auto" entry is offered for the
    // aspect ratio.
    m_Capabilities = kCapabilityUnknown;
    m_SwitchableFlags = m_FlagState = 0;
  }
  if (full || before != m_Capabilities) UpdateSettingsButtons();
  // While this is set, OnCommand passes notifications on without acting and OnFaderValueChanged
  // returns at once. Otherwise filling a control could be taken for a user's choice and start
  // another update.
  m_Filling = true;
  FillResolutionList(full);
  FillFrameRateList(full);
  FillMediaList(full);
  FillInterlaceList(full);
  FillAspectRatioList(full);
  UpdateFileName(full);
  FillPlayOutList(full);
  // Must come before the format description, which prints the file size estimated here.
  UpdateBitrateControls();
  FillPresetList(full);
  UpdateFormatDescription(full);
  m_Filling = false;
  ShowControls();
}

void CExportQuickConfDlg::UpdateSettingsButtons() {
  EnableControl(kResolutionButton, !(m_Capabilities & ESF_FIXED_SIZE));
  EnableControl(kFrameRateButton, !(m_Capabilities & ESF_FIXED_FRAMERATE));
  EnableControl(kAspectRatioButton, !(m_Capabilities & ESF_FIXED_ASPECT));
  if (CWnd* advanced = GetKnownControl(kAdvanced)) {
    // Bit 1 of the restrictions hides the button altogether, while a module without a settings
    // dialog leaves it visible but disabled. OnAdvanced tests the same bit again.
    const bool hidden = m_Record && (m_Record->restrictions & 1);
    advanced->ShowWindow(hidden ? SW_HIDE : SW_SHOW);
    advanced->EnableWindow(!hidden && !(m_Capabilities & ESF_FIXED_NO_DIALOG));
  }
}

// Enabling leaves the content alone. Disabling replaces the whole list by one selected text
// without item data, so the list has to be filled again before it is enabled.
void CExportQuickConfDlg::SetFixedComboText(int id, bool enable, const char* text) {
  CComboBox* combo = Combo(id);
  if (!combo) return;
  combo->EnableWindow(enable);
  if (enable) return;
  combo->ResetContent();
  if (text && *text) {
    combo->AddString(text);
    combo->SetCurSel(0);
  }
}

bool CExportQuickConfDlg::SelectComboItemByData(int id, DWORD_PTR data) {
  CComboBox* combo = Combo(id);
  if (!combo) return false;
  for (int i = 0; i < combo->GetCount(); ++i)
    if (combo->GetItemData(i) == data) {
      combo->SetCurSel(i);
      return true;
    }
  return false;
}

// Uses the index AddString returns, not the last position, since a sorted list may insert the text
// anywhere. A negative index is an error and leaves the selection alone.
void CExportQuickConfDlg::AddAndSelectComboItem(int id, const char* text, DWORD_PTR data) {
  CComboBox* combo = Combo(id);
  if (!combo) return;
  const int index = combo->AddString(text);
  if (index < 0) return;
  combo->SetItemData(index, data);
  combo->SetCurSel(index);
}

// Offers the standard sizes the module accepts when asked; the question changes no setting. If the
// size is fixed or cannot be read, the list shows the current text alone, or nothing, and is
// disabled.
void CExportQuickConfDlg::FillResolutionList(bool) {
  CComboBox* combo = Combo(kResolution);
  if (!combo) return;
  combo->ResetContent();
  ExportSettingsRecord current{};
  const bool read = ReadSetting(ESK_SIZE, &current);
  const std::string currentText = read ? FormatResolution(current.esr_Width, current.esr_Height) : "";
  if ((m_Capabilities & ESF_FIXED_SIZE) || !read) {
    SetFixedComboText(kResolution, false, currentText.c_str());
    return;
  }
  for (int i = 0; i < m_Sizes.GetCount(); ++i) {
    int w = 0, h = 0;
    m_Sizes.Get(i, &w, &h);
    ExportSettingsRecord r{};
    r.esr_Width = w;
    r.esr_Height = h;
    if (DoSettings(ESK_SIZE | ESO_QUERY, &r) == 0 && (r.esr_Answered & ESK_SIZE))
      m_ResolutionCombo.AddSortedItem(FormatResolution(w, h).c_str(), PackResolution(w, h));
  }
  // Width and height travel as one number: 720 x 576 becomes 576 x 65536 + 720 = 37,749,456. A
  // current size outside the standard list is added under this number. A standard size that the
  // module refused above is not added back, and then nothing is selected.
  const DWORD data = PackResolution(current.esr_Width, current.esr_Height);
  if (!SelectComboItemByData(kResolution, data) && !m_Sizes.Contains(current.esr_Width, current.esr_Height)) {
    const int index = m_ResolutionCombo.AddSortedItem(currentText.c_str(), data);
    if (index >= 0) combo->SetCurSel(index);
  }
  // A single entry leaves nothing to choose, so the list is disabled even though the setting is
  // not fixed.
  combo->EnableWindow(combo->GetCount() > 1);
}

void CExportQuickConfDlg::FillFrameRateList(bool) {
  CComboBox* combo = Combo(kFrameRate);
  if (!combo) return;
  combo->ResetContent();
  ExportSettingsRecord current{};
  const bool read = ReadSetting(ESK_FRAMERATE, &current);
  const std::string currentText = read ? FormatFrameRate(current.esr_FrameRate) : "";
  if ((m_Capabilities & ESF_FIXED_FRAMERATE) || !read) {
    SetFixedComboText(kFrameRate, false, currentText.c_str());
    return;
  }
  // Holds the item data and not the position, because later sorted insertions can move an item
  // that was already added.
  int selected = -1;
  double rate = 0;
  for (int i = 0; GetStandardFrameRate(i, &rate); ++i) {
    ExportSettingsRecord r{};
    r.esr_FrameRate = rate;
    if (DoSettings(ESK_FRAMERATE | ESO_QUERY, &r) != 0 || !(r.esr_Answered & ESK_FRAMERATE)) continue;
    const int index = m_FrameRateCombo.AddSortedItem(FormatFrameRate(rate).c_str(), ValueToFixed(rate));
    // The match treats 30000/1001 as 29.97, so a current rate of 29.97003 selects the standard
    // entry 299,700,000 instead of adding a second one that reads nearly the same.
    if (index >= 0 && FrameRatesMatch(rate, current.esr_FrameRate)) selected = static_cast<int>(ValueToFixed(rate));
  }
  // A rate without a standard partner, such as 10, gets its own entry. The same happens when the
  // module refused the matching standard rate, so the current rate stays visible.
  if (selected < 0 || !SelectComboItemByData(kFrameRate, static_cast<DWORD>(selected))) {
    const int index = m_FrameRateCombo.AddSortedItem(currentText.c_str(), ValueToFixed(current.esr_FrameRate));
    if (index >= 0) combo->SetCurSel(index);
  }
  combo->EnableWindow(combo->GetCount() > 1);
}

// The items keep the order of the standard values or the control's own sorting, so the item data
// and not the position tells the kind. Kinds the module refuses are left out.
void CExportQuickConfDlg::FillMediaList(bool) {
  CComboBox* combo = Combo(kMedia);
  if (!combo) return;
  combo->ResetContent();
  ExportSettingsRecord current{};
  const bool read = ReadSetting(ESK_MODE, &current);
  const std::string currentText = read ? MediaText(static_cast<int>(current.esr_Mode)) : "";
  if ((m_Capabilities & ESF_FIXED_MEDIA_KIND) || !read) {
    SetFixedComboText(kMedia, false, currentText.c_str());
    return;
  }
  int value = 0;
  for (int i = 0; GetMediaKindValue(i, &value); ++i) {
    ExportSettingsRecord r{};
    r.esr_Mode = static_cast<DWORD>(value);
    if (DoSettings(ESK_MODE | ESO_QUERY, &r) != 0 || !(r.esr_Answered & ESK_MODE)) continue;
    const int index = combo->AddString(MediaText(value).c_str());
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(value));
  }
  // The current kind is shown even if the module refused it in the question above, so the list
  // does not open without a selection.
  if (!SelectComboItemByData(kMedia, current.esr_Mode)) AddAndSelectComboItem(kMedia, currentText.c_str(), current.esr_Mode);
  combo->EnableWindow(combo->GetCount() > 1);
}

void CExportQuickConfDlg::FillInterlaceList(bool) {
  CComboBox* combo = Combo(kInterlace);
  if (!combo) return;
  combo->ResetContent();
  ExportSettingsRecord current{};
  const bool read = ReadSetting(ESK_INTERLACE, &current);
  const std::string currentText = read ? InterlaceText(current.esr_Interlace) : "";
  if ((m_Capabilities & ESF_FIXED_INTERLACE) || !read) {
    SetFixedComboText(kInterlace, false, currentText.c_str());
    return;
  }
  CExportReservoirInterlace modes;
  int value = 0;
  for (int i = 0; modes.GetInterlaceValue(i, &value); ++i) {
    ExportSettingsRecord r{};
    r.esr_Interlace = value;
    if (DoSettings(ESK_INTERLACE | ESO_QUERY, &r) != 0 || !(r.esr_Answered & ESK_INTERLACE)) continue;
    const int index = combo->AddString(InterlaceText(value).c_str());
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(value));
  }
  // Search and insertion use the same conversion to DWORD, so a mode outside the standard three is
  // stored with the bits that the next search looks for.
  if (!SelectComboItemByData(kInterlace, static_cast<DWORD>(current.esr_Interlace)))
    AddAndSelectComboItem(kInterlace, currentText.c_str(), static_cast<DWORD>(current.esr_Interlace));
  combo->EnableWindow(combo->GetCount() > 1);
}

// Unlike the other format lists this one keeps its items on a partial update, including a free
// ratio added before. The selection is worked out again each time from the module's answer.
void CExportQuickConfDlg::FillAspectRatioList(bool full) {
  CComboBox* combo = Combo(kAspectRatio);
  if (!combo) return;
  ExportSettingsRecord current{};
  const bool read = ReadSetting(ESK_ASPECT, &current);
  const std::string currentText = read ? FormatAspectRatio(current.esr_AspectRatio) : "";
  if ((m_Capabilities & ESF_FIXED_ASPECT) || !read) {
    combo->ResetContent();
    SetFixedComboText(kAspectRatio, false, currentText.c_str());
    return;
  }
  // A list that was disabled as a single item is filled again.
  if (full || !combo->IsWindowEnabled()) {
    combo->ResetContent();
    if (m_SwitchableFlags & ESF_AUTO_ASPECT) m_AspectCombo.AddSortedItem(Text(5761, "Auto").c_str(), kAutoAspectRatioItem);
    double ratio = 0;
    for (int i = 0; GetStandardAspectRatio(i, &ratio); ++i) {
      ExportSettingsRecord r{};
      r.esr_AspectRatio = ratio;
      if (DoSettings(ESK_ASPECT | ESO_QUERY, &r) == 0 && (r.esr_Answered & ESK_ASPECT))
        m_AspectCombo.AddSortedItem(FormatAspectRatio(ratio).c_str(), ValueToFixed(ratio));
    }
  }
  bool selected = false;
  // With the automatic switched on, the "Auto" entry is selected whatever ratio the module
  // reports; the ratio decides only when the flag is off or cannot be switched.
  if ((m_SwitchableFlags & ESF_AUTO_ASPECT) && (m_FlagState & ESF_AUTO_ASPECT)) {
    selected = SelectComboItemByData(kAspectRatio, kAutoAspectRatioItem);
  } else {
    for (int i = 0; i < combo->GetCount() && !selected; ++i) {
      const DWORD_PTR data = combo->GetItemData(i);
      // Item data is rounded, so an exact comparison would miss: 4/3 is stored as 13,333,333 and
      // comes back as 1.3333333, about 0.00000003 away, well within the tolerance of 0.000001. The
      // "Auto" value is skipped, as it is no ratio.
      if (data != kAutoAspectRatioItem && IsNearlyEqualValue(FixedToValue(static_cast<DWORD>(data)), current.esr_AspectRatio)) {
        combo->SetCurSel(i);
        selected = true;
      }
    }
  }
  if (!selected) {
    const int index = m_AspectCombo.AddSortedItem(currentText.c_str(), ValueToFixed(current.esr_AspectRatio));
    if (index >= 0) combo->SetCurSel(index);
  }
  combo->EnableWindow(combo->GetCount() > 1);
}

// The common end of the simple list handlers. The typed file name and the boxes are saved first,
// because the update at the end rewrites them. The update covers all lists, since a new value of
// one setting may change what the module accepts for the others.
void CExportQuickConfDlg::SetFormatValue(DWORD kind, DWORD code, const ExportSettingsRecord& value) {
  TakeControls();
  ExportSettingsRecord r = value;
  r.esr_Answered = kind;
  // A refused value ends here without a refresh, and the preset selection stays. Results above 0
  // go on like a success, and the refresh shows what the module really holds.
  if (DoSettings(code, &r) < 0) return;
  ClearPresetSelection();
  UpdateAll(false);
}

void CExportQuickConfDlg::OnResolutionSelected() {
  DWORD data = 0;
  if (!GetSelectedItemData(&m_ResolutionCombo, &data)) return;
  ExportSettingsRecord r{};
  int w = 0, h = 0;
  UnpackResolution(data, &w, &h);
  r.esr_Width = w;
  r.esr_Height = h;
  SetFormatValue(ESK_SIZE, ESK_SIZE | ESO_SET, r);
}

void CExportQuickConfDlg::OnFrameRateSelected() {
  DWORD data = 0;
  if (!GetSelectedItemData(&m_FrameRateCombo, &data)) return;
  ExportSettingsRecord r{};
  // The rate comes back from the rounded item data, so choosing 29.97 sets exactly that and not
  // 30000/1001.
  r.esr_FrameRate = FixedToValue(data);
  SetFormatValue(ESK_FRAMERATE, ESK_FRAMERATE | ESO_SET, r);
}

void CExportQuickConfDlg::OnMediaSelected() {
  CComboBox* combo = Combo(kMedia);
  if (!combo || combo->GetCurSel() < 0) return;
  ExportSettingsRecord r{};
  r.esr_Mode = static_cast<DWORD>(combo->GetItemData(combo->GetCurSel()));
  SetFormatValue(ESK_MODE, ESK_MODE | ESO_SET, r);
}

void CExportQuickConfDlg::OnInterlaceSelected() {
  CComboBox* combo = Combo(kInterlace);
  if (!combo || combo->GetCurSel() < 0) return;
  ExportSettingsRecord r{};
  r.esr_Interlace = InterlaceFromItemData(static_cast<DWORD>(combo->GetItemData(combo->GetCurSel())));
  SetFormatValue(ESK_INTERLACE, ESK_INTERLACE | ESO_SET, r);
}

// Takes up to two requests: the automatic is switched first, then a real ratio is set. Errors are
// just logged, because the update at the end shows the state the module kept.
void CExportQuickConfDlg::OnAspectRatioSelected() {
  TakeControls();
  DWORD data = 0;
  if (!GetSelectedItemData(&m_AspectCombo, &data)) return;
  const bool automatic = data == kAutoAspectRatioItem;
  if (m_SwitchableFlags & ESF_AUTO_ASPECT) {
    ExportSettingsRecord r{};
    // The first field names the flags to change and the second their new state, so switching off
    // means naming the flag with a state of 0. Other switchable flags are not named and so not
    // part of the request.
    r.esr_SwitchableFlags = ESF_AUTO_ASPECT;
    r.esr_FlagState = automatic ? ESF_AUTO_ASPECT : 0;
    r.esr_Answered = ESK_CAPABILITIES;
    const HRESULT hr = DoSettings(ESK_CAPABILITIES | ESO_SET, &r);
    if (hr < 0) LogError(hr, "CExportQuickConfDlg::OnAspectRatioSelected");
  }
  if (!automatic) {
    ExportSettingsRecord r{};
    r.esr_AspectRatio = FixedToValue(data);
    r.esr_Answered = ESK_ASPECT;
    const HRESULT hr = DoSettings(ESK_ASPECT | ESO_SET, &r);
    if (hr < 0) LogError(hr, "CExportQuickConfDlg::OnAspectRatioSelected");
  }
  ClearPresetSelection();
  UpdateAll(false);
}

// A free value: the sub-dialog on the current value, then set, or corrected
// and set.
void CExportQuickConfDlg::OnResolutionButton() {
  TakeControls();
  ExportSettingsRecord r{};
  if (!ReadSetting(ESK_SIZE, &r)) return;
  int w = r.esr_Width, h = r.esr_Height;
  CExportQuickConfResDlg dialog(this);
  if (dialog.Run(&w, &h) != IDOK) return;
  ExportSettingsRecord set{};
  set.esr_Width = w;
  set.esr_Height = h;
  set.esr_Answered = ESK_SIZE;
  // Anything but 0 counts as refused. The module is then asked to correct a copy, and the copy is
  // set in a second try. The answer field is filled again in between, since the correcting call
  // may have changed it.
  if (DoSettings(ESK_SIZE | ESO_SET, &set) != 0) {
    ExportSettingsRecord corrected = set;
    if (DoSettings(ESK_SIZE | ESO_CORRECT, &corrected) == 0) {
      corrected.esr_Answered = ESK_SIZE;
      DoSettings(ESK_SIZE | ESO_SET, &corrected);
    }
  }
  ExportSettingsRecord back{};
  // Reads the size back and compares it with what the user typed, not with the corrected copy. The
  // message thus appears both when the size was corrected and when no set request succeeded.
  if (ReadSetting(ESK_SIZE, &back) && (back.esr_Width != w || back.esr_Height != h))
    ShowMessage(Text(1464, "This resolution is not supported.").c_str());
  ClearPresetSelection();
  UpdateAll(false);
}

void CExportQuickConfDlg::OnFrameRateButton() {
  TakeControls();
  ExportSettingsRecord r{};
  if (!ReadSetting(ESK_FRAMERATE, &r)) return;
  double rate = r.esr_FrameRate;
  CExportQuickConfFrameRateDlg dialog(this);
  // Cancel returns before the module or the preset selection is touched. A corrected rate brings
  // no message; the refreshed list shows it.
  if (dialog.Run(&rate) != IDOK) return;
  ExportSettingsRecord set{};
  set.esr_FrameRate = rate;
  set.esr_Answered = ESK_FRAMERATE;
  if (DoSettings(ESK_FRAMERATE | ESO_SET, &set) != 0) {
    ExportSettingsRecord corrected = set;
    if (DoSettings(ESK_FRAMERATE | ESO_CORRECT, &corrected) == 0) {
      corrected.esr_Answered = ESK_FRAMERATE;
      DoSettings(ESK_FRAMERATE | ESO_SET, &corrected);
    }
  }
  ClearPresetSelection();
  UpdateAll(false);
}

void CExportQuickConfDlg::OnAspectRatioButton() {
  TakeControls();
  ExportSettingsRecord r{};
  if (!ReadSetting(ESK_ASPECT, &r)) return;
  double ratio = r.esr_AspectRatio;
  CExportQuickConfAspectRatioDlg dialog(this);
  if (dialog.Run(&ratio) != IDOK) return;
  ExportSettingsRecord set{};
  set.esr_AspectRatio = ratio;
  set.esr_Answered = ESK_ASPECT;
  // Follows the same set, correct and set again order as the frame rate, and likewise leaves it to
  // the refreshed list to show a ratio the module altered.
  if (DoSettings(ESK_ASPECT | ESO_SET, &set) != 0) {
    ExportSettingsRecord corrected = set;
    if (DoSettings(ESK_ASPECT | ESO_CORRECT, &corrected) == 0) {
      corrected.esr_Answered = ESK_ASPECT;
      DoSettings(ESK_ASPECT | ESO_SET, &corrected);
    }
  }
  ClearPresetSelection();
  UpdateAll(false);
}

void CExportQuickConfDlg::OnAdvanced() {
  if (m_Record && (m_Record->restrictions & 1)) return;
  TakeControls();
  if (m_Settings) m_Settings->ShowSettingsDialog(GetSafeHwnd(), nullptr, 0, m_Record ? m_Record->targetCode : 0);
  // The full update builds the default file name anew, so the user's name is put aside and shown
  // again afterwards. The settings dialog can change anything in the module, hence the full
  // update.
  const std::string kept = m_FileName;
  ClearPresetSelection();
  UpdateAll(true);
  m_FileName = kept;
  ShowControls();
}

// ---------------------------------------------------------------- target file

std::string CExportQuickConfDlg::ExportFolder() const {
  char folder[MAX_PATH] = {};
  // A folder that cannot be found gives an empty text, which the callers pass on as the folder.
  if (FAILED(GetProgramFolder(kFolderExport, m_Record ? m_Record->movie : nullptr, folder, sizeof folder, 0))) return {};
  return folder;
}

// The record's extension wins over the module's. A full update builds the whole name, a partial
// one exchanges the extension and keeps the user's folder and title. Without any extension the
// name stays as it is.
void CExportQuickConfDlg::UpdateFileName(bool full) {
  std::string extension = m_Record && m_Record->defaultExtension[0] ? m_Record->defaultExtension : "";
  if (extension.empty() && m_Module) {
    VideoStreamInfo info{};
    info.vsi_Size = kVideoStreamInfoSize;
    info.vsi_Mask = VSI_EXTENSION;
    // The length is limited to 6 characters because the field need not end with a zero when it is
    // full.
    if (SUCCEEDED(m_Module->GetExportInfo(&info, 0))) extension.assign(info.vsi_Extension, strnlen(info.vsi_Extension, 6));
  }
  if (extension.empty()) return;
  m_DefaultExtension = extension.substr(0, 255);
  if (full)
    BuildDefaultFileName(&m_FileName, true);
  else
    CExportFileDlgHelper::SetExtension(&m_FileName, m_DefaultExtension.c_str());
  ShowControls();
}

// Hands the helper the export folder, the movie's name and the name the caller gave at the start.
// The typed name is not an input, so what the user entered is replaced by the result.
void CExportQuickConfDlg::BuildDefaultFileName(std::string* fileName, bool prefer) {
  const char* movieName = m_Record && m_Record->movie ? m_Record->movie->pi_FileName : "";
  std::string built;
  CExportFileDlgHelper::BuildFileName(ExportFolder().c_str(), movieName, m_DefaultExtension.c_str(),
                                      m_FileNameAtCall.c_str(), &built, prefer);
  *fileName = built;
}

void CExportQuickConfDlg::OnBrowseFile() {
  TakeControls();
  std::string name = m_FileName;
  // The helper works on a copy, so a cancelled file dialog leaves the current name unchanged.
  if (CExportFileDlgHelper::BrowseFile(&name, m_DefaultExtension.c_str(), m_Record ? m_Record->filterStringId : 0,
                                       m_Overwrite != 0))
    m_FileName = name;
  ShowControls();
}

void CExportQuickConfDlg::OnMoveToExportFolder() {
  TakeControls();
  char path[MAX_PATH] = {};
  // Keeps the title and extension and exchanges the folder: a "film.mpg" from elsewhere becomes
  // "film.mpg" in the export folder.
  BuildPath(path, ExportFolder().c_str(), (PathFileTitle(m_FileName) + "." + PathExtension(m_FileName)).c_str());
  m_FileName = path;
  if (CWnd* edit = GetKnownControl(kFileName)) edit->SetFocus();
  ShowControls();
}

// ---------------------------------------------------------------- description and title

void CExportQuickConfDlg::UpdateFormatDescription(bool full) {
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  info.vsi_Mask = VSI_KIND | VSI_NAME;
  std::string text;
  if (m_Module && SUCCEEDED(m_Module->GetExportInfo(&info, 0))) {
    // The name field has a fixed length and may be full without a terminator, so the length is
    // limited to the field.
    text.assign(info.vsi_Name, strnlen(info.vsi_Name, sizeof info.vsi_Name));
    if (full) SetTitleForModuleKind(static_cast<LONG>(info.vsi_Kind));
  } else if (full) {
    SetTitleForModuleKind(-1);
  }
  // The size line appears for real bit rates alone. An unknown estimate is -1 and is left out.
  if (m_BitrateMode == kBitrateMode && m_EstimatedSize > 0) {
    const int unit = GetSizeUnit();
    const char* name = unit == 1 ? " Byte"
                       : unit == 1000 || unit == 1024 ? " kByte"
                       : unit == 1000000 || unit == 1024000 || unit == 1048576 ? " MByte"
                                                                                : " ?Byte";
    char size[64];
    // The estimate is divided by the unit and rounded: 52,428,800 bytes with the unit 1,048,576
    // show as " 50 MByte". The three units near a million share one name.
    std::snprintf(size, sizeof size, " %d", static_cast<int>(std::lround(static_cast<double>(m_EstimatedSize) / unit)));
    text += "\r\n" + Text(1020, "Estimated file size:") + size + name;
  }
  SetControlText(kDescription, text.c_str());
}

void CExportQuickConfDlg::SetTitleForModuleKind(LONG kind) {
  // A title in the record goes before the names by kind. The kind -1 of a silent module turns into
  // a large DWORD, matches no case and gives "Export".
  std::string title = m_Record && m_Record->title[0] ? m_Record->title : "";
  if (title.empty()) {
    switch (static_cast<DWORD>(kind)) {
      case 1: title = "AVI-Export"; break;
      case 2: title = "Quicktime Movie-Export"; break;
      case 4:
      case 0x10000:
      case 0x2000000: title = "MPEG-Export"; break;
      case 8: title = "DV-Export"; break;
      case 32: title = "Windows Media-Export"; break;
      case 256: title = "Real Media-Export"; break;
      case 1024: title = "KORVA Video-Export"; break;
      case 0x2000: title = "MPEG2-Export"; break;
      case 0x20000: title = "Bitmap Series-Export"; break;
      case 0x40000: title = "AVI Raw-Export"; break;
      case 0x7000000: title = "MPEG4-Export"; break;
      default: title = "Export"; break;
    }
  }
  if (title.empty()) return;
  SetWindowText(title.c_str());
  if (GetDlgItem(kCaptionId)) SetDlgItemText(kCaptionId, title.c_str());
}

// ---------------------------------------------------------------- bit rate

HRESULT CExportQuickConfDlg::ReadBitrateInfo() {
  // Everything is reset first, so a module without bit rate control, or one that fails halfway,
  // leaves no values of an earlier format behind.
  m_EstimatedSize = -1;
  m_BitrateMode = kNoBitrate;
  m_FaderValue = m_FaderDefault = m_FaderMinimum = m_FaderMaximum = m_SoundPart = 0;
  if (!m_Bitrate) return S_OK;
  DWORD v[4] = {}, s[4] = {};
  DWORD pictureKind = 2, soundKind = 1;
  // The four values are current, default, minimum and maximum. Kind 2 is tried for the picture and
  // kind 1 for the sound; if they fail, the quality kinds 6 and 5 follow. A module that knows
  // neither of a pair is an error.
  if (FAILED(m_Bitrate->GetBitrate(&v[0], &v[1], &v[2], &v[3], 2))) {
    pictureKind = 6;
    if (FAILED(m_Bitrate->GetBitrate(&v[0], &v[1], &v[2], &v[3], 6))) return E_FAIL;
  }
  if (FAILED(m_Bitrate->GetBitrate(&s[0], &s[1], &s[2], &s[3], 1))) {
    soundKind = 5;
    if (FAILED(m_Bitrate->GetBitrate(&s[0], &s[1], &s[2], &s[3], 5))) return E_FAIL;
  }
  // The fader shows picture and sound together: 4,000,000 for the picture and 224,000 for the
  // sound give 4,224,000, and the limits are raised by the same part. A mix of bit rate and
  // quality matches neither branch, so the mode stays at no bit rate.
  if (pictureKind == 2 && soundKind == 1) {
    m_BitrateMode = kBitrateMode;
    m_SoundPart = static_cast<int>(s[0]);
    m_FaderValue = static_cast<int>(v[0]) + m_SoundPart;
    m_FaderDefault = static_cast<int>(v[1]) + m_SoundPart;
    m_FaderMinimum = static_cast<int>(v[2]) + m_SoundPart;
    m_FaderMaximum = static_cast<int>(v[3]) + m_SoundPart;
    UpdateSizeEstimate();
  } else if (pictureKind == 6 && soundKind == 5) {
    m_BitrateMode = kQualityMode;
    m_FaderValue = static_cast<int>(v[0]);
    m_FaderDefault = static_cast<int>(v[1]);
    m_FaderMinimum = static_cast<int>(v[2]);
    m_FaderMaximum = static_cast<int>(v[3]);
  }
  return S_OK;
}

void CExportQuickConfDlg::ApplyBitrate() {
  if (!m_Bitrate) return;
  HRESULT hr = S_OK;
  if (m_BitrateMode == kBitrateMode) {
    // Takes the sound part off again, as the module expects the picture's rate alone: 4,224,000
    // goes back as 4,000,000. The lower limit of 0 keeps a negative difference from turning into a
    // huge DWORD.
    const DWORD value = static_cast<DWORD>(std::max(0, m_FaderValue - m_SoundPart));
    hr = m_Bitrate->SetBitrate(&value, 2);
  } else if (m_BitrateMode == kQualityMode) {
    const DWORD value = static_cast<DWORD>(m_FaderValue);
    hr = m_Bitrate->SetBitrate(&value, 6);
  }
  if (FAILED(hr)) LogError(hr, "CExportQuickConfDlg::ApplyBitrate");
}

// The length in the movie's time units divided by the units per second, so the result is in
// seconds. It is -1 without a movie or a usable time base.
double CExportQuickConfDlg::GetExportDuration() {
  ProjektInfo* movie = m_Record ? m_Record->movie : nullptr;
  if (!movie) return -1;
  LONGLONG start = 0, length = 0;
  if (m_Range) GetExportRange(movie, &start, &length, TRUE, TRUE);
  // With the range unticked, or an empty range, the end of the last object counts and so the whole
  // movie is measured.
  if (!m_Range || (length <= 0 && start >= 0)) length = GetEndOfLastObject(movie, true);
  if (movie->pi_Periods <= 0) return -1;
  return static_cast<double>(length) / movie->pi_Periods;
}

void CExportQuickConfDlg::UpdateSizeEstimate() {
  m_EstimatedSize = -1;
  if (!m_Record || !m_Record->movie || m_BitrateMode != kBitrateMode || m_FaderValue == 0) return;
  // Seconds times bits per second times 0.125 gives bytes: 60 s at 4,224,000 bit/s are 31,680,000
  // bytes before the overhead factor. An unknown duration makes the result negative, which the
  // users of the estimate treat as unknown.
  m_EstimatedSize = static_cast<int64_t>(GetExportDuration() * GetSizeOverhead() * m_FaderValue * 0.125);
}

void CExportQuickConfDlg::UpdateBitrateControls() {
  // Reads the values from the module again instead of trusting the fader, so the controls show the
  // rate the module took, even if it differs from the one requested.
  const bool known = m_Bitrate && SUCCEEDED(ReadBitrateInfo()) && m_BitrateMode != kNoBitrate;
  if (!known) {
    m_BitrateMode = kNoBitrate;
    for (int id : {kBitrateFader, kFaderLabels[0], kFaderLabels[1], kFaderLabels[2], kBitrateLabel, kTargetSize,
                   kBitrateEdit}) {
      EnableControl(id, false);
    }
    SetControlText(kBitrateLabel, "");
    SetControlText(kBitrateEdit, "");
    return;
  }
  UpdateSizeEstimate();
  if (m_Fader.GetSafeHwnd() && GetKnownControl(kBitrateFader)) {
    m_Fader.AddListener(static_cast<CJX_FaderListener*>(this), 0);
    // The range is set before the value, since the new value may lie outside the limits of the
    // format shown before.
    m_Fader.SetRange(m_FaderMinimum, m_FaderMaximum, m_FaderDefault);
    m_Fader.SetValueEx(m_FaderValue, false, true);
  }
  // Bit 4 of the restrictions, or a quality scale, locks the typed value and the target size,
  // while the fader itself stays usable.
  const bool editable = m_BitrateMode == kBitrateMode && !(m_Record && (m_Record->restrictions & 4));
  for (int id : {kBitrateFader, kFaderLabels[0], kFaderLabels[1], kFaderLabels[2], kBitrateLabel}) EnableControl(id, true);
  EnableControl(kTargetSize, editable);
  EnableControl(kBitrateEdit, editable);
  SetControlText(kBitrateLabel, m_BitrateMode == kBitrateMode ? Text(1028, "Bit rate (kbit/s):").c_str()
                                                              : Text(1027, "Quality:").c_str());
  char value[32];
  // Bit rates are shown in kbit/s, so 4,224,000 reads 4224; a quality value is shown unchanged.
  // OnBitrateEdited multiplies by the same 1000.
  std::snprintf(value, sizeof value, "%d",
                m_BitrateMode == kBitrateMode ? static_cast<int>(std::lround(m_FaderValue / 1000.0)) : m_FaderValue);
  SetControlText(kBitrateEdit, value);
}

// The one way a new rate reaches the module: the fader calls it, and the typed rate and the target
// size come through here with a null sender. The guard is set again around the refresh, because
// moving the fader could report a change and lead back here.
void CExportQuickConfDlg::OnFaderValueChanged(CJX_Sender*, int value, int) {
  if (m_Filling) return;
  m_FaderValue = value;
  ApplyBitrate();
  m_Filling = true;
  UpdateBitrateControls();
  m_Filling = false;
  UpdateFormatDescription(false);
}

void CExportQuickConfDlg::OnBitrateEdited() {
  CWnd* edit = GetKnownControl(kBitrateEdit);
  if (!edit || m_BitrateMode == kNoBitrate) return;
  CString text;
  edit->GetWindowText(text);
  int value = 0;
  for (const char* c = text; *c && std::isdigit(static_cast<unsigned char>(*c)); ++c)
    if (value < 100000000) value = value * 10 + (*c - '0');
  int32_t rate = value * 1000;
  // A typed 5000 becomes 5,000,000 and drops to 4,500,000 if that is the maximum. The limits
  // include the sound part, as the typed total does. Without a sensible range the value passes
  // unchanged.
  if (m_FaderMaximum >= m_FaderMinimum) ClampToRange(&rate, m_FaderMinimum, m_FaderMaximum);
  OnFaderValueChanged(nullptr, rate, 1);
}

void CExportQuickConfDlg::OnTargetSize() {
  if (m_BitrateMode != kBitrateMode) {
    ShowMessage(Text(1024, "The target size can only be calculated for a bit rate.").c_str());
    return;
  }
  // The question works in kilobytes of 1000 bytes and starts from the present estimate, or from 0
  // when there is none.
  float kilobytes = m_EstimatedSize > 0 ? static_cast<float>(std::lround(m_EstimatedSize / 1000.0)) : 0.0f;
  if (!AskNumberInRange(&kilobytes, 1021, 1022, 0, 1, 0)) return;
  const double duration = GetExportDuration();
  if (duration <= 0) return;
  // The reverse of UpdateSizeEstimate: 700,000 kB over 5600 s are 1,000,000 bit/s, then divided by
  // the overhead the estimate multiplies by. The result is the total rate with sound, the same
  // scale as the fader.
  double rate = std::round(kilobytes * 1000.0 * 8 / duration) / GetSizeOverhead();
  // Limited before the conversion, because turning a double beyond the int range into an int is
  // undefined. The format's own limits follow, with a message when they apply.
  int value = static_cast<int>(std::min(rate, 2147483647.0));
  if (value < m_FaderMinimum) {
    value = m_FaderMinimum;
    ShowMessage(Text(1025, "The wanted size needs a lower bit rate than the format allows; the lowest is taken.").c_str());
  } else if (value > m_FaderMaximum) {
    value = m_FaderMaximum;
    ShowMessage(Text(1026, "The wanted size needs a higher bit rate than the format allows; the highest is taken.").c_str());
  }
  OnFaderValueChanged(nullptr, value, 1);
  CountModuleUse("UseFitToStick");
}

void CExportQuickConfDlg::OnRangeClicked() {
  // The range box must be read first, since the duration behind the estimate depends on it. The
  // bit rate itself does not change.
  TakeControls();
  UpdateSizeEstimate();
  UpdateFormatDescription(false);
}

// ---------------------------------------------------------------- play-out

bool CExportQuickConfDlg::IsHdPlayOutSupported() {
  if (!m_Parameter) return false;
  DWORD type = 5, value = 0, size = sizeof value;
  // The type and size go in and may be changed by the call. A module that does not know the
  // parameter counts as one without HD play-out.
  return SUCCEEDED(m_Parameter->GetParameter(kHdPlayOutParameter, &type, &value, &size, 0)) && value != 0;
}

// A module of kind 8 must accept the play-out kind as a parameter before the record takes it over,
// so the two do not drift apart. For other modules the record alone keeps it.
bool CExportQuickConfDlg::SetPlayOutKind(DWORD kind) {
  if (!m_Record) return false;
  if (m_ModuleKind == 8) {
    if (!m_Parameter ||
        m_Parameter->SetParameter(kPlayOutParameter, kPlayOutParameterType, &kind, sizeof kind, 0) != 0)
      return false;
  }
  m_Record->playOut = kind;
  return true;
}

void CExportQuickConfDlg::FillPlayOutList(bool full) {
  CComboBox* combo = Combo(kPlayOut);
  if (!combo) return;
  bool available = m_Record && m_Module;
  if (available && m_Parameter) {
    DWORD type = kPlayOutParameterType, value = 0, size = sizeof value;
    // A module that knows the parameter decides the kind, and the record follows it. This also
    // brings the list back to the true state after a refused choice.
    if (m_Parameter->GetParameter(kPlayOutParameter, &type, &value, &size, 0) == 0) m_Record->playOut = value;
  }
  if (available && full) {
    DWORD allowed = m_Record->allowedPlayOut;
    if (!IsHdPlayOutSupported()) allowed &= ~kPlayOutHdMpeg;
    combo->ResetContent();
    // The mask covers the nine bits from 1 to 256. If none is allowed the list stays empty, the
    // selection below fails and the control ends up disabled with the text for kind 0.
    if (allowed & 0x1FF) {
      for (DWORD kind : kAllPlayOutKinds) {
        // "Don't play" belongs to no bit, so it is offered together with any allowed kind.
        if (kind != 0 && !(allowed & kind)) continue;
        const std::string text = PlayOutText(kind);
        if (!text.empty()) m_PlayOutCombo.AddSortedItem(text.c_str(), kind);
      }
    }
  }
  // A kind that is not in the list cannot stay in force: the record falls back to 0, and the
  // destination controls are disabled with it.
  if (available && !SelectComboItemByData(kPlayOut, m_Record->playOut)) available = false;
  if (!available && m_Record) m_Record->playOut = 0;
  const bool transfer = available && IsTransferPlayOut(m_Record->playOut);
  EnableControl(kBrowseDestination, transfer);
  EnableControl(kDestinationLabel, transfer);
  EnableControl(kDestination, transfer);
  // Blanks the control but keeps the member, so the destination is back when the user returns to a
  // transfer kind.
  SetControlText(kDestination, transfer ? m_Destination.c_str() : "");
  if (available) {
    combo->EnableWindow(TRUE);
  } else {
    SetFixedComboText(kPlayOut, false, PlayOutText(0).c_str());
  }
}

void CExportQuickConfDlg::OnPlayOutSelected() {
  TakeControls();
  CComboBox* combo = Combo(kPlayOut);
  DWORD kind = 0;
  if (combo && combo->GetCurSel() >= 0) kind = static_cast<DWORD>(combo->GetItemData(combo->GetCurSel()));
  // Item data outside the table, or no selection at all, counts as kind 0.
  if (std::find(std::begin(kAllPlayOutKinds), std::end(kAllPlayOutKinds), kind) == std::end(kAllPlayOutKinds)) kind = 0;
  // The result is not needed: the refill reads the kind in force and selects it, whether or not
  // the module agreed.
  SetPlayOutKind(kind);
  FillPlayOutList(false);
}

void CExportQuickConfDlg::OnBrowseDestination() {
  const std::string folder = JxProgramDir();
  CDirDialog dialog(folder.c_str(), nullptr, 0, this);
  // Cancel keeps the former destination. The refill afterwards puts the member into the edit, or
  // blanks the edit for a kind without a destination.
  if (dialog.DoModal() == IDOK) m_Destination = static_cast<const char*>(dialog.m_strFolder);
  FillPlayOutList(false);
}

void CExportQuickConfDlg::OnDestinationEdited() {
  if (CWnd* edit = GetKnownControl(kDestination)) {
    CString text;
    edit->GetWindowText(text);
    m_Destination = static_cast<const char*>(text);
  }
  FillPlayOutList(false);
}

// ---------------------------------------------------------------- presets

void CExportQuickConfDlg::FillPresetList(bool full) {
  // The presets depend on the module kind and the target code, which do not change in a partial
  // update, so the list is kept then.
  if (!full) return;
  CComboBox* combo = Combo(kPresets);
  if (combo) combo->ResetContent();
  // An unknown kind of -1 is passed as 0, since the parameter is unsigned.
  m_Presets.LoadList(m_ModuleKind > 0 ? static_cast<DWORD>(m_ModuleKind) : 0, m_TargetCode, 0);
  if (combo) {
    for (int i = 0; i < m_Presets.GetCount(); ++i) {
      std::string name;
      // Presets without a readable name are skipped, so positions and preset numbers can differ:
      // if preset 1 has no name, preset 2 may stand at position 1. The item data carries the
      // preset number for that reason.
      if (FAILED(m_Presets.GetName(i, &name, 0)) || name.empty()) continue;
      const int index = combo->AddString(name.c_str());
      if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(i));
    }
  }
  // The search must finish before SelectPreset starts, because SelectPreset clears the last
  // preset's file name that the search reads. A match equals the module's state already, so
  // applying it changes no setting.
  SelectPreset(FindMatchingPreset());
}

// Answers a position in the combo box, not a preset number; -1 means the present settings belong
// to neither remembered preset.
int CExportQuickConfDlg::FindMatchingPreset() {
  if (!m_Record || !m_Status) return -1;
  // The size is 64 bits, as two 32-bit words.
  DWORD sizes[2] = {0, 0};
  // The first call without a buffer asks for the size alone. A size of 0, a set high word or more
  // than the limit is refused before memory is reserved.
  if (FAILED(m_Status->GetStatusData(nullptr, sizes, 0)) || sizes[0] == 0 || sizes[1] != 0 || sizes[0] > kMaxPresetSize)
    return -1;
  std::vector<uint8_t> status(sizes[0]);
  // The second call fetches the data; a size that changed in between makes the comparison
  // meaningless and ends the search.
  if (FAILED(m_Status->GetStatusData(status.data(), sizes, 0)) || sizes[0] != status.size()) return -1;
  const DWORD size = sizes[0];
  CComboBox* combo = Combo(kPresets);
  if (!combo) return -1;
  std::vector<uint8_t> data(size);
  // The caller's preset is tried before the one used last. A match needs the same file name, in
  // any case of letters, and the same bytes as the module's state, so a preset changed by hand
  // afterwards is not selected.
  for (const char* file : {m_Record->presetFile, m_Record->lastPreset}) {
    if (!file[0]) continue;
    for (int item = 0; item < combo->GetCount(); ++item) {
      SExportPresetData entry{};
      if (FAILED(m_Presets.GetEntry(static_cast<int>(combo->GetItemData(item)), &entry, 0))) continue;
      if (strcasecmp(entry.file, file) != 0) continue;
      DWORD got = size;
      if (SUCCEEDED(CExportPresets::GetDataInto(entry.file, data.data(), &got, 0)) && data == status) return item;
    }
  }
  return -1;
}

// Makes a preset current and applies it to the module. A position of -1, an unreadable entry or a
// failed application all end in the "User defined" state with deleting disabled.
void CExportQuickConfDlg::SelectPreset(int item) {
  // Cleared first, so that a file name is remembered only after the preset was really applied.
  if (m_Record) m_Record->lastPreset[0] = 0;
  CComboBox* combo = Combo(kPresets);
  SExportPresetData entry{};
  bool readable = false;
  if (combo && item >= 0 && combo->SetCurSel(item) >= 0)
    readable = SUCCEEDED(m_Presets.GetEntry(static_cast<int>(combo->GetItemData(item)), &entry, 0));
  if (readable) {
    // Presets marked as factory or read-only can be chosen but not deleted.
    EnableControl(kDeletePreset, !(entry.flags & (kPresetFactory | kPresetReadOnly)));
    if (SUCCEEDED(m_Presets.Apply(static_cast<int>(combo->GetItemData(item)), m_Module, 0))) {
      if (m_Record) Copy(m_Record->lastPreset, sizeof m_Record->lastPreset, entry.file);
      return;
    }
  }
  if (combo) {
    combo->SetCurSel(-1);
    combo->SetWindowText(Text(3922, "User defined").c_str());
  }
  EnableControl(kDeletePreset, false);
}

void CExportQuickConfDlg::OnPresetSelected() {
  CComboBox* combo = Combo(kPresets);
  SelectPreset(combo ? combo->GetCurSel() : -1);
  // The preset may have changed any setting, so everything is read again. The list is rebuilt as
  // well and finds the preset through the file name SelectPreset has just stored.
  UpdateAll(true);
}

void CExportQuickConfDlg::OnSavePreset() {
  CComboBox* combo = Combo(kPresets);
  SExportPresetData entry{};
  // The file of the selected preset is offered as the starting point for saving; without a
  // selection the name is empty.
  if (combo && combo->GetCurSel() >= 0) m_Presets.GetEntry(static_cast<int>(combo->GetItemData(combo->GetCurSel())), &entry, 0);
  if (m_Record) m_Record->lastPreset[0] = 0;
  std::string file = entry.file;
  const HRESULT saved = m_Presets.Save(&file, m_Module, 0);
  FillPresetList(true);
  combo = Combo(kPresets);
  if (saved == 0 && combo) {
    // Reloading the list can change positions and numbers, so the saved preset is looked up by the
    // file name, which Save may have altered. Any result but 0 from Save ends without a selection.
    for (int item = 0; item < combo->GetCount(); ++item) {
      SExportPresetData e{};
      if (SUCCEEDED(m_Presets.GetEntry(static_cast<int>(combo->GetItemData(item)), &e, 0)) &&
          strcasecmp(e.file, file.c_str()) == 0) {
        SelectPreset(item);
        return;
      }
    }
  }
  SelectPreset(-1);
}

void CExportQuickConfDlg::OnDeletePreset() {
  CComboBox* combo = Combo(kPresets);
  if (!combo || combo->GetCurSel() < 0) return;
  const int item = combo->GetCurSel();
  // After a failed deletion the list is loaded again, so it shows the presets that exist now.
  if (FAILED(m_Presets.Delete(static_cast<int>(combo->GetItemData(item))))) {
    FillPresetList(true);
    return;
  }
  combo->DeleteString(item);
  // Only the selection goes; the module keeps the settings the deleted preset had given it.
  SelectPreset(-1);
}

// ---------------------------------------------------------------- OK, Reset, Help

bool CExportQuickConfDlg::CheckTargetPath() {
  // The extension is completed first, since the checks below have to see the name that will be
  // written.
  EnsureFileExtension(&m_FileName, m_DefaultExtension);
  const char* movieName = m_Record && m_Record->movie ? m_Record->movie->pi_FileName : "";
  // The helper receives the name by pointer and may change it, so the code after this must use
  // m_FileName anew. The result 1 is the one that keeps the dialog open.
  if (CExportFileDlgHelper::CheckPathAndSetFocusIfWrong(GetKnownControl(kFileName), ExportFolder().c_str(), movieName,
                                                        m_DefaultExtension.c_str(), &m_FileName) == 1) {
    LogPrintf(ExportEngineLogCategory().GetLevel(), "CExportFileDlgHelper::CheckPathAndSetFocusIfWrong failed!\n");
    return false;
  }
  // The helper learns from the overwrite box how to treat an existing file; if the target cannot
  // be cleared, the dialog stays open.
  if (!CExportFileDlgHelper::DeleteFile(m_FileName.c_str(), m_Overwrite != 0)) {
    LogPrintf(ExportEngineLogCategory().GetLevel(), "CExportFileDlgHelper::DeleteFile == FALSE!\n");
    return false;
  }
  return true;
}

// The result 0 means enough space. A full disk or another positive answer goes to the user, who
// may continue or return to the dialog. Other errors are thrown and caught in OnOK, which logs
// them and keeps the dialog open.
bool CExportQuickConfDlg::CheckDiskSpace(const char* fileName) {
  const HRESULT hr = CheckAvailableDiscSpace(m_Record ? m_Record->movie : nullptr, m_Module, fileName, m_Range != 0);
  if (hr == 0) return true;
  if (hr < 0 && hr != VID_E_EXP_DISK_FULL) throw CInfoException(hr, "CheckAvailableDiscSpace");
  CFlexReq request(this, 2);
  request.SetTextById(6576);
  request.SetButtonTextById(0, 1089);
  request.SetButtonTextById(1, 1583);
  request.SetDontShowAgainMode(2, "DONT_SHOW_AGAIN_SHORT_DISKSPACE");
  const int answer = request.Run();
  if (answer == 0) return true;
  // The first button continues and the second goes back; any other answer means the requester
  // itself failed.
  if (answer == 1) return false;
  throw CInfoException(E_FAIL, "CFlexReq");
}

bool CExportQuickConfDlg::CheckSmartRender() {
  // A module that writes no copied segments has nothing to check.
  void* compressed = nullptr;
  if (!m_Module || FAILED(m_Module->QueryInterface(IID_IJXCompressedVideoExport, &compressed)) || !compressed) return true;
  // The interface is wanted only as a sign that the module can copy segments, so the reference is
  // given back at once.
  static_cast<IUnknown*>(compressed)->Release();
  // The movie's copies with Dolby Digital sound: the user may keep the sound.
  bool copyMode = false, chosen = false;
  const HRESULT hr =
      CheckProjectSmartRenderMode(m_Record ? m_Record->movie : nullptr, m_Module, &copyMode, &chosen, false);
  if (FAILED(hr)) throw CInfoException(hr, "CheckProjectSmartRenderMode");
  if (copyMode && m_Record) m_Record->optionsLow |= 0x1000;
  if (chosen && m_Record) m_Record->optionsHigh |= 0x20;
  // A positive result is no error but still no permission to close, so just 0 lets OnOK go on. The
  // option bits set above remain in the record either way.
  return hr == 0;
}

void CExportQuickConfDlg::OnOK() {
  TakeControls();
  // A range fixed by the caller is left as it is; otherwise the box decides between the movie and
  // the markers' range.
  if (m_Record && m_Record->exportRange != 2) m_Record->exportRange = m_Range ? 1 : 0;
  try {
    // The order matters: the path check may complete or change the name that the disk space check
    // then uses. The chain stops at the first refusal, and ShowControls brings the possibly
    // changed name back into the edit.
    if (!CheckTargetPath() || !CheckDiskSpace(m_FileName.c_str()) || !CheckBeforeClose() || !CheckSmartRender()) {
      ShowControls();
      return;
    }
    OnStoreResults();
    if (m_Record) {
      m_Record->shutDown = m_ShutDown;
      // The computer goes off after the export: the disc project is kept now.
      if (m_ShutDown)
        if (auto save = GetCopyNameServices().saveDiscProjekt) save();
      m_Record->overwrite = m_Overwrite;
      Copy(m_Record->fileName, sizeof m_Record->fileName, m_FileName);
      m_Record->antiFlicker = m_AntiFlicker;
      // The destination is stored for transfer kinds alone. For the others the record keeps what
      // the caller gave, cut to nothing less than its own field size.
      if (IsTransferPlayOut(m_Record->playOut))
        std::snprintf(m_Record->playOutDestination, 260, "%.259s", m_Destination.c_str());
    }
    ExportSettingsRecord closing{};
    // The module has the last word after the record is filled: a negative answer leaves the dialog
    // open, and the next OK writes the record again.
    if (DoSettings(ESO_CLOSING_CHECK, &closing) < 0) return;
  } catch (const CInfoException& e) {
    LogPrintf(ExportEngineLogCategory().GetLevel(), "CExportQuickConfDlg::OnOK: 0x%.8x %s\n",
              static_cast<unsigned>(e.GetErrorResult()), e.GetText() ? e.GetText() : "");
    ShowControls();
    return;
  }
  CJXPirv_BeautyDialog::OnOK();
}

void CExportQuickConfDlg::OnReset() {
  TakeControls();
  bool restored = false;
  // The caller's stored settings go first. If there are none or the module rejects them, the
  // second call passes null data and the low byte of the target code instead.
  if (m_Status && m_Record && m_Record->defaultSettings && m_Record->defaultSettingsSize > 0)
    restored = SUCCEEDED(
        m_Status->SetStatusData(m_Record->defaultSettings, m_Record->defaultSettingsSize, 0, m_Record->targetCode));
  if (!restored && m_Status) m_Status->SetStatusData(nullptr, 0, 0, ((m_Record ? m_Record->targetCode : 0) & 0xFF) | 0x100000);
  EnsureFileExtension(&m_FileName, m_DefaultExtension);
  BuildDefaultFileName(&m_FileName, false);
  // Cleared before the full update below, which builds the file name once more and then no longer
  // receives the caller's original name.
  m_FileNameAtCall.clear();
  if (m_Record) {
    // Returns to the kind in force when the dialog was called, not to 0, and the destination
    // likewise comes from the record. The four boxes, in contrast, are all switched off.
    SetPlayOutKind(m_Record->playOutAtCall);
    m_Destination = m_Record->playOutDestination;
  }
  m_Range = m_Overwrite = m_ShutDown = m_AntiFlicker = FALSE;
  DeleteExportConfiguratorKey();
  UpdateAll(true);
}

// Follows the MFC numbering of dialog help, 0x20000 plus the template id, so each template leads
// to its own topic.
void CExportQuickConfDlg::OnHelp() { exporthost::OpenHelpTopic(0x20000 + m_TemplateId); }

// Sorts notifications by code and then by control id; whatever is not handled goes to the base
// class, including OK and Cancel, which reach OnOK from there. During a fill everything goes that
// way.
BOOL CExportQuickConfDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (!m_Filling) {
    if (code == BN_CLICKED) {
      switch (id) {
        case kReset: OnReset(); return TRUE;
        case kAdvanced: OnAdvanced(); return TRUE;
        case kResolutionButton: OnResolutionButton(); return TRUE;
        case kFrameRateButton: OnFrameRateButton(); return TRUE;
        case kAspectRatioButton: OnAspectRatioButton(); return TRUE;
        case kBrowseFile: OnBrowseFile(); return TRUE;
        case kMoveToExportFolder: OnMoveToExportFolder(); return TRUE;
        case kSavePreset: OnSavePreset(); return TRUE;
        case kDeletePreset: OnDeletePreset(); return TRUE;
        case kHelp: OnHelp(); return TRUE;
        case kBrowseDestination: OnBrowseDestination(); return TRUE;
        case kTargetSize: OnTargetSize(); return TRUE;
        case kRange: OnRangeClicked(); return TRUE;
        default: break;
      }
    } else if (code == CBN_SELCHANGE) {
      switch (id) {
        case kResolution: OnResolutionSelected(); return TRUE;
        case kFrameRate: OnFrameRateSelected(); return TRUE;
        case kAspectRatio: OnAspectRatioSelected(); return TRUE;
        case kInterlace: OnInterlaceSelected(); return TRUE;
        case kMedia: OnMediaSelected(); return TRUE;
        case kPlayOut: OnPlayOutSelected(); return TRUE;
        case kPresets: OnPresetSelected(); return TRUE;
        default: break;
      }
    } else if (code == EN_KILLFOCUS) {
      // The typed values are taken when the edit loses the focus. Reacting to every keystroke
      // would clamp a half-typed bit rate and overwrite the text under the user's hands.
      if (id == kBitrateEdit) {
        OnBitrateEdited();
        return TRUE;
      }
      if (id == kDestination) {
        OnDestinationEdited();
        return TRUE;
      }
    }
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}
