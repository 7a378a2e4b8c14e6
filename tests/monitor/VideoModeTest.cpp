// The video mode framework through its callers' doors: the factory's checks,
// the owner stack as windows activate and go away, the shared lock across
// threads, and the playback handler's frame checks.
#include <gtest/gtest.h>

#include "support/Deadline.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "core/settings/ProgramSettings.h"
#include "monitor/videomode/CJxVfWVideoMode.h"
#include "monitor/videomode/CJxVideoModeLock.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/Threads.h"
#include "video/bitmaps/LpbiLayout.h"

namespace {

// The tests fill parameter blocks, make video modes from them through the factory or through an
// owner, and compare the returned codes and the state left behind. The fixture supplies a real 64
// × 48 window under the null presenter, and its blocks carry CountingFrame, so g_frameCalls shows
// how often a mode asked for a picture. TestOwner stands in for a program window on the shared
// owner stack. That stack outlives a test, so owners have to be off it by TearDown. Lock tests run
// a second thread against the test's own, and the country suite reuses the fixture with
// parameters.
std::atomic<int> g_frameCalls{0};
// Answers with no frame, so a mode under test has to cope with null; the atomic count loses no
// call, whichever thread makes it.
BITMAPINFOHEADER* CountingFrame(IJxVideoMode*, LONG, LONG, LONG, DWORD) {
  ++g_frameCalls;
  return nullptr;
}

// A window owner with a standard mode into a window of its own.
class TestOwner : public CJxVideoModeOwner {
 public:
  explicit TestOwner(HWND window) : window_(window) {}
  // The mode has to go here: once the base destructor runs, virtual calls no longer reach this
  // class's GetVideoModeSlot, and mode_ is out of reach.
  ~TestOwner() override {
    ReleaseVideoMode();
  }
  // The configured kind is settled as VfW before the block is built. The callback is put in after
  // the build, and even when the build fails, so params must point to a real block.
  HRESULT GetVideoModeParams(VideoModeParams* params, VideoModeCreationData*, LONG kind) override {
    if (kind == VIDEOMODE_KIND_CONFIGURED) kind = VIDEOMODE_KIND_VFW;
    RECT client{0, 0, 64, 48};
    const HRESULT r = BuildVideoModeParams(params, window_, &client, kind, nullptr, 0, VIDEOMODE_USAGE_PLAYBACK);
    params->pfnGetFrame = CountingFrame;
    return r;
  }
  // Nothing in this class assigns mode_ after construction; the base class fills and clears it
  // through this address, and that is how HasMode changes.
  IJxVideoMode** GetVideoModeSlot() override { return &mode_; }
  int GetOwnerKind() override { return 2; }
  HRESULT CreateVideoMode(LONG kind) override {
    ++creates;
    // An owner that still holds a mode is refused before the base class is reached, so the held
    // pointer can't be overwritten.
    if (mode_) return E_FAIL;
    return CJxVideoModeOwner::CreateVideoMode(kind);
  }
  // Counts the blanking and passes it on, so the stack's order of calls can be checked without
  // changing what the base does.
  HRESULT SendCommand8() override {
    ++blanks;
    return CJxVideoModeOwner::SendCommand8();
  }
  bool HasMode() const { return mode_ != nullptr; }
  int creates = 0;
  int blanks = 0;

 private:
  HWND window_;
  IJxVideoMode* mode_ = nullptr;
};

class VideoModes : public testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    ASSERT_TRUE(window_.CreateEx(0, AfxRegisterWndClass(0), "video", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr,
                                 nullptr));
    g_frameCalls = 0;
  }
  // The test body's local owners are already destroyed when this runs. An entry still on the stack
  // here would be carried into the next test, hence the check.
  void TearDown() override {
    window_.DestroyWindow();
    JxPumpMessages();
    CWnd::DeleteTempMap();
    EXPECT_TRUE(GetVideoModeOwnerStack().empty());
  }
  // Gives a playback block that the factory accepts as it stands; tests then change single fields.
  // It uses EXPECT because a fatal ASSERT can't be used in a function that returns a value.
  VideoModeParams Params(LONG kind) {
    VideoModeParams p{};
    RECT client{0, 0, 64, 48};
    EXPECT_EQ(S_OK, BuildVideoModeParams(&p, window_.m_hWnd, &client, kind, nullptr, 0, VIDEOMODE_USAGE_PLAYBACK));
    p.pfnGetFrame = CountingFrame;
    return p;
  }
  class Window : public CWnd {};
  Window window_;
};

