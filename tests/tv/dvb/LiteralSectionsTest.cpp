// The table parser on sections written out byte by byte from the layouts of
// the broadcast standards, field by field, with their CRC_32 bytes: nothing
// here comes from a section writer. The times are the standards' own worked
// example: 1993-10-13 12:45:00 is coded 0xC079124500 and a duration of
// 01:45:30 is coded 0x014530.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "tv/dvb/DvbTypes.h"
#include "tv/dvb/ProgramAssociationTable.h"
#include "tv/dvb/SectionWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr time_t kExampleTime = 750516300;  // 1993-10-13 12:45:00 UTC

// PAT, transport stream 1: programme 0 (network PID 0x10), 0x6D66 on PMT
// PID 0x100, 0x6D67 on 0x101.
const Bytes kPat = {
    0x00, 0xB0, 0x15,        // table id; syntax 1, '0', reserved; section length 21
    0x00, 0x01,              // transport stream id
    0xC1, 0x00, 0x00,        // version 0, current; section 0 of 0
    0x00, 0x00, 0xE0, 0x10,  // programme 0: network PID 0x0010
    0x6D, 0x66, 0xE1, 0x00,  // programme 0x6D66: PMT PID 0x0100
    0x6D, 0x67, 0xE1, 0x01,  // programme 0x6D67: PMT PID 0x0101
    0x03, 0x1E, 0x1C, 0x71,  // CRC_32
};

// PMT of programme 0x6D66: PCR on 0x100, MPEG-2 video 0x100, MPEG-1 audio
// 0x101 (language "deu", component tag 5), private data 0x102 with an AC-3
// descriptor.
const Bytes kPmt = {
    0x02, 0xB0, 0x28,                                // table id; section length 40
    0x6D, 0x66,                                      // programme number
    0xC1, 0x00, 0x00,                                // version, current, section 0 of 0
    0xE1, 0x00,                                      // PCR PID 0x100
    0xF0, 0x00,                                      // programme info length 0
    0x02, 0xE1, 0x00, 0xF0, 0x00,                    // type 2 on 0x100, no descriptors
    0x03, 0xE1, 0x01, 0xF0, 0x09,                    // type 3 on 0x101, 9 bytes of descriptors:
    0x0A, 0x04, 'd', 'e', 'u', 0x00,                 //   ISO 639 language
    0x52, 0x01, 0x05,                                //   stream identifier: component tag 5
    0x06, 0xE1, 0x02, 0xF0, 0x03, 0x6A, 0x01, 0x00,  // type 6 on 0x102 with an AC-3 descriptor
    0x05, 0xCC, 0xE5, 0x5B,                          // CRC_32
};

// SDT of the actual stream: 0x6D66 "Dachsfunk" with schedule and
// present/following, 0x6D67 "Radio 1" scrambled with neither.
const Bytes kSdt = {
    0x42, 0xF0, 0x36,                    // table id; syntax 1, reserved; section length 54
    0x00, 0x01, 0xC1, 0x00, 0x00,        // transport stream id, version, current, section 0 of 0
    0x00, 0x01, 0xFF,                    // original network id, reserved
    0x6D, 0x66, 0xFF,                    // service 0x6D66; EIT schedule 1, present/following 1
    0x80, 0x11,                          // running 4, free CA 0; descriptors 17 bytes
    0x48, 0x0F, 0x01,                    // service descriptor: digital television
    0x03, 'A', 'V', 'B',                 //   provider name
    0x09, 'D', 'a', 'c', 'h', 's', 'f', 'u', 'n', 'k',  // service name
    0x6D, 0x67, 0xFC,                    // service 0x6D67; EIT schedule 0, present/following 0
    0x90, 0x0F,                          // running 4, free CA 1; descriptors 15 bytes
    0x48, 0x0D, 0x02,                    // service descriptor: digital radio sound
    0x03, 'A', 'V', 'B',                 //   provider name
    0x07, 'R', 'a', 'd', 'i', 'o', ' ', '1',  // service name
    0x95, 0xDB, 0x4C, 0x45,              // CRC_32
};

// EIT present/following of service 0x6D66: event 0x2A at the example time for
// 01:45:30, running, with a short event, a content (black and white) and a
// component (16:9 video) descriptor.
const Bytes kEit = {
    0x4E, 0xF0, 0x37,              // table id; section length 55
    0x6D, 0x66,                    // service id
    0xC1, 0x00, 0x01,              // version, current; section 0 of 1
    0x00, 0x01, 0x00, 0x01,        // transport stream id, original network id
    0x01, 0x4E,                    // segment last section 1, last table id
    0x00, 0x2A,                    // event id
    0xC0, 0x79, 0x12, 0x45, 0x00,  // start: MJD 49273, 12:45:00
    0x01, 0x45, 0x30,              // duration 01:45:30
    0x80, 0x1C,                    // running 4, free CA 0; descriptors 28 bytes
    0x4D, 0x0E, 'e', 'n', 'g',     // short event
    0x04, 'N', 'e', 'w', 's',      //   name
    0x05, 'T', 'o', 'd', 'a', 'y', //   text
    0x54, 0x02, 0xB1, 0x00,        // content: black and white
    0x50, 0x06, 0xF1, 0x03, 0x01, 'e', 'n', 'g',  // component: video, 16:9, tag 1
    0xA9, 0x93, 0xFE, 0x58,        // CRC_32
};

