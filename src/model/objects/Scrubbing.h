// Scrubbing: while the pointer (or a scrub key) holds the cursor, a short
// range at the cursor plays over and over and the monitor shows the frame
// there. The playback clocks and the markers ask whether a scrub runs, and
// a moved start marker moves the scrubbed range. One scrub at a time; the
// playing itself goes through the object edits' playback members.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

constexpr int32_t kScrubRangeLength = 10000;

bool StartScrubbing(ProjektInfo* projekt, int32_t length, int32_t position);
void MoveScrubPosition(ProjektInfo* projekt, int32_t position);
bool StopScrubbing(ProjektInfo* projekt);
// Whether a scrub runs; the playback clocks ask on their timer thread.
bool IsScrubbing();
// Forgets a running scrub without stopping playback (a fresh gesture state).
void ResetScrubState();
// The first object of the movie whose sound a scrub plays; null for none.
PlayListEntry* FindFirstSoundObject(ProjektInfo* projekt);
