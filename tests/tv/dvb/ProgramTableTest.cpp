/*
 * Checks the table parser against libdvbv5 and ffprobe on fixture streams, then against small
 * sections built here for edge cases and damage. PAT, PMT, SDT and TOT bytes go through
 * ParseSectionBuffer; guide sections go through ParseEitSection after BeginEventCollection has
 * named the service to collect. The results are read back from the table's lists, its iterators,
 * or GetServiceInfo, which joins the PMT and SDT data of one programme. A parse returns 1 when the
 * section is taken and 0 when it is refused, and many cases use a fresh table so that earlier
 * sections cannot hide a wrong result.
 */
#include <gtest/gtest.h>

#include <libdvbv5/descriptors.h>
#include <libdvbv5/desc_event_short.h>
#include <libdvbv5/desc_service.h>
#include <libdvbv5/dvb-fe.h>
#include <libdvbv5/eit.h>
#include <libdvbv5/pat.h>
#include <libdvbv5/pmt.h>
#include <libdvbv5/sdt.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "tv/dvb/DvbFixtureStream.h"
#include "tv/dvb/ProgramAssociationTable.h"
#include "tv/dvb/SectionWriter.h"

namespace {

using dvbfix::Bytes;

struct tm Local(time_t t) {
  struct tm out = {};
  localtime_r(&t, &out);
  return out;
}

// libdvbv5's parameter block without a device; made once.
dvb_v5_fe_parms* Dummy() {
  // The function-local static is initialised on the first call, and all the libdvbv5 parses share
  // the same block.
  static dvb_v5_fe_parms* parms = dvb_fe_dummy();
  return parms;
}

// Collects the sections of the PAT (0x00), SDT (0x11), EIT (0x12) and the two PMT PIDs. The CRC is
// run over the whole section with its CRC_32 bytes included, which leaves 0 for an intact one, so
// damaged sections are dropped here. The path is checked with EXPECT because gtest's ASSERT macros
// cannot be used in a function that returns a value.
std::vector<Bytes> FixtureSections() {
  const std::string path = dvbfix::FixtureStream();
  EXPECT_FALSE(path.empty());
  std::vector<Bytes> good;
  for (const Bytes& s : dvbfix::SplitSections(path, {0x00, 0x11, 0x12, 0x1000, 0x1001}))
    if (dvbfix::BitCrc32(s.data(), s.size()) == 0) good.push_back(s);
  return good;
}

// One row per section of the fixture stream: our parse against libdvbv5's.
TEST(ProgramTableOracle, EverySectionOfTheStreamParsesAsLibdvbv5ParsesIt) {
  const std::vector<Bytes> sections = FixtureSections();
  // These counters show at the end that each kind of table was really compared; without them a
  // stream with no sections would pass.
  int pat = 0, pmt = 0, sdt = 0, eit = 0;
  for (const Bytes& s : sections) {
    SCOPED_TRACE(testing::Message() << "table 0x" << std::hex << int(s[0]));
    CProgramAssociationTable table;
    switch (s[0]) {
      case 0x00: {
        ++pat;
        ASSERT_EQ(table.ParseSectionBuffer(s.data(), s.size()), 1);
        // The pointer has to start as null so that libdvbv5 allocates a new table, which the
        // matching free call releases after the comparison.
        dvb_table_pat* ref = nullptr;
        ASSERT_GT(dvb_table_pat_init(Dummy(), s.data(), static_cast<ssize_t>(s.size()), &ref), 0);
        std::vector<uint32_t> expected;
        // Programs() packs an entry as the programme number in the upper 16 bits and the PID in
        // the lower 16: 28006 (0x6D66) on PID 0x1000 becomes 0x6D661000.
        dvb_pat_program_foreach(program, ref) expected.push_back(uint32_t{program->service_id} << 16 | uint32_t{program->pid});
        dvb_table_pat_free(ref);
        EXPECT_EQ(table.Programs(), expected);
        break;
      }
      case 0x02: {
        ++pmt;
        ASSERT_EQ(table.ParseSectionBuffer(s.data(), s.size()), 1);
        dvb_table_pmt* ref = nullptr;
        ASSERT_GT(dvb_table_pmt_init(Dummy(), s.data(), static_cast<ssize_t>(s.size()), &ref), 0);
        ASSERT_EQ(table.PmtSections().size(), 1u);
        const auto& got = *table.PmtSections()[0];
        EXPECT_EQ(got.programNumber, static_cast<int>(ref->header.id));
        EXPECT_EQ(got.pcrPid, static_cast<int>(ref->pcr_pid));
        size_t i = 0;
        dvb_pmt_stream_foreach(stream, ref) {
          // The index is checked before it is used, which catches a stream that only libdvbv5
          // found. The comparison of i with the size after the loop catches the opposite case.
          ASSERT_LT(i, got.streams.size());
          EXPECT_EQ(got.streams[i]->streamType, static_cast<int>(stream->type));
          EXPECT_EQ(got.streams[i]->elementaryPid, static_cast<int>(stream->elementary_pid));
          ++i;
        }
        EXPECT_EQ(i, got.streams.size());
        dvb_table_pmt_free(ref);
        break;
      }
      case 0x42: {
        ++sdt;
        ASSERT_EQ(table.ParseSectionBuffer(s.data(), s.size()), 1);
        dvb_table_sdt* ref = nullptr;
        ASSERT_GT(dvb_table_sdt_init(Dummy(), s.data(), static_cast<ssize_t>(s.size()), &ref), 0);
        size_t i = 0;
        dvb_sdt_service_foreach(service, ref) {
          ASSERT_LT(i, table.Services().size());
          const auto& got = *table.Services()[i];
          EXPECT_EQ(got.serviceId, static_cast<int>(service->service_id));
          EXPECT_EQ(got.eitSchedule, static_cast<int>(service->EIT_schedule));
          EXPECT_EQ(got.eitPresentFollowing, static_cast<int>(service->EIT_present_following));
          EXPECT_EQ(got.freeCaMode, static_cast<int>(service->free_CA_mode));
          // The name as the service descriptor gives it, on both sides.
          DVB_PROGRAM program;
          program.nProgramNumber = got.serviceId;
          std::string name, provider;
          for (const RAW_DESCRIPTOR& d : got.descriptors) {
            // ParseDescriptor returns the descriptor's tag and hands back a typed record through
            // the pointer. The cast is valid only for tag 0x48 with a record present. The names
            // are copied into strings first, because FreeDescriptor then releases the record,
            // whatever its type.
            DESCRIPTOR_RECORD* typed = nullptr;
            if (ParseDescriptor(&d, &typed) == 0x48 && typed) {
              name = static_cast<SERVICE_NAME_DESCR*>(typed)->serviceName;
              provider = static_cast<SERVICE_NAME_DESCR*>(typed)->providerName;
            }
            FreeDescriptor(&typed);
          }
          const dvb_desc_service* desc = nullptr;
          // libdvbv5 keeps descriptors as a linked list of a common base type, so the type field
          // has to be tested before the cast.
          for (dvb_desc* d = service->descriptor; d; d = d->next)
            if (d->type == service_descriptor) desc = reinterpret_cast<const dvb_desc_service*>(d);
          ASSERT_NE(desc, nullptr);
          // libdvbv5 may leave a null pointer for a string, which counts as empty here.
          EXPECT_EQ(name, desc->name ? desc->name : "");
          EXPECT_EQ(provider, desc->provider ? desc->provider : "");
          ++i;
        }
        EXPECT_EQ(i, table.Services().size());
        dvb_table_sdt_free(ref);
        break;
      }
      case 0x4E:
      case 0x50: {
        ++eit;
        // The parser keeps present/following through the buffer framing and
        // schedules through the collection's: read both the same way here.
        table.BeginEventCollection(static_cast<uint16_t>(s[3] << 8 | s[4]), 3600, time(nullptr), nullptr);
        // The collection was opened for the service id read from bytes 3 and 4 of this same
        // section, high byte first, so the section is not refused as belonging to another service.
        ASSERT_EQ(table.ParseEitSection(s.data(), s.size()), 1);
        dvb_table_eit* ref = nullptr;
        // libdvbv5 reads an EIT up to its CRC and warns of any bytes after.
        ASSERT_GT(dvb_table_eit_init(Dummy(), s.data(), static_cast<ssize_t>(s.size() - 4), &ref), 0);
        size_t i = 0;
        dvb_eit_event_foreach(event, ref) {
          ASSERT_LT(i, table.Events().size());
          const auto& got = *table.Events()[i];
          EXPECT_EQ(got.eventId, static_cast<int>(event->event_id));
          // Both sides give the duration in seconds, already converted from the broadcast's BCD
          // digits.
          EXPECT_EQ(got.duration, static_cast<uint32_t>(event->duration));
          // The parser's start is the UTC clock read as local time plus the
          // measured offset: its UTC reading is the broadcast clock.
          struct tm utc = {};
          // gmtime_r needs the address of a time_t, hence the copy. The fields below are compared
          // down to the minute.
          const time_t start = got.start;
          gmtime_r(&start, &utc);
          EXPECT_EQ(utc.tm_year, static_cast<int>(event->start.tm_year));
          EXPECT_EQ(utc.tm_mon, static_cast<int>(event->start.tm_mon));
          EXPECT_EQ(utc.tm_mday, static_cast<int>(event->start.tm_mday));
          EXPECT_EQ(utc.tm_hour, static_cast<int>(event->start.tm_hour));
          EXPECT_EQ(utc.tm_min, static_cast<int>(event->start.tm_min));
          const dvb_desc_event_short* se = nullptr;
          for (dvb_desc* d = event->descriptor; d; d = d->next)
            if (d->type == short_event_descriptor) se = reinterpret_cast<const dvb_desc_event_short*>(d);
          ASSERT_NE(se, nullptr);
          EXPECT_EQ(got.name, se->name ? se->name : "");
          EXPECT_EQ(got.text, se->text ? se->text : "");
          ++i;
        }
        EXPECT_EQ(i, table.Events().size());
        dvb_table_eit_free(ref);
        break;
      }
      default:
        break;
    }
  }
  EXPECT_GT(pat, 0);
  EXPECT_GT(pmt, 1);  // both programmes
  EXPECT_GT(sdt, 0);
  EXPECT_EQ(eit, 8);  // four of each programme; the broken copy is not among them
}

// ffprobe's programmes, names and PIDs are what the parsed tables give.
TEST(ProgramTableOracle, ServiceInfoGivesFfprobesNamesAndPids) {
  const std::vector<Bytes> sections = FixtureSections();
  CProgramAssociationTable table;
  for (const Bytes& s : sections)
    if (s[0] == 0x00 || s[0] == 0x02 || s[0] == 0x42) {
      // Tables repeat in a stream, so a PAT is skipped once one was seen, a PMT once two are held,
      // and an SDT once services are known.
      if (s[0] == 0x00 && table.PatSeen()) continue;
      if (s[0] == 0x02 && table.PmtSections().size() >= 2) continue;
      if (s[0] == 0x42 && !table.Services().empty()) continue;
      table.ParseSectionBuffer(s.data(), s.size());
    }
  struct Expected {
    uint16_t number;
    const char* name;
    uint16_t video, audio, pcr;
  } expected[] = {{dvbfix::kAlpha, "Alpha", 0x100, 0x101, 0x100}, {dvbfix::kBeta, "Beta", 0x102, 0x103, 0x102}};
  for (const Expected& e : expected) {
    DVB_PROGRAM program;
    program.nProgramNumber = e.number;
    ASSERT_EQ(table.GetServiceInfo(&program), 1);
    EXPECT_EQ(program.strServiceName, e.name);
    EXPECT_EQ(program.strProviderName, "FFmpeg");
    EXPECT_EQ(program.wVideoPid, e.video);
    EXPECT_EQ(program.wAudioPid, e.audio);
    // nPmtPid is expected to hold the PCR PID from the PMT, 0x100 for Alpha, and not the PID that
    // carries the PMT itself.
    EXPECT_EQ(program.nPmtPid, e.pcr);
    ASSERT_EQ(program.Streams.size(), 2u);
    EXPECT_EQ(program.Streams[0].nKind, 1);
    EXPECT_EQ(program.Streams[1].nKind, 2);
  }
  // The same through ffprobe on the file.
  const std::string path = dvbfix::FfmpegTwoProgrammeStream();
  // With p=0 the CSV lines carry no section name, so a line is the programme number, the PCR PID
  // in decimal and the service name. The quotes keep a path with spaces in one argument.
  const std::string command = "ffprobe -v error -show_entries program=program_num,pcr_pid:program_tags=service_name "
                              "-of csv=p=0 '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[256];
  std::vector<std::string> lines;
  // Both programme numbers, 28006 and 28007, begin with "2800"; other output is dropped.
  while (fgets(line, sizeof line, pipe))
    if (std::string(line).rfind("2800", 0) == 0) lines.emplace_back(line);
  pclose(pipe);
  ASSERT_EQ(lines.size(), 2u);
  // PID 0x100 prints as 256. The first 15 characters are compared because fgets keeps the newline
  // at the end of the line.
  EXPECT_EQ(lines[0].substr(0, 15), "28006,256,Alpha");
  EXPECT_EQ(lines[1].substr(0, 14), "28007,258,Beta");
}

// Builds a PAT whose section length is whatever the caller claims, without comparing it to the
// body or adding a CRC, so the two can disagree on purpose. The length has 12 bits: the upper four
// share a byte with the flags in 0xB0, so a value above 0xFFF would spill into them. A length of 9
// gives 00 B0 09.
Bytes PatWith(uint16_t sectionLength, const Bytes& body) {
  Bytes s = {0x00, static_cast<uint8_t>(0xB0 | sectionLength >> 8), static_cast<uint8_t>(sectionLength)};
  s.insert(s.end(), body.begin(), body.end());
  return s;
}

TEST(ProgramTable, PatEdges) {
  CProgramAssociationTable table;
  // Header and CRC only: nothing to keep.
  Bytes empty = PatWith(9, {0, 1, 0xC1, 0, 0, 1, 2, 3, 4});
  EXPECT_EQ(table.ParseSectionBuffer(empty.data(), empty.size()), 0);
  EXPECT_TRUE(table.Programs().empty());
  uint16_t number = 1, pid = 1;
  EXPECT_EQ(table.GetNextProgram(&number, &pid), 0);
  // (length - 5) not a multiple of 4.
  Bytes odd = PatWith(14, Bytes(14, 0));
  EXPECT_EQ(table.ParseSectionBuffer(odd.data(), odd.size()), 0);
  // The network PID entry is kept like any other.
  Bytes two = dvbfix::LongSection(0x00, 1, 0, 0, {0x00, 0x00, 0xE0, 0x10, 0x6D, 0x66, 0xF0, 0x00});
  ASSERT_EQ(table.ParseSectionBuffer(two.data(), two.size()), 1);
  table.ResetProgramIterator();
  ASSERT_EQ(table.GetNextProgram(&number, &pid), 1);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(pid, 0x10);
  ASSERT_EQ(table.GetNextProgram(&number, &pid), 1);
  // The PID is the low 13 bits of the entry's last two bytes: 0xF000 without its three reserved
  // bits is 0x1000, just as 0xE010 above gives 0x10.
  EXPECT_EQ(number, 28006);
  EXPECT_EQ(pid, 0x1000);
  EXPECT_EQ(table.GetNextProgram(&number, &pid), 0);
}

// Sections whose lengths do not hold: every one is refused, none read past
// its bytes (each case is its own exactly-sized buffer, so the address
// checks see any overrun).
TEST(ProgramTable, DamagedSectionsAreRefusedWithoutReadingPastThem) {
  // In this section bytes 10 and 11 hold the programme info length, and bytes 15 and 16 the ES
  // info length of its one stream. The cases below overwrite the low bytes, 11 and 16, to claim 64
  // or 48 bytes that are not there.
  const Bytes pmtOk = dvbfix::LongSection(0x02, 0x1234, 0, 0,
                                          {0xE1, 0x00, 0xF0, 0x00, 0x02, 0xE1, 0x00, 0xF0, 0x00});
  // Both helpers take the section by value, so a case changes its own copy and the good sections
  // stay intact for the prefix loop at the end.
  auto with = [](Bytes s, size_t at, uint8_t value) {
    s[at] = value;
    return s;
  };
  auto cut = [](Bytes s, size_t count) {
    s.resize(count);
    return s;
  };
  const Bytes eitOk = dvbfix::EitSection(0x4E, 0x1234, 0, 0, 0, {dvbfix::FixtureEvent(0x1234, 0)});
  // Bytes 14 and 15 hold the service's descriptor loop length in their low 12 bits, 0x80 0x08 for
  // 8 bytes. Writing 0x7F into byte 15 claims 127 bytes, and 0x8F into byte 14 claims 0xF08, or
  // 3848.
  const Bytes sdtOk = dvbfix::LongSection(
      0x42, 1, 0, 0, {0x00, 0x02, 0xFF, 0x6D, 0x66, 0xFD, 0x80, 0x08, 0x48, 0x06, 0x01, 0x01, 'P', 0x02, 'S', 'N'});
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"two bytes", {0x00, 0xB0}},
      {"length beyond the buffer", cut(pmtOk, pmtOk.size() - 1)},
      {"unknown table", with(pmtOk, 0, 0x7E)},
      {"time and date table", dvbfix::TdtSection(dvbfix::ToBroadcastTime(2026, 1, 1, 0, 0, 0))},
      {"PMT of 8 bytes", {0x02, 0xB0, 0x08, 0, 1, 0xC1, 0, 0, 0xE1, 0, 0xF0}},
      {"PMT programme info past the end", with(pmtOk, 11, 0x40)},
      {"PMT ES info past the end", with(pmtOk, 16, 0x30)},
      {"PMT remainder not the CRC", with(with(pmtOk, 2, static_cast<uint8_t>(pmtOk[2] + 2)), 0, 0x02)},
      {"SDT descriptor past the end", with(sdtOk, 15, 0x7F)},
      {"SDT loop past the end", with(sdtOk, 14, 0x8F)},
      {"SDT of 8 bytes", {0x42, 0xF0, 0x08, 0, 1, 0xC1, 0, 0, 0, 2, 0}},
      {"EIT of 10 bytes", {0x4E, 0xF0, 0x0A, 0x12, 0x34, 0xC1, 0, 0, 0, 1, 0, 2, 0}},
      {"EIT event loop past the end", with(eitOk, 25, 0xFF)},
      {"EIT event header cut", [&] {
         Bytes s = eitOk;
         s[1] = 0xF0;
         // The section length becomes 22 and the buffer 25 bytes, so the outer length still agrees
         // with the buffer and the refusal has to come from the event loop. Of the 22 bytes, 11
         // are header and 4 CRC, which leaves 7 where an event header needs 12.
         s[2] = 14 + 8;  // header, half an event and the CRC
         s.resize(3 + 14 + 8);
         return s;
       }()},
      {"EIT descriptor length past the end", with(eitOk, 27, 0xF0)},
      {"TOT of 6 bytes", {0x73, 0x70, 0x06, 0xEA, 0x00, 0x12, 0x00, 0x00, 0xF0}},
      {"TOT descriptors past the end", with(dvbfix::FixtureTot(), 9, 0x40)},
      {"CAT remainder not the CRC", {0x01, 0xB0, 0x0B, 0xFF, 0xFF, 0xC1, 0, 0, 0x09, 0x04, 0x01, 0x00, 0xE1, 0x00}},
  };
  for (const Case& c : cases) {
    CProgramAssociationTable table;
    // The collection is for 0x1234, the service of the damaged EIT cases, so these are refused for
    // their damage and not for their service.
    table.BeginEventCollection(0x1234, 3600, time(nullptr), nullptr);
    std::vector<uint8_t> exact(c.bytes);  // exactly as long as the case
    // Each case is offered to both entry points, and neither may keep a PMT or an event from it,
    // not even the part read before the damage.
    EXPECT_EQ(table.ParseSectionBuffer(exact.data(), exact.size()), 0) << c.what;
    EXPECT_EQ(table.ParseEitSection(exact.data(), exact.size()), 0) << c.what;
    EXPECT_TRUE(table.PmtSections().empty()) << c.what;
    EXPECT_TRUE(table.Events().empty()) << c.what;
  }
  // Every prefix of good sections, each in a buffer of its own size.
  for (const Bytes* good : {&pmtOk, &eitOk, &sdtOk}) {
    // n stops one short of the full size, since the whole section is valid. At n = 0 the vector's
    // data() may be null, so the parser must look at the size before it reads a byte.
    for (size_t n = 0; n < good->size(); ++n) {
      CProgramAssociationTable table;
      std::vector<uint8_t> prefix(good->begin(), good->begin() + static_cast<long>(n));
      EXPECT_EQ(table.ParseSectionBuffer(prefix.data(), prefix.size()), 0) << n;
    }
  }
}

