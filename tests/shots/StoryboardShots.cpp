// Shots of the storyboard's panels: the multi-line storyboard of a movie of
// 50 clips and 200 photos made here (small JPEG photos, clips whose frames a
// reader paints in a colour of their own), with a chosen cell; the empty
// movie's hint; the import window; the movie selector; the new movie of the
// started program with two clips, a photo and music dropped into it.
#include "Shots.h"
#include "MenuShortcuts.h"

#include <QImage>
#include <QPainter>
#include <cstdio>

#include "app/application/CBex4App.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/WorkScreens.h"
#include "app/services/InstallServices.h"
#include "arranger/input/ContextMenus.h"
#include "arranger/storyboard/CImportWindow.h"
#include "arranger/storyboard/CMultiLineSBDrawModeWindow.h"
#include "arranger/storyboard/CMultiLineStoryBoard.h"
#include "arranger/storyboard/CVipSelector.h"
#include "arranger/view/CBex4View.h"
#include "arranger/view/DrawModeTable.h"
#include "arranger/view/ViewShellServices.h"
#include "formats/support/ReaderFixtures.h"
#include "gui/legacy/menu/TW_Menu.h"
#include "gui/legacy/requester/CReq.h"
#include "core/memory/MinList.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "outside/jpeg/JpegCodec.h"
#include "records/Ranges.h"
#include "support/ModelServiceSets.h"
#include "support/ScopedServiceSet.h"
#include "support/TestSupport.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/media/FrameReaderIdle.h"
#include "video/media/FrameReaderThread.h"
#include "video/media/MediaFrameTable.h"
#include "video/media/MediaReaders.h"
#include "video/pictures/PictureProjects.h"

namespace shots {
namespace {

// A clip's reader: 4 seconds at 25 frames, 160 x 90, every frame a gradient
// in the clip's colour between film-strip edges.
class ColourClipReader : public IJXVideoStream {
 public:
  // The picture depends on the colour alone, so a clip shows the same image at whatever position
  // it is read.
  explicit ColourClipReader(QColor colour) : m_colour(colour) {}
  // Answers for IUnknown and the video stream interface and counts a reference for the caller. For
  // other ids it clears the caller's pointer before it returns E_NOINTERFACE, so no stale value is
  // left there.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IJXVideoStream) {
      *ppv = static_cast<IJXVideoStream*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  // The new count is kept in a local because the object may be gone after the delete, and m_refs
  // could then no longer be read.
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  // There is no file to open or close and no read to prepare, so these four calls just report
  // success.
  HRESULT Open(LPCSTR, const GUID*, DWORD) override { return S_OK; }
  HRESULT Close() override { return S_OK; }
  HRESULT BeginFrameRead(DWORD, DWORD, DWORD) override { return S_OK; }
  HRESULT EndFrameRead() override { return S_OK; }
  // The caller has to fill in vsi_Size first; a null pointer or another size gives E_INVALIDARG.
  // Resetting the record clears that size too, which is why it is written again below.
  HRESULT GetStreamInfo(VideoStreamInfo* out) override {
    if (!out || out->vsi_Size != JX_VIDEOSTREAMINFO_SIZE) return E_INVALIDARG;
    *out = VideoStreamInfo{};
    out->vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
    out->vsi_Frame = RECT{0, 0, kWidth, kHeight};
    out->vsi_FrameRate = 25.0;
    out->vsi_AspectRatio = 16.0 / 9.0;
    return S_OK;
  }
  // The start is 0 and other kinds answer 4000, the clip's 4 seconds in milliseconds. This has to
  // agree with the 4 * 48000 samples that NewClip gives the project.
  HRESULT GetTimeInfo(DWORD kind, DWORD, LONGLONG* value) override {
    if (!value) return E_POINTER;
    *value = kind == JX_TIME_START ? 0 : 4000;
    return S_OK;
  }
  // Makes a new frame for each call and passes the position on to it. The requested format is not
  // looked at: the result is 24-bit BGR, 160 x 90. The caller's pointer is written only on
  // success.
  HRESULT GetFrame(DWORD, LONGLONG position, const GUID*, LONG, IJXVideoFrame** frame) override {
    CVideoFrame* made = CreateReaderVideoFrame(kWidth, kHeight, BI_RGB, 0, position);
    if (!made) return E_OUTOFMEMORY;
    BITMAPINFOHEADER* dib = made->GetColorLpbi();
    BYTE* bits = made->GetColorBits();
    // Rows of a DIB are padded to a multiple of 4 bytes. Here 160 * 3 = 480 needs no padding, but
    // another width would.
    const int stride = (kWidth * 3 + 3) & ~3;
    for (int y = 0; y < kHeight; ++y) {
      // A positive height means the rows are stored from the bottom up, so picture row 0 goes to
      // stored row 89. With a negative height the rows keep their order.
      BYTE* row = bits + stride * (dib->biHeight > 0 ? kHeight - 1 - y : y);
      for (int x = 0; x < kWidth; ++x) {
        // Brightness falls from 1.0 in the top row to about 0.46 in the last one (0.45 + 0.55 /
        // 90).
        const double shade = 0.45 + 0.55 * (kHeight - y) / kHeight;
        // A film strip's perforation along the top and bottom edges.
        const bool hole = (y < 8 || y >= kHeight - 8) && (x % 16) >= 4 && (x % 16) < 11 && (y % 8) >= 2 && (y % 8) < 6;
        // The edges are rows 0 to 7 and 82 to 89. Since the holes go by y % 8, they lie in rows 2
        // to 5 at the top and 82 to 85 at the bottom, each 7 pixels wide and repeated every 16.
        const bool edge = y < 8 || y >= kHeight - 8;
        const double f = hole ? 0.0 : edge ? 0.25 : shade;
        // A 24-bit DIB stores blue first, then green, then red.
        row[3 * x] = hole ? 230 : static_cast<BYTE>(m_colour.blue() * f);
        row[3 * x + 1] = hole ? 230 : static_cast<BYTE>(m_colour.green() * f);
        row[3 * x + 2] = hole ? 230 : static_cast<BYTE>(m_colour.red() * f);
      }
    }
    *frame = made;
    return S_OK;
  }
  static constexpr int kWidth = 160, kHeight = 90;

