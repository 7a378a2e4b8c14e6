// Video objects painted as the views paint them: the filmstrip of a scripted
// video painted into a DIB and read at the cells' middles, the one-picture
// mode, a paint stopped by a waiting click, the redraw after a frame arrives,
// and a picture object drawn into its cell.
#include "video/paint/ObjectFramePaint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/events/ProjectChanged.h"
#include "core/events/UiMailbox.h"
#include "gui/dialogs/requester/AppSettingsIni.h"
#include "model/records/ViewServices.h"
#include "platform/gdi/GdiTestUtil.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Sample.h"
#include "support/Deadline.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/geometry/AspectRatio.h"
#include "video/media/FrameReaderThread.h"
#include "video/media/MediaFixtures.h"
#include "video/media/MediaFrameTable.h"
#include "video/paint/ObjectPaintServices.h"

namespace {

using mediatest::MediaTest;
using mediatest::ScriptedReader;

// The blue of frame n; green and red fixed.
BYTE BlueOf(int64_t frame) { return static_cast<BYTE>(40 + 50 * (frame % 4)); }

// Frames of one flat colour each, told apart by their blue.
class ColourReader : public ScriptedReader {
 public:
  HRESULT GetFrame(DWORD, LONGLONG position, const GUID*, LONG, IJXVideoFrame** frame) override {
    asked.push_back(position);
    const int64_t n = static_cast<int64_t>((position + 1) * 25.0 / 1000.0);
    CVideoFrame* made = CreateReaderVideoFrame(width, height, BI_RGB, 0, position);
    if (!made) return E_OUTOFMEMORY;
    BYTE* p = made->GetColorBits();
    for (DWORD i = 0; i + 2 < GetLpbiImageSize(made->GetColorLpbi()); i += 3) {
      p[i] = BlueOf(n);
      p[i + 1] = 0x80;
      p[i + 2] = 0x20;
    }
    *frame = made;
    return S_OK;
  }
};

class ObjectFramePaint : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    ASSERT_TRUE(WriteAppIniInt("system", "ThreadedArrangerHandlingFlags", 0));
    savedPaint_ = ObjectPaintServiceSlot().Get();
    savedViews_ = ViewServiceSlot().Get();
  }
  void TearDown() override {
    RemoveMediaFrames(nullptr, MEDIA_FRAME_THUMBNAIL);
    ObjectPaintServiceSlot().Exchange(savedPaint_);
    ViewServiceSlot().Exchange(savedViews_);
    MSG m{};
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    MediaTest::TearDown();
  }
  ProjektInfo* Video() {
    reader_ = new ColourReader();
    reader_->info.vsi_FrameRate = 25.0;
    reader_->info.vsi_Mask = VSI_FRAMERATE | VSI_FRAME;
    reader_->info.vsi_Frame = {0, 0, 16, 8};
    ProjektInfo* media = MediaWithReader(reader_);
    media->pi_AspectRatio = 2.0;
    EXPECT_TRUE(BuildFrameTable(media));
    return media;
  }
  static SampleInfoView View(int32_t width, int32_t height, int32_t endSample) {
    SampleInfoView v{};
    v.siv_Width = width;
    v.siv_Height = height;
    v.siv_EndSample = endSample;
    return v;
  }

  ObjectPaintServices savedPaint_;
  ViewServices savedViews_;
  ColourReader* reader_ = nullptr;
};

