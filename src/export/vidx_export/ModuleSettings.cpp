/*
 * Moves a module's opaque settings block between IJXStatus and storage, and removes the program's
 * registry keys. Loading gets the default value of a key through ReadBlock and hands it to
 * SetStatusData; saving asks GetStatusData for the size, then for the bytes, and writes them only
 * when both answers keep to the limits. The INI pair carries a block as Base64 text and involves
 * no module. Failures go through JX_TRACED, which reports the line and yields the same HRESULT.
 */
#include "export/vidx_export/ModuleSettings.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/files/Digests.h"
#include "core/log/Exceptions.h"
#include "core/log/Logger.h"
#include "core/system/ProgramVersion.h"
#include "export/vidx_export/ExportLog.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "platform/win/Profile.h"
#include "platform/win/Registry.h"

namespace {

constexpr const char* kTraceSource = "Formate\\vidx_export";
constexpr const char* kLoadPrefix = "VidXExportSettingsFromRegistry: ";
constexpr const char* kSavePrefix = "VidXSaveSettingsToRegistry: ";

int EngineLevel() { return ExportEngineLogCategory().GetLevel(); }

HRESULT Traced(long line, HRESULT result) {
  TraceInfoExceptionThrown(kTraceSource, line, result);
  return result;
}
// A macro, so that __LINE__ is the line of the failing check and not one inside Traced.
#define JX_TRACED(result) Traced(__LINE__, (result))

// The module's IJXStatus, or the failure (E_POINTER for a null answer).
HRESULT StatusOf(IUnknown* module, IJXStatus** status) {
  *status = nullptr;
  void* found = nullptr;
  // QueryInterface adds a reference on success, so a caller that gets S_OK has to call Release.
  const HRESULT hr = module->QueryInterface(IID_IJXStatus, &found);
  if (FAILED(hr)) return hr;
  if (!found) return E_POINTER;
  *status = static_cast<IJXStatus*>(found);
  return S_OK;
}

struct KeyCloser {
  HKEY key = nullptr;
  ~KeyCloser() {
    if (key) RegCloseKey(key);
  }
};

// The reason why no block was read decides what the load does: NoKey leaves the module alone,
// NotABlock resets it with S_FALSE, Failed resets it with E_FAIL.
enum class StoredBlock { Read, NoKey, NotABlock, Failed };

// The block of the key's default value.
StoredBlock ReadBlock(const char* keyPath, std::vector<BYTE>& block) {
  KeyCloser open;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath, 0, KEY_ALL_ACCESS, &open.key) != ERROR_SUCCESS)
    return StoredBlock::NoKey;
  DWORD type = REG_NONE, size = 0;
  // This query has no buffer and only measures. A key without a default value ends here too, as
  // NotABlock.
  if (RegQueryValueEx(open.key, nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_BINARY) {
    JX_TRACED(S_FALSE);
    return StoredBlock::NotABlock;
  }
  // Bounded before the allocation, so that a stored value can't ask for more than 1048576 bytes.
  if (size == 0 || size > kMaxModuleSettingsBlockSize) {
    JX_TRACED(E_FAIL);
    return StoredBlock::Failed;
  }
  try {
    block.assign(size, 0);
  } catch (const std::bad_alloc&) {
    JX_TRACED(E_FAIL);
    return StoredBlock::Failed;
  }
  DWORD again = size;
  type = REG_NONE;
  // A value that changed in between is taken only as it was measured: the
  // module gets exactly the stated bytes or nothing.
  if (RegQueryValueEx(open.key, nullptr, nullptr, &type, block.data(), &again) != ERROR_SUCCESS ||
      type != REG_BINARY || again != size) {
    JX_TRACED(E_FAIL);
    return StoredBlock::Failed;
  }
  return StoredBlock::Read;
}

}  // namespace

