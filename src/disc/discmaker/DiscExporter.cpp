/*
 * Keeps a single export module in the shared disc maker state and exchanges or reconfigures it
 * when the disc type changes. SwitchDiscType is the centre: the menu, the library's notice and the
 * settings file loader all end there. It saves the old type's encoder state, gets the exporter the
 * new type needs, and applies stored settings or a preset. The encoder state travels as an opaque
 * block through the module's status interface, into a registry key per type or into a settings
 * file. The program's own options travel beside it as a separate binary record.
 */
#include "disc/discmaker/DiscExporter.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings/ConfigFiles.h"
#include "core/system/Requesters.h"
#include "core/system/ProgramVersion.h"
#include "disc/discmaker/DiscHostServices.h"
#include "disc/discmaker/DiscConversion.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscProjekt.h"
#include "export/vidx/ModulePool.h"
#include "export/vidx_export_config/EncoderSettingsDialog.h"
#include "export/vidx_export/ModuleSettings.h"
#include "platform/win/Profile.h"
#include "platform/win/Registry.h"

namespace jx::disc {

namespace {

// The pointer returned carries its own reference, so the caller must release it; a null object or
// an unknown interface gives null.
template <class I>
I* Query(IUnknown* object, REFIID iid) {
  void* out = nullptr;
  return object && SUCCEEDED(object->QueryInterface(iid, &out)) ? static_cast<I*>(out) : nullptr;
}

// There is one options record for all disc types, unlike the encoder state, whose key carries the
// type; the last save wins.
void WriteOptions() {
  const DiscMakerState& s = DiscState();
  WriteConfigFileBinary(kConfigProgramIni, "DiscMaker", "SettingsHost", reinterpret_cast<const BYTE*>(&s.options),
                        sizeof s.options);
}

void ReadOptions() {
  DiscExporterOptions options;
  DWORD length = sizeof options;
  // The record is read into a local first and taken only when its cbSize matches the struct, so a
  // missing or differently sized one leaves the current options alone.
  if (ReadConfigFileBinary(kConfigProgramIni, "DiscMaker", "SettingsHost", reinterpret_cast<BYTE*>(&options),
                           &length) == S_OK &&
      options.cbSize == sizeof options)
    DiscState().options = options;
}

}  // namespace

HRESULT BuildDiscMakerKey(char* buffer, size_t size) {
  // A null buffer counts as success with nothing built, which is why BuildEncoderStateKey tests
  // for null itself before calling here.
  if (!buffer) return S_OK;
  const std::string company = GetVersionInfoString("CompanyName");
  const std::string internal = GetVersionInfoString("InternalName");
  if (company.empty() || internal.empty()) return E_FAIL;
  const std::string key = "Software\\" + company + "\\" + internal + "\\DiscMaker";
  // The comparison leaves room for the terminating zero: with a 240-byte buffer a key of 239
  // characters still fits and one of 240 fails.
  if (key.size() >= size) return E_FAIL;
  std::memcpy(buffer, key.c_str(), key.size() + 1);
  return S_OK;
}

HRESULT BuildEncoderStateKey(char* buffer, size_t size, uint32_t type) {
  if (!buffer) return E_FAIL;
  const HRESULT built = BuildDiscMakerKey(buffer, size);
  if (FAILED(built)) return built;
  // The key is composed in a second buffer because snprintf must not read from the buffer it
  // writes to. The type becomes two hex digits: type 8 ends in "EncoderState-08", type 10 in
  // "EncoderState-0a".
  char full[600];
  const int length = std::snprintf(full, sizeof full, "%s\\%s-%.2x", buffer, "EncoderState", type);
  if (length < 0 || static_cast<size_t>(length) >= size) return E_FAIL;
  std::memcpy(buffer, full, static_cast<size_t>(length) + 1);
  return S_OK;
}

void WriteLastDiscSetting(uint32_t type) {
  char key[240];
  if (FAILED(BuildDiscMakerKey(key, sizeof key))) return;
  HKEY handle = nullptr;
  // An existing key is opened as it is; creating it is tried only when opening fails.
  if (RegOpenKeyA(HKEY_CURRENT_USER, key, &handle) != ERROR_SUCCESS &&
      RegCreateKeyA(HKEY_CURRENT_USER, key, &handle) != ERROR_SUCCESS)
    return;
  const DWORD value = type;
  RegSetValueExA(handle, "LastSetting", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(handle);
}

uint32_t ReadLastDiscSetting() {
  char key[240];
  if (FAILED(BuildDiscMakerKey(key, sizeof key))) {
    DiscLog("DiskMaker: loading encoder type failed");
    return 0;
  }
  HKEY handle = nullptr;
  if (RegOpenKeyA(HKEY_CURRENT_USER, key, &handle) != ERROR_SUCCESS) return 0;
  DWORD value = 0, type = 0, size = sizeof value;
  const LONG read =
      RegQueryValueExA(handle, "LastSetting", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(handle);
  if (read != ERROR_SUCCESS || size != sizeof value) return 0;
  switch (value) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 8:
    case 10: return value;
    default:
      DiscLog("DiskMaker: loading encoder type failed (DiskType %d isn't supposed to be persisent!)",
              static_cast<int>(value));
      return 0;
  }
}

// The format code argument is ignored; the stored state is found by the disc type alone.
HRESULT LoadDiscEncoderSettings(IJXVideoExport* exporter, uint32_t, uint32_t type) {
  if (!exporter) return E_FAIL;
  char key[260];
  HRESULT hr = BuildEncoderStateKey(key, sizeof key, type);
  if (SUCCEEDED(hr)) hr = VidXExportSettingsFromRegistry(exporter, key, 0);
  // Just a plain S_OK brings the options in. Any other success code is not logged as a failure,
  // yet SwitchDiscType does not count it as stored settings either and applies the preset.
  if (hr == S_OK) ReadOptions();
  if (FAILED(hr)) DiscLog("DiskMaker: encoder settings loading failed");
  return hr;
}

namespace {
HRESULT ReadEncoderState(IJXVideoExport* exporter, std::vector<BYTE>* block);
}  // namespace

HRESULT SaveDiscEncoderSettings(IJXVideoExport* exporter, uint32_t type) {
  if (!exporter) return E_FAIL;
  char key[260];
  HRESULT hr = BuildEncoderStateKey(key, sizeof key, type);
  // The module's state block as the key's default binary value, the form the
  // export settings store reads back (its size asked as the two words the
  // status interface answers).
  std::vector<BYTE> block;
  // The state is read before the registry is touched, so a module that cannot deliver it leaves
  // the previously stored block in place.
  if (SUCCEEDED(hr)) hr = ReadEncoderState(exporter, &block);
  if (SUCCEEDED(hr)) {
    HKEY handle = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &handle,
                       nullptr) != ERROR_SUCCESS)
      hr = E_FAIL;
    else {
      if (RegSetValueEx(handle, nullptr, 0, REG_BINARY, block.data(), static_cast<DWORD>(block.size())) != ERROR_SUCCESS)
        hr = E_FAIL;
      RegCloseKey(handle);
    }
  }
  // The options follow only after the encoder state has been stored.
  if (SUCCEEDED(hr)) WriteOptions();
  if (FAILED(hr)) DiscLog("DiskMaker: encoder settings saving failed");
  return hr;
}

