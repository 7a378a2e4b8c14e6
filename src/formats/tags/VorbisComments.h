// Vorbis comments of Ogg Vorbis and Ogg Opus files, read from the comment
// header (the second packet of the first logical stream).
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The comments in file order as (field name, value) pairs, values in UTF-8.
typedef std::vector<std::pair<std::string, std::string>> VorbisCommentList;

// Reads the comments of an Ogg Vorbis or Opus stream through `read` (offset,
// buffer, bytes → bytes delivered). False when the data is neither or the
// comment header is missing or damaged.
bool ReadVorbisComments(const std::function<size_t(uint64_t, void*, size_t)>& read, VorbisCommentList& comments);
bool ReadVorbisCommentsFromMemory(const BYTE* data, size_t size, VorbisCommentList& comments);
bool ReadVorbisCommentsFromFile(LPCSTR path, VorbisCommentList& comments);

// The value of the last comment with the field name (compared without regard
// to case), or null.
const std::string* FindLastVorbisComment(const VorbisCommentList& comments, const char* field);

// A new text of 32 bytes (from malloc; at most 31 bytes of UTF-8, terminated)
// with the value of the file's last comment "ALBUM", "TITLE" or "ARTIST";
// null when the file cannot be opened or has no such comment.
char* GetVorbisAlbum(LPCSTR path);
char* GetVorbisTitle(LPCSTR path);
char* GetVorbisArtist(LPCSTR path);
