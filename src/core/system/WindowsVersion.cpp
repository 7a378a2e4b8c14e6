/*
 * Answers version questions by running the installed reader and comparing the record it fills.
 * Most tests read into the program base's shared record through ReadProgramBaseVersion, then
 * compare major and minor numbers and, where needed, build or platform. The reader is held in an
 * atomic and can be exchanged, so the answers follow whichever reader is installed at the time of
 * the call.
 */
#include "core/system/WindowsVersion.h"

#include <atomic>
#include <cstring>

#include "core/memory/ProgramBase.h"

namespace {

bool ReadPlatformVersion(OsVersionRecord* record) {
  *record = OsVersionRecord{};
  record->majorVersion = 6;
  record->minorVersion = 1;
  record->buildNumber = 7601;
  record->platformId = VER_PLATFORM_WIN32_NT;
  return true;
}

// Never holds null: it starts with the built-in reader, and SetOsVersionReader turns null back
// into that one. ReadOsVersion therefore calls it without a test.
std::atomic<OsVersionReader>& InstalledVersionReader() {
  static std::atomic<OsVersionReader> reader{&ReadPlatformVersion};
  return reader;
}

// The version in the program base's record, freshly read; null without a
// program base.
const OsVersionRecord* ReadProgramBaseVersion() {
  if (!SampleBase) return nullptr;
  if (!ReadOsVersion(&SampleBase->sb_OsVersion)) return nullptr;
  return &SampleBase->sb_OsVersion;
}

// The service pack digit: the decimal digits at the start of the service
// text's last character, when the text names a "Service" pack.
void StoreServicePackDigit(const OsVersionRecord& version, uint16_t* servicePack) {
  // Without "Service" in the text the output stays as the caller set it. A match also proves the
  // text is not empty, so length - 1 below is a valid index. "Service Pack 3" stores 3; a last
  // character that is no digit stores 0.
  if (!servicePack || !std::strstr(version.servicePack, "Service")) return;
  size_t length = std::strlen(version.servicePack);
  char last = version.servicePack[length - 1];
  *servicePack = last >= '0' && last <= '9' ? static_cast<uint16_t>(last - '0') : 0;
}

// Accepts null and answers false, so callers may dereference v only after this has returned true.
bool IsOsVersion(const OsVersionRecord* v, uint32_t major, uint32_t minor) {
  return v && v->majorVersion == major && v->minorVersion == minor;
}

}  // namespace

OsVersionReader SetOsVersionReader(OsVersionReader reader) {
  return InstalledVersionReader().exchange(reader ? reader : &ReadPlatformVersion);
}

bool ReadOsVersion(OsVersionRecord* record) { return record && InstalledVersionReader().load()(record); }

bool IsWindowsVista(uint16_t* servicePack) {
  OsVersionRecord own;
  const OsVersionRecord* v = SampleBase ? ReadProgramBaseVersion() : (ReadOsVersion(&own) ? &own : nullptr);
  if (servicePack) *servicePack = 0;
  // Only the major number counts, so 6.0 and 6.1 both pass. The service pack output, if given, is
  // set to 0 whatever the answer.
  return v && v->majorVersion == 6;
}

bool IsWindowsDotNetServer(uint16_t* servicePack) {
  const OsVersionRecord* v = ReadProgramBaseVersion();
  if (!IsOsVersion(v, 5, 1) || v->buildNumber == 2600) return false;
  StoreServicePackDigit(*v, servicePack);
  return true;
}

bool IsWindowsXP(uint16_t* servicePack) {
  const OsVersionRecord* v = ReadProgramBaseVersion();
  if (!IsOsVersion(v, 5, 1) || v->buildNumber != 2600) return false;
  StoreServicePackDigit(*v, servicePack);
  return true;
}

// Reads into a local record, so it needs no program base. Build 2195 of 5.0 fails, while build
// 2196 of 5.0 and any build of 5.1 pass.
bool IsWindows2000UpdatedOrLater() {
  OsVersionRecord v;
  if (!ReadOsVersion(&v) || v.platformId != VER_PLATFORM_WIN32_NT) return false;
  return v.majorVersion > 5 || (v.majorVersion == 5 && v.minorVersion > 0) ||
         (v.majorVersion == 5 && v.minorVersion == 0 && v.buildNumber > 2195);
}

bool IsWindows2000(uint16_t* servicePack) {
  const OsVersionRecord* v = ReadProgramBaseVersion();
  if (!IsOsVersion(v, 5, 0)) return false;
  StoreServicePackDigit(*v, servicePack);
  return true;
}

bool IsWindowsNT4(uint16_t* servicePack) {
  const OsVersionRecord* v = ReadProgramBaseVersion();
  if (!IsOsVersion(v, 4, 0) || v->platformId != VER_PLATFORM_WIN32_NT) return false;
  StoreServicePackDigit(*v, servicePack);
  return true;
}

bool IsWindowsNT351(uint16_t* servicePack) {
  const OsVersionRecord* v = ReadProgramBaseVersion();
  if (!IsOsVersion(v, 3, 51)) return false;
  StoreServicePackDigit(*v, servicePack);
  return true;
}

bool IsWindowsME() {
  const OsVersionRecord* v = ReadProgramBaseVersion();
  return IsOsVersion(v, 4, 90) && v->platformId == VER_PLATFORM_WIN32_WINDOWS;
}

bool IsWindows98SE() {
  const OsVersionRecord* v = ReadProgramBaseVersion();
  // Only the low 16 bits are the build here, as this platform keeps the version in the high ones:
  // 0x040A08AE gives 0x08AE, which is 2222.
  return IsOsVersion(v, 4, 10) && (v->buildNumber & 0xFFFF) == 2222 && v->platformId == VER_PLATFORM_WIN32_WINDOWS;
}

bool IsWindows98() {
  const OsVersionRecord* v = ReadProgramBaseVersion();
  return IsOsVersion(v, 4, 10) && (v->buildNumber & 0xFFFF) == 1998 && v->platformId == VER_PLATFORM_WIN32_WINDOWS;
}

bool IsWindows95(char* serviceLetter) {
  const OsVersionRecord* v = ReadProgramBaseVersion();
  if (!IsOsVersion(v, 4, 0) || v->platformId != VER_PLATFORM_WIN32_WINDOWS) return false;
  size_t length = std::strlen(v->servicePack);
  if (serviceLetter && length) *serviceLetter = v->servicePack[length - 1];
  return true;
}

// Reads nothing itself: it answers from whatever the last read left in the program base's record.
bool IsWindowsNT() { return SampleBase && SampleBase->sb_OsVersion.platformId == VER_PLATFORM_WIN32_NT; }