HRESULT VidXExportSettingsFromRegistry(IUnknown* module, const char* keyPath, DWORD flags) {
  if (!module) return JX_TRACED(E_INVALIDARG);
  IJXStatus* status = nullptr;
  HRESULT hr = StatusOf(module, &status);
  if (FAILED(hr)) return JX_TRACED(hr);

  bool reset = false;
  // Tested before keyPath, so a plain reset may pass a null key.
  if (flags & kModuleSettingsReset) {
    hr = S_OK;
    reset = true;
  } else if (!keyPath) {
    hr = JX_TRACED(E_INVALIDARG);
    reset = true;
  } else {
    std::vector<BYTE> block;
    switch (ReadBlock(keyPath, block)) {
      case StoredBlock::NoKey:  // the module keeps what it has
        hr = S_FALSE;
        break;
      case StoredBlock::NotABlock:
        hr = S_FALSE;
        reset = true;
        break;
      case StoredBlock::Failed:
        hr = E_FAIL;
        reset = true;
        break;
      case StoredBlock::Read:
        hr = S_OK;
        break;
    }
    if (hr == S_OK) {
      const HRESULT set = status->SetStatusData(block.data(), static_cast<DWORD>(block.size()), 0, flags);
      if (FAILED(set)) {
        LogPrintf(EngineLevel(), "%sset status error (0x%X)", kLoadPrefix, static_cast<unsigned>(set));
        hr = JX_TRACED(S_FALSE);
        reset = true;
      }
    }
  }
  // A failed reset is only logged, and hr keeps its value. Of the caller's flags just the low byte
  // goes along: 0x1FF arrives as 0x1000FF.
  if (reset) {
    // A module that could not take a stored block (another version's, a
    // damaged one) goes back to its defaults rather than stay half-set.
    if (FAILED(status->SetStatusData(nullptr, 0, 0, (flags & 0xFF) | kModuleSettingsReset)))
      LogPrintf(EngineLevel(), "%sstatus reset error.", kLoadPrefix);
  }
  // Each path past StatusOf comes through here, which is why the failures above set hr instead of
  // returning.
  status->Release();
  return hr;
}

HRESULT VidXSaveSettingsToRegistry(IUnknown* module, const char* keyPath, DWORD flags) {
  if (!module || !keyPath) return JX_TRACED(E_INVALIDARG);
  IJXStatus* status = nullptr;
  HRESULT hr = StatusOf(module, &status);
  if (FAILED(hr)) return JX_TRACED(hr);

  hr = S_OK;
  std::vector<BYTE> block;
  // The size record is a 64-bit size as two 32-bit words, low word first:
  // the modules read and write both.
  DWORD sizeRecord[2] = {0, 0};
  // With a null buffer the module is asked for the size alone. A non-zero high word would mean 4
  // GiB or more and is refused below.
  const HRESULT query = status->GetStatusData(nullptr, sizeRecord, flags);
  const DWORD size = sizeRecord[0];
  if (FAILED(query)) {
    LogPrintf(EngineLevel(), "%sstatus query error (0x%X)", kSavePrefix, static_cast<unsigned>(query));
    hr = JX_TRACED(E_FAIL);
  } else if (sizeRecord[1] != 0 || size == 0 || size > kMaxModuleSettingsBlockSize) {
    hr = JX_TRACED(E_FAIL);
  } else {
    try {
      block.assign(size, 0);
    } catch (const std::bad_alloc&) {
      hr = JX_TRACED(E_OUTOFMEMORY);
    }
  }
  if (SUCCEEDED(hr)) {
    DWORD fetchedRecord[2] = {size, 0};
    const HRESULT fetch = status->GetStatusData(block.data(), fetchedRecord, flags);
    const DWORD fetched = fetchedRecord[0];
    if (FAILED(fetch)) {
      LogPrintf(EngineLevel(), "%sstatus query error (0x%X)", kSavePrefix, static_cast<unsigned>(fetch));
      hr = JX_TRACED(fetch);
    } else if (fetchedRecord[1] != 0 || fetched > size) {
      // The module claims more than the buffer it was given: nothing of it
      // is trusted.
      hr = JX_TRACED(E_FAIL);
    } else {
      // The second answer may be shorter: 200 bytes announced and 180 fetched stores 180. A
      // fetched size of 0 keeps all 200.
      block.resize(fetched ? fetched : size);
    }
  }
  if (SUCCEEDED(hr)) {
    KeyCloser open;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                       &open.key, nullptr) != ERROR_SUCCESS ||
        RegSetValueEx(open.key, nullptr, 0, REG_BINARY, block.data(), static_cast<DWORD>(block.size())) !=
            ERROR_SUCCESS)
      hr = JX_TRACED(E_FAIL);
    else
      hr = S_OK;
  }
  status->Release();
  return hr;
}

