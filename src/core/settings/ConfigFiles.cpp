/*
 * Reads and writes settings in INI files that a selector word picks: its kind part chooses the
 * file, its low bits the layers that take part. Text and numbers start from the caller's default,
 * which the defaults file and then the user's file may replace; writes go to the user's file
 * alone. Binary values are kept as Base64 text and bypass the defaults. Paths are built anew on
 * each call from one shared folder set, which is copied under a lock.
 */
#include "core/settings/ConfigFiles.h"

#include "core/files/Digests.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramProfile.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace {

// Longest text in characters; the read buffer adds one for the terminator, and longer values come
// back cut.
constexpr int kConfigStringLimit = 4096;
// A Base64 value larger than this is not read.
constexpr int kConfigBinaryTextLimit = 1 << 20;

std::mutex g_configFoldersLock;
// Kept as given, with empty members left empty; CfNormalize fills them in on each use.
ConfigFolders g_configFolders;

// An empty folder stays empty, since a lone slash would turn "no folder" into the root.
std::string CfSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

ConfigFolders CfNormalize(ConfigFolders folders);

// Copies the set under the lock and normalizes the copy after releasing it, so the folder lookups
// never run with the lock held.
ConfigFolders CfFolders() {
  ConfigFolders folders;
  {
    std::lock_guard<std::mutex> guard(g_configFoldersLock);
    folders = g_configFolders;
  }
  return CfNormalize(std::move(folders));
}

ConfigFolders CfNormalize(ConfigFolders folders) {
  if (folders.programFolder.empty()) folders.programFolder = JxProgramDir();
  if (folders.userFolder.empty()) folders.userFolder = JxHomeDir();
  // The common program files folder of this system is the user's home folder
  // of the program: the programme guide's companion reads it there too.
  if (folders.commonFolder.empty()) folders.commonFolder = folders.userFolder;
  // "-" stands for no common folder. This has to follow the fallback above, or the cleared member
  // would be filled with the user folder again, and precede CfSlash, which would make it "-/".
  if (folders.commonFolder == "-") folders.commonFolder.clear();
  folders.programFolder = CfSlash(folders.programFolder);
  folders.userFolder = CfSlash(folders.userFolder);
  folders.commonFolder = CfSlash(folders.commonFolder);
  return folders;
}

// Empty without a common folder. Callers that append a file name must test for that first, or they
// would get a bare relative name.
std::string CfSharedGuideFolder(const ConfigFolders& folders) {
  return folders.commonFolder.empty() ? std::string() : folders.commonFolder + "Korva Shared/EPG/";
}

// Kinds whose defaults are in install.cfg; their user layer is chosen separately and is not
// affected.
bool CfIsInstallKind(DWORD kind) { return kind == 0x03 || (kind >= 0x07 && kind <= 0x0A); }

}  // namespace

// Returns the earlier set just as it was stored, so passing it back restores it, empty members
// included.
ConfigFolders SetConfigFolders(const ConfigFolders& folders) {
  std::lock_guard<std::mutex> guard(g_configFoldersLock);
  ConfigFolders before = g_configFolders;
  g_configFolders = folders;
  return before;
}

std::string GetConfigFolder(DWORD selector) {
  ConfigFolders folders = CfFolders();
  switch (ConfigKindOf(selector)) {
    case 0x0B:
    case 0x20:
      return CfSharedGuideFolder(folders);
    case 0x0F:
      return folders.programFolder + "Bitmaps/Default/SatFiles/";
    case 0x10:
      return folders.userFolder + "EPG/";  // the guide's day files are the program's own
    default:
      return folders.programFolder;
  }
}

// An empty result means that the selector has no user file; readers then skip the layer and
// writers fail.
std::string GetUserConfigFilePath(DWORD selector) {
  if (!(selector & kConfigUserLayer)) return std::string();
  // This choice is tested before the kind and overrides it.
  if ((selector & 0xC) == kConfigUserIsProgramIni) return JxProfilePath(kProgramIniName);
  ConfigFolders folders = CfFolders();
  switch (ConfigKindOf(selector)) {
    case 0x0B: {
      std::string shared = CfSharedGuideFolder(folders);
      return shared.empty() ? std::string() : shared + "installation.ini";
    }
    case 0x0E:
      return folders.userFolder + "devicemanager.dat";
    default:
      return folders.userFolder + "installation.ini";
  }
}