HRESULT SwitchDiscType(uint32_t type, bool tellLibrary, int32_t settingsMode) {
  DiscMakerState& s = DiscState();
  // The old code is kept for the comparison further down; the current one becomes 0 and stays so
  // for a type that uses no exporter.
  const uint32_t previousCode = s.formatCode;
  s.formatCode = 0;
  if (type > 10) {
    DiscLog("DiskMaker: disctpye (#%d) not supported -> switching to #%d", static_cast<int>(type), 0);
    type = 0;
    // The library is told even if the caller did not ask for it, since the type now differs from
    // the one requested.
    tellLibrary = true;
  }
  const DiscTypeInfo& row = *FindDiscType(type);
  const bool typeChanged = type != s.discType;
  if (typeChanged) {
    // This must come before discType changes: the exporter still holds the old type's settings,
    // and they belong under the old type's key. The save also writes the options, so the reset
    // below loses nothing that a successful load cannot read back.
    if (s.exporter) SaveDiscEncoderSettings(s.exporter, s.discType);
    s.discType = type;
    s.options = DiscExporterOptions{};
  }
  // A type without an exporter skips this whole block; an exporter made earlier stays alive and
  // can be used again later.
  if (row.exporter != DiscExporterKind::kNone) {
    s.formatCode = row.formatCode;
    bool fresh = false;
    // Only a different kind of exporter is replaced. Between two types of the same kind the module
    // is kept and merely gets new settings.
    if (s.exporter && s.exporterKind != row.exporter) ReleaseDiscExporter();
    if (!s.exporter) {
      s.exporter = row.exporter == DiscExporterKind::kMpeg ? CreateJxMcMpegExporter() : CreateJxExpExporter();
      if (!s.exporter) {
        DiscLog("DiskMaker: SwitchDiscType: no disc exporter");
        return E_POINTER;
      }
      s.exporterKind = row.exporter;
      fresh = true;
    }
    // Choosing the current type again with a live exporter and the same format code changes
    // nothing here, so settings made in the dialog survive.
    if (typeChanged || s.formatCode != previousCode || fresh) {
      const bool stored = settingsMode == 1 && LoadDiscEncoderSettings(s.exporter, s.formatCode, type) == S_OK;
      if (!stored) {
        s.options.antiFlicker = IsAntiFlickerDefaultForDiscType(type) ? 1 : 0;
        IJXStatus* status = Query<IJXStatus>(s.exporter, IID_IJXStatus);
        // Without a state block the last argument selects the module's preset for the format code.
        const HRESULT preset = status ? status->SetStatusData(nullptr, 0, 0, s.formatCode) : E_NOINTERFACE;
        if (status) status->Release();
        if (FAILED(preset)) {
          DiscLog("DiskMaker: SwitchDiscType: preset %u failed (0x%.8x)", s.formatCode, static_cast<unsigned>(preset));
          return preset;
        }
      }
      SendVideoDiscMode();
    }
  }
  // CBDiscTypeChanged passes false, because there the library itself reported the type and need
  // not hear it back.
  if (tellLibrary && s.handle) {
    if (auto set = DiscExport<SetDiscTypeFn>("SetDiscType")) set(s.handle, type);
  }
  s.command = row.command;
  return S_OK;
}

