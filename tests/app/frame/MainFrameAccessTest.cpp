// The main frame's accessors as other subsystems call them: neutral answers
// without a frame, the frame and its window while it lives, the movie that
// commands act on (never "VirtClip", the first with a view for other
// threads), and the picture loader's fallback to ".jpg" and its message.
#include <thread>
#include <utility>
#include <vector>

#include "MainFrameFixture.h"
#include "core/system/Requesters.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/View.h"
#include "support/TestSupport.h"
#include "video/bitmaps/dib/CDIB.h"
#include "video/cache/FrameCacheServices.h"
#include "video/cache/FrameCacheSettings.h"

namespace {

// Stands for a movie window's view: the rule compares addresses only.
class StandInView : public CView {
 public:
  void OnDraw(CDC*) override {}
};

bool g_ntsc = false;
bool FakeNtsc() { return g_ntsc; }

TEST_F(MainFrameTest, WithoutFrameAccessorsAnswerNeutrally) {
  EXPECT_EQ(nullptr, GetMainFrame());
  EXPECT_EQ(nullptr, GetMainFrameHwnd());
  EXPECT_EQ(nullptr, GetActiveMdiChildView());
  EXPECT_EQ(nullptr, GetActiveProjekt());
  EXPECT_EQ(nullptr, shell::GetActiveProjekt());
  EXPECT_DOUBLE_EQ(48000.0, GetProjektSampleRate());
  EXPECT_DOUBLE_EQ(25.0, GetProjektFrameRate());
  ProgramBaseServices services;
  services.isNtscCountry = FakeNtsc;
  ProgramBaseServices before = SetProgramBaseServices(services);
  g_ntsc = true;
  EXPECT_DOUBLE_EQ(29.970029970029973, GetProjektFrameRate());
  SetProgramBaseServices(before);
}

TEST_F(MainFrameTest, FrameIsReachableWhileItsWindowLives) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(frame, GetMainFrame());
  EXPECT_EQ(frame->m_hWnd, GetMainFrameHwnd());
  EXPECT_EQ(nullptr, GetActiveMdiChildView());  // no movie window
  EXPECT_EQ(-1, frame->m_nWorkMode);
  EXPECT_NE(nullptr, ControlBrushGrey);
  CloseFrame();
  EXPECT_EQ(nullptr, GetMainFrame());
  EXPECT_EQ(nullptr, GetMainFrameHwnd());
}

TEST_F(MainFrameTest, ActiveProjektSkipsVirtClipAndMoviesWithoutView) {
  ASSERT_NE(nullptr, OpenFrame());
  StandInView view;
  struct Case {
    const char* names[3];
    bool hasView[3];
    int expected;  // index of the answer, -1 none
  } cases[] = {
      {{"a.vip", "b.vip", "c.vip"}, {false, false, false}, -1},
      {{"a.vip", "b.vip", "c.vip"}, {false, true, true}, 1},
      {{"VirtClip", "b.vip", "c.vip"}, {true, false, true}, 2},
      {{"vIRTcLIP", "virtclip", "c.vip"}, {true, true, false}, -1},
  };
  for (const Case& c : cases) {
    std::vector<ProjektInfo*> made;
    for (int i = 0; i < 3; ++i) {
      made.push_back(NewMovie(c.names[i]));
      ASSERT_NE(nullptr, made.back());
      made.back()->pi_BexView = c.hasView[i] ? &view : nullptr;
    }
    ProjektInfo* expected = c.expected < 0 ? nullptr : made[c.expected];
    EXPECT_EQ(expected, GetActiveProjekt()) << c.names[0] << " " << c.expected;
    EXPECT_EQ(expected, shell::GetActiveProjekt());
    ProjektInfo* fromWorker = reinterpret_cast<ProjektInfo*>(1);
    std::thread([&] { fromWorker = GetActiveProjekt(); }).join();
    EXPECT_EQ(expected, fromWorker);
    for (ProjektInfo* p : made) p->pi_BexView = nullptr;
    for (ProjektInfo* p : made) {
      std::erase(movies_, p);
      DeleteProjekt(p);
    }
  }
}

TEST_F(MainFrameTest, ActiveProjektGivesItsRates) {
  ASSERT_NE(nullptr, OpenFrame());
  StandInView view;
  ProjektInfo* movie = NewMovie("rates.vip", 44100);
  ASSERT_NE(nullptr, movie);
  movie->pi_BexView = &view;
  movie->pi_FrameRate = 24.0;
  EXPECT_DOUBLE_EQ(44100.0, GetProjektSampleRate());
  EXPECT_DOUBLE_EQ(24.0, GetProjektFrameRate());
  movie->pi_BexView = nullptr;
}