 private:
  // Starts at 1 for whoever creates the reader. NewClip stores the new object without an AddRef,
  // so that first reference becomes the project's.
  std::atomic<ULONG> m_refs{1};
  QColor m_colour;
};

// A photo: sky, a sun and hills in colours that change from photo to photo.
std::string WritePhoto(const std::filesystem::path& folder, int n) {
  // On a little-endian machine RGB32 lies in memory as blue, green, red and an unused byte, the
  // layout named to the encoder below.
  QImage image(120, 90, QImage::Format_RGB32);
  QPainter p(&image);
  // 37 and 360 have no common factor, so the hue repeats only after 360 photos: photo 0 has hue 0,
  // photo 1 has 37 and photo 10 has 10.
  const int hue = (n * 37) % 360;
  QLinearGradient sky(0, 0, 0, 60);
  sky.setColorAt(0, QColor::fromHsv(hue, 120, 250));
  sky.setColorAt(1, QColor::fromHsv((hue + 30) % 360, 60, 255));
  p.fillRect(image.rect(), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 220, 90));
  // The sun's centre moves between x = 20 and x = 99; with a radius of 10 it stays inside the 120
  // pixel width.
  p.drawEllipse(QPoint(20 + (n * 13) % 80, 22), 10, 10);
  p.setBrush(QColor::fromHsv((hue + 120) % 360, 160, 140));
  // Both hills are ellipses centred below the picture's last row, so only their tops show, from
  // about y = 65 and y = 67.
  p.drawEllipse(QPoint(30, 110), 70, 45);
  p.drawEllipse(QPoint(100, 115), 60, 48);
  // The painter has to finish before the pixels are read for the encoder.
  p.end();
  std::vector<BYTE> jpeg;
  CJpegEncoder encoder;
  encoder.Encode(image.constBits(), image.bytesPerLine(), image.width(), image.height(), JpegPixelLayout::Bgrx32, 85,
                 jpeg);
  char name[32];
  // Name and picture depend on n alone, so when several movies are built, photo 0 of each has the
  // same name and the same content.
  std::snprintf(name, sizeof name, "photo%03d.jpg", n);
  const std::filesystem::path path = folder / name;
  jxtest::WriteFileBytes(path, std::vector<uint8_t>(jpeg.begin(), jpeg.end()));
  return path.string();
}

// The movie of the shots and its media projects, freed at the end.
class ShotMovie {
 public:
  ShotMovie(int clips, int photos) {
    // The photos' pictures and the projects' drawing handles go with their
    // projects, as the program has it, also in a run of these shots alone.
    InstallPictureServices();
    InstallMediaFrameServices();
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 2;
    params.npp_FileName = "Holiday.LRF";
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = 48000;
    movie = CreateProjekt(&params, 0);
    // Draw mode 3 is the entry that ShotBoard turns into the multi-line storyboard; the two
    // numbers have to stay the same.
    movie->pi_DrawMode = 3;
    const std::filesystem::path folder = jxtest::ScratchDir("storyboard-photos");
    SampleInfo* first = FirstTrack(movie);
    int32_t at = 0;
    // Clips and photos mixed: a clip after every fourth photo.
    int clip = 0, photo = 0;
    while (clip < clips || photo < photos) {
      // Clip k, counted from 0, is due once 4 * k photos are placed, which gives clip, four
      // photos, clip, four photos. When the photos run out the remaining clips follow directly: 2
      // clips and 3 photos give clip, three photos, clip.
      const bool takeClip = clip < clips && (photo >= photos || photo >= 4 * clip);
      ProjektInfo* media = nullptr;
      char name[30];
      if (takeClip) {
        media = NewClip(QColor::fromHsv((clip * 53) % 360, 200, 230));
        std::snprintf(name, sizeof name, "Clip %d", clip + 1);
        ++clip;
      } else {
        DWORD flags = 0;
        media = CreatePictureProjekt(WritePhoto(folder, photo).c_str(), movie, &flags);
        std::snprintf(name, sizeof name, photo == 7 ? "Sunset at the lake, second day" : "Photo %d", photo + 1);
        ++photo;
      }
      // A project that could not be made is left out. Its counter has already moved on, so the
      // loop still ends, and the position has not, so no gap appears in the movie.
      if (!media) continue;
      media_.push_back(media);
      // Lengths count 48000 units a second: 192000 for a clip of 4 seconds, 144000 for a photo of
      // 3 seconds.
      const int32_t length = takeClip ? 4 * 48000 : 3 * 48000;
      PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
      o->ple_SourceProjekt = media;
      o->ple_SourceSample = FirstTrack(media);
      // The entry points into the media project's track, so that sample is locked for as long as
      // the entry uses it.
      LockSample(o->ple_SourceSample);
      // The Zeit fields are the place in the movie, the Sample fields the part of the source. A
      // first clip covers 0 to 192000, and the photo after it covers 192000 to 336000 but again
      // starts at 0 in its source.
      o->ple_StartZeit = at;
      o->ple_EndZeit = o->ple_TempEndZeit = at + length;
      o->ple_StartSample = 0;
      o->ple_EndSample = length;
      std::snprintf(o->ple_Name, sizeof o->ple_Name, "%s", name);
      AddTail(&first->si_PlayListEntryList, &o->ple_MinNode, &first->si_PlayListEntries);
      at += length;
    }
    // The entries lie end to end, so the last end is the movie's size. 50 clips and 200 photos
    // make 800 seconds; an empty movie stays at 0.
    movie->pi_Size = at;
  }
  // The movie goes first because its entries refer to samples of the media projects. Each media
  // project then gives up its reader before it is deleted itself.
  ~ShotMovie() {
    DeleteProjekt(movie);
    for (ProjektInfo* media : media_) {
      ReleaseProjectReader(media);
      DeleteProjekt(media);
    }
  }
  // Owned by this object. Boards and windows that show it have to be gone before the ShotMovie is,
  // so the shots declare them after it.
  ProjektInfo* movie = nullptr;

