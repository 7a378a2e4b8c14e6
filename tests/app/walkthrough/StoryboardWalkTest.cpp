// The storyboard of a new movie as a user meets it, headless: the program
// starts as main() starts it, two clips (a wide one and a 4:3 one), a photo
// and a music file are dropped into the movie window, and the cells are
// clicked and dragged with the mouse.
#include "app/application/CBex4App.h"
#include "app/frame/MainFrameAccess.h"
#include "app/services/InstallServices.h"
#include "arranger/input/ContextMenus.h"
#include "arranger/draw/StoryboardCells.h"
#include "arranger/draw/ZoomGadgets.h"
#include "arranger/storyboard/StoryboardEdit.h"
#include "arranger/storyboard/MoveGroup.h"
#include "model/records/Lookups.h"
#include "core/memory/ProgramBase.h"
#include "arranger/view/CBex4View.h"
#include "formats/support/ReaderFixtures.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/legacy/requester/CReq.h"
#include "model/records/ProjektFunctions.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "RunningProgram.h"
#include "support/ProgramPump.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class StoryboardWalk : public ::testing::Test, protected walktest::RunningProgram {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram("storyboard-walk")); }
  void TearDown() override {
    // The question to save the changes is answered No, with a click on its button.
    EndProgram([] {
      SetCReqOpenedHook([](CReq& req) {
        HWND no = GetDlgItem(req.GetSafeHwnd(), kNoButton);
        PostMessage(no, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        PostMessage(no, WM_LBUTTONUP, 0, 0);
      });
    });
  }
  SampleInfoView* Cells() { return &FirstTrack(Movie())->si_View[0]; }
  std::vector<PlayListEntry*> Objects(int32_t track) {
    std::vector<PlayListEntry*> out;
    int32_t i = 0;
    for (SampleInfo* t : TracksOf(Movie()))
      if (i++ == track)
        for (PlayListEntry* o : ObjectsOf(t)) out.push_back(o);
    return out;
  }
  std::string Names() {
    std::string s;
    for (PlayListEntry* o : Objects(0)) s += std::string(s.empty() ? "" : " ") + o->ple_Name;
    return s;
  }
  std::string Selected() {
    std::string s;
    for (PlayListEntry* o : Objects(0))
      if (o->ple_Flags & PLE_SELECTED) s += std::string(s.empty() ? "" : " ") + o->ple_Name;
    return s;
  }
  // The n-th cell's rectangle in the view's client coordinates.
  RECT CellRect(int32_t n) {
    PlayListEntry* o = Objects(0).at(static_cast<size_t>(n));
    const int32_t left = SampleToViewX(o->ple_StartZeit, Cells(), Movie());
    const StoryboardLayout layout = GetStoryboardLayout();
    const int32_t top = Cells()->siv_Top + (Cells()->siv_Height - layout.sl_CellHeight) / 2;
    return RECT{left + layout.sl_Gap / 2, top, left + StoryboardCellWidth(false) + layout.sl_Gap / 2,
                top + layout.sl_CellHeight};
  }
  POINT Screen(POINT client) {
    ::ClientToScreen(View()->m_hWnd, &client);
    return client;
  }
  POINT CellCentre(int32_t n) {
    const RECT r = CellRect(n);
    return Screen(POINT{(r.left + r.right) / 2, Cells()->siv_Top + Cells()->siv_Height / 2});
  }
  void Drop(const std::string& path) {
    POINT at{Cells()->siv_Left + Cells()->siv_Width - 20, Cells()->siv_Top + Cells()->siv_Height / 2};
    ASSERT_NE(nullptr, JxInputDropFiles(Screen(at), {path}));
    Pump();
    EXPECT_EQ(0, JxPendingDropCount());
  }
  // A wide clip, a 4:3 clip, a photo and a music file, dropped one by one.
  void DropTheMedia() {
    readerfix::VideoRecipe wide;
    wide.width = 320;
    wide.height = 180;
    wide.frames = 50;
    wide.rowRamp = true;  // a picture that is not black from its first frame
    readerfix::VideoRecipe narrow = wide;
    narrow.width = 160;
    narrow.height = 120;
    const std::string clips[2] = {(media_ / "wide.avi").string(), (media_ / "narrow.avi").string()};
    ASSERT_TRUE(readerfix::WriteVideo(clips[0], wide));
    ASSERT_TRUE(readerfix::WriteVideo(clips[1], narrow));
    QImage photo(200, 150, QImage::Format_RGB32);
    photo.fill(QColor(30, 160, 60));
    const std::string picture = (media_ / "photo.bmp").string();
    ASSERT_TRUE(photo.save(QString::fromStdString(picture), "BMP"));
    readerfix::WavRecipe music;
    music.rate = 48000;
    music.frames = 96000;
    const std::string sound = (media_ / "music.wav").string();
    readerfix::WriteWav(sound, music);
    for (const std::string& file : {clips[0], clips[1], picture, sound}) Drop(file);
  }
};

