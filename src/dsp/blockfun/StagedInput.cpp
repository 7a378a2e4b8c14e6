/*
 * Queues a block's bytes behind a read offset: Take advances m_read, and the next Append drops the
 * consumed front before adding.
 */
#include "dsp/blockfun/StagedInput.h"

#include <algorithm>
#include <cstring>

void CStagedBlockInput::Append(const uint8_t* data, size_t bytes) {
  if (m_read > 0) {
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_read));
    m_read = 0;
  }
  if (data && bytes) m_bytes.insert(m_bytes.end(), data, data + bytes);
}

int32_t CStagedBlockInput::Take(uint8_t* buffer, int32_t bytes) {
  if (!buffer || bytes <= 0) return 0;
  const size_t n = std::min(Level(), static_cast<size_t>(bytes));
  if (n) std::memcpy(buffer, m_bytes.data() + m_read, n);
  // With 8 bytes asked and 5 staged, 3 zeros follow and m_shortfall grows by 3.
  std::memset(buffer + n, 0, static_cast<size_t>(bytes) - n);
  m_read += n;
  m_shortfall += static_cast<int64_t>(bytes) - static_cast<int64_t>(n);
  return bytes;
}
