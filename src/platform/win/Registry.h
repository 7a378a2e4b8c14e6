// The registry: HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and the other roots the
// program names are kept in files under the home folder, one file per root
// (registry/<root name>, mode 0600, folder 0700). Key paths are "\"-separated,
// case-insensitive and case-preserving; names and REG_SZ data are UTF-8.
//
// Every change is a read-modify-write of the root's file under an flock()ed
// lock file, written to a temporary file and renamed into place, so that two
// processes writing at once lose nothing and a crash in the middle of a write
// leaves the old content intact. Readers reload a root when its file changed.
// Results are the Win32 error codes (ERROR_SUCCESS on success).
#pragma once

#include "platform/win/WinTypes.h"

#include <string>

typedef DWORD REGSAM;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<LONG>(0x80000000u))))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<LONG>(0x80000001u))))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<LONG>(0x80000002u))))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<LONG>(0x80000003u))))
#define HKEY_PERFORMANCE_DATA (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<LONG>(0x80000004u))))
#define HKEY_CURRENT_CONFIG (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<LONG>(0x80000005u))))
#define HKEY_DYN_DATA (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<LONG>(0x80000006u))))

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Access rights.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_EXECUTE = 0x20019;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;

// RegCreateKeyEx options and dispositions.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Limits: a key name component holds at most 255 characters, a value name
// 16383; a value holds at most kJxRegMaxValueBytes. Longer input is refused
// with ERROR_INVALID_PARAMETER, never cut.
constexpr size_t kJxRegMaxKeyNameLength = 255;
constexpr size_t kJxRegMaxValueNameLength = 16383;
constexpr size_t kJxRegMaxValueBytes = 1u << 20;
// Keys nest at most this deep below their root; a deeper path is refused with
// ERROR_INVALID_PARAMETER, and deeper keys in a damaged store are not read.
constexpr size_t kJxRegMaxKeyDepth = 512;

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM desired,
                    LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result);
LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegCloseKey(HKEY key);

// Size query: null data with a size pointer gives the size. A buffer that is
// too small gives ERROR_MORE_DATA with the needed size. A non-empty string
// value stored without its terminator and read into a buffer with room to
// spare is followed by a zero byte (not counted). A missing value gives
// ERROR_FILE_NOT_FOUND: a size query then answers 0, the size of a given
// buffer is left as it was.
LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
// Stores the bytes as given, except that a REG_SZ or REG_EXPAND_SZ whose size
// leaves out its terminator while the byte just past it is zero is stored
// with that zero (so data must be readable one byte past a non-empty string
// of those types without its zero).
LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegDeleteValue(HKEY key, LPCSTR valueName);

// Deletes a key without sub-keys (ERROR_ACCESS_DENIED when it has some).
LONG RegDeleteKey(HKEY key, LPCSTR subKey);
// Deletes the sub-key with everything below it; with a null or empty sub-key,
// deletes the values and sub-keys of `key` but keeps the key itself.
LONG RegDeleteTree(HKEY key, LPCSTR subKey);
// Deletes the sub-key with everything below it.
DWORD SHDeleteKey(HKEY key, LPCSTR subKey);

// Sub-keys come in name order (without case); values in the order they were
// first set. Sizes are in characters without the terminator. A value name
// that does not fit gives ERROR_MORE_DATA with nothing copied and the name
// size unchanged, but the value's type and data size filled in.
LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,
                  LPDWORD classSize, FILETIME* lastWriteTime);
LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameSize);
LONG RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD reserved, LPDWORD type,
                  LPBYTE data, LPDWORD dataSize);
LONG RegQueryInfoKey(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD reserved, LPDWORD subKeys,
                     LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                     LPDWORD maxValueLength, LPDWORD securityDescriptorSize, FILETIME* lastWriteTime);
// Every change is on disk when its call returns, outside a batch; inside one,
// this writes the key's root store now.
LONG RegFlushKey(HKEY key);

// Gathers the changes the process makes to the registry store while it is
// open: they are seen at once by every reader in this process and reach each
// root's file in one crash-safe whole-file replacement when the outermost
// batch ends (or Commit is called), applied to the file as it is then, so
// that what another process wrote meanwhile stays. A process killed before
// that leaves the files as they were before the batch. Batches nest.
class JxRegistryBatch {
 public:
  JxRegistryBatch();
  ~JxRegistryBatch();
  JxRegistryBatch(const JxRegistryBatch&) = delete;
  JxRegistryBatch& operator=(const JxRegistryBatch&) = delete;
  // Ends the batch now; the first write failure, if any (the changes that
  // could not be written are kept for the next write of their root).
  LONG Commit();

 private:
  bool open_ = true;
};

// The two roots the system fills itself rather than a store: each is served
// by a provider. HKEY_PERFORMANCE_DATA answers the performance data of the
// machine (PerformanceData.h); HKEY_DYN_DATA, the dynamic statistics of older
// systems, has none here, so opening a key below it fails. A key opened below
// such a root answers only RegQueryValueEx and RegCloseKey; every other call
// on it, and on the root, fails with ERROR_INVALID_HANDLE.
class JxRegistryRootProvider {
 public:
  virtual ~JxRegistryRootProvider() = default;
  // Opens `subKey` (not empty; "\"-separated) and gives an id for the
  // later calls; never 0, which stands for the root itself.
  virtual LONG OpenKey(const std::string& subKey, uintptr_t* key) = 0;
  // As RegQueryValueEx on the key with that id.
  virtual LONG QueryValue(uintptr_t key, const std::string& valueName, LPDWORD type, LPBYTE data,
                          LPDWORD dataSize) = 0;
  // Closing the root (0) ends the caller's use of the data.
  virtual LONG CloseKey(uintptr_t key) = 0;
};

// Puts `provider` in the place of HKEY_PERFORMANCE_DATA's or HKEY_DYN_DATA's
// (null gives the root back to the system's own) and answers the one it
// replaced (null for the system's own), or null for any other root. The
// caller keeps `provider` alive while keys it opened are open.
JxRegistryRootProvider* JxSetRegistryRootProvider(HKEY root, JxRegistryRootProvider* provider);

// Whole-file writes of the registry store's files since the process started.
size_t JxRegistryFileWriteCount();

// Number of open keys, for leak checks.
size_t JxOpenRegistryKeyCount();

#define RegCreateKeyExA RegCreateKeyEx
#define RegCreateKeyA RegCreateKey
#define RegOpenKeyExA RegOpenKeyEx
#define RegOpenKeyA RegOpenKey
#define RegQueryValueExA RegQueryValueEx
#define RegSetValueExA RegSetValueEx
#define RegDeleteValueA RegDeleteValue
#define RegDeleteKeyA RegDeleteKey
#define RegDeleteTreeA RegDeleteTree
#define SHDeleteKeyA SHDeleteKey
#define RegEnumKeyExA RegEnumKeyEx
#define RegEnumKeyA RegEnumKey
#define RegEnumValueA RegEnumValue
#define RegQueryInfoKeyA RegQueryInfoKey
