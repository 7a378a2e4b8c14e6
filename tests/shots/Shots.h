// The shot table's parts: a fixture with a movie to open the model's dialogs
// on, the run that saves the pictures, and the table itself (ShotTable.cpp).
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QSize>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../model/objects/ArrangementFixture.h"
#include "PictureChecks.h"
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
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 984, nullptr,
                               nullptr));
    movie = NewMovie(2);
    sound = NewSource(SF_MEMORY | SF_WAVE);
  }
  void TearDown() override {
    CloseAllBut(nullptr);
    ArrangementTest::TearDown();
  }

 public:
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
  ProjektInfo* FreshMovie(int32_t tracks) { return NewMovie(tracks); }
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

}  // namespace shots
