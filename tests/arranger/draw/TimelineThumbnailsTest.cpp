// A clip's thumbnails on the timeline as the view draws them: each whole and
// in the clip's own shape, standing between the grid lines (at the clip's
// start, a pixel after a line, and at the clip's end), never crossed by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "arranger/draw/ArrangerColours.h"
#include "arranger/draw/DrawFixture.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/Ruler.h"
#include "arranger/draw/ViewRedraw.h"
#include "core/events/UiMailbox.h"
#include "gui/dialogs/requester/AppSettingsIni.h"
#include "model/edit/SplitDelete.h"
#include "model/records/ObjectPosition.h"
#include "support/Deadline.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/media/FrameReaderThread.h"
#include "video/media/MediaFixtures.h"
#include "video/media/MediaFrameTable.h"
#include "video/media/MediaReaders.h"
#include "video/media/ObjectFrames.h"
#include "video/paint/ObjectFramePaint.h"

namespace {

// A clip whose frame n is one flat colour that names n: red 200, green and
// blue the frame number.
class NumberedReader : public mediatest::ScriptedReader {
 public:
  NumberedReader(LONG w, LONG h) {
    width = w;
    height = h;
    info.vsi_Mask = VSI_FRAMERATE | VSI_FRAME;
    info.vsi_Frame = RECT{0, 0, w, h};
    info.vsi_FrameRate = 25.0;
    durationMs = 20000;
  }
  HRESULT GetFrame(DWORD, LONGLONG position, const GUID*, LONG, IJXVideoFrame** frame) override {
    CVideoFrame* made = CreateReaderVideoFrame(width, height, BI_RGB, 0, position);
    if (!made) return E_OUTOFMEMORY;
    const int n = static_cast<int>((position + 1) * 25 / 1000);
    BYTE* bits = made->GetColorBits();
    for (LONG i = 0; i < width * height; ++i) {
      bits[3 * i] = static_cast<BYTE>(20 + 40 * (n / 256));
      bits[3 * i + 1] = static_cast<BYTE>(n % 256);
      bits[3 * i + 2] = 200;
    }
    *frame = made;
    return S_OK;
  }
};

// The frame a thumbnail pixel shows, or -1 for any other pixel.
int FrameOf(COLORREF c) {
  if (GetRValue(c) != 200 || GetBValue(c) < 20 || (GetBValue(c) - 20) % 40) return -1;
  return GetGValue(c) + 256 * ((GetBValue(c) - 20) / 40);
}

class TimelineThumbnailsTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    ASSERT_TRUE(WriteAppIniInt("system", "ThreadedArrangerHandlingFlags", 0));  // frames read at once
    InstallMediaFrameServices();
  }
  void TearDown() override {
    RemoveMediaFrames(nullptr, MEDIA_FRAME_THUMBNAIL);
    for (ProjektInfo* media : media_) ReleaseProjectReader(media);
    DrawTest::TearDown();
  }
  // A clip of w × h frames shown at `aspect` on the track.
  PlayListEntry* Clip(SampleInfo* track, int32_t start, int32_t end, LONG w, LONG h, double aspect) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_TrackCount = 1;
    params.npp_FileName = "clip.avi";
    params.npp_DirName = "";
    params.npp_Sample.sp_Flags = SF_VIDEO;
    params.npp_Sample.sp_Length = 44100 * 20;
    ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS);
    if (!media) return nullptr;
    projekts_.push_back(media);
    media_.push_back(media);
    media->pi_Periods = 44100;
    media->pi_MediaReader = new NumberedReader(w, h);
    media->pi_Flags2 |= PF2_NO_FILE_CHECK;
    media->pi_AspectRatio = aspect;
    PlayListEntry* clip = AddObject(track, start, end, FirstTrack(media));
    clip->ple_SourceProjekt = media;
    clip->ple_OrigWidth = w;
    clip->ple_OrigHeight = h;
    return clip;
  }
  std::vector<ProjektInfo*> media_;
};