// A PMT file is accepted only after a PAT has been parsed that lists the given PID, and only if
// the file holds as many bytes as its section length promises. The refusals come first, so the
// accepted parse at the end also shows that they did no lasting harm to the table.
TEST(ProgramTable, SectionFilesAreFramedAndRefusedWhenShort) {
  const auto dir = jxtest::ScratchDir("dvb-section-files");
  const Bytes pmt = dvbfix::LongSection(0x02, 0x1234, 0, 0, {0xE1, 0x00, 0xF0, 0x00, 0x02, 0xE1, 0x00, 0xF0, 0x00});
  auto write = [&](const std::string& name, const Bytes& bytes) {
    const std::string path = (dir / name).string();
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
  };
  const std::string whole = write("pmt.sec", pmt);
  // Dropping the last CRC byte leaves the section length one byte larger than the file can
  // satisfy.
  const std::string shortFile = write("short.sec", Bytes(pmt.begin(), pmt.end() - 1));
  CProgramAssociationTable table;
  EXPECT_EQ(table.ParsePmtFile(whole.c_str(), 0x1000), 0);  // no PAT seen yet
  // The entry puts programme 0x1234 on PID 0x1000, so the call with 0x1001 fails for its PID,
  // while the short file below comes with the right PID and fails for its length.
  const Bytes pat = dvbfix::LongSection(0x00, 1, 0, 0, {0x12, 0x34, 0xF0, 0x00});
  ASSERT_EQ(table.ParseSectionBuffer(pat.data(), pat.size()), 1);
  EXPECT_EQ(table.ParsePmtFile(whole.c_str(), 0x1001), 0);
  EXPECT_EQ(table.ParsePmtFile(shortFile.c_str(), 0x1000), 0);
  EXPECT_EQ(table.ParseSectionFile((dir / "none").string().c_str()), 0);
  ASSERT_EQ(table.ParsePmtFile(whole.c_str(), 0x1000), 1);
  DVB_PROGRAM program;
  program.nProgramNumber = 0x1234;
  table.GetServiceInfo(&program);
  EXPECT_EQ(program.wVideoPid, 0x100);
}