 private:
  // Returns null if the project can't be made. Otherwise the constructor puts the project into
  // media_, from which the destructor frees it.
  ProjektInfo* NewClip(QColor colour) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_TrackCount = 1;
    params.npp_FileName = "clip.avi";
    params.npp_DirName = "";
    params.npp_Sample.sp_Flags = SF_VIDEO;
    params.npp_Sample.sp_Length = 4 * 48000;
    ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS);
    if (!media) return nullptr;
    media->pi_Periods = 48000;
    // The project takes over the reader's first reference; ReleaseProjectReader is called for it
    // in the destructor.
    media->pi_MediaReader = new ColourClipReader(colour);
    media->pi_Flags2 |= 0x10000000;  // no file behind it
    return media;
  }
  std::vector<ProjektInfo*> media_;
};

// The active movie for the frame reader's notices.
ProjektInfo*& ActiveMovie() {
  // Handed out by reference so that ShotBoard can set it, while the service hook, which captures
  // nothing, reads the current value at each call.
  static ProjektInfo* movie = nullptr;
  return movie;
}

// Shows a movie in a storyboard window and makes it the active movie while the object lives. It
// changes the model services and draw mode entry 3 for the whole process, so use one board at a
// time: its end sets the active movie to null, not to an earlier one. Some shots make a 10 x 10
// board just for these effects.
class ShotBoard {
 public:
  ShotBoard(ShotFixture& fixture, ProjektInfo* movie, int w, int h) {
    // The present services are copied and only the question for the active movie is replaced, so
    // the other services keep working. This and the draw mode are in place before the window is
    // created, which may ask for them at once.
    saved_ = CurrentModelServiceSets();
    ModelServiceSets sets = saved_;
    ActiveMovie() = movie;
    sets.shell.getActiveProjekt = [] { return ActiveMovie(); };
    ExchangeModelServiceSets(sets);
    savedMode_ = GetDrawModeEntry(3);
    // The draw mode's handler goes into the upper 32 bits, the flags into the lower ones. The
    // value is widened first, since shifting a 32-bit value by 32 is undefined.
    SetDrawModeEntry(3, 0x100 | (static_cast<uint64_t>(DMH_MULTI_LINE) << 32));
    InstallMediaFrameServices();
    board.SetProject(movie);
    board.Create(IDD_MULTILINE_STORYBOARD, &fixture.owner);
    board.SetWindowPos(nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_SHOWWINDOW);
    WaitForFrames();
  }
  // The clips' frames come from the frame reader's thread.
  void WaitForFrames() {
    // The first pump lets the windows paint and ask for their frames. Only then is there something
    // to wait for; afterwards the grid is invalidated and pumped again so that it paints the
    // frames that have arrived.
    JxPumpMessages();
    EXPECT_TRUE(frames_.Wait());
    if (board.GetGrid()) ::InvalidateRect(board.GetGrid()->GetSafeHwnd(), nullptr, TRUE);
    JxPumpMessages();
  }
  ~ShotBoard() {
    // The window goes while its services and movie are still in place, and messages left over are
    // handled before the old state comes back.
    board.DestroyWindow();
    JxPumpMessages();
    SetDrawModeEntry(3, savedMode_);
    ExchangeModelServiceSets(saved_);
    ActiveMovie() = nullptr;
  }
  CMultiLineStoryBoard board;

