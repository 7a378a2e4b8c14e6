// The engine's object list and format checks, and the list entry's
// preparation: which objects a render takes, which it drops unseen, when the
// picture stays in the video mode's format.
#include <gtest/gtest.h>

#include <atomic>

#include "model/objects/RubberBands.h"
#include "model/objects/StaticEffects.h"
#include "video/engine/EngineFixture.h"
#include "video/engine/EngineServices.h"
#include "video/engine/VideoEngine.h"
#include "video/engine/VideoListEntry.h"
#include "core/settings/ProgramSettings.h"
#include "support/ScopedValue.h"

namespace {

// Builds small projects and checks which objects CVideoEngine keeps for one position and in which
// pixel format the picture stays. Where a test drives the engine itself, BuildObjectList comes
// first and collects the entries in track order, then PrepareList drops entries that are fully
// hidden, and only then is the format asked about. Other tests go through Render, or prepare a
// single CVideoListEntry without an engine. Video output services, the video format and the
// program settings are shared by the whole process, so a test that changes them puts them back.
class ObjectList : public EngineTest {};

TEST_F(ObjectList, TracksAndObjectsAreTakenInOrderAndHiddenOrMutedTracksLeftOut) {
  ProjektInfo* movie = NewMovie(3);
  ProjektInfo* red = FlatMedia(0, 0, 200);
  PlayListEntry* a = AddVideo(Track(movie, 0), 0, 1000, red);
  AddVideo(Track(movie, 0), 1000, 2000, red);  // does not cover 500
  PlayListEntry* b = AddVideo(Track(movie, 1), 0, 1000, red);
  PlayListEntry* c = AddVideo(Track(movie, 2), 400, 1000, red);
  CVideoEngine engine(movie, 500, 64, 48, 4.0 / 3, 0);
  ASSERT_TRUE(engine.BuildObjectList());
  ASSERT_EQ(engine.Count(), 3);
  EXPECT_EQ(engine.First()->m_pPLE, a);
  EXPECT_EQ(engine.Last()->m_pPLE, c);
  // The local position counts from the object's own start: a begins at 0, so render position 500
  // stays 500.
  EXPECT_EQ(engine.First()->m_nLocalPosition, 500);
  // First and Last reach only the two ends, so the middle entry is found through the list node.
  EXPECT_EQ(EntryOfNode(NextNode(&engine.First()->m_Node))->m_pPLE, b);

  // The same engine is rebuilt from here on. Each build reads the flags afresh and replaces the
  // old list, so the counts go 3, 2, 1 instead of adding up.
  Track(movie, 1)->si_TrackVideoFlags |= 0x1;  // hidden
  ASSERT_TRUE(engine.BuildObjectList());
  EXPECT_EQ(engine.Count(), 2);
  Track(movie, 2)->si_TrackVideoFlags |= 0x4;  // solo: only that track
  ASSERT_TRUE(engine.BuildObjectList());
  ASSERT_EQ(engine.Count(), 1);
  EXPECT_EQ(engine.First()->m_pPLE, c);
  // Track 2 is still solo at this point, and a lies on track 0, so only the object's own solo flag
  // can bring it back.
  a->ple_MixStateFlags |= MIXSTATE_SOLO;  // a solo object wins over solo tracks
  ASSERT_TRUE(engine.BuildObjectList());
  ASSERT_EQ(engine.Count(), 1);
  EXPECT_EQ(engine.First()->m_pPLE, a);
  // Without a project the build reports failure, which differs from a project with nothing to
  // show: that one returns true with a count of 0.
  CVideoEngine none(nullptr, 0, 64, 48, 1.0, 0);
  EXPECT_FALSE(none.BuildObjectList());
}

TEST_F(ObjectList, APositionCoveredOnlyByAnEffectObjectRendersBlack) {
  ProjektInfo* movie = NewMovie(2);
  AddVideo(Track(movie, 0), 0, 1000, FlatMedia(0, 0, 200), VMF_STAMP, 0x4000);
  CVideoEngine engine(movie, 500, 64, 48, 4.0 / 3, 0);
  ASSERT_TRUE(engine.BuildObjectList());
  EXPECT_EQ(engine.Count(), 0);
  // This object covers position 50 but not 500, so one movie gives both a drawn and an empty
  // position.
  AddVideo(Track(movie, 1), 0, 100, FlatMedia(0, 0, 200));
  // Without a picture already in the buffer, black at 500 would prove nothing, since the buffer
  // might never have been touched.
  BITMAPINFOHEADER* frame = Render(movie, 50);  // something drawn before
  ASSERT_NE(frame, nullptr);
  frame = Render(movie, 500);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Pixel(frame, 3, 3), (std::vector<int>{0, 0, 0}));
}

