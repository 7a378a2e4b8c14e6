// The archive form of the program's data files, as the class library's
// archive writes it: little-endian integers and length-prefixed strings (a
// byte below 255; else 0xFF and 16 bits below 0xFFFE; else 0xFF, 0xFFFF and
// 32 bits). The reader also takes the two-byte character form (0xFF, 0xFFFE,
// then the length again) and reads a string's bytes in pieces, never
// allocating ahead of what the file holds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

namespace tvarchive {

// Causes of an archive error, as the archive reports them.
inline constexpr int kArchiveGeneric = 1;
inline constexpr int kArchiveEndOfFile = 3;

class ArchiveWriter {
 public:
  explicit ArchiveWriter(FILE* file) : m_file(file) {}
  void U16(uint16_t v) { Bytes({static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}); }
  void U32(uint32_t v) {
    Bytes({static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
           static_cast<uint8_t>(v >> 24)});
  }
  void String(const std::string& s) {
    const size_t n = s.size();
    if (n < 255) {
      Bytes({static_cast<uint8_t>(n)});
    } else if (n < 0xFFFE) {
      Bytes({0xFF});
      U16(static_cast<uint16_t>(n));
    } else {
      Bytes({0xFF});
      U16(0xFFFF);
      U32(static_cast<uint32_t>(n));
    }
    if (n && fwrite(s.data(), 1, n, m_file) != n) m_ok = false;
  }
  void U8(uint8_t v) { Bytes({v}); }
  bool Ok() const { return m_ok; }

 private:
  void Bytes(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes)
      if (fputc(b, m_file) == EOF) m_ok = false;
  }
  FILE* m_file;
  bool m_ok = true;
};

class ArchiveReader {
 public:
  explicit ArchiveReader(FILE* file) : m_file(file) {}
  bool U8(uint8_t* v) {
    const int c = fgetc(m_file);
    if (c == EOF) return Fail(kArchiveEndOfFile);
    *v = static_cast<uint8_t>(c);
    return true;
  }
  bool U16(uint16_t* v) {
    uint8_t a, b;
    if (!U8(&a) || !U8(&b)) return false;
    *v = static_cast<uint16_t>(a | b << 8);
    return true;
  }
  bool U32(uint32_t* v) {
    uint16_t a, b;
    if (!U16(&a) || !U16(&b)) return false;
    *v = static_cast<uint32_t>(a) | static_cast<uint32_t>(b) << 16;
    return true;
  }
  // The archive's string: a byte, 16-bit or 32-bit length, or the marker of
  // two-byte characters followed by the length again.
  bool String(std::string* out) {
    bool wide = false;
    uint32_t length = 0;
    for (int round = 0; round < 2; ++round) {
      uint8_t b;
      if (!U8(&b)) return false;
      if (b < 0xFF) {
        length = b;
        break;
      }
      uint16_t w;
      if (!U16(&w)) return false;
      if (w == 0xFFFE) {
        if (wide) return Fail(kArchiveGeneric);
        wide = true;
        continue;
      }
      if (w < 0xFFFF) {
        length = w;
        break;
      }
      if (!U32(&length)) return false;
      break;
    }
    out->clear();
    // The length comes from the file: read in pieces, never allocate ahead of the bytes.
    const size_t unit = wide ? 2 : 1;
    char piece[4096];
    uint64_t left = static_cast<uint64_t>(length) * unit;
    std::string raw;
    while (left > 0) {
      const size_t want = left < sizeof piece ? static_cast<size_t>(left) : sizeof piece;
      const size_t got = fread(piece, 1, want, m_file);
      raw.append(piece, got);
      if (got != want) return Fail(kArchiveEndOfFile);
      left -= got;
    }
    if (!wide) {
      *out = std::move(raw);
    } else {
      for (size_t i = 0; i + 1 < raw.size(); i += 2) {
        const unsigned code = static_cast<uint8_t>(raw[i]) | static_cast<uint8_t>(raw[i + 1]) << 8;
        out->push_back(code < 0x100 ? static_cast<char>(code) : '?');
      }
    }
    return true;
  }
  int Cause() const { return m_cause; }

 private:
  bool Fail(int cause) {
    m_cause = cause;
    return false;
  }
  FILE* m_file;
  int m_cause = 0;
};

}  // namespace tvarchive