 private:
  // Being declared after the board, it is also destroyed before it; by then the destructor has
  // already closed the window.
  jxtest::FrameReaderIdle frames_;  // listens before the board asks for frames
  ModelServiceSets saved_;
  uint64_t savedMode_ = 0;
};

void StoryboardShot(ShotFixture& fixture, ShotRun& run, bool zoomedOut) {
  ShotMovie shot(50, 200);
  // 20 seconds into the movie: clip, four photos and clip take 4 + 12 + 4 seconds, so the marker
  // stands at the start of the seventh cell.
  CursorPosition start{3 * 48000 * 4 + 4 * 48000 * 2, nullptr};
  NewCursorEntry(shot.movie, MARKER_START, &start, nullptr);
  ShotBoard view(fixture, shot.movie, 900, 560);
  if (zoomedOut) {
    // A chosen cell (the one with the long name) at a smaller zoom: it
    // stands on the skin's selected ground.
    int n = 0;
    // Index 9 is the tenth cell. The order is clip, photos 0 to 3, clip, photos 4 to 7, so this is
    // photo 7, the one with the long name.
    for (PlayListEntry* o : ObjectsOf(FirstTrack(shot.movie)))
      if (n++ == 9) o->ple_Flags |= PLE_SELECTED;
    view.board.SetZoomStep(3, false);
    // The flag was set on the record itself, past the board, so the board has to bring its cells
    // in line. Another zoom may also need other frames, hence the wait that follows.
    view.board.SyncItems();
    view.WaitForFrames();
  }
  run.Grab(view.board.GetSafeHwnd());
}