TEST_F(ObjectList, AnOpaqueFullFrameStampHidesWhatLiesBelowBeforeAnyFrameIsRead) {
  ProjektInfo* movie = NewMovie(3);
  ProjektInfo* below1 = FlatMedia(1, 1, 1);
  ProjektInfo* below2 = FlatMedia(2, 2, 2);
  ProjektInfo* top = FlatMedia(40, 50, 60);
  AddVideo(Track(movie, 0), 0, 1000, below1);
  AddVideo(Track(movie, 1), 0, 1000, below2);
  PlayListEntry* cover = AddVideo(Track(movie, 2), 0, 1000, top);
  CVideoEngine engine(movie, 500, 64, 48, 4.0 / 3, 0);
  engine.BuildObjectList();
  engine.PrepareList();
  // Three entries were built and one is left, because the cover is opaque and fills the frame.
  ASSERT_EQ(engine.Count(), 1);
  EXPECT_EQ(engine.First()->m_pPLE, cover);
  // The cover was third in the list, so index 0 shows that the survivors are renumbered after the
  // drop.
  EXPECT_EQ(engine.First()->m_nIndex, 0);
  // Forgets earlier reads, so that the list compared below holds those of this one render.
  reads_.clear();
  BITMAPINFOHEADER* frame = Render(movie, 500);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Pixel(frame, 10, 10), (std::vector<int>{40, 50, 60}));
  EXPECT_EQ(reads_, std::vector<ProjektInfo*>{top});
  // At half strength the top stamp no longer hides the middle one, which
  // still hides the lowest.
  cover->ple_Volume = kVolumeUnity / 2;
  // A new engine prepares from a fresh list. Of three entries two remain, and the middle one moves
  // up to index 0.
  CVideoEngine halfway(movie, 500, 64, 48, 4.0 / 3, 0);
  halfway.BuildObjectList();
  halfway.PrepareList();
  ASSERT_EQ(halfway.Count(), 2);
  EXPECT_EQ(halfway.First()->m_nIndex, 0);
  EXPECT_EQ(halfway.Last()->m_pPLE, cover);
}

TEST_F(ObjectList, PreparingAgainAfterTheFirstPassIsLogged) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* o = AddVideo(Track(movie, 0), 0, 1000, FlatMedia(9, 9, 9), VMF_STAMP | VMF_ALPHA);
  CVideoEngine engine(movie, 500, 64, 48, 4.0 / 3, 0);
  engine.BuildObjectList();
  ASSERT_EQ(engine.Count(), 1);
  ASSERT_EQ(engine.First()->m_pPLE, o);
  // A mixed bitmap on the entry makes it look as if a first pass had already finished. The
  // ownership flag hands the bitmap to the entry, so the test does not free it.
  engine.First()->m_pMixedColor = CreateLpbi(64, 48, 24, MEMTYPE_VIDEO);
  engine.First()->m_nFlags |= VLE_OWNS_COLOR;
  LogCapture log;
  engine.PrepareList();
  EXPECT_NE(log.Text().find("Video1("), std::string::npos);
  // The text is matched letter by letter, spelling included, so it has to change together with the
  // engine's message.
  EXPECT_NE(log.Text().find(" CVideoEngine::PrepareList ERROR: preparing a mix that has alreday been completed - "
                            "we're not ready for this"),
            std::string::npos)
      << log.Text();
}

TEST_F(ObjectList, EntriesPrepareOnlyForAPositiveSizeAndKeepSaneAspectRatios) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* o = AddVideo(Track(movie, 0), 0, 1000, FlatMedia(9, 9, 9));
  CVideoListEntry entry;
  entry.m_pPLE = o;
  entry.m_pVIP = movie;
  entry.m_pTrack = Track(movie, 0);
  // A width of 0 is enough to leave the entry unprepared, even though the height is valid.
  entry.Prepare({0, 480}, 1.5, 0, 0);
  EXPECT_FALSE(entry.IsPrepared());
  BITMAPINFOHEADER* colour = CreateLpbi(64, 48, 24, MEMTYPE_VIDEO);
  // The bitmap is valid here, so the failure comes from the entry's unprepared state. The same
  // call succeeds at the end of the test.
  EXPECT_EQ(entry.Draw(colour, nullptr, 1), E_FAIL);
  EXPECT_EQ(entry.Draw(nullptr, nullptr, 1), E_FAIL);
  struct Case {
    double given, kept;
  };
  // Ratios from 0.1 to 10 are kept, both ends included. Anything outside is replaced by the ratio
  // of the size: 12.0 and 0.05 both become 64 / 48, about 1.33.
  for (const Case& c : {Case{12.0, 64.0 / 48}, Case{10.0, 10.0}, Case{0.05, 64.0 / 48}, Case{0.1, 0.1}}) {
    entry.Prepare({64, 48}, c.given, 0, 0);
    EXPECT_TRUE(entry.IsPrepared());
    EXPECT_DOUBLE_EQ(entry.m_dAspectRatio, c.kept) << c.given;
  }
  EXPECT_EQ(entry.m_nOpacity, 256);
  EXPECT_TRUE(entry.m_nFlags & VLE_COVERS_FRAME);
  EXPECT_EQ(entry.Draw(colour, nullptr, 1), 0);
  FreeLpbiBlock(colour, MEMTYPE_VIDEO);
}