bool SelectDiscType(uint32_t type) {
  // A library that does not export one of the two queries is not held against the choice; the
  // check is simply skipped.
  auto workState = DiscExport<GetWorkStateFn>("GetWorkState");
  if (workState && workState() == 1) return false;
  // A disc type whose authoring program is missing cannot be chosen.
  using MissingPackageFn = const char* (*)(uint32_t);
  if (auto missing = DiscExport<MissingPackageFn>("GetMissingAuthoringPackage")) {
    if (const char* package = missing(type)) {
      const std::string text = std::string("This disc type needs the package \"") + package + "\", which is not installed.";
      ShowMessage(text.c_str());
      return false;
    }
  }
  return SwitchDiscType(type, true, 1) == S_OK;
}

bool SelectDiscTypeByCommand(uint32_t command) {
  // A successful switch replaces this with the command of the type's own row; a refused one leaves
  // the requested command standing.
  DiscState().command = command;
  uint32_t type = 0;
  if (!DiscTypeOfCommand(command, &type)) return false;
  return SelectDiscType(type);
}

uint32_t GetCurrentDiscType() { return DiscState().discType; }
uint32_t GetCurrentDiscTypeCommand() { return DiscState().command; }
uint32_t GetDiscContentFormatCode() { return DiscState().formatCode | 0x400; }

uint64_t GetDiscExportFlags() {
  const DiscMakerState& s = DiscState();
  return DiscExportFlags(s.stateFlags, s.discType, s.options.antiFlicker == 1);
}

IJXVideoExport* GetDiscExporter() { return DiscState().exporter; }

// Nothing is saved here. SwitchDiscType has already stored the settings of a type it leaves; other
// callers must save beforehand if the settings are to be kept.
void ReleaseDiscExporter() {
  DiscMakerState& s = DiscState();
  if (s.exporter) s.exporter->Release();
  s.exporter = nullptr;
  s.exporterKind = DiscExporterKind::kNone;
}

