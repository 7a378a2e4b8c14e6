// The small player of the dialogs' previews: its picture fitted into the
// window, the display thread rendering only the newest of many asked
// positions, playback looping over the range, and steps on the frame grid.
#include "monitor/MonitorFixture.h"
#include "support/Deadline.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "arranger/geometry/Snapping.h"
#include "core/memory/ProgramBase.h"
#include "model/records/Lookups.h"
#include "formats/video/VideoStream.h"
#include "monitor/graphics/CVideo.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/engine/EngineServices.h"

namespace {

class VideoPlayer : public MonitorTest {
 protected:
  static void WaitFor(const std::function<bool()>& done) {
    jxtest::PollUntil(done, [] { JxPumpMessages(); });
    JxPumpMessages();
  }
};

TEST_F(VideoPlayer, APictureIsFittedInWholeStepsAndCentred) {
  struct Case {
    RECT window;
    SIZE picture;
    double aspect;
    RECT expected;
  };
  const Case cases[] = {
      // 384 wide for its aspect in 360: the divisor starts at 2, which
      // divides 384.
      {{0, 0, 360, 300}, {384, 288}, 4.0 / 3.0, {84, 78, 276, 222}},
      {{0, 0, 320, 240}, {720, 576}, 4.0 / 3.0, {0, 0, 320, 240}},  // same aspect: the window
      {{0, 0, 800, 300}, {320, 240}, 4.0 / 3.0, {240, 30, 560, 270}},
      {{0, 0, 320, 240}, {0, 240}, 4.0 / 3.0, {0, 0, 0, 0}},
      {{0, 0, 320, 240}, {320, 240}, 12.0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const RECT r = CalcVideoRectInWindow(c.window, c.picture, c.aspect);
    EXPECT_TRUE(EqualRect(&r, &c.expected)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

TEST_F(VideoPlayer, ManyAskedPositionsRenderOnlyTheNewestAndTheWindowShowsIt) {
  ProjektInfo* movie = ColourMovie(10, 120, 240);
  RECT rect{0, 0, 320, 240};
  auto video = std::make_unique<CVideo>(owner_.m_hWnd, rect, movie, nullptr, 0, 4 * 48000);
  for (int32_t i = 0; i < 200; ++i) video->ShowVideoAtPositionAsynch(i * 480);
  // The shown position is taken before its frame renders: the picture
  // reaches the window a little later, through the presenter's message.
  const auto centre = [&] { return JxReadWindowPixels(owner_.m_hWnd, true).pixel(160, 120); };
  WaitFor([&] { return video->GetShownPosition() == 199 * 480 && centre() == qRgb(240, 120, 10); });
  EXPECT_EQ(199 * 480, video->GetShownPosition());
  EXPECT_LT(video->ThreadRenders(), 50);  // far fewer renders than requests
  const QRgb c = centre();
  EXPECT_EQ(240, qRed(c));
  EXPECT_EQ(120, qGreen(c));
  EXPECT_EQ(10, qBlue(c));
  video->Close();
}

TEST_F(VideoPlayer, PlaybackRunsOnTheTickAndLoopsOverTheRange) {
  ProjektInfo* movie = ColourMovie(0, 0, 200);
  RECT rect{0, 0, 160, 120};
  auto video = std::make_unique<CVideo>(owner_.m_hWnd, rect, movie, nullptr, 0, 9600);  // 200 ms
  video->TogglePlay(0);
  EXPECT_EQ(CVIDEO_PLAYING, video->GetPlayState());
  EXPECT_EQ(0, video->ShowVideoAtPositionAsynch(1000));  // ignored while playing
  // 40 ms ticks, looping over 200 ms: six renders run past the range's end.
  EXPECT_TRUE(jxtest::WaitFor("six renders", [&] { return video->ThreadRenders() >= 6; }));
  EXPECT_LT(video->GetShownPosition(), 9600);
  video->TogglePlay(4800);
  EXPECT_EQ(CVIDEO_PAUSED, video->GetPlayState());
  EXPECT_EQ(4800, video->GetNavigationPosition());
  video->Stop();
  EXPECT_EQ(CVIDEO_STOPPED, video->GetPlayState());
  video->Close();
}

TEST_F(VideoPlayer, StepsGoToTheNextFrameOfTheGrid) {
  ProjektInfo* movie = ColourMovie(0, 0, 0);
  RECT rect{0, 0, 160, 120};
  const int32_t f = static_cast<int32_t>(GetSamplesPerFrame(movie));  // one frame of the movie
  ASSERT_GT(f, 1);
  const int32_t end = 20 * f;
  CVideo video(owner_.m_hWnd, rect, movie, nullptr, 0, end);
  EXPECT_EQ(f, video.StepForward(0));              // from a grid point one frame
  EXPECT_EQ(2 * f, video.StepForward(f + f / 2));  // between: to the next grid point
  EXPECT_EQ(f, video.StepBackward(f + f / 2));
  EXPECT_EQ(0, video.StepBackward(f / 2));
  EXPECT_EQ(0, video.StepBackward(0));             // kept within the range
  EXPECT_EQ(end - 1, video.StepForward(end - 2));
}

// Without a movie a step is one frame of the country's TV standard.
bool g_ntscCountry = false;
bool TestNtscCountry() { return g_ntscCountry; }

struct StepCase {
  bool ntsc;
  int32_t frame;  // samples at 48 kHz, rounded
};

class PlayerStepsWithoutMovie : public VideoPlayer, public testing::WithParamInterface<StepCase> {};

TEST_P(PlayerStepsWithoutMovie, StepOneFrameOfTheTvStandard) {
  ProgramBaseServices services;
  services.isNtscCountry = TestNtscCountry;
  const ProgramBaseServices before = SetProgramBaseServices(services);
  g_ntscCountry = GetParam().ntsc;
  PlayListEntry object{};
  CVideo video(owner_.m_hWnd, RECT{0, 0, 160, 120}, nullptr, &object, 0, 48000);
  EXPECT_EQ(GetParam().frame, video.StepForward(0));
  SetProgramBaseServices(before);
}

TEST_F(VideoPlayer, AnObjectStepsByTheFramesOfItsMedia) {
  ProjektInfo* movie = ColourMovie(0, 0, 0);
  PlayListEntry* object = GetFirstObject(movie, nullptr);
  object->ple_SourceProjekt->pi_FrameRate = 30.0;
  object->ple_SourceProjekt->pi_Periods = 48000;
  EXPECT_EQ(1600, SamplesPerFrameOfMedia(object->ple_SourceProjekt));
  CVideo video(owner_.m_hWnd, RECT{0, 0, 160, 120}, nullptr, object, 0, 48000);
  EXPECT_EQ(1600, video.StepForward(0));
  EXPECT_EQ(3200, video.StepForward(2000));
  object->ple_SourceProjekt->pi_FrameRate = 0.0;
  EXPECT_EQ(-1, SamplesPerFrameOfMedia(object->ple_SourceProjekt));
}

// 24-bit frames of blue 40, green 80 and the frame's index at 25 per second
// as red; the width can change between reads.
struct IndexReader : IJXVideoStream {
  LONG width = 32;
  std::vector<LONGLONG> asked;
  HRESULT QueryInterface(REFIID, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Open(LPCSTR, const GUID*, DWORD) override { return E_FAIL; }
  HRESULT Close() override { return S_OK; }
  HRESULT BeginFrameRead(DWORD, DWORD, DWORD) override { return S_OK; }
  HRESULT EndFrameRead() override { return S_OK; }
  HRESULT GetStreamInfo(VideoStreamInfo* info) override {
    if (!info || info->vsi_Size != JX_VIDEOSTREAMINFO_SIZE) return E_INVALIDARG;
    info->vsi_FrameRate = 25.0;
    return S_OK;
  }
  HRESULT GetTimeInfo(DWORD, DWORD, LONGLONG* value) override {
    if (!value) return E_POINTER;
    *value = 4000;
    return S_OK;
  }
  HRESULT GetFrame(DWORD, LONGLONG ms, const GUID*, LONG, IJXVideoFrame** frame) override {
    asked.push_back(ms);
    CVideoFrame* made = CreateReaderVideoFrame(width, 24, BI_RGB, 0, ms);
    if (!made) return E_OUTOFMEMORY;
    BYTE* p = made->GetColorBits();
    for (LONG i = 0; i < width * 24; ++i, p += 3) p[0] = 40, p[1] = 80, p[2] = static_cast<BYTE>(ms / 40);
    *frame = made;
    return S_OK;
  }
};

std::vector<std::string> g_passes;
void MaskPass(BITMAPINFOHEADER* frame, void* pixels, PlayListEntry*, ProjektInfo*, int32_t, uint32_t) {
  g_passes.push_back("mask");
  BYTE* p = static_cast<BYTE*>(pixels);
  for (LONG i = 0; i < frame->biWidth * std::abs(frame->biHeight); ++i) p[3 * i + 1] = 200;
}
void EffectPass(BITMAPINFOHEADER* frame, void* pixels, BITMAPINFOHEADER*, void*, const RECT*, PlayListEntry*, void*,
                int32_t position, bool, uint32_t) {
  g_passes.push_back("effect at " + std::to_string(position));
  BYTE* p = static_cast<BYTE*>(pixels);
  for (LONG i = 0; i < frame->biWidth * std::abs(frame->biHeight); ++i) p[3 * i] = 255 - p[3 * i];
}

// The effect preview shows the object's source frame with its effects
// (colour mask first) on a copy, and keeps the frame as read in the other.
TEST_F(VideoPlayer, TheEffectPreviewShowsTheSourceFrameWithTheObjectsEffects) {
  struct Case {
    bool effects;
    std::vector<std::string> passes;
    QRgb shown;  // centre of the window
  };
  const Case cases[] = {
      {true, {"mask", "effect at 48000"}, qRgb(25, 200, 215)},
      {false, {}, qRgb(25, 80, 40)},  // without effects the frame as read
  };
  ProjektInfo* movie = ColourMovie(0, 0, 0);
  PlayListEntry* object = GetFirstObject(movie, nullptr);
  object->ple_EndSample = object->ple_OrigEndSample = 4 * 48000;
  ProjektInfo* media = object->ple_SourceProjekt;
  media->pi_Periods = 48000;
  IndexReader reader;
  media->pi_MediaReader = static_cast<IJXVideoStream*>(&reader);
  for (const Case& c : cases) {
    VideoEffectHostServices fake;
    if (c.effects) fake.applyColorMaskPass = MaskPass, fake.applyObjectVideoEffects = EffectPass;
    const VideoEffectHostServices saved = SetVideoEffectHostServices(fake);
    g_passes.clear();
    const int32_t held = Memory[MEMTYPE_VIDEO_MONITOR].load();
    auto video = std::make_unique<CVideo>(owner_.m_hWnd, RECT{0, 0, 320, 240}, nullptr, object, 0, 4 * 48000);
    const int32_t withBuffers = Memory[MEMTYPE_VIDEO_MONITOR].load();
    video->SetDisplayMode(CVIDEO_MODE_EFFECT);
    EXPECT_EQ(CVIDEO_MODE_EFFECT, video->GetDisplayMode());
    EXPECT_EQ(2 * (32 * 3 * 24 + 40), Memory[MEMTYPE_VIDEO_MONITOR].load() - withBuffers) << "two copies of a frame";
    EXPECT_EQ(nullptr, video->GetEffectSourceCopy());
    EXPECT_EQ(nullptr, video->ShowVideoAtPosition(48000, false, 0));
    EXPECT_EQ(1000, reader.asked.back());
    EXPECT_EQ(c.passes, g_passes);
    const BITMAPINFOHEADER* source = video->GetEffectSourceCopy();
    ASSERT_NE(nullptr, source);
    const BYTE* kept = reinterpret_cast<const BYTE*>(source) + 40;
    EXPECT_EQ(40, kept[0]);
    EXPECT_EQ(80, kept[1]);
    EXPECT_EQ(25, kept[2]);
    const auto centre = [&] { return JxReadWindowPixels(owner_.m_hWnd, true).pixel(160, 120) & 0xFFFFFFu; };
    WaitFor([&] { return centre() == (c.shown & 0xFFFFFFu); });
    EXPECT_EQ(c.shown & 0xFFFFFFu, centre());
    // A frame of another size gets copies of its own.
    reader.width = 16;
    video->ShowVideoAtPosition(96000, false, 0);
    ASSERT_NE(nullptr, video->GetEffectSourceCopy());
    EXPECT_EQ(16, video->GetEffectSourceCopy()->biWidth);
    EXPECT_EQ(50, reinterpret_cast<const BYTE*>(video->GetEffectSourceCopy())[42]);
    EXPECT_EQ(2 * (16 * 3 * 24 + 40), Memory[MEMTYPE_VIDEO_MONITOR].load() - withBuffers);
    video.reset();
    EXPECT_EQ(held, Memory[MEMTYPE_VIDEO_MONITOR].load());
    reader.width = 32;
    SetVideoEffectHostServices(saved);
  }
  media->pi_MediaReader = nullptr;
}

// A player whose render asks the window's thread for something, as a title
// measuring its text in its edit control does.
class AskingPlayer : public CVideo {
 public:
  using CVideo::CVideo;
  BITMAPINFOHEADER* ShowVideoAtPosition(int32_t position, bool force, uint32_t flags) override {
    if (!asking_.exchange(true)) {
      entered = true;
      answered = ::SendMessage(window, WM_GETTEXTLENGTH, 0, 0) >= 0;
    }
    return CVideo::ShowVideoAtPosition(position, force, flags);
  }
  HWND window = nullptr;
  std::atomic<bool> entered{false}, answered{false};

 private:
  std::atomic<bool> asking_{false};
};

TEST_F(VideoPlayer, ClosingWhileARenderWaitsForTheWindowsThreadAnswersItAndEnds) {
  ProjektInfo* movie = ColourMovie(10, 120, 240);
  RECT rect{0, 0, 160, 120};
  auto video = std::make_unique<AskingPlayer>(owner_.m_hWnd, rect, movie, nullptr, 0, 48000);
  video->window = owner_.m_hWnd;
  video->ShowVideoAtPositionAsynch(480);
  // Nothing delivers the thread's message until the close.
  ASSERT_TRUE(jxtest::WaitFor("the render to ask", [&] { return video->entered.load(); }));
  video->Close();
  EXPECT_TRUE(video->answered.load());
}

INSTANTIATE_TEST_SUITE_P(Countries, PlayerStepsWithoutMovie,
                         testing::Values(StepCase{false, 1920}, StepCase{true, 1602}));

}  // namespace
