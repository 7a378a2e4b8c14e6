// A fault that the crash guard catches saves the movie being worked on into
// the crash folder, written by the program's own save as the services wire
// it, and leaves the movie its own name, folder and file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/services/InstallServices.h"
#include "core/log/CrashGuard.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "model/insert/MasterPlaceholder.h"
#include "model/media/MediaProjekts.h"
#include "model/records/Markers.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ProjektFunctions.h"
#include "project/load/ProjectFiles.h"
#include "records/Projekt.h"
#include "support/TestSupport.h"

extern "C" {
int* volatile g_emergencyCopyNull = nullptr;
__attribute__((noinline, no_sanitize("undefined"))) void EmergencyCopyTestFault() { *g_emergencyCopyNull = 1; }
}

namespace {

constexpr int kMarker = 4321;

int ContinueProgram(const char*) { return kCrashGuardContinueProgram; }

// The movie of the child: one track, a marker to know it by, saved before
// as "Holiday.LRF" in the home folder, and shown in a view, which makes it
// the active movie.
ProjektInfo* NewShownMovie(const std::string& folder) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_TrackCount = 1;
  params.npp_FileName = "Holiday.LRF";
  const std::string dir = folder + "/";
  params.npp_DirName = dir.c_str();
  params.npp_Sample.sp_Length = 48000;
  ProjektInfo* movie = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  if (!movie) return nullptr;
  CursorPosition position{kMarker, "cue"};
  NewCursorEntry(movie, MARKER_GENERAL, &position, nullptr);
  SetHasProjektFile(movie, true);
  static int view = 0;
  movie->pi_BexView = &view;
  return movie;
}

// In a child process: the program's services, the crash guard and a fault
// while the movie is open. Exit code 7 when the program went on with the
// movie's own name, folder and saved flag.
int FaultWithAMovieOpen(const std::string& folder) {
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP}) std::signal(signal, SIG_DFL);
  if (InitProgramBase() != 1) return 1;
  InstallServices();
  InstallWindowServices();
  // The dialog's answer: go on, as a user who saw the report does.
  CrashGuardServices guard = SetCrashGuardServices(CrashGuardServices{});
  guard.runDialog = ContinueProgram;
  SetCrashGuardServices(guard);
  InstallCrashGuard();
  ProjektInfo* movie = NewShownMovie(folder);
  if (!movie) return 2;
  if (RunCrashGuarded([] { EmergencyCopyTestFault(); })) return 3;
  const bool kept = std::strcmp(movie->pi_FileName, "Holiday.LRF") == 0 &&
                    std::string(movie->pi_DirName) == folder + "/" && HasProjektFile(movie);
  return kept ? 7 : 4;
}

TEST(CrashGuard, AFaultSavesTheOpenMovieIntoTheCrashFolderAndLeavesItsOwnFile) {
  const std::filesystem::path crash = jxtest::HomeDir() / "crash";
  std::filesystem::remove_all(crash);
  const std::string folder = jxtest::ScratchDir("emergency-copy").string();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) _exit(FaultWithAMovieOpen(folder));
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(7, WEXITSTATUS(status)) << "the movie keeps its own name, folder and saved flag";
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / "Holiday.LRF"))
      << "the user's own file is not written";

  std::vector<std::filesystem::path> copies;
  if (std::filesystem::is_directory(crash))
    for (const auto& entry : std::filesystem::directory_iterator(crash))
      if (std::regex_match(entry.path().filename().string(), std::regex(R"(Crash_\d{8}_\d{6}\.duz)")))
        copies.push_back(entry.path());
  ASSERT_EQ(1u, copies.size()) << "one emergency copy in " << crash;

  // The copy is a movie file the program loads again, with the movie's marker.
  ASSERT_EQ(1, InitProgramBase());
  InstallServices();
  ProjektInfo* loaded = projectfiles::LoadProjectFile(copies[0].c_str(), kLoadModeDefault, nullptr, 0, 0, -1, 120.0f,
                                                      nullptr);
  ASSERT_NE(nullptr, loaded);
  EXPECT_EQ(PROJEKT_MOVIE, loaded->pi_Type);
  bool marker = false;
  for (auto* m = reinterpret_cast<MarkerListEntry*>(GetHead(&loaded->pi_CursorList));
       m && m->mle_MinNode.mln_Succ; m = reinterpret_cast<MarkerListEntry*>(m->mle_MinNode.mln_Succ))
    marker |= m->mle_StartSample == kMarker;
  EXPECT_TRUE(marker) << "the movie's marker at " << kMarker;
  DeleteProjekt(loaded);
  // The master object's placeholder picture, which the load opened for it.
  if (ProjektInfo* placeholder = FindProjektByFileName(kMasterPlaceholderFileName, PROJEKT_LIST_MEDIA))
    DeleteProjekt(placeholder);
  FreeProgramBase();
}

}  // namespace
