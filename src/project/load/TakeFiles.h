// Take files (".tak"): one scene of a video object kept as a file of its
// own, to be put into any movie later. A RIFF form "ZYLO" that names the
// media file ("file", the path as text) and holds the object ("plen", as a
// movie keeps its objects), followed by its linked object below when it has
// one. Written crash-safely: a new file beside the target, renamed over it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Writes the object as a take of [sourceStart, sourceEnd) at [movieStart,
// movieEnd): its source range and movie times are set to the part for the
// writing (its linked object below gets the same movie times and its
// source range shifted with them) and put back afterwards. False when the
// file cannot be written (nothing is left at the path then).
bool SaveObjectPartToFile(ProjektInfo* movie, SampleInfo* track, PlayListEntry* object, const char* path,
                          int32_t sourceStart, int32_t movieStart, int32_t sourceEnd, int32_t movieEnd);

// Every selected object of the movie as a take of its whole length, each
// into a file of its own in the folder, named after its media file (the
// object's own name without one, its separators and leading dots taken
// out, "Object" when nothing is left) with ".tak" and numbered when that name is
// taken; an object that is the linked object below of a selected one goes
// into its partner's file. Shows the progress "Saving..." over the objects.
// The flags are not used (0). The number of files written; -1 without a
// folder or when a file could not be written (those written stay).
int32_t SaveSelectedObjectsToFolder(ProjektInfo* movie, const char* folder, int32_t flags);

// What a take file holds: the media file and the objects, as unattached
// records the caller frees with FreeTakeFile.
struct TakeFile {
  std::string mediaPath;
  std::vector<PlayListEntry*> objects;
};
// False (out empty) when the file is missing or is not a take file; damaged
// object records end the reading.
bool ReadTakeFile(const char* path, TakeFile* out);
void FreeTakeFile(TakeFile* take);
