// The information bar's disc figures for a movie the user opens from its file,
// headless: the program starts as main() starts it, a movie of two clips and a
// photo, measured for a DVD, is saved and the program ends; after the next
// start File > Open takes the movie in place of the untouched first one, and
// the bar shows its size, scenes and length as it did before the save. The
// disc it joined, once saved, stays unchanged while a load of a movie already
// on it is told again, and a new movie changes it.
#include "app/frame/CMainFrame.h"
#include "app/mdi/MdiCaptionPictures.h"
#include "core/events/ProjectChanged.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscProjekt.h"
#include "formats/support/ReaderFixtures.h"
#include "gui/legacy/QUIVR/VQ_Static.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "platform/ui/DropFiles.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "RunningProgram.h"
#include "support/FreshProcess.h"
#include "video/bitmaps/dib/CDIB.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr UINT kSaveMovie = 33116, kFileNew = 57600, kFileOpen = 57601, kFileClose = 57602, kDvd = 34603,
               kCloseMovie = 33480;

struct DiscFigures {
  std::string size, scenes, duration;
};

// Run in a process of its own: the two starts of the program find only what
// the first one left.
class DiscFillLevelWalk : protected walktest::RunningProgram {
 public:
  ~DiscFillLevelWalk() { EndProgram(); }
  void OpenedMovieShowsItsFigures();
  void LoadingAMovieOnTheDiscAgainLeavesTheDiscSaved();
  void EachDropShowsOnTheBar();
  void TheStartShowsTheEmptyMovie();
  void ClosingAMovieShowsTheDiscWithoutIt();
  void ANewMovieAfterAClosedOneShowsAnEmptyMovie();
  void EveryWayOfClosingShowsTheDiscWithoutTheMovie();

 private:
  void OpenTheSavedMovie(const fs::path& folder, DiscFigures& made);
  void StartWithASavedMovieOfClips(const char* scratch, const fs::path& folder);
  void CloseAndMeasure(const char* which, const std::function<void()>& close);

  // The projects told as loaded while File > Open opened the saved movie.
  std::vector<ProjektInfo*> loaded_;
  // The bar at the second start, before the saved movie was opened.
  DiscFigures emptyStart_;

  DiscFigures Figures() {
    CMainFrame* frame = GetMainFrame();
    auto text = [frame](UINT id) -> std::string {
      VQ_Static* field = frame ? frame->GetInfoText(id) : nullptr;
      return field && field->GetText() ? field->GetText() : "";
    };
    return {text(ID_DISCSIZE_STATIC), text(ID_CHAPTERSIZE_STATIC), text(ID_DISCTIME_STATIC)};
  }

  // Two clips and a photo in the first movie, as a person drops them;
  // `after` looks at the program after each drop.
  void DropClipsAndAPhoto(const fs::path& folder, const std::function<void(int dropped)>& after = {}) {
    readerfix::VideoRecipe clip;
    clip.width = 320;
    clip.height = 180;
    clip.frames = 50;
    clip.rowRamp = true;
    const std::string clips[2] = {(folder / "first.avi").string(), (folder / "second.avi").string()};
    for (const std::string& path : clips) ASSERT_TRUE(readerfix::WriteVideo(path, clip));
    QImage photo(200, 150, QImage::Format_RGB32);
    photo.fill(QColor(30, 160, 60));
    const std::string picture = (folder / "photo.bmp").string();
    ASSERT_TRUE(photo.save(QString::fromStdString(picture), "BMP"));
    int dropped = 0;
    for (const std::string& file : {clips[0], clips[1], picture}) {
      ASSERT_NO_FATAL_FAILURE(DropOnTheFirstTrack(file));
      if (after) after(++dropped);
    }
  }
};