// With `given`, the path is worked out for that folder set without installing it. The layer bits
// are not looked at here; ReadConfigFileString tests them.
std::string GetDefaultConfigFilePath(DWORD selector, const ConfigFolders* given) {
  ConfigFolders folders = given ? CfNormalize(*given) : CfFolders();
  DWORD kind = ConfigKindOf(selector);
  if (CfIsInstallKind(kind)) return folders.programFolder + "install.cfg";
  if (kind == 0x20) {
    std::string shared = CfSharedGuideFolder(folders);
    return shared.empty() ? std::string() : shared + "channelidentify.ini";
  }
  return folders.programFolder + "Bitmaps/Default/surface.ini";
}

std::string ReadConfigFileString(DWORD selector, LPCSTR section, LPCSTR key, LPCSTR defaultValue) {
  std::string user = GetUserConfigFilePath(selector);
  std::string defaults = GetDefaultConfigFilePath(selector, nullptr);
  std::string current = defaultValue ? defaultValue : "";
  std::vector<char> buffer(kConfigStringLimit + 1);
  // Values 1 and 3 read the defaults file; 0 and 2 skip it.
  DWORD layers = selector & 3;
  if (!defaults.empty() && (layers == 1 || layers == 3)) {
    GetPrivateProfileString(section, key, current.c_str(), buffer.data(), kConfigStringLimit + 1, defaults.c_str());
    current = buffer.data();
  }
  if (!user.empty() && (selector & kConfigUserLayer)) {
    // The result so far is passed as the fallback, so a key missing here keeps the value from the
    // defaults file, or else the caller's default.
    GetPrivateProfileString(section, key, current.c_str(), buffer.data(), kConfigStringLimit + 1, user.c_str());
    current = buffer.data();
  }
  return current;
}

int ReadConfigFileStringToBuffer(LPSTR buffer, int size, DWORD selector, LPCSTR section, LPCSTR key,
                                 LPCSTR defaultValue) {
  if (!buffer || size <= 0) return 0;
  std::string value = ReadConfigFileString(selector, section, key, defaultValue);
  // Leaves room for the terminator: "abcdef" with size 4 gives "abc" and returns 3. A result of
  // size - 1 can therefore be a cut value or an exact fit.
  size_t n = value.size() < static_cast<size_t>(size) ? value.size() : static_cast<size_t>(size) - 1;
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

int ReadConfigFileInt(DWORD selector, LPCSTR section, LPCSTR key, int defaultValue) {
  // The word "default" marks a missing key, so a file that holds this very word also yields
  // defaultValue. Other text without leading digits gives 0.
  std::string value = ReadConfigFileString(selector, section, key, "default");
  if (value == "default") return defaultValue;
  long number = std::strtol(value.c_str(), nullptr, 10);  // saturates instead of overflowing
  // Where long has 64 bits, strtol does not stop at the int range: "3000000000" becomes 2147483647
  // here.
  if (number > INT32_MAX) return INT32_MAX;
  if (number < INT32_MIN) return INT32_MIN;
  return static_cast<int>(number);
}

bool WriteConfigFileString(DWORD selector, LPCSTR section, LPCSTR key, LPCSTR text) {
  std::string user = GetUserConfigFilePath(selector);
  if (user.empty()) return false;
  return WritePrivateProfileString(section, key, text, user.c_str()) != FALSE;
}

bool WriteConfigFileInt(DWORD selector, LPCSTR section, LPCSTR key, int value) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  return WriteConfigFileString(selector, section, key, text);
}

