// The input of an engine whose effect runs in a synchron chain: the chain
// hands the effect its block in place, so the block is staged here and the
// engine reads it back as if pulled from an input effect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CStagedBlockInput {
 public:
  void Clear() {
    m_bytes.clear();
    m_read = 0;
  }
  // Silence the engine reads ahead of the first block.
  void AddSilence(size_t bytes) { m_bytes.resize(m_bytes.size() + bytes, 0); }
  void Append(const uint8_t* data, size_t bytes);
  // Fills `bytes`; what is not staged reads as silence and counts as short.
  int32_t Take(uint8_t* buffer, int32_t bytes);
  size_t Level() const { return m_bytes.size() - m_read; }
  int64_t Shortfall() const { return m_shortfall; }

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_read = 0;
  int64_t m_shortfall = 0;
};
