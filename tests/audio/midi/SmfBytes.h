// Standard MIDI files built byte by byte for the tests, independently of the
// program's writer: the header chunk ("MThd", length 6, format, track count,
// division, big-endian) and one "MTrk" chunk per track, and track data from
// (delta, message) pairs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace miditest {

using Bytes = std::vector<uint8_t>;

inline void Be(Bytes& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void VarLen(Bytes& out, uint32_t value) {
  uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = value & 0x7F;
    value >>= 7;
  } while (value);
  while (n > 1) out.push_back(static_cast<uint8_t>(groups[--n] | 0x80));
  out.push_back(groups[0]);
}

inline Bytes Smf(int format, int division, const std::vector<Bytes>& tracks) {
  Bytes out = {'M', 'T', 'h', 'd'};
  Be(out, 6, 4);
  Be(out, static_cast<uint32_t>(format), 2);
  Be(out, static_cast<uint32_t>(tracks.size()), 2);
  Be(out, static_cast<uint32_t>(division), 2);
  for (const Bytes& data : tracks) {
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    Be(out, static_cast<uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

// Track data: events at absolute ticks with all of their bytes, then the
// end of the track. With running status a channel message's status byte is
// left out when it repeats the last one (a meta or system-exclusive event
// forgets it).
class TrackBytes {
 public:
  explicit TrackBytes(bool runningStatus = false) : running_(runningStatus) {}
  TrackBytes& At(uint32_t tick, std::initializer_list<uint8_t> message) {
    VarLen(bytes_, tick - last_);
    last_ = tick;
    const uint8_t status = *message.begin();
    const bool channel = status >= 0x80 && status < 0xF0;
    const bool skip = running_ && channel && status == lastStatus_;
    bytes_.insert(bytes_.end(), message.begin() + (skip ? 1 : 0), message.end());
    lastStatus_ = channel ? status : 0;
    return *this;
  }
  TrackBytes& Tempo(uint32_t tick, uint32_t microseconds) {
    return At(tick, {0xFF, 0x51, 0x03, static_cast<uint8_t>(microseconds >> 16),
                     static_cast<uint8_t>(microseconds >> 8), static_cast<uint8_t>(microseconds)});
  }
  Bytes End() const {
    Bytes out = bytes_;
    out.insert(out.end(), {0x00, 0xFF, 0x2F, 0x00});
    return out;
  }

 private:
  bool running_;
  Bytes bytes_;
  uint32_t last_ = 0;
  uint8_t lastStatus_ = 0;
};

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace miditest
