// A simulated card and its sound device recorded into files under a preset:
// MPEG-2 through the export module on a stepped clock, read back by ffprobe
// and libavformat; JXV through its writer on the wall clock, read back by
// the JXV reader, with the card's measured sound rate stored and used by the
// next recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "../capturebase/SimulatedCaptureFixture.h"
#include "ControllerFixture.h"
#include "capture/capturebase/RecordItem.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/exportcaptureproxy/ExportCaptureProxy.h"
#include "capture/filters/CaptureWriter.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/Requesters.h"
#include "formats/jxv/JXVFileReader.h"
#include "formats/support/FfmpegTool.h"
#include "platform/com/ComPtr.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "support/Deadline.h"

namespace {

constexpr int kCardWidth = 720;
constexpr int kCardHeight = 576;

using capturefix::SteppedClock;

class RecordController : public CDirectShowController {
 public:
  RecordController() : CDirectShowController("record", nullptr, nullptr) {}
  LONGLONG FramesWritten() {
    LONGLONG frames = 0;
    if (m_pCaptureWriterControl) m_pCaptureWriterControl->GetWrittenCounts(&frames, nullptr);
    return frames;
  }
  LONGLONG SamplesWritten() {
    LONGLONG samples = 0;
    if (m_pCaptureWriterControl) m_pCaptureWriterControl->GetWrittenCounts(nullptr, &samples);
    return samples;
  }
  int32_t InsertedAtStart() const { return m_nOffsetFrames; }
};

// Video and sound packets of a file as libavformat reads them.
struct Packets {
  int video = 0, audio = 0;
  bool monotonic = true;
};

Packets ReadPackets(const std::string& path) {
  Packets result;
  AVFormatContext* context = nullptr;
  if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0) return result;
  avformat_find_stream_info(context, nullptr);
  std::vector<int64_t> last(context->nb_streams, AV_NOPTS_VALUE);
  AVPacket* packet = av_packet_alloc();
  while (av_read_frame(context, packet) >= 0) {
    const AVStream* stream = context->streams[packet->stream_index];
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) ++result.video;
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) ++result.audio;
    int64_t& before = last[packet->stream_index];
    if (packet->dts != AV_NOPTS_VALUE) {
      if (before != AV_NOPTS_VALUE && packet->dts <= before) result.monotonic = false;
      before = packet->dts;
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  avformat_close_input(&context);
  return result;
}

// Where the packets of one stream begin and end, in seconds, as ffprobe
// lists them (packets without a time left out).
struct Span {
  double start = 0, end = 0;
};

Span PacketSpan(const std::string& file, const std::string& stream) {
  Span span;
  bool any = false;
  const std::vector<std::string> lines = readerfix::FfprobeStream(file, stream, "packet=pts_time,duration_time");
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    if (lines[i] == "N/A") continue;
    const double pts = std::atof(lines[i].c_str());
    const double end = pts + std::atof(lines[i + 1].c_str());
    span.start = any ? std::min(span.start, pts) : pts;
    span.end = any ? std::max(span.end, end) : end;
    any = true;
  }
  return span;
}

