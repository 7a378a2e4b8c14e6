// Sections out of a transport stream: 188-byte packets are checked (sync
// byte, PID, continuity counter), their payloads joined into PSI/SI sections
// and each finished section's CRC-32 checked before it is handed on. A lost
// packet drops the section it belonged to; a section whose CRC is wrong is
// counted and never handed on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// The MPEG-2 CRC-32 (polynomial 0x04C11DB7, initial 0xFFFFFFFF, no final
// inversion): 0 over a whole section that ends in its correct CRC.
uint32_t Crc32Mpeg2(const uint8_t* bytes, size_t count);

// Whether a section of this table carries a CRC_32 at its end: every long
// form section and the time offset table; the time and date table has none.
bool SectionHasCrc(const uint8_t* section, size_t count);

constexpr size_t kTsPacketSize = 188;

class CTsSectionAssembler {
 public:
  // pid, section bytes (header included), byte count.
  using SectionSink = std::function<void(uint16_t, const uint8_t*, size_t)>;

  explicit CTsSectionAssembler(SectionSink sink) : m_sink(std::move(sink)) {}

  // Only these PIDs are assembled; none given: every PID.
  void WatchPid(uint16_t pid) { m_watched[pid] = true; }
  // One packet of 188 bytes; false when it is not a transport stream packet.
  bool FeedPacket(const uint8_t* packet);
  // Whole packets from a buffer; the number of packets taken.
  size_t Feed(const uint8_t* bytes, size_t count);

  size_t SectionsDelivered() const { return m_delivered; }
  size_t CrcErrors() const { return m_crcErrors; }
  size_t Discontinuities() const { return m_discontinuities; }

 private:
  struct PidState {
    int lastCounter = -1;
    bool collecting = false;
    std::vector<uint8_t> section;
  };
  void TakePayload(uint16_t pid, PidState& state, const uint8_t* p, size_t n, bool unitStart);
  void DeliverComplete(uint16_t pid, PidState& state);

  SectionSink m_sink;
  std::map<uint16_t, bool> m_watched;
  std::map<uint16_t, PidState> m_pids;
  size_t m_delivered = 0;
  size_t m_crcErrors = 0;
  size_t m_discontinuities = 0;
};
