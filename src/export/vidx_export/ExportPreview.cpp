/*
 * Shows an exported file in an outside program and writes a timing log while a movie is bounced.
 * For showing, a viewer named in the program settings is looked up once and kept until it is
 * reset; when it does not start, a general opener may take the file. For the log,
 * StartBouncePerformanceLog has to come first, because it decides whether the other two calls
 * write anything. LogBouncePosition then times objects of the first track, one at a time, and
 * EndBouncePerformanceLog sets the time taken against the length of the movie.
 */
#include "export/vidx_export/ExportPreview.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/log/Logger.h"
#include "core/memory/MinList.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/SettingsStore.h"
#include "core/text/TimeFormat.h"
#include "model/records/Lookups.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

extern char** environ;

namespace {

std::mutex g_viewerLock;
bool g_viewerWorkedOut = false;
std::string g_viewer;
std::string g_opener = "xdg-open";

// Starts the program with the file as its one argument: no shell, only the
// standard descriptors inherited, reaped in the background.
bool Spawn(const std::string& program, const char* file, bool searchPath) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  // The child closes descriptors from 3 upwards, so files open in this process are not kept open
  // by a viewer that runs on.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(file), nullptr};
  pid_t pid = 0;
  const int rc = searchPath ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                            : posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  // Without a waitpid the ended child would stay behind as a zombie. The thread has its own copy
  // of pid and drops the exit status, so true tells only that the program was started.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  // access alone would also accept a folder, where the execute bit means it may be entered; hence
  // the test for a regular file.
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string LowerExtension(const char* file) {
  // The dot is searched from the last slash on, so "/a.b/clip" gives an empty extension and
  // "/a/CLIP.MOV" gives ".mov".
  const char* slash = std::strrchr(file, '/');
  const char* dot = std::strrchr(slash ? slash : file, '.');
  std::string ext = dot ? dot : "";
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

// ---- the bounce log

struct BounceState {
  bool logging = false;
  std::chrono::steady_clock::time_point start;
  unsigned long objects = 0;
  // The object whose start has been logged and whose end is awaited; null when none is. It is
  // compared by address and not owned.
  PlayListEntry* timed = nullptr;
  std::chrono::steady_clock::time_point timedStart;
};
BounceState g_bounce;

std::string LogPath() { return SettingsProgramFolder() + "performance.log"; }

void WriteLine(const std::string& text) {
  if (FILE* f = std::fopen(LogPath().c_str(), "a")) {
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  // The text goes through "%s" because it can hold object names, where a percent sign would
  // otherwise be read as a format.
  TraceLog("%s", text.c_str());
}

// Hours do not wrap into days and the part below a second is dropped: 3725900 ms are 3725 s and
// give "01:02:05".
std::string Clock(LONGLONG ms) {
  char text[32];
  const LONGLONG seconds = ms / 1000;
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

std::string Grouped(LONGLONG value) {
  char text[64] = {};
  FormatNumberGrouped64(value, text);
  return text;
}

std::string Now(const char* format) {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char text[64];
  std::snprintf(text, sizeof text, format, local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour,
                local.tm_min, local.tm_sec);
  return text;
}

LONGLONG MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
}

// The result serves as a divisor for lengths and positions, so a movie without a rate above 0
// counts as 44100.
double Rate(const ProjektInfo* movie) { return movie->pi_Periods > 0 ? movie->pi_Periods : 44100.0; }

// GCC refuses this attribute on a function definition, so it stands on a declaration of its own.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

}  // namespace

const char* GetExportViewerCommand() {
  std::lock_guard guard(g_viewerLock);
  if (!g_viewerWorkedOut) {
    g_viewerWorkedOut = true;
    std::string viewer = static_cast<const char*>(ReadProgramIniString("Install", "PhotoManagerPath", ""));
    // The second entry is read only when the first is empty. A first entry that names no
    // executable file leaves the viewer empty, and that result is kept as well.
    if (viewer.empty()) viewer = static_cast<const char*>(ReadProgramIniString("Install", "MusicPlayerPath", ""));
    g_viewer = IsExecutableFile(viewer) ? viewer : std::string();
  }
  return g_viewer.c_str();
}

void ResetExportViewer() {
  std::lock_guard guard(g_viewerLock);
  g_viewerWorkedOut = false;
  g_viewer.clear();
}

void SetExportShellOpener(const char* program) {
  std::lock_guard guard(g_viewerLock);
  g_opener = program && *program ? program : "xdg-open";
}

HRESULT ExternalPreview(const char* file, BOOL noViewer, BOOL shellFallback) {
  if (!file) return E_INVALIDARG;
  // Both switches are compared with exactly 1: a noViewer of 2 still tries the viewer, a
  // shellFallback of 2 does not allow the opener.
  if (noViewer != 1) {
    // GetExportViewerCommand takes g_viewerLock itself and the mutex is not recursive, so the lock
    // must not be held here.
    const std::string viewer = GetExportViewerCommand();
    const std::string ext = LowerExtension(file);
    // Both lengths plus 2 have to stay below 520: a viewer path of 20 characters goes with a file
    // name of up to 497.
    if (!viewer.empty() && ext != ".mov" && ext != ".rm" && *file && viewer.size() + std::strlen(file) + 2 < 520 &&
        Spawn(viewer, file, false))
      return S_OK;
  }
  if (shellFallback == 1) {
    std::string opener;
    {
      std::lock_guard guard(g_viewerLock);
      opener = g_opener;
    }
    // An opener without a slash is a bare name and is searched in PATH; one with a slash is run as
    // the path it is.
    if (Spawn(opener, file, opener.find('/') == std::string::npos)) return S_OK;
  }
  return E_FAIL;
}

HRESULT OpenExportedFile(const char* file) { return ExternalPreview(file, 0, 1); }

void StartBouncePerformanceLog(ProjektInfo* movie) {
  if (!movie) return;
  // A fresh state also drops the object pointer left from an earlier run.
  g_bounce = BounceState{};
  g_bounce.logging = ReadProgramIniInt("Special", "BouncingPerformanceLog", 0) != 0;
  if (!g_bounce.logging) return;
  FILE* f = std::fopen(LogPath().c_str(), "a");
  if (!f) return;
  // Now formats this text first and turns %%s into %s, which the next snprintf fills with the file
  // name. That order keeps percent signs in the name from being read as formats.
  const std::string line = Now("bounce performance logging of '%%s' started %02d/%02d/%d  %02d:%02d:%02d\n");
  char started[1024];
  std::snprintf(started, sizeof started, line.c_str(), movie->pi_FileName);
  std::fputs(("\n" + std::string(102, '-') + "\n").c_str(), f);
  std::fputs(started, f);
  std::fclose(f);
  TraceLog("%s", started);
  g_bounce.start = std::chrono::steady_clock::now();
  g_bounce.objects = 0;
}

void EndBouncePerformanceLog(ProjektInfo* movie) {
  if (!movie || !g_bounce.logging) return;
  const LONGLONG duration = MsSince(g_bounce.start);
  // Samples over samples per millisecond: 441000 at a rate of 44100 are 441000 / 44.1 = 10000 ms.
  // A duration of 5000 ms then gives 0.50 x RT, so values below 1 are faster than real time.
  const LONGLONG length = static_cast<LONGLONG>(GetEndOfLastObject(movie, true) / (Rate(movie) * 0.001));
  const double factor = length ? static_cast<double>(duration) / length : 0.0;
  WriteLine(Now("\nbounce performance logging properly closed: %02d/%02d/%d  %02d:%02d:%02d") +
            Format(" --- duration: %s (%s msec)  proj length %s ms (%.2f x RT)\n\n", Clock(duration).c_str(),
                   Grouped(duration).c_str(), Grouped(length).c_str(), factor));
}

void LogBouncePosition(ProjektInfo* movie, LONGLONG position) {
  if (!movie || !g_bounce.logging) return;
  SampleInfo* first = GetTrackAtIndex(movie, 0);
  if (!first) return;
  const double rate = Rate(movie);
  // A 25th of a second in samples, 1764 at 44100. Positions arrive in steps and may miss the exact
  // start or end, so both are matched within this window.
  const LONGLONG window = static_cast<LONGLONG>(rate / 25);
  for (MinNode* n = GetHead(&first->si_PlayListEntryList); n; n = GetSucc(n)) {
    PlayListEntry* object = ObjectOfNode(n);
    // While one object is timed no other can start, even when they overlap on the track.
    if (!g_bounce.timed && position >= object->ple_StartZeit && position <= object->ple_StartZeit + window) {
      g_bounce.timed = object;
      g_bounce.timedStart = std::chrono::steady_clock::now();
      ++g_bounce.objects;
      WriteLine(Format("\n\tstarted obj #%03lu @ position %s\n", g_bounce.objects,
                       Clock(static_cast<LONGLONG>(position / (rate * 0.001))).c_str()));
      // Track indexes run from 0 until GetTrackAtIndex answers null; the log counts them from 1.
      for (int32_t t = 0;; ++t) {
        SampleInfo* track = GetTrackAtIndex(movie, t);
        if (!track) break;
        for (MinNode* m = GetHead(&track->si_PlayListEntryList); m; m = GetSucc(m)) {
          PlayListEntry* o = ObjectOfNode(m);
          if (o->ple_StartZeit == position) WriteLine(Format("\t\ttrack %02d: '%s'\n", t + 1, o->ple_Name));
        }
      }
    }
    // ple_EndZeit is the first sample behind the object, so the last position that counts is one
    // before it.
    if (g_bounce.timed == object && position >= object->ple_EndZeit - window && position <= object->ple_EndZeit - 1) {
      const LONGLONG duration = MsSince(g_bounce.timedStart);
      const LONGLONG length = static_cast<LONGLONG>((object->ple_EndZeit - object->ple_StartZeit) / (rate * 0.001));
      const double factor = length ? static_cast<double>(duration) / length : 0.0;
      WriteLine(Format("\tfinished\t\t\t\t\tduration: %s (%s msec)  object length %s ms (%.2f x RT)\n",
                       Clock(duration).c_str(), Grouped(duration).c_str(), Grouped(length).c_str(), factor));
      g_bounce.timed = nullptr;
    }
  }
}
