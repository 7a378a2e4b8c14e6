// The export capture proxy between a simulated capture and a module that
// records every call: its buffers and interfaces, the order and step of what
// the module receives, the tail written at the end, gaps in either stream,
// sound cut into frame pieces, and capture calls from two threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

#include "ProxyFixtures.h"
#include "capture/exportcaptureproxy/ExportCaptureProxy.h"
#include "support/Deadline.h"

namespace {

using namespace ecpfix;

constexpr double kFrame = 1 / 25.0;

struct Capture {
  explicit Capture(const VideoStreamInfo& info, ICaptureClock* clockToUse = nullptr)
      : module(info), proxy(CreateExportCaptureProxy(clockToUse ? clockToUse : &clock)) {
    proxy->QueryInterface(IID_IJXCaptureVideoExportProxy, reinterpret_cast<void**>(&control));
    EXPECT_EQ(control->SetExporter(&module, 0), S_OK);
  }
  ~Capture() {
    control->Release();
    EXPECT_EQ(proxy->Release(), 0u);
    EXPECT_EQ(module.References(), 1u);
  }
  HRESULT Start(DWORD options = kExportCaptureStartOffsetMode) {
    const BITMAPINFOHEADER header = PictureHeader(16, 8);
    const WAVEFORMATEX format = StereoFormat(48000);
    return proxy->InitWriter("capture.avi", &header, 0, &format, options);
  }
  ExportCaptureStatistics Stats() {
    ExportCaptureStatistics s;
    EXPECT_TRUE(GetExportCaptureStatistics(proxy, &s));
    return s;
  }
  // Holds the source back while the queues fill, as real time would: a
  // test feeds faster than any capture. The first picture after a second's
  // gap comes with its 25 copies at once, and those must find free buffers
  // among the 50 however far behind a busy machine keeps the worker: in real
  // time the worker has had that second to empty the queue.
  std::function<void()> Pace() {
    return [this] {
      jxtest::PollUntil([this] {
        const ExportCaptureStatistics s = Stats();
        return s.videoQueued < 20 && s.audioQueued < 60;
      });
    };
  }
  std::vector<ModuleWrite> Videos() const {
    std::vector<ModuleWrite> out;
    for (const ModuleWrite& w : module.writes)
      if (w.video) out.push_back(w);
    return out;
  }
  std::vector<ModuleWrite> Audios() const {
    std::vector<ModuleWrite> out;
    for (const ModuleWrite& w : module.writes)
      if (!w.video) out.push_back(w);
    return out;
  }
  SteppedCounter clock;
  RecordingExport module;
  IJXVideoExport* proxy;
  IJXCaptureVideoExportProxy* control = nullptr;
};

// Every pair the worker wrote: a frame and the piece of sound of its
// number, each picture (by its last copy) beside the sound of its time.
void ExpectPairsInStep(const Capture& c, const SimulatedFeed& feed, size_t pairsExpectedAtLeast,
                       double framesApart = 1.05) {
  const std::vector<ModuleWrite>& w = c.module.writes;
  size_t pairs = 0, lastSound = 0;
  for (size_t i = 0; i < w.size(); ++i)
    if (!w[i].video) lastSound = i;
  std::vector<const ModuleWrite*> lastOfTag;
  for (size_t i = 0; i + 1 < w.size(); ++i) {
    if (!w[i].video || w[i + 1].video) continue;
    const ModuleWrite& v = w[i];
    const ModuleWrite& a = w[i + 1];
    if (static_cast<LONGLONG>(a.position / 1920) != v.position) continue;  // the tail, written alone
    ++pairs;
    EXPECT_EQ(a.position, v.position * 1920);
    if (i + 1 != lastSound) {
      EXPECT_EQ(a.count, 1920) << "frame " << v.position;  // but the last piece
    }
    EXPECT_TRUE(a.contiguous);
    if (lastOfTag.size() <= static_cast<size_t>(v.tag)) lastOfTag.resize(v.tag + 1, nullptr);
    lastOfTag[v.tag] = &a;
  }
  EXPECT_GE(pairs, pairsExpectedAtLeast);
  for (size_t tag = 0; tag < lastOfTag.size(); ++tag) {
    if (!lastOfTag[tag]) continue;
    const double picture = feed.PictureTime(static_cast<int>(tag));
    const double sound = feed.SampleTime(lastOfTag[tag]->firstSample);
    EXPECT_NEAR(picture, sound, kFrame * framesApart) << "picture " << tag;
  }
}

TEST(ExportCaptureProxy, BuffersAndTheirCounts) {
  Capture c(CaptureInfo(16, 8, 48000));
  int video = -1, audio = -1;
  EXPECT_EQ(c.control->GetBufferCounts(&video, &audio, 0), S_OK);
  EXPECT_EQ(video, 50);
  EXPECT_EQ(audio, 100);
  EXPECT_EQ(c.control->SetBufferCounts(-5, 10, 0), S_OK);
  EXPECT_EQ(c.control->GetBufferCounts(&video, &audio, 0), S_OK);
  EXPECT_EQ(video, 0);
  EXPECT_EQ(audio, 10);
  EXPECT_EQ(c.control->SetBufferCounts(50, 100, 0), S_OK);
  LONGLONG fill = -1;
  EXPECT_EQ(c.control->GetAverageBufferFill(&fill), S_OK);
  EXPECT_EQ(fill, 0);
  EXPECT_EQ(c.control->GetAverageBufferFill(nullptr), E_INVALIDARG);
  ASSERT_EQ(c.Start(), S_OK);
  // While a capture runs neither the module nor the buffers change.
  EXPECT_EQ(c.control->SetBufferCounts(5, 5, 0), E_FAIL);
  EXPECT_EQ(c.control->SetExporter(nullptr, 0), E_FAIL);
  EXPECT_EQ(c.proxy->InitWriter("again.avi", nullptr, 0, nullptr, 0), E_FAIL);
  EXPECT_EQ(c.proxy->EndWriting(), S_OK);
  EXPECT_EQ(c.control->SetBufferCounts(5, 5, 0), S_OK);
}

TEST(ExportCaptureProxy, InterfacesFollowTheModule) {
  SteppedCounter clock;
  IJXVideoExport* proxy = CreateExportCaptureProxy(&clock);
  void* p = nullptr;
  EXPECT_EQ(proxy->QueryInterface(IID_IJXVideoExport, nullptr), E_POINTER);
  EXPECT_EQ(proxy->QueryInterface(IID_IJXVideoExport, &p), E_NOINTERFACE);  // no module bound
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  EXPECT_EQ(proxy->GetExportInfo(&info, 0), E_FAIL);
  struct Case {
    const GUID* iid;
    HRESULT expected;
  } cases[] = {
      {&IID_IUnknown, S_OK},
      {&IID_IJXVideoExport, S_OK},
      {&IID_IJXCaptureVideoExportProxy, S_OK},
      {&IID_IJXStatus, E_NOINTERFACE},  // the recording module has none
      {&IID_IJXExportSettings, E_NOINTERFACE},
      {&IID_IJXParameter, E_NOINTERFACE},
      {&IID_IJXStillFrameExport, E_NOINTERFACE},
  };
  RecordingExport module(CaptureInfo(16, 8, 48000));
  IJXCaptureVideoExportProxy* control = nullptr;
  ASSERT_EQ(proxy->QueryInterface(IID_IJXCaptureVideoExportProxy, reinterpret_cast<void**>(&control)), S_OK);
  EXPECT_EQ(control->SetExporter(&module, 0), S_OK);
  for (const Case& c : cases) {
    p = nullptr;
    EXPECT_EQ(proxy->QueryInterface(*c.iid, &p), c.expected);
    if (p) static_cast<IUnknown*>(p)->Release();
  }
  EXPECT_EQ(proxy->GetExportInfo(&info, 0), S_OK);
  EXPECT_EQ(info.vsi_AudioSampleRate, 48000u);
  double rate = 0;
  EXPECT_EQ(control->GetSampleRate(&rate), S_OK);
  EXPECT_EQ(control->GetSampleRate(nullptr), E_FAIL);
  LONGLONG skipped = 0;
  EXPECT_EQ(control->GetSkippedFrames(nullptr), E_INVALIDARG);
  EXPECT_EQ(control->GetSkippedFrames(&skipped), E_FAIL);  // nothing captured yet
  EXPECT_EQ(control->SetExporter(nullptr, 0), S_OK);
  EXPECT_EQ(module.References(), 1u);
  control->Release();
  EXPECT_EQ(proxy->Release(), 0u);
}

TEST(ExportCaptureProxy, AStartThatFailsLeavesTheCodeAndCanBeTriedAgain) {
  struct Case {
    const char* what;
    VideoStreamInfo info;
    HRESULT moduleResult;
    HRESULT expected;
  } cases[] = {
      {"no frame rate", CaptureInfo(16, 8, 48000, 0.0), S_OK, E_FAIL},
      {"frame not at the origin", [] { auto i = CaptureInfo(16, 8, 48000); i.vsi_Frame.left = 2; return i; }(), S_OK,
       E_FAIL},
      {"no height", CaptureInfo(16, 0, 48000), S_OK, E_FAIL},
      {"sound without channels", [] { auto i = CaptureInfo(16, 8, 48000); i.vsi_AudioChannels = 0; return i; }(), S_OK,
       E_FAIL},
      {"the module refuses", CaptureInfo(16, 8, 48000), VID_E_EXP_DISK_FULL, VID_E_EXP_DISK_FULL},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Capture c(k.info);
    c.module.initResult = k.moduleResult;
    EXPECT_EQ(c.Start(), k.expected);
    EXPECT_TRUE(c.module.ended);  // the module was closed again
    EXPECT_EQ(c.control->SetExporter(&c.module, 0), E_FAIL);
    // The write calls see neither stream now.
    const BITMAPINFOHEADER header = PictureHeader(16, 8);
    EXPECT_EQ(c.proxy->WriteVideoFrame(EXPORT_UNIT_FRAMES, 0, &header, nullptr, 0), S_OK);
    c.module.initResult = S_OK;
  }
  SteppedCounter clock;
  IJXVideoExport* bare = CreateExportCaptureProxy(&clock);
  EXPECT_EQ(bare->InitWriter("x.avi", nullptr, 0, nullptr, 0), E_FAIL);  // no module
  bare->Release();
}

// Ten seconds of a source whose sound runs at 48048 Hz and whose pictures
// begin 80 ms late: the module gets each frame beside the sound of its
// number, pieces of exactly one frame, the first picture two frames in.
TEST(ExportCaptureProxy, TheModuleGetsFramesAndSoundInPairsAndInStep) {
  Capture c(CaptureInfo(16, 8, 48000));
  ASSERT_EQ(c.Start(), S_OK);
  EXPECT_EQ(c.module.initOptions, kExportCaptureStartOffsetMode);
  FeedPlan plan;
  plan.videoStart = 0.08;
  SimulatedFeed feed(plan, c.clock);
  feed.Run(c.proxy, c.Pace());
  EXPECT_TRUE(feed.results.empty());
  ASSERT_EQ(c.proxy->EndWriting(), S_OK);
  EXPECT_TRUE(c.module.ended);
  EXPECT_FALSE(c.module.writtenAfterEnd);
  const std::vector<ModuleWrite> videos = c.Videos();
  ASSERT_FALSE(videos.empty());
  EXPECT_EQ(videos.front().tag, 0);
  EXPECT_EQ(videos.front().position, 2);
  for (size_t i = 1; i < videos.size(); ++i) EXPECT_EQ(videos[i].position, videos[i - 1].position + 1);
  ExpectPairsInStep(c, feed, 240);
  // Every picture and every sample reached the module, but the two frames
  // of sound before the first picture.
  EXPECT_EQ(static_cast<LONGLONG>(videos.size()), feed.FramesDelivered());
  LONGLONG samples = 0;
  for (const ModuleWrite& a : c.Audios()) samples += a.count;
  EXPECT_EQ(samples, feed.SamplesDelivered() - 2 * 1920);
  const ExportCaptureStatistics s = c.Stats();
  EXPECT_EQ(s.videoDroppedForSync, 0);
  EXPECT_EQ(s.videoDoubled, 0);
  EXPECT_EQ(s.audioOut, samples);
  double rate = 0;
  EXPECT_EQ(c.control->GetSampleRate(&rate), S_OK);
  EXPECT_NEAR(rate, 48048, 5);
}

// At the end the frames still queued and the last piece of sound are
// written before the module closes, whichever stream ends first.
TEST(ExportCaptureProxy, TheEndWritesWhatIsQueuedAndTheLastPieceOfSound) {
  struct Case {
    const char* what;
    double seconds, videoEnd;
  } cases[] = {
      {"sound goes on after the pictures", 4.013, 3.6},
      {"pictures go on after the sound", 3.517, 4.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Capture c(CaptureInfo(16, 8, 48000));
    ASSERT_EQ(c.Start(), S_OK);
    FeedPlan plan;
    plan.seconds = k.seconds;
    plan.videoEnd = k.videoEnd;
    plan.soundRate = 48000;
    SimulatedFeed feed(plan, c.clock);
    feed.Run(c.proxy, c.Pace());
    ASSERT_EQ(c.proxy->EndWriting(), S_OK);
    EXPECT_FALSE(c.module.writtenAfterEnd);
    const std::vector<ModuleWrite> videos = c.Videos();
    const std::vector<ModuleWrite> audios = c.Audios();
    EXPECT_EQ(static_cast<LONGLONG>(videos.size()), feed.FramesDelivered());
    ASSERT_FALSE(audios.empty());
    LONGLONG samples = 0;
    for (size_t i = 0; i < audios.size(); ++i) {
      samples += audios[i].count;
      if (i > 0) {
        EXPECT_EQ(audios[i].position, audios[i - 1].position + audios[i - 1].count);
      }
    }
    EXPECT_EQ(samples, feed.SamplesDelivered());
    // The last piece is the partly filled one, ending with the last sample.
    EXPECT_LT(audios.back().count, 1920);
    EXPECT_EQ(audios.back().position + audios.back().count, feed.SamplesDelivered());
    ExpectPairsInStep(c, feed, 80);
  }
}

// Gaps: sound missing for half a second (its positions jump), pictures
// missing for a second (their numbers go on). Afterwards the pairs are in
// step again; the frames of the sound gap are dropped, the picture gap is
// filled with copies.
TEST(ExportCaptureProxy, GapsInEitherStreamKeepThePairsInStep) {
  struct Case {
    const char* what;
    bool soundGap;
  } cases[] = {{"sound gap", true}, {"picture gap", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Capture c(CaptureInfo(16, 8, 48000));
    ASSERT_EQ(c.Start(), S_OK);
    FeedPlan plan;
    plan.videoStart = 0.08;
    if (k.soundGap) plan.soundGaps = {{3.0, 3.5}};
    else plan.pictureGaps = {{3.0, 4.0}};
    SimulatedFeed feed(plan, c.clock);
    feed.Run(c.proxy, c.Pace());
    ASSERT_EQ(c.proxy->EndWriting(), S_OK);
    // The copies that fill a picture gap are counted in whole frames against
    // the sound that has arrived: up to a frame and a buffer apart.
    ExpectPairsInStep(c, feed, 200, k.soundGap ? 1.05 : 1.75);
    const ExportCaptureStatistics s = c.Stats();
    EXPECT_EQ(s.videoDroppedForSync, 0);
    const std::vector<ModuleWrite> videos = c.Videos();
    if (k.soundGap) {
      EXPECT_EQ(s.videoDoubled, 0);
      // About 12 frames had no sound.
      EXPECT_NEAR(static_cast<double>(feed.FramesDelivered() - static_cast<LONGLONG>(videos.size())), 12.5, 1.5);
      for (const ModuleWrite& a : c.Audios()) EXPECT_TRUE(a.contiguous);
    } else {
      EXPECT_NEAR(static_cast<double>(s.videoDoubled), 25, 1);
      for (size_t i = 1; i < videos.size(); ++i) EXPECT_EQ(videos[i].position, videos[i - 1].position + 1);
    }
  }
}

// Sound cut into frame pieces: what waits as the pending piece, what is
// dropped to reach the next frame start, and what a gap discards.
TEST(ExportCaptureProxy, SoundIsCutIntoPiecesOfOneFrame) {
  struct Buffer {
    LONGLONG position;
    int count;
  };
  struct Piece {
    LONGLONG position;
    int count;
  };
  struct Case {
    const char* what;
    std::vector<Buffer> buffers;
    int queuedAfterFirst;
    std::vector<Piece> written;
  } cases[] = {
      {"less than a frame waits for the next buffer", {{0, 1000}, {1000, 920}}, 0, {{0, 1920}}},
      {"a start inside a frame goes to the next frame", {{1000, 3000}}, 1, {{1920, 1920}, {3840, 160}}},
      {"a start on the last sample of a frame drops that sample", {{0, 1000}, {1919, 3841}}, 0,
       {{1920, 1920}, {3840, 1920}}},
      {"a gap discards the pending piece", {{0, 1000}, {5000, 1000}}, 0, {{5760, 240}}},
      {"whole frames at once", {{0, 3840}, {3840, 1920}}, 2, {{0, 1920}, {1920, 1920}, {3840, 1920}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Capture c(CaptureInfo(0, 0, 48000));
    ASSERT_EQ(c.control->SetBufferCounts(0, 100, 0), S_OK);
    c.module.Hold();  // nothing leaves the queue before the end
    ASSERT_EQ(c.Start(), S_OK);
    std::vector<int16_t> samples;
    for (size_t i = 0; i < k.buffers.size(); ++i) {
      const Buffer& b = k.buffers[i];
      samples.assign(static_cast<size_t>(b.count) * 2, 0);
      for (int s = 0; s < b.count; ++s) {
        samples[2 * s] = static_cast<int16_t>((b.position + s) & 0xFFFF);
        samples[2 * s + 1] = static_cast<int16_t>((b.position + s) >> 16);
      }
      EXPECT_EQ(c.proxy->WriteAudioBuffer(EXPORT_UNIT_SAMPLES, b.position, samples.data(), b.count, nullptr, 0), S_OK);
      if (i == 0) {
        const ExportCaptureStatistics s = c.Stats();
        EXPECT_LE(s.audioQueued, k.queuedAfterFirst);
        EXPECT_GE(s.audioQueued, k.queuedAfterFirst - 1);  // the worker may hold one
      }
    }
    c.module.Let();
    ASSERT_EQ(c.proxy->EndWriting(), S_OK);
    const std::vector<ModuleWrite> audios = c.Audios();
    ASSERT_EQ(audios.size(), k.written.size());
    for (size_t i = 0; i < audios.size(); ++i) {
      EXPECT_EQ(audios[i].position, k.written[i].position) << i;
      EXPECT_EQ(audios[i].count, k.written[i].count) << i;
      EXPECT_EQ(audios[i].firstSample, k.written[i].position) << i;
      EXPECT_TRUE(audios[i].contiguous) << i;
    }
  }
}

TEST(ExportCaptureProxy, OneStreamOnlyIsWrittenAloneAndInOrder) {
  struct Case {
    const char* what;
    bool video;
  } cases[] = {{"pictures only", true}, {"sound only", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Capture c(k.video ? CaptureInfo(16, 8, 0) : CaptureInfo(0, 0, 48000));
    ASSERT_EQ(c.control->SetBufferCounts(k.video ? 50 : 0, k.video ? 0 : 100, 0), S_OK);
    ASSERT_EQ(c.Start(), S_OK);
    FeedPlan plan;
    plan.seconds = 3.0;
    plan.soundRate = 48000;
    SimulatedFeed feed(plan, c.clock);
    feed.Run(c.proxy, c.Pace());
    EXPECT_TRUE(feed.results.empty());  // the other stream's calls return 0 at once
    ASSERT_EQ(c.proxy->EndWriting(), S_OK);
    if (k.video) {
      const std::vector<ModuleWrite> videos = c.Videos();
      ASSERT_EQ(static_cast<LONGLONG>(videos.size()), feed.FramesDelivered());
      for (size_t i = 0; i < videos.size(); ++i) EXPECT_EQ(videos[i].tag, static_cast<int>(i));
      EXPECT_TRUE(c.Audios().empty());
    } else {
      LONGLONG samples = 0;
      for (const ModuleWrite& a : c.Audios()) {
        EXPECT_EQ(a.position, samples);
        samples += a.count;
      }
      EXPECT_EQ(samples, feed.SamplesDelivered());
      EXPECT_TRUE(c.Videos().empty());
    }
  }
}

// With every link in use a frame is dropped, and the capture side is told
// nothing went wrong.
TEST(ExportCaptureProxy, AFrameWithoutAFreeBufferIsDropped) {
  Capture c(CaptureInfo(16, 8, 0));
  ASSERT_EQ(c.control->SetBufferCounts(2, 0, 0), S_OK);
  c.module.Hold();
  ASSERT_EQ(c.Start(), S_OK);
  const BITMAPINFOHEADER header = PictureHeader(16, 8);
  std::vector<uint8_t> picture(sizeof header + header.biSizeImage, 0);
  std::memcpy(picture.data(), &header, sizeof header);
  for (int f = 0; f < 8; ++f) {
    const int32_t tag = f;
    std::memcpy(picture.data() + sizeof header, &tag, sizeof tag);
    EXPECT_EQ(c.proxy->WriteVideoFrame(EXPORT_UNIT_FRAMES, f, reinterpret_cast<const BITMAPINFOHEADER*>(picture.data()),
                                       nullptr, 0),
              S_OK);
  }
  c.module.Let();
  ASSERT_EQ(c.proxy->EndWriting(), S_OK);
  const std::vector<ModuleWrite> videos = c.Videos();
  ASSERT_EQ(videos.size(), 2u);  // only the first two had a buffer
  EXPECT_EQ(videos[0].tag, 0);
  EXPECT_EQ(videos[1].tag, 1);
}

// A module that fails: the failure comes back to the capture side and
// stays until the capture ends.
TEST(ExportCaptureProxy, AFailingModuleFailsTheFollowingWrites) {
  Capture c(CaptureInfo(16, 8, 0));
  ASSERT_EQ(c.control->SetBufferCounts(50, 0, 0), S_OK);
  c.module.videoResult = VID_E_EXP_DISK_FULL;
  ASSERT_EQ(c.Start(), S_OK);
  const BITMAPINFOHEADER header = PictureHeader(16, 8);
  std::vector<uint8_t> picture(sizeof header + header.biSizeImage, 0);
  std::memcpy(picture.data(), &header, sizeof header);
  LONGLONG frame = 0;
  EXPECT_TRUE(jxtest::WaitFor("the failure back at the capture side", [&] {
    return c.proxy->WriteVideoFrame(EXPORT_UNIT_FRAMES, frame++,
                                    reinterpret_cast<const BITMAPINFOHEADER*>(picture.data()), nullptr,
                                    0) == VID_E_EXP_DISK_FULL;
  }));
  EXPECT_EQ(c.proxy->WriteVideoFrame(EXPORT_UNIT_FRAMES, frame, reinterpret_cast<const BITMAPINFOHEADER*>(picture.data()),
                                     nullptr, 0),
            VID_E_EXP_DISK_FULL);
  EXPECT_EQ(c.proxy->EndWriting(), S_OK);
  EXPECT_EQ(c.control->SetExporter(&c.module, 0), S_OK);  // idle again
}

// The capture graph's two streaming threads call at once, on the real
// counter; the capture is ended while they still deliver.
TEST(ExportCaptureProxy, CaptureCallsFromTwoThreads) {
  for (const bool endWhileDelivering : {false, true}) {
    SCOPED_TRACE(endWhileDelivering ? "ended while delivering" : "ended after");
    Capture c(CaptureInfo(16, 8, 48000), PerformanceCounterClock());
    ASSERT_EQ(c.Start(0), S_OK);
    FeedPlan plan;
    plan.seconds = 8.0;
    SteppedCounter unused;
    SimulatedFeed videoFeed(plan, unused), audioFeed(plan, unused);
    std::thread video([&] { videoFeed.RunVideo(c.proxy); });
    std::thread audio([&] { audioFeed.RunAudio(c.proxy); });
    if (endWhileDelivering) {
      EXPECT_TRUE(jxtest::WaitFor("the first writes", [&] { return c.Stats().audioOut > 0; }));
      EXPECT_EQ(c.proxy->EndWriting(), S_OK);
    }
    video.join();
    audio.join();
    if (!endWhileDelivering) {
      EXPECT_EQ(c.proxy->EndWriting(), S_OK);
    }
    EXPECT_TRUE(c.module.ended);
    EXPECT_FALSE(c.module.writtenAfterEnd);
    for (const HRESULT hr : videoFeed.results) EXPECT_EQ(hr, 1);  // dropped for sync or refused after the end
    for (const HRESULT hr : audioFeed.results) EXPECT_EQ(hr, 1);
    // Whatever the timing did, a pair is a frame and the sound of its number.
    const std::vector<ModuleWrite>& w = c.module.writes;
    for (size_t i = 0; i + 1 < w.size(); ++i)
      if (w[i].video && !w[i + 1].video && w[i + 1].count == 1920) {
        EXPECT_EQ(w[i + 1].position % 1920, 0);
        EXPECT_TRUE(w[i + 1].contiguous);
      }
  }
}

}  // namespace