namespace {

constexpr const char* kEncoderSection = "ENCODERSETTINGS";

bool FileExists(const char* path) {
  // The file is really opened for reading, so one that exists but cannot be read counts as
  // missing, as does a null or empty path.
  FILE* file = path && *path ? std::fopen(path, "rb") : nullptr;
  if (file) std::fclose(file);
  return file != nullptr;
}

// The exporter's encoder state block.
HRESULT ReadEncoderState(IJXVideoExport* exporter, std::vector<BYTE>* block) {
  IJXStatus* status = Query<IJXStatus>(exporter, IID_IJXStatus);
  if (!status) return E_POINTER;
  DWORD size[2] = {0, 0};
  // The first call, without a buffer, asks for the size as a low and a high word. {4096, 0} leads
  // to a block of 4096 bytes; an empty state or a high word other than 0 is refused.
  HRESULT hr = status->GetStatusData(nullptr, size, 0);
  if (SUCCEEDED(hr) && (size[0] == 0 || size[1] != 0)) hr = E_FAIL;
  if (SUCCEEDED(hr)) {
    block->resize(size[0]);
    hr = status->GetStatusData(block->data(), size, 0);
  }
  status->Release();
  return hr;
}

}  // namespace

int32_t CBSaveEncoderSettings(uint32_t, const char* path) {
  DiscMakerState& s = DiscState();
  // The settings file must exist already; it is not created here, and without an exporter nothing
  // is written.
  HRESULT hr = !s.exporter || !FileExists(path) ? E_FAIL : S_OK;
  if (SUCCEEDED(hr) &&
      !WritePrivateProfileStringA(kEncoderSection, "LastSetting", std::to_string(s.discType).c_str(), path))
    hr = E_FAIL;
  // Other types, 10 for example, put just their number and the options into the file.
  if (SUCCEEDED(hr) && (s.discType <= 3 || s.discType == 8)) {
    std::vector<BYTE> block;
    hr = ReadEncoderState(s.exporter, &block);
    if (SUCCEEDED(hr)) hr = WriteIniBinary(path, kEncoderSection, "EncoderState", block.data(), static_cast<DWORD>(block.size()));
  }
  if (SUCCEEDED(hr))
    hr = WriteIniBinary(path, kEncoderSection, "SettingsHost", &s.options, sizeof s.options);
  if (FAILED(hr)) {
    DiscLog("DiskMaker: CBSaveEncoderSettings failed (0x%.8x)", static_cast<unsigned>(hr));
    return 1;
  }
  return 0;
}

int32_t CBLoadEncoderSettings(uint32_t, const char* path) {
  // A null path reads as setting 0. That type expects an encoder state, so the file test below
  // then fails and the call ends with 1.
  const int setting = path ? static_cast<int>(GetPrivateProfileIntA(kEncoderSection, "LastSetting", 0, path)) : 0;
  uint32_t type = 0, code = 0;
  bool state = false;
  switch (setting) {
    case 0: type = 0; state = true; code = 27; break;
    case 1: type = 1; state = true; code = 28; break;
    case 2: type = 2; state = true; code = 29; break;
    case 3: type = 3; state = true; code = 31; break;
    case 4:
    case 5:
    case 6:
    case 7: type = static_cast<uint32_t>(setting); break;
    case 8: type = 8; state = true; code = 53; break;
    case 10: type = 10; break;
    case 11: type = 11; state = true; code = 46; break;
    default: type = 0; break;
  }
  // Mode 0 skips the registry's stored settings, since the state from the file is about to replace
  // whatever is set here.
  HRESULT hr = SwitchDiscType(type, true, 0);
  DiscMakerState& s = DiscState();
  if (SUCCEEDED(hr) && state) {
    hr = !s.exporter || !FileExists(path) ? E_FAIL : S_OK;
    std::vector<BYTE> block;
    // The module's present state is read for its size: the file's block is then read into a buffer
    // of that length.
    if (SUCCEEDED(hr)) hr = ReadEncoderState(s.exporter, &block);
    DWORD size = static_cast<DWORD>(block.size());
    if (SUCCEEDED(hr)) hr = ReadIniBinary(path, kEncoderSection, "EncoderState", block.data(), &size);
    if (SUCCEEDED(hr)) {
      IJXStatus* status = Query<IJXStatus>(s.exporter, IID_IJXStatus);
      hr = status ? status->SetStatusData(block.data(), size, 0, 0) : E_POINTER;
      if (status) status->Release();
      (void)code;
    }
  }
  if (SUCCEEDED(hr)) {
    // The options are not required: a missing or unfitting record keeps the current ones and the
    // load still succeeds.
    DiscExporterOptions options;
    DWORD size = sizeof options;
    if (ReadIniBinary(path, kEncoderSection, "SettingsHost", &options, &size) == S_OK && options.cbSize == 8)
      s.options = options;
  }
  if (FAILED(hr)) {
    DiscLog("DiskMaker: CBLoadEncoderSettings failed (0x%.8x)", static_cast<unsigned>(hr));
    // After a failure the program goes back to type 0 without telling the library.
    SwitchDiscType(0, false, 0);
    return 1;
  }
  return 0;
}