// The storyboard in a movie's view: the bar with the movie's name, the zoom
// list and the zoom fader above the cells.
void StoryboardDrawModeShot(ShotFixture& fixture, ShotRun& run) {
  ShotMovie shot(6, 18);
  std::snprintf(shot.movie->pi_FileName, sizeof shot.movie->pi_FileName, "%s", "Holiday at the lake.LRF");
  // This small board is not in the picture. It makes the movie active, sets the draw mode and
  // offers the wait for frames, and it outlives the window made below.
  ShotBoard active(fixture, shot.movie, 10, 10);
  auto* window = new CMultiLineSBDrawModeWindow;
  // The shot holds a reference of its own until the Release at the end, which is reached also when
  // Create fails.
  window->AddRef();
  if (SUCCEEDED(window->Create(shot.movie, fixture.owner.GetSafeHwnd(), 2))) {
    window->SetWindowPos(nullptr, 0, 0, 900, 420, SWP_NOZORDER | SWP_SHOWWINDOW);
    ::SetWindowText(::GetDlgItem(window->GetSafeHwnd(), CMultiLineSBDrawModeWindow::kMovieTitleId),
                    shot.movie->pi_FileName);
    active.WaitForFrames();
    // The cells are synced after the first frames are in, and the second wait takes care of frames
    // they ask for then.
    window->SyncItems();
    active.WaitForFrames();
    run.Grab(window->GetSafeHwnd());
    window->SetZoomStep(8, true);
    active.WaitForFrames();
    run.Grab(window->GetSafeHwnd(), "-zoomed-in");
  }
  window->Release();
  JxPumpMessages();
}

// A right click on a cell: the video object menu beside it, as the edit
// screen shows it, with the program's shortcut texts.
void StoryboardCellMenuShot(ShotFixture& fixture, ShotRun& run) {
  // Has to live as long as the menu is used: the check below expects the shortcut in the text of
  // Cut.
  const ProgramShortcuts shortcuts;
  // Without a main window the program answers the record screen, whose menu
  // keeps only Cut, Copy and Paste.
  const jxtest::ScopedServiceSet<ViewShellServices> savedView(ViewShellServiceSlot());
  // Only the work mode is replaced; savedView puts the former services back when the shot ends.
  ViewShellServiceSlot().Update([](ViewShellServices& s) { s.workMode = [] { return int32_t{kWorkModeEdit}; }; });
  ShotMovie shot(4, 8);
  ShotBoard view(fixture, shot.movie, 640, 340);
  CWinApp app("jxstudio");
  app.m_pMainWnd = &fixture.owner;
  CStoryboardGrid* grid = view.board.GetGrid();
  // The item after the first one, so the second cell. Without a grid it is 0 and the shot takes no
  // picture.
  TreeElement cell = grid ? grid->GetNextItem(grid->GetFirstItem(), TE_NEXT) : 0;
  RECT r{};
  if (cell && view.board.GetItemRects(cell, &r, nullptr, nullptr, nullptr)) {
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(grid->GetSafeHwnd(), &at);
    bool grabbed = false;
    // Set before the click, because the hook has to be there when the menu opens. It can be called
    // repeatedly while the menu is idle, so the flag lets only the first call through. An ASSERT
    // in here leaves the lambda, not the shot.
    JxOnMenuIdle([&](HWND popup) {
      if (grabbed) return;
      grabbed = true;
      TW_Menu* menu = GetOpenArrangerMenu();
      ASSERT_NE(menu, nullptr);
      // Cut, Copy and Paste make three items, so more than three tells the edit screen's menu from
      // the record screen's.
      EXPECT_GT(menu->GetMenuItemCount(), 3) << "the edit screen's menu goes on after Paste";
      char cut[64] = {};
      menu->GetItemText(33485, cut, sizeof cut, MF_BYCOMMAND);
      EXPECT_STREQ("Cu&t\tCtrl+X", cut);
      ::UpdateWindow(popup);
      run.Grab(popup);
    });
    JxClickAt(at, VK_RBUTTON);
    JxPumpMessages();
    // The hook refers to local variables of this shot and must not outlive them.
    JxOnMenuIdle(nullptr);
  }
  // The window belongs to the fixture, so the application lets go of it before it is destroyed.
  app.m_pMainWnd = nullptr;
}