// The movie saved at the first start and opened after the next start; `made`
// takes the figures the bar showed before the save.
void DiscFillLevelWalk::OpenTheSavedMovie(const fs::path& folder, DiscFigures& made) {
  ASSERT_NO_FATAL_FAILURE(StartProgram("disc-fill-open-first"));
  ASSERT_NE(nullptr, GetMainFrame()->GetInfoText(ID_DISCSIZE_STATIC)) << "the information bar's size figure";
  ASSERT_NO_FATAL_FAILURE(DropClipsAndAPhoto(folder));
  // Choosing the disc type measures the disc.
  ::SendMessage(main_, WM_COMMAND, kDvd, 0);
  Pump();
  made = Figures();
  ASSERT_EQ("3", made.scenes) << "the dropped movie measures: " << made.size << " " << made.duration;
  ASSERT_NE("", made.size);
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(folder / "trip").string()}, 0}});
  ::SendMessage(main_, WM_COMMAND, kSaveMovie, 0);
  Pump();
  ASSERT_TRUE(fs::exists(folder / "trip.LRF"));
  EndProgram();

  ASSERT_NO_FATAL_FAILURE(StartProgram("disc-fill-open-second"));
  ASSERT_EQ(0, GetEndOfLastObject(Movie(), false)) << "the next start begins with an empty movie";
  emptyStart_ = Figures();
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(folder / "trip.LRF").string()}, 0}});
  loaded_.clear();
  events::Subscription hearing = events::OnProjectChanged().Subscribe([this](const ProjectChanged& change) {
    if (change.what == ProjectChange::Loaded) loaded_.push_back(change.project);
  });
  ::SendMessage(main_, WM_COMMAND, kFileOpen, 0);
  Pump();
  hearing.Reset();
  ASSERT_NE(nullptr, Movie());
  ASSERT_STREQ("trip.LRF", Movie()->pi_FileName);
}

void DiscFillLevelWalk::OpenedMovieShowsItsFigures() {
  DiscFigures made;
  ASSERT_NO_FATAL_FAILURE(OpenTheSavedMovie(jxtest::ScratchDir("disc-fill-open-files"), made));
  const DiscFigures opened = Figures();
  EXPECT_EQ(made.size, opened.size);
  EXPECT_EQ(made.scenes, opened.scenes);
  EXPECT_EQ(made.duration, opened.duration);
  // One notice told every listener that the movie was loaded and shown (the
  // disc it joined tells of itself).
  EXPECT_EQ(1, std::count(loaded_.begin(), loaded_.end(), Movie()));
}

// The movies the library holds for the disc, in order.
std::vector<void*> DiscMovies() {
  auto get = jx::disc::DiscExport<GetDiscMoviesFn>("GetDiscMovies");
  const jx::discmaker::DiscHandle handle = jx::disc::GetDiscHandle(jx::disc::GetDiscProjekt());
  std::vector<void*> movies(8);
  const int32_t count = get ? get(handle, movies.data(), 8) : -1;
  movies.resize(count < 0 ? 0 : static_cast<size_t>(count));
  return movies;
}

void DiscFillLevelWalk::LoadingAMovieOnTheDiscAgainLeavesTheDiscSaved() {
  const fs::path folder = jxtest::ScratchDir("disc-fill-again-files");
  DiscFigures made;
  ASSERT_NO_FATAL_FAILURE(OpenTheSavedMovie(folder, made));
  ProjektInfo* disc = jx::disc::GetDiscProjekt();
  ASSERT_NE(nullptr, disc);
  ASSERT_EQ(std::vector<void*>{Movie()}, DiscMovies()) << "the opened movie took the empty one's place";
  ASSERT_EQ(1, jx::disc::SaveDiscProjektToFile(disc, (folder / "Holiday").c_str()));
  ASSERT_EQ(0, GetProjektChangeCount(disc));
  // Every finished load of a movie tells of it; this one is on the disc already.
  PublishProjectChanged({Movie(), ProjectChange::Loaded});
  Pump();
  EXPECT_EQ(std::vector<void*>{Movie()}, DiscMovies());
  EXPECT_EQ(0, GetProjektChangeCount(disc)) << "nothing joined the saved disc";
  // A new movie does join it.
  ProjektInfo* opened = Movie();
  ::SendMessage(main_, WM_COMMAND, kFileNew, 0);
  Pump();
  ASSERT_NE(opened, Movie());
  EXPECT_EQ((std::vector<void*>{opened, Movie()}), DiscMovies());
  EXPECT_EQ(1, GetProjektChangeCount(disc));
}

