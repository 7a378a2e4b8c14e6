// A minute of a simulated capture recorded through the proxy into the MPEG
// export module (its DVD preset): sound at a true 48048 Hz, pictures that
// begin 80 ms after it. ffprobe reads the file back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProxyFixtures.h"
#include "capture/exportcaptureproxy/ExportCaptureProxy.h"
#include "export/vidx/ModulePool.h"
#include "formats/support/FfmpegTool.h"
#include "platform/com/ComPtr.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

namespace {

using namespace ecpfix;

// The packets of one stream as ffprobe lists them: their count and the end
// of the last one, in seconds.
struct ProbedStream {
  size_t packets = 0;
  double start = 0, end = 0;
};

ProbedStream Probe(const std::string& file, const std::string& stream) {
  ProbedStream out;
  const std::vector<std::string> lines = readerfix::FfprobeStream(file, stream, "packet=pts_time,duration_time");
  // Two values a packet, one a line.
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    const double pts = std::atof(lines[i].c_str());
    const double duration = std::atof(lines[i + 1].c_str());
    if (out.packets == 0 || pts < out.start) out.start = pts;
    out.end = std::max(out.end, pts + duration);
    ++out.packets;
  }
  return out;
}

TEST(ProxyRecording, AMinuteOfADriftingCaptureBecomesAnMpegFileInStep) {
  IJXVideoExport* module = CreateJxMcMpegExporter();
  ASSERT_NE(module, nullptr);
  {
    JxComPtr<IJXStatus> status;
    ASSERT_EQ(module->QueryInterface(IID_IJXStatus, status.ReceiveVoid()), S_OK);
    ASSERT_EQ(status->SetStatusData(nullptr, 0, 0, 0x100000), S_OK);  // the defaults, then the DVD preset
    ASSERT_EQ(status->SetStatusData(nullptr, 0, 0, 46), S_OK);
  }
  SteppedCounter clock;
  IJXVideoExport* proxy = CreateExportCaptureProxy(&clock);
  JxComPtr<IJXCaptureVideoExportProxy> control;
  ASSERT_EQ(proxy->QueryInterface(IID_IJXCaptureVideoExportProxy, control.ReceiveVoid()), S_OK);
  ASSERT_EQ(control->SetExporter(module, 0), S_OK);
  module->Release();

  const std::string file = (jxtest::ScratchDir("recording") / "minute.mpg").string();
  const BITMAPINFOHEADER header = PictureHeader(720, 576);
  const WAVEFORMATEX format = StereoFormat(48000);
  ASSERT_EQ(proxy->InitWriter(file.c_str(), &header, 0, &format, kExportCaptureStartOffsetMode), S_OK);
  // Just over a minute of pictures, so that the frame rule has a minute of
  // frames to measure the drift on (1.5 frames of sound more a minute).
  FeedPlan plan;
  plan.width = 720;
  plan.height = 576;
  plan.videoStart = 0.08;
  plan.soundRate = 48048;
  plan.seconds = 60.13;
  plan.bufferSamples = 1600;
  SimulatedFeed feed(plan, clock);
  feed.Run(proxy, [&] {
    jxtest::PollUntil([&] {
      ExportCaptureStatistics s;
      GetExportCaptureStatistics(proxy, &s);
      return s.videoQueued < 40 && s.audioQueued < 80;
    });
  });
  ASSERT_EQ(proxy->EndWriting(), S_OK);
  ExportCaptureStatistics s;
  ASSERT_TRUE(GetExportCaptureStatistics(proxy, &s));
  double rate = 0;
  EXPECT_EQ(control->GetSampleRate(&rate), S_OK);
  control.Release();
  EXPECT_EQ(proxy->Release(), 0u);

  EXPECT_NEAR(rate, 48048, 2);
  // 1501 pictures came; the drift asked for one copy at the minute, and the
  // two frames of sound before the first picture have none.
  EXPECT_EQ(feed.FramesDelivered(), 1501);
  EXPECT_EQ(s.videoDoubled, 1);
  EXPECT_EQ(s.videoDroppedForSync, 0);
  EXPECT_EQ(s.videoOut, 1502);
  EXPECT_EQ(s.audioOut, feed.SamplesDelivered() - 2 * 1920);

  using readerfix::FfprobeStream;
  EXPECT_EQ(FfprobeStream(file, "v:0", "stream=codec_name,width,height,avg_frame_rate"),
            (std::vector<std::string>{"mpeg2video", "720", "576", "25/1"}));
  EXPECT_EQ(FfprobeStream(file, "a:0", "stream=codec_name,sample_rate,channels"),
            (std::vector<std::string>{"mp2", "48000", "2"}));
  const ProbedStream video = Probe(file, "v:0");
  const ProbedStream sound = Probe(file, "a:0");
  EXPECT_EQ(video.packets, 1502u);
  const double origin = std::min(video.start, sound.start);
  const double soundSeconds = sound.end - sound.start;
  // The sound the module was given, to the end of its last mp2 frame.
  EXPECT_NEAR(soundSeconds, static_cast<double>(s.audioOut) / 48000.0, 1152.0 / 48000.0);
  EXPECT_NEAR(soundSeconds, 60.1, 0.05);
  // The sound given to the module ends within a frame of the pictures; in
  // the file its last mp2 frame is filled up to 1152 samples.
  EXPECT_NEAR(static_cast<double>(s.audioOut) / 48000.0, s.videoOut / 25.0, 1 / 25.0);
  EXPECT_NEAR(sound.end - origin, video.end - origin, 1 / 25.0 + 1152.0 / 48000.0)
      << "sound ends at " << sound.end << " s, pictures at " << video.end << " s";
}

}  // namespace
