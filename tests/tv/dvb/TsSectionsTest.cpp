#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tv/dvb/DvbFixtureStream.h"
#include "tv/dvb/SectionWriter.h"
#include "tv/dvb/TsSections.h"

namespace {

using dvbfix::Bytes;

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(TsSections, CrcMatchesTheBitwiseOne) {
  const Bytes tot = dvbfix::FixtureTot();
  EXPECT_EQ(Crc32Mpeg2(tot.data(), tot.size()), 0u);
  EXPECT_EQ(Crc32Mpeg2(tot.data(), tot.size() - 4), dvbfix::BitCrc32(tot.data(), tot.size() - 4));
}

// The assembler finds in the fixture stream the same sections as the tests'
// own splitter, minus those whose CRC is broken.
TEST(TsSections, AssemblesTheStreamsSectionsAndRefusesBrokenCrcs) {
  const std::string path = dvbfix::FixtureStream();
  ASSERT_FALSE(path.empty());
  const std::vector<uint16_t> pids = {0x00, 0x11, 0x12, 0x14, 0x1000, 0x1001};
  std::vector<Bytes> expected;
  size_t broken = 0;
  for (const Bytes& s : dvbfix::SplitSections(path, pids)) {
    if (SectionHasCrc(s.data(), s.size()) && dvbfix::BitCrc32(s.data(), s.size()) != 0)
      ++broken;
    else
      expected.push_back(s);
  }
  EXPECT_EQ(broken, 2u);  // the EIT and the TOT made with a broken CRC
  std::vector<Bytes> got;
  CTsSectionAssembler assembler([&](uint16_t, const uint8_t* p, size_t n) { got.emplace_back(p, p + n); });
  for (uint16_t pid : pids) assembler.WatchPid(pid);
  const Bytes ts = ReadAll(path);
  EXPECT_EQ(assembler.Feed(ts.data(), ts.size()), ts.size() / 188);
  EXPECT_EQ(assembler.CrcErrors(), 2u);
  // The splitter hands a section on at the next start on its PID, the
  // assembler at once: the same sections, not in the same order.
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
  size_t tdt = 0;
  for (const Bytes& s : got) tdt += s[0] == 0x70;
  EXPECT_EQ(tdt, 1u);  // no CRC of its own: taken as it is
}

TEST(TsSections, ALostPacketDropsItsSectionOnly) {
  std::vector<dvbfix::EitEvent> many;
  for (int i = 0; i < 6; ++i) many.push_back(dvbfix::FixtureEvent(dvbfix::kAlpha, i));
  const Bytes big = dvbfix::EitSection(0x50, dvbfix::kAlpha, 0, 1, 1, many);
  ASSERT_GT(big.size(), 2 * 184u);
  const Bytes small = dvbfix::EitSection(0x4E, dvbfix::kAlpha, 0, 0, 0, {dvbfix::FixtureEvent(dvbfix::kAlpha, 0)});
  uint8_t counter = 0;
  std::vector<Bytes> packets = dvbfix::Packetize(0x12, {big, small}, counter);
  packets.erase(packets.begin() + 1);  // the big section's second packet
  std::vector<Bytes> got;
  CTsSectionAssembler assembler([&](uint16_t, const uint8_t* p, size_t n) { got.emplace_back(p, p + n); });
  for (const Bytes& p : packets) EXPECT_TRUE(assembler.FeedPacket(p.data()));
  EXPECT_EQ(assembler.Discontinuities(), 1u);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], small);
  Bytes notTs(188, 0);
  EXPECT_FALSE(assembler.FeedPacket(notTs.data()));
}

TEST(TsSections, SeveralSectionsInOnePacketAndAPointerField) {
  const Bytes tdt1 = dvbfix::TdtSection(dvbfix::ToBroadcastTime(2026, 1, 1, 1, 0, 0));
  const Bytes tdt2 = dvbfix::TdtSection(dvbfix::ToBroadcastTime(2026, 1, 1, 2, 0, 0));
  Bytes packet(188, 0xFF);
  packet[0] = 0x47;
  packet[1] = 0x40;
  packet[2] = 0x14;
  packet[3] = 0x10;
  packet[4] = 0;
  std::copy(tdt1.begin(), tdt1.end(), packet.begin() + 5);
  std::copy(tdt2.begin(), tdt2.end(), packet.begin() + 5 + static_cast<long>(tdt1.size()));
  std::vector<Bytes> got;
  CTsSectionAssembler assembler([&](uint16_t pid, const uint8_t* p, size_t n) {
    EXPECT_EQ(pid, 0x14);
    got.emplace_back(p, p + n);
  });
  assembler.FeedPacket(packet.data());
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], tdt1);
  EXPECT_EQ(got[1], tdt2);
}

}  // namespace
