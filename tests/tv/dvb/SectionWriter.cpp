/*
 * Builds guide and time sections as byte vectors, cuts them into 188-byte transport packets,
 * weaves those into an ffmpeg-made stream and splits sections back out of a file. Descriptor
 * builders feed the event and time tables, whose builders fill in the length first and append the
 * CRC last, since the CRC also covers the length bytes. Packetize turns finished sections into
 * packets that LayInPackets places between those of a base stream. StreamWithSections keeps the
 * resulting paths in a process-wide map under a mutex. SplitSections goes the opposite way and
 * checks neither CRCs nor continuity counters, so broken sections come out too.
 */
#include "tv/dvb/SectionWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "formats/support/FfmpegTool.h"

namespace dvbfix {

// Takes bits from the highest down, starts from all ones and applies no final inversion. Because
// of that, running it over a section including its stored CRC gives 0, which serves as the
// validity check.
uint32_t BitCrc32(const uint8_t* bytes, size_t count) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < count; ++i) {
    for (int bit = 7; bit >= 0; --bit) {
      const bool in = ((bytes[i] >> bit) & 1) != 0;
      const bool top = (crc & 0x80000000u) != 0;
      crc <<= 1;
      if (in != top) crc ^= 0x04C11DB7u;
    }
  }
  return crc;
}

namespace {

void PutCrc(Bytes& s, bool breakCrc) {
  uint32_t crc = BitCrc32(s.data(), s.size());
  // One flipped bit spoils the check while length and content stay intact, so the section can
  // still be cut out of the stream.
  if (breakCrc) crc ^= 0x00010000u;
  s.push_back(static_cast<uint8_t>(crc >> 24));
  s.push_back(static_cast<uint8_t>(crc >> 16));
  s.push_back(static_cast<uint8_t>(crc >> 8));
  s.push_back(static_cast<uint8_t>(crc));
}

// The length counts everything after the first three bytes, so `s` must already have its final
// size, CRC included. It has 12 bits: a 300-byte section stores 297 = 0x129, as 0x01 in the low
// half of s[1] and 0x29 in s[2].
void SetLength(Bytes& s, uint8_t flags) {
  const size_t length = s.size() - 3;
  s[1] = static_cast<uint8_t>(flags | ((length >> 8) & 0x0F));
  s[2] = static_cast<uint8_t>(length);
}

void Append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

}  // namespace

// One decimal digit per half byte, for values 0 to 99: 45 becomes 0x45.
uint8_t Bcd(int value) { return static_cast<uint8_t>((value / 10) << 4 | (value % 10)); }

BroadcastTime ToBroadcastTime(int year, int month, int day, int hour, int minute, int second) {
  // Days from the civil date (proleptic Gregorian), then MJD = days since 1858-11-17.
  const int y = year - (month <= 2);
  // Years are counted from March, so the leap day comes last. The adjustment for negative years
  // makes the division round down.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days = static_cast<long>(era) * 146097 + doe - 719468;  // since 1970-01-01
  BroadcastTime t;
  // 40587 is the MJD of 1970-01-01. For 2026-01-01, y is 2025, doy 306 and doe 9437, giving 20454
  // days and MJD 61041. The field holds at most 65535.
  t.mjd = static_cast<uint16_t>(days + 40587);
  t.hour = Bcd(hour);
  t.minute = Bcd(minute);
  t.second = Bcd(second);
  return t;
}

Bytes LongSection(uint8_t tableId, uint16_t extension, uint8_t sectionNumber, uint8_t lastSectionNumber,
                  const Bytes& rest, bool breakCrc) {
  Bytes s = {tableId, 0, 0, static_cast<uint8_t>(extension >> 8), static_cast<uint8_t>(extension), 0xC1,
             sectionNumber, lastSectionNumber};
  Append(s, rest);
  // Four placeholder bytes make the length include the CRC. They are dropped again before PutCrc,
  // which must see only the bytes ahead of the CRC. With an empty `rest` the length is 12 - 3 = 9.
  s.resize(s.size() + 4);
  SetLength(s, 0xB0);
  s.resize(s.size() - 4);
  PutCrc(s, breakCrc);
  return s;
}

// The size is a single byte, so a payload may have at most 255 bytes.
Bytes Descriptor(uint8_t tag, const Bytes& payload) {
  Bytes d = {tag, static_cast<uint8_t>(payload.size())};
  Append(d, payload);
  return d;
}

// The language has no length byte in front of it, so it must be exactly three characters or the
// fields after it shift.
Bytes ShortEventDescriptor(const std::string& language, const std::string& name, const std::string& text) {
  Bytes p(language.begin(), language.end());
  p.push_back(static_cast<uint8_t>(name.size()));
  p.insert(p.end(), name.begin(), name.end());
  p.push_back(static_cast<uint8_t>(text.size()));
  p.insert(p.end(), text.begin(), text.end());
  return Descriptor(0x4D, p);
}

