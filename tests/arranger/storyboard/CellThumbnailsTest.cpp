// The cells' thumbnails: a clip's frame is asked of the frame reader's thread
// and drawn into every cell that shows it when it arrives; a placeholder
// never asks; frames that arrive for a closed or inactive movie, or for a
// window that is gone, are refused.
#include <chrono>
#include <cstdlib>

#include "arranger/storyboard/StoryboardWindowFixture.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/media/FrameReaderIdle.h"
#include "video/media/FrameReaderThread.h"
#include "video/media/MediaFrameTable.h"
#include "video/media/MediaReaders.h"
#include "video/pictures/PictureProjects.h"
#include "support/TestSupport.h"

namespace {

constexpr COLORREF kClipColour = RGB(40, 170, 220);

// A clip whose every frame is one colour; it counts the frames it reads.
class SolidReader : public IJXVideoStream {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IJXVideoStream) return E_NOINTERFACE;
    *ppv = static_cast<IJXVideoStream*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    const ULONG left = --refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Open(LPCSTR, const GUID*, DWORD) override { return S_OK; }
  HRESULT Close() override { return S_OK; }
  HRESULT BeginFrameRead(DWORD, DWORD, DWORD) override { return S_OK; }
  HRESULT EndFrameRead() override { return S_OK; }
  HRESULT GetStreamInfo(VideoStreamInfo* out) override {
    if (!out || out->vsi_Size != JX_VIDEOSTREAMINFO_SIZE) return E_INVALIDARG;
    *out = VideoStreamInfo{};
    out->vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
    out->vsi_Frame = RECT{0, 0, 64, 48};
    out->vsi_FrameRate = 25.0;
    return S_OK;
  }
  HRESULT GetTimeInfo(DWORD kind, DWORD, LONGLONG* value) override {
    if (!value) return E_POINTER;
    *value = kind == JX_TIME_START ? 0 : 4000;
    return S_OK;
  }
  HRESULT GetFrame(DWORD, LONGLONG position, const GUID*, LONG, IJXVideoFrame** frame) override {
    ++reads;
    CVideoFrame* made = CreateReaderVideoFrame(64, 48, BI_RGB, 0, position);
    if (!made) return E_OUTOFMEMORY;
    BYTE* bits = made->GetColorBits();
    for (int i = 0; i < 64 * 48; ++i) {
      bits[3 * i] = GetBValue(kClipColour);
      bits[3 * i + 1] = GetGValue(kClipColour);
      bits[3 * i + 2] = GetRValue(kClipColour);
    }
    *frame = made;
    return S_OK;
  }
  std::atomic<ULONG> refs{1};
  std::atomic<int> reads{0};
};

class CellThumbnailsTest : public StoryboardWindowTest {
 protected:
  void SetUp() override {
    StoryboardWindowTest::SetUp();
    InstallMediaFrameServices();
    reader_ = new SolidReader;
    videoMedia_->pi_MediaReader = reader_;
    videoMedia_->pi_Periods = 48000;
  }
  void TearDown() override {
    // Reads still under way hand their frames over before the clip goes.
    GetCacheThread().SetPaused(false);
    WaitForFrames();
    GetCacheThread().RemoveJobs(JOB_OWNER_ALL);
    ReleaseProjectReader(videoMedia_);
    StoryboardWindowTest::TearDown();
  }
  // Pumps until the frame reader has nothing left to hand over.
  void WaitForFrames() {
    EXPECT_TRUE(frames_.Wait());
    JxPumpMessages();
  }
  jxtest::FrameReaderIdle frames_;  // listens from before the first job on
  COLORREF PictureCentre(const QImage& image, int cell) {
    RECT picture{};
    board_->GetItemRects(CellAt(cell), nullptr, nullptr, &picture, nullptr);
    return At(image, POINT{(picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2});
  }
  static bool Near(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) < 12 && std::abs(GetGValue(a) - GetGValue(b)) < 12 &&
           std::abs(GetBValue(a) - GetBValue(b)) < 12;
  }
  SolidReader* reader_ = nullptr;
};

}  // namespace

TEST_F(CellThumbnailsTest, OneArrivingFrameIsDrawnIntoEveryCellThatShowsIt) {
  // Two cells of the same clip from the same source position.
  ProjektInfo* movie = NewStoryboard({2000, 2000});
  for (PlayListEntry* o : ObjectsOf(Track(movie, 0))) {
    o->ple_StartSample = 0;
    o->ple_EndSample = 2000;
  }
  // The reader holds its work until the painting is over.
  GetCacheThread().SetPaused(true);
  OpenBoard(movie, 517, 309);
  // Painting did not wait: the pictures are still the cells' ground.
  const COLORREF ground = RGB(32, 36, 46);
  EXPECT_TRUE(Near(ground, PictureCentre(Pixels(), 0)));
  GetCacheThread().SetPaused(false);
  WaitForFrames();
  const QImage image = Pixels();
  EXPECT_TRUE(Near(kClipColour, PictureCentre(image, 0)));
  EXPECT_TRUE(Near(kClipColour, PictureCentre(image, 1)));
  EXPECT_EQ(1, reader_->reads.load());
}

