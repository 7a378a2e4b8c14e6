/*
 * Turns tag bytes in Latin-1, UTF-16 or presumed UTF-8 into well-formed UTF-8 strings, and copies
 * such strings into C buffers for callers. The converters build on one code point encoder, and the
 * two that take Unicode input put U+FFFD in place of malformed parts instead of failing. The
 * buffer maker cuts its text on a character boundary when a fixed capacity is given.
 */
#include "formats/tags/TagText.h"

#include <cstdlib>
#include <cstring>

namespace jxtagtext {

namespace {

void AppendCodePoint(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

constexpr uint32_t kReplacement = 0xFFFD;

}  // namespace

std::string Latin1ToUtf8(const BYTE* data, size_t size) {
  std::string out;
  out.reserve(size);
  for (size_t i = 0; i < size; ++i) AppendCodePoint(out, data[i]);
  return out;
}

std::string Utf16ToUtf8(const BYTE* data, size_t size, bool bigEndian) {
  std::string out;
  // The division drops an odd trailing byte.
  size_t units = size / 2;
  auto unit = [&](size_t i) -> uint32_t {
    return bigEndian ? (uint32_t{data[2 * i]} << 8) | data[2 * i + 1] : (uint32_t{data[2 * i + 1]} << 8) | data[2 * i];
  };
  for (size_t i = 0; i < units; ++i) {
    uint32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 < units) {
        uint32_t low = unit(i + 1);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
          // 0x1F600.
          AppendCodePoint(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
          ++i;
          continue;
        }
      }
      // The unit after it is not consumed, so it is still decoded on its own.
      AppendCodePoint(out, kReplacement);
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      AppendCodePoint(out, kReplacement);
    } else {
      AppendCodePoint(out, u);
    }
  }
  return out;
}

std::string SanitizeUtf8(const BYTE* data, size_t size) {
  std::string out;
  out.reserve(size);
  size_t i = 0;
  while (i < size) {
    BYTE c = data[i];
    size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    bool ok = len > 0 && i + len <= size;
    uint32_t cp = 0;
    if (ok) {
      // The mask keeps the lead byte's payload: five bits for length 2, four for 3, three for 4.
      cp = len == 1 ? c : c & (0x7F >> len);
      for (size_t k = 1; k < len && ok; ++k) {
        if ((data[i + k] & 0xC0) != 0x80) ok = false;
        cp = (cp << 6) | (data[i + k] & 0x3F);
      }
      // Overlong forms, surrogates and values past the last code point.
      static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
      if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    }
    if (ok) {
      out.append(reinterpret_cast<const char*>(data + i), len);
      i += len;
    } else {
      AppendCodePoint(out, kReplacement);
      // Skipping one byte keeps a valid character right after the damage: E2 82 41 gives two
      // U+FFFD, then "A".
      ++i;
    }
  }
  return out;
}

std::string CutUtf8(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // Stepping back over continuation bytes drops the split character whole: C3 A9 cut to one byte
  // gives an empty text.
  size_t end = maxBytes;
  while (end > 0 && (static_cast<BYTE>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

char* NewText(const std::string& text, size_t capacity) {
  std::string cut = capacity ? CutUtf8(text, capacity - 1) : text;
  size_t bytes = capacity ? capacity : cut.size() + 1;
  // The zeroed memory supplies the terminator and any padding.
  char* p = static_cast<char*>(std::calloc(bytes, 1));
  if (p) std::memcpy(p, cut.data(), cut.size());
  return p;
}

}  // namespace jxtagtext