// Meant for two calls: a null buffer stores the decoded size in *length, then a buffer of exactly
// that size takes the data.
HRESULT ReadProfileBinary(LPCSTR file, LPCSTR section, LPCSTR key, BYTE* buffer, DWORD* length) {
  if (!file || !*file || !section || !key || !length || (buffer && *length == 0)) {
    LogPrintf(1, "%s(%d) ReadProfileBinary: invalid arguments\n", "ConfigFiles", __LINE__);
    return E_FAIL;
  }
  std::vector<char> text;
  try {
    text.resize(kConfigBinaryTextLimit);
  } catch (const std::bad_alloc&) {
    return E_POINTER;
  }
  DWORD got = GetPrivateProfileString(section, key, "", text.data(), kConfigBinaryTextLimit, file);
  // A full buffer returns its size less one, so a count of 1048575 is taken as a cut value and
  // refused.
  if (got == 0 || got >= static_cast<DWORD>(kConfigBinaryTextLimit - 1)) {
    LogPrintf(1, "%s(%d) ReadProfileBinary: no value %s/%s\n", "ConfigFiles", __LINE__, section, key);
    return E_FAIL;
  }
  INT decoded = Base64DecodedLength(text.data());
  if (decoded < 0) {
    LogPrintf(1, "%s(%d) ReadProfileBinary: %s/%s is no Base64 text\n", "ConfigFiles", __LINE__, section, key);
    return E_FAIL;
  }
  if (!buffer) {
    *length = static_cast<DWORD>(decoded);
    return S_OK;
  }
  // The size must match exactly, larger buffers included: 8 Base64 characters without padding hold
  // 6 bytes, so *length must be 6. A mismatch is found before anything is decoded into the buffer.
  if (static_cast<DWORD>(decoded) != *length ||
      Base64Decode(text.data(), buffer, static_cast<INT>(*length)) != decoded) {
    LogPrintf(1, "%s(%d) ReadProfileBinary: %s/%s has %d bytes, not %lu\n", "ConfigFiles", __LINE__, section, key,
              decoded, static_cast<unsigned long>(*length));
    return E_FAIL;
  }
  return S_OK;
}

HRESULT WriteProfileBinary(LPCSTR file, LPCSTR section, LPCSTR key, const BYTE* data, DWORD length) {
  // Half the limit is 524288 bytes; Base64 turns 3 bytes into 4 characters, so the text has about
  // 700000 and stays below what ReadProfileBinary accepts.
  if (!file || !*file || !section || !key || !data || length == 0 || length > static_cast<DWORD>(kConfigBinaryTextLimit / 2)) {
    LogPrintf(1, "%s(%d) WriteProfileBinary: invalid arguments\n", "ConfigFiles", __LINE__);
    return E_FAIL;
  }
  INT size = 0;
  // With no output buffer this call only asks for the text size; the second call encodes.
  Base64Encode(data, static_cast<INT>(length), nullptr, &size, 0);
  std::vector<char> text;
  try {
    // The extra character is zeroed by resize and ends the text for the profile call.
    text.resize(static_cast<size_t>(size) + 1);
  } catch (const std::bad_alloc&) {
    return E_POINTER;
  }
  if (size <= 0 || Base64Encode(data, static_cast<INT>(length), text.data(), &size, 0) < 0 ||
      !WritePrivateProfileString(section, key, text.data(), file)) {
    LogPrintf(1, "%s(%d) WriteProfileBinary: %s/%s not written\n", "ConfigFiles", __LINE__, section, key);
    return E_FAIL;
  }
  return S_OK;
}

// Reads the user's file only, with no fallback to the defaults. A selector without a user file
// gives an empty path, which the argument check turns into E_FAIL; writing behaves the same.
HRESULT ReadConfigFileBinary(DWORD selector, LPCSTR section, LPCSTR key, BYTE* buffer, DWORD* length) {
  return ReadProfileBinary(GetUserConfigFilePath(selector).c_str(), section, key, buffer, length);
}

HRESULT WriteConfigFileBinary(DWORD selector, LPCSTR section, LPCSTR key, const BYTE* data, DWORD length) {
  return WriteProfileBinary(GetUserConfigFilePath(selector).c_str(), section, key, data, length);
}
