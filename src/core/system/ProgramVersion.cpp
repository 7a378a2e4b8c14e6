/*
 * Looks up texts and the language id in the running executable's own version resource.
 * GetVersionInfoString and GetVersionInfoLanguage each read the block afresh, so nothing is cached
 * between calls. Both string and language look-ups start from the first translation entry, and a
 * failure at any step ends in an empty string or 0.
 */
#include "core/system/ProgramVersion.h"

#include "platform/win/Folders.h"
#include "platform/win/VersionInfo.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Reads the program file's block; empty when it has none.
std::vector<uint8_t> ReadOwnVersionBlock() {
  char path[MAX_PATH + 1] = {};
  if (GetModuleFileName(nullptr, path, MAX_PATH) == 0) return {};
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSize(path, &handle);
  if (size == 0) return {};
  std::vector<uint8_t> block(size, 0);
  if (!GetFileVersionInfo(path, handle, size, block.data())) return {};
  return block;
}

bool FirstTranslation(const void* block, uint16_t* language, uint16_t* codePage) {
  void* value = nullptr;
  UINT length = 0;
  // An entry takes four bytes, low byte first, and the length test covers the reads below: 09 04
  // E4 04 gives language 0x0409 and code page 0x04E4.
  if (!VerQueryValue(block, "\\VarFileInfo\\Translation", &value, &length) || !value || length < 4) return false;
  const uint8_t* bytes = static_cast<const uint8_t*>(value);
  *language = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
  *codePage = static_cast<uint16_t>(bytes[2] | (bytes[3] << 8));
  return true;
}

}  // namespace

std::string VersionBlockString(const void* block, const char* name) {
  if (!block || !name) return {};
  uint16_t language = 0;
  uint16_t codePage = 0;
  if (!FirstTranslation(block, &language, &codePage)) return {};
  // The sub-block path has room for 128 characters.
  char subBlock[128];
  // Language 0x409 and code page 0x4E4 select "\StringFileInfo\040904e4\ProductVersion". A name
  // that does not fit is refused, because a cut path would ask for a different value.
  int n = std::snprintf(subBlock, sizeof subBlock, "\\StringFileInfo\\%04x%04x\\%s", language, codePage, name);
  if (n < 0 || n >= static_cast<int>(sizeof subBlock)) return {};
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValue(block, subBlock, &value, &length) || !value) return {};
  // Stops at the terminator or at the reported length, whichever comes first.
  return std::string(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), length));
}

std::string GetVersionInfoString(const char* name) {
  if (!name) return {};
  std::vector<uint8_t> block = ReadOwnVersionBlock();
  if (block.empty()) return {};
  return VersionBlockString(block.data(), name);
}

std::string GetProductVersion() {
  std::string version;
  for (char c : GetVersionInfoString("ProductVersion")) {
    if (c == ' ') continue;
    version += c == ',' ? '.' : c;
  }
  return version;
}

std::string GetProductName() { return GetVersionInfoString("ProductName"); }

uint16_t GetVersionInfoLanguage() {
  std::vector<uint8_t> block = ReadOwnVersionBlock();
  uint16_t language = 0;
  uint16_t codePage = 0;
  if (block.empty() || !FirstTranslation(block.data(), &language, &codePage)) return 0;
  return language;
}

const char* ProgramLanguageCodeOf(uint16_t languageId) {
  static const struct {
    uint16_t id;
    const char* code;
  } kCodes[] = {{0x407, "D"}, {0x409, "US"}, {0x809, "UK"}, {0x40C, "F"},  {0x413, "NL"},
                {0x410, "I"}, {0x411, "JP"}, {0x415, "PL"}, {0xC0A, "ES"}, {0x41D, "SKAN"}};
  // The whole id has to match, region included: 0x409 gives "US", 0x809 "UK", and 0 the empty
  // code.
  for (const auto& entry : kCodes)
    if (entry.id == languageId) return entry.code;
  return "";
}

std::string GetProgramLanguageCode() { return ProgramLanguageCodeOf(GetVersionInfoLanguage()); }