// One way to break a good block: spoil changes a single field, and name tells the cases apart in a
// failure message.
struct BadBlock {
  const char* name;
  void (*spoil)(VideoModeParams*);
};

// Each case starts from a fresh valid block, so the one spoiled field is the sole reason for the
// refusal. Kinds -1 and 6 lie just outside the table's 0 to 5.
TEST_F(VideoModes, TheFactoryRefusesBlocksOfTheWrongSizeMaskOrKind) {
  const BadBlock cases[] = {
      {"size 151", [](VideoModeParams* p) { p->cbSize = 151; }},
      {"no usage in the mask", [](VideoModeParams* p) { p->dwMask &= ~VMP_USAGE; }},
      {"no kind in the mask", [](VideoModeParams* p) { p->dwMask &= ~VMP_KIND; }},
      {"kind -1", [](VideoModeParams* p) { p->nKind = -1; }},
      {"kind 6", [](VideoModeParams* p) { p->nKind = 6; }},
  };
  for (const BadBlock& c : cases) {
    VideoModeParams p = Params(VIDEOMODE_KIND_VFW);
    c.spoil(&p);
    IJxVideoMode* mode = nullptr;
    EXPECT_EQ(E_FAIL, CreateVideoModeObject(&p, nullptr, &mode, nullptr, 0)) << c.name;
    EXPECT_EQ(nullptr, mode) << c.name;
  }
  // The refusals come before any frame is asked for.
  EXPECT_EQ(0, g_frameCalls.load());
}

TEST_F(VideoModes, ANewModeAsksForItsFirstFrameOnceAndAnUninitialisedOneOnlyAnswersQuestions) {
  VideoModeParams p = Params(VIDEOMODE_KIND_VFW);
  IJxVideoMode* mode = nullptr;
  ASSERT_EQ(S_OK, CreateVideoModeObject(&p, nullptr, &mode, nullptr, 0));
  EXPECT_EQ(1, g_frameCalls.load());
  mode->Release();

  IJxVideoMode* probe = nullptr;
  ASSERT_EQ(S_OK, CreateVideoModeObject(&p, nullptr, &probe, nullptr, VIDEOMODE_CREATE_UNINITIALISED));
  EXPECT_EQ(1, g_frameCalls.load());  // no frame callback yet
  // Asking with mask 0x3 and no GUID array returns the caps and the number of subtypes. nCount
  // then stays 1 for the next call, which passes room for exactly that one GUID.
  VideoModeCapabilities caps{VIDEOMODE_CAPS_SIZE, 0x3, 0, nullptr, 0};
  EXPECT_EQ(S_OK, probe->GetCapabilities(&caps));
  EXPECT_EQ(20u, caps.dwCaps);
  EXPECT_EQ(1u, caps.nCount);
  GUID subtype = GUID_NULL;
  caps.dwMask = 0x1;
  caps.pGuids = &subtype;
  EXPECT_EQ(S_OK, probe->GetCapabilities(&caps));
  EXPECT_TRUE(IsEqualGUID(MEDIASUBTYPE_RGB24, subtype));
  // The count passed in has to match the number the kind offers: room for 2 where there is 1
  // fails.
  caps.nCount = 2;
  EXPECT_EQ(E_FAIL, probe->GetCapabilities(&caps));
  // nCount is still the wrong 2 here, yet the answer changes from E_FAIL to E_UNEXPECTED, so the
  // size is checked before the count.
  caps.cbSize = 24;
  EXPECT_EQ(E_UNEXPECTED, probe->GetCapabilities(&caps));
  probe->Release();
}