// The object's view runs over its source positions: each cell asks for the
// source frame under its left edge, wherever the clip lies in the movie and
// wherever its source starts.
TEST_F(ObjectFramePaint, TheFilmstripShowsTheFrameUnderEachCell) {
  struct Case {
    const char* what;
    int32_t movieStart, sourceStart;
  };
  const Case cases[] = {{"at the movie's start", 0, 0},
                        {"a second clip two seconds in", 48000 * 2, 0},
                        {"a clip trimmed by one second at its start", 0, 48000},
                        {"both", 48000 * 3, 48000 / 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjektInfo* media = Video();  // with a frame cache of its own
    ProjektInfo* movie = NewMovie(1);
    PlayListEntry* o = VideoObject(Track(movie, 0), media, c.movieStart, c.movieStart + 48000 * 4);
    o->ple_StartSample = c.sourceStart;
    o->ple_EndSample = c.sourceStart + 48000 * 4;
    SampleInfoView view = View(200, 30, c.sourceStart + 48000 * 4);
    view.siv_StartSample = c.sourceStart;
    gditest::Surface s(200, 30, RGB(255, 255, 255));
    ASSERT_EQ(PaintVideoObjectFrames(s.dc, media, &view, -1, 0, 0, 200, 30, o, movie, 30, nullptr, nullptr, 1), 0);
    // Cells of round(2 × 30) + 1 = 61 pixels: three whole and a fourth cut
    // by the right edge.
    ASSERT_EQ(reader_->asked.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      // The source time under the cell's left edge, read within one frame.
      const int64_t ms = (c.sourceStart + static_cast<int64_t>(61) * i * 48000 * 4 / 200) / 48 + 1;
      EXPECT_LE(std::llabs(reader_->asked[i] - ms), 40);
      const int64_t frame = (reader_->asked[i] + 1) * 25 / 1000;
      const int x = std::min(61 * i + 30, 198);
      EXPECT_EQ(GetBValue(s(x, 15)), BlueOf(frame));
      EXPECT_EQ(GetGValue(s(x, 15)), 0x80);
    }
  }
}

// Laid at slots, the strip paints one cell at each slot, from its offset
// and as wide as the strip's cells, with the frame of the slot's movie
// position; between the cells nothing is painted, and no slots paint none.
TEST_F(ObjectFramePaint, AtSlotsTheStripPaintsACellAtEachWithItsFrame) {
  ProjektInfo* media = Video();
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* o = VideoObject(Track(movie, 0), media, 48000, 48000 * 5);  // a second into the movie
  SampleInfoView view = View(200, 30, 48000 * 4);
  ThumbnailSlots laid;
  laid.count = 3;
  const int32_t x[] = {-20, 70, 139};
  const int32_t at[] = {48000, 48000 * 2 + 4800, 48000 * 4 + 9600};
  laid.x.assign(std::begin(x), std::end(x));
  laid.position.assign(std::begin(at), std::end(at));
  gditest::Surface s(200, 30, RGB(255, 255, 255));
  ASSERT_EQ(PaintVideoObjectFrames(s.dc, media, &view, -1, 0, 0, 200, 30, o, movie, 30, nullptr, nullptr, 1, &laid),
            0);
  ASSERT_EQ(reader_->asked.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const int64_t ms = (at[i] - 48000) / 48 + 1;  // the source time of the slot's movie position
    EXPECT_LE(std::llabs(reader_->asked[i] - ms), 40);
    const int64_t frame = (reader_->asked[i] + 1) * 25 / 1000;
    const int middle = std::clamp(x[i] + 30, 0, 199);
    EXPECT_EQ(GetBValue(s(middle, 15)), BlueOf(frame));
    EXPECT_EQ(GetGValue(s(middle, 15)), 0x80);
  }
  // Cells of 61 pixels: the first ends at 41, the second at 131.
  EXPECT_EQ(GetGValue(s(40, 15)), 0x80);
  EXPECT_EQ(s(41, 15), RGB(255, 255, 255));
  EXPECT_EQ(s(69, 15), RGB(255, 255, 255));
  EXPECT_EQ(s(135, 15), RGB(255, 255, 255));
  reader_->asked.clear();
  ThumbnailSlots none;
  gditest::Surface t(200, 30, RGB(255, 255, 255));
  EXPECT_EQ(PaintVideoObjectFrames(t.dc, media, &view, -1, 0, 0, 200, 30, o, movie, 30, nullptr, nullptr, 1, &none), 0);
  EXPECT_TRUE(reader_->asked.empty());
  EXPECT_EQ(t(100, 15), RGB(255, 255, 255));
}

TEST_F(ObjectFramePaint, OnePictureModeAndOnePositionPaintOneCell) {
  ProjektInfo* media = Video();
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* o = VideoObject(Track(movie, 0), media, 0, 48000 * 4);
  ViewServiceSlot().Update([](ViewServices& v) { v.viewModeFlags = [](int32_t) -> uint64_t { return 0x100; }; });
  const SampleInfoView view = View(200, 30, 48000 * 4);
  RECT cell{};
  ASSERT_TRUE(CalcObjectFrameRect(&cell, media, movie, &view, o, nullptr));
  EXPECT_EQ(cell.right - cell.left, 60);  // the media's 2:1
  EXPECT_EQ(cell.bottom - cell.top, 30);
  EXPECT_EQ(cell.left, (200 - (cell.right - cell.left)) / 2);  // fitted into the middle
  gditest::Surface s(200, 30, RGB(255, 255, 255));
  ASSERT_EQ(PaintVideoObjectFrames(s.dc, media, &view, -1, 0, 0, 200, 30, o, movie, 30, nullptr, nullptr, 1), 0);
  EXPECT_EQ(reader_->asked.size(), 1u);
  // One position: a single cell reaching the right edge.
  ViewServiceSlot().Exchange(savedViews_);
  reader_->asked.clear();
  gditest::Surface t(120, 30, RGB(255, 255, 255));
  ASSERT_EQ(PaintVideoObjectFrames(t.dc, media, &view, 48000, 0, 0, 120, 30, o, movie, 30, nullptr, nullptr, 1), 0);
  EXPECT_EQ(reader_->asked.size(), 1u);
  EXPECT_EQ(GetGValue(t(119, 15)), 0x80);
}

TEST_F(ObjectFramePaint, AWaitingClickStopsTheStripAndStaysQueued) {
  ProjektInfo* media = Video();
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* o = VideoObject(Track(movie, 0), media, 0, 48000 * 4);
  static const MSG* pending = nullptr;
  static MSG kept{};
  pending = nullptr;
  ObjectPaintServiceSlot().Update([](ObjectPaintServices& p) {
    p.isPaintAbortMessage = [](PlayListEntry*, const MSG* m) { return m->message == WM_LBUTTONDOWN; };
    p.setPendingAbort = [](PlayListEntry*, const MSG* m) {
      kept = *m;
      pending = &kept;
    };
  });
  ASSERT_TRUE(PostMessage(nullptr, WM_USER + 7, 0, 0));  // left for the program's loop
  ASSERT_TRUE(PostMessage(nullptr, WM_LBUTTONDOWN, 1, 2));
  const SampleInfoView view = View(200, 30, 48000 * 4);
  gditest::Surface s(200, 30, RGB(255, 255, 255));
  EXPECT_EQ(PaintVideoObjectFrames(s.dc, media, &view, -1, 0, 0, 200, 30, o, movie, 30, nullptr, nullptr, 1),
            PAINT_OBJECT_ABORTED);
  EXPECT_EQ(reader_->asked.size(), 1u);
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(pending->wParam, 1u);
  MSG m{};
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 7));
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

