// Transport stream sections and packets written by hand from the layouts of
// the broadcast standards, with their own bit-by-bit CRC-32, so that the
// inputs of the table parser and the section assembler never come from the
// program's code: EIT present/following and schedule, TOT and TDT, the
// descriptors of guide events, and 188-byte packets that carry sections on a
// PID. Also the test stream: ffmpeg's two-programme transport stream (its
// PAT, PMT and SDT) with the written EIT and TOT packets laid in between.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dvbfix {

using Bytes = std::vector<uint8_t>;

// The CRC-32 of the section layouts, one bit at a time.
uint32_t BitCrc32(const uint8_t* bytes, size_t count);

// A long-form section: table id, the 16-bit table id extension, version 0,
// current, section number and last section number, then `rest`, then the
// CRC (corrupted when `breakCrc`).
Bytes LongSection(uint8_t tableId, uint16_t extension, uint8_t sectionNumber, uint8_t lastSectionNumber,
                  const Bytes& rest, bool breakCrc = false);

// Date and clock of an event or a table: MJD and BCD hour, minute, second.
struct BroadcastTime {
  uint16_t mjd = 0;
  uint8_t hour = 0, minute = 0, second = 0;  // BCD
};
// The MJD and BCD fields of a UTC calendar time.
BroadcastTime ToBroadcastTime(int year, int month, int day, int hour, int minute, int second);
uint8_t Bcd(int value);

struct EitEvent {
  uint16_t eventId = 0;
  BroadcastTime start;
  uint8_t duration[3] = {};  // BCD hh mm ss
  uint8_t runningStatus = 4;
  bool freeCa = false;
  Bytes descriptors;
};

Bytes ShortEventDescriptor(const std::string& language, const std::string& name, const std::string& text);
struct ExtItem {
  std::string description, item;
};
Bytes ExtendedEventDescriptor(uint8_t number, uint8_t last, const std::string& language,
                              const std::vector<ExtItem>& items, const std::string& text);
Bytes ComponentDescriptor(uint8_t streamContent, uint8_t componentType, uint8_t tag, const std::string& text);
Bytes ContentDescriptor(const Bytes& pairs);
Bytes Descriptor(uint8_t tag, const Bytes& payload);

// An EIT section of the actual stream: table 0x4E present/following, 0x50-0x5F
// schedule.
Bytes EitSection(uint8_t tableId, uint16_t serviceId, uint8_t sectionNumber, uint8_t lastSectionNumber,
                 uint8_t segmentLastSectionNumber, const std::vector<EitEvent>& events, bool breakCrc = false);
// The time offset table (0x73, with CRC) and the time and date table (0x70).
Bytes TotSection(const BroadcastTime& utc, const Bytes& descriptors, bool breakCrc = false);
Bytes TdtSection(const BroadcastTime& utc);

// The packets that carry the sections one after the other on `pid`; the
// continuity counter goes on from `counter`.
std::vector<Bytes> Packetize(uint16_t pid, const std::vector<Bytes>& sections, uint8_t& counter);

// The test stream: ffmpeg's transport stream of programmes 28006 ("Alpha")
// and 28007 ("Beta"), with each of the `extra` packets laid in, in
// turn, after every `interval` of its own packets. Made once per process per name.
std::string StreamWithSections(const std::string& name, const std::vector<Bytes>& extra, size_t interval);
// A copy of the transport stream `base` named `name`, beside it, with each of
// the `extra` packets laid in after every `interval` of its packets.
std::string LayInPackets(const std::string& base, const std::string& name, const std::vector<Bytes>& extra,
                         size_t interval);
// The ffmpeg stream alone.
std::string FfmpegTwoProgrammeStream();

// Every section of a file's packets on the PIDs given, split independently
// of the program: by PID, payload unit start and pointer field.
std::vector<Bytes> SplitSections(const std::string& path, const std::vector<uint16_t>& pids);

}  // namespace dvbfix
