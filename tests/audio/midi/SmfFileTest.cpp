// Standard MIDI files read and written through real files: files built by
// hand byte by byte are read, files written are checked byte by byte at
// their offsets (header at 0, first track chunk at 14), and damaged files are
// refused or end their track instead of being read past their end.
#include "audio/midi/SmfFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/ByteWriter.h"
#include "support/TestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Puts the bytes into a file in the scratch directory and returns its path. The stream is closed
// by its destructor on return, so the data is on disk before the caller opens the path, and
// opening truncates, so a reused name keeps no tail of a longer file.
std::string WriteFile(const std::string& name, const Bytes& bytes) {
  const std::filesystem::path path = jxtest::ScratchDir("smf") / name;
  // Binary mode matters on Windows, where text mode would turn each 0x0A into two bytes and shift
  // every offset after it.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

// The empty braces build the end-of-stream iterator. A file that cannot be opened gives an empty
// vector, which then fails the caller's comparison.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Appends the low bytes of value with the most significant first: 480 in two bytes becomes 0x01,
// 0xE0. Higher bits are dropped.
void Be(Bytes& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// "MThd" with format, track count and division, then one "MTrk" chunk per
// track with the given data.
Bytes Smf(int format, int division, const std::vector<Bytes>& tracks) {
  // The tests patch the result by offset: the format's low byte is at 9, the track count at 10,
  // the division at 12, the first track's length at 18 and its data at 22.
  Bytes out = {'M', 'T', 'h', 'd'};
  Be(out, 6, 4);
  Be(out, static_cast<uint32_t>(format), 2);
  Be(out, static_cast<uint32_t>(tracks.size()), 2);
  Be(out, static_cast<uint32_t>(division), 2);
  for (const Bytes& data : tracks) {
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    // The stated length is taken from the data, so it matches here; cases that need a wrong one
    // change it afterwards. No end-of-track event is added either, so track data has to bring its
    // own.
    Be(out, static_cast<uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

// Drains a track through a buffer of three, so longer tracks need several calls and the reader has
// to keep its position and running status between them. Zero and negative results both end the
// loop.
std::vector<SmfEvent> ReadAll(SmfFile* smf, int track) {
  std::vector<SmfEvent> events;
  SmfEvent buffer[3];
  int n;
  while ((n = SmfReadEvents(smf, track, buffer, 3)) > 0) events.insert(events.end(), buffer, buffer + n);
  return events;
}

// Turns events into text so that a failed comparison is readable: the delta in decimal, then
// status and two data bytes in hex, as in "16:90 3E 41;". The fifth value of an event is not
// shown, so comparisons through this text do not cover it.
std::string Show(const std::vector<SmfEvent>& events) {
  std::string text;
  char item[40];
  for (const SmfEvent& e : events) {
    std::snprintf(item, sizeof item, "%u:%02X %02X %02X;", e.se_Delta, e.se_Status, e.se_Data1, e.se_Data2);
    text += item;
  }
  return text;
}

TEST(SmfVarLen, NumbersEncodeAndDecodeAsTheFileFormatLaysThemOut) {
  struct Case {
    uint32_t value;
    Bytes bytes;
  };
  // The values sit on both sides of the points where a number needs another byte, since each byte
  // carries seven bits. 0x2000 is 64 * 128 + 0, so it becomes 0x40 with the continuation bit set
  // (0xC0), then 0x00.
  const Case cases[] = {
      {0, {0x00}},
      {0x40, {0x40}},
      {0x7F, {0x7F}},
      {0x80, {0x81, 0x00}},
      {0x2000, {0xC0, 0x00}},
      {0x3FFF, {0xFF, 0x7F}},
      {0x4000, {0x81, 0x80, 0x00}},
      {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
      {0x200000, {0x81, 0x80, 0x80, 0x00}},
      {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    uint8_t out[4];
    const size_t n = SmfEncodeVarLen(c.value, out);
    EXPECT_EQ(Bytes(out, out + n), c.bytes);
    // A starting value that no case expects shows that the decoder really stores its result, even
    // for 0.
    uint32_t back = 0xDEAD;
    EXPECT_EQ(SmfDecodeVarLen(c.bytes.data(), c.bytes.size(), &back), c.bytes.size());
    EXPECT_EQ(back, c.value);
  }
  // Too large to write: the largest number that fits.
  uint8_t out[4];
  // Four groups of seven bits hold 28 bits, so 0x0FFFFFFF is the limit and a larger value is
  // clamped instead of running over the four-byte buffer.
  EXPECT_EQ(SmfEncodeVarLen(0xFFFFFFFF, out), 4u);
  EXPECT_EQ(Bytes(out, out + 4), (Bytes{0xFF, 0xFF, 0xFF, 0x7F}));
  // Five bytes, or a number cut off, are refused.
  uint32_t value = 0;
  // Decoded in full this would be 0x10000000, one more than the largest number allowed. A result
  // of 0 can only mean refusal, because a valid number uses at least one byte.
  const Bytes five = {0x81, 0x80, 0x80, 0x80, 0x00};
  EXPECT_EQ(SmfDecodeVarLen(five.data(), five.size(), &value), 0u);
  const Bytes cut = {0x81, 0x80};
  EXPECT_EQ(SmfDecodeVarLen(cut.data(), cut.size(), &value), 0u);
}

TEST(SmfRead, RunningStatusMetaEventsAndSysexComeOutAsEvents) {
  struct Case {
    const char* what;
    Bytes track;
    const char* events;
  };
  // Skipped meta events hand their delta on: 5 before the tempo and 7 before the note give 12. A
  // sysex comes out as one event per byte with status F0 and the byte as first data, and only the
  // first carries the delta. Its stated length 4 counts the closing F7 but not the opening F0. In
  // the damaged cases the events before the damage are still delivered and a half-read event is
  // not; 0x8F 0x7F, for example, states 15 * 128 + 127 = 2047 bytes where one follows.
  const Case cases[] = {
      {"running status: two note-ons with one status byte",
       {0x00, 0x90, 0x3C, 0x40, 0x10, 0x3E, 0x41, 0x00, 0xFF, 0x2F, 0x00},
       "0:90 3C 40;16:90 3E 41;"},
      {"running status across a program change and back",
       {0x00, 0xC1, 0x05, 0x01, 0x06, 0x02, 0x91, 0x30, 0x7F, 0x00, 0x30, 0x00, 0x00, 0xFF, 0x2F, 0x00},
       "0:C1 05 00;1:C1 06 00;2:91 30 7F;0:91 30 00;"},
      {"a tempo event between two notes: its delta goes into the second",
       {0x00, 0x90, 0x3C, 0x40, 0x05, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x07, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00},
       "0:90 3C 40;12:80 3C 00;"},
      {"a text event is skipped the same way",
       {0x03, 0xFF, 0x01, 0x02, 'h', 'i', 0x04, 0xB0, 0x07, 0x64, 0x00, 0xFF, 0x2F, 0x00},
       "7:B0 07 64;"},
      {"a sysex of three bytes: F0, three pieces, F7",
       {0x02, 0xF0, 0x04, 0x7E, 0x09, 0x01, 0xF7, 0x00, 0x90, 0x40, 0x40, 0x00, 0xFF, 0x2F, 0x00},
       "2:F0 F0 00;0:F0 7E 00;0:F0 09 00;0:F0 01 00;0:F0 F7 00;0:90 40 40;"},
      {"an escaped block outside a message",
       {0x01, 0xF7, 0x02, 0xF3, 0x01, 0x00, 0xFF, 0x2F, 0x00}, "1:F0 F3 00;0:F0 01 00;"},
      {"the end of the data without an end-of-track event",
       {0x00, 0x90, 0x3C, 0x40, 0x10, 0x3E}, "0:90 3C 40;"},
      {"a variable-length delta of five bytes ends the track",
       {0x00, 0x90, 0x3C, 0x40, 0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3E, 0x40}, "0:90 3C 40;"},
      {"a sysex longer than the track ends the track",
       {0x00, 0x90, 0x3C, 0x40, 0x00, 0xF0, 0x7F, 0x01, 0x02}, "0:90 3C 40;"},
      {"a meta event longer than the track ends the track",
       {0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x01, 0x8F, 0x7F, 'x'}, "0:90 3C 40;"},
      {"a data byte before any status ends the track", {0x00, 0x3C, 0x40, 0x00, 0x90, 0x3C, 0x40}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteFile("read.mid", Smf(0, 96, {c.track}));
    SmfFile* smf = nullptr;
    int format = -1;
    // Opening for reading returns the number of tracks. The assertion leaves the test on failure,
    // because the calls below need an open file.
    ASSERT_EQ(SmfOpen(&smf, path.c_str(), &format, 'r'), 1);
    EXPECT_EQ(format, 0);
    EXPECT_EQ(SmfGetDivision(smf), 96);
    EXPECT_EQ(Show(ReadAll(smf, 0)), c.events);
    SmfClose(&smf);
    EXPECT_EQ(smf, nullptr);
  }
}

TEST(SmfRead, HeadersAreFoundInRiffWrappersAndDamagedFilesAreRefused) {
  const Bytes track = {0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
  const Bytes plain = Smf(1, 480, {track, track});
  // A RIFF file of form RMID with the standard file in its "data" chunk.
  jxtest::ByteWriter riff;
  // The RIFF size counts what follows it: 4 for the form type, 8 for the "data" chunk header, and
  // the 46 bytes of the wrapped file, 58 in all.
  riff.Id("RIFF").U32(static_cast<uint32_t>(4 + 8 + plain.size())).Id("RMID").Id("data");
  riff.U32(static_cast<uint32_t>(plain.size())).Raw(plain);
  Bytes format2 = plain;
  format2[9] = 2;
  Bytes smpte = plain;
  // As a signed byte 0xE7 is -25. 25 frames of 40 ticks make 1000 ticks a second, and a quarter at
  // 120 BPM lasts half a second, hence the expected division of 500.
  smpte[12] = 0xE7;  // -25 frames per second
  smpte[13] = 40;    // ticks per frame
  Bytes shortTrack = plain;
  // The last track still states 8 bytes, but only 5 are left.
  shortTrack.resize(plain.size() - 3);  // the last track's stated length runs past the end
  Bytes hugeTrack = Smf(0, 96, {track});
  // This is the top byte of the first track's big-endian length, which becomes 0x7F000008.
  hugeTrack[18] = 0x7F;  // a track length near 2 GB
  Bytes shortHeader = Smf(0, 96, {track});
  // The cut falls just before the division, while the header still states its length as 6.
  shortHeader.resize(12);
  Bytes noHeader = plain;
  noHeader[1] = 'X';
  struct Case {
    const char* what;
    Bytes file;
    int tracks;
    int format;
    int division;
  };
  // A track count of -1 marks a file that must be refused; its format and division are not looked
  // at.
  const Case cases[] = {
      {"a plain format 1 file", plain, 2, 1, 480},
      {"an RMID file", riff.bytes(), 2, 1, 480},
      {"a format 2 file reads as format 1", format2, 2, 1, 480},
      {"a frame division: 40 ticks a frame at 25 frames is 500 a quarter at 120 BPM", smpte, 2, 1, 500},
      {"a track chunk that runs past the end", shortTrack, -1, 0, 0},
      {"a track length beyond the file", hugeTrack, -1, 0, 0},
      {"a header shorter than stated", shortHeader, -1, 0, 0},
      {"no header", noHeader, -1, 0, 0},
      {"an empty file", {}, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteFile("head.mid", c.file);
    SmfFile* smf = nullptr;
    int format = -1;
    ASSERT_EQ(SmfOpen(&smf, path.c_str(), &format, 'r'), c.tracks);
    if (c.tracks < 0) {
      // A refused file must leave the handle null, so there is nothing to close before the next
      // case.
      EXPECT_EQ(smf, nullptr);
      continue;
    }
    EXPECT_EQ(format, c.format);
    EXPECT_EQ(SmfGetDivision(smf), c.division);
    // Reading the second track shows that its chunk was found behind the first one.
    EXPECT_EQ(Show(ReadAll(smf, 1)), "0:90 3C 40;");
    SmfClose(&smf);
  }
  SmfFile* smf = nullptr;
  // The file is sound, so only the unknown mode can be the reason for the refusal.
  EXPECT_EQ(SmfOpen(&smf, WriteFile("x.mid", plain).c_str(), nullptr, 'a'), -1);
  EXPECT_EQ(SmfOpen(&smf, (jxtest::ScratchDir("smf") / "missing.mid").string().c_str(), nullptr, 'r'), -1);
}

TEST(SmfFindMeta, MetaEventsAreFoundByTypeUnderRunningStatusWithoutMovingTheReader) {
  // Format 0: notes under running status with note number 0 and velocity 0
  // bytes between tempo changes, as a conductor track shares its track with
  // the notes.
  const Bytes track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,   // tick 0: 500000
                       0x00, 0x90, 0x00, 0x40,                     // note 0 on
                       0x60, 0x00, 0x00,                           // running status: note 0 off
                       0x00, 0xFF, 0x03, 0x04, 'L', 'e', 'a', 'd', // track name
                       0x20, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,   // tick 128: 1000000
                       0x10, 0x00, 0x7F,                           // running status again
                       0x81, 0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90,  // tick 272: 250000
                       0x00, 0xFF, 0x2F, 0x00};
  const std::string path = WriteFile("meta.mid", Smf(0, 96, {track}));
  SmfFile* smf = nullptr;
  ASSERT_EQ(SmfOpen(&smf, path.c_str(), nullptr, 'r'), 1);
  SmfEvent first;
  // The first read passes the tempo at tick 0 and stops after the note-on. The searches below must
  // not move this point: the reads at the end go on with the note-off 96 ticks later, then the
  // next note after 32 + 16 = 48 ticks, with status 0x90 still in force across the meta events.
  ASSERT_EQ(SmfReadEvents(smf, 0, &first, 1), 1);  // the reader stands after the first note
  const uint8_t* data = nullptr;
  int length = 0;
  const long ticks[] = {0, 128, 272};
  const uint32_t tempos[] = {500000, 1000000, 250000};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Each call goes on behind the last match and returns its absolute tick. The deltas add up as
    // 96 + 32 = 128, then 16 and 128 more (0x81 0x00) to 272.
    ASSERT_EQ(SmfFindMeta(smf, 0, kSmfMetaTempo, &data, &length), ticks[i]);
    ASSERT_EQ(length, 3);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(data[0] << 16 | data[1] << 8 | data[2]), tempos[i]);
  }
  // With no tempo left the result is -1 and the data pointer is cleared. The name search after it
  // still finds tick 96, although the tempo search has already run past that point.
  EXPECT_EQ(SmfFindMeta(smf, 0, kSmfMetaTempo, &data, &length), -1);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(SmfFindMeta(smf, 0, kSmfMetaTrackName, &data, &length), 96);
  // In the file the name is followed by 0x20, not by a zero, so the terminator has to come from
  // SmfFindMeta.
  EXPECT_STREQ(reinterpret_cast<const char*>(data), "Lead");
  EXPECT_EQ(SmfFindMeta(smf, 0, kSmfMetaTimeSignature, &data, &length), -1);
  // Reading goes on where it stopped: the note-offs, with the tempo deltas.
  EXPECT_EQ(Show(ReadAll(smf, 0)), "96:90 00 00;48:90 00 7F;");
  // A rewind starts every search again.
  SmfRewind(smf);
  EXPECT_EQ(SmfFindMeta(smf, 0, kSmfMetaTempo, &data, &length), 0);
  SmfClose(&smf);
}

TEST(SmfFindMeta, LongDataIsCutToTheBuffer) {
  // 0x88 0x00 is 8 * 128 = 1024.
  Bytes track = {0x00, 0xFF, 0x01, 0x88, 0x00};  // a text of 1024 bytes
  track.insert(track.end(), 1024, 'a');
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  SmfFile* smf = nullptr;
  ASSERT_EQ(SmfOpen(&smf, WriteFile("long.mid", Smf(0, 96, {track})).c_str(), nullptr, 'r'), 1);
  const uint8_t* data = nullptr;
  int length = 0;
  EXPECT_EQ(SmfFindMeta(smf, 0, 0x01, &data, &length), 0);
  // The length is the one stated in the file, while the string behind the pointer holds 1023
  // characters and a terminating zero.
  EXPECT_EQ(length, 1024);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data)), std::string(1023, 'a'));
  SmfClose(&smf);
}

TEST(SmfWrite, TracksEventsAndMetaEventsAreLaidOutAtTheirOffsets) {
  const std::string path = (jxtest::ScratchDir("smf") / "write.mid").string();
  SmfFile* smf = nullptr;
  int format = 0;
  ASSERT_EQ(SmfOpen(&smf, path.c_str(), &format, 'w'), 0);
  EXPECT_EQ(SmfSetDivision(smf, 384), 384);
  // While writing, the division just set is not reported back; the getter gives 0.
  EXPECT_EQ(SmfGetDivision(smf), 0);
  const uint8_t tempo[3] = {0x07, 0xA1, 0x20};
  EXPECT_EQ(SmfWriteMeta(smf, 0, kSmfMetaTempo, tempo, 0), 0);
  // Status 0 with three data bytes stands for a tempo change and is written as a meta event. The
  // sysex arrives byte by byte, yet its length stands in front of the data, so it can be filled in
  // only once F7 has come.
  const SmfEvent events[] = {
      {0, 0x90, 0x3C, 0x40, 0},   {128, 0x90, 0x3E, 0x40, 0},  // one status byte for both
      {0, 0x00, 0x07, 0xA1, 0x20},                               // a tempo change forgets it
      {1, 0x90, 0x3C, 0x00, 0},   {0, 0xC0, 0x05, 0, 0},
      {2, 0xF0, 0xF0, 0, 0},      {0, 0xF0, 0x7E, 0, 0},       {0, 0xF0, 0x09, 0, 0},
      {0, 0xF0, 0x01, 0, 0},      {0, 0xF0, 0xF7, 0, 0},
  };
  EXPECT_EQ(SmfWriteEvents(smf, 0, events, 10), 10);
  EXPECT_EQ(SmfClose(&smf), 0);
  // The 40 bytes are 7 for the tempo, 8 for two notes, 7 for the second tempo, 7 for note and
  // program change, 7 for the sysex and 4 for the end of track, which the writer adds itself.
  const Bytes expected = {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0x80,  // format 0, one track, 384
      'M', 'T', 'r', 'k', 0, 0, 0, 40,                         // 40 bytes of track data
      0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,                // tempo
      0x00, 0x90, 0x3C, 0x40, 0x81, 0x00, 0x3E, 0x40,          // running status, delta 128
      0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,                // tempo event from status 0
      0x01, 0x90, 0x3C, 0x00, 0x00, 0xC0, 0x05,                // the status again after it
      0x02, 0xF0, 0x04, 0x7E, 0x09, 0x01, 0xF7,                // sysex: length 4
      0x00, 0xFF, 0x2F, 0x00};                                 // end of track
  EXPECT_EQ(ReadFile(path), expected);
}

TEST(SmfWrite, ASecondTrackMakesTheFileFormatOneAndItReadsBackEqual) {
  const std::string path = (jxtest::ScratchDir("smf") / "two.mid").string();
  SmfFile* smf = nullptr;
  int format = 0;
  ASSERT_EQ(SmfOpen(&smf, path.c_str(), &format, 'w'), 0);
  SmfSetDivision(smf, 96);
  std::vector<SmfEvent> one, two;
  for (uint32_t i = 0; i < 3000; ++i) {  // more than one read buffer of data
    // The status changes with every event here, so each one is written in full at 4 bytes, 12000
    // in all. The second track repeats 0xB2 throughout and so runs on running status, with deltas
    // from 0 to 400 that take one or two bytes.
    one.push_back({i % 7, static_cast<uint8_t>(0x90 | (i % 3)), static_cast<uint8_t>(i % 128), 64, 0});
    two.push_back({i % 5 * 100, 0xB2, static_cast<uint8_t>(i % 120), static_cast<uint8_t>(i % 100), 0});
  }
  SmfWriteEvents(smf, 0, one.data(), static_cast<int>(one.size()));
  SmfWriteMeta(smf, 1, kSmfMetaTrackName, "Bass", 0);
  SmfWriteEvents(smf, 1, two.data(), static_cast<int>(two.size()));
  SmfClose(&smf);
  const Bytes bytes = ReadFile(path);
  // Guards the fixed offsets below against a file that is too short.
  ASSERT_GE(bytes.size(), 14u);
  EXPECT_EQ(bytes[9], 1);   // format 1
  EXPECT_EQ(bytes[11], 2);  // two tracks
  int readFormat = -1;
  ASSERT_EQ(SmfOpen(&smf, path.c_str(), &readFormat, 'r'), 2);
  EXPECT_EQ(readFormat, 1);
  EXPECT_EQ(Show(ReadAll(smf, 0)), Show(one));
  EXPECT_EQ(Show(ReadAll(smf, 1)), Show(two));
  const uint8_t* data = nullptr;
  int length = 0;
  // The whole track has been read by now, but the search still finds the name at tick 0, as it
  // does not depend on the reading position.
  EXPECT_EQ(SmfFindMeta(smf, 1, kSmfMetaTrackName, &data, &length), 0);
  EXPECT_EQ(length, 4);
  // Read again from the start after a rewind.
  SmfRewind(smf);
  EXPECT_EQ(Show(ReadAll(smf, 1)), Show(two));
  SmfClose(&smf);
}

}  // namespace