// The mouse over a placeholder cell: the movie's tip below it.
void PlaceholderTipShot(ShotFixture& fixture, ShotRun& run) {
  ShotMovie shot(2, 3);
  PlayListEntry* second = nullptr;
  int n = 0;
  for (PlayListEntry* o : ObjectsOf(FirstTrack(shot.movie)))
    if (n++ == 1) second = o;
  if (second) {
    // The zeroed record makes the second object a placeholder; its count of 1 stands for the
    // object's own reference.
    second->ple_emo = static_cast<PlaceholderRecord*>(std::calloc(1, sizeof(PlaceholderRecord)));
    second->ple_emo->emo_RefCount = 1;
  }
  auto* tip = new CJXPirv_ToolTip;
  tip->Create(&fixture.owner, 0x1803, "TT_DEFAULT_STYLE");
  shot.movie->pi_ToolTip = tip;
  {
    // The board lives in a block of its own, so it is gone before the tip it can show is taken
    // away and deleted.
    ShotBoard view(fixture, shot.movie, 640, 340);
    CStoryboardGrid* grid = view.board.GetGrid();
    TreeElement cell = grid ? grid->GetNextItem(grid->GetFirstItem(), TE_NEXT) : 0;
    RECT r{};
    if (cell && view.board.GetItemRects(cell, &r, nullptr, nullptr, nullptr)) {
      POINT at{(r.left + r.right) / 2 + 3, (r.top + r.bottom) / 2 + 5};
      ::ClientToScreen(grid->GetSafeHwnd(), &at);
      JxMoveMouse(at);
      JxPumpMessages();
      run.Grab(view.board.GetSafeHwnd());
      // The tip gets a picture of its own only if it really appeared.
      if (::IsWindowVisible(tip->GetSafeHwnd())) run.Grab(tip->GetSafeHwnd(), "-tip");
    }
  }
  // The project only borrows the tip. Its pointer is cleared before the delete, so that deleting
  // the movie later meets no dangling pointer.
  shot.movie->pi_ToolTip = nullptr;
  tip->DestroyWindow();
  delete tip;
}

// With no clips and no photos the filling loop never runs: the track has no entries and the
// movie's size is 0.
void EmptyStoryboardShot(ShotFixture& fixture, ShotRun& run) {
  ShotMovie shot(0, 0);
  ShotBoard view(fixture, shot.movie, 640, 340);
  run.Grab(view.board.GetSafeHwnd());
}

void MovieSelectorShot(ShotFixture& fixture, ShotRun& run) {
  ShotMovie holiday(2, 3), birthday(1, 4), garden(0, 5);
  const char* names[] = {"Holiday.LRF", "Birthday party.LRF", "Garden.LRF"};
  ProjektInfo* movies[] = {holiday.movie, birthday.movie, garden.movie};
  for (int i = 0; i < 3; ++i) {
    std::snprintf(movies[i]->pi_FileName, sizeof movies[i]->pi_FileName, "%s", names[i]);
    movies[i]->pi_BexView = &fixture.owner;  // each has a window of its own
  }
  // Makes the second movie the active one before the selector is created.
  ShotBoard active(fixture, birthday.movie, 10, 10);
  CVipSelector selector;
  selector.Create(IDD_MAIN_SCREEN_PANEL, &fixture.owner);
  selector.SetWindowPos(nullptr, 0, 0, 640, 170, SWP_NOZORDER | SWP_SHOWWINDOW);
  JxPumpMessages();
  run.Grab(selector.GetSafeHwnd());
  // The mouse at the title button's place on the third card.
  if (CJX_JXTLCBaseListbox* list = selector.GetListBox()) {
    RECT cell{};
    if (list->GetView()->GetItemRect(selector.FindMovieItem(garden.movie), &cell)) {
      // The item's rectangle is not yet the card; CardOrigin gives the card's corner, and the
      // button positions are counted from there.
      const POINT card = selector.CardOrigin(cell);
      POINT p{card.x + 100, card.y + 15};
      ::ClientToScreen(list->GetView()->GetControlWindow(), &p);
      JxMoveMouse(p);
      run.Grab(selector.GetSafeHwnd(), "-hover-button");
      // The movie effect menu under its button on the card.
      POINT fx{card.x + 100, card.y + 56};
      ::ClientToScreen(list->GetView()->GetControlWindow(), &fx);
      JxMoveMouse(fx);
      bool grabbed = false;
      // As in the cell menu shot, the hook is in place before the click, grabs once and is removed
      // before its locals go.
      JxOnMenuIdle([&](HWND popup) {
        if (grabbed) return;
        grabbed = true;
        ::UpdateWindow(popup);
        run.Grab(popup, "-effect-menu");
      });
      JxAdvanceClock(1000);
      JxClickAt(fx);
      JxPumpMessages();
      JxOnMenuIdle(nullptr);
    }
  }
  selector.DestroyWindow();
  // The views point to the fixture's window, which the movies don't own, so the pointers are
  // cleared before the movies are deleted.
  for (ProjektInfo* movie : movies) movie->pi_BexView = nullptr;
}