// The table isn't sorted by kind, so an index is no kind number: index 3 holds kind 4 with caps
// 111, and index 4 holds kind 3 with caps 79.
TEST_F(VideoModes, TheKindTableAndItsNames) {
  const LONG order[] = {0, 1, 2, 4, 3, 5};
  const DWORD caps[] = {20, 20, 44, 111, 79, 2};
  for (int i = 0; i < VIDEOMODE_KIND_COUNT; ++i) {
    EXPECT_EQ(order[i], GetVideoModeKindTable()[i].kind);
    EXPECT_EQ(caps[i], GetVideoModeKindTable()[i].caps);
  }
  EXPECT_STREQ("unknown", GetVideoModeSettingsName(7));
  EXPECT_STREQ("DShowVMR9", GetVideoModeSettingsName(3));
  EXPECT_EQ(1u, RenderSizeFlagsFromCaps(20));
  EXPECT_EQ(4u, RenderSizeFlagsFromCaps(79));
  // Kind 5, the default renderer, doesn't play back, so it is replaced by kind 0.
  EXPECT_EQ(0, PlaybackKindOf(5));
}

// Two owners share one window, and the mode passes between them: b's activation takes it from a,
// and b's deactivation makes a new one for a without a call from the test.
TEST_F(VideoModes, ActivatingAnOwnerCoversTheOneBelowAndDeactivatingItGivesTheModeBack) {
  TestOwner a(window_.m_hWnd), b(window_.m_hWnd);
  EXPECT_EQ(S_OK, a.Activate());
  ASSERT_EQ(S_OK, a.CreateVideoMode(VIDEOMODE_KIND_CONFIGURED));
  ASSERT_TRUE(a.HasMode());
  EXPECT_EQ(S_OK, b.Activate());
  EXPECT_FALSE(a.HasMode());  // released at b's activation
  ASSERT_EQ(S_OK, b.CreateVideoMode(VIDEOMODE_KIND_CONFIGURED));
  EXPECT_EQ(1, a.blanks);  // the covered owner is blanked after b made its mode
  EXPECT_EQ(&b, GetActiveVideoModeOwner());
  IJxVideoMode* active = nullptr;
  ASSERT_EQ(S_OK, GetActiveVideoMode(&active));
  // The getter hands out a reference of its own, so it is given back at once; b keeps its mode
  // until it is deactivated.
  active->Release();
  EXPECT_EQ(S_OK, b.Deactivate());
  EXPECT_FALSE(b.HasMode());
  EXPECT_TRUE(a.HasMode());
  EXPECT_EQ(&a, GetActiveVideoModeOwner());
  a.Deactivate();
  // With the stack empty, asking for the mode or releasing it fails, and the active window is
  // null.
  EXPECT_EQ(E_FAIL, GetActiveVideoMode(&active));
  EXPECT_EQ(E_FAIL, ReleaseActiveVideoMode());
  EXPECT_EQ(nullptr, GetActiveVideoModeWindow());
}

TEST_F(VideoModes, AnOwnerIsOnTheStackOnceHoweverOftenItIsActivated) {
  TestOwner a(window_.m_hWnd);
  EXPECT_EQ(S_OK, a.Activate());
  EXPECT_EQ(S_FALSE, a.Activate());
  EXPECT_EQ(1u, GetVideoModeOwnerStack().size());
  // Activations aren't counted: one Deactivate takes the owner off after two calls to Activate.
  a.Deactivate();
  EXPECT_TRUE(GetVideoModeOwnerStack().empty());
}

TEST_F(VideoModes, AnOwnerThatGoesAwayOnTheStackIsDroppedAndTheOneBelowTakesOver) {
  TestOwner a(window_.m_hWnd);
  a.Activate();
  {
    // b is destroyed at the end of this block while still on top. Its own destructor merely
    // releases the mode, so leaving the stack is the base class's work. a has never made a mode
    // itself, so the one found afterwards comes from the takeover.
    auto b = std::make_unique<TestOwner>(window_.m_hWnd);
    b->Activate();
    b->CreateVideoMode(VIDEOMODE_KIND_CONFIGURED);
  }
  ASSERT_EQ(1u, GetVideoModeOwnerStack().size());
  EXPECT_EQ(&a, GetActiveVideoModeOwner());
  EXPECT_TRUE(a.HasMode());
  // Deactivating an owner that is not on the stack still lets the top make
  // its mode.
  TestOwner stranger(window_.m_hWnd);
  // Released by hand so that a mode found after the stranger's call can only have been made by
  // that call.
  a.ReleaseVideoMode();
  stranger.Deactivate();
  EXPECT_TRUE(a.HasMode());
  a.Deactivate();
}

