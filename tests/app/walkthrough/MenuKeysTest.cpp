// The keys the movie window's menus name, in the started program: its cut
// menu and its object menus, built as the program builds them, show beside
// each command the keys of the frame's accelerator table, and each of those
// keys, pressed over the timeline with a clip or photo picked, does what its
// menu entry does. A shortcut a menu shows is one that works.
#include "app/frame/WorkScreens.h"
#include "app/menus/KeyboardShortcuts.h"
#include "core/memory/ProgramBase.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/list/FileList.h"
#include "monitor/graphics/ObjectSection.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DropFiles.h"
#include "arranger/input/ContextMenus.h"
#include "arranger/view/DrawModeWindowInterfaces.h"
#include "arranger/geometry/ViewGeometry.h"
#include "formats/support/ReaderFixtures.h"
#include "gui/legacy/menu/TW_Menu.h"
#include "model/objects/StaticEffects.h"
#include "model/services/Traversal.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "RunningProgram.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Notes the commands the main window's accelerators send it (a command from
// an accelerator carries 1 in its high word) and, where `swallow` says so,
// keeps them from the program.
class FrameCommandLog {
 public:
  FrameCommandLog(HWND frame, std::function<bool(UINT)> swallow) : frame_(frame) {
    Swallow() = std::move(swallow);
    Commands().clear();
    before_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameCommandLog::Proc)));
    Before() = before_;
  }
  ~FrameCommandLog() {
    if (::IsWindow(frame_)) ::SetWindowLongPtr(frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(before_));
    Swallow() = nullptr;
  }
  static std::vector<UINT>& Commands() {
    static std::vector<UINT> commands;
    return commands;
  }

 private:
  static std::function<bool(UINT)>& Swallow() {
    static std::function<bool(UINT)> swallow;
    return swallow;
  }
  static WNDPROC& Before() {
    static WNDPROC before = nullptr;
    return before;
  }
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(wParam) == 1) {
      Commands().push_back(LOWORD(wParam));
      if (Swallow() && Swallow()(LOWORD(wParam))) return 0;
    }
    return ::CallWindowProc(Before(), hwnd, message, wParam, lParam);
  }
  HWND frame_;
  WNDPROC before_ = nullptr;
};

constexpr UINT kTimelineButton = 34736;
constexpr UINT kCutMenu = 982;
constexpr UINT kVideoObjectMenu = 1011;
constexpr UINT kAudioObjectMenu = 1013;
constexpr UINT kPhotoMenu = 5218;
constexpr UINT kCutScene = 33482;