bool QueryLibraryDiscType(uint32_t* type) {
  jx::discmaker::DiscMetrics metrics{};
  if (FAILED(QueryVideoDiscMetrics(&metrics, false))) return false;
  if (type) *type = metrics.discType;
  return true;
}

int32_t CBDiscTypeChanged() {
  uint32_t type = 0;
  // When the library gives no answer the type stays as it is, but the fill level is still
  // refreshed.
  if (QueryLibraryDiscType(&type)) {
    DiscState().lastReportedType = type;
    SwitchDiscType(type, false, 1);
  }
  NotifyDiscFillLevel();
  return 0;
}

HRESULT ShowDiscEncoderSettingsDialog() {
  DiscMakerState& s = DiscState();
  if (!s.exporter) return E_FAIL;
  uint32_t type = s.discType;
  INT_PTR answer = 0;
  if (type >= 4 && type <= 7) return E_FAIL;
  if (type == 8 || type == 9) {
    // The Windows Media types follow the library's own type when it answers.
    uint32_t library = 0;
    // The library's type only changes what the dialog is told; the choice of the Windows Media
    // dialog has been made by then.
    if (QueryLibraryDiscType(&library)) type = library;
    CRavuRoreWm2Dlg dialog;
    // "Adapt bit rate" fits the typed rate to what the disc project leaves room for.
    dialog.m_FitBitrate = [](uint32_t* total) { return ComputeFittingBitrate(total); };
    answer = dialog.ShowModal(s.exporter, type, nullptr, s.formatCode);
  } else if (type <= 3 || type == 10 || type == 11) {
    // The dialog works on a copy, so Cancel leaves the real options untouched; after OK the low
    // byte of the switch is taken over.
    EncoderDialogOptions copy{s.options.cbSize, s.options.antiFlicker};
    CRavuRoreConfigDlg dialog;
    // "Adapt bit rate" adapts the encoder's rate to the disc project at once, with its message.
    dialog.m_AdaptBitrate = [] { return RiruZuzidu2(true, true, true, nullptr); };
    answer = dialog.ShowModal(s.exporter, type, &copy, s.formatCode);
    if (answer == IDOK) s.options.antiFlicker = static_cast<uint8_t>(copy.antiFlicker & 0xFF);
  } else {
    return E_FAIL;
  }
  if (answer == IDOK) return 0;
  if (answer == IDCANCEL) return 1;
  return E_FAIL;
}

int32_t CBShowEncoderSettings() {
  if (!DiscState().exporter) return 3;
  const DiscHostServices host = DiscHostServiceSlot().Get();
  // A disc or drive that comes meanwhile does not start its own action over the dialog.
  if (host.ignoreDeviceChanges) host.ignoreDeviceChanges();
  // There is no early return from here on, so device changes are taken up again even when the
  // dialog could not be shown.
  const HRESULT shown = ShowDiscEncoderSettingsDialog();
  if (FAILED(shown)) DiscLog("DiskMaker: the encoder settings of disc type %u cannot be shown", GetCurrentDiscType());
  SendVideoDiscMode();
  if (host.resumeDeviceChanges) host.resumeDeviceChanges();
  return 0;
}

}  // namespace jx::disc