// TOT at the example time with one local time offset entry.
const Bytes kTot = {
    0x73, 0x70, 0x1A,              // table id; syntax 0, reserved; section length 26
    0xC0, 0x79, 0x12, 0x45, 0x00,  // UTC time
    0xF0, 0x0F,                    // descriptors 15 bytes
    0x58, 0x0D, 'D', 'E', 'U',     // local time offset: country
    0x02,                          //   region 0, polarity 0
    0x01, 0x00,                    //   offset 01:00
    0xC0, 0x79, 0x12, 0x45, 0x00,  //   time of change
    0x02, 0x00,                    //   next offset 02:00
    0x8D, 0xC8, 0xD4, 0x9A,        // CRC_32
};

// The clock in UTC while a test runs, so that the broadcast fields read as
// they stand.
class LiteralSections : public testing::Test {
 protected:
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    hadZone_ = zone != nullptr;
    if (zone) zone_ = zone;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (hadZone_)
      setenv("TZ", zone_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  bool hadZone_ = false;
  std::string zone_;
};

TEST_F(LiteralSections, EachSectionEndsInItsRightCrc) {
  for (const Bytes* s : {&kPat, &kPmt, &kSdt, &kEit, &kTot}) {
    EXPECT_EQ(s->size(), 3u + ((static_cast<size_t>((*s)[1]) & 0x0F) << 8 | (*s)[2]));
    EXPECT_EQ(dvbfix::BitCrc32(s->data(), s->size()), 0u);
  }
}

TEST_F(LiteralSections, ProgrammesStreamsAndServiceNames) {
  CProgramAssociationTable table;
  ASSERT_EQ(table.ParseSectionBuffer(kPat.data(), kPat.size()), 1);
  EXPECT_EQ(table.Programs(), (std::vector<uint32_t>{0x00000010, 0x6D660100, 0x6D670101}));
  uint16_t number = 0, pid = 0;
  table.ResetProgramIterator();
  ASSERT_EQ(table.GetNextProgram(&number, &pid), 1);
  ASSERT_EQ(table.GetNextProgram(&number, &pid), 1);
  EXPECT_EQ(number, 0x6D66);
  EXPECT_EQ(pid, 0x100);

  ASSERT_EQ(table.ParseSectionBuffer(kPmt.data(), kPmt.size()), 1);
  ASSERT_EQ(table.PmtSections().size(), 1u);
  const auto& pmt = *table.PmtSections()[0];
  EXPECT_EQ(pmt.programNumber, 0x6D66);
  EXPECT_EQ(pmt.pcrPid, 0x100);
  ASSERT_EQ(pmt.streams.size(), 3u);
  EXPECT_EQ(pmt.streams[1]->streamType, 3);
  EXPECT_EQ(pmt.streams[1]->elementaryPid, 0x101);
  EXPECT_EQ(pmt.streams[1]->esInfoLength, 9);
  ASSERT_EQ(pmt.streams[1]->descriptors.size(), 2u);
  EXPECT_EQ(pmt.streams[1]->descriptors[0].tag, 0x0A);
  EXPECT_EQ(pmt.streams[1]->descriptors[0].data, (Bytes{'d', 'e', 'u', 0x00}));

  ASSERT_EQ(table.ParseSectionBuffer(kSdt.data(), kSdt.size()), 1);
  ASSERT_EQ(table.Services().size(), 2u);
  const auto& radio = *table.Services()[1];
  EXPECT_EQ(radio.serviceId, 0x6D67);
  EXPECT_EQ(radio.eitSchedule, 0);
  EXPECT_EQ(radio.eitPresentFollowing, 0);
  EXPECT_EQ(radio.freeCaMode, 1);

  DVB_PROGRAM program;
  program.nProgramNumber = 0x6D66;
  ASSERT_EQ(table.GetServiceInfo(&program), 1);
  EXPECT_EQ(program.strProviderName, "AVB");
  EXPECT_EQ(program.strServiceName, "Dachsfunk");
  EXPECT_EQ(program.wVideoPid, 0x100);
  EXPECT_EQ(program.wAudioPid, 0x101);
  EXPECT_EQ(program.nPmtPid, 0x100);  // the PCR PID
  EXPECT_EQ(program.nEitSchedule, 1);
  EXPECT_EQ(program.nEitPresentFollowing, 1);
  EXPECT_EQ(program.nFreeCaMode, 0);
  ASSERT_EQ(program.Streams.size(), 3u);
  int video = 0, audio = 0;
  for (const DVB_SERVICE& s : program.Streams) {
    EXPECT_EQ(s.nProgramNumber, 0x6D66);
    EXPECT_EQ(s.nPcrPid, 0x100);
    if (s.nPid == 0x100) {
      ++video;
      EXPECT_EQ(s.nKind, 1);
    } else {
      ++audio;
      EXPECT_EQ(s.nKind, 2) << s.nPid;  // MPEG audio, and AC-3 in private data
    }
    if (s.nPid == 0x101) {
      EXPECT_EQ(s.bComponentTag, 5);
    }
  }
  EXPECT_EQ(video, 1);
  EXPECT_EQ(audio, 2);
}

TEST_F(LiteralSections, GuideEventAndBroadcastTime) {
  EIT_HEADER header;
  ASSERT_EQ(CProgramAssociationTable::ParseEitHeader(&header, kEit.data(), kEit.size()), 1);
  EXPECT_EQ(header.serviceId, 0x666D);  // byte-swapped, as the events keep it
  EXPECT_EQ(header.versionPresent, 0);
  EXPECT_EQ(header.currentNext, 1);
  EXPECT_EQ(header.sectionNumber, 0);
  EXPECT_EQ(header.lastSectionNumber, 1);
  EXPECT_EQ(header.segmentLastSectionNumber, 1);
  EXPECT_EQ(header.lastTableId, 0x4E);

  CProgramAssociationTable table;
  table.BeginEventCollection(0x6D67, 3600, time(nullptr), nullptr);
  EXPECT_EQ(table.ParseEitSection(kEit.data(), kEit.size()), 0);  // another service's collection
  table.BeginEventCollection(0x6D66, 3600, time(nullptr), nullptr);
  ASSERT_EQ(table.ParseEitSection(kEit.data(), kEit.size()), 1);
  ASSERT_EQ(table.Events().size(), 1u);
  EXPECT_EQ(table.Events()[0]->eventId, 0x2A);
  EXPECT_EQ(table.Events()[0]->runningStatus, 4);
  TJXEvent event;
  table.ResetEventIterator();
  ASSERT_EQ(table.GetNextEvent(&event, 0x6D66), 1);
  EXPECT_EQ(event.start, kExampleTime);
  EXPECT_EQ(event.end - event.start, 3600 + 45 * 60 + 30);
  EXPECT_EQ(event.text[1], "News");
  EXPECT_EQ(event.text[2], "Today");
  EXPECT_EQ(event.word[1], 0x02u | 0x100u);  // black and white; 16:9
  EXPECT_EQ(table.GetNextEvent(&event, 0x6D66), 0);

  CProgramAssociationTable clock;
  time_t utc = 1;
  EXPECT_EQ(clock.GetUtcTime(&utc), 0);
  EXPECT_EQ(utc, 1);
  ASSERT_EQ(clock.ParseSectionBuffer(kTot.data(), kTot.size()), 1);
  ASSERT_EQ(clock.GetUtcTime(&utc), 1);
  EXPECT_EQ(utc, kExampleTime);
}

// Damaged copies of the guide section, each with an event of its own id,
// parsed after the good one: refused, and the events stay those of the good
// section.
TEST_F(LiteralSections, DamagedGuideSectionsLeaveTheCollectedEvents) {
  auto variant = [](auto change) {
    Bytes s = kEit;
    s[15] = 0x2B;  // event id 0x2B
    change(s);
    return s;
  };
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"section length beyond the bytes", variant([](Bytes& s) { s[2] = 0x40; })},
      {"cut inside the event header", variant([](Bytes& s) {
         s[2] = 11 + 6 + 4;  // the body's header, half an event, the CRC
         s.resize(3 + 11 + 6 + 4);
       })},
      {"event loop past the section", variant([](Bytes& s) { s[25] = 0x60; })},
      {"descriptor past the event loop", variant([](Bytes& s) { s[27] = 0x30; })},
      {"section length too short for a header", variant([](Bytes& s) {
         s[2] = 10;
         s.resize(13);
       })},
      {"a table the collection does not take", variant([](Bytes& s) { s[0] = 0x4F; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CProgramAssociationTable table;
    table.BeginEventCollection(0x6D66, 3600, time(nullptr), nullptr);
    ASSERT_EQ(table.ParseEitSection(kEit.data(), kEit.size()), 1);
    const Bytes exact = c.bytes;  // a buffer exactly as long as the case
    EXPECT_EQ(table.ParseEitSection(exact.data(), exact.size()), 0);
    ASSERT_EQ(table.Events().size(), 1u);
    EXPECT_EQ(table.Events()[0]->eventId, 0x2A);
  }
}

}  // namespace
