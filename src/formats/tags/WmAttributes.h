// Windows Media attributes of ASF files (".WMV", ".WMA", ".ASF").
#pragma once

#include "platform/win/WinTypes.h"

// A new text (from malloc; free it with free) with the attribute
// "WM/AlbumTitle", "Title" or "Author" of the file in UTF-8; null when the
// file is not a Windows Media file that opens or lacks the attribute.
char* GetWmAlbum(LPCSTR path);
char* GetWmTitle(LPCSTR path);
char* GetWmAuthor(LPCSTR path);