TEST_F(MainFrameTest, LoadDibFallsBackToJpegThenShowsTheJpegPath) {
  ScriptedRequesters requesters;
  const auto dir = jxtest::ScratchDir("pictures");
  CDIB* dib = nullptr;
  const std::string missing = (dir / "DragObject.bmp").string();
  EXPECT_EQ(0, LoadDibFromFile(missing.c_str(), &dib, FALSE, FALSE));
  ASSERT_NE(nullptr, dib);  // the caller deletes it in every case
  delete dib;
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find((dir / "DragObject.jpg").string()));
  EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find("could not be loaded"));

  // A picture that is there loads without a word, also as a layered one.
  const std::string present = (dir / "Present.bmp").string();
  WriteBmp24(present, 16, 8, [](int x, int) { return x < 8 ? 0xFF0000u : 0x0000FFu; });
  requesters.Clear();
  for (BOOL layered : {FALSE, TRUE}) {
    dib = nullptr;
    EXPECT_EQ(1, LoadDibFromFile(present.c_str(), &dib, FALSE, layered));
    ASSERT_NE(nullptr, dib);
    EXPECT_EQ(16, dib->GetWidth());
    delete dib;
  }
  EXPECT_TRUE(requesters.Shown().empty());
}

}  // namespace

#include "core/settings/ProgramSettings.h"
#include "gui/dialogs/richedit/CRichEditCtrlEx.h"

namespace {

TEST_F(MainFrameTest, ScreenSizeClassFollowsTheScreen) {
  struct Case {
    int width, height, force1024, expected;
  } cases[] = {{1280, 1024, 0, 2}, {1920, 1080, 0, 2}, {1280, 1024, 1, 0}, {1024, 768, 0, 0}, {1280, 960, 0, 0}};
  const int32_t saved = ProgramSettings.Force1024Design;
  for (const Case& c : cases) {
    JxSetScreens({RECT{0, 0, c.width, c.height}});
    ProgramSettings.Force1024Design = c.force1024;
    ChooseScreenSizeClass();
    EXPECT_EQ(c.expected, SampleBase->sb_LayoutSize) << c.width << "x" << c.height << " " << c.force1024;
  }
  ProgramSettings.Force1024Design = saved;
}

TEST_F(MainFrameTest, TheFrameKeepsAHiddenRichEdit) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(nullptr, frame);
  CRichEditCtrlEx* edit = frame->GetRichEdit();
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ(edit->m_hWnd, ::GetDlgItem(frame->m_hWnd, 1));
  EXPECT_FALSE(::IsWindowVisible(edit->m_hWnd));
  RECT r{};
  ::GetWindowRect(edit->m_hWnd, &r);
  EXPECT_EQ(255, r.right - r.left);  // 96 dots per inch
  EXPECT_EQ(183, r.bottom - r.top);
}

}  // namespace

namespace {

std::vector<std::pair<int32_t, int32_t>> g_beeps;

// A frame cache fault with the beep switch on sounds the beep through the
// main frame (message 1200 with frequency and duration) to the tone output;
// without the frame, or with the switch off, nothing sounds.
TEST_F(MainFrameTest, ACacheFaultBeepIsSoundedThroughTheFrame) {
  g_beeps.clear();
  const FrameCacheServices before = FrameCacheServiceSlot().Update(
      [](FrameCacheServices& cache) { cache.playTone = [](int32_t hz, int32_t ms) { g_beeps.emplace_back(hz, ms); }; });
  const int32_t beepSwitch = GetFrameCacheSettings().beepOnCacheFaults;
  GetFrameCacheSettings().beepOnCacheFaults = 1;
  BeepOnCacheFault(1000, 100);
  JxPumpMessages();
  EXPECT_TRUE(g_beeps.empty()) << "no frame, no beep";
  ASSERT_NE(nullptr, OpenFrame());
  BeepOnCacheFault(1000, 100);
  JxPumpMessages();
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{1000, 100}}), g_beeps);
  GetFrameCacheSettings().beepOnCacheFaults = 0;
  BeepOnCacheFault(1000, 100);
  JxPumpMessages();
  EXPECT_EQ(1u, g_beeps.size());
  GetFrameCacheSettings().beepOnCacheFaults = beepSwitch;
  FrameCacheServiceSlot().Exchange(before);
}

}  // namespace