TEST_F(StoryboardWalk, EveryDroppedCellStaysWholeInSightAndAClickPicksTheCellUnderThePointer) {
  ASSERT_NE(nullptr, Movie());
  ASSERT_TRUE(IsStoryboardDrawMode(Movie()->pi_DrawMode)) << "a new movie opens as a storyboard";
  DropTheMedia();
  ASSERT_EQ("wide.avi narrow.avi photo.bmp", Names());
  // The row did not scroll past its first cells: all three lie whole in the view.
  for (int32_t n = 0; n < 3; ++n) {
    const RECT r = CellRect(n);
    EXPECT_GE(r.left, Cells()->siv_Left) << "cell " << n;
    EXPECT_LE(r.right, Cells()->siv_Left + Cells()->siv_Width) << "cell " << n;
  }
  const struct {
    int32_t cell;
    const char* selected;
  } clicks[] = {{2, "photo.bmp"}, {0, "wide.avi"}, {2, "photo.bmp"}, {1, "narrow.avi"}};
  for (const auto& c : clicks) {
    JxAdvanceClock(1000);
    JxClickAt(CellCentre(c.cell));
    Pump();
    EXPECT_EQ(c.selected, Selected()) << "a click on cell " << c.cell;
  }
  // The third cell dragged onto the first one's left half goes in front of it.
  const RECT first = CellRect(0);
  Drag(CellCentre(2), Screen(POINT{first.left + 4, Cells()->siv_Top + Cells()->siv_Height / 2}), 6);
  EXPECT_EQ("photo.bmp wide.avi narrow.avi", Names());
}

// The storyboard's scroll bar and its arrows lie in the strip under the
// cells, inside the movie window's client area.
TEST_F(StoryboardWalk, TheScrollBarLiesInsideTheWindowUnderTheCells) {
  DropTheMedia();
  RECT client{};
  ::GetClientRect(View()->m_hWnd, &client);
  const RECT& cells = View()->GetViewRect(0);
  const SampleInfoView& bar = Movie()->pi_ZoomView[kViewsPerProjekt + 0];
  EXPECT_GT(bar.siv_Height, 0);
  EXPECT_GE(bar.siv_Top, cells.bottom) << "under the cells";
  EXPECT_LE(bar.siv_Top + bar.siv_Height, client.bottom) << "inside the client area";
  EXPECT_GE(bar.siv_Left, client.left);
  EXPECT_LE(bar.siv_Left + bar.siv_Width, client.right);
  for (int32_t kind : {GADGET_SCROLL_LEFT, GADGET_SCROLL_RIGHT}) {
    const Gadget* arrow = GetGadget(Movie(), kind, 0);
    ASSERT_NE(nullptr, arrow);
    EXPECT_GT(arrow->g_Height, 0) << kind;
    EXPECT_GE(arrow->g_Y, cells.bottom) << kind;
    EXPECT_LE(arrow->g_Y + arrow->g_Height, client.bottom) << kind;
  }
}

