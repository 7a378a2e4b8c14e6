// Export modules' settings blocks: each module hands out its whole
// configuration as one opaque block through IJXStatus and takes it back the
// same way. The block is kept as the REG_BINARY default value of a registry
// key the caller names (below HKEY_CURRENT_USER), or as a Base64 text of an
// INI key. The program never looks inside a block; it only bounds it: a
// block is at most kMaxModuleSettingsBlockSize bytes, and a module is handed
// exactly the bytes that were stored, never more than their stated size.
#pragma once

#include <string>

#include "platform/com/Unknown.h"
#include "platform/win/WinTypes.h"

// The largest block kept: what one registry value holds.
constexpr DWORD kMaxModuleSettingsBlockSize = 1u << 20;
// The largest block an INI value gives back (its text is a third longer).
constexpr DWORD kMaxIniBinarySize = 32u << 20;

// Passed to the module's status change: reset the settings to the defaults.
constexpr DWORD kModuleSettingsReset = 0x100000;

// Loads the block stored under the key into the module. S_OK when the module
// took it; S_FALSE when the key does not exist (the module is not touched),
// when the value is not REG_BINARY or the module refused the block (the
// module is then reset to its defaults); with kModuleSettingsReset in
// `flags` the module is reset and nothing is read.
HRESULT VidXExportSettingsFromRegistry(IUnknown* module, const char* keyPath, DWORD flags);
// Stores the module's current block as the key's default value.
HRESULT VidXSaveSettingsToRegistry(IUnknown* module, const char* keyPath, DWORD flags);

// With a null buffer: the decoded length into *size (which must be above 0:
// the largest length the caller takes). With a buffer: the value must decode
// to exactly *size bytes, else E_FAIL and the buffer is not written.
HRESULT ReadIniBinary(const char* iniFile, const char* section, const char* key, void* buffer, DWORD* size);
HRESULT WriteIniBinary(const char* iniFile, const char* section, const char* key, const void* data, DWORD length);

// "Software\<CompanyName>\<InternalName>", empty when either name is empty.
std::string ProgramRegistryKeyPath();
// Deletes the program's registry key with everything below it (the
// unregister switch). S_OK, also when there is nothing to delete.
HRESULT DeleteProgramRegistryTree();
// Deletes the export configurator's key ("ExportConfigurator" below the
// program's key) with everything below it.
HRESULT DeleteExportRegistrySettings();