// Follows events from two tables into one collection. Present/following (0x4E) and schedule (0x50)
// sections add to the same list, the first event with a given id wins, and sections of another
// service or of table 0x4F are refused.
TEST(ProgramTable, EitEventsKeepTheFirstOfAnIdSwapTheServiceAndCleanTexts) {
  CProgramAssociationTable table;
  table.BeginEventCollection(0x1234, 3600, time(nullptr), nullptr);
  dvbfix::EitEvent a = dvbfix::FixtureEvent(0x1234, 1);  // 1 h 30 min
  // The title carries two control characters: 0x8A, the DVB line break, is expected to become a
  // space and the newline to vanish, which gives "Line twoend".
  a.descriptors = dvbfix::ShortEventDescriptor("deu", std::string("Line\x8A" "two\nend"), "t");
  const Bytes c1 = dvbfix::ComponentDescriptor(0x01, 0x03, 0, "");
  const Bytes c2 = dvbfix::ContentDescriptor({0xB1, 0x00, 0xB3, 0x00});
  a.descriptors.insert(a.descriptors.end(), c1.begin(), c1.end());
  a.descriptors.insert(a.descriptors.end(), c2.begin(), c2.end());
  a.freeCa = true;
  // This copy has the same event id but another title. Its section is still accepted below, yet
  // the list ends with two events, the first version and the untitled one.
  dvbfix::EitEvent again = a;
  again.descriptors = dvbfix::ShortEventDescriptor("deu", "Other", "x");
  dvbfix::EitEvent untitled = dvbfix::FixtureEvent(0x1234, 2);
  untitled.descriptors.clear();
  const Bytes s1 = dvbfix::EitSection(0x4E, 0x1234, 0, 1, 1, {a});
  const Bytes s2 = dvbfix::EitSection(0x50, 0x1234, 1, 1, 1, {again, untitled});
  const Bytes other = dvbfix::EitSection(0x4E, 0x4321, 0, 0, 0, {dvbfix::FixtureEvent(0x4321, 0)});
  const Bytes foreign = dvbfix::EitSection(0x4F, 0x1234, 0, 0, 0, {dvbfix::FixtureEvent(0x1234, 5)});
  ASSERT_EQ(table.ParseEitSection(s1.data(), s1.size()), 1);
  ASSERT_EQ(table.ParseEitSection(s2.data(), s2.size()), 1);
  EXPECT_EQ(table.ParseEitSection(other.data(), other.size()), 0);
  EXPECT_EQ(table.ParseEitSection(foreign.data(), foreign.size()), 0);
  ASSERT_EQ(table.Events().size(), 2u);
  // Events store the service id with its bytes swapped, so 0x1234 is kept as 0x3412. GetNextEvent
  // has to find them by either form, which the loop below asks for in turn.
  EXPECT_EQ(table.Events()[0]->serviceId, 0x3412);
  EXPECT_EQ(table.Events()[0]->duration, 5400u);
  // One flag comes from each source: wide from component type 0x03, black and white from content
  // 0xB1, live from content 0xB3, and scrambled from the free CA bit.
  EXPECT_EQ(table.Events()[0]->flags, kEventWide | kEventBlackAndWhite | kEventLive | kEventScrambled);

  for (uint16_t asked : {uint16_t{0x1234}, uint16_t{0x3412}}) {
    table.ResetEventIterator();
    TJXEvent first;
    ASSERT_EQ(table.GetNextEvent(&first, asked), 1);
    EXPECT_EQ(first.text[1], "Line twoend");
    EXPECT_EQ(first.end - first.start, 5400);
    TJXEvent second;
    // The second event has no short event descriptor. GetNextEvent then leaves the caller's text
    // alone, so a caller that reuses a TJXEvent has to clear it between calls.
    second.text[1] = "kept";
    ASSERT_EQ(table.GetNextEvent(&second, asked), 1);
    EXPECT_EQ(second.text[1], "kept");
    EXPECT_EQ(table.GetNextEvent(&second, asked), 0);
  }
  EXPECT_EQ(table.GetNextEvent(nullptr, 0x1234), 0);

  // An EIT of length 15 carries no events.
  const Bytes bare = dvbfix::EitSection(0x4E, 0x1234, 0, 0, 0, {});
  // A section length of 15 is the 11 header bytes after the length field plus the CRC. Such a
  // section is valid, so the parse returns 1 and merely adds nothing.
  ASSERT_EQ(bare.size(), 3u + 15u);
  CProgramAssociationTable fresh;
  fresh.BeginEventCollection(0x1234, 3600, time(nullptr), nullptr);
  EXPECT_EQ(fresh.ParseEitSection(bare.data(), bare.size()), 1);
  EXPECT_TRUE(fresh.Events().empty());
  EIT_HEADER header;
  ASSERT_EQ(CProgramAssociationTable::ParseEitHeader(&header, s2.data(), s2.size()), 1);
  EXPECT_EQ(header.serviceId, 0x3412);
  EXPECT_EQ(header.sectionNumber, 1);
  EXPECT_EQ(header.lastTableId, 0x50);
  // The header ends at byte 14, 3 bytes up to the length and 11 after it, so 13 bytes are one too
  // few.
  EXPECT_EQ(CProgramAssociationTable::ParseEitHeader(&header, s2.data(), 13), 0);
}