struct Thumbnail {
  int left, right;  // [left, right)
  int frame;
  bool crossed;  // a grid line runs through it
};

}  // namespace

// A 4:3, a 16:9 and a 16:9 clip turned upright, each starting between two
// grid lines: every thumbnail is one whole picture in the shape the clip
// shows (the grid measures the same shape), the first at the
// clip's start, the others a pixel after a grid line with no line through
// them, the last ending with the clip. Only the first and the last, tied to
// the clip's ends, may have a line run through them.
TEST_F(TimelineThumbnailsTest, ThumbnailsStandBetweenTheGridLinesInTheirClipsShape) {
  ProjektInfo* movie = ShownMovie(3, 44100 * 16);
  ProgramSettings.DrawModes[0].flags = 0x2055;
  struct Case {
    const char* what;
    int track;
    int32_t start, end;
    LONG w, h;
    double aspect;
    uint32_t rotation;  // quarter turns
    int width;          // of a thumbnail 48 pixels high, with the pixel beside it
  };
  const Case cases[] = {{"4:3", 0, 44100 * 7 / 10, 44100 * 79 / 10, 64, 48, 4.0 / 3, 0, 64 + 1},
                        {"16:9 turned a quarter", 0, 44100 * 85 / 10, 44100 * 155 / 10, 64, 36, 16.0 / 9, 1, 27 + 1},
                        {"16:9", 1, 44100 * 13 / 10, 44100 * 149 / 10, 64, 36, 16.0 / 9, 0, 85 + 1}};
  for (const Case& c : cases) {
    PlayListEntry* clip = Clip(Track(movie, c.track), c.start, c.end, c.w, c.h, c.aspect);
    ASSERT_NE(nullptr, clip);
    clip->ple_Rotation = c.rotation;
    ASSERT_EQ(c.width, GetThumbnailWidth(clip, &Track(movie, c.track)->si_View[0], 0)) << c.what;
  }
  ASSERT_GT(RedrawProjektViews(movie, REDRAW_NO_MONITOR), 0);
  const QImage image = Pixels();
  std::vector<int> lines;  // across the empty third track
  for (int x = kMargin; x < kWidth; ++x)
    if (At(image, x, TopOf(2) + 30) == ArrangerColour(AC_GRID_TRACK)) lines.push_back(x);
  ASSERT_GE(lines.size(), 4u);
  const auto isLine = [&](int x) { return std::find(lines.begin(), lines.end(), x) != lines.end(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int left = XOf(movie, c.start), right = XOf(movie, c.end);
    ASSERT_FALSE(isLine(left)) << "the clip starts between two lines";
    const int y = TopOf(c.track) + 24;  // through the pictures
    std::vector<Thumbnail> runs;
    for (int x = left; x < right; ++x) {
      const int frame = FrameOf(At(image, x, y));
      if (frame < 0) continue;
      Thumbnail* open = runs.empty() ? nullptr : &runs.back();
      if (open && open->frame == frame && open->right == x) {
        ++open->right;
      } else if (open && open->frame == frame && open->right == x - 1 && isLine(x - 1)) {
        open->right = x + 1;
        open->crossed = true;
      } else {
        runs.push_back({x, x + 1, frame, false});
      }
    }
    ASSERT_GE(runs.size(), 3u);
    for (size_t i = 0; i < runs.size(); ++i) {
      SCOPED_TRACE(i);
      const Thumbnail& r = runs[i];
      // The clip's frame takes its first and last columns.
      const bool first = i == 0, last = i + 1 == runs.size();
      EXPECT_EQ(c.width - (first || last ? 1 : 0), r.right - r.left) << "one whole picture from " << r.left;
      if (first) {
        EXPECT_EQ(left + 1, r.left) << "at the clip's start";
      } else if (last) {
        EXPECT_EQ(right - 1, r.right) << "ending with the clip";
      } else {
        EXPECT_TRUE(isLine(r.left - 1)) << "a pixel after a grid line, at " << r.left;
        EXPECT_FALSE(r.crossed) << "a grid line through the one at " << r.left;
      }
      if (i > 0) EXPECT_GT(r.frame, runs[i - 1].frame) << "later pictures to the right";
    }
  }
}

// A clip that starts left of the view: its first thumbnail is the one at
// its start, cut by the view's edge, while that still reaches into the
// view; further in, the one on the grid line just before the view. The
// next stands a pixel after the first line in the view.
TEST_F(TimelineThumbnailsTest, AClipStartingLeftOfTheViewShowsTheThumbnailThatReachesIntoIt) {
  ProjektInfo* movie = ShownMovie(3, 44100 * 16);
  ProgramSettings.DrawModes[0].flags = 0x2055;
  const int32_t start = 44100;
  PlayListEntry* clip = Clip(Track(movie, 0), start, 44100 * 30, 64, 48, 4.0 / 3);
  ASSERT_NE(nullptr, clip);
  const int width = 64 + 1;
  struct Case {
    const char* what;
    int32_t viewStart;
    bool fromStart;  // else from the line before the view
  };
  for (const Case& c : {Case{"the start a little left of the view", 44100 * 3 / 2, true},
                        Case{"the start far left of the view", 44100 * 63 / 10, false}}) {
    SCOPED_TRACE(c.what);
    for (SampleInfo* track : TracksOf(movie)) {
      track->si_View[0].siv_StartSample = c.viewStart;
      track->si_View[0].siv_EndSample = c.viewStart + 44100 * 16;
    }
    InvalidateAllTracks(movie, -1);
    ASSERT_GT(RedrawProjektViews(movie, REDRAW_NO_MONITOR), 0);
    const QImage image = Pixels();
    SampleInfoView content = Track(movie, 0)->si_View[0];
    content.siv_Left += kMargin;
    content.siv_Width -= kMargin;
    double t = 0, p = 0;
    ComputeGridStep(nullptr, movie, &content, 0, &t, &p, nullptr);
    ASSERT_GT(p, 0);
    const int32_t w = PixelLengthToSamples(&content, width);
    ASSERT_EQ(c.fromStart, c.viewStart < start + w) << "the case it names";
    // Where the thumbnail would stand uncut, left of the view's edge.
    const int expectedEnd =
        c.fromStart ? kMargin - SampleLengthToPixels(&content, c.viewStart - start) + width
                    : kMargin + 1 - SampleLengthToPixels(&content, c.viewStart - static_cast<int32_t>(t - p)) + width;
    const int y = TopOf(0) + 24;
    const int first = FrameOf(At(image, kMargin + 1, y));
    ASSERT_GE(first, 0) << "a picture at the view's left edge";
    int x = kMargin + 1;
    while (x < kWidth && (FrameOf(At(image, x, y)) == first || At(image, x, TopOf(2) + 30) == ArrangerColour(AC_GRID_TRACK)))
      ++x;
    EXPECT_NEAR(expectedEnd, x, 1) << "the first thumbnail ends where it would uncut";
    // The next: a pixel after the first line in the view that leaves room
    // for the start's thumbnail.
    double at = t;
    while (at - start < w) at += p;
    const int line = ViewSampleToX(&content, static_cast<int32_t>(at));
    EXPECT_EQ(ArrangerColour(AC_GRID_TRACK), At(image, line, TopOf(2) + 30));
    EXPECT_LT(FrameOf(At(image, line, y)), 0);
    EXPECT_GT(FrameOf(At(image, line + 1, y)), first) << "the next a pixel after " << line;
  }
}

// A long clip in a view 2560 pixels wide has more grid lines than a narrow
// view: a pixel after every line in the clip stands a thumbnail, later ones
// to the right, up to the one ending with the clip.
TEST_F(TimelineThumbnailsTest, ALongClipInAWideViewHasAThumbnailAfterEveryGridLine) {
  constexpr int kWide = 2560;
  ProjektInfo* movie = ShownMovie(3, 44100 * 35 / 2);  // lines half a second apart
  ProgramSettings.DrawModes[0].flags = 0x2055;
  for (SampleInfo* track : TracksOf(movie)) track->si_View[0].siv_Width = kWide;
  view_->MoveWindow(0, 0, kWide, kHeight, FALSE);
  const int32_t start = 44100 * 3 / 10, end = 44100 * 174 / 10;
  PlayListEntry* clip = Clip(Track(movie, 0), start, end, 64, 48, 4.0 / 3);
  ASSERT_NE(nullptr, clip);
  ASSERT_GT(RedrawProjektViews(movie, REDRAW_NO_MONITOR), 0);
  const QImage image = Pixels();
  ASSERT_GE(image.width(), kWide);
  const int left = XOf(movie, start), right = XOf(movie, end);
  const int width = 64 + 1;
  std::vector<int> lines;  // across the empty third track, clear of the clip's ends
  for (int x = left + width; x < right - 2 * width; ++x)
    if (At(image, x, TopOf(2) + 30) == ArrangerColour(AC_GRID_TRACK)) lines.push_back(x);
  ASSERT_GE(lines.size(), 31u) << "more lines than a narrow view has";
  const int y = TopOf(0) + 24;
  int previous = FrameOf(At(image, left + 2, y));
  ASSERT_GE(previous, 0) << "the picture at the clip's start";
  for (const int line : lines) {
    const int frame = FrameOf(At(image, line + 1, y));
    EXPECT_GT(frame, previous) << "a later picture a pixel after the line at " << line;
    previous = std::max(previous, frame);
  }
  EXPECT_GT(FrameOf(At(image, right - 3, y)), previous) << "the last ends with the clip";
}

namespace {

// Whether the frame reader has work: opened at the start of a run of reads,
// closed when its queue is empty and every frame is handed over.
class ReaderProgress : public IJXUserInterfaceCallback {
 public:
  HRESULT QueryInterface(REFIID, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT OpenProgress(LPCSTR, LONG, LONG) override {
    open = true;
    return S_OK;
  }
  HRESULT SetProgressPos(LONG) override { return S_OK; }
  HRESULT CloseProgress() override {
    open = false;
    return S_OK;
  }
  HRESULT SetStatusText(LPCSTR, DWORD) override { return S_OK; }
  HRESULT CloseUI() override { return S_OK; }
  HRESULT CheckContinue() override { return S_OK; }
  HRESULT ReportMessage(LPCSTR, DWORD) override { return S_OK; }
  HRESULT SetMode(DWORD, void*, DWORD) override { return S_OK; }
  ULONG refs = 1;
  bool open = false;
};

// Run between two cells of a clip's paint, where the paint lets messages
// through.
std::function<void()> g_BetweenCells;

}  // namespace

// Frames read on the reader thread, as the program reads them: after a trim
// of the clip's start and after a split, a cell whose frame is not stored yet
// shows the nearest stored one meanwhile. A frame that arrives while the clip
// is still being painted (here: every one, the paint waiting between its
// cells until the reader has handed over all it was asked for) is drawn once
// the paint is over: the cells end as a drawing from scratch shows them, the
// first of the trimmed clip and of the split's right part with the frame at
// their new start, the left part's last with the frame before its new end.
TEST_F(TimelineThumbnailsTest, AfterATrimOrASplitTheCellsShowTheNewFramesThatArriveDuringThePaint) {
  ASSERT_TRUE(WriteAppIniInt("system", "ThreadedArrangerHandlingFlags", 15));
  ASSERT_TRUE(CreateUiMailbox());
  ReaderProgress progress;
  GetCacheThread().SetProgressSink(&progress);
  struct Cleanup {
    ~Cleanup() {
      g_BetweenCells = nullptr;
      GetCacheThread().Shutdown();
      DestroyUiMailbox();
    }
  } cleanup;
  const auto pump = [] { JxPumpMessages(); };
  const auto idle = [&] { return GetCacheThread().QueuedCount() == 0 && !progress.open; };
  ObjectPaintServiceSlot().Update([](ObjectPaintServices& paint) {
    paint.getDragInProgress = [] {
      if (g_BetweenCells) g_BetweenCells();
      return false;
    };
  });
  enum class Edit { TrimStart, Split };
  struct Case {
    const char* what;
    Edit edit;
  };
  for (const Case& c : {Case{"a trim of the start", Edit::TrimStart}, Case{"a split", Edit::Split}}) {
    SCOPED_TRACE(c.what);
    g_BetweenCells = nullptr;
    RemoveMediaFrames(nullptr, MEDIA_FRAME_THUMBNAIL);
    ProjektInfo* movie = ShownMovie(3, 44100 * 16);
    ProgramSettings.DrawModes[0].flags = 0x2055;
    const int32_t start = 44100 * 7 / 10, end = 44100 * 139 / 10;
    PlayListEntry* clip = Clip(Track(movie, 0), start, end, 64, 48, 4.0 / 3);
    ASSERT_NE(nullptr, clip);
    // Every frame of the first drawing read and drawn.
    InvalidateAllTrackThumbnails(movie, -1);
    ASSERT_GT(RedrawProjektViews(movie, REDRAW_NO_MONITOR), 0);
    ASSERT_TRUE(jxtest::WaitFor("the first frames read", idle, {}, pump));
    InvalidateAllTrackThumbnails(movie, -1);
    ASSERT_GT(RedrawProjektViews(movie, REDRAW_NO_MONITOR), 0);
    const int y = TopOf(0) + 24;
    ASSERT_EQ(0, FrameOf(At(Pixels(), XOf(movie, start) + 2, y)));

    g_BetweenCells = [&] {
      jxtest::PollUntil(idle, [] {
        MSG m{};
        PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);  // takes in what the reader sends
      });
    };
    std::vector<std::pair<int32_t, int>> firsts;  // a clip's start and the frame it shows
    if (c.edit == Edit::TrimStart) {
      const int32_t cut = 44100 * 4 / 10;  // ten frames
      TrimObjectStartBy(movie, cut, clip, 0);
      ASSERT_EQ(start + cut, clip->ple_StartZeit);
      firsts.push_back({clip->ple_StartZeit, 10});
    } else {
      const int32_t at = 44100 * 86 / 10;  // 7.9 s into the clip
      PlayListEntry* right = SplitObjectOnTrack(Track(movie, 0), clip, at);
      ASSERT_NE(nullptr, right);
      firsts.push_back({right->ple_StartZeit, 197});
    }
    ASSERT_GT(RedrawProjektViews(movie, REDRAW_NO_MONITOR), 0);
    ASSERT_TRUE(jxtest::WaitFor("the edit's frames read", idle, {}, pump));
    g_BetweenCells = nullptr;
    JxPumpMessages();
    const QImage shown = Pixels();
    InvalidateAllTrackThumbnails(movie, -1);
    ASSERT_GT(RedrawProjektViews(movie, REDRAW_NO_MONITOR), 0);
    const QImage fresh = Pixels();
    for (const auto& [at, frame] : firsts)
      EXPECT_EQ(frame, FrameOf(At(shown, XOf(movie, at) + 2, y))) << "the first cell at " << XOf(movie, at);
    std::string differences;
    for (int x = kMargin; x < kWidth; ++x) {
      const int was = FrameOf(At(shown, x, y)), is = FrameOf(At(fresh, x, y));
      if (was != is && differences.size() < 400)
        differences += " x " + std::to_string(x) + ": " + std::to_string(was) + " for " + std::to_string(is);
    }
    EXPECT_EQ("", differences) << "the cells as drawn from scratch";
  }
}
