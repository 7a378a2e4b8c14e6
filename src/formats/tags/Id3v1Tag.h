// The ID3 version 1 tag: the last 128 bytes of a file, beginning with "TAG".
#pragma once

#include "platform/win/WinTypes.h"

// The texts of a version 1 tag in UTF-8 (each field holds at most 30
// ISO-8859-1 characters, so at most 60 bytes), trailing spaces removed.
struct Id3v1Texts {
  char t1_Title[61];
  char t1_Artist[61];
  char t1_Album[61];
};

// Reads the tag from the last 128 bytes of a buffer; false without a tag.
bool ParseId3v1Tag(const BYTE* last128, Id3v1Texts* texts);

// Reads the tag at the end of the file; false when the file cannot be read or
// ends without a tag. The object glue of the model takes the title as the
// object's name text and artist and album as its title text.
bool ReadId3v1Tag(LPCSTR path, Id3v1Texts* texts);
