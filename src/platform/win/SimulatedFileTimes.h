// Creation times set in place of the file system's birth times, which cannot
// be set: the creation time GetFileTime, GetFileAttributesEx and the folder
// searches report for a file.
#pragma once

#include <sys/stat.h>

#include "platform/win/Files.h"

// While set, the file (itself, under whichever path names it) reports the
// given creation time in place of its birth time, as a file brought from
// another disc would; null takes it back. FALSE when the file is missing. A
// test's fixed dates stand on this.
BOOL JxSetSimulatedCreationTime(LPCSTR path, LPCFILETIME creationTime);
// The creation time set for the file a stat result describes; false when none is.
bool JxSimulatedCreationTime(const struct stat& st, LPFILETIME creationTime);