// More movies than the strip shows: its bar and thumb under the cards, at
// the start and wheeled on to the last cards.
void MovieSelectorManyShot(ShotFixture& fixture, ShotRun& run) {
  const char* names[] = {"Holiday.LRF",   "Birthday party.LRF", "Garden.LRF",    "Wedding.LRF",
                         "Ski trip.LRF",  "Harbour.LRF",        "Christmas.LRF", "First steps.LRF"};
  // Held by pointer because a growing vector of ShotMovie objects would copy them, and each copy's
  // destructor would delete the same projects again.
  std::vector<std::unique_ptr<ShotMovie>> shown;
  for (int i = 0; i < 8; ++i) {
    // Varies the contents: movie 0 has no clip and one photo, movie 5 has two clips and two
    // photos.
    shown.push_back(std::make_unique<ShotMovie>(i % 3, 1 + i % 2));
    ProjektInfo* movie = shown.back()->movie;
    std::snprintf(movie->pi_FileName, sizeof movie->pi_FileName, "%s", names[i]);
    movie->pi_BexView = &fixture.owner;
  }
  ShotBoard active(fixture, shown[1]->movie, 10, 10);
  CVipSelector selector;
  selector.Create(IDD_MAIN_SCREEN_PANEL, &fixture.owner);
  selector.SetWindowPos(nullptr, 0, 0, 640, 170, SWP_NOZORDER | SWP_SHOWWINDOW);
  JxPumpMessages();
  run.Grab(selector.GetSafeHwnd());
  if (CJX_JXTLCBaseListbox* list = selector.GetListBox()) {
    POINT p{200, 50};
    ::ClientToScreen(list->GetView()->GetControlWindow(), &p);
    JxMoveMouse(p);
    // Ten notches towards the last cards, sent while the mouse stands over the strip.
    JxInputMouseWheel(p, -10 * WHEEL_DELTA);
    JxMoveMouse(POINT{1200, 1000});  // off the strip: no hover button over a card
    JxPumpMessages();
    run.Grab(selector.GetSafeHwnd(), "-scrolled");
  }
  selector.DestroyWindow();
  for (auto& movie : shown) movie->movie->pi_BexView = nullptr;
}

void ImportWindowShot(ShotFixture& fixture, ShotRun& run) {
  CImportWindow window;
  window.Create(IDD_MAIN_SCREEN_PANEL, &fixture.owner);
  window.ShowWindow(SW_SHOW);
  run.Grab(window.GetSafeHwnd());
  // The object is a local variable, so its window is closed before the object goes.
  window.DestroyWindow();
}