// Every cell shows its object's picture at once: the clips' first frames
// and the photo, each whole and in its own shape, centred in the cell's
// picture area and no larger than it.
TEST_F(StoryboardWalk, EveryCellShowsItsPictureInItsOwnShapeInsideThePictureArea) {
  DropTheMedia();
  ASSERT_EQ("wide.avi narrow.avi photo.bmp", Names());
  Pump();
  const QImage view = JxReadWindowPixels(View()->m_hWnd, true);
  ASSERT_FALSE(view.isNull());
  const RECT area = GetStoryboardLayout().sl_Picture;
  const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
  ASSERT_GT(areaWidth, 0);
  const struct {
    int32_t cell;
    double aspect;
  } cells[] = {{0, 16.0 / 9.0}, {1, 4.0 / 3.0}, {2, 4.0 / 3.0}};
  for (const auto& c : cells) {
    // The picture area of the cell in the view, and the lit part of it (the
    // clips' ramp is dark at its top, so only their lower edge is sure).
    const RECT cell = CellRect(c.cell);
    const RECT inside{cell.left + area.left, cell.top + area.top, cell.left + area.right, cell.top + area.bottom};
    RECT lit{INT32_MAX, INT32_MAX, -1, -1};
    for (int y = inside.top; y < inside.bottom; ++y)
      for (int x = inside.left; x < inside.right; ++x) {
        const QRgb p = view.pixel(x, y);
        if (qGray(p) <= 60 && qGreen(p) <= 120) continue;
        lit = RECT{std::min<LONG>(lit.left, x), std::min<LONG>(lit.top, y), std::max<LONG>(lit.right, x + 1),
                   std::max<LONG>(lit.bottom, y + 1)};
      }
    ASSERT_GT(lit.right, lit.left) << "cell " << c.cell << " shows a picture, not black";
    const int w = std::min(areaWidth, static_cast<int>(areaHeight * c.aspect + 0.5));
    const int h = std::min(areaHeight, static_cast<int>(areaWidth / c.aspect + 0.5));
    const RECT fitted{inside.left + (areaWidth - w) / 2, inside.top + (areaHeight - h) / 2,
                      inside.left + (areaWidth - w) / 2 + w, inside.top + (areaHeight - h) / 2 + h};
    EXPECT_NEAR(fitted.left, lit.left, 2) << "cell " << c.cell;
    EXPECT_NEAR(fitted.right, lit.right, 2) << "cell " << c.cell;
    EXPECT_NEAR(fitted.bottom, lit.bottom, 2) << "cell " << c.cell;
  }
  // The photo fills its whole shape.
  const RECT photo = CellRect(2);
  const QRgb centre = view.pixel(photo.left + (area.left + area.right) / 2, photo.top + (area.top + area.bottom) / 2);
  EXPECT_EQ(qRgb(30, 160, 60), (centre & 0xFFFFFF) | 0xFF000000);
}

// A right click on a cell selects it and opens its object's menu beside the
// click; a right click beside the cells opens none.
TEST_F(StoryboardWalk, ARightClickOnACellOpensItsObjectsMenuBesideTheClick) {
  DropTheMedia();
  ASSERT_EQ("wide.avi narrow.avi photo.bmp", Names());
  const RECT last = CellRect(2);
  const struct {
    POINT at;
    UINT menu;
    const char* selected;
  } clicks[] = {
      {CellCentre(1), 1011, "narrow.avi"},
      {CellCentre(2), 1011, "photo.bmp"},
      {Screen(POINT{last.right + 60, last.top + 20}), 0, nullptr},
  };
  for (const auto& c : clicks) {
    UINT menu = 0;
    RECT popup{};
    JxOnMenuIdle([&](HWND window) {
      if (menu) return;
      menu = GetOpenArrangerMenuId();
      ::GetWindowRect(window, &popup);
    });
    JxAdvanceClock(1000);
    JxClickAt(c.at, VK_RBUTTON);
    JxOnMenuIdle(nullptr);
    Pump();
    EXPECT_EQ(c.menu, menu) << "a right click at " << c.at.x << "," << c.at.y;
    if (c.selected) EXPECT_EQ(c.selected, Selected());
    if (c.menu) {
      EXPECT_NEAR(c.at.x, popup.left, 24) << "the menu opens at the click";
      EXPECT_NEAR(c.at.y, popup.top, 24) << "the menu opens at the click";
    }
  }
}

