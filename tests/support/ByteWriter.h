// Builds file bytes by hand, from the offsets and widths docs/file-formats.md
// gives, so that a test input does not depend on the program's own writers:
// little-endian integers and floats, identifiers, zero-filled text fields,
// values set at an offset of a fixed-size record, and chunks whose sizes are
// filled in when they end (RIFF: 4-byte ids, 32-bit sizes, padded to 2;
// JXV: 8-byte ids, 64-bit sizes, padded to 8).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace jxtest {

class ByteWriter {
 public:
  ByteWriter() = default;
  // A record of `size` zero bytes, to be filled with the *At setters.
  explicit ByteWriter(size_t size) : bytes_(size, 0) {}

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t>& bytes() { return bytes_; }
  size_t size() const { return bytes_.size(); }

  ByteWriter& U8(uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  ByteWriter& U16(uint16_t v) { return Le(v, 2); }
  ByteWriter& U32(uint32_t v) { return Le(v, 4); }
  ByteWriter& I32(int32_t v) { return Le(static_cast<uint32_t>(v), 4); }
  ByteWriter& U64(uint64_t v) { return Le(v, 8); }
  ByteWriter& F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return Le(bits, 4);
  }
  ByteWriter& F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return Le(bits, 8);
  }
  // An identifier of as many ASCII bytes as it has ("RIFF", "JXRIFF64").
  ByteWriter& Id(const char* id) { return Raw(id, std::strlen(id)); }
  ByteWriter& Raw(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
    return *this;
  }
  ByteWriter& Raw(const std::vector<uint8_t>& data) { return Raw(data.data(), data.size()); }
  ByteWriter& Zeros(size_t n) {
    bytes_.insert(bytes_.end(), n, 0);
    return *this;
  }
  // A text and its terminator.
  ByteWriter& Text(const char* text) { return Raw(text, std::strlen(text) + 1); }
  // A text field of `width` bytes, zero-filled.
  ByteWriter& Field(const char* text, size_t width) {
    size_t at = bytes_.size();
    Zeros(width);
    std::memcpy(bytes_.data() + at, text, std::min(std::strlen(text), width));
    return *this;
  }

  // Setters at an offset of what is there already.
  void U8At(size_t at, uint8_t v) { bytes_.at(at) = v; }
  void U16At(size_t at, uint16_t v) { LeAt(at, v, 2); }
  void U32At(size_t at, uint32_t v) { LeAt(at, v, 4); }
  void I32At(size_t at, int32_t v) { LeAt(at, static_cast<uint32_t>(v), 4); }
  void U64At(size_t at, uint64_t v) { LeAt(at, v, 8); }
  void F32At(size_t at, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    LeAt(at, bits, 4);
  }
  void F64At(size_t at, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    LeAt(at, bits, 8);
  }
  void TextAt(size_t at, const char* text) { std::memcpy(&bytes_.at(at), text, std::strlen(text)); }

  // RIFF chunks: Begin… answers where the chunk starts, End fills in its
  // size (the bytes after the size word, without the pad) and pads to even.
  size_t BeginChunk(const char* id) {
    size_t at = bytes_.size();
    Id(id).U32(0);
    return at;
  }
  size_t BeginList(const char* listId, const char* type) {
    size_t at = BeginChunk(listId);
    Id(type);
    return at;
  }
  void End(size_t at) {
    U32At(at + 4, static_cast<uint32_t>(bytes_.size() - at - 8));
    if (bytes_.size() & 1) U8(0);
  }
  ByteWriter& Chunk(const char* id, const std::vector<uint8_t>& payload) {
    size_t at = BeginChunk(id);
    Raw(payload);
    End(at);
    return *this;
  }

  // JXV chunks: 8-byte id, 64-bit size of the data, zero-padded to 8.
  size_t BeginChunk64(const char* id) {
    size_t at = bytes_.size();
    Id(id).U64(0);
    return at;
  }
  void End64(size_t at) {
    U64At(at + 8, bytes_.size() - at - 16);
    while (bytes_.size() % 8) U8(0);
  }

 private:
  ByteWriter& Le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  void LeAt(size_t at, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_.at(at + static_cast<size_t>(i)) = static_cast<uint8_t>(v >> (8 * i));
  }

  std::vector<uint8_t> bytes_;
};

}  // namespace jxtest
