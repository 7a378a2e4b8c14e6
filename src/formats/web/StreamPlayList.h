// The play list that stands for a streamed Windows Media address: a small
// XML file "pirv.xml" in the program's home folder naming one web stream,
// which the import's preview opens as that stream.
#pragma once

#include "platform/win/WinTypes.h"

#include <string>

constexpr const char* JX_STREAM_PLAYLIST_NAME = "pirv.xml";

// For a path ending ".wma" or ".wmv" that begins "http:/" (letter case
// ignored) and is an address the web stream reader accepts: writes the play
// list naming it and replaces the path in place (a buffer of `capacity`
// bytes) by the play list's path; true then. Other paths, "mms://" ones
// (no such streams are read), and addresses the reader refuses are left as
// they are.
bool ResolveStreamedMediaPath(char* path, size_t capacity = MAX_PATH);

// The address a play list of ours names; false when the file is not such a
// play list or the address is one the web stream reader refuses.
bool JxReadStreamPlayList(const char* path, std::string& url);