// Each file dropped into the first movie is measured at once: the bar counts
// it among the scenes and the disc grows, with no other step in between.
void DiscFillLevelWalk::EachDropShowsOnTheBar() {
  const fs::path folder = jxtest::ScratchDir("disc-fill-drop-files");
  ASSERT_NO_FATAL_FAILURE(StartProgram("disc-fill-drop"));
  std::vector<DiscFigures> seen;
  ASSERT_NO_FATAL_FAILURE(DropClipsAndAPhoto(folder, [&](int dropped) {
    seen.push_back(Figures());
    EXPECT_EQ(std::to_string(dropped), seen.back().scenes) << "after drop " << dropped;
    EXPECT_NE("", seen.back().size) << "after drop " << dropped;
    EXPECT_NE("", seen.back().duration) << "after drop " << dropped;
  }));
  ASSERT_EQ(3u, seen.size());
  EXPECT_NE(seen[0].duration, seen[1].duration) << "the second clip lengthens the disc";
  // Choosing the disc type measures the same.
  ::SendMessage(main_, WM_COMMAND, kDvd, 0);
  Pump();
  const DiscFigures chosen = Figures();
  EXPECT_EQ(seen.back().size, chosen.size);
  EXPECT_EQ(seen.back().scenes, chosen.scenes);
  EXPECT_EQ(seen.back().duration, chosen.duration);
}

// The start measures the first movie, empty as it is: the bar shows at once
// what choosing the disc type shows.
void DiscFillLevelWalk::TheStartShowsTheEmptyMovie() {
  ASSERT_NO_FATAL_FAILURE(StartProgram("disc-fill-start"));
  const DiscFigures started = Figures();
  EXPECT_EQ("0", started.scenes);
  ::SendMessage(main_, WM_COMMAND, kDvd, 0);
  Pump();
  const DiscFigures chosen = Figures();
  EXPECT_EQ(chosen.size, started.size);
  EXPECT_EQ(chosen.scenes, started.scenes);
  EXPECT_EQ(chosen.duration, started.duration);
}

// The program started with a movie of clips saved as trip.LRF, so that
// closing it asks nothing.
void DiscFillLevelWalk::StartWithASavedMovieOfClips(const char* scratch, const fs::path& folder) {
  ASSERT_NO_FATAL_FAILURE(StartProgram(scratch));
  ASSERT_NO_FATAL_FAILURE(DropClipsAndAPhoto(folder));
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(folder / "trip").string()}, 0}});
  ::SendMessage(main_, WM_COMMAND, kSaveMovie, 0);
  Pump();
  ASSERT_TRUE(fs::exists(folder / "trip.LRF"));
}

// Closes the active movie with `close`: the bar shows the disc without it at
// once, as choosing the disc type then measures it.
void DiscFillLevelWalk::CloseAndMeasure(const char* which, const std::function<void()>& close) {
  const DiscFigures before = Figures();
  ASSERT_NO_FATAL_FAILURE(close());
  Pump();
  const DiscFigures closed = Figures();
  EXPECT_NE(before.duration, closed.duration) << which << ": the closed movie's length left the disc";
  ::SendMessage(main_, WM_COMMAND, kDvd, 0);
  Pump();
  const DiscFigures chosen = Figures();
  EXPECT_EQ(chosen.size, closed.size) << which;
  EXPECT_EQ(chosen.scenes, closed.scenes) << which;
  EXPECT_EQ(chosen.duration, closed.duration) << which;
}