// The same component type means different things under different stream contents: 0x03 is 16:9
// video under content 0x01 but stereo sound under 0x02. Every row uses a table of its own and
// compares the whole flags value, so a surplus bit fails as much as a missing one. The casts to
// int make the message print numbers instead of characters.
TEST(ProgramTable, ComponentsSetTheirFeatureBits) {
  struct Case {
    uint8_t content, type;
    uint32_t flags;
  } cases[] = {{0x01, 0x03, kEventWide},        {0x02, 0x03, kEventStereo},       {0x04, 0x42, kEventMultichannel},
               {0x04, 0x90, 0},                 {0x02, 0x05, kEventMultichannel}, {0x02, 0x41, kEventStereoAlt},
               {0x01, 0x01, 0},                 {0x01, 0x10, kEventWide}};
  for (const Case& c : cases) {
    dvbfix::EitEvent e = dvbfix::FixtureEvent(0x1234, 0);
    e.descriptors = dvbfix::ComponentDescriptor(c.content, c.type, 0, "");
    const Bytes s = dvbfix::EitSection(0x4E, 0x1234, 0, 0, 0, {e});
    CProgramAssociationTable table;
    table.BeginEventCollection(0x1234, 3600, time(nullptr), nullptr);
    ASSERT_EQ(table.ParseEitSection(s.data(), s.size()), 1);
    ASSERT_EQ(table.Events().size(), 1u);
    EXPECT_EQ(table.Events()[0]->flags, c.flags) << int(c.content) << "/" << int(c.type);
  }
}

