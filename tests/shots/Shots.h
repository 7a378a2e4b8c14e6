// The shot table's parts: a fixture with a movie to open the model's dialogs
// on, the run that saves the pictures, and the table itself (ShotTable.cpp).
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QSize>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "../model/objects/ArrangementFixture.h"
#include "PictureChecks.h"
#include "app/application/SkinControlFaces.h"
#include "app/application/SkinSystemColours.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace shots {

// A borderless window in the skin's dialog colour that the controls of a
// shot sit on.
class Stage : public CWnd {
 public:
  Stage(CWnd* owner, int w, int h) {
    m_brush = CreateSolidBrush(RGB(40, 44, 54));
    CreateEx(0, AfxRegisterWndClass(0, nullptr, m_brush), "stage", WS_POPUP | WS_VISIBLE, 40, 40, w, h,
             owner->GetSafeHwnd(), nullptr);
  }
  ~Stage() override {
    if (m_hWnd) DestroyWindow();
    DeleteObject(m_brush);
  }

 private:
  HBRUSH m_brush;
};

// A new font as the program's dialogs give their controls (8-point MS Sans
// Serif); the caller deletes it.
inline HFONT CreateDialogFont() {
  return CreateFont(-MulDiv(8, 96, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                    "MS Sans Serif");
}

// A program base with a two-track movie and a main window to own dialogs, on
// one 1280 × 1024 screen, without a display.
class ShotFixture : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}}, {RECT{0, 0, 1280, 984}});
    // The standard dialogs and controls in the skin's colours, as the program
    // starts them.
    InstallSkinSystemColours();
    InstallSkinControlFaces();
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 984, nullptr,
                               nullptr));
    movie = Named(NewMovie(2));
    sound = NewSource(SF_MEMORY | SF_WAVE);
  }
  void TearDown() override {
    CloseAllBut(nullptr);
    // What the program opened in the shots (a recorder's recordings, the new
    // movie shown after the recorder closed) is closed as the program closes
    // it at its exit, movies first; the fixture's own go after.
    CloseProjektsOfTheShots(true);
    ArrangementTest::TearDown();
  }

 public:
  // Closes the movies a shot opened (File/New's among them), and with
  // media too the media projects the shots opened; the fixture's own stay.
  // After each shot the movies go, so that the next one starts as the
  // program does, with no new movie open: its new movie is New01 again.
  void CloseProjektsOfTheShots(bool media) {
    if (!SampleBase) return;
    for (auto* list : {&SampleBase->sb_PLProjektList, &SampleBase->sb_ProjektList}) {
      if (!media && list != &SampleBase->sb_PLProjektList) continue;
      int32_t* count =
          list == &SampleBase->sb_PLProjektList ? &SampleBase->sb_PLProjektCount : &SampleBase->sb_ProjektCount;
      std::vector<ProjektInfo*> left;
      for (ProjektInfo* projekt : NodeRange<ProjektInfo>(list, count))
        if (std::find(projekts_.begin(), projekts_.end(), projekt) == projekts_.end()) left.push_back(projekt);
      for (ProjektInfo* projekt : left) DeleteProjekt(projekt);
    }
  }

  // Destroys every top-level window of the thread except keep.
  static void CloseAllBut(HWND keep) {
    std::vector<HWND> windows;
    EnumWindows(
        [](HWND hwnd, LPARAM list) -> BOOL {
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    for (HWND w : windows)
      if (w != keep && IsWindow(w)) DestroyWindow(w);
    JxPumpMessages();
    CWnd::DeleteTempMap();
  }

  // A movie of its own for a shot that shows a movie's whole track, freed
  // with the fixture.
  ProjektInfo* FreshMovie(int32_t tracks) { return Named(NewMovie(tracks)); }
  // A movie named and dated as a person's own films are: each one made gets
  // the next name of the list, made and last edited on days of its own. No
  // name ends in two digits, which would count as the number of a movie File/
  // New made and move the numbers of the new movies in the other shots.
  ProjektInfo* Named(ProjektInfo* made) {
    static const char* const kNames[] = {
        "Summer by the sea.LRF", "Anna's birthday.LRF", "Christmas at home.LRF", "Harbour walk.LRF",
        "Wedding in May.LRF", "Skiing in the Alps.LRF", "Garden in spring.LRF", "School play.LRF",
        "Trip to the coast.LRF", "New Year's Eve.LRF", "First steps.LRF", "Autumn forest.LRF", "Carnival parade.LRF",
        "Lake weekend.LRF", "Grandpa's party.LRF", "Concert in the park.LRF", "Camping in Wales.LRF",
        "Easter with the family.LRF", "Sailing on the lake.LRF", "Zoo visit.LRF", "Flea market.LRF",
        "Farm holiday.LRF", "Football final.LRF", "Harvest festival.LRF", "Winter walk.LRF", "City break in Rome.LRF",
        "Kite flying.LRF", "Village fair.LRF", "Snowman building.LRF", "Picnic by the river.LRF", "Bike tour.LRF",
        "Lantern parade.LRF", "Dance recital.LRF", "Museum day.LRF", "Rainy Sunday.LRF", "Beach volleyball.LRF",
        "Mountain hut.LRF", "Sports day.LRF", "Spring cleaning.LRF", "Puppet show.LRF",
    };
    if (!made) return made;
    const int n = moviesNamed++;
    constexpr int kCount = static_cast<int>(sizeof kNames / sizeof kNames[0]);
    std::string name = kNames[n % kCount];
    if (n >= kCount) name.insert(name.size() - 4, " (" + std::to_string(n / kCount + 1) + ")");
    SetProjektFileName(made, name.c_str());
    // The first made on 1 June 2026 at 10:00 UTC, each next one nineteen days before;
    // each edited last two days and some hours after it was made.
    const time_t created = 1780308000 - static_cast<time_t>(n) * 19 * 86400;
    made->pi_CreationTime = created;
    made->pi_LastEditTime = created + 2 * 86400 + (n % 9) * 3600;
    return made;
  }
  // A sound object on the movie's first track.
  PlayListEntry* SoundObject() { return AddObject(Track(movie, 0), 0, 100, sound); }
  // An object of the source on a track of the movie.
  PlayListEntry* ObjectOn(ProjektInfo* on, int32_t track, int32_t start, int32_t end, SampleInfo* source) {
    return AddObject(Track(on, track), start, end, source);
  }
  SampleInfo* Source(uint32_t kind, int64_t frames) { return NewSource(kind, frames); }
  // An object of a source of the media kind on the movie's first track.
  PlayListEntry* KindObject(uint32_t kind, int32_t start, int32_t end) {
    return AddObject(Track(movie, 0), start, end, NewSource(kind, end - start));
  }

  class OwnerWnd : public CWnd {};
  OwnerWnd owner;
  ProjektInfo* movie = nullptr;
  SampleInfo* sound = nullptr;
  int moviesNamed = 0;
};

// Saves pictures under the folder and remembers them for the index.
class ShotRun {
 public:
  explicit ShotRun(std::string folder) : folder_(std::move(folder)) {}
  void Begin(const std::string& name, const std::string& title) {
    current_ = name;
    title_ = title;
    PictureChecks::Forget();
  }
  // The window's whole picture as <shot name><suffix>.png; a suffix names a
  // further state of the same window ("-pressed").
  void Grab(HWND window, const std::string& suffix = "");
  // A picture put together by the shot (a window with its tip over it).
  void Keep(const QImage& picture, const std::string& suffix = "");
  // The index page: every picture with its name, and under it the faults
  // the checks found (those known and left for later marked so).
  void WriteIndex(const std::set<std::string>& known) const;
  size_t Count() const { return taken_.size(); }
  const std::string& Folder() const { return folder_; }
  // Every fault found, as FaultKey lines, and those of them not known.
  std::vector<std::string> Faults() const;
  std::vector<std::string> NewFaults(const std::set<std::string>& known) const;

 private:
  struct Taken {
    std::string file, title;
    QSize size;
    std::vector<PictureFault> faults;
  };
  std::string folder_, current_, title_;
  std::vector<Taken> taken_;
};

// A window's picture as the desktop shows it: a top-level window with a
// region is transparent outside it.
QImage ShownPixels(HWND window);

// The window's picture with the pop-up windows drawn over it where they
// show (a panel or a tip that stands outside the window).
QImage WindowWithPopups(HWND window, std::initializer_list<HWND> popups);

struct Shot {
  std::string name;   // file name, without extension
  std::string title;  // caption in the index
  std::function<void(ShotFixture&, ShotRun&)> take;
};

// Every window and dialog, in the order of the index.
std::vector<Shot> ShotTable();
// More shots from their own files, after the table above, in the order of their
// keys: a file of shots holds one `static const ShotGroup group("key", Table);`.
struct ShotGroup {
  ShotGroup(std::string key, std::vector<Shot> (*table)());
};
// The groups' shots, in the order of their keys.
std::vector<Shot> GroupShots();

// While it lives, the disc of `folder` (made when missing) has the given
// bytes free for what asks the platform about a place on it, as a person's
// disc has room whatever the test machine has free.
class FixedFreeSpace {
 public:
  FixedFreeSpace(const std::filesystem::path& folder, int64_t freeBytes);
  ~FixedFreeSpace();
  FixedFreeSpace(const FixedFreeSpace&) = delete;
  FixedFreeSpace& operator=(const FixedFreeSpace&) = delete;

 private:
  std::string root_;
};

// While it lives, the files report the given creation times (seconds since
// 1970) in place of the times the run made them, as a person's recordings
// keep the evening they were made; add before the files go.
class FixedCreationTimes {
 public:
  FixedCreationTimes() = default;
  ~FixedCreationTimes();
  FixedCreationTimes(const FixedCreationTimes&) = delete;
  FixedCreationTimes& operator=(const FixedCreationTimes&) = delete;
  void Set(const std::filesystem::path& file, time_t created);

 private:
  std::vector<std::string> files_;
};

// A home of its own for a shot of the started program: the last run left the
// explorer in the person's "Holiday" folder (two folders, clips, photos and a
// song) in large symbols, so that the shot shows that folder whichever folder
// an earlier shot browsed to. The answer is the folder's path (ending in /).
std::string LeaveTheExplorerInTheHolidayFolder();
// The started program's explorer path box names the folder the explorer shows
// below a shown folder (the run's home is the person's) as the person's folder
// it stands for ("/home/user/Holiday/").
void ShowTheExplorersFolderAsTheUsers();
// The program started as main() starts it on a screen of the size, its
// explorer left in the "Holiday" folder, with its first new movie; the step
// runs once the main window is there, then the window is taken (unless
// grabMain is false) and the program closed.
void GrabStartedProgram(ShotRun& run, int width, int height, const std::function<void()>& step,
                        bool grabMain = true);
// The disc project the start-up makes once its first movie stands: the disc
// maker started as the start-up's burning step starts it, and the information
// bar measuring the movie; a shot that builds the main window itself makes it
// after its first movie, and it ends as the program's exit ends the disc.
class StartUpDisc {
 public:
  StartUpDisc();
  ~StartUpDisc();
  StartUpDisc(const StartUpDisc&) = delete;
  StartUpDisc& operator=(const StartUpDisc&) = delete;
};

}  // namespace shots
