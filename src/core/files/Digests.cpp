/*
 * Converts bytes to Base64 text and back, and makes, compares and prints MD5 digests. Encoding
 * takes two calls: one with a null buffer to learn the size, then one with a buffer of at least
 * that size. Decoding is lenient and keeps what it has when a character does not fit, while the
 * length query walks the text by the same grouping but answers -1 for such a character. Both skip
 * tabs and line breaks between characters, but a space ends or spoils the text.
 */
#include "core/files/Digests.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <md5.h>

namespace {

const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 6-bit value of a character, or -1 outside the alphabet.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

const char* SkipLineChars(const char* p) {
  while (*p == '\t' || *p == '\n' || *p == '\r') ++p;
  return p;
}

// Characters written for `len` bytes, terminator and line breaks included.
int64_t Base64WrittenSize(int64_t len, bool lineBreaks) {
  // Every started group of three bytes gives four characters: 45 bytes give 47 / 3 * 4 + 1 = 61,
  // and 63 with the line break that follows each full 45 bytes, even at the very end.
  int64_t chars = (len + 2) / 3 * 4 + 1;
  if (lineBreaks) chars += len / 45 * 2;
  return chars;
}

}  // namespace

INT Base64Encode(const BYTE* data, INT len, char* out, INT* size, BYTE lineBreaks) {
  if (!size || len < 0) return -1;
  // 3 x len, as callers expect, but never less than what is written: no data
  // still writes a terminator and one byte writes five characters.
  int64_t needed = int64_t{3} * len;
  int64_t written = Base64WrittenSize(len, lineBreaks == 1);
  // One byte: 3 against 5, so 5 is asked for. Two bytes: 6 against 5, so it stays 6.
  if (written > needed) needed = written;
  if (needed > INT_MAX) return -1;
  if (!out) {
    *size = static_cast<INT>(needed);
    return 0;
  }
  // Here *size is an input, the capacity of `out`. It is not updated; the length written is the
  // return value.
  if (*size < needed) return -1;
  if (len > 0 && !data) return -1;
  char* p = out;
  INT i = 0;
  for (; i + 3 <= len; i += 3) {
    uint32_t group = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
    *p++ = kBase64Alphabet[(group >> 18) & 63];
    *p++ = kBase64Alphabet[(group >> 12) & 63];
    *p++ = kBase64Alphabet[(group >> 6) & 63];
    *p++ = kBase64Alphabet[group & 63];
    // i + 3 is the count of bytes encoded so far. As 45 is a multiple of 3, the break always falls
    // between two groups.
    if (lineBreaks == 1 && (i + 3) % 45 == 0) {
      *p++ = '\n';
      *p++ = '\r';
    }
  }
  // A single byte 65 gives 65 >> 2 = 16 and (65 & 3) << 4 = 16, so the text is "QQ==".
  if (len - i == 1) {
    *p++ = kBase64Alphabet[data[i] >> 2];
    *p++ = kBase64Alphabet[(data[i] & 3) << 4];
    *p++ = '=';
    *p++ = '=';
  } else if (len - i == 2) {
    *p++ = kBase64Alphabet[data[i] >> 2];
    *p++ = kBase64Alphabet[((data[i] & 3) << 4) | (data[i + 1] >> 4)];
    *p++ = kBase64Alphabet[(data[i + 1] & 15) << 2];
    *p++ = '=';
  }
  *p++ = 0;
  return static_cast<INT>(p - out);
}

INT Base64Decode(const char* text, BYTE* out, INT capacity) {
  if (!out || capacity < 1) return -1;
  if (!text) return 0;
  INT written = 0;
  // Writes one byte unless the capacity is used up; a group cut by the
  // capacity ends decoding.
  auto put = [&](int value) {
    if (written >= capacity) return false;
    out[written++] = static_cast<BYTE>(value);
    return true;
  };
  const char* p = text;
  while (*p && written < capacity) {
    p = SkipLineChars(p);
    // The terminator is outside the alphabet too, so a text that ends inside a group stops here or
    // at one of the checks below, and that group writes nothing.
    int a = Base64Value(*p);
    if (a < 0) break;
    p = SkipLineChars(p + 1);
    int b = Base64Value(*p);
    if (b < 0) break;
    p = SkipLineChars(p + 1);
    if (*p == '=') {
      // "QQ==" comes back as (16 << 2) | (16 >> 4) = 65; the low four bits of b are padding and
      // are ignored.
      put((a << 2) | (b >> 4));
      break;
    }
    int c = Base64Value(*p);
    if (c < 0) break;
    p = SkipLineChars(p + 1);
    if (*p == '=') {
      if (put((a << 2) | (b >> 4))) put(((b << 4) | (c >> 2)) & 0xFF);
      break;
    }
    int d = Base64Value(*p);
    if (d < 0) break;
    ++p;
    if (!put((a << 2) | (b >> 4)) || !put(((b << 4) | (c >> 2)) & 0xFF) || !put(((c << 6) | d) & 0xFF)) break;
  }
  return written;
}

INT Base64DecodedLength(const char* text) {
  if (!text) return -1;
  int64_t count = 0;
  const char* p = text;
  for (;;) {
    p = SkipLineChars(p);
    if (!*p) break;
    int v[4];
    for (int k = 0; k < 4; ++k) {
      if (k > 0) p = SkipLineChars(p);
      if (*p == '=' && k >= 2) {
        // Padding in the third place means one more byte, in the fourth place two. What follows
        // the first "=" is not read.
        return static_cast<INT>(count + (k == 2 ? 1 : 2));
      }
      v[k] = Base64Value(*p);
      if (v[k] < 0) return -1;  // outside the alphabet, "=" too early, or cut short
      ++p;
    }
    count += 3;
    if (count > INT_MAX) return -1;
  }
  return static_cast<INT>(count);
}

// `text` must not be null; its terminator is not part of the digest.
BOOL MD5OfString(const char* text, BYTE digest[kDigestSize]) {
  MD5_CTX context;
  MD5Init(&context);
  MD5Update(&context, reinterpret_cast<const uint8_t*>(text), strlen(text));
  MD5Final(digest, &context);
  return 1;
}

BOOL DigestsEqual(const BYTE a[kDigestSize], const BYTE b[kDigestSize]) {
  return memcmp(a, b, kDigestSize) == 0 ? 1 : 0;
}

BOOL FormatDigestHex(const BYTE digest[kDigestSize], char* out, INT capacity) {
  if (!out || capacity < 2 * kDigestSize) return 0;
  // Each call writes two digits and a terminator that the next call overwrites. The last
  // terminator lands at out[32], so the buffer needs 33 bytes although a capacity of 32 is
  // accepted.
  for (int i = 0; i < kDigestSize; ++i) snprintf(out + 2 * i, 3, "%02x", digest[i]);
  return 1;
}