// The fixed bytes set the PCR PID to 0x100 and the programme info length to 0. The caller supplies
// the stream entries complete with their own ES info lengths.
Bytes PmtOf(uint16_t number, const Bytes& streams) {
  Bytes rest = {0xE1, 0x00, 0xF0, 0x00};
  rest.insert(rest.end(), streams.begin(), streams.end());
  return dvbfix::LongSection(0x02, number, 0, 0, rest);
}

// Builds an SDT with one service and one service descriptor. The descriptor length counts the type
// byte and the two string length bytes besides the strings: 3 + 13 + 5 = 21 for "Deutshe Welle"
// and "DW-TV". It has to fit into one byte, so the strings may take 252 bytes together.
Bytes SdtOf(uint16_t service, const std::string& provider, const std::string& name) {
  Bytes d = {0x48, static_cast<uint8_t>(3 + provider.size() + name.size()), 0x01,
             static_cast<uint8_t>(provider.size())};
  d.insert(d.end(), provider.begin(), provider.end());
  d.push_back(static_cast<uint8_t>(name.size()));
  d.insert(d.end(), name.begin(), name.end());
  // The loop length covers the descriptor's tag and length bytes too, so the 21 above become 23,
  // written as 0x80 0x17. The 0x80 is running status 4 with free CA mode 0.
  Bytes rest = {0x00, 0x02, 0xFF, static_cast<uint8_t>(service >> 8), static_cast<uint8_t>(service), 0xFD,
                static_cast<uint8_t>(0x80 | (d.size() >> 8)), static_cast<uint8_t>(d.size())};
  rest.insert(rest.end(), d.begin(), d.end());
  return dvbfix::LongSection(0x42, 1, 0, 0, rest);
}