TEST_F(VideoModes, TheLockIsReentrantAndItsWaitAnswersMessagesSentToTheWaitingThread) {
  IJxVideoModeLock* lock = NewVideoModeLock();
  ASSERT_NE(nullptr, lock);
  lock->Lock();
  lock->Lock();  // the same thread again
  lock->Unlock();
  lock->Unlock();
  // A painter holds the lock and sends to the user-interface thread's
  // window; the user-interface thread waits for the lock meanwhile.
  std::atomic<bool> held{false};
  std::atomic<LRESULT> answer{0};
  HWND window = window_.m_hWnd;
  // SendMessage to another thread's window returns only when that thread has handled the message.
  // The test's thread is then inside Lock, so a wait that ignored sent messages would leave both
  // threads stuck. held is set after the painter has the lock, so the wait is a real one.
  std::thread painter([&] {
    lock->Lock();
    held = true;
    answer = SendMessage(window, WM_GETTEXTLENGTH, 0, 0);
    lock->Unlock();
  });
  while (!held) std::this_thread::yield();
  lock->Lock();
  // The painter stores the answer before it unlocks, so it is there as soon as Lock returns here.
  EXPECT_EQ(5, answer.load());  // "video"
  lock->Unlock();
  // The painter may still be inside Unlock, so it has to end before the lock is released.
  painter.join();
  lock->Release();
}

// A thread that has to wait for the lock is raised to the highest priority
// meanwhile only when it runs at normal or above-normal priority; once it
// holds the lock its own priority is back.
struct WaiterCase {
  int priority, whileWaiting;
};
// Shared by the test and its thread; it lives on the test's stack, so the thread has to end before
// the loop's round does.
struct Waiter {
  IJxVideoModeLock* lock;
  int priority;
  std::atomic<bool> waiting{false};
  std::atomic<int> afterwards{0};
};
// The priority is set before waiting is announced, so the test can't see the flag with the old
// priority. The flag goes up just before Lock, so the raise may come a little later and has to be
// polled for.
DWORD WaitForTheLock(LPVOID data) {
  auto* w = static_cast<Waiter*>(data);
  SetThreadPriority(GetCurrentThread(), w->priority);
  w->waiting = true;
  w->lock->Lock();
  // Read while the lock is held, which shows that the raise ends with the wait and not with
  // Unlock.
  w->afterwards = GetThreadPriority(GetCurrentThread());
  w->lock->Unlock();
  return 0;
}

