// Typed reads of skin values through an INI reader. Without a reader (or
// without the key) the default is the answer. Values are read as text of at
// most 511 characters.
#pragma once

#include "platform/win/WinTypes.h"

class CJXIniFileReader;

// True when the key was there.
bool ReadRectFromIni(CJXIniFileReader* reader, const char* section, const char* key, RECT& out,
                     const RECT& defaultValue);
// The first two numbers of the rectangle text.
bool ReadPairFromIni(CJXIniFileReader* reader, const char* section, const char* key, POINT& out,
                     const POINT& defaultValue);
COLORREF ReadColorFromIni(CJXIniFileReader* reader, const char* section, const char* key, COLORREF defaultValue);
int ReadIntFromIni(CJXIniFileReader* reader, const char* section, const char* key, int defaultValue);
DWORD ReadFlagsFromIni(CJXIniFileReader* reader, const char* section, const char* key, DWORD defaultValue);
// Starts from the default; setKey replaces it, addKey ors its flags in,
// removeKey clears its flags. The default without reader or symbol table.
DWORD ReadFlagsWithAddRemove(CJXIniFileReader* reader, const char* section, const char* setKey, const char* addKey,
                             const char* removeKey, DWORD defaultValue);
