/*
 * Runs one export's configuration from the caller's parameter record to a ready-made one.
 * Configure drives the steps in a fixed order: copy the record, attach the module, load stored
 * settings or a preset, let the module take the movie, show the dialog, store the choices, and
 * hand the module over. The steps share m_Params, m_Info and the module interfaces, so a step
 * relies on what the earlier ones left there. Settings live below HKEY_CURRENT_USER, with one
 * subkey per module kind and target and a DialogItems key for the dialog's own choices. The dialog
 * step goes through a replaceable runner.
 */
#include "export/vidx_export_config/ExportConfigurator.h"

#include <cstdio>
#include <cstring>

#include "core/log/Exceptions.h"
#include "core/log/Logger.h"
#include "export/vidx_export/ExportHelpers.h"
#include "export/vidx_export/ModuleSettings.h"
#include "export/vidx_export_config/ExportPresets.h"
#include "export/vidx_export_config/QuickConfDialog.h"
#include "platform/win/Registry.h"

namespace {

constexpr const char* kUnit = "Formate\\vidx_export_config";
// The dialog may hand back this bit and the next one; ShowConfigurator ignores its other option
// bits.
constexpr ULONGLONG kOptionFromDialog = EXPORT_OPT_FROM_CONFIG_DIALOG;  // 0x1000
constexpr ULONGLONG kOptionUserChoseCopy = 1ull << 37;

// The result is a failure code even when a success code is passed in: S_OK or 1 comes back as
// E_FAIL. Callers can therefore return it directly from an error branch. The line is an argument
// so that the trace names the place of the call.
HRESULT Raise(HRESULT result, long line, const char* text = nullptr) {
  TraceInfoExceptionThrown(kUnit, line, result);
  if (text) LogPrintf(1, "%s\n", text);
  return FAILED(result) ? result : E_FAIL;
}

// The runner is a function-local static, so it is constructed on first use and shared by every
// configurator in the process.
QuickConfigRunner& Runner() {
  static QuickConfigRunner runner;
  return runner;
}

// Cuts text that is too long and still ends it with a zero: a field of 260 bytes takes 259
// characters. Null is stored as an empty string. The source must not overlap the field, because
// snprintf does not allow that.
void Copy(char* field, size_t size, const char* text) {
  std::snprintf(field, size, "%s", text ? text : "");
}

// The registry's values below a key; a missing key or value reads as 0 or "".
DWORD ReadDword(const std::string& key, const char* name, bool* found = nullptr) {
  // Cleared first so that each early return reports a missing value. With it a caller can tell a
  // stored 0 from none.
  if (found) *found = false;
  HKEY handle = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return 0;
  DWORD value = 0, type = 0, size = sizeof value;
  const LONG rc = RegQueryValueEx(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(handle);
  if (rc != ERROR_SUCCESS || type != REG_DWORD) return 0;
  if (found) *found = true;
  return value;
}

// Opens the key for reading only, so a test never creates it.
bool KeyExists(const std::string& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

std::string ReadString(const std::string& key, const char* name) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return {};
  // One byte more than the query may fill. A registry string can be stored without its end zero,
  // and the spare byte leaves room to add one after 260 bytes of data. Longer values make the
  // query fail and read as "".
  char value[261] = {};
  DWORD type = 0, size = 260;
  const LONG rc = RegQueryValueEx(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(handle);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return {};
  value[std::min<DWORD>(size, 260)] = 0;
  return value;
}

// RegCreateKeyEx also creates missing parent keys, so a path such as DialogItems\PlayOut needs no
// preparation. A failure is silent: the choice is simply not remembered.
void WriteDword(const std::string& key, const char* name, DWORD value) {
  HKEY handle = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &handle,
                     nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueEx(handle, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(handle);
}

void WriteString(const std::string& key, const char* name, const char* value) {
  HKEY handle = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &handle,
                     nullptr) != ERROR_SUCCESS)
    return;
  // 259 characters and the end zero make 260 bytes, the most ReadString accepts. A longer text is
  // cut here, since it could not be read back whole.
  const size_t length = std::min<size_t>(std::strlen(value ? value : ""), 259);
  std::string text(value ? value : "", length);
  RegSetValueEx(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                static_cast<DWORD>(text.size() + 1));
  RegCloseKey(handle);
}

// Accepts exactly one bit from 1 to 256. Zero and combinations such as 6 (2 and 4) are refused, so
// a damaged registry value cannot select several targets.
bool IsPlayOutKind(DWORD kind) {
  switch (kind) {
    case 1: case 2: case 4: case 8: case 16: case 32: case 64: case 128: case 256: return true;
    default: return false;
  }
}

HRESULT RunDefaultDialog(SExportQuickConfData* data);

}  // namespace

// ---------------------------------------------------------------- record setters

void SExportQuickConfData::SetDefaultExtension(const char* text) { Copy(defaultExtension, sizeof defaultExtension, text); }
void SExportQuickConfData::SetTitle(const char* text) { Copy(title, sizeof title, text); }
void SExportQuickConfData::SetPlayOutDestination(const char* text) {
  Copy(playOutDestination, sizeof playOutDestination, text);
}

// The old runner is moved out before the new one goes in, so a caller can put it back later by
// passing the answer in again.
QuickConfigRunner SetQuickConfigRunner(QuickConfigRunner runner) {
  QuickConfigRunner before = std::move(Runner());
  Runner() = std::move(runner);
  return before;
}

// ---------------------------------------------------------------- registry keys

bool GetExportConfiguratorKey(std::string* key) {
  const std::string program = ProgramRegistryKeyPath();
  if (program.empty()) return false;
  if (key) *key = program + "\\ExportConfigurator";
  return true;
}

bool GetDialogItemsKey(std::string* key) {
  std::string base;
  if (!GetExportConfiguratorKey(&base)) return false;
  if (key) *key = base + "\\DialogItems";
  return true;
}

HRESULT DeleteExportConfiguratorKey() { return DeleteExportRegistrySettings(); }

// Kind 0x12 with target 5 gives "exp-0x12-0x5". The same name serves as a subkey for the module's
// settings and as a value name below PlayOut, so changing the format loses both.
std::string ModuleSettingsKeyName(DWORD kind, DWORD target) {
  char name[64];
  std::snprintf(name, sizeof name, "exp-0x%x-0x%x", static_cast<unsigned>(kind), static_cast<unsigned>(target));
  return name;
}

HRESULT ResetStoredSettings(DWORD kind, DWORD target) {
  std::string key;
  // Without a program key nothing can have been stored below it, so this counts as success.
  if (!GetExportConfiguratorKey(&key)) return S_OK;
  SHDeleteKey(HKEY_CURRENT_USER, (key + "\\" + ModuleSettingsKeyName(kind, target)).c_str());
  return DeleteExportConfiguratorKey();
}

// ---------------------------------------------------------------- the configurator

CExportConfigEasy::CExportConfigEasy() { Reset(); }
CExportConfigEasy::~CExportConfigEasy() { ReleaseModule(); }

void CExportConfigEasy::Reset() {
  ReleaseModule();
  InitExportParams(&m_Params);
  m_Info = VideoStreamInfo{};
  m_Overwrite = false;
  m_LastPreset[0] = 0;
  m_PlayOutAtCall = 0;
}

// Gives back one reference for each interface held and nulls the pointers, so it can be called
// repeatedly and on a half-attached module. The preset's data goes too, since it belongs to that
// module's run.
void CExportConfigEasy::ReleaseModule() {
  m_DefaultSettings.clear();
  if (m_Status) m_Status->Release();
  if (m_Settings) m_Settings->Release();
  if (m_Module) m_Module->Release();
  m_Status = nullptr;
  m_Settings = nullptr;
  m_Module = nullptr;
}

// Must run before AttachModule, which may clear an option in m_Params that this copy would bring
// back. The exporter fields are emptied because m_Module holds the module during the run;
// AttachModule takes it from the caller's record instead.
void CExportConfigEasy::Init(const ExportParams* in) {
  CopyExportParams(&m_Params, in);
  m_Params.ep_CreateExporter = nullptr;
  m_Params.ep_Exporter = nullptr;
  // Kept apart because LoadDialogItems may replace the transfer target, while the dialog is also
  // told what the caller asked for.
  m_PlayOutAtCall = in->ep_TransferTarget;
  m_Info = VideoStreamInfo{};
}

// An exporter in the record is shared and gets its own reference; one made by ep_CreateExporter is
// kept with the reference it came with. Either way ReleaseModule gives back exactly one. After a
// failure the module can still be held, and Configure releases it.
HRESULT CExportConfigEasy::AttachModule(const ExportParams* in) {
  ReleaseModule();
  if (in->ep_Exporter) {
    m_Module = in->ep_Exporter;
    m_Module->AddRef();
  } else {
    if (!in->ep_CreateExporter) return Raise(E_INVALIDARG, __LINE__);
    m_Module = in->ep_CreateExporter();
    if (!m_Module) return Raise(E_POINTER, __LINE__);
  }
  void* out = nullptr;
  HRESULT result = m_Module->QueryInterface(IID_IJXExportSettings, &out);
  if (FAILED(result) || !out) return Raise(FAILED(result) ? result : E_POINTER, __LINE__);
  m_Settings = static_cast<IJXExportSettings*>(out);
  out = nullptr;
  // The status interface is optional. Without it the store option is dropped, so neither the
  // module settings nor the dialog choices are saved, and LoadSettings skips the module's registry
  // settings.
  if (SUCCEEDED(m_Module->QueryInterface(IID_IJXStatus, &out)) && out)
    m_Status = static_cast<IJXStatus*>(out);
  else
    m_Params.ep_Options &= ~EXPORT_OPT_STORE_SETTINGS;
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  // Only the kind is asked for here, because the registry key name needs it before any settings
  // are loaded. If the call fails the kind stays 0.
  info.vsi_Mask = VSI_KIND;
  if (SUCCEEDED(m_Module->GetExportInfo(&info, 0))) m_Info = info;
  return S_OK;
}

// A name in ep_ConfigData[2] replaces the generated one. Otherwise the low byte of the module
// options is the target: options 0x305 with kind 0x12 give "exp-0x12-0x5". Empty means that no key
// can be formed.
std::string CExportConfigEasy::ModuleKey() const {
  std::string key;
  if (!GetExportConfiguratorKey(&key)) return {};
  const char* own = m_Params.ep_ConfigData[2];
  return key + "\\" + (own[0] ? std::string(own) : ModuleSettingsKeyName(m_Info.vsi_Kind, m_Params.ep_ModuleOptions & 0xFF));
}

HRESULT CExportConfigEasy::LoadModuleSettings(bool* loaded) {
  *loaded = false;
  // Kind 0 means the module did not tell its kind, so its stored settings could not be told from
  // another module's.
  if (m_Info.vsi_Kind == 0) return Raise(E_FAIL, __LINE__);
  const DWORD target = m_Params.ep_ModuleOptions & 0xFF;
  if (m_Params.ep_Options & EXPORT_OPT_STORE_SETTINGS) {
    const std::string key = ModuleKey();
    if (!key.empty() && KeyExists(key) && VidXExportSettingsFromRegistry(m_Module, key.c_str(), target) == S_OK)
      *loaded = true;
  }
  // When nothing was restored the module is reset for the target, so a module the caller has used
  // before does not carry its old settings into the dialog.
  if (!*loaded && m_Status) {
    const HRESULT result = m_Status->SetStatusData(nullptr, 0, 0, target | kModuleSettingsReset);
    if (FAILED(result)) return Raise(result, __LINE__);
  }
  // Loading or resetting can change what the module reports, so the complete information is read
  // again afterwards.
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  info.vsi_Mask = VSI_ALL;
  const HRESULT result = m_Module->GetExportInfo(&info, 0);
  if (FAILED(result)) return Raise(result, __LINE__);
  m_Info = info;
  return S_OK;
}

HRESULT CExportConfigEasy::SaveModuleSettings() {
  if (!(m_Params.ep_Options & EXPORT_OPT_STORE_SETTINGS)) return S_OK;
  if (m_Info.vsi_Kind == 0) return Raise(E_FAIL, __LINE__);
  const std::string key = ModuleKey();
  if (key.empty()) return S_OK;
  return VidXSaveSettingsToRegistry(m_Module, key.c_str(), 0);
}

// Stored settings win over the caller's preset, which is loaded only when the registry gave
// nothing. The preset's data is still read into m_DefaultSettings in both cases, for the dialog. A
// preset that cannot be resolved or loaded does not stop the export.
HRESULT CExportConfigEasy::LoadSettings() {
  // Points into m_Params, so resolving or clearing the preset changes the record that
  // ShowConfigurator passes on.
  char* preset = m_Params.ep_ConfigData[1];
  const DWORD target = m_Params.ep_ModuleOptions & 0xFF;
  if (preset[0]) {
    char resolved[260] = {};
    if (ResolvePresetPath(preset, resolved, sizeof resolved, m_Module, target) == 0)
      Copy(preset, kExportTextSize, resolved);
    else
      preset[0] = 0;
  }
  bool fromRegistry = false;
  if (m_Params.ep_Options & EXPORT_OPT_STORE_SETTINGS) {
    const HRESULT result = LoadModuleSettings(&fromRegistry);
    if (FAILED(result)) return result;
  }
  if (preset[0]) {
    if (!fromRegistry && FAILED(CExportPresets::Load(preset, m_Module, m_Params.ep_ModuleOptions,
                                                     kPresetResetOnFailure)))
      LogPrintf(1, "%sConfig: loading preset failed (%s)\n", "ExportConfig: ", preset);
    if (FAILED(CExportPresets::GetData(preset, &m_DefaultSettings, 0))) m_DefaultSettings.clear();
  }
  LoadDialogItems();
  // Read after LoadDialogItems, which may have put the remembered target in place of the caller's.
  // For the listed targets the limit becomes 2,147,483,648, which is 2 GiB.
  const DWORD playOut = m_Params.ep_TransferTarget;
  if (playOut == 2 || playOut == 4 || playOut == 16 || playOut == 32 || playOut == 64)
    m_Params.ep_MaxFileSize = 0x80000000ull;
  return S_OK;
}

// Values that were never stored read as 0 or "", so a first run starts with range mode 0, no
// overwriting and the anti-flicker option off. The last file name is used only when the caller
// gave none.
void CExportConfigEasy::LoadDialogItems() {
  std::string items;
  if (!GetDialogItemsKey(&items)) return;
  m_Params.ep_RangeMode = ReadDword(items, "ExportRange");
  m_Overwrite = ReadDword(items, "Overwrite") != 0;
  if (!m_Params.ep_FileName[0]) SetExportFileName(&m_Params, ReadString(items, "LastFile").c_str());
  Copy(m_LastPreset, sizeof m_LastPreset, ReadString(items, "LastPreset").c_str());
  if (ReadDword(items, "AntiFlicker") != 0)
    m_Params.ep_Options |= EXPORT_OPT_ANTI_FLICKER;
  else
    m_Params.ep_Options &= ~EXPORT_OPT_ANTI_FLICKER;
  if (!UsesPlayOut()) return;
  const std::string playOutKey = items + "\\PlayOut";
  // Without the PlayOut key the caller's target stays. Once the key exists, a missing value for
  // this module reads as 0 and clears the target.
  if (!KeyExists(playOutKey)) return;
  DWORD kind = ReadDword(playOutKey, ModuleSettingsKeyName(m_Info.vsi_Kind, m_Params.ep_ModuleOptions & 0xFF).c_str());
  if (!IsPlayOutKind(kind)) kind = 0;
  // The remembered target must still be among those the caller allows. With an allowed mask of
  // 0x14, a stored 4 is kept and a stored 8 becomes 0.
  m_Params.ep_TransferTarget = (m_Params.ep_AllowedTransferTargets & kind) ? kind : 0;
}

// Module settings go first; if they cannot be stored, the dialog choices are not written either
// and the failure ends Configure.
HRESULT CExportConfigEasy::SaveSettings(bool withLastFile) {
  if (!(m_Params.ep_Options & EXPORT_OPT_STORE_SETTINGS)) return S_OK;
  const HRESULT result = SaveModuleSettings();
  if (FAILED(result)) return result;
  SaveDialogItems(withLastFile);
  return S_OK;
}

void CExportConfigEasy::SaveDialogItems(bool withLastFile) {
  std::string items;
  if (!GetDialogItemsKey(&items)) return;
  WriteDword(items, "ExportRange", m_Params.ep_RangeMode);
  WriteDword(items, "Overwrite", m_Overwrite ? 1 : 0);
  if (withLastFile) WriteString(items, "LastFile", m_Params.ep_FileName);
  WriteDword(items, "AntiFlicker", (m_Params.ep_Options & EXPORT_OPT_ANTI_FLICKER) ? 1 : 0);
  WriteString(items, "LastPreset", m_LastPreset);
  if (UsesPlayOut())
    WriteDword(items + "\\PlayOut", ModuleSettingsKeyName(m_Info.vsi_Kind, m_Params.ep_ModuleOptions & 0xFF).c_str(),
               m_Params.ep_TransferTarget);
}

// Copies m_Params into the dialog's record, runs the dialog and takes back only the fields the
// user may change. After a failure or a cancel m_Params is left as it was.
HRESULT CExportConfigEasy::ShowConfigurator() {
  SExportQuickConfData data{};
  data.movie = m_Params.ep_Project;
  data.module = m_Module;
  data.filterStringId = m_Params.ep_FilterStringId;
  Copy(data.fileName, 260, m_Params.ep_FileName);
  if (m_Params.ep_Extension[0]) data.SetDefaultExtension(m_Params.ep_Extension);
  data.SetTitle(m_Params.ep_ConfigData[0]);
  Copy(data.presetFile, sizeof data.presetFile, m_Params.ep_ConfigData[1]);
  Copy(data.lastPreset, sizeof data.lastPreset, m_LastPreset);
  data.overwrite = m_Overwrite;
  data.exportRange = m_Params.ep_RangeMode;
  data.targetCode = m_Params.ep_ModuleOptions;
  // The 64 option bits travel as two 32-bit halves. Bit 37, the user's choice of copying, is
  // therefore bit 5 of the high half.
  data.optionsLow = static_cast<DWORD>(m_Params.ep_Options);
  data.optionsHigh = static_cast<DWORD>(m_Params.ep_Options >> 32);
  data.restrictions = m_Params.ep_DialogRestrictions;
  data.playOut = m_Params.ep_TransferTarget;
  data.playOutAtCall = m_PlayOutAtCall;
  data.allowedPlayOut = m_Params.ep_AllowedTransferTargets;
  data.SetPlayOutDestination(m_Params.ep_TransferText2);
  data.antiFlicker = (m_Params.ep_Options & EXPORT_OPT_ANTI_FLICKER) != 0;
  // The record only borrows this buffer, so m_DefaultSettings must not change while the dialog
  // runs.
  data.defaultSettings = m_DefaultSettings.empty() ? nullptr : m_DefaultSettings.data();
  data.defaultSettingsSize = static_cast<DWORD>(m_DefaultSettings.size());
  data.shutDown = FALSE;
  const HRESULT result = Runner() ? Runner()(&data) : RunDefaultDialog(&data);
  if (FAILED(result)) return Raise(result, __LINE__);
  // A cancel comes back as 1, which FAILED does not catch. It is turned into a failure code here
  // so that Configure skips saving.
  if (result == 1)
    return Raise(VID_E_EXP_USER_CANCEL, __LINE__, "CExportConfigEasy::ShowConfigurator: user cancel");
  m_Params.ep_TransferTarget = data.playOut;
  m_Params.ep_ShutdownMode = data.shutDown ? EXPORT_SHUTDOWN_ON_SUCCESS : EXPORT_SHUTDOWN_NONE;
  SetTransferText2(&m_Params, data.playOutDestination);
  Copy(m_LastPreset, sizeof m_LastPreset, data.lastPreset);
  m_Overwrite = data.overwrite != 0;
  const ULONGLONG options = data.optionsLow | (static_cast<ULONGLONG>(data.optionsHigh) << 32);
  // All three bits are cleared before the dialog's answer is put in, so a choice the user took
  // back does not survive from the caller's options.
  m_Params.ep_Options &= ~(kOptionFromDialog | kOptionUserChoseCopy | EXPORT_OPT_ANTI_FLICKER);
  m_Params.ep_Options |= options & (kOptionFromDialog | kOptionUserChoseCopy);
  if (data.antiFlicker) m_Params.ep_Options |= EXPORT_OPT_ANTI_FLICKER;
  SetExportFileName(&m_Params, data.fileName);
  // EXPORT_RANGE_GIVEN on either side leaves the mode alone: the dialog neither replaces a given
  // range nor introduces one.
  if (m_Params.ep_RangeMode != EXPORT_RANGE_GIVEN && data.exportRange != EXPORT_RANGE_GIVEN)
    m_Params.ep_RangeMode = data.exportRange;
  return S_OK;
}

HRESULT CExportConfigEasy::Configure(const ExportParams* in, ExportParams* out) {
  if (!out) return E_POINTER;
  // The out record is initialised before the in record is looked at, so the two must be different
  // records.
  InitExportParams(out);
  if (!in || !(in->ep_Options & EXPORT_OPT_CONFIGURATOR) || (in->ep_Options & EXPORT_OPT_READY_MADE))
    return Raise(E_FAIL, __LINE__);
  Init(in);
  HRESULT result = AttachModule(in);
  if (SUCCEEDED(result)) result = LoadSettings();
  // The module takes the movie and the caller's module options (a format
  // preset, sound only) over the restored settings, so the dialog starts
  // from what this export will write; the dialog is its only question.
  if (SUCCEEDED(result) && m_Params.ep_Project) {
    const HRESULT configured =
        m_Module->Configure(m_Params.ep_Project, kConfigureMovieDataSize, 1, m_Params.ep_ModuleOptions, nullptr);
    if (FAILED(configured)) result = Raise(configured, __LINE__);
  }
  if (SUCCEEDED(result)) result = ShowConfigurator();
  if (SUCCEEDED(result)) result = SaveSettings(true);
  if (SUCCEEDED(result)) {
    // The out record gets its own reference to the module, taken before ReleaseModule drops the
    // configurator's. The caller has to release it.
    CopyExportParams(out, &m_Params);
    out->ep_Exporter = m_Module;
    m_Module->AddRef();
    out->ep_CreateExporter = nullptr;
    // The preset has already had its effect on the module, so its name is not passed on. With the
    // options set below, the record would be refused if it were given to Configure again.
    out->ep_ConfigData[1][0] = 0;
    out->ep_Options |= EXPORT_OPT_READY_MADE;
    out->ep_Options &= ~(EXPORT_OPT_CONFIGURATOR | EXPORT_OPT_STORE_SETTINGS);
  }
  ReleaseModule();
  if (FAILED(result)) {
    if (out->ep_Exporter) out->ep_Exporter->Release();
    InitExportParams(out);
    return result;
  }
  return S_OK;
}

namespace {

// The dialog lives only for this call, with no parent window, and writes its answers into the
// record it is given.
HRESULT RunDefaultDialog(SExportQuickConfData* data) {
  CExportQuickConfDlg dialog(nullptr, CExportQuickConfDlg::IDD);
  return dialog.RunQuickConfig(data);
}

}  // namespace
