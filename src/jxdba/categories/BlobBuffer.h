// A counted byte buffer: what a category's icon travels in, out of the
// database and into it.
#pragma once

#include "jxdba/connection/DBAccess.h"

#include <cstdint>
#include <string>
#include <vector>

namespace jxdba {

class IJXDBBuffer : public IJXDBA {
 public:
  virtual const uint8_t* GetData() const = 0;
  virtual uint32_t GetSize() const = 0;
};

class CBlobBuffer : public IJXDBBuffer {
 public:
  // A copy of `size` bytes at `data`; raises std::bad_alloc when they cannot
  // be had.
  CBlobBuffer(const void* data, uint32_t size);
  // The bytes; null for an empty buffer.
  const uint8_t* GetData() const override { return m_data.empty() ? nullptr : m_data.data(); }
  uint32_t GetSize() const override { return static_cast<uint32_t>(m_data.size()); }

  // The bytes of a blob the database handed out, in a buffer of their own
  // (no reference taken); the layer's out-of-memory exception, naming
  // `origin` and `line`, when they cannot be had.
  static CBlobBuffer* FromBlob(const std::string& bytes, const char* origin, int line);

 private:
  std::vector<uint8_t> m_data;
};

}  // namespace jxdba
