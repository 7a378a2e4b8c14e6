// The audio format table of the import: the seven kinds of sound file the
// program tells apart for its "no overview" choice, the default and current
// masks over it, and the test of an object's kind against the mask.
#pragma once

#include "platform/win/WinTypes.h"

constexpr int JX_AUDIO_FORMAT_COUNT = 7;
constexpr DWORD JX_AUDIO_FORMAT_NO_OVERVIEW = 0x1;  // first flag bit: no overview unless the user asks

struct JxAudioFormatEntry {
  LONG typeCode;  // import type code of the files of this kind
  const char* name;
  DWORD flags;
};
const JxAudioFormatEntry& GetAudioFormatEntry(int index);  // index modulo 7

// Bit n for each entry n (modulo 32) whose first flag bit is set: the default
// of "NoSubsampleStreamsIndex".
DWORD GetDefaultNoSubsampleMask();
// The current mask (starts at the default; the settings set it at start-up
// and write it back at exit).
DWORD GetNoSubsampleMask();
void SetNoSubsampleMask(DWORD mask);

// 1 when the file kind matches an entry of the table whose bit is set in the
// selected-format mask, else 0. The project form, MatchesSelectedFormat of
// formats/services/FormatServices.h, finds its project's type code and asks
// this.
int MatchesSelectedFormatType(LONG typeCode);
