/*
 * Copies raw bytes into a counted buffer and turns a failed allocation into the layer's own
 * exception.
 */
#include "jxdba/categories/BlobBuffer.h"

#include "jxdba/connection/Results.h"

#include <new>

namespace jxdba {

// Null `data` gives an empty buffer, whatever `size` says.
CBlobBuffer::CBlobBuffer(const void* data, uint32_t size)
    : m_data(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + (data ? size : 0)) {}

CBlobBuffer* CBlobBuffer::FromBlob(const std::string& bytes, const char* origin, int line) {
  try {
    return new CBlobBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory(origin, line);
  }
}

}  // namespace jxdba
