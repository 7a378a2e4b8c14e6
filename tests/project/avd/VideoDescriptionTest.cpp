#include <gtest/gtest.h>

#include <cstring>

#include "project/avd/VideoDescription.h"
#include "project/riff/RiffFile.h"
#include "support/TestSupport.h"

using namespace jxtest;

namespace {

std::string AvdTestPath(const char* name) { return (ScratchDir() / name).string(); }

VideoDescription AvdTestDescription() {
  VideoDescription d;
  d.HasStreamSettings = true;
  d.StreamSettings.assign(kStreamSettingsRecordSize, 0);
  d.StreamSettings[4] = 0xC0;  // record size 1472
  d.StreamSettings[5] = 0x05;
  std::strcpy(reinterpret_cast<char*>(d.StreamSettings.data()) + 848, "clip.avi");
  d.PrivateData = {1, 2, 3, 4, 5};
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
  d.FrameAnalysis.StartOffsetMs = -40;
  d.FrameAnalysis.Events = {{1, 10}, {2, 5}};
  d.FrameAnalysis.BlackSegments = {{5, 9, 1}, {20, 30, 0}};
  d.HasProgrammeInfo = true;
  d.ProgrammeInfo.Texts[0] = "Title";
  d.ProgrammeInfo.Texts[10] = "Channel";
  for (size_t i = 0; i < kEpgTimeSize; ++i) d.ProgrammeInfo.Time[i] = static_cast<uint8_t>(i + 1);
  return d;
}

void PutAvdLE32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutAvdId(std::vector<uint8_t>& b, const char (&id)[5]) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(id[i]));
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
  ASSERT_TRUE(ReadRecordingProgrammeInfo(&epg, path.c_str()));
  EXPECT_EQ(epg.Texts[10], "Channel");

  // A description without parts writes an empty form and reads back empty.
  ASSERT_TRUE(WriteVideoDescriptionFile(path.c_str(), VideoDescription()));
  ASSERT_TRUE(ReadVideoDescriptionFile(path.c_str(), &back));
  EXPECT_FALSE(back.HasStreamSettings);
  EXPECT_TRUE(back.Markers.empty());
  EXPECT_FALSE(back.HasFrameAnalysis);
  EXPECT_FALSE(ReadRecordingProgrammeInfo(&epg, path.c_str()));
}

TEST(VideoDescriptionTest, ShortChunksReadZeroAndSegmentsSorted) {
  // Hand-made: "faio" of 4 bytes, "fafc" of 4, black segments out of order,
  // a "vdpr" whose stored private size exceeds what the chunk holds.
  std::vector<uint8_t> b;
  PutAvdId(b, "RIFF");
  PutAvdLE32(b, 0);
  PutAvdId(b, "ZYLO");
  PutAvdId(b, "vdpr");
  PutAvdLE32(b, kStreamSettingsRecordSize + 2);
  std::vector<uint8_t> record(kStreamSettingsRecordSize, 0);
  record[kStreamSettingsPrivateSizeOffset] = 100;  // claims 100, holds 2
  record[1464] = 0xAB;                              // an address word from memory
  b.insert(b.end(), record.begin(), record.end());
  b.push_back(9);
  b.push_back(8);
  size_t listAt = b.size();
  PutAvdId(b, "LIST");
  PutAvdLE32(b, 0);
  PutAvdId(b, "fran");
  PutAvdId(b, "faio");
  PutAvdLE32(b, 4);
  PutAvdLE32(b, 0x3F000000u);  // 0.5f
  PutAvdId(b, "fafc");
  PutAvdLE32(b, 4);
  PutAvdLE32(b, 3);
  for (uint32_t start : {50u, 10u, 50u}) {
    PutAvdId(b, "fabf");
    PutAvdLE32(b, 12);
    PutAvdLE32(b, start);
    PutAvdLE32(b, start + 1);
    PutAvdLE32(b, start == 50u ? static_cast<uint32_t>(b.size()) : 0u);  // tells the two 50s apart
  }
  uint32_t listSize = static_cast<uint32_t>(b.size() - listAt - 8);
  std::memcpy(b.data() + listAt + 4, &listSize, 4);
  uint32_t formSize = static_cast<uint32_t>(b.size() - 8);
  std::memcpy(b.data() + 4, &formSize, 4);
  std::string path = AvdTestPath("short.AVD");
  WriteFileBytes(path, b);

  VideoDescription d;
  ASSERT_TRUE(ReadVideoDescriptionFile(path.c_str(), &d));
  EXPECT_EQ(d.PrivateData, (std::vector<uint8_t>{9, 8}));
  EXPECT_EQ(d.StreamSettings[kStreamSettingsPrivateSizeOffset], 2);
  EXPECT_EQ(d.StreamSettings[1464], 0);
  EXPECT_EQ(d.FrameAnalysis.Threshold, 0.5f);
  EXPECT_EQ(d.FrameAnalysis.Mode, 0);
  ASSERT_EQ(d.FrameAnalysis.Events.size(), 1u);
  EXPECT_EQ(d.FrameAnalysis.Events[0].Type, 3);
  EXPECT_EQ(d.FrameAnalysis.Events[0].Frame, 0);
  ASSERT_EQ(d.FrameAnalysis.BlackSegments.size(), 3u);
  EXPECT_EQ(d.FrameAnalysis.BlackSegments[0].Start, 10);
  EXPECT_EQ(d.FrameAnalysis.BlackSegments[1].Start, 50);
  EXPECT_LT(d.FrameAnalysis.BlackSegments[1].Flags, d.FrameAnalysis.BlackSegments[2].Flags);
}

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
  EXPECT_EQ(d.Markers.size(), 3u);
  EXPECT_FALSE(WriteVideoDescriptionFile("", d));
}