TEST(ProgramTable, ServiceInfoSortsStreamsByKindAndMendsOneProviderName) {
  // Video; type 6 with AC-3 (audio, never the first audio PID); MPEG audio;
  // type 0x81 with AC-3; type 6 without.
  const Bytes streams = {0x02, 0xE1, 0x00, 0xF0, 0x03, 0x52, 0x01, 0x05,   //
                         0x06, 0xE1, 0x01, 0xF0, 0x02, 0x6A, 0x00,         //
                         0x03, 0xE1, 0x02, 0xF0, 0x00,                     //
                         0x81, 0xE1, 0x03, 0xF0, 0x02, 0x6A, 0x00,         //
                         0x06, 0xE1, 0x04, 0xF0, 0x00};
  // The provider name is corrected for service 10020 only; its neighbour 10021 with identical data
  // shows that the same spelling is left alone elsewhere.
  for (uint16_t number : {uint16_t{10020}, uint16_t{10021}}) {
    CProgramAssociationTable table;
    const Bytes pmt = PmtOf(number, streams);
    const Bytes sdt = SdtOf(number, "Deutshe Welle", "DW-TV");
    ASSERT_EQ(table.ParseSectionBuffer(pmt.data(), pmt.size()), 1);
    ASSERT_EQ(table.ParseSectionBuffer(sdt.data(), sdt.size()), 1);
    DVB_PROGRAM program;
    program.nProgramNumber = number;
    ASSERT_EQ(table.GetServiceInfo(&program), 1);
    ASSERT_EQ(program.Streams.size(), 5u);
    EXPECT_EQ(program.Streams[0].nKind, 1);
    // The tag comes from the stream identifier descriptor (0x52) in the ES info; a stream without
    // one gets 0.
    EXPECT_EQ(program.Streams[0].bComponentTag, 5);
    EXPECT_EQ(program.Streams[1].nKind, 2);
    EXPECT_EQ(program.Streams[2].nKind, 2);
    EXPECT_EQ(program.Streams[3].nKind, 2);
    EXPECT_EQ(program.Streams[4].nKind, -1);
    EXPECT_EQ(program.Streams[4].bComponentTag, 0);
    EXPECT_EQ(program.wVideoPid, 0x100);
    // The AC-3 stream on 0x101 comes first and counts as audio, but wAudioPid still takes the MPEG
    // audio stream on 0x102.
    EXPECT_EQ(program.wAudioPid, 0x102);
    EXPECT_EQ(program.strServiceName, "DW-TV");
    EXPECT_EQ(program.strProviderName, number == 10020 ? "Deutsche Welle" : "Deutshe Welle");
  }
  // With no tables parsed the call still returns 1 and empties the old service name, so a return
  // of 1 does not mean that the programme was found. A null pointer gives 0.
  CProgramAssociationTable none;
  DVB_PROGRAM program;
  program.nProgramNumber = 0x1234;
  program.strServiceName = "stale";
  EXPECT_EQ(none.GetServiceInfo(&program), 1);
  EXPECT_TRUE(program.strServiceName.empty());
  EXPECT_EQ(none.GetServiceInfo(nullptr), 0);
}