// A cell copied with its object menu stays on the storyboard's clipboard as
// its own copy: the movie it came from is closed, the copy is pasted into
// another movie with its picture's source, and the program ends cleanly with
// the clipboard still full.
TEST_F(StoryboardWalk, ACopiedCellOutlivesItsMovieAndPastesIntoAnother) {
  // Two clips with sound: each cell holds the picture and the sound below it.
  readerfix::VideoRecipe recipe;
  recipe.width = 160;
  recipe.height = 120;
  recipe.frames = 50;
  recipe.audioCodec = "pcm_s16le";
  for (const char* name : {"first.avi", "second.avi", "third.avi"}) {
    const std::string path = (media_ / name).string();
    ASSERT_TRUE(readerfix::WriteVideo(path, recipe));
    Drop(path);
  }
  ASSERT_EQ("first.avi second.avi third.avi", Names());
  ASSERT_EQ(3u, Objects(1).size()) << "the clips' sound under their pictures";
  ProjektInfo* first = Movie();
  // An item of the cell's object menu (Copy is the second, Paste the
  // third), chosen with the keys.
  auto chooseFromCellMenu = [&](POINT at, int downPresses) {
    UINT menu = 0;
    JxOnMenuIdle([&](HWND) {
      if (menu) return;
      menu = GetOpenArrangerMenuId();
      for (int i = 0; i < downPresses; ++i) {
        JxInputKey(VK_DOWN, true);
        JxInputKey(VK_DOWN, false);
      }
      JxInputKey(VK_RETURN, true);
      JxInputKey(VK_RETURN, false);
    });
    JxAdvanceClock(1000);
    JxClickAt(at, VK_RBUTTON);
    JxOnMenuIdle(nullptr);
    Pump();
    EXPECT_EQ(1011u, menu) << "the cell's object menu";
  };
  chooseFromCellMenu(CellCentre(1), 2);
  ASSERT_TRUE(StoryboardCanPaste()) << "the cell is on the clipboard";
  // The movie's window closed; its changes are not kept.
  SetCReqOpenedHook([](CReq& req) { PostMessage(req.GetSafeHwnd(), WM_COMMAND, 399, 0); });
  const HWND child = ::GetParent(View()->m_hWnd);  // the movie's window
  ASSERT_NE(nullptr, child);
  PostMessage(child, WM_CLOSE, 0, 0);
  Pump();
  SetCReqOpenedHook(nullptr);
  for (ProjektInfo* p : NodeRange<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount))
    ASSERT_NE(first, p) << "the movie is closed";
  ASSERT_TRUE(StoryboardCanPaste()) << "the clipboard keeps its cell";
  // What it holds is its own: copies whose media stay open for them.
  for (const auto& group : GetStoryboardClipboard()->groups)
    for (const auto& entry : group->entries) {
      ASSERT_NE(nullptr, entry->object);
      EXPECT_TRUE(IsMediaOrSubProjekt(entry->object->ple_SourceProjekt)) << entry->object->ple_Name;
      ASSERT_NE(nullptr, entry->object->ple_SourceSample);
      EXPECT_GT(entry->object->ple_SourceSample->si_Users, 0) << entry->object->ple_Name;
    }

  // A new movie with a clip of its own; the copy pasted before its cell.
  if (!Movie()) {
    SendMessage(main_, WM_COMMAND, 57600, 0);  // File > New movie
    Pump();
  }
  ASSERT_NE(nullptr, Movie());
  ASSERT_NE(nullptr, View());
  readerfix::VideoRecipe clip;
  clip.width = 160;
  clip.height = 120;
  clip.frames = 25;
  const std::string other = (media_ / "other.avi").string();
  ASSERT_TRUE(readerfix::WriteVideo(other, clip));
  Drop(other);
  ASSERT_EQ("other.avi", Names());
  chooseFromCellMenu(CellCentre(0), 3);  // Paste
  ASSERT_EQ("second.avi other.avi", Names()) << "the copy before the selected cell";
  EXPECT_EQ(1u, Objects(1).size()) << "with its sound";
  PlayListEntry* pasted = Objects(0)[0];
  ASSERT_NE(nullptr, pasted->ple_SourceSample) << "with its picture's source";
  EXPECT_GT(pasted->ple_SourceSample->si_Users, 0);

  // The program ends with the cell still on the clipboard.
  ASSERT_TRUE(StoryboardCanPaste());
  SetCReqOpenedHook([](CReq& req) { PostMessage(req.GetSafeHwnd(), WM_COMMAND, 399, 0); });
  PostMessage(main_, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, app_->Run());
  SetCReqOpenedHook(nullptr);
  EXPECT_FALSE(IsWindow(main_));
  EXPECT_FALSE(StoryboardCanPaste()) << "the end frees the clipboard";
}

// On the storyboard Ctrl+C and Ctrl+V copy the picked cell (the copy goes in
// front of the picked cell) and Ctrl+X takes the picked cell away.
TEST_F(StoryboardWalk, CtrlCCtrlVAndCtrlXCopyAndCutThePickedCell) {
  readerfix::VideoRecipe recipe;
  recipe.width = 160;
  recipe.height = 120;
  recipe.frames = 50;
  for (const char* name : {"first.avi", "second.avi"}) {
    const std::string path = (media_ / name).string();
    ASSERT_TRUE(readerfix::WriteVideo(path, recipe));
    Drop(path);
  }
  ASSERT_EQ("first.avi second.avi", Names());
  auto chord = [&](int vk) {
    JxInputKey(VK_CONTROL, true);
    Pump();
    JxInputKey(vk, true);
    Pump();
    JxInputKey(vk, false);
    Pump();
    JxInputKey(VK_CONTROL, false);
    Pump();
  };
  JxAdvanceClock(1000);
  JxClickAt(CellCentre(1));
  Pump();
  ASSERT_EQ("second.avi", Selected());
  SetFocus(View()->m_hWnd);
  chord('C');
  ASSERT_TRUE(StoryboardCanPaste()) << "the cell is on the storyboard's clipboard";
  chord('V');
  EXPECT_EQ("first.avi second.avi second.avi", Names()) << "the copy before the picked cell";
  EXPECT_EQ("second.avi", Selected());
  chord('X');
  EXPECT_EQ("first.avi second.avi", Names()) << "the picked cell cut out";
}

}  // namespace
