#include "platform/win/VersionInfo.h"

#include "platform/win/Folders.h"
#include "platform/win/Handles.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#ifndef JX_VERSION_TEXT
#define JX_VERSION_TEXT "0.0.0"
#endif

namespace {

struct VerText {
  const char* name;
  const char* value;
};

// The product texts the program shows; the registry key is
// "Software\<CompanyName>\<InternalName>".
const VerText kVersionTexts[] = {
    {"CompanyName", "Korva"},
    {"FileVersion", JX_VERSION_TEXT},
    {"InternalName", "Reelcraft"},
    {"OriginalFilename", "jxstudio"},
    {"ProductName", "KORVA Reelcraft"},
    {"ProductVersion", JX_VERSION_TEXT},
};

const uint32_t kVersionMagic = 0x4956584Au;  // "JXVI"

void VerPutU16(std::vector<BYTE>& out, uint16_t v) {
  out.push_back(static_cast<BYTE>(v & 0xFF));
  out.push_back(static_cast<BYTE>(v >> 8));
}
void VerPutU32(std::vector<BYTE>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>((v >> (8 * i)) & 0xFF));
}
void VerPadTo4(std::vector<BYTE>& out) {
  while (out.size() % 4) out.push_back(0);
}
uint16_t VerGetU16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t VerGetU32(const BYTE* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void VerPutEntry(std::vector<BYTE>& out, const std::string& path, uint16_t kind, const std::vector<BYTE>& value) {
  VerPutU16(out, static_cast<uint16_t>(path.size() + 1));
  VerPutU16(out, kind);
  VerPutU32(out, static_cast<uint32_t>(value.size()));
  out.insert(out.end(), path.begin(), path.end());
  out.push_back(0);
  VerPadTo4(out);
  out.insert(out.end(), value.begin(), value.end());
  VerPadTo4(out);
}

const std::vector<BYTE>& VerOwnBlock() {
  static const std::vector<BYTE> block = [] {
    std::vector<BYTE> out;
    VerPutU32(out, 0);  // total length, filled in below
    VerPutU32(out, kVersionMagic);
    size_t count = sizeof kVersionTexts / sizeof kVersionTexts[0] + 1;
    VerPutU32(out, static_cast<uint32_t>(count));
    std::vector<BYTE> translation;
    VerPutU16(translation, kJxVersionLanguage);
    VerPutU16(translation, kJxVersionCodePage);
    VerPutEntry(out, "\\VarFileInfo\\Translation", 0, translation);
    char table[32];
    std::snprintf(table, sizeof table, "\\StringFileInfo\\%04x%04x\\", kJxVersionLanguage, kJxVersionCodePage);
    for (const VerText& text : kVersionTexts) {
      std::vector<BYTE> value(text.value, text.value + std::strlen(text.value) + 1);
      VerPutEntry(out, std::string(table) + text.name, 1, value);
    }
    uint32_t total = static_cast<uint32_t>(out.size());
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<BYTE>((total >> (8 * i)) & 0xFF);
    return out;
  }();
  return block;
}

bool VerSameTextNoCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Whether `fileName` names the program's own executable. Sets the last error
// when it does not.
bool VerIsOwnModule(LPCSTR fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  std::string path = fileName;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  char given[PATH_MAX], own[PATH_MAX];
  if (!realpath(path.c_str(), given)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  if (!realpath("/proc/self/exe", own) || std::strcmp(given, own) != 0) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return false;
  }
  return true;
}

}  // namespace

DWORD GetFileVersionInfoSize(LPCSTR fileName, LPDWORD handle) {
  if (handle) *handle = 0;
  if (!VerIsOwnModule(fileName)) return 0;
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(VerOwnBlock().size());
}

BOOL GetFileVersionInfo(LPCSTR fileName, DWORD, DWORD size, LPVOID data) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!VerIsOwnModule(fileName)) return FALSE;
  const std::vector<BYTE>& block = VerOwnBlock();
  if (size < block.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, block.data(), block.size());
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length) {
  if (!block || !subBlock || !buffer) return FALSE;
  const BYTE* base = static_cast<const BYTE*>(block);
  if (VerGetU32(base + 4) != kVersionMagic) return FALSE;
  size_t total = VerGetU32(base);
  size_t count = VerGetU32(base + 8);
  size_t wanted = std::strlen(subBlock);
  size_t pos = 12;
  for (size_t i = 0; i < count; ++i) {
    if (pos + 8 > total) return FALSE;
    size_t pathLength = VerGetU16(base + pos);
    size_t valueLength = VerGetU32(base + pos + 4);
    size_t pathAt = pos + 8;
    size_t valueAt = (pathAt + pathLength + 3) & ~size_t{3};
    size_t next = (valueAt + valueLength + 3) & ~size_t{3};
    if (pathLength == 0 || valueAt > total || valueLength > total - valueAt) return FALSE;
    const char* path = reinterpret_cast<const char*>(base + pathAt);
    if (pathLength - 1 == wanted && VerSameTextNoCase(path, subBlock, wanted)) {
      *buffer = const_cast<BYTE*>(base + valueAt);
      if (length) *length = static_cast<UINT>(valueLength);  // texts: characters with the zero
      return TRUE;
    }
    pos = next;
  }
  return FALSE;
}