class RecordToFile : public capturefix::SimulatedCaptureTest {
 protected:
  void SetUp() override {
    SimulatedCaptureTest::SetUp();
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kSection, nullptr, nullptr);
    const std::string card = readerfix::FfmpegFixture(
        "card720.yuv", {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25", "-frames:v", "10", "-f", "rawvideo",
                        "-pix_fmt", "yuyv422"});
    Provide(card, "card.yuv");
    Provide(capturefix::SineSound(), "sine.raw");
    Describe("card", "[Device]\nCategory=video\nFriendlyName=Simulated Card\nBus=pci\nMedia=video/yuy2\n"
                     "Width=720\nHeight=576\nFrameRate=25\nLoop=1\nSource=card.yuv\n"
                     "Formats=720x576@25/yuy2\nStandards=0x11\nStandard=0x10\n");
    Describe("sound", "[Device]\nCategory=audio\nFriendlyName=Card [1]\nBus=pci\nMedia=audio/pcm\nFrameRate=25\n"
                      "Loop=1\nSource=sine.raw\nActualRate=48048\n");
  }
  void TearDown() override {
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kSection, nullptr, nullptr);
    SimulatedCaptureTest::TearDown();
  }
  RecordController* Open(int32_t presetId) {
    auto* controller = new RecordController();
    capturefix::BindFirstVideoDevice(controller);
    const std::vector<JxCaptureDevice> sounds = JxListCaptureDevices(CLSID_AudioInputDeviceCategory);
    EXPECT_EQ(sounds.size(), 1u);
    JxComPtr<IMoniker> sound;
    sound.Attach(JxCreateDeviceMoniker(sounds.at(0)));
    EXPECT_EQ(controller->SetAudioDevice(sound.Get()), S_OK);
    controller->BuildPresetTable(TRUE);
    int32_t index = -1;
    EXPECT_EQ(controller->FindPresetById(presetId, &index), S_OK);
    controller->SelectPreset(index);
    return controller;
  }
  // Builds the record graph for "take" with sound and runs it.
  RecordItem* Record(RecordController* controller, const char* take) {
    auto* item = new RecordItem();
    item->AddRef();
    std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s/%s.avi", folder_.c_str(), take);
    item->rib_CaptureFlags = kCaptureFlagRecordSound;
    EXPECT_EQ(controller->BuildRecordGraph(item), S_OK);
    EXPECT_EQ(controller->Run(), S_OK);
    return item;
  }
  void Finish(RecordController* controller, RecordItem* item, bool stopped = false) {
    if (!stopped) controller->Stop();
    controller->CalculateCorrectAudioSampleRateAndVideoFrameRate();
    controller->StoreJxvStatistics();
    controller->EndRecordOutput();
    controller->TearDownRecordGraph();
    controller->Shutdown();
    EXPECT_EQ(controller->Release(), 0u);
    item->Release();
  }
  static constexpr const char* kSection = "Card _1_ | 48000";
};

TEST_F(RecordToFile, TenSecondsOfTheCardBecomeAnMpegFileOfTheDvdPreset) {
  RecordController* controller = Open(46);
  SteppedClock clock;
  JxComPtr<IMediaFilter> timing;
  ASSERT_EQ(controller->Graph()->QueryInterface(IID_IMediaFilter, timing.ReceiveVoid()), S_OK);
  ASSERT_EQ(timing->SetSyncSource(&clock), S_OK);
  RecordItem* item = Record(controller, "dvd");
  EXPECT_TRUE(controller->IsRecording());
  // The module is fed through the export capture proxy, which queues the
  // pictures and the sound and keeps them in step.
  ExportCaptureStatistics queued;
  EXPECT_TRUE(GetExportCaptureStatistics(controller->RecordExporter(), &queued));
  // Ten seconds of the clock: frames 0 to 249 and the sound buffers due
  // before it, 1920 samples each at the card's true 48048 Hz.
  capturefix::AdvanceInFrameSteps(clock, 100000000 - 1, controller->RecordExporter());
  const bool delivered = jxtest::PollUntil([&] {
    return controller->FramesWritten() == 250 && controller->SamplesWritten() >= 251 * 1920;
  });
  EXPECT_TRUE(delivered) << controller->FramesWritten() << " frames, " << controller->SamplesWritten() << " samples";
  LONGLONG bytes = 0, dropped = -1;
  EXPECT_EQ(controller->GetRecordCounters(&bytes, &dropped), S_OK);
  EXPECT_EQ(dropped, 0);
  const std::string file = controller->GetVideoFileName();
  EXPECT_EQ(file, folder_ + "/dvd.mpg");
  Finish(controller, item);
  timing->SetSyncSource(nullptr);

  using readerfix::FfprobeStream;
  EXPECT_EQ(FfprobeStream(file, "v:0", "stream=codec_name,width,height,avg_frame_rate"),
            (std::vector<std::string>{"mpeg2video", "720", "576", "25/1"}));
  EXPECT_EQ(FfprobeStream(file, "a:0", "stream=codec_name,sample_rate,channels"),
            (std::vector<std::string>{"mp2", "48000", "2"}));
  const Packets packets = ReadPackets(file);
  EXPECT_EQ(packets.video, 250);
  EXPECT_GT(packets.audio, 0);
  EXPECT_TRUE(packets.monotonic);
  const std::vector<std::string> duration = FfprobeStream(file, "v:0", "stream=duration");
  ASSERT_EQ(duration.size(), 1u);
  EXPECT_NEAR(std::atof(duration[0].c_str()), 10.0, 0.04);
  // The sound ends within a frame of the pictures (its last mp2 frame
  // filled up to 1152 samples).
  const std::vector<std::string> sound = FfprobeStream(file, "a:0", "stream=duration");
  ASSERT_EQ(sound.size(), 1u);
  EXPECT_NEAR(std::atof(sound[0].c_str()), std::atof(duration[0].c_str()), 1 / 25.0 + 1152.0 / 48000.0);
}

