// The files that travel with a media file when it is copied or deleted: its
// HD project and sound, its description and index files.
#pragma once

#include "platform/mfc/Array.h"

// Appends the files that belong to a media file: for ".HDP" the same path
// with ".WAV" and ".H0"; for ".WAV" with ".HDP" and ".H0" (not tested for
// existence); for a file the import modules open as video its description
// file when it exists, then the HD project found for it with its media file
// and ".H0" name, or when none is found and the video has sound, its ".HDP"
// and ".H0" side names. Nothing for other files. Returns how many were added.
int CollectCompanionFiles(const char* path, CStringArray& files);