Bytes ExtendedEventDescriptor(uint8_t number, uint8_t last, const std::string& language,
                              const std::vector<ExtItem>& items, const std::string& text) {
  Bytes p = {static_cast<uint8_t>(number << 4 | (last & 0x0F))};
  p.insert(p.end(), language.begin(), language.end());
  // Collected apart because the total length of the items has to be written before them.
  Bytes list;
  for (const ExtItem& item : items) {
    list.push_back(static_cast<uint8_t>(item.description.size()));
    list.insert(list.end(), item.description.begin(), item.description.end());
    list.push_back(static_cast<uint8_t>(item.item.size()));
    list.insert(list.end(), item.item.begin(), item.item.end());
  }
  p.push_back(static_cast<uint8_t>(list.size()));
  Append(p, list);
  p.push_back(static_cast<uint8_t>(text.size()));
  p.insert(p.end(), text.begin(), text.end());
  return Descriptor(0x4E, p);
}

Bytes ComponentDescriptor(uint8_t streamContent, uint8_t componentType, uint8_t tag, const std::string& text) {
  // The text carries no length of its own; it runs to the end of the descriptor.
  Bytes p = {static_cast<uint8_t>(0xF0 | streamContent), componentType, tag, 'd', 'e', 'u'};
  p.insert(p.end(), text.begin(), text.end());
  return Descriptor(0x50, p);
}

Bytes ContentDescriptor(const Bytes& pairs) { return Descriptor(0x54, pairs); }

Bytes EitSection(uint8_t tableId, uint16_t serviceId, uint8_t sectionNumber, uint8_t lastSectionNumber,
                 uint8_t segmentLastSectionNumber, const std::vector<EitEvent>& events, bool breakCrc) {
  Bytes rest = {0x00, 0x01, 0x00, 0x02, segmentLastSectionNumber, tableId};  // ts id 1, network id 2
  for (const EitEvent& e : events) {
    rest.push_back(static_cast<uint8_t>(e.eventId >> 8));
    rest.push_back(static_cast<uint8_t>(e.eventId));
    rest.push_back(static_cast<uint8_t>(e.start.mjd >> 8));
    rest.push_back(static_cast<uint8_t>(e.start.mjd));
    rest.push_back(e.start.hour);
    rest.push_back(e.start.minute);
    rest.push_back(e.start.second);
    rest.insert(rest.end(), e.duration, e.duration + 3);
    const size_t loop = e.descriptors.size();
    // Status, the scrambling flag and the top four bits of the 12-bit loop length share this byte.
    // Status 4, no flag and 300 descriptor bytes give 0x81, then 0x2C.
    rest.push_back(static_cast<uint8_t>(e.runningStatus << 5 | (e.freeCa ? 0x10 : 0) | ((loop >> 8) & 0x0F)));
    rest.push_back(static_cast<uint8_t>(loop));
    Append(rest, e.descriptors);
  }
  return LongSection(tableId, serviceId, sectionNumber, lastSectionNumber, rest, breakCrc);
}

Bytes TotSection(const BroadcastTime& utc, const Bytes& descriptors, bool breakCrc) {
  // No extension, version or section numbers here, so LongSection can't be used; the time follows
  // the length directly.
  Bytes s = {0x73, 0, 0, static_cast<uint8_t>(utc.mjd >> 8), static_cast<uint8_t>(utc.mjd), utc.hour, utc.minute,
             utc.second, static_cast<uint8_t>(0xF0 | ((descriptors.size() >> 8) & 0x0F)),
             static_cast<uint8_t>(descriptors.size())};
  Append(s, descriptors);
  s.resize(s.size() + 4);
  SetLength(s, 0x70);
  s.resize(s.size() - 4);
  PutCrc(s, breakCrc);
  return s;
}

Bytes TdtSection(const BroadcastTime& utc) {
  // The length is fixed at 5: two MJD bytes and three clock bytes, with no CRC.
  Bytes s = {0x70, 0x70, 0x05, static_cast<uint8_t>(utc.mjd >> 8), static_cast<uint8_t>(utc.mjd), utc.hour,
             utc.minute, utc.second};
  return s;
}

// Each section starts a new packet, and the 0xFF fill after its end tells a reader that no further
// section follows. The first packet has room for 183 bytes, later ones for 184, so 400 bytes split
// into 183, 184 and 33. `pid` must fit 13 bits, or it spills into the flags of the second byte.
std::vector<Bytes> Packetize(uint16_t pid, const std::vector<Bytes>& sections, uint8_t& counter) {
  std::vector<Bytes> packets;
  for (const Bytes& section : sections) {
    size_t pos = 0;
    bool first = true;
    while (pos < section.size()) {
      Bytes packet(188, 0xFF);
      packet[0] = 0x47;
      packet[1] = static_cast<uint8_t>((first ? 0x40 : 0) | (pid >> 8));
      packet[2] = static_cast<uint8_t>(pid);
      packet[3] = static_cast<uint8_t>(0x10 | (counter & 0x0F));
      counter = static_cast<uint8_t>((counter + 1) & 0x0F);
      size_t at = 4;
      if (first) packet[at++] = 0;  // pointer field
      const size_t take = std::min(section.size() - pos, size_t{188} - at);
      std::copy(section.begin() + static_cast<long>(pos), section.begin() + static_cast<long>(pos + take),
                packet.begin() + static_cast<long>(at));
      pos += take;
      first = false;
      packets.push_back(std::move(packet));
    }
  }
  return packets;
}