// The pictures a Video4Linux card's node never delivered (the buffer numbers
// it skipped) count as dropped frames of the recording, beside those the
// encoder's queue had no room for.
TEST_F(RecordToFile, TheFramesAVideo4LinuxCardSkippedCountAsDroppedInTheRecording) {
  Describe("card", "[Device]\nCategory=video\nFriendlyName=Simulated Card\nBus=pci\nV4l2=1\nSource=card.yuv\n"
                   "Formats=720x576@25/YUYV\nStandards=0x10\nSkipFrames=5,6,7\n");
  RecordController* controller = Open(46);
  RecordItem* item = Record(controller, "skipped");
  EXPECT_TRUE(jxtest::WaitFor("12 frames written", [&] { return controller->FramesWritten() >= 12; }));
  LONGLONG bytes = 0, dropped = -1;
  EXPECT_EQ(controller->GetRecordCounters(&bytes, &dropped), S_OK);
  controller->Stop();
  LONGLONG afterStop = -1;
  EXPECT_EQ(controller->GetDroppedFrameCount(&afterStop), S_OK);
  ExportCaptureStatistics queued;
  ASSERT_TRUE(GetExportCaptureStatistics(controller->RecordExporter(), &queued));
  EXPECT_EQ(afterStop, 3 + queued.videoSkipped);
  EXPECT_GE(dropped, 3);
  EXPECT_LE(dropped, afterStop);
  Finish(controller, item);
}

TEST_F(RecordToFile, AMinuteOfTheCardWhosePicturesBeginLateIsInStepToItsEnd) {
  // The card's first picture comes two frames after the first sound; the
  // sound runs at 48048 Hz.
  Describe("card", "[Device]\nCategory=video\nFriendlyName=Simulated Card\nBus=pci\nMedia=video/yuy2\n"
                   "Width=720\nHeight=576\nFrameRate=25\nLoop=1\nSource=card.yuv\n"
                   "Formats=720x576@25/yuy2\nStandards=0x11\nStandard=0x10\nStartLate=0.08\n");
  RecordController* controller = Open(46);
  SteppedClock clock;
  JxComPtr<IMediaFilter> timing;
  ASSERT_EQ(controller->Graph()->QueryInterface(IID_IMediaFilter, timing.ReceiveVoid()), S_OK);
  ASSERT_EQ(timing->SetSyncSource(&clock), S_OK);
  RecordItem* item = Record(controller, "minute");
  IJXVideoExport* proxy = controller->RecordExporter();
  proxy->AddRef();
  capturefix::AdvanceInFrameSteps(clock, 600000000 - 1, proxy, 400000, 800000);
  // A minute: pictures at 0.08 s and every 40 ms after it, 1502 pieces of
  // sound of 1920 samples.
  EXPECT_TRUE(jxtest::PollUntil([&] {
    return controller->FramesWritten() == 1498 && controller->SamplesWritten() == 1502 * 1920;
  })) << controller->FramesWritten() << " frames, " << controller->SamplesWritten() << " samples";
  const std::string file = controller->GetVideoFileName();
  Finish(controller, item);
  timing->SetSyncSource(nullptr);
  ExportCaptureStatistics s;
  ASSERT_TRUE(GetExportCaptureStatistics(proxy, &s));
  proxy->Release();
  // The pictures are placed two frames late: the two frames of sound before
  // the first picture have none and are left out.
  EXPECT_EQ(s.videoIn, 1500);
  EXPECT_EQ(s.videoOut, 1498);
  EXPECT_EQ(s.videoDoubled, 0);
  EXPECT_EQ(s.videoDroppedForSync, 0);
  EXPECT_EQ(s.videoSkipped, 0);
  EXPECT_EQ(s.audioOut, 1500 * 1920);

  const Packets packets = ReadPackets(file);
  EXPECT_EQ(packets.video, 1498);
  EXPECT_TRUE(packets.monotonic);
  const Span video = PacketSpan(file, "v:0");
  const Span sound = PacketSpan(file, "a:0");
  EXPECT_NEAR(video.end - video.start, 1498 / 25.0, 0.001);
  // A minute of sound, in mp2 frames of 1152 samples.
  EXPECT_NEAR(sound.end - sound.start, 60.0, 1152.0 / 48000.0);
  EXPECT_NEAR(sound.start, video.start, 1 / 25.0);
  // The sound ran 1.5 frames ahead in the minute, which the frame rule
  // corrects only once it has measured a minute of pictures: until then the
  // sound ends that much after the pictures, with the last piece that had
  // no picture.
  EXPECT_GE(sound.end, video.end);
  EXPECT_LE(sound.end - video.end, 2 / 25.0);
}