class MenuKeys : public ::testing::Test, protected walktest::RunningProgram {
 protected:
  static constexpr int32_t kRate = 48000;
  static constexpr int32_t kFrame = kRate / 25;

  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram("menu-keys")); }
  void TearDown() override { EndProgram(); }

  // A key pressed with the modifiers held, as a person presses it.
  void Chord(std::initializer_list<int> modifiers, int vk) {
    for (int m : modifiers) JxInputKey(m, true);
    Pump();
    Key(vk);
    for (int m : modifiers) JxInputKey(m, false);
    Pump();
  }
  SampleInfo* Track(int32_t index) {
    int32_t i = 0;
    for (SampleInfo* track : TracksOf(Movie()))
      if (i++ == index) return track;
    return nullptr;
  }
  std::vector<PlayListEntry*> Objects(int32_t track) {
    std::vector<PlayListEntry*> out;
    if (SampleInfo* t = Track(track))
      for (PlayListEntry* o : ObjectsOf(t))
        if (!(o->ple_Flags & PLE_PLACEHOLDER_END)) out.push_back(o);
    return out;
  }
  // Where an object lies in the movie and which part of its source it plays.
  struct Placed {
    int32_t start, end, sourceStart, sourceEnd;
    bool operator==(const Placed&) const = default;
  };
  std::vector<Placed> Placement(int32_t track) {
    std::vector<Placed> out;
    for (PlayListEntry* o : Objects(track))
      out.push_back({o->ple_StartZeit, o->ple_EndZeit, o->ple_StartSample, o->ple_EndSample});
    return out;
  }
  HWND ShownWindow() {
    for (HWND child = GetWindow(View()->m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (IsWindowVisible(child) && dynamic_cast<IDrawModeWindow*>(CWnd::FromHandlePermanent(child))) return child;
    return nullptr;
  }
  void ClickScreen(POINT at) {
    JxAdvanceClock(1000);  // a click of its own, never the second of a double click
    JxClickAt(at);
    Pump();
  }
  POINT Screen(int32_t x, int32_t y) {
    POINT p{x, y};
    ::ClientToScreen(View()->m_hWnd, &p);
    return p;
  }
  int32_t X(int32_t position) { return ViewSampleToX(&Track(0)->si_View[0], position); }
  int32_t RowY() {
    const SampleInfoView& row = Track(0)->si_View[0];
    return row.siv_Top + row.siv_Height / 2;
  }
  // Two seconds of picture, 160 x 120 at 25 frames a second.
  std::string Clip() {
    const std::string path = (media_ / "clip.avi").string();
    readerfix::VideoRecipe recipe;
    recipe.frames = 50;
    recipe.width = 160;
    recipe.height = 120;
    EXPECT_TRUE(readerfix::WriteVideo(path, recipe));
    return path;
  }
  // A photo of one grey.
  std::string Photo() {
    const std::string path = (media_ / "grey.png").string();
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(qRgb(128, 128, 128));
    EXPECT_TRUE(picture.save(QString::fromStdString(path)));
    return path;
  }
  // The timeline (switched to with the movie window's button) with the file
  // dropped at its start, picked with a click, and the play cursor put at one
  // second with a click on the ruler.
  void PickedInTheTimelineWithTheCursorAtOneSecond(const std::string& file) {
    HWND window = ShownWindow();
    HWND button = window ? GetDlgItem(window, static_cast<int>(kTimelineButton)) : nullptr;
    ASSERT_NE(nullptr, button);
    RECT r{};
    GetWindowRect(button, &r);
    ClickScreen(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    ASSERT_EQ(0, Movie()->pi_DrawMode);
    ASSERT_NE(nullptr, JxInputDropFiles(Screen(X(0) + 4, RowY()), {file}));
    Pump();
    ASSERT_EQ(1u, Objects(0).size());
    ClickScreen(Screen(X(kRate / 4), RowY()));
    ASSERT_TRUE(Objects(0)[0]->ple_Flags & PLE_SELECTED) << "the click picks the object";
    ClickScreen(Screen(X(kRate), View()->GetViewRect(0).top - 8));
    ASSERT_NEAR(kRate, Movie()->pi_RangeInfo.ri_Left, kFrame);
    ASSERT_TRUE(Objects(0)[0]->ple_Flags & PLE_SELECTED) << "the ruler click keeps the selection";
  }
  // The texts of a menu's commands as the program builds the menu, and the
  // titles of its popups.
  static std::map<UINT, std::string> Texts(UINT menuId, std::vector<std::string>* popups = nullptr) {
    std::map<UINT, std::string> out;
    TW_Menu menu;
    EXPECT_TRUE(LoadSkinnedPopupMenu(menu, menuId)) << menuId;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      if (HMENU sub = ::GetSubMenu(menu.m_hMenu, i)) {
        // A popup's title is kept under its menu's handle.
        char title[256] = {};
        menu.GetItemText(static_cast<UINT>(reinterpret_cast<uintptr_t>(sub)), title, sizeof title, 0);
        if (popups) popups->push_back(title);
        // The section presets are read inside their popup.
        if (std::string(title) == "Section")
          for (int k = 0; k < ::GetMenuItemCount(sub); ++k) {
            const UINT id = ::GetMenuItemID(sub, k);
            char text[256] = {};
            if (TW_Menu* popup = menu.FindMenu(sub)) popup->GetItemText(id, text, sizeof text, 0);
            out[id] = text;
          }
        continue;
      }
      const UINT id = ::GetMenuItemID(menu.m_hMenu, i);
      if (id == 0 || id == static_cast<UINT>(-1)) continue;
      char text[256] = {};
      menu.GetItemText(id, text, sizeof text, 0);
      out[id] = text;
    }
    return out;
  }
};

// The cut menu and the object menus show the keys that reach their commands,
// and no key for a command no key reaches: Cut scene's T splits the objects
// through Edit > Split objects, and Del deletes through Edit > Delete.
TEST_F(MenuKeys, TheMovieWindowsMenusShowTheKeysOfTheFramesTable) {
  struct Case {
    UINT menu;
    UINT command;
    const char* shown;
  };
  const Case cases[] = {
      {kCutMenu, 33482, "&Cut scene"},
      {kCutMenu, 33483, "Delete scene &beginning\tK"},
      {kCutMenu, 33484, "Delete scene &ending\tU"},
      {kCutMenu, 33259, "Objects crop &start"},
      {kCutMenu, 33481, "S&plit movie\tAlt+W"},
      {kVideoObjectMenu, 33485, "Cu&t\tCtrl+X"},
      {kVideoObjectMenu, 33121, "&Duplicate\tCtrl+D"},
      {kVideoObjectMenu, 33120, "De&lete"},
      {kVideoObjectMenu, 33447, "Mirror vertically\tCtrl+Alt+B"},
      {kVideoObjectMenu, 33448, "Mirror horizontally\tCtrl+Alt+A"},
      {kVideoObjectMenu, 33267, "Reset effects\tAlt+Shift+H"},
      {kVideoObjectMenu, 33060, "&Split objects\tT"},
      {kAudioObjectMenu, 33486, "&Copy\tCtrl+C"},
      {kAudioObjectMenu, 33120, "De&lete"},
      {kPhotoMenu, 33444, "Vertical symmetry\tCtrl+Alt+D"},
      {kPhotoMenu, 33445, "Horizontal symmetry\tCtrl+Alt+C"},
      {kPhotoMenu, 33446, "Kaleidoscope\tCtrl+Alt+E"},
      {kPhotoMenu, 33449, "Color shift 1\tShift+1"},
      {kPhotoMenu, 33451, "Color shift 3\tShift+3"},
      {kVideoObjectMenu, ID_SECTION_ZOOM_2, "Zoom * 2\tCtrl+Alt+1"},
      {kVideoObjectMenu, ID_SECTION_ZOOM_3, "Zoom * 3\tCtrl+Alt+2"},
      {kVideoObjectMenu, ID_SECTION_FREE, "Free zoom selection\tCtrl+Alt+3"},
      {kVideoObjectMenu, ID_SECTION_PROPORTIONAL, "Fixed image proportions\tCtrl+Alt+4"},
      {kVideoObjectMenu, ID_SECTION_RESET, "Reset\tCtrl+Alt+5"},
  };
  std::map<UINT, std::map<UINT, std::string>> menus;
  std::vector<std::string> objectPopups;
  menus[kVideoObjectMenu] = Texts(kVideoObjectMenu, &objectPopups);
  for (UINT id : {kCutMenu, kAudioObjectMenu, kPhotoMenu}) menus[id] = Texts(id);
  for (const Case& c : cases) EXPECT_EQ(c.shown, menus[c.menu][c.command]) << c.menu << " " << c.command;
  // The turns are not offered in the menus (their keys turn the picture): the
  // Rotation popup, left with nothing, is not shown. The section presets are
  // in their own popup.
  EXPECT_EQ((std::vector<std::string>{"Transition", "Section"}), objectPopups);
}

// K deletes the scene's part before the cursor, U the part after it; the
// clip that is left starts at the movie's start either way. Each is one undo
// step: the first Ctrl+Z brings the whole clip back.
TEST_F(MenuKeys, KAndUDeleteTheScenesBeginningAndEndingAtThePlayCursor) {
  struct Case {
    int key;
    int32_t sourceStart;  // of what is left, in samples of the clip
  };
  for (Case c : {Case{'K', kRate}, Case{'U', 0}}) {
    SCOPED_TRACE(static_cast<char>(c.key));
    if (c.key == 'U') {
      EndProgram();
      ASSERT_NO_FATAL_FAILURE(StartProgram("menu-keys"));
    }
    ASSERT_NO_FATAL_FAILURE(PickedInTheTimelineWithTheCursorAtOneSecond(Clip()));
    const std::vector<Placed> before = Placement(0);
    const int32_t steps = Movie()->pi_UndoProjekts;
    const int32_t cut = Movie()->pi_RangeInfo.ri_Left;
    const int32_t sourceCut = Objects(0)[0]->ple_StartSample + (cut - Objects(0)[0]->ple_StartZeit);
    Key(c.key);
    const std::vector<PlayListEntry*> left = Objects(0);
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ(0, left[0]->ple_StartZeit);
    EXPECT_EQ(cut, left[0]->ple_EndZeit - left[0]->ple_StartZeit);
    EXPECT_EQ(c.sourceStart == 0 ? 0 : sourceCut, left[0]->ple_StartSample);
    EXPECT_EQ(steps + 1, Movie()->pi_UndoProjekts) << "one undo step";
    Chord({VK_CONTROL}, 'Z');
    EXPECT_EQ(before, Placement(0)) << "one Ctrl+Z brings the clip back as it was";
  }
}

// The cut menu's "Cut scene" splits the picked clip at the cursor in one undo
// step, and one Ctrl+Z joins it again.
TEST_F(MenuKeys, CutSceneIsOneUndoStep) {
  ASSERT_NO_FATAL_FAILURE(PickedInTheTimelineWithTheCursorAtOneSecond(Clip()));
  const std::vector<Placed> before = Placement(0);
  const int32_t steps = Movie()->pi_UndoProjekts;
  AfxGetMainWnd()->SendMessage(WM_COMMAND, kCutScene, 0);
  Pump();
  EXPECT_EQ(2u, Objects(0).size()) << "the clip is cut at the cursor";
  EXPECT_EQ(steps + 1, Movie()->pi_UndoProjekts) << "one undo step";
  Chord({VK_CONTROL}, 'Z');
  EXPECT_EQ(before, Placement(0)) << "one Ctrl+Z joins the clip again";
}

// Alt+W copies the movie from the cursor on into a new movie named after it.
TEST_F(MenuKeys, AltWSplitsTheMovieIntoANewMovie) {
  ASSERT_NO_FATAL_FAILURE(PickedInTheTimelineWithTheCursorAtOneSecond(Clip()));
  ProjektInfo* movie = Movie();
  const std::string name = movie->pi_FileName;
  const std::string base = name.substr(0, name.find('.'));
  const int32_t steps = movie->pi_UndoProjekts;
  Chord({VK_MENU}, 'W');
  int32_t split = 0;
  for (ProjektInfo* p : ProjektsIn(&SampleBase->sb_PLProjektList))
    if (p != movie && base + "_01.LRF" == p->pi_FileName) ++split;
  EXPECT_EQ(1, split);
  EXPECT_EQ(1u, Objects(0).size()) << "the movie keeps its material";
  EXPECT_EQ(steps, movie->pi_UndoProjekts) << "and its undo steps: nothing changed in it";
}

// The object menus' keys on the picked photo: Ctrl+D duplicates it, the
// symmetry, mirror and colour shift keys switch their effect on and off
// again, the turns turn it, and Alt+Shift+H takes its effects off.
TEST_F(MenuKeys, TheObjectMenusKeysDuplicateSwitchTurnAndResetThePickedPhoto) {
  ASSERT_NO_FATAL_FAILURE(PickedInTheTimelineWithTheCursorAtOneSecond(Photo()));
  PlayListEntry* photo = Objects(0)[0];
  struct Switch {
    std::initializer_list<int> modifiers;
    int key;
    int32_t effect;
  };
  const Switch switches[] = {
      {{VK_CONTROL, VK_MENU}, 'D', 42}, {{VK_CONTROL, VK_MENU}, 'C', 43}, {{VK_CONTROL, VK_MENU}, 'E', 44},
      {{VK_CONTROL, VK_MENU}, 'B', 45}, {{VK_CONTROL, VK_MENU}, 'A', 46}, {{VK_SHIFT}, '1', 33},
      {{VK_SHIFT}, '2', 34},            {{VK_SHIFT}, '3', 35},
  };
  for (const Switch& s : switches) {
    SCOPED_TRACE(s.effect);
    Chord(s.modifiers, s.key);
    EXPECT_TRUE(SFXIsActive(photo, s.effect));
    Chord(s.modifiers, s.key);
    EXPECT_FALSE(SFXIsActive(photo, s.effect));
  }
  Chord({VK_CONTROL, VK_MENU}, 'F');
  EXPECT_EQ(1u, photo->ple_Rotation & 3) << "a quarter turn right";
  Chord({VK_CONTROL, VK_MENU}, 'H');
  EXPECT_EQ(3u, photo->ple_Rotation & 3) << "and half a turn more";
  Chord({VK_CONTROL, VK_MENU}, 'B');
  ASSERT_TRUE(SFXIsActive(photo, 45));
  Chord({VK_MENU, VK_SHIFT}, 'H');
  EXPECT_FALSE(SFXIsActive(photo, 45)) << "Alt+Shift+H takes the mirror off";
  Chord({VK_CONTROL}, 'D');
  EXPECT_EQ(2u, Objects(0).size()) << "Ctrl+D duplicates the photo";
}

// Ctrl+Alt+1 to Ctrl+Alt+5 give the Section commands (zoom 2, zoom 3, free
// section, section in the movie's proportions, reset) to the picked photo:
// each key's command comes once and leaves the photo zoomed, the monitor
// waiting for a section to be drawn, or the photo as it was.
TEST_F(MenuKeys, CtrlAlt1To5GiveTheSectionCommandsOfThePickedPhoto) {
  ASSERT_NO_FATAL_FAILURE(PickedInTheTimelineWithTheCursorAtOneSecond(Photo()));
  PlayListEntry* photo = Objects(0)[0];
  constexpr double kNoZoom = -1.0;  // the size switched off
  struct SectionKey {
    int key;
    UINT command;
    double zoom;
    int32_t selectionMode;
  };
  const SectionKey keys[] = {
      {'1', ID_SECTION_ZOOM_2, 2.0, MONITOR_SELECT_NONE},   {'2', ID_SECTION_ZOOM_3, 3.0, MONITOR_SELECT_NONE},
      {'3', ID_SECTION_FREE, kNoZoom, MONITOR_SELECT_FREE},
      {'4', ID_SECTION_PROPORTIONAL, kNoZoom, MONITOR_SELECT_PROPORTIONAL},
      {'5', ID_SECTION_RESET, kNoZoom, MONITOR_SELECT_NONE},
  };
  FrameCommandLog log(main_, [](UINT) { return false; });
  for (const SectionKey& k : keys) {
    SCOPED_TRACE(static_cast<char>(k.key));
    FrameCommandLog::Commands().clear();
    Chord({VK_CONTROL, VK_MENU}, k.key);
    EXPECT_EQ(std::vector<UINT>{k.command}, FrameCommandLog::Commands());
    EXPECT_NEAR(k.zoom, GetObjectZoomFactor(photo), 0.001);
    EXPECT_EQ(k.selectionMode, GetMonitorSelectionMode());
  }
  SetMonitorSelectionMode(MONITOR_SELECT_NONE);
}

// In the edit screen the picked photo's object menu, opened with a right
// click, holds the section presets under "Section": Zoom * 3 chosen there
// (right into the popup, one down, Enter) zooms the photo three times, and
// the menu opened again shows that preset ticked and the others not; Reset
// chosen there takes the zoom off.
TEST_F(MenuKeys, TheSectionPresetsAreChosenFromThePickedPhotosObjectMenu) {
  ::SendMessage(main_, WM_COMMAND, ID_WORKSCREEN_FIRST + kWorkModeEdit, 0);
  Pump();
  ASSERT_EQ(kWorkModeEdit, GetWorkMode());
  ASSERT_NO_FATAL_FAILURE(PickedInTheTimelineWithTheCursorAtOneSecond(Photo()));
  PlayListEntry* photo = Objects(0)[0];
  const POINT at = Screen(X(kRate / 4), RowY());
  // Opens the object menu on the photo, walks to the Section popup and,
  // inside it, down to the preset `downs` steps below its first; notes the
  // menu's id and the presets' check marks as the menu shows them.
  struct Opened {
    UINT menu = 0;
    int sectionPosition = -1;
    HMENU section = nullptr;
    std::vector<bool> ticked;
  };
  auto choose = [&](int downs) {
    Opened opened;
    std::vector<int> keys;
    size_t pressed = 0;
    JxOnMenuIdle([&](HWND) {
      if (!opened.menu) {
        opened.menu = GetOpenArrangerMenuId();
        TW_Menu* open = GetOpenArrangerMenu();
        HMENU shown = open ? open->m_hMenu : nullptr;
        for (int i = 0; shown && i < ::GetMenuItemCount(shown); ++i) {
          HMENU sub = ::GetSubMenu(shown, i);
          if (!sub || ::GetMenuItemID(sub, 0) != ID_SECTION_ZOOM_2) continue;
          opened.sectionPosition = i;
          opened.section = sub;
        }
        // The arrow keys step over every position, separators too.
        if (opened.sectionPosition >= 0) {
          keys.assign(static_cast<size_t>(opened.sectionPosition) + 1, VK_DOWN);
          keys.push_back(VK_RIGHT);
          keys.insert(keys.end(), static_cast<size_t>(downs), VK_DOWN);
          keys.push_back(VK_RETURN);
        }
      }
      // The check marks as the open popup shows them, read before Enter.
      if (opened.section && pressed + 1 == keys.size()) {
        opened.ticked.clear();
        for (int k = 0; k < ::GetMenuItemCount(opened.section); ++k)
          opened.ticked.push_back((::GetMenuState(opened.section, static_cast<UINT>(k), MF_BYPOSITION) & MF_CHECKED) !=
                                  0);
      }
      if (pressed >= keys.size()) return;
      JxInputKey(keys[pressed], true);
      JxInputKey(keys[pressed], false);
      ++pressed;
    });
    EXPECT_TRUE(photo->ple_Flags & PLE_SELECTED) << "the photo stays picked";
    JxAdvanceClock(1000);
    JxClickAt(at, VK_RBUTTON);
    JxOnMenuIdle(nullptr);
    Pump();
    return opened;
  };
  Opened first = choose(1);
  ASSERT_EQ(kVideoObjectMenu, first.menu) << "the photo's object menu";
  ASSERT_LE(0, first.sectionPosition) << "the menu holds the Section popup";
  EXPECT_EQ((std::vector<bool>{false, false, false, false, false}), first.ticked) << "a plain photo";
  EXPECT_NEAR(3.0, GetObjectZoomFactor(photo), 0.001) << "Zoom * 3 zooms the photo";

  // A left click between: a second right press on the same spot this soon
  // would be a double click (the started program runs on the real clock).
  ClickScreen(at);
  Opened second = choose(4);
  ASSERT_EQ(kVideoObjectMenu, second.menu) << "the menu opens again";
  ASSERT_LE(0, second.sectionPosition);
  EXPECT_EQ((std::vector<bool>{false, true, false, false, false}), second.ticked) << "Zoom * 3 is ticked";
  EXPECT_NEAR(-1.0, GetObjectZoomFactor(photo), 0.001) << "Reset takes the zoom off";
  EXPECT_EQ(MONITOR_SELECT_NONE, GetMonitorSelectionMode());
}

// The explorer's keys pressed over the movie window reach the explorer
// through the main window: L, D and S switch its current list to a list,
// details and large symbols; the others hand their command on (kept from
// the program here: they copy, paste, rename, open the properties, make a
// folder or a link).
TEST_F(MenuKeys, TheExplorersKeysReachTheExplorerFromTheMainWindow) {
  CJXExplorerJxtlcFileList* list = GetExplorerCurrentList();
  ASSERT_NE(nullptr, list) << "the edit screen shows the explorer";
  HWND view = View()->m_hWnd;
  ::SetFocus(view);
  Pump();
  ASSERT_EQ(view, ::GetFocus());
  struct ModeKey {
    int key;
    UINT command;
    int32_t mode;
  };
  FrameCommandLog log(main_, [](UINT id) { return id != 33285 && id != 33286 && id != 33288; });
  for (const ModeKey& k : {ModeKey{'S', 33285, kFileListThumbnails}, ModeKey{'D', 33286, kFileListDetails},
                           ModeKey{'L', 33288, kFileListIcons}, ModeKey{'S', 33285, kFileListThumbnails}}) {
    SCOPED_TRACE(static_cast<char>(k.key));
    FrameCommandLog::Commands().clear();
    Key(k.key);
    EXPECT_EQ(std::vector<UINT>{k.command}, FrameCommandLog::Commands());
    EXPECT_EQ(k.mode, list->GetExplorerViewMode());
  }
  struct Handed {
    std::initializer_list<int> modifiers;
    int key;
    UINT command;
  };
  const Handed handed[] = {
      {{VK_CONTROL, VK_SHIFT}, 'C', 33293}, {{VK_CONTROL, VK_SHIFT}, 'V', 33408}, {{VK_MENU}, 'R', 33622},
      {{VK_MENU, VK_SHIFT}, 'E', 33623},    {{VK_CONTROL}, 'P', 33421},           {{VK_CONTROL}, 'Q', 33415},
  };
  for (const Handed& h : handed) {
    SCOPED_TRACE(h.command);
    FrameCommandLog::Commands().clear();
    Chord(h.modifiers, h.key);
    EXPECT_EQ(std::vector<UINT>{h.command}, FrameCommandLog::Commands());
  }
}

// Keys typed into a text field of the main window write into the field: a
// person typing "Take" (and more, taken out again with Backspace and
// Delete) gets the word, not a split, a scene cut, an explorer view or a
// save. Keys with Ctrl or Alt still give
// the frame's commands from the field, and the same letters outside it
// give theirs.
TEST_F(MenuKeys, KeysTypedIntoAFieldOfTheMainWindowStayTheFields) {
  ASSERT_NO_FATAL_FAILURE(PickedInTheTimelineWithTheCursorAtOneSecond(Clip()));
  const std::vector<Placed> before = Placement(0);
  const int32_t steps = Movie()->pi_UndoProjekts;
  HWND field = ::CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 8, 8, 240, 24, main_,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(4711)), nullptr, nullptr);
  ASSERT_NE(nullptr, field);
  ::SetFocus(field);
  Pump();
  ASSERT_EQ(field, ::GetFocus());
  FrameCommandLog log(main_, [](UINT) { return true; });
  Chord({VK_SHIFT}, 'T');
  for (int key : {'A', 'K', 'E', 'U', 'L', 'D'}) Key(key);
  Chord({VK_SHIFT}, 'S');
  Key(VK_BACK);
  for (int i = 0; i < 3; ++i) Key(VK_LEFT);
  for (int i = 0; i < 3; ++i) Key(VK_DELETE);
  char text[64] = {};
  ::GetWindowText(field, text, sizeof text);
  EXPECT_STREQ("Take", text);
  EXPECT_TRUE(FrameCommandLog::Commands().empty()) << "first command: " << FrameCommandLog::Commands()[0];
  EXPECT_EQ(before, Placement(0)) << "the clip is neither split nor cut";
  EXPECT_EQ(steps, Movie()->pi_UndoProjekts);

  Chord({VK_CONTROL, VK_MENU}, '5');
  Chord({VK_MENU}, 'R');
  EXPECT_EQ((std::vector<UINT>{33506, 33622}), FrameCommandLog::Commands());
  ::GetWindowText(field, text, sizeof text);
  EXPECT_STREQ("Take", text);

  FrameCommandLog::Commands().clear();
  ::SetFocus(View()->m_hWnd);
  Pump();
  Key('K');
  Chord({VK_SHIFT}, 'S');
  EXPECT_EQ((std::vector<UINT>{33483, 57604}), FrameCommandLog::Commands());
  ::DestroyWindow(field);
}