std::string FfmpegTwoProgrammeStream() {
  // The -map order fixes the output stream numbers that the st= entries refer to, so both must
  // change together. The generated sources have no end of their own; -t stops them.
  return readerfix::FfmpegFixture(
      "two-programmes.ts",
      {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-f", "lavfi", "-i", "sine=frequency=440", "-f", "lavfi",
       "-i", "testsrc2=size=160x120:rate=25", "-f", "lavfi", "-i", "sine=frequency=880", "-t", "2", "-map", "0",
       "-map", "1", "-map", "2", "-map", "3", "-c:v", "mpeg2video", "-c:a", "mp2", "-program",
       "program_num=28006:title=Alpha:st=0:st=1", "-program", "program_num=28007:title=Beta:st=2:st=3",
       "-sdt_period", "0.2", "-pat_period", "0.2", "-f", "mpegts"});
}

std::string LayInPackets(const std::string& base, const std::string& name, const std::vector<Bytes>& extra,
                         size_t interval) {
  // An empty base passes on as an empty result, and a zero interval would divide by zero below.
  if (base.empty() || interval == 0) return {};
  std::ifstream in(base, std::ios::binary);
  const Bytes ts((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Bytes out;
  size_t next = 0;
  for (size_t pos = 0; pos + 188 <= ts.size(); pos += 188) {
    out.insert(out.end(), ts.begin() + static_cast<long>(pos), ts.begin() + static_cast<long>(pos + 188));
    // With an interval of 3, one extra packet follows base packets 2, 5, 8 and so on, counted from
    // 0.
    if (next < extra.size() && (pos / 188) % interval == interval - 1) Append(out, extra[next++]);
  }
  // Whatever did not fit in between follows at the end.
  while (next < extra.size()) Append(out, extra[next++]);
  // Beside the base stream, in the folder that lives as long as the process.
  const std::string path = (std::filesystem::path(base).parent_path() / name).string();
  // `name` must differ from the base's own file name, or the base is overwritten.
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return path;
}

std::string StreamWithSections(const std::string& name, const std::vector<Bytes>& extra, size_t interval) {
  static std::mutex lock;
  static std::map<std::string, std::string> made;
  // Held while the file is made, so two threads can't write the same one.
  std::lock_guard<std::mutex> hold(lock);
  auto found = made.find(name);
  // Only the name is the key: a repeated name returns the first file, even with other packets or
  // another interval.
  if (found != made.end()) return found->second;
  const std::string path = LayInPackets(FfmpegTwoProgrammeStream(), name, extra, interval);
  // A failure is not remembered, so the next call tries again.
  if (!path.empty()) made[name] = path;
  return path;
}

std::vector<Bytes> SplitSections(const std::string& path, const std::vector<uint16_t>& pids) {
  std::ifstream in(path, std::ios::binary);
  const Bytes ts((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::map<uint16_t, Bytes> open;
  std::map<uint16_t, bool> started;
  std::vector<Bytes> sections;
  // Cuts whole sections off the front until fill bytes or an incomplete section, then discards the
  // remainder.
  auto flush = [&](Bytes& buffer) {
    size_t pos = 0;
    while (pos + 3 <= buffer.size() && buffer[pos] != 0xFF) {
      const size_t total = 3 + ((buffer[pos + 1] & 0x0F) << 8 | buffer[pos + 2]);
      if (pos + total > buffer.size()) break;
      sections.emplace_back(buffer.begin() + static_cast<long>(pos), buffer.begin() + static_cast<long>(pos + total));
      pos += total;
    }
    buffer.clear();
  };
  for (size_t pos = 0; pos + 188 <= ts.size(); pos += 188) {
    const uint8_t* p = ts.data() + pos;
    const uint16_t pid = static_cast<uint16_t>((p[1] & 0x1F) << 8 | p[2]);
    if (std::find(pids.begin(), pids.end(), pid) == pids.end()) continue;
    size_t at = 4;
    // The adaptation field's length byte doesn't count itself, hence the extra 1.
    if (p[3] & 0x20) at += 1 + p[4];
    if (!(p[3] & 0x10) || at >= 188) continue;
    Bytes& buffer = open[pid];
    if (p[1] & 0x40) {
      started[pid] = true;
      const size_t pointer = p[at];
      // Bytes ahead of the pointer's target finish the previous section, so they must be added
      // before the flush.
      buffer.insert(buffer.end(), p + at + 1, p + std::min<size_t>(188, at + 1 + pointer));
      flush(buffer);
      at += 1 + pointer;
    }
    // Until a PID's first unit start there is no known section boundary, so its payload is
    // skipped.
    if (at < 188 && started[pid]) buffer.insert(buffer.end(), p + at, p + 188);
  }
  // The last sections on a PID have no later start to flush them.
  for (auto& entry : open) flush(entry.second);
  return sections;
}

}  // namespace dvbfix