// A key or a click that does not stop the painting is left for the program's
// loop: the strip paints on and the input is dispatched afterwards.
TEST_F(ObjectFramePaint, MessagesThatDoNotStopTheStripWaitInTheQueue) {
  ObjectPaintServiceSlot().Update(
      [](ObjectPaintServices& p) { p.isPaintAbortMessage = [](PlayListEntry*, const MSG*) { return false; }; });
  const SampleInfoView view = View(200, 30, 48000 * 4);
  // A key, a click, a command and a close: none is lost while the pictures fill in.
  for (UINT message : {static_cast<UINT>(WM_KEYDOWN), static_cast<UINT>(WM_LBUTTONDOWN), static_cast<UINT>(WM_COMMAND),
                       static_cast<UINT>(WM_CLOSE)}) {
    SCOPED_TRACE(message);
    ProjektInfo* media = Video();  // with a frame cache of its own
    ProjektInfo* movie = NewMovie(1);
    PlayListEntry* o = VideoObject(Track(movie, 0), media, 0, 48000 * 4);
    ASSERT_TRUE(PostMessage(nullptr, message, VK_TAB, 0));
    gditest::Surface s(200, 30, RGB(255, 255, 255));
    EXPECT_EQ(PaintVideoObjectFrames(s.dc, media, &view, -1, 0, 0, 200, 30, o, movie, 30, nullptr, nullptr, 1), 0);
    EXPECT_EQ(reader_->asked.size(), 4u) << "every cell painted";
    MSG m{};
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, message);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  }
}

