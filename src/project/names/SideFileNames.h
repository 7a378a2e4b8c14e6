// Names of the files that belong to a media file or a project (description
// files ".AVD", index files ".H0", HD projects ".HDP", recorded sound ".WAV"),
// names made unique with a number, and the side files of a media file.
//
// Every output is a buffer of MAX_PATH bytes; a name that would not fit is
// not cut: the output is left empty and the answer is false.
#pragma once

#include "platform/mfc/Array.h"
#include "platform/win/Files.h"

// The name a media project read through a decoder takes: variant 0 in the
// program's folder for sample data (the media file's own folder when that is
// not set), variant 1 in the media file's own folder; in both the media
// title, "_", its extension in lower case without the dot, and ".HDP"
// (song.mp3 gives song_mp3.HDP). The flag is not used. Empty for an empty path.
bool MakeBackupFileName(char* output, const char* path, int variant, int flag);

// `path` without its extension, then (always, or only when the plain name is
// taken) three digits from "000" to "999", then `extension` (null or empty:
// the path's own extension). The first name that names no file or folder;
// false when all are taken.
bool MakeNumberedFileName(char* output, const char* path, const char* extension, bool always);
// The path with the extension ".tak", numbered when that file exists.
bool MakeTakeFileName(char* output, const char* path);

// The description file of a media file, in its folder. Variant 0: title,
// "_", extension in lower case without its dot, ".AVD" (clip.AVI gives
// clip_avi.AVD; no extension: title + ".AVD"). Variant 1: title + ".AVD"
// when that file exists, else the variant 0 name.
bool GetAVDFileName(char* output, const char* mediaPath, int variant);
// The same for the index file ".H0".
bool GetH0FileName(char* output, const char* mediaPath, int variant);
// The HD project beside a file: for ".WAV" the same name with ".HDP";
// otherwise the side name (title_ext.HDP), or with a non-zero flag
// title + ".HDP" when that file exists.
bool MakeHDPOrWAVSideName(char* output, const char* path, int flag);
// The path with the extension ".WAV" (the sound file of a recording); with
// force 0 a path that has an extension keeps it.
bool MakeWavFileName(char* output, const char* path, int force = 1);

// The times of a file opened for reading; 0 when it cannot be opened.
BOOL GetFileCreationTime(const char* path, FILETIME* creation, FILETIME* access, FILETIME* write);

// True when a file or folder of that name exists.
bool ProjectPathExists(const char* path);
