/*
 * Tests reading and writing of the description file on plain VideoDescription values, with no
 * project involved. AvdTestDescription gives the content in memory and AvdTestBytes builds the
 * same content independently as file bytes, so reader and writer are checked against a fixed
 * layout as well as against each other. The remaining tests feed in short chunks, files of another
 * kind and a missing file.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "project/avd/VideoDescription.h"
#include "project/riff/RiffFile.h"
#include "support/ByteWriter.h"
#include "support/TestSupport.h"

using namespace jxtest;

namespace {

std::string AvdTestPath(const char* name) { return (ScratchDir() / name).string(); }

// The values here and in AvdTestBytes must be changed together, since one test compares the
// written file with those bytes exactly. The private size inside the record is left at 0 on
// purpose: the writer has to fill in 5 from PrivateData.
VideoDescription AvdTestDescription() {
  VideoDescription d;
  d.HasStreamSettings = true;
  d.StreamSettings.assign(kStreamSettingsRecordSize, 0);
  d.StreamSettings[4] = 0xC0;  // record size 1472
  d.StreamSettings[5] = 0x05;
  std::strcpy(reinterpret_cast<char*>(d.StreamSettings.data()) + 848, "clip.avi");
  d.PrivateData = {1, 2, 3, 4, 5};
  // Type is not set, so this marker relies on the default being MARKER_SCENE.
  VideoDescriptionMarker scene;
  scene.StartSample = 48000;
  std::strcpy(scene.Name, "Scene 1");
  scene.HasSceneCut = true;
  for (uint32_t i = 0; i < 12; ++i) scene.SceneCut[i] = 0x01020300u + i;
  VideoDescriptionMarker comm;
  comm.StartSample = 96000;
  comm.Type = MARKER_COMM_START;
  comm.Flags = 0x200;
  comm.Group = 7;
  VideoDescriptionMarker general;  // not kept
  general.Type = MARKER_GENERAL;
  d.Markers = {scene, comm, general};
  d.HasFrameAnalysis = true;
  d.FrameAnalysis.Threshold = 0.75f;
  d.FrameAnalysis.Mode = 2;
  d.FrameAnalysis.HasBlackBars = 1;
  // A negative offset shows that the field keeps its sign through the file.
  d.FrameAnalysis.StartOffsetMs = -40;
  d.FrameAnalysis.Events = {{1, 10}, {2, 5}};
  d.FrameAnalysis.BlackSegments = {{5, 9, 1}, {20, 30, 0}};
  d.HasProgrammeInfo = true;
  d.ProgrammeInfo.Texts[0] = "Title";
  d.ProgrammeInfo.Texts[10] = "Channel";
  for (size_t i = 0; i < kEpgTimeSize; ++i) d.ProgrammeInfo.Time[i] = static_cast<uint8_t>(i + 1);
  return d;
}

// The description of AvdTestDescription() byte by byte, from the offsets
// docs/file-formats.md gives for ".AVD" files.
std::vector<uint8_t> AvdTestBytes() {
  ByteWriter w;
  size_t form = w.BeginList("RIFF", "ZYLO");
  size_t vdpr = w.BeginChunk("vdpr");
  ByteWriter record(1472);
  record.U16At(4, 1472);
  record.TextAt(848, "clip.avi");
  record.U64At(1456, 5);  // private size; the address word at 1464 stays 0
  // The private bytes follow the record directly in the same chunk, giving a payload of 1472 + 5 =
  // 1477 bytes.
  w.Raw(record.bytes()).Raw(std::vector<uint8_t>{1, 2, 3, 4, 5});
  w.End(vdpr);

  size_t crss = w.BeginList("LIST", "crss");
  size_t scene = w.BeginChunk("crsr");
  // Start, type, flags and group take 16 bytes, the name 30 and the scene cut flag 2; the 48 bytes
  // of cut values bring the chunk to 96.
  w.I32(48000).I32(4).U32(0).I32(0).Field("Scene 1", 30).U16(1);
  for (uint32_t i = 0; i < 12; ++i) w.U32(0x01020300u + i);
  w.End(scene);
  size_t comm = w.BeginChunk("crsr");
  // With the flag at 0 the cut area is still written, as 48 zero bytes, so both marker chunks have
  // the same length. The general marker gets no chunk.
  w.I32(96000).I32(9).U32(0x200).I32(7).Field("", 30).U16(0).Zeros(48);
  w.End(comm);
  w.End(crss);

  size_t fran = w.BeginList("LIST", "fran");
  w.Chunk("faio", ByteWriter().F32(0.75f).I32(2).I32(1).I32(-40).bytes());
  // Events and black segments get one chunk per entry, in the order of their vectors.
  w.Chunk("fafc", ByteWriter().I32(1).I32(10).bytes());
  w.Chunk("fafc", ByteWriter().I32(2).I32(5).bytes());
  w.Chunk("fabf", ByteWriter().I32(5).I32(9).U32(1).bytes());
  w.Chunk("fabf", ByteWriter().I32(20).I32(30).U32(0).bytes());
  w.End(fran);

  size_t epgi = w.BeginList("LIST", "epgi");
  // The ids stand in the order of the Texts index: "EITI" is Texts[0] and "EICH" is Texts[10].
  // Texts that are empty still get their chunk.
  const char* ids[] = {"EITI", "EIST", "EICO", "EITH", "EICG", "EICY", "EIAC", "EIRE", "EIMO", "EISG", "EICH"};
  for (const char* id : ids) {
    const char* text = std::strcmp(id, "EITI") == 0 ? "Title" : std::strcmp(id, "EICH") == 0 ? "Channel" : "";
    w.Chunk(id, ByteWriter().Text(text).bytes());
  }
  ByteWriter time;
  for (uint8_t i = 0; i < 24; ++i) time.U8(static_cast<uint8_t>(i + 1));
  w.Chunk("eidt", time.bytes());
  w.End(epgi);
  w.End(form);
  return w.bytes();
}

}  // namespace

TEST(VideoDescriptionTest, SaveThenLoadIsExact) {
  std::string path = AvdTestPath("clip_avi.AVD");
  VideoDescription d = AvdTestDescription();
  ASSERT_TRUE(WriteVideoDescriptionFile(path.c_str(), d));
  VideoDescription back;
  ASSERT_TRUE(ReadVideoDescriptionFile(path.c_str(), &back));

  ASSERT_TRUE(back.HasStreamSettings);
  ASSERT_EQ(back.StreamSettings.size(), kStreamSettingsRecordSize);
  EXPECT_STREQ(reinterpret_cast<const char*>(back.StreamSettings.data()) + 848, "clip.avi");
  EXPECT_EQ(back.StreamSettings[kStreamSettingsPrivateSizeOffset], 5);
  EXPECT_EQ(back.PrivateData, d.PrivateData);

  // Three markers went in; the general one is left out by the writer.
  ASSERT_EQ(back.Markers.size(), 2u);
  EXPECT_EQ(back.Markers[0].StartSample, 48000);
  EXPECT_EQ(back.Markers[0].Type, MARKER_SCENE);
  EXPECT_STREQ(back.Markers[0].Name, "Scene 1");
  EXPECT_TRUE(back.Markers[0].HasSceneCut);
  EXPECT_EQ(0, std::memcmp(back.Markers[0].SceneCut, d.Markers[0].SceneCut, kSceneCutInfoSize));
  EXPECT_EQ(back.Markers[1].Type, MARKER_COMM_START);
  EXPECT_EQ(back.Markers[1].Flags, 0x200u);
  EXPECT_EQ(back.Markers[1].Group, 7);
  EXPECT_FALSE(back.Markers[1].HasSceneCut);

  ASSERT_TRUE(back.HasFrameAnalysis);
  const FrameAnalysisInfo& f = back.FrameAnalysis;
  // Exact comparison is fine because 0.75 has an exact binary form.
  EXPECT_EQ(f.Threshold, 0.75f);
  EXPECT_EQ(f.Mode, 2);
  EXPECT_EQ(f.HasBlackBars, 1);
  EXPECT_EQ(f.StartOffsetMs, -40);
  ASSERT_EQ(f.Events.size(), 2u);
  EXPECT_EQ(f.Events[0].Type, 1);
  EXPECT_EQ(f.Events[1].Frame, 5);
  ASSERT_EQ(f.BlackSegments.size(), 2u);
  EXPECT_EQ(f.BlackSegments[1].End, 30);

  ASSERT_TRUE(back.HasProgrammeInfo);
  EXPECT_EQ(back.ProgrammeInfo.Texts[0], "Title");
  EXPECT_EQ(back.ProgrammeInfo.Texts[1], "");
  EXPECT_EQ(back.ProgrammeInfo.Texts[10], "Channel");
  EXPECT_EQ(0, std::memcmp(back.ProgrammeInfo.Time, d.ProgrammeInfo.Time, kEpgTimeSize));

  EpgProgrammeInfo epg;
  // Reads the programme info alone from the same file, without a VideoDescription.
  ASSERT_TRUE(ReadRecordingProgrammeInfo(&epg, path.c_str()));
  EXPECT_EQ(epg.Texts[10], "Channel");

  // A description without parts writes an empty form and reads back empty.
  ASSERT_TRUE(WriteVideoDescriptionFile(path.c_str(), VideoDescription()));
  // back still holds the parts of the first read, so the checks below also show that a successful
  // read clears what the new file does not contain.
  ASSERT_TRUE(ReadVideoDescriptionFile(path.c_str(), &back));
  EXPECT_FALSE(back.HasStreamSettings);
  EXPECT_TRUE(back.Markers.empty());
  EXPECT_FALSE(back.HasFrameAnalysis);
  // A readable file without programme info counts as failure for this call.
  EXPECT_FALSE(ReadRecordingProgrammeInfo(&epg, path.c_str()));
}

TEST(VideoDescriptionTest, DocumentedBytesReadAndAreWhatIsWritten) {
  std::string path = AvdTestPath("made.AVD");
  WriteFileBytes(path, AvdTestBytes());
  VideoDescription d;
  ASSERT_TRUE(ReadVideoDescriptionFile(path.c_str(), &d));
  ASSERT_TRUE(d.HasStreamSettings);
  EXPECT_STREQ(reinterpret_cast<const char*>(d.StreamSettings.data()) + 848, "clip.avi");
  EXPECT_EQ(d.PrivateData, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  ASSERT_EQ(d.Markers.size(), 2u);
  EXPECT_EQ(d.Markers[0].StartSample, 48000);
  EXPECT_EQ(d.Markers[0].Type, MARKER_SCENE);
  EXPECT_STREQ(d.Markers[0].Name, "Scene 1");
  ASSERT_TRUE(d.Markers[0].HasSceneCut);
  // The last of the twelve values: 0x01020300 + 11.
  EXPECT_EQ(d.Markers[0].SceneCut[11], 0x0102030Bu);
  EXPECT_EQ(d.Markers[1].Type, MARKER_COMM_START);
  EXPECT_EQ(d.Markers[1].Flags, 0x200u);
  EXPECT_EQ(d.Markers[1].Group, 7);
  EXPECT_EQ(d.FrameAnalysis.Threshold, 0.75f);
  EXPECT_EQ(d.FrameAnalysis.StartOffsetMs, -40);
  ASSERT_EQ(d.FrameAnalysis.Events.size(), 2u);
  EXPECT_EQ(d.FrameAnalysis.Events[1].Frame, 5);
  ASSERT_EQ(d.FrameAnalysis.BlackSegments.size(), 2u);
  EXPECT_EQ(d.FrameAnalysis.BlackSegments[0].Flags, 1u);
  EXPECT_EQ(d.ProgrammeInfo.Texts[0], "Title");
  EXPECT_EQ(d.ProgrammeInfo.Texts[10], "Channel");
  EXPECT_EQ(d.ProgrammeInfo.Time[23], 24);

  // The writer makes exactly these bytes, and keeps no address from memory
  // in the whole 8-byte word at 1464.
  VideoDescription made = AvdTestDescription();
  // Stands in for a live pointer in the record. The expected bytes have zeros there, so the writer
  // must blank all eight bytes.
  for (size_t i = 1464; i < 1472; ++i) made.StreamSettings[i] = 0xA5;
  std::string written = AvdTestPath("written.AVD");
  ASSERT_TRUE(WriteVideoDescriptionFile(written.c_str(), made));
  // Comparing the whole file also pins chunk order and sizes, and the absence of the general
  // marker.
  EXPECT_EQ(ReadFileBytes(written), AvdTestBytes());
}

// Fields that a short chunk does not reach must read as zero, and a stored size larger than the
// data must be cut to what is there.
TEST(VideoDescriptionTest, ShortChunksReadZeroAndSegmentsSorted) {
  // Hand-made: "faio" of 4 bytes, "fafc" of 4, black segments out of order,
  // a "vdpr" whose stored private size exceeds what the chunk holds.
  ByteWriter b;
  size_t form = b.BeginList("RIFF", "ZYLO");
  size_t vdpr = b.BeginChunk("vdpr");
  ByteWriter record(1472);
  record.U64At(1456, 100);  // claims 100, holds 2
  record.U8At(1464, 0xAB);  // an address word from memory
  b.Raw(record.bytes()).U8(9).U8(8);
  b.End(vdpr);
  size_t list = b.BeginList("LIST", "fran");
  b.Chunk("faio", ByteWriter().U32(0x3F000000u).bytes());  // 0.5f
  b.Chunk("fafc", ByteWriter().U32(3).bytes());
  // Two segments share the start 50, so the result depends on how the sort treats equal keys.
  for (uint32_t start : {50u, 10u, 50u}) {
    size_t fabf = b.BeginChunk("fabf");
    b.U32(start).U32(start + 1);
    // The buffer has grown by the time the second 50 is written, so the later one carries the
    // larger Flags value.
    b.U32(start == 50u ? static_cast<uint32_t>(b.size()) : 0u);  // tells the two 50s apart
    b.End(fabf);
  }
  b.End(list);
  b.End(form);
  std::string path = AvdTestPath("short.AVD");
  WriteFileBytes(path, b.bytes());

  VideoDescription d;
  ASSERT_TRUE(ReadVideoDescriptionFile(path.c_str(), &d));
  EXPECT_EQ(d.PrivateData, (std::vector<uint8_t>{9, 8}));
  // The size field in the loaded record is corrected from 100 to 2, keeping it in step with
  // PrivateData.
  EXPECT_EQ(d.StreamSettings[kStreamSettingsPrivateSizeOffset], 2);
  EXPECT_EQ(d.StreamSettings[1464], 0);
  EXPECT_EQ(d.FrameAnalysis.Threshold, 0.5f);
  EXPECT_EQ(d.FrameAnalysis.Mode, 0);
  ASSERT_EQ(d.FrameAnalysis.Events.size(), 1u);
  EXPECT_EQ(d.FrameAnalysis.Events[0].Type, 3);
  // The 4-byte "fafc" chunk holds only the type; the frame falls back to 0.
  EXPECT_EQ(d.FrameAnalysis.Events[0].Frame, 0);
  ASSERT_EQ(d.FrameAnalysis.BlackSegments.size(), 3u);
  EXPECT_EQ(d.FrameAnalysis.BlackSegments[0].Start, 10);
  EXPECT_EQ(d.FrameAnalysis.BlackSegments[1].Start, 50);
  // Segments with the same start keep their file order, so the sort has to be stable.
  EXPECT_LT(d.FrameAnalysis.BlackSegments[1].Flags, d.FrameAnalysis.BlackSegments[2].Flags);
}

// A failed read must not touch the output, whether the file is absent, has a different form type
// or ends after four bytes.
TEST(VideoDescriptionTest, MissingOrForeignFileLeavesOutputAlone) {
  VideoDescription d = AvdTestDescription();
  EXPECT_FALSE(ReadVideoDescriptionFile(AvdTestPath("none.AVD").c_str(), &d));
  std::string path = AvdTestPath("wave.AVD");
  CRiffWriter w;
  ASSERT_TRUE(w.Begin(path.c_str(), FORM_WAVE));
  ASSERT_TRUE(w.Commit());
  EXPECT_FALSE(ReadVideoDescriptionFile(path.c_str(), &d));
  WriteFileText(path, "RIFF");
  EXPECT_FALSE(ReadVideoDescriptionFile(path.c_str(), &d));
  // Three markers include the general one, which no written file would give back, so d is still
  // the value made at the top.
  EXPECT_EQ(d.Markers.size(), 3u);
  EXPECT_FALSE(WriteVideoDescriptionFile("", d));
}