TEST_F(CellThumbnailsTest, APlaceholderCellNeverAsksTheReader) {
  ProjektInfo* movie = NewStoryboard({2000});
  PlayListEntry* cell = Cell(movie, "A");
  cell->ple_emo = static_cast<PlaceholderRecord*>(std::calloc(1, sizeof(PlaceholderRecord)));
  cell->ple_emo->emo_RefCount = 1;
  OpenBoard(movie, 517, 309);
  WaitForFrames();
  EXPECT_EQ(0, reader_->reads.load());
  // The placeholder's own picture: a dark card.
  RECT picture{};
  board_->GetItemRects(CellAt(0), nullptr, nullptr, &picture, nullptr);
  EXPECT_EQ(RGB(28, 36, 48), At(Pixels(), POINT{picture.left + 3, picture.top + 3}));
}

TEST_F(CellThumbnailsTest, LateFramesForClosedOrInactiveMoviesOrGoneWindowsAreRefused) {
  ProjektInfo* movie = NewStoryboard({2000});
  ProjektInfo* other = NewStoryboard({1000});
  CMultiLineStoryBoard* board = OpenBoard(movie, 517, 309);
  BITMAPINFOHEADER header{};
  // A window that is gone: only its address is known.
  auto gone = std::make_unique<CMultiLineStoryBoard>(&owner_);
  CFotoOverViewBase* goneWindow = gone.get();
  gone.reset();
  // A movie that was closed.
  ProjektInfo* closed = NewStoryboard({1000});
  projekts_.erase(std::find(projekts_.begin(), projekts_.end(), closed));
  DeleteProjekt(closed);
  struct Case {
    const char* name;
    ProjektInfo* movie;
    CFotoOverViewBase* window;
    ProjektInfo* active;
    bool bitmap;
    HRESULT expected;
  };
  const Case cases[] = {
      {"delivered", movie, board, movie, true, S_OK},
      {"movie closed", closed, board, closed, true, E_INVALIDARG},
      {"another movie active", movie, board, other, true, E_INVALIDARG},
      {"window gone", movie, goneWindow, movie, true, E_INVALIDARG},
      {"no window", movie, nullptr, movie, true, E_INVALIDARG},
      {"no frame", movie, board, movie, false, E_POINTER},
  };
  for (const Case& c : cases) {
    active_ = c.active;
    auto* callback = new CThreadeGetFrameDrawItemCB(c.movie, c.window);
    EXPECT_EQ(c.expected, callback->OnFrame(c.bitmap ? &header : nullptr, reader_, 0)) << c.name;
    callback->Release();
  }
  active_ = movie;
}

TEST_F(CellThumbnailsTest, APictureChangedOnDiskIsReadAgainASecondAfterTheWindowComesBack) {
  const std::string file = (jxtest::ScratchDir("storyboard-edited") / "photo.bmp").string();
  const auto start = std::filesystem::file_time_type::clock::now();
  auto write = [&](QColor colour, int secondsLater) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(file), "BMP"));
    std::filesystem::last_write_time(file, start + std::chrono::seconds(secondsLater));
  };
  // The user leaves the program and comes back to it.
  auto comeBack = [&] {
    ::SetActiveWindow(owner_.GetSafeHwnd());
    ::SetActiveWindow(board_->GetSafeHwnd());
    JxPumpMessages();
  };
  write(QColor(200, 40, 40), 0);
  // Picture projects free their pictures with them (the fixture puts the services back).
  InstallPictureServices();
  ProjektInfo* movie = NewStoryboard({});
  DWORD flags = 0;
  ProjektInfo* photo = CreatePictureProjekt(file.c_str(), movie, &flags);
  ASSERT_NE(nullptr, photo);
  projekts_.push_back(photo);
  PlayListEntry* cell = AddObject(Track(movie, 0), 0, 3000, FirstTrack(photo));
  cell->ple_SourceProjekt = photo;
  movie->pi_Size = 3000;
  OpenBoard(movie, 517, 309);
  EXPECT_TRUE(Near(RGB(200, 40, 40), PictureCentre(Pixels(), 0)));
  // An outside program writes the file; the user comes back to the program.
  write(QColor(40, 60, 210), 5);
  comeBack();
  EXPECT_TRUE(Near(RGB(200, 40, 40), PictureCentre(Pixels(), 0)));
  JxAdvanceClock(1000);
  JxPumpMessages();
  EXPECT_TRUE(Near(RGB(40, 60, 210), PictureCentre(Pixels(), 0)));
  // A file written with a time no later than the one read is not read again.
  write(QColor(20, 200, 20), 5);
  comeBack();
  JxAdvanceClock(1000);
  JxPumpMessages();
  EXPECT_TRUE(Near(RGB(40, 60, 210), PictureCentre(Pixels(), 0)));
}
