// Small helpers the capture code and much of the program share: paths inside
// the program folder, the letter suffixes of numbered recording files, the
// 8-bit and wide text copies, DV tape ticks (1/600 s: a PAL frame is 24, an
// NTSC drop-frame frame 20, a camcorder track number counts 2), and the
// screen saver and idle sleep held off while something records or plays.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

// Ticks of a DV tape position.
constexpr int32_t kTicksPerSecond = 600;
constexpr int32_t kTicksPerMinute = 36000;

// The program folder (with its trailing "/") followed by the name, then, when
// a file name is given, "/" (only when missing) and the file name. Writes at
// most MAX_PATH bytes, always terminated; nothing for a null buffer.
void GetProgramFolderFilePath(char* buffer, const char* name, const char* fileName);

// Appends the letter suffix of the index ("A" for 0 … "Z" for 25, then "ZA",
// … up to eight "Z" and a last letter) to the name part of the path in
// place. False (the path unchanged) for a null path, an index above 233, a
// buffer too small or a name part that would pass 259 characters.
bool AppendLetterSuffix(char* path, int32_t size, int32_t index);

// New copies (freed with delete[]); null for a null text or no memory.
char* WideToAnsiNew(const WCHAR* text);
WCHAR* AnsiToWideNew(const char* text);
// The text with its terminator in task memory (CoTaskMemFree); false for a
// missing argument or no memory.
bool DuplicateStringCoTaskMem(char** out, const char* text);

// The tick position of a time code; -1 when hours, minutes or seconds are 60
// or more or frames more than 30. 25 frames per second counts PAL frames,
// any other rate NTSC drop-frame time code; each hour counts as 60 minutes of
// the same rule.
int32_t TimecodeToTicks(int32_t hours, int32_t minutes, int32_t seconds, int32_t frames, double framesPerSecond);
// Adds the milliseconds of the ticks to *milliseconds; E_POINTER for null.
HRESULT TicksToMilliseconds(uint32_t ticks, uint32_t* milliseconds);
// Hours, minutes (0-59) and seconds (0-59) of the ticks; each out may be
// null, E_POINTER when all are.
HRESULT TicksToHms(uint32_t ticks, int32_t* hours, int32_t* minutes, int32_t* seconds);

// Saves whether the screen saver is on into *screenSaverWasOn, switches it
// off and asks the desktop to keep the system and the display awake; true
// when the desktop took the request. A null flag does nothing (false).
bool SuspendPowerSaving(BOOL* screenSaverWasOn);
// Switches the screen saver back on when the saved flag is set and lets the
// desktop sleep again; true when the desktop took the request.
bool RestorePowerSaving(BOOL screenSaverWasOn);