TEST_F(VideoModes, AWaitingThreadIsRaisedOnlyFromNormalOrAboveNormalPriority) {
  const WaiterCase cases[] = {{THREAD_PRIORITY_NORMAL, THREAD_PRIORITY_HIGHEST},
                              {THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST},
                              {THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_BELOW_NORMAL},
                              {THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_LOWEST}};
  for (const WaiterCase& c : cases) {
    IJxVideoModeLock* lock = NewVideoModeLock();
    lock->Lock();
    Waiter waiter{lock, c.priority};
    HANDLE thread = CreateThread(nullptr, 0, WaitForTheLock, &waiter, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    while (!waiter.waiting) std::this_thread::yield();
    if (c.whileWaiting != c.priority) {
      EXPECT_TRUE(jxtest::WaitFor("the waiting thread raised", [&] { return GetThreadPriority(thread) == c.whileWaiting; },
                                  [&] { return std::to_string(GetThreadPriority(thread)); }))
          << c.priority;
    } else {
      // Nothing to wait for: a raise would have come as the thread began to wait.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_EQ(c.whileWaiting, GetThreadPriority(thread)) << c.priority;
    }
    // Held until the check is done, since the raised priority lasts only as long as the wait.
    lock->Unlock();
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(c.priority, waiter.afterwards.load()) << c.priority;
    lock->Release();
  }
}

TEST_F(VideoModes, TheHandlerChecksFramesByFormatSizeAndAspect) {
  VideoModeParams p = Params(VIDEOMODE_KIND_VFW);
  IJxVideoMode* mode = nullptr;
  ASSERT_EQ(S_OK, CreateVideoModeObject(&p, nullptr, &mode, nullptr, 0));
  // The factory gives back the plain interface, so the handler's checks are reached by a cast;
  // both casts point to the same object, and the one Release at the end covers them.
  auto* handler = dynamic_cast<CJxPlaybackVideoModeHandler*>(mode);
  ASSERT_NE(nullptr, handler);
  VideoModeParams yuv{};
  CJxVfWVideoMode* vfw = dynamic_cast<CJxVfWVideoMode*>(mode);
  vfw->InitDefaultParams(&yuv);  // YUY2, 720 × 576
  BITMAPINFOHEADER frame{};
  frame.biSize = 40;
  frame.biWidth = 720;
  frame.biHeight = 576;
  frame.biBitCount = 24;
  // Three answers are told apart: 1 for YV12, S_OK for a plain 24-bit frame and E_FAIL for UYVY. 1
  // is a success code too, so SUCCEEDED alone would not separate the first two.
  EXPECT_EQ(1, handler->CheckFormat(&frame, FOURCC_YV12));
  EXPECT_EQ(S_OK, handler->CheckFormat(&frame, 0));
  EXPECT_EQ(E_FAIL, handler->CheckFormat(&frame, MakeFourCC('U', 'Y', 'V', 'Y')));
  EXPECT_EQ(S_OK, handler->CheckBitmapSize(&yuv, &frame, 0));
  frame.biHeight = -576;  // top-down frames count by their height's size
  EXPECT_EQ(S_OK, handler->CheckBitmapSize(&yuv, &frame, 0));
  frame.biWidth = 704;
  EXPECT_EQ(E_FAIL, handler->CheckBitmapSize(&yuv, &frame, 0));
  yuv.dwPropertyFlags = VIDEOMODE_KEEP_ASPECT;
  EXPECT_EQ(S_OK, handler->CheckAspectRatio(&yuv, 1.3333334));
  EXPECT_EQ(E_FAIL, handler->CheckAspectRatio(&yuv, 16.0 / 9.0));
  ASSERT_EQ(S_OK, handler->AllocConversionBuffer(720, 576, FOURCC_YV12));
  // YV12 takes 12 bits a pixel: 720 × 576 × 12 / 8 = 622080 bytes.
  EXPECT_EQ(622080u, handler->ConversionBuffer()->biSizeImage);
  EXPECT_EQ(12, handler->ConversionBuffer()->biBitCount);
  mode->Release();
}

TEST_F(VideoModes, AWindowsBlockTakesItsProportionsFromTheDestinationOrWithKeepAspectFromTheMovie) {
  const int32_t saved = ProgramSettings.KeepAspRatioForVideoMonitor;
  struct Case {
    int32_t keep;
    RECT dest;
    DWORD flags;
    double aspect;
    DWORD mask;
  } cases[] = {
      {0, RECT{0, 0, 0, 0}, 0, 0.0, VMP_ALL},         {0, RECT{0, 0, 64, 48}, 0, 4.0 / 3.0, VMP_ALL},
      {0, RECT{0, 0, 160, 90}, 0, 16.0 / 9.0, VMP_ALL}, {1, RECT{0, 0, 160, 90}, 0, 4.0 / 3.0, VMP_ALL},
      {1, RECT{0, 0, 0, 0}, 0, 4.0 / 3.0, VMP_ALL},    {1, RECT{0, 0, 160, 90}, 1, 0.0, VMP_KIND | VMP_USAGE},
  };
  // Without keep-aspect, 160 × 90 gives 16:9 and an empty rectangle gives 0.0 instead of a
  // division by zero. With it, the same rectangles give 4:3. Flag 1 leaves just kind and usage in
  // the mask, and the aspect stays 0.0 even with the setting on.
  for (const Case& c : cases) {
    ProgramSettings.KeepAspRatioForVideoMonitor = c.keep;
    VideoModeParams p{};
    ASSERT_EQ(S_OK, BuildVideoModeParams(&p, window_.m_hWnd, &c.dest, VIDEOMODE_KIND_VFW, nullptr, c.flags,
                                         VIDEOMODE_USAGE_PLAYBACK));
    EXPECT_EQ(c.mask, p.dwMask) << c.keep << " " << c.dest.right;
    EXPECT_DOUBLE_EQ(c.aspect, p.dAspectRatio) << c.keep << " " << c.dest.right;
    EXPECT_EQ(c.keep && !c.flags, (p.dwPropertyFlags & VIDEOMODE_KEEP_ASPECT) != 0) << c.keep << " " << c.dest.right;
    EXPECT_EQ(VIDEOMODE_KIND_VFW, p.nKind);
    EXPECT_EQ(VIDEOMODE_USAGE_PLAYBACK, p.nUsage);
  }
  ProgramSettings.KeepAspRatioForVideoMonitor = saved;
  EXPECT_EQ(E_POINTER, BuildVideoModeParams(nullptr, nullptr, nullptr, 0, nullptr, 0, 2));
}

TEST_F(VideoModes, StoringParametersFollowsTheMaskRules) {
  VideoModeParams p = Params(VIDEOMODE_KIND_VFW);
  IJxVideoMode* mode = nullptr;
  ASSERT_EQ(S_OK, CreateVideoModeObject(&p, nullptr, &mode, nullptr, 0));
  VideoModeParams set{};
  set.cbSize = VIDEOMODE_PARAMS_SIZE;
  // The line width isn't set here, yet it reads back as 640: it follows from the width of the
  // source rectangle.
  set.dwMask = VMP_SOURCE | VMP_DEINTERLACE_FLAGS;
  set.rcSource = RECT{0, 0, 640, 480};
  set.dwDeinterlaceFlags = 133;
  ASSERT_EQ(S_OK, mode->SetParams(&set));
  VideoModeParams got{};
  got.cbSize = VIDEOMODE_PARAMS_SIZE;
  got.dwMask = VMP_LINE_WIDTH | VMP_DEINTERLACE_FLAGS;
  ASSERT_EQ(S_OK, mode->GetParams(&got));
  EXPECT_EQ(640, got.nLineWidth);
  EXPECT_EQ(128u, got.dwDeinterlaceFlags);  // no deinterlace mode: 128
  // The same wrong size that the factory answers with E_FAIL gives E_UNEXPECTED on a living mode.
  got.cbSize = 151;
  EXPECT_EQ(E_UNEXPECTED, mode->GetParams(&got));
  EXPECT_EQ(E_POINTER, mode->GetParams(nullptr));
  mode->Release();
}


// The defaults where no movie gives a format follow the country's TV
// standard: the standard block a mode starts from and the block for a
// window without a movie.
bool g_ntscCountry = false;
// Reads the global, so a case picks the country by setting a flag while the installed function
// stays the same.
bool TestNtscCountry() { return g_ntscCountry; }

struct CountryCase {
  bool ntsc;
  LONG height;
  double frameRate;
};

class CountryDefaults : public VideoModes, public testing::WithParamInterface<CountryCase> {};

// The service and the flag have to be in place before Params and InitDefaultParams run, as both
// take their format from the country. The old services are put back before the checks, so a failed
// expectation can't leave them changed.
TEST_P(CountryDefaults, FormatWithoutAMovie) {
  ProgramBaseServices services;
  services.isNtscCountry = TestNtscCountry;
  const ProgramBaseServices before = SetProgramBaseServices(services);
  g_ntscCountry = GetParam().ntsc;
  VideoModeParams block{};
  VideoModeParams window = Params(VIDEOMODE_KIND_VFW);
  IJxVideoMode* mode = nullptr;
  ASSERT_EQ(S_OK, CreateVideoModeObject(&window, nullptr, &mode, nullptr, 0));
  ASSERT_EQ(S_OK, dynamic_cast<CJxVfWVideoMode*>(mode)->InitDefaultParams(&block));
  mode->Release();
  SetProgramBaseServices(before);
  // Both ways to a default block have to agree: the one a mode fills itself and the one built for
  // the window.
  for (const VideoModeParams* p : std::initializer_list<const VideoModeParams*>{&block, &window}) {
    for (const RECT& r : {p->rcSource, p->rcSourceCrop}) {
      EXPECT_EQ(0, r.left);
      EXPECT_EQ(0, r.top);
      EXPECT_EQ(720, r.right);
      EXPECT_EQ(GetParam().height, r.bottom);
    }
    EXPECT_DOUBLE_EQ(GetParam().frameRate, p->dFrameRate);
  }
}

INSTANTIATE_TEST_SUITE_P(Countries, CountryDefaults,
                         testing::Values(CountryCase{false, 576, 25.0}, CountryCase{true, 480, 30000.0 / 1001.0}));

}  // namespace
