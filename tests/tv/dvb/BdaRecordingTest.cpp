// End to end on the simulated receiver: a channel search, a TV service
// watched and recorded into ".MPG" and a radio service into ".MPA", both
// held against ffmpeg's own remux of the same programme from the same
// transport stream: the same streams, as many pictures and sound frames, the
// same duration within a picture, time stamps without a gap.

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "capture/capturebase/RecordItem.h"
#include "core/settings/ProgramProfile.h"
#include "formats/support/FfmpegTool.h"
#include "support/Deadline.h"
#include "support/ToolLines.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/BdaFixture.h"

namespace {

constexpr double kSeconds = 20;

struct Probe {
  std::vector<std::string> codecs;
  long frames[2] = {0, 0};  // video, sound
  double duration = 0;
  double largestVideoGap = 0;  // seconds between neighbouring picture stamps
};

Probe ProbeFile(const std::string& path, const std::string& scratch) {
  Probe p;
  p.codecs = jxtest::ToolLines({"/usr/bin/ffprobe", "-v", "error", "-show_entries", "stream=codec_name", "-of",
                                "default=noprint_wrappers=1:nokey=1", path},
                               scratch);
  for (int kind = 0; kind < 2; ++kind) {
    const auto lines = jxtest::ToolLines({"/usr/bin/ffprobe", "-v", "error", "-count_frames", "-select_streams",
                                          kind == 0 ? "v:0" : "a:0", "-show_entries", "stream=nb_read_frames", "-of",
                                          "default=noprint_wrappers=1:nokey=1", path},
                                         scratch);
    if (!lines.empty()) p.frames[kind] = std::atol(lines[0].c_str());
  }
  const auto duration = jxtest::ToolLines({"/usr/bin/ffprobe", "-v", "error", "-show_entries", "format=duration",
                                           "-of", "default=noprint_wrappers=1:nokey=1", path},
                                          scratch);
  if (!duration.empty()) p.duration = std::atof(duration[0].c_str());
  const auto stamps = jxtest::ToolLines({"/usr/bin/ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                         "frame=pts_time", "-of", "csv=p=0", path},
                                        scratch);
  std::vector<double> times;
  for (const std::string& s : stamps)
    if (!s.empty() && s != "N/A") times.push_back(std::atof(s.c_str()));
  std::sort(times.begin(), times.end());
  for (size_t i = 1; i < times.size(); ++i) p.largestVideoGap = std::max(p.largestVideoGap, times[i] - times[i - 1]);
  return p;
}

class BdaRecordingTest : public dvbfix::BdaTest {
 protected:
  // A terrestrial receiver on the one transponder that plays `ts`, its
  // three services found by a channel search.
  void ScanReceiver(const std::string& ts, TsFileTuner** made) {
    TsFileTuner* tuner = Receiver("3", {{3, 177500, ts}}, "Recorder", 8, false);
    ASSERT_NE(tuner, nullptr);
    CBDACaptureCtrl& c = *controller_;
    c.m_eNetType = 3;
    c.SetSettleTime(10);
    AttachChannelMap("Recorder", {177500});
    ASSERT_EQ(c.BuildPreviewGraph(GRAPH_EPG_ONLY), S_OK);
    c.StartScan();
    ASSERT_EQ(c.StartChannelSearch(false), S_OK);
    CBDACaptureCtrl::TuningState state;
    int32_t found = 0;
    state.newPrograms = &found;
    ASSERT_EQ(c.GetTuningState(&state, 1), S_OK);
    c.StopScan();
    ASSERT_EQ(found, 3);
    *made = tuner;
  }
};

TEST_F(BdaRecordingTest, ScannedServicesAreRecordedLikeFfmpegsRemux) {
  const std::string ts = dvbfix::MuxFile(1, kSeconds);
  ASSERT_FALSE(ts.empty());
  TsFileTuner* tuner = nullptr;
  ScanReceiver(ts, &tuner);
  ASSERT_NE(tuner, nullptr);
  CBDACaptureCtrl& c = *controller_;

  struct Case {
    int order;  // in the channel order: 0 "One", 2 "Radio Three"
    int service;
    const char* extension;
  } cases[] = {{0, 101, ".MPG"}, {2, 103, ".MPA"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.service);
    // Watch it, then record it.
    c.SwitchChannel(k.order, false);
    EXPECT_TRUE(c.IsRunning());
    EXPECT_EQ(c.m_nGraphState, 1);
    auto* item = new RecordItem();
    item->AddRef();
    const std::string base = parent_ + "/take" + std::to_string(k.service) + ".mpg";
    std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s", base.c_str());
    ASSERT_EQ(c.BuildRecordGraph(item), S_OK);
    EXPECT_EQ(c.IsCapturing(), 1);
    EXPECT_EQ(c.HasRecordedData(), 0);  // nothing written yet
    ASSERT_EQ(c.Run(), S_OK);
    EXPECT_TRUE(jxtest::WaitFor("the transponder played out", [tuner] { return tuner->PlayedOut(); }));
    const std::string recorded = c.RecordFileName();
    // The writer's count is logged; these programmes stay below a megabyte,
    // too little to count as recorded data.
    EXPECT_EQ(c.HasRecordedData(), 0);
    unsigned high = 1, low = 0;
    ASSERT_EQ(std::sscanf(c.LogLines().back().c_str(), "nWrittenBytes = %X:%X", &high, &low), 2);
    EXPECT_EQ(high, 0u);
    EXPECT_GT(low, 0u);
    EXPECT_LE(low, std::filesystem::file_size(recorded));
    EXPECT_LT(std::filesystem::file_size(recorded), 1024000u);
    c.StopRecordGraph();
    EXPECT_EQ(c.IsCapturing(), 0);
    EXPECT_EQ(c.HasRecordedData(), 0);
    item->Release();
    ASSERT_TRUE(recorded.ends_with(k.extension)) << recorded;

    const std::string reference = parent_ + "/ref" + std::to_string(k.service) + ".mpg";
    ASSERT_TRUE(readerfix::RunFfmpeg(
        {"-i", ts, "-map", "0:p:" + std::to_string(k.service), "-c", "copy", "-f", "vob", reference}));
    const Probe want = ProbeFile(reference, parent_ + "/probe.txt");
    const Probe got = ProbeFile(recorded, parent_ + "/probe.txt");
    EXPECT_EQ(got.codecs, want.codecs);
    EXPECT_EQ(got.frames[0], want.frames[0]);
    EXPECT_EQ(got.frames[1], want.frames[1]);
    EXPECT_NEAR(got.duration, want.duration, 0.04);
    if (k.service == 101) {
      EXPECT_GT(want.frames[0], 450);
      // No gap beyond the ones ffmpeg's remux of the same programme has.
      EXPECT_LE(got.largestVideoGap, want.largestVideoGap + 0.041);
    }
  }
}

// A recording split into parts has recorded data as soon as all its parts
// together hold more than 1,024,000 bytes, also while the part being
// written is still small.
TEST_F(BdaRecordingTest, EveryPartOfASplitRecordingCounts) {
  const std::string ts = dvbfix::MuxFile(1, 30);
  ASSERT_FALSE(ts.empty());
  TsFileTuner* tuner = nullptr;
  ScanReceiver(ts, &tuner);
  ASSERT_NE(tuner, nullptr);
  CBDACaptureCtrl& c = *controller_;
  // Files of about a megabyte each: the writer keeps ten megabytes in reserve.
  WriteProgramIniInt("Video", "MaxFileSizeInMegaByte", 11);
  c.SwitchChannel(0, false);
  auto* item = new RecordItem();
  item->AddRef();
  const std::string base = parent_ + "/split.mpg";
  std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s", base.c_str());
  ASSERT_EQ(c.BuildRecordGraph(item), S_OK);
  ASSERT_EQ(c.Run(), S_OK);
  EXPECT_TRUE(jxtest::WaitFor("the transponder played out", [tuner] { return tuner->PlayedOut(); }));
  const std::string first = c.RecordFileName();
  std::vector<std::string> parts;
  for (const auto& e : std::filesystem::directory_iterator(parent_))
    if (e.path().string().rfind(parent_ + "/split", 0) == 0) parts.push_back(e.path().string());
  std::sort(parts.begin(), parts.end());
  ASSERT_EQ(parts.size(), 2u) << "30 s of the programme are more than a megabyte";
  uintmax_t total = 0, smallest = UINTMAX_MAX;
  for (const std::string& p : parts) {
    total += std::filesystem::file_size(p);
    smallest = std::min(smallest, std::filesystem::file_size(p));
  }
  EXPECT_LT(smallest, 1024000u) << "the part being written";
  EXPECT_GT(total, 1024000u);
  EXPECT_EQ(c.HasRecordedData(), 1);
  unsigned high = 1, low = 0;
  ASSERT_EQ(std::sscanf(c.LogLines().back().c_str(), "nWrittenBytes = %X:%X", &high, &low), 2);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(low, total);
  c.StopRecordGraph();
  EXPECT_EQ(c.HasRecordedData(), 0);
  item->Release();
  WriteProgramIniInt("Video", "MaxFileSizeInMegaByte", 0);
}

}  // namespace
