// Backing up a movie with all the media it uses into another folder. A
// backup that fails part-way takes back what it did: the files it created
// are removed and the folders of the movie and its media projects are put
// back, so the program goes on working with the originals.
#pragma once

#include <cstdint>

#include "platform/mfc/String.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;

// 1 or 0.
int32_t MoveProjectToFolder(ProjektInfo* movie, const char* folder);
bool IsFileOfEarlierMediaProjekt(ProjektInfo* movie, ProjektInfo* media, int32_t index);
// S_OK or E_FAIL; the sample data folder points into the target for the
// time of the backup and is restored afterwards.
HRESULT BackupProjektTo(ProjektInfo* movie, const CString& folder);

// The backups the user starts: the movie, or the disc project with every open
// movie, into a folder the user chooses (E_FAIL when cancelled or a copy fails).
HRESULT BackupMovieInteractive(ProjektInfo* movie);
HRESULT BackupDiscProjectInteractive();