TEST_F(ObjectList, ASourceOf8192PixelsTakesTheSmoothScalerWhenPlaced) {
  ProjektInfo* movie = NewMovie(1);
  struct Case {
    LONG width;
    uint32_t bit;
  };
  for (const Case& c : {Case{8191, DRAW_SCALE_AFFINE}, Case{8192, DRAW_SCALE_SMOOTH}}) {
    // Each round adds one more object to the same track. They do not disturb each other, because
    // the entry is pointed at its object directly and no list is built.
    PlayListEntry* o = AddVideo(Track(movie, 0), 0, 1000, FlatMedia(9, 9, 9, c.width, 48), VMF_STAMP,
                                MEDIA_KIND_PICTURE);
    // An animated width: the placement is not the base rectangle.
    ASSERT_TRUE(SetPointValueAt(o, RFX_WIDTH, 0, -32768 + 3277));
    RFXSetActive(o, RFX_WIDTH);
    CVideoListEntry entry;
    entry.m_pPLE = o;
    entry.m_pVIP = movie;
    entry.Prepare({640, 480}, 4.0 / 3, 0, 0);
    // Masking with both scaler bits and comparing with one of them also fails if both are set at
    // once.
    EXPECT_EQ(entry.m_nDrawWord & (DRAW_SCALE_AFFINE | DRAW_SCALE_SMOOTH), c.bit) << c.width;
  }
}

// A video mode that asks for YUY2 frames of the render size.
class Yuy2Mode : public IJxVideoMode, public IJxPlaybackVideoMode {
 public:
  // The casts matter because each interface is a separate base with its own address. IUnknown goes
  // through IJxVideoMode, so it gives the same pointer every time. The count rises only when an
  // interface is handed out.
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (riid == IID_IJxVideoMode || riid == IID_IUnknown) *out = static_cast<IJxVideoMode*>(this);
    else if (riid == IID_IJxPlaybackVideoMode) *out = static_cast<IJxPlaybackVideoMode*>(this);
    else return E_NOINTERFACE;
    ++refs;
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  // Nothing is deleted at zero, since the one instance is a static of the test.
  ULONG Release() override { return --refs; }
  HRESULT Initialize(const VideoModeParams*, DWORD, IJxVideoModeLock*) override { return E_NOTIMPL; }
  HRESULT Close(DWORD) override { return S_OK; }
  HRESULT Command(DWORD) override { return E_NOTIMPL; }
  HRESULT GetCapabilities(VideoModeCapabilities*) override { return E_FAIL; }
  HRESULT GetParams(VideoModeParams*) override { return E_FAIL; }
  HRESULT SetParams(const VideoModeParams*) override { return E_FAIL; }
  HRESULT GetDeinterlaceModeName(REFGUID, char*, DWORD) override { return E_NOTIMPL; }
  HRESULT PrepareFormat(const BITMAPINFOHEADER*, double, DWORD) override { return E_FAIL; }
  HRESULT EnableRefresh(BOOL) override { return S_OK; }
  HRESULT PaintVideo(BITMAPINFOHEADER*, double, DWORD) override { return S_OK; }
  // This is where the engine learns the wanted format. The 64 by 48 size equals that of the
  // render.
  HRESULT GetInfo(PlaybackVideoModeInfo* info, DWORD) override {
    info->nWidth = 64;
    info->nHeight = 48;
    info->nLineWidth = 64;
    info->dwFourcc = MakeFourCC('Y', 'U', 'Y', '2');
    return S_OK;
  }
  HRESULT HandOverFrame(BITMAPINFOHEADER*, double, DWORD) override { return S_OK; }
  std::atomic<int> refs{1};
};