// The program started as main() starts it; into its new movie's storyboard
// a 16:9 clip, a 4:3 clip, a photo and a music file are dropped one by one.
void DroppedMediaShot(ShotFixture&, ShotRun& run) {
  // The started program gets a larger screen; the last line of the shot puts the smaller one back.
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  InstallServices();
  InstallWindowServices();
  const std::filesystem::path media = jxtest::ScratchDir("storyboard-shot-media");
  readerfix::VideoRecipe wide;
  wide.width = 320;
  wide.height = 180;
  wide.frames = 25;
  wide.rowRamp = true;
  // A copy of the wide recipe, so both clips have the same 25 frames and differ only in size: 320
  // x 180 is 16:9, 160 x 120 is 4:3.
  readerfix::VideoRecipe narrow = wide;
  narrow.width = 160;
  narrow.height = 120;
  QImage photo(200, 150, QImage::Format_RGB32);
  photo.fill(QColor(40, 150, 70));
  QPainter paint(&photo);
  paint.setBrush(QColor(250, 220, 80));
  paint.drawEllipse(QPoint(60, 50), 25, 25);
  paint.end();
  readerfix::WavRecipe music;
  music.rate = 48000;
  music.frames = 96000;
  const std::string files[] = {(media / "wide.avi").string(), (media / "narrow.avi").string(),
                               (media / "photo.bmp").string(), (media / "music.wav").string()};
  if (!readerfix::WriteVideo(files[0], wide) || !readerfix::WriteVideo(files[1], narrow) ||
      !photo.save(QString::fromStdString(files[2]), "BMP"))
    return;
  readerfix::WriteWav(files[3], music);
  LeaveTheExplorerInTheHolidayFolder();
  auto app = std::make_unique<CBex4App>();
  app->SetCommandLine({"-nocheck"});
  ASSERT_TRUE(app->InitInstance());
  HWND main = app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
  ASSERT_TRUE(IsWindow(main));
  JxPumpMessages();
  auto* view = dynamic_cast<CBex4View*>(GetActiveMdiChildView());
  ProjektInfo* movie = GetActiveProjekt();
  if (view && movie && movie->pi_SampleInfos > 0) {
    // The drop point lies 20 pixels inside the right edge of the first track's area, at half its
    // height, in the view's client coordinates.
    const SampleInfoView& cells = FirstTrack(movie)->si_View[0];
    POINT at{cells.siv_Left + cells.siv_Width - 20, cells.siv_Top + cells.siv_Height / 2};
    ::ClientToScreen(view->m_hWnd, &at);
    // The messages are pumped after each file, so one drop is handled before the next one comes.
    for (const std::string& file : files) {
      JxInputDropFiles(at, {file});
      JxPumpMessages();
    }
    ShowTheExplorersFolderAsTheUsers();
    run.Grab(main);
    run.Grab(::GetParent(view->m_hWnd), "-movie-window");
  }
  // The question to keep the movie is answered No.
  SetCReqOpenedHook([](CReq& req) { PostMessage(GetDlgItem(req.GetSafeHwnd(), 399), BM_CLICK, 0, 0); });
  // Posted before Run, whose message loop then finds the close request and comes to its end.
  PostMessage(main, WM_CLOSE, 0, 0);
  app->Run();
  SetCReqOpenedHook(nullptr);
  app.reset();
  JxSetScreens({RECT{0, 0, 1280, 1024}}, {RECT{0, 0, 1280, 984}});
}

// Functions that take just the fixture and the run stand in the table directly; the two that share
// StoryboardShot need a lambda to pass the zoom choice.
std::vector<Shot> StoryboardShotTable() {
  return {
      {"storyboard-multiline", "Multi-line storyboard: 50 clips and 200 photos, the start marker on the seventh cell",
       [](ShotFixture& fixture, ShotRun& run) { StoryboardShot(fixture, run, false); }},
      {"storyboard-multiline-zoomed-out",
       "Multi-line storyboard: 50 clips and 200 photos zoomed out, the start marker on the seventh cell and the tenth "
       "cell (the long name) selected",
       [](ShotFixture& fixture, ShotRun& run) { StoryboardShot(fixture, run, true); }},
      {"storyboard-empty", "Multi-line storyboard of an empty movie: the hint", EmptyStoryboardShot},
      {"storyboard-drawmode", "Storyboard in a movie's view: the bar with the name, the zoom list and fader",
       StoryboardDrawModeShot},
      {"storyboard-cell-menu", "Storyboard: a right click on a cell opens the object menu", StoryboardCellMenuShot},
      {"storyboard-placeholder-tip", "Storyboard: the tip over a placeholder cell", PlaceholderTipShot},
      {"storyboard-dropped-media",
       "The started program's new movie after a 16:9 clip, a 4:3 clip, a photo and music were dropped into its "
       "storyboard (the main window, and the movie window alone)",
       DroppedMediaShot},
      {"import-window", "Main screen: the import window", ImportWindowShot},
      {"movie-selector", "Main screen: the movie selector with three movies, the second one active",
       MovieSelectorShot},
      {"movie-selector-many", "Main screen: the movie selector with eight movies, more than fit: the strip's bar",
       MovieSelectorManyShot},
  };
}

const ShotGroup kStoryboardShots("70-storyboard", StoryboardShotTable);

}  // namespace
}  // namespace shots
