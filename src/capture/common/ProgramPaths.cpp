/*
 * Builds program folder paths, copies text between 8-bit and wide form, converts DV tape ticks and
 * holds the screen saver and idle sleep off. The functions keep no state between calls, so
 * whatever must outlast a call lies with the caller: buffers, copies to free, the saved screen
 * saver flag. SuspendPowerSaving and RestorePowerSaving belong together, the flag from the first
 * going into the second. TicksToHms builds on TicksToMilliseconds.
 */
#include "capture/common/ProgramPaths.h"

#include <cstring>
#include <new>
#include <string>

#include "core/files/Paths.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComRuntime.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "platform/win/SystemPower.h"

void GetProgramFolderFilePath(char* buffer, const char* name, const char* fileName) {
  if (!buffer) return;
  std::string path = JxProgramDir();
  if (path.empty() || path.back() != kPathSeparator) path += kPathSeparator;
  if (name) path += name;
  if (fileName) {
    char joined[MAX_PATH] = {};
    SafeStrCopy(joined, path.c_str(), MAX_PATH);
    BuildPath(buffer, joined, fileName);
    // The last byte is written whatever the length of the path, so the buffer must really hold
    // MAX_PATH bytes.
    buffer[MAX_PATH - 1] = 0;
    return;
  }
  SafeStrCopy(buffer, path.c_str(), MAX_PATH);
}

bool AppendLetterSuffix(char* path, int32_t size, int32_t index) {
  if (!path || index < 0) return false;
  // One "Z" stands for each full 26, then one letter for the rest: index 27 gives zCount 1 and 27
  // % 26 = 1, so "ZB". Names made this way sort in the order of their indexes. Index 233 gives
  // nine letters, which with the terminator fill suffix[10].
  const int32_t zCount = index / 26;
  if (zCount > 8) return false;
  char suffix[10] = {};
  std::memset(suffix, 'Z', static_cast<size_t>(zCount));
  suffix[zCount] = static_cast<char>('A' + index % 26);
  char drive[MAX_PATH] = {}, folder[MAX_PATH] = {}, name[MAX_PATH] = {}, extension[MAX_PATH] = {};
  SplitPath(path, drive, folder, name, extension);
  const size_t suffixLength = std::strlen(suffix);
  const size_t needed = std::strlen(drive) + std::strlen(folder) + std::strlen(name) + std::strlen(extension) +
                        suffixLength + 1;
  if (size < 0 || static_cast<size_t>(size) < needed) return false;
  if (std::strlen(name) + suffixLength + 1 > MAX_PATH) return false;
  std::strcat(name, suffix);
  char joined[4 * MAX_PATH] = {};
  MakePath(joined, drive, folder, name, extension);
  // The joined path is measured again because MakePath may add separators that the sum of the
  // parts did not count. The caller's path is written after this last test, so a failure leaves it
  // whole.
  if (std::strlen(joined) + 1 > static_cast<size_t>(size)) return false;
  std::memcpy(path, joined, std::strlen(joined) + 1);
  return true;
}

char* WideToAnsiNew(const WCHAR* text) {
  if (!text) return nullptr;
  // UTF-8 is the 8-bit code page of this system.
  const std::string converted = JxUtf8FromWide(text);
  char* copy = new (std::nothrow) char[converted.size() + 1];
  if (copy) std::memcpy(copy, converted.c_str(), converted.size() + 1);
  return copy;
}

WCHAR* AnsiToWideNew(const char* text) {
  if (!text) return nullptr;
  const std::u16string converted = JxWideFromUtf8(text);
  WCHAR* copy = new (std::nothrow) WCHAR[converted.size() + 1];
  // The length counts characters while memcpy counts bytes, hence the factor; the + 1 takes the
  // terminator along.
  if (copy) std::memcpy(copy, converted.c_str(), (converted.size() + 1) * sizeof(WCHAR));
  return copy;
}

bool DuplicateStringCoTaskMem(char** out, const char* text) {
  if (!out || !text) return false;
  const size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(CoTaskMemAlloc(size));
  if (!copy) return false;
  std::memcpy(copy, text, size);
  *out = copy;
  return true;
}

int32_t TimecodeToTicks(int32_t hours, int32_t minutes, int32_t seconds, int32_t frames, double framesPerSecond) {
  if (hours < 0 || minutes < 0 || seconds < 0 || frames < 0) return -1;
  if (hours >= 60 || minutes >= 60 || seconds >= 60 || frames > 30) return -1;
  // The hours enter as 60 minutes each, so 01:00:00:00 is one hour of tape
  // (by the drop-frame rule every tenth minute keeps its two frames).
  const int32_t totalMinutes = hours * 60 + minutes;
  if (static_cast<int32_t>(framesPerSecond) == 25)
    return totalMinutes * kTicksPerMinute + seconds * kTicksPerSecond + frames * 24;
  // A minute is 36000 ticks less two dropped frames of 20, so 35960, and every tenth minute gets
  // its 40 back. 00:00:59:29 gives 35980 and the next valid code, 00:01:00:02, gives 36000, one
  // frame on.
  return totalMinutes * 35960 + (totalMinutes / 10) * 40 + seconds * kTicksPerSecond + frames * 20;
}

// One tick is 5/3 ms. Minutes and seconds are split off first, so the multiplication by 5 sees
// less than 600 ticks: 36624 ticks give 60000 + 1000 + 24 * 5 / 3 = 61040.
HRESULT TicksToMilliseconds(uint32_t ticks, uint32_t* milliseconds) {
  if (!milliseconds) return E_POINTER;
  *milliseconds += (ticks / kTicksPerMinute) * 60000u;
  ticks %= kTicksPerMinute;
  *milliseconds += (ticks / kTicksPerSecond) * 1000u;
  ticks %= kTicksPerSecond;
  *milliseconds += ticks * 5 / 3;
  return S_OK;
}

HRESULT TicksToHms(uint32_t ticks, int32_t* hours, int32_t* minutes, int32_t* seconds) {
  if (!hours && !minutes && !seconds) return E_POINTER;
  // Must start at 0, since TicksToMilliseconds adds to what it finds.
  uint32_t milliseconds = 0;
  TicksToMilliseconds(ticks, &milliseconds);
  const uint32_t total = milliseconds / 1000;
  if (hours) *hours = static_cast<int32_t>(total / 3600);
  if (minutes) *minutes = static_cast<int32_t>((total / 60) % 60);
  if (seconds) *seconds = static_cast<int32_t>(total % 60);
  return S_OK;
}

bool SuspendPowerSaving(BOOL* screenSaverWasOn) {
  if (!screenSaverWasOn) return false;
  *screenSaverWasOn = FALSE;
  // The state is read before the next call switches the saver off; afterwards the user's setting
  // could no longer be told.
  SystemParametersInfo(SPI_GETSCREENSAVEACTIVE, 0, screenSaverWasOn, 0);
  SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, SPIF_SENDCHANGE);
  return SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED) != 0;
}

bool RestorePowerSaving(BOOL screenSaverWasOn) {
  if (screenSaverWasOn) SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, screenSaverWasOn, nullptr, SPIF_SENDCHANGE);
  // ES_CONTINUOUS alone drops the system and display requests that SuspendPowerSaving made.
  return SetThreadExecutionState(ES_CONTINUOUS) != 0;
}