TEST_F(ObjectList, APlainVideoStaysInTheModesFormatUntilSomethingNeedsRGB) {
  // Static, so that the service callback below can reach it without a capture.
  static Yuy2Mode mode;
  VideoOutputServices output;
  // The reference is added before the pointer is handed out, as COM expects of an out parameter.
  output.getCurrentVideoMode = [](IJxVideoMode** out) -> HRESULT {
    mode.AddRef();
    *out = &mode;
    return S_OK;
  };
  VideoOutputServices saved = SetVideoOutputServices(output);
  ProjektInfo* movie = NewMovie(2);
  AddVideo(Track(movie, 0), 0, 1000, FlatMedia(9, 9, 9));
  CGraphicBuffers& b = Buffers({64, 48});
  BITMAPINFOHEADER yuy2 = JXMakeDibHeader(64, 48, 16);
  yuy2.biCompression = MakeFourCC('Y', 'U', 'Y', '2');
  // Only the headers are overwritten. The pixel memory and the buffer sizes passed on below stay
  // as they were allocated.
  for (BITMAPINFOHEADER* c : b.m_pColor) *c = yuy2;

  // The order inside is fixed: query the mode's format, build and prepare the list, then ask
  // whether RGB is needed, and last let CheckVideoFormat rewrite the headers.
  auto check = [&](bool expectRGB) {
    CVideoEngine engine(movie, 500, 64, 48, 4.0 / 3, 0);
    QueryOutputVideoFormat(0);
    EXPECT_EQ(GetVideoFormat().fourcc, yuy2.biCompression);
    EXPECT_EQ(GetVideoFormat().bitsPerPixel, 16);
    engine.BuildObjectList();
    engine.PrepareList();
    EXPECT_EQ(engine.RequiresRGB24(b.m_nColorBufferSize, 0), expectRGB);
    // True is expected in both cases, since a change to RGB counts as success and shows only in
    // the headers.
    EXPECT_TRUE(engine.CheckVideoFormat(b.m_nColorBufferSize, b.m_nAlphaBufferSize, b.m_pColor[0], b.m_pAlpha[0],
                                        b.m_pColor[1], b.m_pAlpha[1], b.m_pColor[2], 0));
    for (BITMAPINFOHEADER* c : b.m_pColor) {
      EXPECT_EQ(c->biCompression, expectRGB ? static_cast<DWORD>(BI_RGB) : yuy2.biCompression);
      EXPECT_EQ(c->biBitCount, expectRGB ? 24 : 16);
    }
    for (BITMAPINFOHEADER* a : b.m_pAlpha) {
      if (expectRGB) EXPECT_EQ(a->biBitCount, 8);
    }
    // The format is shared, so it is reset before the next check queries it again.
    GetVideoFormat().Reset();
  };
  check(false);
  {
    jxtest::ScopedValue<int32_t> marks(ProgramSettings.DebugMarkFrames, 1);
    check(true);
  }
  // The check before left RGB headers behind. Without this, the last check would pass even if
  // nothing were converted.
  for (BITMAPINFOHEADER* c : b.m_pColor) *c = yuy2;
  AddVideo(Track(movie, 1), 0, 1000, FlatMedia(9, 9, 9), VMF_STAMP, MEDIA_KIND_TITLE);
  check(true);
  SetVideoOutputServices(saved);
}

TEST_F(ObjectList, TheObjectUnderAPointIsTheTopmostPlacedOne) {
  ProjektInfo* movie = NewMovie(2);
  PlayListEntry* below = AddVideo(Track(movie, 0), 0, 1000, FlatMedia(1, 1, 1));
  PlayListEntry* small = AddVideo(Track(movie, 1), 0, 1000, FlatMedia(2, 2, 2));
  small->ple_EffectValues[RFX_WIDTH] = -32768 + 3277;  // half width, centred
  SFXSetActive(small, RFX_WIDTH);
  // Half of 64 columns, centred, spans 16 to 48. Column 32 lies inside the small object, while
  // column 2 misses it and falls through to the full-frame one.
  EXPECT_EQ(FindVisibleObjectAt(movie, 500, {64, 48}, 4.0 / 3, {32, 20}), small);
  EXPECT_EQ(FindVisibleObjectAt(movie, 500, {64, 48}, 4.0 / 3, {2, 20}), below);
  EXPECT_EQ(FindVisibleObjectAt(movie, 5000, {64, 48}, 4.0 / 3, {2, 20}), nullptr);
}

}  // namespace