HRESULT ReadIniBinary(const char* iniFile, const char* section, const char* key, void* buffer, DWORD* size) {
  if (!iniFile || !*iniFile || !section || !*section || !key || !*key || !size || *size == 0 ||
      *size > kMaxIniBinarySize)
    return JX_TRACED(E_FAIL);
  // Room for the text of *size bytes and then some: a text that fills it
  // decodes to more than the caller takes.
  const size_t capacity = static_cast<size_t>(*size) * 3 + 8;
  std::string text(capacity, '\0');
  const DWORD length =
      GetPrivateProfileString(section, key, "", text.data(), static_cast<DWORD>(capacity), iniFile);
  // GetPrivateProfileString cuts a long value to the buffer and then returns capacity - 1, so a
  // length this close to the end may be a cut text. For *size 100 the capacity is 308, while the
  // Base64 of 100 bytes takes 136.
  if (length + 2 >= capacity) return JX_TRACED(E_FAIL);
  text.resize(length);
  const INT decoded = Base64DecodedLength(text.c_str());
  if (decoded < 0) return JX_TRACED(E_FAIL);
  if (!buffer) {
    *size = static_cast<DWORD>(decoded);
    return S_OK;
  }
  if (static_cast<DWORD>(decoded) != *size) return JX_TRACED(E_FAIL);
  if (decoded == 0) return S_OK;
  // Decoded into a vector of its own first, so a text that fails halfway leaves the caller's
  // buffer unwritten.
  std::vector<BYTE> bytes(static_cast<size_t>(decoded));
  if (Base64Decode(text.c_str(), bytes.data(), decoded) != decoded) return JX_TRACED(E_FAIL);
  std::memcpy(buffer, bytes.data(), bytes.size());
  return S_OK;
}

HRESULT WriteIniBinary(const char* iniFile, const char* section, const char* key, const void* data, DWORD length) {
  if (!iniFile || !*iniFile || !section || !*section || !key || !*key || !data || length == 0 ||
      length > kMaxIniBinarySize)
    return JX_TRACED(E_FAIL);
  INT needed = 0;
  const BYTE* bytes = static_cast<const BYTE*>(data);
  // The call without a target yields the text length in needed, which sizes the string for the
  // second call.
  if (Base64Encode(bytes, static_cast<INT>(length), nullptr, &needed, 0) != 0 || needed <= 0)
    return JX_TRACED(E_FAIL);
  std::string text(static_cast<size_t>(needed), '\0');
  if (Base64Encode(bytes, static_cast<INT>(length), text.data(), &needed, 0) < 0) return JX_TRACED(E_FAIL);
  // c_str() is read up to the first NUL, so unused room at the end of the string is not written.
  if (!WritePrivateProfileString(section, key, text.c_str(), iniFile)) return JX_TRACED(E_FAIL);
  return S_OK;
}

std::string ProgramRegistryKeyPath() {
  const std::string company = GetVersionInfoString("CompanyName");
  const std::string internal = GetVersionInfoString("InternalName");
  // With InternalName empty the path would end at the company's key, and DeleteProgramRegistryTree
  // would take everything below it.
  if (company.empty() || internal.empty()) return std::string();
  return "Software\\" + company + "\\" + internal;
}

namespace {

HRESULT DeleteKeyTree(const std::string& path) {
  if (path.empty()) return S_OK;
  const DWORD rc = SHDeleteKey(HKEY_CURRENT_USER, path.c_str());
  // A key that is already gone counts as deleted, so running this twice succeeds.
  if (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) return S_OK;
  return JX_TRACED(E_FAIL);
}

}  // namespace

HRESULT DeleteProgramRegistryTree() { return DeleteKeyTree(ProgramRegistryKeyPath()); }

HRESULT DeleteExportRegistrySettings() {
  const std::string program = ProgramRegistryKeyPath();
  // Has to be checked here: with the suffix added the path would no longer be empty, and
  // DeleteKeyTree's own check would let it pass.
  if (program.empty()) return S_OK;
  return DeleteKeyTree(program + "\\ExportConfigurator");
}