// Ctrl+A in a text field of the main window selects the field's whole text
// and gives no command; outside the field it is the frame's Select all
// again.
TEST_F(MenuKeys, CtrlAInAFieldOfTheMainWindowSelectsTheFieldsText) {
  ASSERT_NO_FATAL_FAILURE(PickedInTheTimelineWithTheCursorAtOneSecond(Clip()));
  HWND field = ::CreateWindowEx(0, "Edit", "Take", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 8, 8, 240, 24, main_,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(4711)), nullptr, nullptr);
  ASSERT_NE(nullptr, field);
  ::SetFocus(field);
  Pump();
  ASSERT_EQ(field, ::GetFocus());
  ::SendMessage(field, EM_SETSEL, 2, 2);
  FrameCommandLog log(main_, [](UINT) { return true; });
  Chord({VK_CONTROL}, 'A');
  DWORD from = 99, to = 99;
  ::SendMessage(field, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(0u, from);
  EXPECT_EQ(4u, to) << "the field's whole text";
  EXPECT_TRUE(FrameCommandLog::Commands().empty()) << "first command: " << FrameCommandLog::Commands()[0];
  char text[64] = {};
  ::GetWindowText(field, text, sizeof text);
  EXPECT_STREQ("Take", text);

  FrameCommandLog::Commands().clear();
  ::SetFocus(View()->m_hWnd);
  Pump();
  Chord({VK_CONTROL}, 'A');
  EXPECT_EQ(std::vector<UINT>{33058}, FrameCommandLog::Commands()) << "Select all of the movie";
  ::DestroyWindow(field);
}

// Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z in a name field of the main window copy,
// cut, paste and undo the field's text and give no command: Ctrl+C copies
// the name, not the movie's objects. A read-only field copies with Ctrl+C
// and leaves Ctrl+V to the frame; outside a field Ctrl+C is the frame's
// Copy again.
TEST_F(MenuKeys, CopyCutPasteAndUndoInAFieldOfTheMainWindowEditTheField) {
  ASSERT_NO_FATAL_FAILURE(PickedInTheTimelineWithTheCursorAtOneSecond(Clip()));
  JxEmptyClipboard();
  HWND field = ::CreateWindowEx(0, "Edit", "Beach Take", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 8, 8, 240, 24,
                                main_, reinterpret_cast<HMENU>(static_cast<uintptr_t>(4711)), nullptr, nullptr);
  ASSERT_NE(nullptr, field);
  ::SetFocus(field);
  Pump();
  ASSERT_EQ(field, ::GetFocus());
  const auto text = [](HWND h) {
    char buffer[64] = {};
    ::GetWindowText(h, buffer, sizeof buffer);
    return std::string(buffer);
  };
  const auto clipboard = [] {
    std::string clip;
    return JxGetClipboardText(&clip) ? clip : std::string("(empty)");
  };
  FrameCommandLog log(main_, [](UINT) { return true; });
  ::SendMessage(field, EM_SETSEL, 0, 5);
  Chord({VK_CONTROL}, 'C');
  EXPECT_EQ("Beach", clipboard()) << "the field's selected text is copied";
  EXPECT_EQ("Beach Take", text(field));
  ::SendMessage(field, EM_SETSEL, 5, 10);
  Chord({VK_CONTROL}, 'X');
  EXPECT_EQ("Beach", text(field));
  EXPECT_EQ(" Take", clipboard());
  ::SendMessage(field, EM_SETSEL, 0, 0);
  Chord({VK_CONTROL}, 'V');
  EXPECT_EQ(" TakeBeach", text(field));
  Chord({VK_CONTROL}, 'Z');
  EXPECT_EQ("Beach", text(field));
  EXPECT_TRUE(FrameCommandLog::Commands().empty()) << "first command: " << FrameCommandLog::Commands()[0];

  ::SendMessage(field, EM_SETREADONLY, TRUE, 0);
  ::SendMessage(field, EM_SETSEL, 0, 3);
  Chord({VK_CONTROL}, 'C');
  EXPECT_EQ("Bea", clipboard());
  EXPECT_TRUE(FrameCommandLog::Commands().empty()) << "first command: " << FrameCommandLog::Commands()[0];
  Chord({VK_CONTROL}, 'V');
  EXPECT_EQ("Beach", text(field));
  EXPECT_EQ(1u, FrameCommandLog::Commands().size()) << "a read-only field leaves Ctrl+V to the frame";

  FrameCommandLog::Commands().clear();
  ::SetFocus(View()->m_hWnd);
  Pump();
  Chord({VK_CONTROL}, 'C');
  EXPECT_EQ(std::vector<UINT>{33486}, FrameCommandLog::Commands()) << "Copy of the frame";
  EXPECT_EQ("Bea", clipboard()) << "the frame's Copy was logged, not run";
  ::DestroyWindow(field);
  JxEmptyClipboard();
}

}  // namespace
