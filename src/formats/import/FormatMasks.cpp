/*
 * Keeps the table of sound file kinds and the current "no overview" mask, in which bit n stands
 * for table entry n. The mask is atomic, so it can be read and set from several threads without a
 * lock.
 */
#include "formats/import/FormatMasks.h"

#include "formats/import/ImportController.h"

#include <atomic>

namespace {

// Compressed sound is decoded to read it: building its overview costs a
// whole decode, so those kinds default to none.
const JxAudioFormatEntry kAudioFormats[JX_AUDIO_FORMAT_COUNT] = {
    {JX_TYPE_WAVE, "WAV", 0},
    {JX_TYPE_AIFF, "AIFF", 0},
    {JX_TYPE_DECODED_AUDIO, "MP3", JX_AUDIO_FORMAT_NO_OVERVIEW},
    {JX_TYPE_WINDOWS_MEDIA_AUDIO, "Windows Media Audio", JX_AUDIO_FORMAT_NO_OVERVIEW},
    {JX_TYPE_OGG_VORBIS, "Ogg Vorbis", JX_AUDIO_FORMAT_NO_OVERVIEW},
    {JX_TYPE_VIDEO, "Video sound", JX_AUDIO_FORMAT_NO_OVERVIEW},
    {JX_TYPE_CD_TRACK, "Audio CD", 0},
};

// Entries 2 to 5 carry the flag, which gives 4 + 8 + 16 + 32 = 0x3C.
DWORD AudioFormatDefaultMask() {
  DWORD mask = 0;
  for (int n = 0; n < JX_AUDIO_FORMAT_COUNT; ++n)
    if (kAudioFormats[n].flags & JX_AUDIO_FORMAT_NO_OVERVIEW) mask |= 1u << (n % 32);
  return mask;
}

std::atomic<DWORD> g_noSubsampleMask{AudioFormatDefaultMask()};

}  // namespace

const JxAudioFormatEntry& GetAudioFormatEntry(int index) {
  // The remainder keeps the sign of index: -1 stays -1 and is raised to 6, while 9 becomes 2.
  const int n = index % JX_AUDIO_FORMAT_COUNT;
  return kAudioFormats[n < 0 ? n + JX_AUDIO_FORMAT_COUNT : n];
}

DWORD GetDefaultNoSubsampleMask() { return AudioFormatDefaultMask(); }
DWORD GetNoSubsampleMask() { return g_noSubsampleMask; }
void SetNoSubsampleMask(DWORD mask) { g_noSubsampleMask = mask; }

int MatchesSelectedFormatType(LONG typeCode) {
  // Loaded once, so that the whole loop tests the same mask even if it is set meanwhile.
  const DWORD mask = g_noSubsampleMask;
  for (int n = 0; n < JX_AUDIO_FORMAT_COUNT; ++n)
    if (kAudioFormats[n].typeCode == typeCode && (mask & (1u << (n % 32)))) return 1;
  return 0;
}