TEST_F(RecordToFile, AJxvRecordingMeasuresTheCardsSoundRateAndTheNextOneUsesIt) {
  ScriptedRequesters requesters;
  double measured = 0;
  for (int take = 0; take < 2; ++take) {
    SCOPED_TRACE(take);
    RecordController* controller = Open(42);
    RecordItem* item = Record(controller, take == 0 ? "first" : "second");
    // Two seconds on the wall clock; the timers of the capture dialog ask
    // for the counters meanwhile.
    LONGLONG bytes = 0;
    const bool recorded = jxtest::PollUntil([&] {
      controller->GetRecordCounters(&bytes, nullptr);
      return controller->FramesWritten() >= 50 && controller->CheckJxvProgress() == S_OK;
    });
    EXPECT_TRUE(recorded);
    EXPECT_GT(bytes, 0);
    EXPECT_EQ(controller->HasRecordedData(), 1);
    EXPECT_GT(controller->GetRecordedFrameTableSize(), 0);
    int32_t percent = -1, count = -1;
    EXPECT_EQ(controller->GetJxvDiskUse(&percent, &count), S_OK);
    EXPECT_GT(count, 0);
    // Stopped before the counts are read: no frame comes in between them
    // and the file's end.
    controller->Stop();
    const std::string file = controller->GetVideoFileName();
    const LONGLONG written = controller->FramesWritten();
    const LONGLONG left = controller->GetSyncDroppedFrames();
    const LONGLONG repeated = controller->GetSyncInsertedFrames();
    const int32_t inserted = controller->InsertedAtStart();
    Finish(controller, item, true);

    CJXVFileReader reader;
    ASSERT_EQ(reader.Open(file.c_str()), S_OK);
    const JxvSettingsRecord& settings = reader.GetFileInfo().GetSettings();
    EXPECT_EQ(settings.js_Width, kCardWidth);
    EXPECT_EQ(settings.js_Height, kCardHeight);
    EXPECT_GT(reader.GetAudioSampleCount(), 0);
    // Every frame handed over is in the file, once, or repeated, or left out
    // to keep time; the frames inserted at the start come first.
    EXPECT_GE(written, 50);
    EXPECT_EQ(reader.GetVideoFrameCount(), written - left + repeated + std::max(inserted, 0)) << file;
    if (take == 0) {
      EXPECT_EQ(settings.js_AudioSampleRate, 48000u);
      EXPECT_EQ(requesters.Shown().size(), 1u);  // the first recording with this card
      measured = std::atof(static_cast<LPCTSTR>(ReadProgramIniString(kSection, "CorrectSampleRate", "0")));
      EXPECT_NEAR(measured, 48048, 15);
      EXPECT_GT(ReadProgramIniInt(kSection, "RecLength", 0), 1500);
    } else {
      // The next recording's file carries the measured rate.
      EXPECT_EQ(settings.js_AudioSampleRate, static_cast<DWORD>(std::lround(measured)));
    }
  }
}

}  // namespace
