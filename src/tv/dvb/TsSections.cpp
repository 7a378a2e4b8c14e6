#include "tv/dvb/TsSections.h"

#include <array>

namespace {

std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i << 24;
    for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
    table[i] = c;
  }
  return table;
}

size_t SectionTotal(const std::vector<uint8_t>& s) {
  return s.size() < 3 ? 0 : 3 + ((static_cast<size_t>(s[1] & 0x0F) << 8) | s[2]);
}

}  // namespace

uint32_t Crc32Mpeg2(const uint8_t* bytes, size_t count) {
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < count; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ bytes[i]) & 0xFF];
  return crc;
}

bool SectionHasCrc(const uint8_t* section, size_t count) {
  if (count < 3) return false;
  return (section[1] & 0x80) != 0 || section[0] == 0x73;
}

size_t CTsSectionAssembler::Feed(const uint8_t* bytes, size_t count) {
  size_t packets = 0;
  for (size_t pos = 0; pos + kTsPacketSize <= count; pos += kTsPacketSize)
    if (FeedPacket(bytes + pos)) ++packets;
  return packets;
}

bool CTsSectionAssembler::FeedPacket(const uint8_t* packet) {
  if (!packet || packet[0] != 0x47) return false;
  if (packet[1] & 0x80) return true;  // transport error: carries nothing usable
  const uint16_t pid = static_cast<uint16_t>((packet[1] & 0x1F) << 8 | packet[2]);
  if (pid == 0x1FFF) return true;
  if (!m_watched.empty() && m_watched.find(pid) == m_watched.end()) return true;
  const bool unitStart = (packet[1] & 0x40) != 0;
  const int control = (packet[3] >> 4) & 3;
  const int counter = packet[3] & 0x0F;
  PidState& state = m_pids[pid];
  size_t pos = 4;
  if (control == 2 || control == 3) {
    pos += 1 + static_cast<size_t>(packet[4]);
    if (pos > kTsPacketSize) return true;
  }
  if (control == 0 || control == 2) return true;  // no payload; the counter does not move
  if (state.lastCounter >= 0) {
    if (counter == state.lastCounter) return true;  // a repeated packet
    if (counter != ((state.lastCounter + 1) & 0x0F)) {
      ++m_discontinuities;
      state.collecting = false;
      state.section.clear();
    }
  }
  state.lastCounter = counter;
  TakePayload(pid, state, packet + pos, kTsPacketSize - pos, unitStart);
  return true;
}

void CTsSectionAssembler::TakePayload(uint16_t pid, PidState& state, const uint8_t* p, size_t n, bool unitStart) {
  size_t pos = 0;
  if (unitStart) {
    if (n == 0) return;
    const size_t pointer = p[0];
    pos = 1;
    if (pos + pointer > n) {
      state.collecting = false;
      state.section.clear();
      return;
    }
    // The bytes before the new section end the one being collected.
    if (state.collecting && !state.section.empty()) {
      state.section.insert(state.section.end(), p + pos, p + pos + pointer);
      DeliverComplete(pid, state);
    }
    pos += pointer;
    state.collecting = true;
    state.section.clear();
  } else if (!state.collecting) {
    return;
  }
  while (pos < n) {
    if (state.section.empty() && p[pos] == 0xFF) {  // stuffing to the end of the packet
      state.collecting = false;
      return;
    }
    const size_t total = SectionTotal(state.section);
    size_t want;
    if (state.section.size() < 3) {
      want = 3 - state.section.size();
    } else {
      want = total - state.section.size();
    }
    const size_t take = want < n - pos ? want : n - pos;
    state.section.insert(state.section.end(), p + pos, p + pos + take);
    pos += take;
    if (state.section.size() >= 3 && state.section.size() == SectionTotal(state.section)) {
      DeliverComplete(pid, state);
      state.section.clear();
      state.collecting = true;  // another section may follow in this packet
    }
  }
}

void CTsSectionAssembler::DeliverComplete(uint16_t pid, PidState& state) {
  std::vector<uint8_t>& s = state.section;
  const size_t total = SectionTotal(s);
  if (total == 0 || s.size() < total) {
    s.clear();
    return;
  }
  s.resize(total);
  if (SectionHasCrc(s.data(), s.size()) && (s.size() < 7 || Crc32Mpeg2(s.data(), s.size()) != 0)) {
    ++m_crcErrors;
    s.clear();
    return;
  }
  ++m_delivered;
  if (m_sink) m_sink(pid, s.data(), s.size());
  s.clear();
}
