// Base64 texts for binary blobs kept in INI values, and MD5 digests of texts
// and of media files (the file fingerprint).
#pragma once

#include "platform/win/WinTypes.h"

constexpr int kDigestSize = 16;

// Encodes `len` bytes. With a null `out` the size needed is stored in *size
// and 0 returned; otherwise writes the text and its terminator and returns the
// characters written including the terminator, or -1 (no size, a negative
// length, or a buffer smaller than the size the query gives).
// lineBreaks == 1 puts LF CR after every 45 input bytes.
INT Base64Encode(const BYTE* data, INT len, char* out, INT* size, BYTE lineBreaks);
// Decodes until the text ends or stops being Base64; never writes more than
// `capacity` bytes. -1 for a null output or a capacity below 1.
INT Base64Decode(const char* text, BYTE* out, INT capacity);
// The exact decoded size of a well-formed text; -1 when it is not well formed.
INT Base64DecodedLength(const char* text);

BOOL MD5OfString(const char* text, BYTE digest[kDigestSize]);
// The fingerprint of an open media file: MD5 over its 64-bit length (little-
// endian), its first up to 1024 bytes and its last up to 1024 bytes behind
// those. The file position is restored. S_OK or E_FAIL.
HRESULT ComputeFileFingerprint(HMMIO file, BYTE digest[kDigestSize]);
BOOL DigestsEqual(const BYTE a[kDigestSize], const BYTE b[kDigestSize]);
// Lower-case hex; capacity counts the characters besides the terminator.
BOOL FormatDigestHex(const BYTE digest[kDigestSize], char* out, INT capacity);