TEST_F(ObjectFramePaint, AnArrivingFrameMarksTheObjectsThatShowIt) {
  ProjektInfo* media = Video();
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* o = VideoObject(Track(movie, 0), media, 0, 48000);  // the first second
  int redraws = 0;
  events::Subscription views = events::OnProjectChanged().Subscribe([&](const ProjectChanged& change) {
    if (change.project == movie && change.what == ProjectChange::VisibleTracks) ++redraws;
  });
  o->ple_Flags &= ~PLE_CHANGED;  // drawn
  auto* callback = new CThreadeGetFramePaintStuffCB(movie);
  BITMAPINFOHEADER* bitmap = CreateLpbi(4, 4, 24, MEMTYPE_VIDEO_CACHE);
  EXPECT_EQ(callback->OnFrame(nullptr, reader_, 0), E_POINTER);
  EXPECT_EQ(callback->OnFrame(bitmap, reader_, 2500), 0);  // outside the object
  EXPECT_FALSE(o->ple_Flags & PLE_CHANGED);
  EXPECT_EQ(callback->OnFrame(bitmap, reader_, 500), 0);
  EXPECT_TRUE(o->ple_Flags & PLE_CHANGED) << "its picture is drawn anew";
  EXPECT_EQ(redraws, 2);
  callback->Release();
  ProjektInfo gone{};
  auto* stale = new CThreadeGetFramePaintStuffCB(&gone);
  EXPECT_EQ(stale->OnFrame(bitmap, reader_, 500), E_INVALIDARG);
  stale->Release();
  FreeLpbiBlock(bitmap, MEMTYPE_VIDEO_CACHE);
}

// A frame that arrives on a reader thread marks its objects there, and the
// views hear of it on the UI thread, from its message loop.
TEST_F(ObjectFramePaint, AFrameFromAReaderThreadIsHeardOnTheUiThread) {
  ASSERT_TRUE(CreateUiMailbox());
  struct Mailbox {
    ~Mailbox() { DestroyUiMailbox(); }
  } mailbox;
  ProjektInfo* media = Video();
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* o = VideoObject(Track(movie, 0), media, 0, 48000);
  o->ple_Flags &= ~PLE_CHANGED;
  const std::thread::id ui = std::this_thread::get_id();
  std::vector<std::thread::id> heardOn;
  events::Subscription views = events::OnProjectChanged().Subscribe([&](const ProjectChanged& change) {
    if (change.project == movie && change.what == ProjectChange::VisibleTracks)
      heardOn.push_back(std::this_thread::get_id());
  });
  auto* callback = new CThreadeGetFramePaintStuffCB(movie);
  BITMAPINFOHEADER* bitmap = CreateLpbi(4, 4, 24, MEMTYPE_VIDEO_CACHE);
  HRESULT answer = E_FAIL;
  std::thread reader([&] { answer = callback->OnFrame(bitmap, reader_, 500); });
  reader.join();
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(o->ple_Flags & PLE_CHANGED);
  EXPECT_TRUE(heardOn.empty()) << "not on the reader thread";
  EXPECT_TRUE(jxtest::WaitFor(
      "the redraw on the UI thread", [&] { return !heardOn.empty(); },
      [&] { return std::to_string(heardOn.size()) + " heard"; },
      [] {
        MSG m{};
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
      }));
  ASSERT_EQ(heardOn.size(), 1u);
  EXPECT_EQ(heardOn[0], ui);
  // On the UI thread it is heard at once.
  EXPECT_EQ(callback->OnFrame(bitmap, reader_, 500), 0);
  ASSERT_EQ(heardOn.size(), 2u);
  EXPECT_EQ(heardOn[1], ui);
  callback->Release();
  FreeLpbiBlock(bitmap, MEMTYPE_VIDEO_CACHE);
}

}  // namespace