// The schedule is divided into segments of three hours from midnight with eight section numbers
// each. Seven hours after midnight lies in segment 2, so the first section is 2 * 8 = 16; two
// hours lies in segment 0 and gives 0.
TEST(ProgramTable, CollectionWindowGivesTheFirstScheduleSection) {
  CProgramAssociationTable table;
  table.BeginEventCollection(1, 3600, time(nullptr), nullptr);
  const time_t offset = table.LocalTimeOffset();
  const time_t now = time(nullptr);
  struct tm midnight = Local(now);
  midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
  // With -1 mktime works out for itself whether summer time applied at midnight, which can differ
  // from now on the day of a change.
  midnight.tm_isdst = -1;
  const time_t adjusted = mktime(&midnight) - offset;
  int first = -1;
  table.BeginEventCollection(1, 3600, adjusted + 7 * 3600, &first);
  EXPECT_EQ(first, 16);
  table.BeginEventCollection(1, 3600, adjusted + 2 * 3600, &first);
  EXPECT_EQ(first, 0);
  // Without a parsed TOT the call returns 0 and leaves the caller's value untouched.
  time_t utc = 123;
  EXPECT_EQ(table.GetUtcTime(&utc), 0);
  EXPECT_EQ(utc, 123);
}

TEST(ProgramTable, TotGivesTheBroadcastUtcClock) {
  CProgramAssociationTable table;
  const Bytes tot = dvbfix::FixtureTot();
  ASSERT_EQ(table.ParseSectionBuffer(tot.data(), tot.size()), 1);
  time_t utc = 0;
  ASSERT_EQ(table.GetUtcTime(&utc), 1);
  // The result is read back as local time, and that reading has to show the broadcast clock,
  // 2026-12-30 06:30:15. tm_year counts from 1900 and tm_mon from 0, hence the additions below.
  const struct tm fields = Local(utc);
  EXPECT_EQ(fields.tm_year + 1900, 2026);
  EXPECT_EQ(fields.tm_mon + 1, 12);
  EXPECT_EQ(fields.tm_mday, 30);
  EXPECT_EQ(fields.tm_hour, 6);
  EXPECT_EQ(fields.tm_min, 30);
  EXPECT_EQ(fields.tm_sec, 15);
  ASSERT_EQ(table.TotDescriptors().size(), 1u);
  EXPECT_EQ(table.TotDescriptors()[0].tag, 0x58);
}

}  // namespace