// File > Movie > Close movie takes the movie off the disc, and the bar shows
// the disc without it at once, as choosing the disc type then measures it:
// a second movie closed, then the last one.
void DiscFillLevelWalk::ClosingAMovieShowsTheDiscWithoutIt() {
  const fs::path folder = jxtest::ScratchDir("disc-fill-close-files");
  ASSERT_NO_FATAL_FAILURE(StartWithASavedMovieOfClips("disc-fill-close", folder));
  ProjektInfo* first = Movie();
  ::SendMessage(main_, WM_COMMAND, kFileNew, 0);
  Pump();
  ASSERT_NE(first, Movie());
  ASSERT_EQ((std::vector<void*>{first, Movie()}), DiscMovies());
  const auto closeMovie = [this] { ::SendMessage(main_, WM_COMMAND, kCloseMovie, 0); };
  CloseAndMeasure("the new movie", closeMovie);
  ASSERT_EQ(std::vector<void*>{first}, DiscMovies()) << "the new movie was closed";
  CloseAndMeasure("the last movie", closeMovie);
}

// Every way a person closes a movie window shows the disc without it at
// once: File > Close, the window's close box, Ctrl+F4, Close in the window's
// own menu and File > Movie > Close movie, each for a second movie (the saved
// one becomes active again) and for the last movie (no window is left to
// become active).
void DiscFillLevelWalk::EveryWayOfClosingShowsTheDiscWithoutTheMovie() {
  const fs::path folder = jxtest::ScratchDir("disc-fill-ways-files");
  ASSERT_NO_FATAL_FAILURE(StartWithASavedMovieOfClips("disc-fill-ways", folder));
  const auto movieWindow = [this] {
    ProjektInfo* movie = Movie();
    return movie ? static_cast<CWnd*>(movie->pi_Frame) : nullptr;
  };
  const auto closeBox = [this, movieWindow] {
    CWnd* window = movieWindow();
    ASSERT_NE(nullptr, window);
    CRect r;
    window->GetWindowRect(&r);
    const int width = GetMdiCaptionPictures().closePressed->GetWidth();
    const POINT at{r.right - kCaptionButtonMargin - width / 2, r.top + kCaptionButtonMargin + width / 2};
    JxAdvanceClock(1000);
    JxMoveMouse(at);
    JxInputMouseButton(at, VK_LBUTTON, true);
    Pump();
    JxInputMouseButton(at, VK_LBUTTON, false);
    Pump();
  };
  const struct {
    const char* way;
    std::function<void()> close;
  } ways[] = {
      {"File > Close", [this] { ::SendMessage(main_, WM_COMMAND, kFileClose, 0); }},
      {"the close box", closeBox},
      {"Ctrl+F4",
       [this] {
         JxInputKey(VK_CONTROL, true);
         Pump();
         Key(VK_F4);
         JxInputKey(VK_CONTROL, false);
       }},
      {"Close in the window's menu",
       [movieWindow] {
         CWnd* window = movieWindow();
         ASSERT_NE(nullptr, window);
         window->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
       }},
      {"File > Movie > Close movie", [this] { ::SendMessage(main_, WM_COMMAND, kCloseMovie, 0); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    ProjektInfo* saved = Movie();
    ASSERT_NE(nullptr, saved);
    ASSERT_STREQ("trip.LRF", saved->pi_FileName);
    ::SendMessage(main_, WM_COMMAND, kFileNew, 0);
    Pump();
    ASSERT_NE(saved, Movie());
    ASSERT_NO_FATAL_FAILURE(CloseAndMeasure("a second movie", w.close));
    ASSERT_EQ(std::vector<void*>{saved}, DiscMovies()) << "the new movie was closed";
    ASSERT_EQ(saved, Movie()) << "the saved movie is active again";
    ASSERT_NO_FATAL_FAILURE(CloseAndMeasure("the last movie", w.close));
    ASSERT_EQ(0u, DiscMovies().size()) << "the last movie was closed";
    ASSERT_EQ(nullptr, Movie()) << "no movie is left";
    // The saved movie again, for the next way.
    JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(folder / "trip.LRF").string()}, 0}});
    ::SendMessage(main_, WM_COMMAND, kFileOpen, 0);
    Pump();
  }
}

