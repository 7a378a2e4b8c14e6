// Text helpers of the tag readers: the text encodings of tags to UTF-8, and
// the new texts that the tag functions hand out.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstddef>
#include <string>

namespace jxtagtext {

// ISO-8859-1 bytes to UTF-8.
std::string Latin1ToUtf8(const BYTE* data, size_t size);

// UTF-16 code units (big- or little-endian) to UTF-8; broken surrogates
// become U+FFFD.
std::string Utf16ToUtf8(const BYTE* data, size_t size, bool bigEndian);

// UTF-8 with every invalid sequence replaced by U+FFFD.
std::string SanitizeUtf8(const BYTE* data, size_t size);

// The text cut to at most maxBytes bytes without splitting a character.
std::string CutUtf8(const std::string& text, size_t maxBytes);

// A new zero-terminated copy from malloc (the caller frees it with free);
// `capacity` other than 0 allocates that many bytes and cuts the text to fit.
char* NewText(const std::string& text, size_t capacity = 0);

}  // namespace jxtagtext
