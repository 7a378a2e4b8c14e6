// The program playing a clip as a person plays it, for a playback benchmark
// that sets its processor time beside a player's: the program started
// headless as main() starts it, the clip put into the new movie, playback
// started from the movie's start, the program's own loop run for the time
// asked, then playback stopped and the process ended. Sound goes to the
// sound device (SDL's dummy driver in the benchmark, which takes samples at
// the real rate), pictures to the monitor.
//
//   jx_play_movie CLIP SECONDS [once]
//
// Prints the processor seconds (all threads) and the wall seconds of the
// playback itself on standard output, and exits with 0 when the clip played
// for the whole time; a message on standard error says what did not. With
// `once` the movie plays once to its end, as the transport's play-once does
// (the range is not played again), and the figures are those up to the stop;
// SECONDS is then the time it may take at most.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/application/CBex4App.h"
#include "app/services/InstallServices.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlayUnit.h"
#include "model/insert/AddFile.h"
#include "model/records/ShellServices.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/User.h"

namespace {

// Ends at once, as the end of the time does: the program started here has not
// been shut down, and its statics must not outlive what they save through.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "jx_play_movie: %s\n", what.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double g_playCpu = 0, g_playWall = 0, g_seconds = 0;
bool g_once = false;

// At the end of the time: playback still running is the clip played through.
// The engine drops timer messages while it reads frames, as a timer whose
// message is removed unanswered waits a whole period again: a short timer
// looks at the clock, so that a dropped message costs a tenth of a second,
// not the whole time once more.
void EndOfTime(HWND, UINT, UINT_PTR, DWORD) {
  if (g_once) {
    // Played once: the stop at the movie's end is the end.
    const double cpu = ProcessorSeconds() - g_playCpu, wall = Now() - g_playWall;
    if (PlaybackIsPlaying.load()) {
      if (wall < g_seconds) return;
      StopPlayback(0);
      Fail("playback did not end within the time");
    }
    std::printf("%.3f %.3f\n", cpu, wall);
    std::fflush(stdout);
    std::_Exit(0);
  }
  if (Now() - g_playWall < g_seconds) return;
  const bool playing = PlaybackIsPlaying.load();
  const double cpu = ProcessorSeconds() - g_playCpu, wall = Now() - g_playWall;
  StopPlayback(0);
  std::printf("%.3f %.3f\n", cpu, wall);
  std::fflush(stdout);
  if (!playing) std::fprintf(stderr, "jx_play_movie: playback stopped before the time was over\n");
  std::fflush(stderr);
  std::_Exit(playing ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
  g_once = argc == 4 && std::string(argv[3]) == "once";
  if ((argc != 3 && !g_once) || std::atof(argv[2]) <= 0) {
    std::fprintf(stderr, "usage: %s CLIP SECONDS [once]\n", argv[0]);
    return 2;
  }
  JxUsePresenter(JxPresenterKind::Null);
  InstallServices();
  InstallWindowServices();
  CBex4App app;
  app.SetCommandLine({"-nocheck"});
  if (!app.InitInstance()) Fail("the program did not start");
  ProjektInfo* movie = shell::GetActiveProjekt();
  if (!movie) Fail("the program has no movie");
  // The program keeps its media by folder and name, as its file dialogs give them.
  const std::string clip = std::filesystem::absolute(argv[1]).string();
  if (!AddFileToArrangement(clip.c_str(), clip.c_str(), 0, 0, movie, 2, true, 0, ADD_QUIET, -1))
    Fail("cannot add " + clip);
  g_playCpu = ProcessorSeconds();
  g_playWall = Now();
  if (g_once)
    TogglePlaybackOnce(movie);
  else
    TogglePlayback(movie);
  if (!PlaybackIsPlaying.load()) Fail("playback did not start");
  g_seconds = std::atof(argv[2]);
  SetTimer(nullptr, 0, 100, EndOfTime);
  app.Run();
  Fail("the program ended before the time was over");
}