// A movie of clips opened from its file, closed, and a new movie: the bar
// shows the new, empty movie alone, as the start showed its empty one (a
// new movie is 8 seconds long and holds no scene); nothing of the closed
// movie stays on the disc or in its figures.
void DiscFillLevelWalk::ANewMovieAfterAClosedOneShowsAnEmptyMovie() {
  DiscFigures made;
  ASSERT_NO_FATAL_FAILURE(OpenTheSavedMovie(jxtest::ScratchDir("disc-fill-reopen-files"), made));
  ASSERT_EQ("0", emptyStart_.scenes);
  ASSERT_EQ("0h:0m:8s", emptyStart_.duration) << "a new movie's length";
  ASSERT_NE(emptyStart_.size, made.size) << "the clips fill the disc";
  ::SendMessage(main_, WM_COMMAND, kCloseMovie, 0);
  Pump();
  ::SendMessage(main_, WM_COMMAND, kFileNew, 0);
  Pump();
  ASSERT_NE(nullptr, Movie());
  ASSERT_EQ(0, GetEndOfLastObject(Movie(), false)) << "the new movie is empty";
  EXPECT_EQ(std::vector<void*>{Movie()}, DiscMovies()) << "the disc holds the new movie alone";
  const DiscFigures shown = Figures();
  EXPECT_EQ(emptyStart_.size, shown.size);
  EXPECT_EQ(emptyStart_.scenes, shown.scenes);
  EXPECT_EQ(emptyStart_.duration, shown.duration);
}

void WalkToTheNewMovieAfterAClose() {
  DiscFillLevelWalk walk;
  walk.ANewMovieAfterAClosedOneShowsAnEmptyMovie();
}

TEST(DiscFillLevelWalk, ANewMovieAfterAClosedMovieOfClipsShowsTheEmptyMoviesFiguresAsTheStartDoes) {
  jxtest::InFreshProcess(WalkToTheNewMovieAfterAClose);
}

void WalkToTheClose() {
  DiscFillLevelWalk walk;
  walk.ClosingAMovieShowsTheDiscWithoutIt();
}

TEST(DiscFillLevelWalk, ClosingAMovieShowsTheDiscWithoutItOnTheInformationBar) {
  jxtest::InFreshProcess(WalkToTheClose);
}

void WalkThroughTheWaysOfClosing() {
  DiscFillLevelWalk walk;
  walk.EveryWayOfClosingShowsTheDiscWithoutTheMovie();
}

TEST(DiscFillLevelWalk, EveryWayOfClosingAMovieShowsTheDiscWithoutItAtOnce) {
  jxtest::InFreshProcess(WalkThroughTheWaysOfClosing);
}

void WalkToTheStart() {
  DiscFillLevelWalk walk;
  walk.TheStartShowsTheEmptyMovie();
}

TEST(DiscFillLevelWalk, TheStartShowsTheEmptyFirstMoviesSizeScenesAndLength) {
  jxtest::InFreshProcess(WalkToTheStart);
}

void WalkToTheDrops() {
  DiscFillLevelWalk walk;
  walk.EachDropShowsOnTheBar();
}

TEST(DiscFillLevelWalk, EachFileDroppedIntoTheMovieShowsAtOnceInTheBarsSizeScenesAndLength) {
  jxtest::InFreshProcess(WalkToTheDrops);
}

void WalkToTheOpenedMovie() {
  DiscFillLevelWalk walk;
  walk.OpenedMovieShowsItsFigures();
}

TEST(DiscFillLevelWalk, AMovieOpenedFromItsFileShowsItsSizeScenesAndLengthOnTheInformationBar) {
  jxtest::InFreshProcess(WalkToTheOpenedMovie);
}

void WalkToTheMovieLoadedAgain() {
  DiscFillLevelWalk walk;
  walk.LoadingAMovieOnTheDiscAgainLeavesTheDiscSaved();
}

TEST(DiscFillLevelWalk, AMovieOnTheDiscLoadedAgainLeavesTheSavedDiscUnchangedAndANewMovieChangesIt) {
  jxtest::InFreshProcess(WalkToTheMovieLoadedAgain);
}

}  // namespace
