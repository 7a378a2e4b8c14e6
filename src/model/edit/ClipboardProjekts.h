// The clipboard projects, one per kind ("Clip" for media projects,
// "VirtClip" for movies), found by their file names, and the use test of a
// media project by a movie that the range edits and backups need.
#pragma once

#include <cstdint>

struct ProjektInfo;

// Bit 0x1 searches the media projects, then bit 0x2 the movies.
ProjektInfo* FindProjektByFileName(const char* fileName, uint32_t lists);
ProjektInfo* GetClipboardProjekt(int32_t kind);
// Throws the previous clipboard of the project's kind away and makes a new
// one with the project's track count and format and the given length.
ProjektInfo* CreateClipboardProjekt(ProjektInfo* projekt, int32_t length);
int32_t IsMediaProjektUsedInProjekt(ProjektInfo* projekt, const ProjektInfo* media);
